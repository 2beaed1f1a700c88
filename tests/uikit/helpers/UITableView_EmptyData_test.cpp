#include "uikit/UITableView_EmptyData.h"

#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace {

TEST(UITableView_EmptyData, MessageShowsOnlyWhileTheListIsEmpty) {
    TableView table;
    table.resize(375, 500);

    UITableView_EmptyData::tableViewDisplayWitMsg(&table, QStringLiteral("暂无数据"), 0);
    QLabel *message = UITableView_EmptyData::backgroundView(&table);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("暂无数据"));
    EXPECT_TRUE(message->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(table.separatorStyle(), TableView::SeparatorStyle::None);

    // Asked again on every reload: still one message, the latest one.
    UITableView_EmptyData::tableViewDisplayWitMsg(&table, QStringLiteral("暂时没有地址"), 0);
    EXPECT_EQ(table.findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    EXPECT_EQ(UITableView_EmptyData::backgroundView(&table)->text(), QStringLiteral("暂时没有地址"));

    UITableView_EmptyData::tableViewDisplayWitMsg(&table, QStringLiteral("暂无数据"), 3);
    EXPECT_EQ(UITableView_EmptyData::backgroundView(&table), nullptr);
    EXPECT_EQ(table.separatorStyle(), TableView::SeparatorStyle::SingleLine);
}

}  // namespace
