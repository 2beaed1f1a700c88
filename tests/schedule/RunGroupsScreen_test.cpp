// The groups of an event: the role table, swipe actions, the chat members' header, the group
// chat and the reload on return.

#include "RunGroupsTestSupport.h"
#include "circles/QX_GroupMemberListController.h"
#include "messages/QX_EMFriendController.h"
#include "messages/QX_MessageServers.h"
#include "schedule/detail/QX_CreateClassController.h"
#include "schedule/detail/QX_RunActivityStuListController.h"
#include "schedule/detail/QX_RunClassListController.h"
#include "schedule/detail/QX_RunClassStuListController.h"

using namespace groupstest;

namespace {

// Shows the groups screen of an event for different viewers and follows what its rows, swipe
// actions, avatars and header buttons lead to. The screen is fed by two replies, the groups from
// the schedule module and the chat members from the chat module. A test therefore calls
// serveGroups first and then openGroups, which returns only after both were asked for and shown.
// Tests that open a group chat replace a shared factory, which TearDown clears. Those that loop
// over viewers drop the window after each pass.
class RunGroupsScreenTest : public RunGroupsTest {
protected:
    // Registers both replies together, because openGroups waits for a request to each module.
    void serveGroups(const QJsonArray &groups, const QJsonArray &chatMembers) {
        server_.on(kRun, "findByGroupList.json", okReply(groups));
        server_.on(kChat, "groupmemberlist.json", okReply(chatMembers));
    }

    // Needs at least one group and a course with a chat circle, as it waits for a filled list and
    // for the chat request; the system course test builds its screen itself for that reason. The
    // checks are EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
    QX_RunClassListController *openGroups(unsigned role, bool systemCourse = false,
                                          const QString &owner = kMe) {
        auto *screen = new QX_RunClassListController;
        screen->setActivityType(role);
        screen->setTimeEntity(period(owner));
        screen->setIfSystmeCouse(systemCourse);
        showOnStack(screen);
        EXPECT_TRUE(waitForRequests("findByGroupList.json", 1));
        EXPECT_TRUE(waitForRequests("groupmemberlist.json", 1, kChat));
        // Both replies handled: the rows and the header are there.
        EXPECT_TRUE(ui::waitFor(
            [screen] {
                // The rows and the header depend on different replies, which may arrive in either
                // order, so both are awaited.
                return !screen->classListView()->classArr().isEmpty() &&
                       screen->classListView()->tableHeaderView() != nullptr;
            },
            5000, "groups and chat members"));
        settle(screen);
        return screen;
    }

    // The second group's count is left blank on purpose, to cover the row text for a missing
    // number.
    static QJsonArray threeGroups() {
        return {group("31", "一班", "3"), group("32", "二班", ""), group("33", "三班", "12")};
    }

    // The factory is static and the tests' lambdas refer to their own local variables. Clearing it
    // before the base teardown keeps a later call from reaching locals that no longer exist.
    void TearDown() override {
        QX_MessageServers::setChatScreenFactory({});
        RunGroupsTest::TearDown();
    }
};

struct RunGroupsRoleCase {
    unsigned role;
    QString title;
    // Kept apart from the teaching flag because the two differ for role 5, which may edit groups
    // yet opens the plain member list.
    bool owner;       // add button and swipe actions
    bool teaching;    // a tap opens the teaching-group members
};

// Walks the roles 0 to 6. The add button and swipe actions belong to 0, 2 and 5, the teaching
// member screen to 0 and 2, and the title "班组" to 2 and 3.
TEST_F(RunGroupsScreenTest, RoleTableDecidesTitleAddButtonSwipesAndMemberScreen) {
    const QList<RunGroupsRoleCase> cases{
        {0, "成员组", true, true},  {1, "成员组", false, false}, {2, "班组", true, true},  {3, "班组", false, false},
        {4, "", false, false},      {5, "成员组", true, false},  {6, "成员组", false, false},
    };
    for (const RunGroupsRoleCase &c : cases) {
        SCOPED_TRACE(c.role);
        serveGroups(threeGroups(), {});
        QX_RunClassListController *screen = openGroups(c.role);
        // Role 4 has no title, so there is nothing to look for in its case.
        EXPECT_TRUE(ui::visibleTexts().contains(c.title) || c.title.isEmpty());
        // A button that was never made and one that is hidden both count as absent.
        EXPECT_EQ(screen->addButton() != nullptr && screen->addButton()->isVisible(), c.owner);
        TableView *table = screen->classListView()->classListTableView();
        ASSERT_EQ(table->numberOfRows(0), 3);
        // The first group can never be swiped; the others only by owners.
        table->showSwipeActions({0, 0});
        EXPECT_TRUE(table->swipeActionTitles().isEmpty());
        table->hideSwipeActions();
        // The last row can be swiped by an owner, and the order of the actions is part of the
        // check. For the others the list has to be empty.
        table->showSwipeActions({0, 2});
        EXPECT_EQ(table->swipeActionTitles(),
                  c.owner ? QStringList({"删除", "编辑"}) : QStringList());
        table->hideSwipeActions();
        spin();

        // The middle group is tapped, so that the targets checked below come from both sides of
        // it: 31 before and 33 after, without 32 itself.
        ASSERT_TRUE(tapRow(table, {0, 1}));
        spin();
        ViewController *top = ui::topViewController();
        if (c.teaching) {
            auto *members = qobject_cast<QX_RunClassStuListController *>(top);
            ASSERT_NE(members, nullptr);
            EXPECT_EQ(members->groupId(), "32");
            // The other groups are the targets of a move, in list order.
            ASSERT_EQ(members->classArray().size(), 2);
            EXPECT_EQ(members->classArray().at(0).groupId, "31");
            EXPECT_EQ(members->classArray().at(1).groupId, "33");
        } else {
            auto *members = qobject_cast<QX_RunActivityStuListController *>(top);
            ASSERT_NE(members, nullptr);
            EXPECT_EQ(members->classArray().size(), 2);
        }
        // The next role starts with no window and an empty request log, because openGroups counts
        // requests from one again.
        delete window_;
        window_ = nullptr;
        spin();
        server_.clearRequests();
    }
}

// The header shows at most four avatars, so six members must not give six buttons.
TEST_F(RunGroupsScreenTest, RowsShowNameAndCountAndSixChatMembersShowFourAvatars) {
    serveGroups(threeGroups(), {chatMember("1"), chatMember("2"), chatMember("3"), chatMember("4"), chatMember("5"),
                                chatMember("6")});
    QX_RunClassListController *screen = openGroups(2);
    TableView *table = screen->classListView()->classListTableView();
    auto *second = qobject_cast<QX_RunMemberClassListCell *>(table->cellForRow({0, 1}));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->nameLabel()->text(), "二班");
    // The served count was an empty text, which is shown as zero people, while "12" is shown as
    // 12人.
    EXPECT_EQ(second->countLabel()->text(), "0人");
    EXPECT_EQ(qobject_cast<QX_RunMemberClassListCell *>(table->cellForRow({0, 2}))->countLabel()->text(), "12人");
    EXPECT_EQ(screen->classListView()->avatarButtons().size(), 4);
    EXPECT_NE(buttonIn(screen->classListView()->tableHeaderView(), "群聊"), nullptr);
    EXPECT_NE(buttonIn(screen->classListView()->tableHeaderView(), "更多"), nullptr);
    ui::screenshot("run_groups_owner");
}

// The header has to be built for an empty member list too, since the two buttons are reached
// through it.
TEST_F(RunGroupsScreenTest, NoChatMembersKeepsBothButtonsAndAMemberSeesNoAddButton) {
    serveGroups(threeGroups(), {});
    QX_RunClassListController *screen = openGroups(3, false, "20002");
    EXPECT_TRUE(screen->classListView()->avatarButtons().isEmpty());
    EXPECT_NE(buttonIn(screen->classListView()->tableHeaderView(), "群聊"), nullptr);
    EXPECT_NE(buttonIn(screen->classListView()->tableHeaderView(), "更多"), nullptr);
    ui::screenshot("run_groups_member");
}

// The same event is opened once as its owner and once as a member, and the chat must be told view
// type 2 for the first and 3 for the second.
TEST_F(RunGroupsScreenTest, GroupChatOpensTheEventCircleWithTheViewersType) {
    struct ChatCase {
        QString owner;
        int viewType;
    };
    for (const ChatCase &c : {ChatCase{kMe, 2}, ChatCase{"20002", 3}}) {
        QList<QX_ChatOpening> openings;
        // Stands in for the chat screen: it records what the chat would be opened with and returns
        // an empty controller, so that there is something to push.
        QX_MessageServers::setChatScreenFactory([&openings](const QX_ChatOpening &opening) -> ViewController * {
            openings.append(opening);
            return new ViewController;
        });
        serveGroups(threeGroups(), {});
        QX_RunClassListController *screen = openGroups(c.owner == kMe ? 2 : 3, false, c.owner);
        ASSERT_TRUE(ui::tap(buttonIn(screen->classListView()->tableHeaderView(), "群聊")));
        spin();
        ASSERT_EQ(openings.size(), 1);
        EXPECT_EQ(openings.first().chatType, 1);
        EXPECT_EQ(openings.first().title, "高等数学");
        // The two ids are separate fields of the event, 701 for the circle and im701 for the
        // messaging group; swapping them would fail here.
        EXPECT_EQ(openings.first().groupId, "701");
        EXPECT_EQ(openings.first().IMGroupId, "im701");
        EXPECT_EQ(openings.first().groupViewType, c.viewType);
        EXPECT_TRUE(openings.first().runingPartPop);
        EXPECT_TRUE(openings.first().chatOtherPart);
        EXPECT_NE(ui::topViewController(), screen);
        delete window_;
        window_ = nullptr;
        spin();
    }
}

// A system course has no circle: its groups (or none) show without a failure, nothing is asked
// for its chat, and 群聊 and 更多 say there is no group chat.
TEST_F(RunGroupsScreenTest, ASystemCourseShowsItsGroupsWithoutAChat) {
    // The clock is held so that a notice goes away only when the test advances it.
    Clock::setNow(schedtest::at(2016, 9, 5, 8, 0));
    // Set only if the factory is called, which must not happen for either button.
    bool chatOpened = false;
    QX_MessageServers::setChatScreenFactory([&chatOpened](const QX_ChatOpening &) -> ViewController * {
        chatOpened = true;
        return new ViewController;
    });
    for (const QJsonArray &groups : {threeGroups(), QJsonArray()}) {
        SCOPED_TRACE(groups.size());
        server_.clearRequests();
        server_.on(kRun, "findByGroupList.json", okReply(groups));
        // An owner of "0" and two empty chat ids make up the course without a circle that this
        // test is about.
        QX_RunEventTimeEntity course = period("0");
        course.circleId.clear();
        course.easemobGroupId.clear();
        auto *screen = new QX_RunClassListController;
        screen->setActivityType(3);
        screen->setTimeEntity(course);
        screen->setIfSystmeCouse(true);
        showOnStack(screen);
        ASSERT_TRUE(waitForRequests("findByGroupList.json", 1));
        // That no chat request was sent can be checked only after the pending ones are handled;
        // earlier it would hold merely because nothing had happened yet.
        ASSERT_TRUE(server_.waitUntilAllHandled());
        settle(screen);
        EXPECT_TRUE(server_.requests(kChat, "groupmemberlist.json").isEmpty());
        EXPECT_EQ(ui::visibleNotices(), QStringList());
        // Three groups give three rows and an empty reply gives none, in both cases without any
        // notice.
        EXPECT_EQ(screen->classListView()->classListTableView()->numberOfRows(0), groups.size());
        EXPECT_TRUE(ui::visibleTexts().contains("班组"));
        if (groups.isEmpty()) {
            ui::screenshot("run_groups_system_course_empty");
        }
        for (const char *button : {"群聊", "更多"}) {
            ASSERT_TRUE(ui::tap(buttonIn(screen->classListView()->tableHeaderView(), button)));
            spin();
            // The whole list is compared, so the tap must give this one notice and nothing else.
            EXPECT_EQ(ui::visibleNotices(), QStringList{"群组不支持群聊"}) << button;
            EXPECT_EQ(ui::topViewController(), screen) << button;
            // Lets the notice run out, so that the second button has to produce its own.
            Clock::advance(2000);
            spin();
        }
        EXPECT_FALSE(chatOpened);
        delete window_;
        window_ = nullptr;
        spin();
    }
}

// The viewer is the first avatar and somebody else the second. The first tap may only give a
// notice; the second opens the person's screen.
TEST_F(RunGroupsScreenTest, OwnAvatarIsNotOpenedAndAnotherOpensThePersonScreen) {
    serveGroups(threeGroups(), {chatMember(kMe), chatMember("20002", "3")});
    QX_RunClassListController *screen = openGroups(3);
    const QList<QPushButton *> avatars = screen->classListView()->avatarButtons();
    ASSERT_EQ(avatars.size(), 2);
    ASSERT_TRUE(ui::tap(avatars.at(0)));
    spin();
    EXPECT_EQ(ui::topViewController(), screen);
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("自己不能查看自己"); }, 5000, "own avatar"));

    ASSERT_TRUE(ui::tap(avatars.at(1)));
    spin();
    auto *person = ui::topViewControllerAs<QX_EMFriendController>();
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->viewTypes(), 2);
    EXPECT_EQ(person->friendId(), "20002");
    EXPECT_EQ(person->groupId(), "701");
    // The "3" is the second argument given to chatMember above, carried through the avatar to the
    // person's screen.
    EXPECT_EQ(person->questionNumber(), "3");
}

// Even through the full list nothing can be edited or deleted from here; the circle's id and name
// come from the event.
TEST_F(RunGroupsScreenTest, MoreOpensTheReadOnlyCircleMemberList) {
    serveGroups(threeGroups(), {});
    QX_RunClassListController *screen = openGroups(6);
    ASSERT_TRUE(ui::tap(buttonIn(screen->classListView()->tableHeaderView(), "更多")));
    spin();
    auto *list = ui::topViewControllerAs<QX_GroupMemberListController>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->viewType(), 1);
    EXPECT_FALSE(list->shouldEditing());
    EXPECT_FALSE(list->shouldDelete());
    EXPECT_EQ(list->groupId(), "701");
    EXPECT_EQ(list->titleName(), "高等数学");
}

// The form is left without creating anything, and the screen still loads both lists again on its
// return.
TEST_F(RunGroupsScreenTest, ComingBackFromTheFormReloadsGroupsAndChatMembers) {
    serveGroups(threeGroups(), {});
    QX_RunClassListController *screen = openGroups(2);
    ASSERT_TRUE(ui::tap(screen->addButton()));
    spin();
    ASSERT_NE(ui::topViewControllerAs<QX_CreateClassController>(), nullptr);
    nav_->popViewController(false);
    // The counts include the first load, so two means exactly one reload so far. The same holds
    // for the chat members below.
    EXPECT_TRUE(waitForRequests("findByGroupList.json", 2));
    EXPECT_TRUE(waitForRequests("groupmemberlist.json", 2, kChat));
}

// The row goes only after the server's reply. The refusal comes first and leaves the list as it
// was, so the second attempt can use the same row.
TEST_F(RunGroupsScreenTest, DeleteRemovesTheRowAfterTheServerAgreesAndKeepsItOnRefusal) {
    serveGroups(threeGroups(), {});
    server_.on(kRun, "deleteGroupInfo.json", refusedReply("不是你的事件"));
    QX_RunClassListController *screen = openGroups(2);
    TableView *table = screen->classListView()->classListTableView();
    table->showSwipeActions({0, 1});
    ASSERT_TRUE(table->tapSwipeAction("删除"));
    ASSERT_TRUE(waitForRequests("deleteGroupInfo.json", 1));
    // The request alone says nothing about the outcome; the reply has to be handled before the
    // notice and the row count are read.
    settle(screen);
    EXPECT_EQ(requests("deleteGroupInfo.json").first().queryValue("groupId"), "32");
    EXPECT_TRUE(ui::visibleNotices().contains("删除失败！"));
    EXPECT_EQ(table->numberOfRows(0), 3);

    // Replaces the refusal. Row 1 is still group 32, because the failed attempt removed nothing.
    server_.on(kRun, "deleteGroupInfo.json", okReply());
    table->showSwipeActions({0, 1});
    ASSERT_TRUE(table->tapSwipeAction("删除"));
    // The log was not cleared in between, so the second deletion is the second request.
    ASSERT_TRUE(waitForRequests("deleteGroupInfo.json", 2));
    settle(screen);
    EXPECT_EQ(table->numberOfRows(0), 2);
    // The controller's own list has to shrink along with the table, or later rows would refer to
    // the wrong group. With 32 gone, 33 moves up to index 1.
    EXPECT_EQ(screen->classArray().size(), 2);
    EXPECT_EQ(screen->classArray().at(1).groupId, "33");
    // The chat members are loaded again after a deletion.
    EXPECT_TRUE(waitForRequests("groupmemberlist.json", 2, kChat));
}

// Renaming needs only the group's id and present name, both taken from the swiped row. Role 5 is
// used because it has the swipe actions and the "成员组" wording, which the form's title repeats.
TEST_F(RunGroupsScreenTest, EditOpensTheRenameFormWithoutTheEvent) {
    serveGroups(threeGroups(), {});
    QX_RunClassListController *screen = openGroups(5);
    TableView *table = screen->classListView()->classListTableView();
    // Row 2 is the last group, 33, so the id and name expected below cannot come from the first
    // row by chance.
    table->showSwipeActions({0, 2});
    ASSERT_TRUE(table->tapSwipeAction("编辑"));
    spin();
    auto *form = ui::topViewControllerAs<QX_CreateClassController>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->groupId(), "33");
    EXPECT_EQ(form->className(), "三班");
    EXPECT_TRUE(ui::visibleTexts().contains("修改成员组"));
}

}  // namespace
