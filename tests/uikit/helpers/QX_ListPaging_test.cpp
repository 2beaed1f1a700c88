// The paging of a list: a page counts once it came, a failed page is asked again and never
// skipped, one further page at a time, a first page asked again drops the pages asked before it,
// and what the footer and the empty list say.

#include "TextFit.h"
#include "Ui.h"

#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "uikit/QX_ListPaging.h"
#include "uikit/UITableView_EmptyData.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

namespace {

using Ask = QX_ListPaging::Ask;

TEST(QX_ListPaging, APageCountsOnceItCameAndAFailedPageIsAskedAgain) {
    QX_ListPaging paging;
    // Until a first page came, a pull asks for the first page.
    const Ask first = paging.askMore();
    EXPECT_EQ(first.page, 1);
    EXPECT_FALSE(paging.askMore()) << "the first page is on its way";
    EXPECT_TRUE(paging.pageCame(first, 3));
    EXPECT_EQ(paging.pageNow(), 1);

    const Ask second = paging.askMore();
    EXPECT_EQ(second.page, 2);
    EXPECT_FALSE(paging.askMore()) << "one further page at a time";
    EXPECT_TRUE(paging.pageFailed(second));
    EXPECT_TRUE(paging.lastFailed());
    EXPECT_EQ(paging.pageNow(), 1) << "a failed page does not count";
    const Ask again = paging.askMore();
    EXPECT_EQ(again.page, 2) << "the failed page, never the one after it";
    EXPECT_TRUE(paging.pageCame(again, 3));
    EXPECT_FALSE(paging.lastFailed());
    const Ask third = paging.askMore();
    EXPECT_EQ(third.page, 3);
    EXPECT_TRUE(paging.pageCame(third, 3));
    EXPECT_FALSE(paging.hasMore());
    EXPECT_FALSE(paging.askMore()) << "none beyond the last";
}

TEST(QX_ListPaging, AFirstPageAskedAgainDropsThePagesAskedBeforeIt) {
    QX_ListPaging paging;
    ASSERT_TRUE(paging.pageCame(paging.askFirst(), 5));
    const Ask stale = paging.askMore();
    const Ask reload = paging.askFirst();
    EXPECT_FALSE(paging.isCurrent(stale));
    EXPECT_FALSE(paging.pageCame(stale, 5)) << "page 2 of the list before is not shown";
    EXPECT_FALSE(paging.pageFailed(stale)) << "nor does its failure say anything";
    EXPECT_FALSE(paging.lastFailed());
    EXPECT_TRUE(paging.pageCame(reload, 5));
    EXPECT_EQ(paging.pageNow(), 1);
    EXPECT_EQ(paging.askMore().page, 2);
}

TEST(QX_ListPaging, AFailedFirstPageIsWhatTheNextPullAsksFor) {
    QX_ListPaging paging;
    ASSERT_TRUE(paging.pageCame(paging.askFirst(), 4));
    ASSERT_TRUE(paging.pageCame(paging.askMore(), 4));
    const Ask reload = paging.askFirst();
    ASSERT_TRUE(paging.pageFailed(reload));
    EXPECT_TRUE(paging.firstPageFailed());
    EXPECT_EQ(paging.pageNow(), 2) << "the rows shown stay";
    EXPECT_EQ(paging.askMore().page, 1);
}

// A pull-down of the list shown that fails leaves it as it was: the next pull-up asks for the page
// after its rows. Only a new list (a query, a filter) whose first page failed starts over, and a
// pull-down over such a list's old rows does not make them its own.
TEST(QX_ListPaging, AFailedPullDownKeepsTheListAndAPullUpGoesOnFromIt) {
    struct Case {
        const char *what;
        std::function<void(QX_ListPaging &)> steps;
        qint64 nextPage;
        bool footerFailed;
    };
    const auto failAgain = [](QX_ListPaging &paging) { ASSERT_TRUE(paging.pageFailed(paging.askAgain())); };
    const auto failNew = [](QX_ListPaging &paging) { ASSERT_TRUE(paging.pageFailed(paging.askFirst())); };
    const auto failShown = [](QX_ListPaging &paging) { ASSERT_TRUE(paging.pageFailed(paging.askShown())); };
    const QList<Case> cases = {
        {"a failed pull-down", failAgain, 4, false},
        {"a failed pull-down of the pages shown as one", failShown, 4, false},
        {"two failed pull-downs", [&](QX_ListPaging &p) { failAgain(p); failAgain(p); }, 4, false},
        {"a new list's failed first page", failNew, 1, true},
        {"a pull-down over a failed new list", [&](QX_ListPaging &p) { failNew(p); failAgain(p); }, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QX_ListPaging paging;
        ASSERT_TRUE(paging.pageCame(paging.askFirst(), 5));
        ASSERT_TRUE(paging.pageCame(paging.askMore(), 5));
        ASSERT_TRUE(paging.pageCame(paging.askMore(), 5));
        c.steps(paging);
        EXPECT_EQ(paging.pageNow(), 3) << "the rows shown stay";
        EXPECT_EQ(paging.lastFailed(), c.footerFailed);
        EXPECT_EQ(paging.askMore().page, c.nextPage);
    }
    // A pull-down of a list that never showed a page is the first page failing.
    QX_ListPaging empty;
    ASSERT_TRUE(empty.pageFailed(empty.askAgain()));
    EXPECT_TRUE(empty.firstPageFailed());
    EXPECT_EQ(empty.askMore().page, 1);
}

// The pages shown asked again as one answer: the last page shown, replacing the rows; while it is
// on its way nothing more is asked and a page asked before it is dropped; once it came the next
// pull asks for the page after it. A list that shows no page of its own asks its first page.
TEST(QX_ListPaging, ThePagesShownAskedAgainAsOneCountAsThosePages) {
    QX_ListPaging paging;
    ASSERT_TRUE(paging.pageCame(paging.askFirst(), 5));
    ASSERT_TRUE(paging.pageCame(paging.askMore(), 5));
    const Ask third = paging.askMore();
    const Ask shown = paging.askShown();
    EXPECT_EQ(shown.page, 2);
    EXPECT_TRUE(shown.whole);
    EXPECT_TRUE(shown.replaces());
    EXPECT_FALSE(paging.askMore()) << "the pages shown are on their way";
    EXPECT_FALSE(paging.pageCame(third, 5)) << "a page asked before them";
    EXPECT_TRUE(paging.pageCame(shown, 5));
    EXPECT_EQ(paging.pageNow(), 2);
    EXPECT_EQ(paging.askMore().page, 3);

    QX_ListPaging empty;
    const Ask first = empty.askShown();
    EXPECT_EQ(first.page, 1);
    EXPECT_FALSE(first.whole);
    QX_ListPaging replaced;
    ASSERT_TRUE(replaced.pageCame(replaced.askFirst(), 5));
    ASSERT_TRUE(replaced.pageCame(replaced.askMore(), 5));
    ASSERT_TRUE(replaced.pageFailed(replaced.askFirst()));
    EXPECT_EQ(replaced.askShown().page, 1) << "the rows shown are of the list before a new query";
}

TEST(QX_ListPaging, APagePastTheEndChangesNothingShown) {
    QX_ListPaging paging;
    ASSERT_TRUE(paging.pageCame(paging.askFirst(), 3));
    const Ask second = paging.askMore();
    EXPECT_TRUE(paging.pageEnded(second, 1));
    EXPECT_EQ(paging.pageNow(), 1);
    EXPECT_FALSE(paging.hasMore());
    EXPECT_FALSE(paging.askMore());
}

struct PagedTableRows final : TableViewDataSource {
    int rows = 0;
    int numberOfRows(TableView *, int) override { return rows; }
    TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override {
        return tableView->dequeueReusableCell(QStringLiteral("row"), path);
    }
};

// The footer says whether more may follow, that a page failed (and a pull asks again), or keeps
// loading while a page is on its way; an empty list without a header shows a failed first page,
// one with a header leaves it to the footer under the header.
TEST(QX_ListPaging, TheFooterAndTheEmptyListSayWhatThePagingKnows) {
    TableView table;
    table.resize(375, 500);
    table.registerCell(QStringLiteral("row"), [] { return new TableViewCell; });
    PagedTableRows source;
    table.setDataSource(&source);
    int pulls = 0;
    // A paged list: pulled down to start again, pulled up for more.
    table.setRefreshHeader(new RefreshHeader);
    table.setLoadMoreFooter(new LoadMoreFooter([&] { ++pulls; }));
    table.show();
    LoadMoreFooter *footer = table.loadMoreFooter();
    int retries = 0;
    const auto retry = [&] { ++retries; };

    QX_ListPaging paging;
    const Ask first = paging.askFirst();
    ASSERT_TRUE(paging.pageFailed(first));
    table.reloadData();
    paging.showOn(&table, retry);
    QAbstractButton *failure = UITableView_EmptyData::failureView(&table);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->text(), QStringLiteral("加载失败，点击或下拉重试"));
    EXPECT_TRUE(ui::textFitProblems(failure).isEmpty());
    failure->click();
    EXPECT_EQ(retries, 1);

    source.rows = 10;
    ASSERT_TRUE(paging.pageCame(paging.askFirst(), 2));
    table.reloadData();
    paging.showOn(&table, retry);
    EXPECT_EQ(UITableView_EmptyData::failureView(&table), nullptr);
    EXPECT_EQ(footer->text(), QStringLiteral("点击或上拉加载更多"));

    footer->beginLoading();
    ASSERT_EQ(pulls, 1);
    const Ask second = paging.askMore();
    paging.showOn(&table, retry);
    EXPECT_TRUE(footer->isLoading()) << "the page is on its way";
    ASSERT_TRUE(paging.pageFailed(second));
    paging.showOn(&table, retry);
    EXPECT_EQ(footer->text(), QStringLiteral("加载失败，点击或上拉重试"));
    EXPECT_TRUE(footer->isFailed());
    EXPECT_FALSE(footer->isLoading());
    footer->beginLoading();
    EXPECT_EQ(pulls, 2) << "a failed page's footer asks again";
    source.rows = 20;
    ASSERT_TRUE(paging.pageCame(paging.askMore(), 2));
    table.reloadData();
    paging.showOn(&table, retry);
    EXPECT_EQ(footer->text(), QStringLiteral("没有更多数据了"));
    EXPECT_FALSE(footer->isFailed());

    // Over a header, a failed first page is the footer's to say.
    source.rows = 0;
    auto *header = new QWidget;
    header->resize(375, 100);
    table.setTableHeaderView(header);
    QX_ListPaging second_list;
    ASSERT_TRUE(second_list.pageFailed(second_list.askFirst()));
    table.reloadData();
    second_list.showOn(&table, retry);
    EXPECT_EQ(UITableView_EmptyData::failureView(&table), nullptr);
    EXPECT_EQ(footer->text(), QStringLiteral("加载失败，点击或上拉重试"));

    // Both failure texts show whole on every phone width.
    for (const QSize size : {QSize(320, 480), QSize(375, 667), QSize(414, 736)}) {
        SCOPED_TRACE(size.width());
        table.setTableHeaderView(nullptr);
        table.resize(size);
        table.reloadData();
        second_list.showOn(&table, retry);
        ASSERT_NE(UITableView_EmptyData::failureView(&table), nullptr);
        EXPECT_TRUE(ui::textFitProblems(&table).isEmpty()) << ui::textFitProblems(&table).join("\n").toStdString();
        EXPECT_EQ(ui::drawnText(UITableView_EmptyData::failureView(&table)), QStringLiteral("加载失败，点击或下拉重试"));
        footer->resize(size.width(), LoadMoreFooter::kHeight);
        EXPECT_TRUE(ui::textFitProblems(footer).isEmpty());
    }
}

}  // namespace
