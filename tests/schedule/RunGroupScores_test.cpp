// Score analysis (the figures' labels, the owner's group chooser, everybody else's whole-event
// query) and the roll-call history list.

#include "RunGroupsTestSupport.h"
#include "schedule/detail/QX_RunAnalysisClassListController.h"
#include "schedule/detail/QX_RunAnalysisResultController.h"
#include "schedule/detail/QX_RunAnalysisRusultView.h"
#include "schedule/detail/QX_RunCheckRecodListView.h"
#include "schedule/detail/QX_RunRecodTimeListController.h"
#include "schedule/detail/QX_RunRecodeDoubleController.h"
#include "schedule/detail/QX_RunRecodeSingleController.h"

using namespace groupstest;

namespace {

// Drives the score screens and the roll-call list against canned server replies and compares the
// figures, rows and requests with what is expected. A test registers its replies on server_, puts
// a screen on the stack, waits for the request and then for the view to fill. The replies have to
// be registered before the screen is shown, since showing it is what sends the query. Two helpers
// build a score row and read the four figures, so that the tests share one row shape and one label
// order.
QJsonObject runScoreRow(const QString &no, const QString &name, const QString &fin) {
    return QJsonObject{{"studentNo", no}, {"realName", name}, {"membeAccountId", "9"},
                       {"scoreFinal", fin}, {"scoreNormal", "80"}, {"scoreExam", "90"}};
}

// The order is highest, lowest, average, deviation; every expected list in these tests is written
// in that order.
QStringList runScoreLabels(const QX_RunAnalysisRusultView *view) {
    return {view->maxLab()->text(), view->minLab()->text(), view->averageLab()->text(), view->sampLab()->text()};
}

class RunGroupScoresTest : public RunGroupsTest {};

struct RunScoreLabelCase {
    const char *name;
    // Becomes the reply's "data" as it stands, so a case can send an object or a plain null.
    QJsonValue data;
    bool isSystem;
    QStringList labels;
};

// A text is shown unchanged, "98.5" as 98.5, while a blank text, a JSON null and even the JSON
// number 60 come out as 0. A system course gives dashes although the same full figures arrived.
TEST_F(RunGroupScoresTest, TheFiguresShowAsTheyCameOrZeroOrDashes) {
    const QJsonObject full{{"scoreMax", "98.5"}, {"scoreMin", "42"}, {"scoreAvg", "77.125"}, {"scoreSamp", "12.3"},
                           {"list", QJsonArray{runScoreRow("2016001", "安然", "88")}}};
    const QList<RunScoreLabelCase> cases{
        {"texts", full, false, {"最高分：98.5", "最低分：42", "平均分：77.125", "均方差：12.3"}},
        {"system course", full, true, {"最高分：--", "最低分：--", "平均分：--", "均方差：--"}},
        {"blank and numbers",
         QJsonObject{{"scoreMax", "   "}, {"scoreMin", 60}, {"scoreAvg", ""}, {"scoreSamp", QJsonValue::Null}},
         false,
         {"最高分：0", "最低分：0", "平均分：0", "均方差：0"}},
        {"no data", QJsonValue(), false, {"最高分：0", "最低分：0", "平均分：0", "均方差：0"}},
    };
    for (const RunScoreLabelCase &c : cases) {
        SCOPED_TRACE(c.name);
        QX_RunAnalysisRusultView view(QRect(0, 0, 375, 603));
        // A new view has dashes before any reply. That is also what the system course expects, so
        // for that case the row count below is what proves the reply was taken in.
        EXPECT_EQ(runScoreLabels(&view), QStringList({"最高分：--", "最低分：--", "平均分：--", "均方差：--"}));
        QJsonObject reply{{"status", 1}};
        // QJsonValue() is null, not undefined, so the "no data" case still sends the key with a
        // null value. Only an undefined value would leave it out.
        if (!c.data.isUndefined()) {
            reply.insert("data", c.data);
        }
        // Both full cases then list one row. The other two have no "list", and the conversions of
        // a missing value give an empty array, so zero rows are expected.
        view.setAnalysValueDataSourceDic(reply, c.isSystem);
        EXPECT_EQ(runScoreLabels(&view), c.labels);
        // The rows are listed whatever the flag.
        EXPECT_EQ(view.resArr().size(), c.data.toObject().value("list").toArray().size());
    }
}

// Follows the owner's path: type 2 yields the group chooser, a tap on a group opens the result
// screen, and that screen queries with the tapped group's id.
TEST_F(RunGroupScoresTest, TheTeachingOwnerChoosesAGroupAndItsIdIsAskedFor) {
    server_.on(kRun, "findByGroupList.json", okReply(QJsonArray{group("31", "一班", "3"), group("32", "二班", "2")}));
    server_.on(kRun, "findScorePageList.json",
               okReply(QJsonObject{{"scoreMax", "95"}, {"scoreMin", "60"}, {"scoreAvg", "80.5"}, {"scoreSamp", "9.8"},
                                   {"list", QJsonArray{runScoreRow("2016001", "安然", "88"),
                                                       runScoreRow("2016002", "白露", "92")}}}));
    // The factory returns the base type, so the cast below is the check of which screen it chose.
    QX_BaseViewController *first = QX_RunAnalysisResultController::scoreScreenForDetailType(2, period(), false);
    auto *chooser = qobject_cast<QX_RunAnalysisClassListController *>(first);
    ASSERT_NE(chooser, nullptr);
    showOnStack(chooser);
    ASSERT_TRUE(waitForRequests("findByGroupList.json", 1));
    EXPECT_EQ(requests("findByGroupList.json").first().queryValue("eventId"), "501");
    TableView *groups = chooser->classListView()->tableView();
    ASSERT_TRUE(ui::waitFor([groups] { return groups->numberOfRows(0) == 2; }));
    EXPECT_TRUE(ui::visibleTexts().contains("成绩分析"));
    // Row 1 is the second group, "32". Tapping row 0 could not tell the tapped group from a
    // default to the first.
    ASSERT_TRUE(tapRow(groups, {0, 1}));
    spin();
    auto *result = ui::topViewControllerAs<QX_RunAnalysisResultController>();
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(waitForRequests("findScorePageList.json", 1));
    const TestServer::Request sent = requests("findScorePageList.json").first();
    EXPECT_EQ(sent.queryValue("groupId"), "32");
    EXPECT_EQ(sent.queryValue("accountId"), kMe);
    EXPECT_EQ(sent.queryValue("pageSize"), "500");
    // The request being recorded does not mean its reply has been handled, so the rows are awaited
    // before the labels are read.
    ASSERT_TRUE(ui::waitFor([result] { return result->resultView()->resArr().size() == 2; }));
    EXPECT_EQ(runScoreLabels(result->resultView()), QStringList({"最高分：95", "最低分：60", "平均分：80.5", "均方差：9.8"}));
    auto *row = qobject_cast<QX_RunResAnalysisCell *>(result->resultView()->tableView()->cellForRow({0, 1}));
    ASSERT_NE(row, nullptr);
    // The columns run number, name, final, normal, exam. 92 belongs to this row alone, while 80
    // and 90 are the same in each row that runScoreRow builds.
    EXPECT_EQ(row->columnTexts(), QStringList({"2016002", "白露", "92", "80", "90"}));
    ui::screenshot("run_group_scores");
}

// Covers the roles 0 to 6 except 2, which gets the chooser. The system flag is passed as true for
// role 3 only, and must come back from the screen unchanged.
TEST_F(RunGroupScoresTest, EveryOtherViewerAsksForTheWholeEvent) {
    for (unsigned role : {0u, 1u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(role);
        server_.on(kRun, "findScorePageList.json", okReply(QJsonObject{{"list", QJsonArray()}}));
        QX_BaseViewController *screen = QX_RunAnalysisResultController::scoreScreenForDetailType(role, period(), role == 3);
        auto *result = qobject_cast<QX_RunAnalysisResultController *>(screen);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->isSystem(), role == 3);
        showOnStack(result);
        ASSERT_TRUE(waitForRequests("findScorePageList.json", 1));
        const TestServer::Request sent = requests("findScorePageList.json").first();
        // Presence is checked apart from the value, so that an empty groupId is told from one that
        // was left out.
        EXPECT_TRUE(sent.hasQueryItem("groupId"));
        EXPECT_EQ(sent.queryValue("groupId"), "");
        // Each role needs its own window and an empty request log; otherwise the wait for one
        // request and first() would be met by the role before.
        delete window_;
        window_ = nullptr;
        spin();
        server_.clearRequests();
    }
}

// The dashes are the view's starting state, so a refusal must leave the labels alone rather than
// turn them into zeros.
TEST_F(RunGroupScoresTest, ARefusedAnalysisKeepsTheDashesAndShowsTheText) {
    server_.on(kRun, "findScorePageList.json", refusedReply("暂无成绩"));
    auto *result = new QX_RunAnalysisResultController;
    result->setActivityEntity(period());
    showOnStack(result);
    ASSERT_TRUE(waitForRequests("findScorePageList.json", 1));
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("暂无成绩"); }, 5000, "notice"));
    EXPECT_EQ(runScoreLabels(result->resultView()), QStringList({"最高分：--", "最低分：--", "平均分：--", "均方差：--"}));
}

// The time is dropped from the date, "2016-05-04 08:00:00" becoming "2016-05-04", and a short
// "2016-5" is kept whole. The week text follows after a space, unchanged.
TEST_F(RunGroupScoresTest, RollCallHistoryRowsShowTheDateAndWeek) {
    const QList<QPair<QX_RunRecodeTimeEntity, QString>> rows{
        {QX_RunRecodeTimeEntity{"", "", "2016-05-04 08:00:00", "W", ""}, "2016-05-04 W"},
        {QX_RunRecodeTimeEntity{"", "", "2016-5", "第3周", ""}, "2016-5 第3周"},
    };
    for (const auto &[record, text] : rows) {
        EXPECT_EQ(QX_RunCheckRecodListView::rowText(record), text);
    }
    // The second record has no eventId and still has to count as a row.
    server_.on(kRun, "findByAttenceHistoryDateList.json",
               okReply(QJsonArray{QJsonObject{{"checkDate", "2016-05-04 08:00:00"}, {"weeks", "W"}, {"eventId", "501"}},
                                  QJsonObject{{"checkDate", "2016-05-11 08:00:00"}, {"weeks", "W2"}}}));
    auto *history = new QX_RunRecodTimeListController;
    history->setEventId("501");
    showOnStack(history);
    ASSERT_TRUE(waitForRequests("findByAttenceHistoryDateList.json", 1));
    EXPECT_EQ(requests("findByAttenceHistoryDateList.json").first().queryValue("eventId"), "501");
    TableView *table = history->recodeListView()->recodeTimeListTableView();
    ASSERT_TRUE(ui::waitFor([table] { return table->numberOfRows(0) == 2; }));
    EXPECT_TRUE(ui::visibleTexts().contains("点名记录"));
    EXPECT_TRUE(ui::visibleTexts().contains("2016-05-04 W"));
    // A tap on a history row opens nothing: the list must still be the top screen afterwards.
    ASSERT_TRUE(tapRow(table, {0, 0}));
    spin();
    EXPECT_EQ(ui::topViewController(), history);
}

TEST_F(RunGroupScoresTest, AFailedHistoryKeepsTheRowsAndTheEmptyRecordScreensOnlyHaveTheirTitle) {
    server_.on(kRun, "findByAttenceHistoryDateList.json", refusedReply("没有点名记录"));
    auto *history = new QX_RunRecodTimeListController;
    history->setEventId("501");
    showOnStack(history);
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("没有点名记录"); }, 5000, "notice"));
    EXPECT_EQ(history->recodeListView()->recodeTimeListTableView()->numberOfRows(0), 0);
    // Taken once the refusal is on screen, so the history's own request is already counted and a
    // query from either of the two screens pushed next would raise the number.
    const int before = server_.requests().size();
    nav_->pushViewController(new QX_RunRecodeSingleController, false);
    spin();
    EXPECT_TRUE(ui::visibleTexts().contains("点名记录"));
    nav_->pushViewController(new QX_RunRecodeDoubleController, false);
    spin();
    EXPECT_TRUE(ui::visibleTexts().contains("点名记录"));
    EXPECT_EQ(server_.requests().size(), before);
}

}  // namespace
