// The group screens against the development server's member centre: the owner of the sample
// course creates a group, moves a member and publishes a notice; a member sees the notice and
// is refused when writing.

#include "RunGroupsTestSupport.h"
#include "schedule/detail/PulicNoticeController.h"
#include "schedule/detail/QX_CreateClassController.h"
#include "schedule/detail/QX_CreateClassView.h"
#include "schedule/detail/QX_RunClassStuListController.h"
#include "schedule/detail/QX_RunMemberCenterServers.h"
#include "tools/devserver/lib/ChatData.h"
#include "tools/devserver/lib/DevPaths.h"
#include "tools/devserver/lib/MemberCenterData.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_SelectedView.h"

#include <QLineEdit>
#include <QTextEdit>

using namespace groupstest;

namespace {

// Runs the group and notice screens against the development server's sample data instead of canned
// replies, so a write by one screen can be read back by another request or another user. SetUp
// installs the member centre on the fixture's server, and each test signs in by changing the
// session's user before it builds a screen. The tests work on event 31, which 10001 owns and 10002
// belongs to. Their counts rest on the sample data as it is before the test writes to it.
class RunGroupsDevServerTest : public RunGroupsTest {
protected:
    // The base goes first, so that the member centre is added on top of whatever the base sets up.
    void SetUp() override {
        RunGroupsTest::SetUp();
        members_.install(server_.server());
    }

    // Only the event id is replaced; the rest comes from the shared test period, made with 10001
    // as its owner.
    QX_RunEventTimeEntity sampleCourse() {
        QX_RunEventTimeEntity entity = period("10001");
        entity.eventId = QStringLiteral("31");
        return entity;
    }

    // Changes the user id in the session without a login request, so it has to be called before
    // the screen that should act as that user is made.
    void signInAs(const QString &userId) { session_->idUser = userId; }

    // Has to stay declared before members_: members are constructed in declaration order, and
    // members_ is built from chat_.people().
    ChatData chat_{devServerDataDir()};
    MemberCenterData members_{devServerDataDir(), chat_.people()};
};

TEST_F(RunGroupsDevServerTest, TheOwnerCreatesAGroupAndMovesAMemberIntoIt) {
    signInAs("10001");
    auto *form = new QX_CreateClassController;
    form->setActivityType(2);
    form->setTimeEntity(sampleCourse());
    showOnStack(form);
    ui::type(form->createClassView()->classTf(), "三班");
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>("完成")));
    // The form leaves the stack by itself once the group is created, so the root being on top
    // again is the sign of success.
    ASSERT_TRUE(ui::waitFor([this] { return ui::topViewController() == root_; }, 5000, "created"));

    // The groups as the groups screen loads them: the new "三班" is the last.
    QX_RunMemberCenterServers servers;
    QList<QX_RunClassEntity> groups;
    // Both callbacks set the flag, so a failed load ends the wait at once and shows up as a wrong
    // group count.
    bool loaded = false;
    servers.requestMineRootDataWithUrl(QX_RunMemberCenterServers::findByGroupListUrl(server_.moduleUrl(kRun), "10001", "31"),
                                       [&](const QList<QX_RunClassEntity> &list) {
                                           groups = list;
                                           loaded = true;
                                       },
                                       [&](const QString &) { loaded = true; });
    ASSERT_TRUE(ui::waitFor([&] { return loaded; }));
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups.last().groupName, "三班");
    const QString newGroupId = groups.last().groupId;

    // Group one's members, with "二班" and "三班" as the other groups.
    auto *members = new QX_RunClassStuListController;
    members->setEventId("31");
    members->setGroupId("1");
    members->setGroupName("一班");
    members->setActivityType(2);
    // mid(1) drops group one, the group being viewed, and leaves "二班" then "三班" as the rows of the
    // move picker.
    members->setClassArray(groups.mid(1));
    nav_->pushViewController(members, false);
    TableView *table = members->classStuListView()->tableView();
    // Both sections have to be filled before the tap: two members in the first and one in the
    // second.
    ASSERT_TRUE(ui::waitFor([table] { return table->numberOfRows(0) == 2 && table->numberOfRows(1) == 1; }));
    // The member is selected first, because the move button in the section's header acts on the
    // selection.
    ASSERT_TRUE(tapRow(table, {0, 0}));
    ASSERT_TRUE(ui::tap(buttonIn(table->headerView(0), "移动")));
    spin();
    ASSERT_NE(members->movePicker(), nullptr);
    // The picker starts on its first row, "二班"; a drag of one row height brings it to "三班".
    ui::dragScrollView(members->movePicker()->scrollViewOfList(0), QPoint(0, QX_SelectedView::kRowHeight));
    spin();
    ASSERT_TRUE(ui::tap(members->movePicker()->completeButton()));
    // Group one keeps one confirmed member; the moved one is in "三班".
    ASSERT_TRUE(ui::waitFor([table] { return table->numberOfRows(0) == 1; }, 5000, "moved"));
    QList<QX_RunMemberStuEntity> third;
    bool done = false;
    // Asks the server for the new group's members, so the move is proved by what was stored and
    // not only by the row that left the screen.
    servers.requestStudentListWithUrl(QX_RunMemberCenterServers::findByMemberListUrl(server_.moduleUrl(kRun), "10001", "31", newGroupId),
                                      [&](const QList<QX_RunMemberStuEntity> &list) {
                                          third = list;
                                          done = true;
                                      },
                                      [&](const QString &) { done = true; });
    ASSERT_TRUE(ui::waitFor([&] { return done; }));
    ASSERT_EQ(third.size(), 1);
    EXPECT_EQ(third.first().accountId, "10002");
}

// The notice is written as the owner and read as a member on a board built anew. The same member
// then tries to create a group and must be turned down.
TEST_F(RunGroupsDevServerTest, APublishedNoticeReachesTheMemberAndAMemberCannotWrite) {
    signInAs("10001");
    auto *board = new PulicNoticeController;
    board->setEventId("31");
    board->setDetailType(2);
    showOnStack(board);
    // The sample course already has one notice, so a successful publication is seen as the count
    // going from one to two.
    ASSERT_TRUE(ui::waitFor([board] { return board->pulicNoticeView()->dataArr().size() == 1; }));
    ui::type(board->pulicNoticeView()->textView(), "下周三停课一次");
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>("发布")));
    ASSERT_TRUE(ui::waitFor([board] { return board->pulicNoticeView()->dataArr().size() == 2; }, 5000, "published"));
    // The owner's screens are gone before the user changes, so nothing built for 10001 is left
    // when 10002 opens the board.
    delete window_;
    window_ = nullptr;
    spin();

    signInAs("10002");
    auto *seen = new PulicNoticeController;
    seen->setEventId("31");
    seen->setDetailType(3);
    showOnStack(seen);
    ASSERT_TRUE(ui::waitFor([seen] { return seen->pulicNoticeView()->dataArr().size() == 2; }));
    QStringList texts;
    for (const QX_RunPublicNoticeEntity &notice : seen->pulicNoticeView()->dataArr()) {
        texts << notice.noticeContent;
    }
    EXPECT_TRUE(texts.contains("下周三停课一次"));
    // With detail type 3 the board has no input field at all, which is how a member is kept to
    // reading.
    EXPECT_EQ(seen->pulicNoticeView()->textView(), nullptr);
    delete window_;
    window_ = nullptr;
    spin();

    // A member who reaches the form anyway is refused by the server, and told.
    auto *form = new QX_CreateClassController;
    form->setActivityType(2);
    form->setTimeEntity(sampleCourse());
    showOnStack(form);
    ui::type(form->createClassView()->classTf(), "冒名");
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>("完成")));
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("创建班组失败！"); }, 5000, "refused"));
    // The refused form stays open, unlike the owner's, which returned to the root.
    EXPECT_EQ(ui::topViewController(), form);
}

}  // namespace
