// The read-only member list that an event's groups screen opens for its class circle.

#include "tests/schedule/RunGroupsTestSupport.h"

#include "circles/QX_EMGroupMTableViewCell.h"
#include "circles/QX_GroupMemberListController.h"
#include "messages/QX_EMFriendController.h"
#include "schedule/detail/QX_RunClassListController.h"

namespace {

using namespace groupstest;

// Starts where a user would: openFromGroups() shows an event's group screen, waits for the class
// circle's members in the table header, and taps "更多" there. The list under test is therefore
// built by the app's own code, and the mode it opens in is part of what gets checked.
class CircleMemberListFromEventTest : public RunGroupsTest {
protected:
    QX_GroupMemberListController *openFromGroups() {
        server_.on(kRun, "findByGroupList.json", okReply(QJsonArray{group("31", "一班", "3")}));
        auto *groups = new QX_RunClassListController;
        groups->setActivityType(6);
        groups->setTimeEntity(period());
        showOnStack(groups);
        EXPECT_TRUE(waitForRequests("groupmemberlist.json", 1, kChat));
        EXPECT_TRUE(ui::waitFor([groups] { return groups->classListView()->tableHeaderView() != nullptr; }, 5000,
                                "chat members"));
        // The header has loaded the same groupmemberlist.json by now. Settling first and clearing
        // afterwards leaves the list's own request as the first one on record, which the test
        // reads later.
        settle(groups);
        server_.clearRequests();
        EXPECT_TRUE(ui::tap(buttonIn(groups->classListView()->tableHeaderView(), "更多")));
        spin();
        auto *list = ui::topViewControllerAs<QX_GroupMemberListController>();
        // A fatal ASSERT cannot be used in a function that returns a value, so a wrong top screen
        // is recorded here, and the null return must be checked by the caller.
        EXPECT_NE(list, nullptr);
        if (list) {
            settle(list);
        }
        return list;
    }
};

// The three members differ in what decides the result of a tap: the user's own row, a friend and a
// stranger.
TEST_F(CircleMemberListFromEventTest, TheClassCircleListOpensPeopleAndNothingElse) {
    QJsonObject me = chatMember(kMe);
    me.insert("groupType", "3");
    me.insert("sno", "2024001");
    QJsonObject friendMember = chatMember("20002", "5");
    friendMember.insert("groupType", "3");
    friendMember.insert("isFriends", "1");
    friendMember.insert("sno", "2024002");
    QJsonObject stranger = chatMember("20003");
    stranger.insert("groupType", "3");
    stranger.insert("isFriends", "0");
    // Must be in place before openFromGroups(), because the group header asks for the members too
    // and the helper waits for that request.
    server_.on(kChat, "groupmemberlist.json", okReply(QJsonArray{me, friendMember, stranger}));

    QX_GroupMemberListController *list = openFromGroups();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->viewType(), 1);
    EXPECT_FALSE(list->shouldEditing());
    EXPECT_FALSE(list->shouldDelete());
    QPushButton *done = list->findChild<QPushButton *>("buttonDone");
    ASSERT_NE(done, nullptr);
    EXPECT_FALSE(done->isVisible());
    const QUrlQuery query(requests("groupmemberlist.json", kChat).first().query);
    EXPECT_EQ(query.queryItemValue("groupId"), "701");
    EXPECT_EQ(query.queryItemValue("userId"), kMe);

    TableView *table = list->listView()->listView();
    ASSERT_EQ(table->numberOfRows(0), 3);
    auto *second = qobject_cast<QX_EMGroupMTableViewCell *>(table->cellForRow(IndexPath{0, 1}));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->studentId()->text(), "2024002");
    // Editing and swipe actions are separate ways to change a row, so both are checked on every
    // row.
    for (int row = 0; row < 3; ++row) {
        EXPECT_FALSE(table->dataSource()->canEditRow(table, IndexPath{0, row}));
        EXPECT_TRUE(table->delegate()->trailingSwipeActions(table, IndexPath{0, row}).isEmpty());
    }
    ui::screenshot("circle_member_list_event");

    // Row 0 is the user's own. The missing alert matters as well: in transfer mode a tap on
    // another member's row asks a question.
    ASSERT_TRUE(tapRow(table, IndexPath{0, 0}));
    spin();
    EXPECT_TRUE(ui::visibleNotices().contains("自己不能看自己！"));
    EXPECT_FALSE(ui::readAlert().present);

    struct Case {
        int row;
        const char *userId;
        int viewType;
        const char *doubts;
    };
    // Friend 20002 gives view type 2 and carries its doubt count "5" along; stranger 20003, with
    // isFriends "0", gives 3.
    const Case cases[] = {{1, "20002", 2, "5"}, {2, "20003", 3, "0"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.userId);
        ASSERT_TRUE(tapRow(table, IndexPath{0, c.row}));
        spin();
        auto *person = ui::topViewControllerAs<QX_EMFriendController>();
        ASSERT_NE(person, nullptr);
        EXPECT_EQ(person->viewTypes(), c.viewType);
        EXPECT_EQ(person->friendId(), c.userId);
        EXPECT_EQ(person->groupId(), "701");
        EXPECT_EQ(person->questionNumber(), c.doubts);
        // The list has to be on top again before the next row can be tapped.
        nav_->popViewController(false);
        spin();
    }
}

}  // namespace
