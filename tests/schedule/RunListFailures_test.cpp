// An event's lists whose load did not come: the groups, the score chooser's groups, the score
// analysis's members and the roll-call dates. None is an empty list then: each says it failed in
// place of its rows (below the groups' chat buttons), beside the failure's notice, and a tap asks
// again.

#include "LoadFailure.h"
#include "RunGroupsTestSupport.h"

#include "schedule/detail/QX_RunAnalysisClassListController.h"
#include "schedule/detail/QX_RunAnalysisResClassListView.h"
#include "schedule/detail/QX_RunAnalysisResultController.h"
#include "schedule/detail/QX_RunAnalysisRusultView.h"
#include "schedule/detail/QX_RunCheckRecodListView.h"
#include "schedule/detail/QX_RunClassListController.h"
#include "schedule/detail/QX_RunMemberClassListView.h"
#include "schedule/detail/QX_RunRecodTimeListController.h"
#include "uikit/UITableView_EmptyData.h"

#include <QAbstractButton>

#include <functional>

using namespace groupstest;

namespace {

// Takes four schedule list screens through each reply in ui::failedReplies() and checks that a
// failed load is shown in the table and can be repeated with a tap. A RunList entry holds what
// differs between the screens: endpoint, construction, the way to the table, a good reply and the
// failure text. The single test crosses the entries with the failures, so another screen is
// covered by adding an entry. In each round the bad reply is registered first, then the screen is
// shown, the good reply is swapped in and the failure is tapped. The window is deleted after each
// round.
struct RunList {
    const char *name;
    QString endpoint;
    std::function<QX_BaseViewController *()> make;
    std::function<TableView *(QX_BaseViewController *)> table;
    QJsonObject rows;     // a reply with one row
    QString unreachable;  // the notice of a request that failed
};

// In each entry the second lambda uses static_cast to the class that the first one builds, so the
// two must be changed together: a mismatch still compiles and is undefined behaviour. The good
// replies differ in shape: the score members come as an object with a "list" array, the other
// three as a bare array.
QList<RunList> runLists() {
    return {
        {"成员组", "findByGroupList.json",
         [] {
             auto *screen = new QX_RunClassListController;
             screen->setActivityType(2);
             screen->setTimeEntity(period());
             return screen;
         },
         [](QX_BaseViewController *screen) {
             return static_cast<QX_RunClassListController *>(screen)->classListView()->classListTableView();
         },
         okReply(QJsonArray{group("31", "一班", "3")}), "网络异常"},
        {"成绩分析 groups", "findByGroupList.json",
         [] {
             auto *screen = new QX_RunAnalysisClassListController;
             screen->setActivityEntity(period());
             return screen;
         },
         [](QX_BaseViewController *screen) {
             return static_cast<QX_RunAnalysisClassListController *>(screen)->classListView()->tableView();
         },
         okReply(QJsonArray{group("31", "一班", "3")}), "网络异常"},
        {"成绩分析 members", "findScorePageList.json",
         [] {
             auto *screen = new QX_RunAnalysisResultController;
             screen->setActivityEntity(period());
             return screen;
         },
         [](QX_BaseViewController *screen) {
             return static_cast<QX_RunAnalysisResultController *>(screen)->resultView()->tableView();
         },
         okReply(QJsonObject{{"list", QJsonArray{QJsonObject{{"studentNo", "2016001"}, {"realName", "安然"},
                                                             {"scoreFinal", "88"}}}}}),
         "网络异常"},
        {"点名记录", "findByAttenceHistoryDateList.json",
         [] {
             auto *screen = new QX_RunRecodTimeListController;
             screen->setEventId("501");
             return screen;
         },
         [](QX_BaseViewController *screen) {
             return static_cast<QX_RunRecodTimeListController *>(screen)->recodeListView()->recodeTimeListTableView();
         },
         okReply(QJsonArray{QJsonObject{{"checkDate", "2016-05-04 08:00:00"}, {"weeks", "W"}}}),
         // The history's own words for it.
         "网张异常"},
    };
}

class RunListFailuresTest : public RunGroupsTest {};

TEST_F(RunListFailuresTest, AFailedLoadSaysSoAndATapAsksAgain) {
    // Set once, before the loops. Each round moves the clock on by 2100, so later rounds run at
    // later times, but none depends on the real time.
    Clock::setNow(QDateTime(QDate(2026, 5, 4), QTime(10, 0)));
    server_.on(kChat, "groupmemberlist.json", okReply(QJsonArray{chatMember("20001")}));
    for (const RunList &list : runLists()) {
        for (const ui::FailedReply &failure : ui::failedReplies()) {
            SCOPED_TRACE(std::string(list.name) + ", " + failure.what);
            // The count of 2 at the end of the round covers this round alone.
            server_.clearRequests();
            // Must come before showOnStack: showing the screen is what starts its first load.
            server_.on(kRun, list.endpoint, failure.body, failure.http);
            QX_BaseViewController *screen = showOnStack(list.make());
            // A refusal is expected to read the same on the four screens. For other failures the
            // text is the entry's own, which for the roll-call dates differs from the other three.
            const QString notice = failure.refusal ? QStringLiteral("不允许") : list.unreachable;
            ASSERT_TRUE(ui::waitFor([&] { return ui::visibleNotices().contains(notice); }, 5000, "notice"));
            ASSERT_TRUE(settle(screen));
            TableView *table = list.table(screen);
            QAbstractButton *shown = ui::shownListFailure(table, "加载失败，点击重试");
            ASSERT_NE(shown, nullptr);
            // Nothing the table draws above its rows lies under the failure.
            for (int section = 0; section < table->numberOfSections(); ++section) {
                EXPECT_GE(shown->y(), table->rectForSection(section).bottom());
            }
            ui::screenshot(QStringLiteral("run-list-failed-%1").arg(QString::fromUtf8(list.name)));
            Clock::advance(2100);
            spin();

            // The good reply has to be in place before the tap, because the tap sends the request
            // at once.
            server_.on(kRun, list.endpoint, list.rows);
            ASSERT_TRUE(ui::tap(shown));
            ASSERT_TRUE(ui::waitFor([&] { return table->numberOfRows(0) == 1; }));
            // Rows and failure exclude each other: once the row has come, the table must no longer
            // have a failure view.
            EXPECT_EQ(UITableView_EmptyData::failureView(table), nullptr);
            // One request for the failed load and one for the tap. A third would mean that the
            // screen had asked again by itself.
            EXPECT_EQ(requests(list.endpoint).size(), 2);
            // The screen, table and button found in this round must not be used after this. The
            // pointer is cleared because it would otherwise dangle into the next round.
            delete window_;
            window_ = nullptr;
            spin();
        }
    }
}

}  // namespace
