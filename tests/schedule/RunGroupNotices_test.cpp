// The notice board of an event: the layout by role, row heights, publishing and deleting.

#include "RunGroupsTestSupport.h"
#include "schedule/detail/PulicNoticeController.h"

#include <QTextEdit>

using namespace groupstest;

namespace {

// Checks an event's notice board against a scripted server: who may publish and delete, how high
// the rows are, and what each action sends and leaves on screen. Each test sets the list reply and
// then opens the board with a role, because the list is requested on opening. Publishing reloads
// the list from the server while deleting takes the row out locally, so the number of list
// requests tells the two apart.
QJsonObject runNotice(const QString &id, const QString &text, const QString &time) {
    return QJsonObject{{"id", id}, {"noticeContent", text}, {"createTime", time}};
}

// Each notice has its own job: the first is a one-line text with a full timestamp, the second has
// five lines and so outgrows the minimum row height, the third has a time shorter than a full
// date.
QJsonArray runThreeNotices() {
    return {runNotice("61", "周三的课改到 A201。", "2016-05-04 10:20:30"),
            runNotice("62", "作业：第三章习题 1-10，下周一交。\n第二行\n第三行\n第四行\n第五行", "2016-05-05 08:00:00"),
            runNotice("63", "期中考试安排另行通知", "2016-05")};
}

class RunGroupNoticesTest : public RunGroupsTest {
protected:
    // The caller must have set the list reply already. The wait covers the request only, so tests
    // that need the rows wait for the view's data as well.
    PulicNoticeController *openNotices(unsigned role) {
        auto *screen = new PulicNoticeController;
        screen->setEventId("501");
        screen->setDetailType(role);
        showOnStack(screen);
        EXPECT_TRUE(waitForRequests("findEventNoticeByeventIdList.json", 1));
        settle(screen);
        return screen;
    }
};

TEST_F(RunGroupNoticesTest, OnlyOwnersGetTheInputAndSwipeDeletion) {
    for (unsigned role : {0u, 1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(role);
        // Roles 0, 2 and 5 may edit; 1, 3, 4 and 6 only read. The checks below all hang on this
        // flag, so each role is tested for what it gets and for what it must not get.
        const bool owner = role == 0 || role == 2 || role == 5;
        server_.on(kRun, "findEventNoticeByeventIdList.json", okReply(runThreeNotices()));
        PulicNoticeController *screen = openNotices(role);
        QX_RunPulicNoticeView *view = screen->pulicNoticeView();
        ASSERT_TRUE(ui::waitFor([view] { return view->dataArr().size() == 3; }));
        EXPECT_EQ(view->textView() != nullptr, owner);
        EXPECT_EQ(ui::find<QPushButton>("发布") != nullptr, owner);
        // With the input row the table starts 60 points lower, at 70; without it the table moves
        // up to 10 and leaves no gap.
        EXPECT_EQ(view->publicNoticeTableView()->geometry().top(), owner ? 70 : 10);
        TableView *table = view->publicNoticeTableView();
        // The swipe is tried for readers too: for them it must come up without any action, not
        // just without a visible button.
        table->showSwipeActions({0, 1});
        EXPECT_EQ(table->swipeActionTitles(), owner ? QStringList({"删除"}) : QStringList());
        table->hideSwipeActions();
        if (role == 2) {
            ui::screenshot("run_group_notices_owner");
        }
        delete window_;
        window_ = nullptr;
        spin();
        // The server outlives the window, so its record is emptied; otherwise the next role's wait
        // for its first list request would pass on this one.
        server_.clearRequests();
    }
}

TEST_F(RunGroupNoticesTest, RowsAreSeventyHighUntilTheTextNeedsMoreAndShowTheDate) {
    server_.on(kRun, "findEventNoticeByeventIdList.json", okReply(runThreeNotices()));
    PulicNoticeController *screen = openNotices(3);
    QX_RunPulicNoticeView *view = screen->pulicNoticeView();
    ASSERT_TRUE(ui::waitFor([view] { return view->dataArr().size() == 3; }));
    TableView *table = view->publicNoticeTableView();
    const int width = view->width();
    EXPECT_EQ(table->rectForRow({0, 0}).height(), 70);
    // A text needing 100 points gets a 130-point row: text height + 30.
    const int tall = QX_RunPulicNoticeView::rowHeightForNotice(runThreeNotices().at(1).toObject().value("noticeContent").toString(), width);
    EXPECT_GT(tall, 70);
    EXPECT_EQ(table->rectForRow({0, 1}).height(), tall);
    // The rule on measured heights: 10 above the text, the text, 20 for the date, at least 70.
    const QList<QPair<int, int>> heights{{0, 70}, {17, 70}, {40, 70}, {41, 71}, {100, 130}};
    for (const auto &[text, row] : heights) {
        EXPECT_EQ(QX_RunPulicNoticeView::rowHeightForTextHeight(text), row) << text;
    }
    auto *first = qobject_cast<QX_RunPublicNoticeCell *>(table->cellForRow({0, 0}));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->timeLab()->text(), "2016-05-04");
    auto *third = qobject_cast<QX_RunPublicNoticeCell *>(table->cellForRow({0, 2}));
    ASSERT_NE(third, nullptr);
    // "2016-05" has fewer characters than a full date, so it must be shown whole; the first row's
    // "2016-05-04 10:20:30" loses its time part.
    EXPECT_EQ(third->timeLab()->text(), "2016-05");
    ui::screenshot("run_group_notices_member");
}

TEST_F(RunGroupNoticesTest, ABlankNoticeIsRefusedLocally) {
    server_.on(kRun, "findEventNoticeByeventIdList.json", okReply(QJsonArray()));
    PulicNoticeController *screen = openNotices(2);
    // Spaces only, so the input is not empty as a string but counts as blank.
    ui::type(screen->pulicNoticeView()->textView(), "   ");
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>("发布")));
    spin();
    EXPECT_TRUE(ui::visibleNotices().contains("公告内容不能为空"));
    EXPECT_TRUE(requests("insertEventNoticeInfo.json").isEmpty());
}

TEST_F(RunGroupNoticesTest, PublishingSendsTheTextAsTypedThenReloadsAndEmptiesTheInput) {
    server_.on(kRun, "findEventNoticeByeventIdList.json", okReply(QJsonArray()));
    server_.on(kRun, "insertEventNoticeInfo.json", okReply());
    PulicNoticeController *screen = openNotices(5);
    // The outer spaces are part of the test: they must reach the server, so trimming may serve the
    // blank check but not the text sent.
    ui::type(screen->pulicNoticeView()->textView(), " 明天停课 ");
    // Swapped after the first load and before the tap: the board opened empty, so the one notice
    // that appears later comes from the second reply.
    server_.on(kRun, "findEventNoticeByeventIdList.json", okReply(QJsonArray{runNotice("64", " 明天停课 ", "2016-05-06 09:00:00")}));
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>("发布")));
    ASSERT_TRUE(waitForRequests("insertEventNoticeInfo.json", 1));
    EXPECT_EQ(requests("insertEventNoticeInfo.json").first().form,
              (QList<QPair<QString, QString>>{{"accountId", kMe}, {"eventId", "501"}, {"noticeContent", " 明天停课 "}}));
    ASSERT_TRUE(waitForRequests("findEventNoticeByeventIdList.json", 2));
    ASSERT_TRUE(ui::waitFor([screen] { return screen->pulicNoticeView()->dataArr().size() == 1; }));
    EXPECT_TRUE(ui::visibleNotices().contains("发布成功"));
    EXPECT_TRUE(screen->pulicNoticeView()->textView()->toPlainText().isEmpty());
}

TEST_F(RunGroupNoticesTest, DeletingAsksFirstAndRemovesExactlyThatRow) {
    server_.on(kRun, "findEventNoticeByeventIdList.json", okReply(runThreeNotices()));
    server_.on(kRun, "deleteEventNoticeInfo.json", okReply());
    PulicNoticeController *screen = openNotices(2);
    QX_RunPulicNoticeView *view = screen->pulicNoticeView();
    ASSERT_TRUE(ui::waitFor([view] { return view->dataArr().size() == 3; }));
    TableView *table = view->publicNoticeTableView();
    table->showSwipeActions({0, 1});
    ASSERT_TRUE(table->tapSwipeAction("删除"));
    spin();
    EXPECT_EQ(ui::readAlert().title, "确认删除该条公告吗？");
    // Cancelling must leave both the server and the rows alone, which is checked before the swipe
    // is done again.
    ASSERT_TRUE(ui::tapAlertAction("取消"));
    spin();
    EXPECT_TRUE(requests("deleteEventNoticeInfo.json").isEmpty());
    EXPECT_EQ(view->dataArr().size(), 3);

    table->showSwipeActions({0, 1});
    ASSERT_TRUE(table->tapSwipeAction("删除"));
    spin();
    ASSERT_TRUE(ui::tapAlertAction("确定"));
    ASSERT_TRUE(waitForRequests("deleteEventNoticeInfo.json", 1));
    ASSERT_TRUE(ui::waitFor([view] { return view->dataArr().size() == 2; }));
    // Row 1 holds notice "62". The request names the notice by id and not by row.
    EXPECT_EQ(requests("deleteEventNoticeInfo.json").first().form,
              (QList<QPair<QString, QString>>{{"accountId", kMe}, {"eventNoticeId", "62"}}));
    // Sizes alone would not show which row went; "61" and "63" in their old order prove that it
    // was the middle one.
    EXPECT_EQ(view->dataArr().at(0).id, "61");
    EXPECT_EQ(view->dataArr().at(1).id, "63");
    EXPECT_TRUE(ui::visibleNotices().contains("删除成功!"));
    // No reload from the server.
    EXPECT_EQ(requests("findEventNoticeByeventIdList.json").size(), 1);
}

TEST_F(RunGroupNoticesTest, ARefusedDeleteKeepsTheRowAndSaysSo) {
    server_.on(kRun, "findEventNoticeByeventIdList.json", okReply(runThreeNotices()));
    server_.on(kRun, "deleteEventNoticeInfo.json", refusedReply("不是你的公告"));
    // Role 0 is one of the owner roles, so the swipe offers "删除".
    PulicNoticeController *screen = openNotices(0);
    QX_RunPulicNoticeView *view = screen->pulicNoticeView();
    ASSERT_TRUE(ui::waitFor([view] { return view->dataArr().size() == 3; }));
    view->publicNoticeTableView()->showSwipeActions({0, 0});
    ASSERT_TRUE(view->publicNoticeTableView()->tapSwipeAction("删除"));
    spin();
    ASSERT_TRUE(ui::tapAlertAction("确定"));
    ASSERT_TRUE(waitForRequests("deleteEventNoticeInfo.json", 1));
    settle(screen);
    // A refused delete shows this fixed text and not the server's reason, unlike a refused move or
    // add of a member.
    EXPECT_TRUE(ui::visibleNotices().contains("处理异常!"));
    EXPECT_EQ(view->dataArr().size(), 3);
}

}  // namespace
