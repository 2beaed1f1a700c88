// The members of a group: ticks in order, empty selections, confirming, removing, moving to the
// chosen group, the reload on "refreshClassStu", and the read-only activity group.

#include "SheetPlacement.h"
#include "RunGroupsTestSupport.h"
#include "circles/QX_GroupListController.h"
#include "messages/QX_UserBookController.h"
#include "platform/ui/ScrollView.h"
#include "schedule/detail/QX_RunActivityStuListController.h"
#include "schedule/detail/QX_RunAddStuController.h"
#include "schedule/detail/QX_RunClassStuListCell.h"
#include "schedule/detail/QX_RunClassStuListController.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_SelectedView.h"

using namespace groupstest;

namespace {

// Drives the member screens of teaching and activity groups against a scripted server, checking
// both what the screen shows and what is sent. A test first scripts the replies, then opens a
// screen, ticks rows, taps a header button and reads the recorded requests. The replies must come
// first, because a screen asks for its members as it opens. Recorded requests add up over a test,
// so waiting for a count of 2 on a list means waiting for its reload. The selections kept by the
// view and the ticks drawn in the table are separate state, so several tests check both.
QList<QX_RunClassEntity> runMembersTwoNamesakes() {
    // Two other groups that bear the same name.
    return {QX_RunClassEntity{"32", "", "二班", "0"}, QX_RunClassEntity{"33", "", "二班", "0"}};
}

class RunGroupMembersTest : public RunGroupsTest {
protected:
    // The two lists come in different shapes: the confirmed members are the bare array, the
    // pending ones sit under "list". A test that needs another reply for one of these endpoints
    // sets it after this call, so that it replaces the one given here.
    void serveMembers(const QJsonArray &confirmed, const QJsonArray &pending) {
        server_.on(kRun, "findByMemberList.json", okReply(confirmed));
        server_.on(kRun, "queryconfirmpersonspage.json", okReply(QJsonObject{{"list", pending}}));
        server_.on(kRun, "insertMemberByGroupInfo.json", okReply(QJsonValue(), "添加成功"));
        server_.on(kRun, "upadteMemberList.json", okReply());
    }

    static QJsonArray threeMembers() {
        return {member("1", "安然", "2016001"), member("2", "白露", ""), member("3", "陈晨", "2016003")};
    }

    // All properties are set before the screen is shown, because the first requests follow from
    // showing it. The waits are EXPECT and not ASSERT since gtest's fatal assertions only compile
    // in functions that return void; a failed wait is reported and the test goes on.
    QX_RunClassStuListController *openTeaching(const QList<QX_RunClassEntity> &others = runMembersTwoNamesakes()) {
        auto *screen = new QX_RunClassStuListController;
        screen->setEventId("501");
        screen->setGroupId("31");
        screen->setGroupName("一班");
        screen->setActivityType(2);
        screen->setClassArray(others);
        showOnStack(screen);
        EXPECT_TRUE(waitForRequests("findByMemberList.json", 1));
        EXPECT_TRUE(waitForRequests("queryconfirmpersonspage.json", 1));
        // The veil lifts with the first list: the second is handled too before a row is ticked,
        // or its reload would come between the test's tick and its tap.
        EXPECT_TRUE(server_.waitUntilAllHandled());
        settle(screen);
        return screen;
    }

    // The role goes in as the activity type and decides whether the screen can be edited. Only the
    // confirmed list is awaited here, and its rows may still be missing on return, so callers wait
    // for the three members before they tap.
    QX_RunActivityStuListController *openActivity(unsigned role,
                                                  const QList<QX_RunClassEntity> &others = runMembersTwoNamesakes()) {
        auto *screen = new QX_RunActivityStuListController;
        screen->setEventId("501");
        screen->setGroupId("31");
        screen->setGroupName("志愿者");
        screen->setActivityType(role);
        screen->setClassArray(others);
        showOnStack(screen);
        EXPECT_TRUE(waitForRequests("findByMemberList.json", 1));
        settle(screen);
        return screen;
    }

    static QWidget *header(TableView *table, int section) { return table->headerView(section); }
    // The group picker "移动" opens once the screen has the groups to offer; null if it never does.
    template <typename Screen>
    static QX_SelectedView *openedPicker(Screen *screen) {
        // The picker does not have to exist right after the tap on "移动", so it is polled for and
        // not read at once.
        ui::waitFor([screen] { return screen->movePicker() != nullptr; }, 5000, "the group picker");
        // Over the whole window: its panel at the bottom, the list and the bar above dimmed.
        EXPECT_EQ(ui::sheetPlacementProblems(screen->movePicker()), QStringList());
        return screen->movePicker();
    }
    // The rows that show a tick on screen.
    static QList<IndexPath> shownTicks(TableView *table) {
        QList<IndexPath> out;
        // Reads the drawn cells and not the table's own selection, so a tick that stays on screen
        // after the selection is emptied is still found. Rows scrolled out of view are not
        // reported.
        for (TableViewCell *cell : table->visibleCells()) {
            if (cell->isVisible() && cell->isSelected()) {
                out << table->indexPathForCell(cell);
            }
        }
        // Sorted by index path, so the result says which rows are ticked but not in what order:
        // ticking {1, 1} and then {1, 0} gives {1, 0}, {1, 1}. Tick order has to be read from the
        // ids sent.
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(RunGroupMembersTest, TicksInTheOrderBACGiveTheIdsInThatOrder) {
    serveMembers(threeMembers(), {member("4", "邓林")});
    QX_RunClassStuListController *screen = openTeaching();
    TableView *table = screen->classStuListView()->tableView();
    // Both sections must be filled before the header texts and cells are read; section 0 holds the
    // confirmed members, section 1 the pending ones.
    ASSERT_TRUE(ui::waitFor([table] { return table->numberOfRows(0) == 3 && table->numberOfRows(1) == 1; }));
    EXPECT_TRUE(ui::visibleTexts().contains("已确认成员 (3人)"));
    EXPECT_TRUE(ui::visibleTexts().contains("待确认成员 (1人)"));
    // A member without a student number shows the name only.
    auto *second = qobject_cast<QX_RunClassStuListCell *>(table->cellForRow({0, 1}));
    EXPECT_FALSE(second->numberLabel()->isVisible());
    ui::screenshot("run_group_members_editing");

    // Rows 1, 0 and 2 hold the ids 2, 1 and 3, so the request must carry "2,1,3". Sorting by row
    // or by id would give "1,2,3" and fail.
    ASSERT_TRUE(tapRow(table, {0, 1}));
    ASSERT_TRUE(tapRow(table, {0, 0}));
    ASSERT_TRUE(tapRow(table, {0, 2}));
    ASSERT_TRUE(ui::tap(buttonIn(header(table, 0), "删除")));
    ASSERT_TRUE(waitForRequests("upadteMemberList.json", 1));
    const TestServer::Request sent = requests("upadteMemberList.json").first();
    EXPECT_EQ(sent.queryValue("accountIds"), "2,1,3");
    EXPECT_EQ(sent.queryValue("groupId"), "31");
    EXPECT_EQ(sent.queryValue("eventId"), "501");
    // A success reloads both lists and empties the selections.
    EXPECT_TRUE(waitForRequests("findByMemberList.json", 2));
    EXPECT_TRUE(waitForRequests("queryconfirmpersonspage.json", 2));
    // The view's selection is awaited first and the drawn ticks are checked after settling, since
    // emptying one does not by itself prove the other.
    EXPECT_TRUE(ui::waitFor([screen] { return screen->classStuListView()->deleteStuArr().isEmpty(); }, 5000, "ticks"));
    settle(screen);
    EXPECT_TRUE(shownTicks(table).isEmpty());
}

// Guards against ticks and selection drifting apart over a reload. If either outlived the confirm,
// the later move would carry members that nobody sees as ticked.
TEST_F(RunGroupMembersTest, AfterAConfirmWhatIsTickedOnScreenIsWhatAMoveActsOn) {
    serveMembers(threeMembers(), {member("4", "周远"), member("5", "王浩")});
    QX_RunClassStuListController *screen = openTeaching();
    TableView *table = screen->classStuListView()->tableView();
    ASSERT_TRUE(tapRow(table, {1, 0}));
    ASSERT_TRUE(tapRow(table, {1, 1}));
    EXPECT_EQ(shownTicks(table), (QList<IndexPath>{{1, 0}, {1, 1}}));
    // The confirmed pair still shows as pending in this reply: the rows stay, the ticks go.
    ASSERT_TRUE(ui::tap(buttonIn(header(table, 1), "确认")));
    ASSERT_TRUE(waitForRequests("insertMemberByGroupInfo.json", 1));
    // The first request came from opening the screen, so the second can only be the reload after
    // the confirm.
    ASSERT_TRUE(waitForRequests("queryconfirmpersonspage.json", 2));
    // Both lists are asked again: the confirmed one's reload unticks its rows, so it is handled
    // before the next tick.
    ASSERT_TRUE(server_.waitUntilAllHandled());
    ASSERT_TRUE(ui::waitFor([screen] { return !schedtest::stillLoading(screen); }, 5000, "reload"));
    settle(screen);
    EXPECT_TRUE(shownTicks(table).isEmpty());
    EXPECT_TRUE(screen->classStuListView()->addStuArr().isEmpty());

    // A tick made now is the one "移动" moves, and only that one.
    ASSERT_TRUE(tapRow(table, {0, 2}));
    EXPECT_EQ(shownTicks(table), (QList<IndexPath>{{0, 2}}));
    ASSERT_TRUE(ui::tap(buttonIn(header(table, 0), "移动")));
    ASSERT_NE(openedPicker(screen), nullptr);
    // Completed without scrolling: this test is about who is moved, and the target group is
    // checked in the tests that drag the list.
    ASSERT_TRUE(ui::tap(screen->movePicker()->completeButton()));
    // Confirming and moving use the same endpoint. The confirm was request 1, so the move is
    // request 2 and is read with last().
    ASSERT_TRUE(waitForRequests("insertMemberByGroupInfo.json", 2));
    // Row {0, 2} is id 3. Leftovers of the confirm would show here as extra ids 4 and 5.
    EXPECT_EQ(requests("insertMemberByGroupInfo.json").last().formValue("accountIds"), "3");
}

TEST_F(RunGroupMembersTest, UntickingLeavesNothingChosen) {
    serveMembers(threeMembers(), {member("4", "邓林")});
    QX_RunClassStuListController *screen = openTeaching();
    TableView *table = screen->classStuListView()->tableView();
    ASSERT_TRUE(tapRow(table, {0, 1}));
    // The second tap on the same row takes the tick back, so the id must leave the selection too
    // and not be added twice.
    ASSERT_TRUE(tapRow(table, {0, 1}));
    ASSERT_TRUE(ui::tap(buttonIn(header(table, 0), "移动")));
    // Lets pending events run before the checks below; without it the absence of a picker or a
    // request would prove nothing, as neither would have had time to appear.
    spin();
    EXPECT_TRUE(ui::visibleNotices().contains("还没有选择学生"));
    EXPECT_EQ(screen->movePicker(), nullptr);
    EXPECT_TRUE(requests("insertMemberByGroupInfo.json").isEmpty());
}

TEST_F(RunGroupMembersTest, ConfirmSendsTheTickedPendingMembersIntoTheShownGroup) {
    serveMembers(threeMembers(), {member("4", "邓林"), member("5", "鄂尔")});
    QX_RunClassStuListController *screen = openTeaching();
    TableView *table = screen->classStuListView()->tableView();
    // Ticked from the bottom up: row 1 is id 5 and row 0 is id 4, hence "5,4" in the form.
    ASSERT_TRUE(tapRow(table, {1, 1}));
    ASSERT_TRUE(tapRow(table, {1, 0}));
    ASSERT_TRUE(ui::tap(buttonIn(header(table, 1), "确认")));
    ASSERT_TRUE(waitForRequests("insertMemberByGroupInfo.json", 1));
    const TestServer::Request sent = requests("insertMemberByGroupInfo.json").first();
    // The whole form is compared as an ordered list of pairs, so an extra, missing or reordered
    // field fails as well as a wrong value. The group is the shown one, "31", not one of the
    // others.
    EXPECT_EQ(sent.form, (QList<QPair<QString, QString>>{
                             {"userId", kMe}, {"eventId", "501"}, {"groupId", "31"}, {"accountIds", "5,4"}}));
}

// With two equal labels the name cannot tell the groups apart, so the target has to be found by
// its position in the picker.
TEST_F(RunGroupMembersTest, MoveGoesToTheChosenGroupOnlyEvenWhenTwoShareItsName) {
    serveMembers(threeMembers(), {});
    QX_RunClassStuListController *screen = openTeaching();
    TableView *table = screen->classStuListView()->tableView();
    // No pending members: no header and so no "确认".
    EXPECT_EQ(header(table, 1), nullptr);
    ASSERT_TRUE(tapRow(table, {0, 2}));
    ASSERT_TRUE(ui::tap(buttonIn(header(table, 0), "移动")));
    QX_SelectedView *picker = openedPicker(screen);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->datasourceArray(), QStringList({"二班", "二班"}));
    EXPECT_TRUE(ui::visibleTexts().contains("移动学生班组"));
    // A drag of one row height goes from index 0 to index 1. The entries were given as "32" and
    // "33", so index 1 must send "33"; a lookup by name would stop at "32".
    ui::dragScrollView(picker->scrollViewOfList(0), QPoint(0, QX_SelectedView::kRowHeight));
    spin();
    ASSERT_TRUE(ui::tap(picker->completeButton()));
    ASSERT_TRUE(waitForRequests("insertMemberByGroupInfo.json", 1));
    // Leaves time for a second request to arrive, so that the size check below also catches a move
    // sent to both namesakes.
    spin(20);
    const QList<TestServer::Request> sent = requests("insertMemberByGroupInfo.json");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().formValue("groupId"), "33");
    EXPECT_EQ(sent.first().formValue("accountIds"), "3");
}

TEST_F(RunGroupMembersTest, WithoutAnotherGroupAMoveAsksForMoreGroups) {
    serveMembers(threeMembers(), {});
    QX_RunClassStuListController *screen = openTeaching({});
    TableView *table = screen->classStuListView()->tableView();
    // A member is ticked first, so the notice about missing groups cannot be mixed up with the one
    // for an empty selection.
    ASSERT_TRUE(tapRow(table, {0, 0}));
    ASSERT_TRUE(ui::tap(buttonIn(header(table, 0), "移动")));
    spin();
    EXPECT_TRUE(ui::visibleNotices().contains("请创建更多班组"));
    EXPECT_EQ(screen->movePicker(), nullptr);
}

TEST_F(RunGroupMembersTest, RefreshClassStuReloadsOnlyTheConfirmedMembersAndDropsTheirTicks) {
    serveMembers(threeMembers(), {member("4", "邓林")});
    QX_RunClassStuListController *screen = openTeaching();
    TableView *table = screen->classStuListView()->tableView();
    // One tick in each section, so the reload can be seen to clear the first and spare the second.
    ASSERT_TRUE(tapRow(table, {0, 0}));
    ASSERT_TRUE(tapRow(table, {1, 0}));
    // Posted by hand, in place of the screens that post it after adding or moving a member.
    NotificationCenter::defaultCenter().post("refreshClassStu");
    ASSERT_TRUE(waitForRequests("findByMemberList.json", 2));
    EXPECT_TRUE(ui::waitFor([screen] { return screen->classStuListView()->deleteStuArr().isEmpty(); }, 5000, "ticks"));
    settle(screen);
    // Still the single request from opening: the pending list was not asked for again, which is
    // why its tick may stay.
    EXPECT_EQ(requests("queryconfirmpersonspage.json").size(), 1);
    EXPECT_EQ(screen->classStuListView()->addStuArr().size(), 1);
    // On screen too: the pending tick stays, the confirmed one is gone.
    EXPECT_EQ(shownTicks(table), (QList<IndexPath>{{1, 0}}));
}

TEST_F(RunGroupMembersTest, BothListsEmptyShowNoHeadersAndTheAddButtonOpensTheSearch) {
    serveMembers({}, {});
    QX_RunClassStuListController *screen = openTeaching();
    TableView *table = screen->classStuListView()->tableView();
    EXPECT_EQ(header(table, 0), nullptr);
    EXPECT_EQ(header(table, 1), nullptr);
    // The add button does not hang on the section headers, so it is there even when both lists are
    // empty and no header exists.
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>("jiahao")));
    spin();
    EXPECT_NE(ui::topViewControllerAs<QX_RunAddStuController>(), nullptr);
}

TEST_F(RunGroupMembersTest, AnActivityGroupIsReadOnlyForEveryoneButItsOwner) {
    // The roles are run in one test, each with a new screen; the trace names the role in a failure
    // message.
    for (unsigned role : {1u, 3u, 4u, 6u}) {
        SCOPED_TRACE(role);
        serveMembers(threeMembers(), {});
        QX_RunActivityStuListController *screen = openActivity(role);
        TableView *table = screen->stuListView()->tableView();
        ASSERT_TRUE(ui::waitFor([table] { return table->numberOfRows(0) == 3; }));
        EXPECT_EQ(screen->stuListView()->type(), 2);
        EXPECT_FALSE(table->isEditing());
        EXPECT_EQ(header(table, 0), nullptr);
        EXPECT_EQ(ui::find<QPushButton>("jiahao"), nullptr);
        // The tap itself must land; what is checked is that it leaves neither a selected row in
        // the table nor an id in the view.
        ASSERT_TRUE(tapRow(table, {0, 0}));
        spin();
        EXPECT_TRUE(table->indexPathsForSelectedRows().isEmpty());
        EXPECT_TRUE(screen->stuListView()->deletArr().isEmpty());
        // The window goes before the next role opens its own, and the pointer is nulled so that
        // nobody uses or deletes it again. The requests are cleared after the spin, so late ones
        // are dropped too; otherwise the next round's wait for one request would be met by this
        // round's.
        delete window_;
        window_ = nullptr;
        spin();
        server_.clearRequests();
    }
}

TEST_F(RunGroupMembersTest, TheActivityOwnerRemovesWithTicksAndNeedsATickFirst) {
    serveMembers(threeMembers(), {});
    QX_RunActivityStuListController *screen = openActivity(5);
    TableView *table = screen->stuListView()->tableView();
    ASSERT_TRUE(ui::waitFor([table] { return table->numberOfRows(0) == 3; }));
    EXPECT_TRUE(table->isEditing());
    EXPECT_TRUE(ui::visibleTexts().contains("   成员"));
    // Nothing is ticked yet, so the tap must end in a notice and send nothing. The same button
    // works further down once rows are ticked.
    ASSERT_TRUE(ui::tap(buttonIn(header(table, 0), "删除")));
    spin();
    EXPECT_TRUE(ui::visibleNotices().contains("还没有选择成员"));
    EXPECT_TRUE(requests("upadteMemberList.json").isEmpty());

    // Row 2 before row 0, that is id 3 before id 1: the activity list keeps the order of the ticks
    // as the teaching list does.
    ASSERT_TRUE(tapRow(table, {0, 2}));
    ASSERT_TRUE(tapRow(table, {0, 0}));
    ASSERT_TRUE(ui::tap(buttonIn(header(table, 0), "删除")));
    ASSERT_TRUE(waitForRequests("upadteMemberList.json", 1));
    EXPECT_EQ(requests("upadteMemberList.json").first().queryValue("accountIds"), "3,1");
    EXPECT_TRUE(waitForRequests("findByMemberList.json", 2));
    EXPECT_TRUE(ui::waitFor([screen] { return screen->stuListView()->deletArr().isEmpty(); }, 5000, "ticks gone"));
    settle(screen);
    EXPECT_TRUE(shownTicks(table).isEmpty());
}

TEST_F(RunGroupMembersTest, AnActivityMoveGoesToTheChosenGroupAndRefreshesBothMemberScreens) {
    serveMembers(threeMembers(), {});
    QX_RunActivityStuListController *screen = openActivity(5);
    TableView *table = screen->stuListView()->tableView();
    ASSERT_TRUE(ui::waitFor([table] { return table->numberOfRows(0) == 3; }));
    // Created before the move, since it has to be listening when the notifications go out.
    RunGroupsPosted posted;
    ASSERT_TRUE(tapRow(table, {0, 1}));
    ASSERT_TRUE(ui::tap(buttonIn(header(table, 0), "移动")));
    ASSERT_NE(openedPicker(screen), nullptr);
    // One row down from "32" to "33", as the form's group id shows below.
    ui::dragScrollView(screen->movePicker()->scrollViewOfList(0), QPoint(0, QX_SelectedView::kRowHeight));
    spin();
    ASSERT_TRUE(ui::tap(screen->movePicker()->completeButton()));
    ASSERT_TRUE(waitForRequests("insertMemberByGroupInfo.json", 1));
    EXPECT_EQ(requests("insertMemberByGroupInfo.json").first().formValue("groupId"), "33");
    EXPECT_TRUE(waitForRequests("findByMemberList.json", 2));
    // Names and order are compared as a whole list, so a notification posted twice fails as well
    // as a missing one.
    EXPECT_EQ(posted.names(), QStringList({"refreshClassStu", "refreshActivityStuList"}));
}

TEST_F(RunGroupMembersTest, ARefusedActivityMoveShowsTheServersText) {
    serveMembers(threeMembers(), {});
    // Must follow serveMembers, which has set a success for the same endpoint.
    server_.on(kRun, "insertMemberByGroupInfo.json", refusedReply("只有负责人可以移动成员"));
    QX_RunActivityStuListController *screen = openActivity(5);
    TableView *table = screen->stuListView()->tableView();
    ASSERT_TRUE(ui::waitFor([table] { return table->numberOfRows(0) == 3; }));
    ASSERT_TRUE(tapRow(table, {0, 1}));
    ASSERT_TRUE(ui::tap(buttonIn(header(table, 0), "移动")));
    ASSERT_NE(openedPicker(screen), nullptr);
    ASSERT_TRUE(ui::tap(screen->movePicker()->completeButton()));
    ASSERT_TRUE(waitForRequests("insertMemberByGroupInfo.json", 1));
    settle(screen);
    EXPECT_TRUE(ui::visibleNotices().contains("只有负责人可以移动成员"));
    // A refused move keeps the one ticked member in the selection, so the owner can try again
    // without ticking anew.
    EXPECT_EQ(screen->stuListView()->deletArr().size(), 1);
}

TEST_F(RunGroupMembersTest, TheActivityOwnerAddsFromTheAddressBookWithTheCurrentMembers) {
    serveMembers(threeMembers(), {});
    QX_RunActivityStuListController *screen = openActivity(5);
    // The add button is tapped only after the three members have reached the controller, because
    // the address book is opened with the current members.
    ASSERT_TRUE(ui::waitFor([screen] { return screen->currentArray().size() == 3; }));
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>("jiahao")));
    spin();
    auto *book = ui::topViewControllerAs<QX_UserBookController>();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->vcTypes(), QX_UserBookController::AddToEventGroup);
    EXPECT_EQ(book->groupId(), "31");
    EXPECT_EQ(book->eventId(), "501");
}

}  // namespace
