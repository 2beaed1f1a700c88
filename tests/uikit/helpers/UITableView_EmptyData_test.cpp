#include "uikit/UITableView_EmptyData.h"

#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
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

// A table whose rows come from a count the test sets, as a list's data source gives them.
class CountedRows final : public TableViewDataSource {
public:
    int rows = 0;
    int numberOfRows(TableView *tableView, int) override {
        UITableView_EmptyData::tableViewDisplayWitMsg(tableView, QStringLiteral("暂无数据"), quint64(rows));
        return rows;
    }
    TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override {
        return tableView->dequeueReusableCell(QStringLiteral("row"), path);
    }
};

// A failed load of an empty list says so, never "暂无数据", and its tap asks again; rows, or a
// load that came, end it; a failed load over rows changes nothing.
TEST(UITableView_EmptyData, AFailedLoadOfAnEmptyListSaysSoUntilALoadComes) {
    TableView table;
    table.resize(375, 500);
    table.registerCell(QStringLiteral("row"), [] { return new TableViewCell; });
    CountedRows source;
    table.setDataSource(&source);
    table.reloadData();
    ASSERT_NE(UITableView_EmptyData::backgroundView(&table), nullptr);

    int retries = 0;
    UITableView_EmptyData::setLoadFailed(&table, true, [&] { ++retries; });
    QAbstractButton *failure = UITableView_EmptyData::failureView(&table);
    ASSERT_NE(failure, nullptr);
    // The table has no pull-down: only a tap asks again.
    EXPECT_EQ(failure->text(), QStringLiteral("加载失败，点击重试"));
    EXPECT_EQ(failure->geometry(), table.rect());
    EXPECT_EQ(UITableView_EmptyData::backgroundView(&table), nullptr);
    // Every reload of the empty list keeps saying it.
    table.reloadData();
    ASSERT_NE(UITableView_EmptyData::failureView(&table), nullptr);
    EXPECT_EQ(UITableView_EmptyData::backgroundView(&table), nullptr);
    UITableView_EmptyData::failureView(&table)->click();
    EXPECT_EQ(retries, 1);

    // A load that came without rows: the empty message again.
    UITableView_EmptyData::setLoadFailed(&table, false);
    EXPECT_EQ(UITableView_EmptyData::failureView(&table), nullptr);
    ASSERT_NE(UITableView_EmptyData::backgroundView(&table), nullptr);
    EXPECT_EQ(UITableView_EmptyData::backgroundView(&table)->text(), QStringLiteral("暂无数据"));

    // Rows end the failure too.
    UITableView_EmptyData::setLoadFailed(&table, true, [&] { ++retries; });
    source.rows = 2;
    table.reloadData();
    EXPECT_EQ(UITableView_EmptyData::failureView(&table), nullptr);
    EXPECT_EQ(UITableView_EmptyData::backgroundView(&table), nullptr);
    EXPECT_EQ(table.separatorStyle(), TableView::SeparatorStyle::SingleLine);
    // A failed load over rows leaves them as they are, and their emptying later says "暂无数据".
    UITableView_EmptyData::setLoadFailed(&table, true, [&] { ++retries; });
    EXPECT_EQ(UITableView_EmptyData::failureView(&table), nullptr);
    source.rows = 0;
    table.reloadData();
    EXPECT_EQ(UITableView_EmptyData::failureView(&table), nullptr);
    ASSERT_NE(UITableView_EmptyData::backgroundView(&table), nullptr);
    EXPECT_EQ(retries, 1);
}

// Rows under a section header with buttons and above a section footer with a row to tap, as a
// chooser with an "add" row below its list has.
class HeaderAndFooter final : public TableViewDataSource, public TableViewDelegate {
public:
    int numberOfRows(TableView *, int) override { return 0; }
    TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override {
        return tableView->dequeueReusableCell(QStringLiteral("row"), path);
    }
    double heightForHeader(TableView *, int) override { return 50; }
    double heightForFooter(TableView *, int) override { return 40; }
};

// The failure takes taps, so it stands below the section's header and footer, which stay in reach;
// a table that pulls down to reload says a pull asks again too.
TEST(UITableView_EmptyData, TheFailureStandsBelowTheSectionsAndNamesThePullOnlyWhereThereIsOne) {
    TableView table;
    table.resize(375, 500);
    table.registerCell(QStringLiteral("row"), [] { return new TableViewCell; });
    HeaderAndFooter source;
    table.setDataSource(&source);
    table.setDelegate(&source);
    table.reloadData();
    UITableView_EmptyData::setLoadFailed(&table, true, [] {});
    QAbstractButton *failure = UITableView_EmptyData::failureView(&table);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->geometry(), QRect(0, 90, 375, 410));
    EXPECT_EQ(failure->text(), QStringLiteral("加载失败，点击重试"));

    TableView pulled;
    pulled.resize(375, 500);
    pulled.setRefreshHeader(new RefreshHeader);
    UITableView_EmptyData::setLoadFailed(&pulled, true, [] {});
    ASSERT_NE(UITableView_EmptyData::failureView(&pulled), nullptr);
    EXPECT_EQ(UITableView_EmptyData::failureView(&pulled)->text(), QStringLiteral("加载失败，点击或下拉重试"));
}

}  // namespace
