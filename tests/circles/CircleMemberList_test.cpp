// The member list of a circle: its rows, the owner transfer with its question, answer and return,
// and a failed load.

#include "LoadFailure.h"
#include "TextFit.h"
#include "tests/messages/PersonScreenFixture.h"

#include "circles/QX_EMGroupMTableViewCell.h"
#include "circles/QX_EMGropController.h"
#include "circles/QX_EMGroupSACView.h"
#include "circles/QX_GroupMemberListController.h"
#include "messages/QX_EMFriendController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "uikit/UITableView_EmptyData.h"

#include <QAbstractButton>

#include <QLabel>
#include <QPushButton>

namespace {

using persontest::okReply;
using persontest::PostedNames;
using persontest::refusedReply;
using persontest::spin;

// Entries in `extra` win over the defaults, because insert() replaces the value of a key that is
// already there: {"idType", "1"} turns the default "2" into the owner's "1".
QJsonObject memberListPerson(const QString &userId, const QString &name, QJsonObject extra = {}) {
    QJsonObject member{{"userId", userId}, {"realName", name}, {"isFriends", "1"}, {"groupType", "2"},
                       {"idType", "2"},    {"doubtCnt", "1"}};
    for (auto it = extra.constBegin(); it != extra.constEnd(); ++it) {
        member.insert(it.key(), it.value());
    }
    return member;
}

// The order is relied on by row index: row 0 is the user's own and the owner's, row 1 is 周远, whose
// name the transfer questions contain, and row 2 is 102, who is no friend.
QJsonArray memberListPeople() {
    return {memberListPerson("12", t("林晓"), {{"idType", "1"}}), memberListPerson("101", t("周远")),
            memberListPerson("102", t("陈思雨"), {{"isFriends", "0"}})};
}

// Opens the list directly in its transfer mode, as user "12". The rows are reached through the
// table by index, so a test taps what the table really shows and not a model entry.
class CircleMemberListTest : public persontest::PersonScreenTest {
protected:
    // Leaves three screens on the stack: the root, a plain one and the list. The plain one is what
    // tells the two ways back apart, since a single step leaves two screens and a return to the
    // root leaves one. The member reply is set before the push so that the first load finds it,
    // and the flags are set before it too.
    QX_GroupMemberListController *openTransfer(const QString &isEventType, bool popRoot = false,
                                               const QJsonArray &members = memberListPeople()) {
        server_.on(persontest::kChat, "groupmemberlist.json", okReply(members));
        showStack();
        push(new ViewController);
        auto *screen = new QX_GroupMemberListController(0, true, false);
        screen->setGroupId("25");
        screen->setTitleName(t("转让圈主"));
        screen->setIsEventType(isEventType);
        screen->setPopRootFlage(popRoot);
        push(screen);
        settle(screen);
        return screen;
    }
    static TableView *table(QX_GroupMemberListController *screen) { return screen->listView()->listView(); }
    // Null when the table has no cell for the index or the cell is of another class, so callers
    // check it before use.
    static QX_EMGroupMTableViewCell *row(QX_GroupMemberListController *screen, int index) {
        return qobject_cast<QX_EMGroupMTableViewCell *>(table(screen)->cellForRow(IndexPath{0, index}));
    }
    // A missing row is reported here with its index, and false comes back so that the caller's
    // ASSERT_TRUE ends the test. The spin lets the screen react to the tap before anything is
    // read.
    bool tapRow(QX_GroupMemberListController *screen, int index) {
        QX_EMGroupMTableViewCell *cell = row(screen, index);
        if (!cell) {
            ADD_FAILURE() << "no row " << index;
            return false;
        }
        const bool tapped = ui::tap(cell);
        spin();
        return tapped;
    }
};

// One row for each way a row can differ: the owner's mark, a student number, a nickname in place
// of an empty real name, and an id too large for the number sum.
TEST_F(CircleMemberListTest, RowsShowNameNumberOwnerMarkAndStudentNumber) {
    QX_GroupMemberListController *screen =
        openTransfer("0", false,
                     {memberListPerson("12", t("林晓"), {{"idType", "1"}}),
                      memberListPerson("101", t("周远"), {{"groupType", "3"}, {"sno", "2024001"}}),
                      memberListPerson("102", QString(), {{"circleNick", t("小陈")}}),
                      memberListPerson("9223372036854700000", t("韩梅梅"))});
    EXPECT_EQ(ui::find<QLabel>("titleLab")->text(), t("转让圈主"));
    QPushButton *done = screen->findChild<QPushButton *>("buttonDone");
    ASSERT_NE(done, nullptr);
    EXPECT_FALSE(done->isVisible());
    ASSERT_EQ(table(screen)->numberOfRows(0), 4);
    EXPECT_EQ(table(screen)->rectForRow(IndexPath{0, 1}).height(), 60);

    QX_EMGroupMTableViewCell *owner = row(screen, 0);
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->memberName()->text(), t("林晓"));
    // The shown number is the user id plus 100000: 12 gives 100012, and 101 below gives 100101.
    EXPECT_EQ(owner->memberNumber()->text(), "100012");
    ASSERT_NE(owner->setGroupPerson(), nullptr);
    // The mark follows the name, which starts at 60, with a gap of 8. A student number without a
    // mark, as in row 1, has a gap of 10. Both depend on the measured width of the name, so they
    // are not fixed positions.
    EXPECT_EQ(owner->setGroupPerson()->x(), 60 + owner->memberName()->width() + 8);
    EXPECT_EQ(owner->studentId(), nullptr);

    QX_EMGroupMTableViewCell *student = row(screen, 1);
    ASSERT_NE(student, nullptr);
    EXPECT_EQ(student->setGroupPerson(), nullptr);
    ASSERT_NE(student->studentId(), nullptr);
    EXPECT_EQ(student->studentId()->text(), "2024001");
    EXPECT_EQ(student->studentId()->x(), 60 + student->memberName()->width() + 10);
    EXPECT_EQ(student->memberNumber()->text(), "100101");

    // This member's realName is empty, so the row falls back on circleNick.
    EXPECT_EQ(row(screen, 2)->memberName()->text(), t("小陈"));
    // An id near the top of the 64-bit range: the number stops at its end instead of wrapping.
    ASSERT_NE(row(screen, 3), nullptr);
    // 9223372036854700000 + 100000 would be 9223372036854800000, which is 24193 above the largest
    // signed 64-bit value, so that largest value is shown.
    EXPECT_EQ(row(screen, 3)->memberNumber()->text(), "9223372036854775807");
    // The list was built with its editing flag true, but that flag does not make the rows editable
    // in the table: the transfer is started by a tap.
    EXPECT_FALSE(table(screen)->dataSource()->canEditRow(table(screen), IndexPath{0, 1}));
    const QUrlQuery query(requests("groupmemberlist.json").first().query);
    EXPECT_EQ(query.queryItemValue("userId"), "12");
    EXPECT_EQ(query.queryItemValue("groupId"), "25");
    ui::screenshot("circle_member_list");
}

// An event circle's owner has both the owner's mark and a student number after the name: they
// stand side by side, the number whole and clear of the mark, on a small and a large phone; a long
// name ends in "…" before them, and every row's text lies inside the window.
TEST_F(CircleMemberListTest, TheOwnersMarkAndStudentNumberStandSideBySide) {
    const QString longName = t("欧阳娜娜娜娜娜娜娜娜娜娜娜娜娜娜娜娜");
    // Both sizes are needed, because the space left for the name is what remains of the window's
    // width after the mark and the number.
    for (const QSize phone : {QSize(320, 480), QSize(414, 736)}) {
        SCOPED_TRACE(phone.width());
        ui::setPhoneSize(phone);
        QX_GroupMemberListController *screen = openTransfer(
            "1", false,
            {memberListPerson("12", t("林晓"), {{"idType", "1"}, {"groupType", "3"}, {"sno", "2101001"}}),
             memberListPerson("13", longName, {{"idType", "1"}, {"groupType", "3"}, {"sno", "2101002"}}),
             memberListPerson("101", longName, {{"groupType", "3"}, {"sno", "2101003"}})});
        for (int index = 0; index < 3; ++index) {
            SCOPED_TRACE(index);
            QX_EMGroupMTableViewCell *cell = row(screen, index);
            ASSERT_NE(cell, nullptr);
            ASSERT_NE(cell->studentId(), nullptr);
            const QRect number = ui::rectInWindow(cell->studentId());
            // Compares the text as drawn, not the label's text: a number cut short would still
            // have its full text in the label. Row 0 must draw 2101001, row 1 2101002 and row 2
            // 2101003.
            EXPECT_EQ(ui::drawnText(cell->studentId()), QStringLiteral("210100%1").arg(index + 1));
            EXPECT_LE(number.right(), phone.width() - 1) << "inside the window";
            EXPECT_GT(number.left(), ui::rectInWindow(cell->memberName()).right());
            // Rows 0 and 1 have idType "1" and so a mark; row 2 has the student number alone.
            if (index < 2) {
                ASSERT_NE(cell->setGroupPerson(), nullptr);
                const QRect mark = ui::rectInWindow(cell->setGroupPerson());
                EXPECT_FALSE(mark.intersects(number)) << "the number is not under the mark";
                EXPECT_GT(mark.left(), ui::rectInWindow(cell->memberName()).right());
            }
            // Rows 1 and 2 hold the long name, which must give way to what stands after it; the
            // short name in row 0 is checked below to be drawn whole.
            if (index > 0) {
                EXPECT_TRUE(ui::drawnText(cell->memberName()).endsWith(QChar(0x2026)));
            }
        }
        EXPECT_EQ(ui::drawnText(row(screen, 0)->memberName()), t("林晓"));
        EXPECT_EQ(ui::textFitProblems(), QStringList());
        ui::screenshot(QStringLiteral("circle_member_list_owner_student_%1").arg(phone.width()));
    }
}

// The flag changes the wording of the question, which for "1" names the event's management as
// well. An empty flag counts as an ordinary circle, the same as "0".
TEST_F(CircleMemberListTest, TheTransferQuestionFollowsTheEventFlag) {
    struct Case {
        const char *isEventType;
        const char *question;
    };
    const Case cases[] = {{"1", "您确定将圈子及该事件的管理权一并转让给周远吗？"},
                          {"0", "您确定将圈子的管理权转让给周远吗？"},
                          {"", "您确定将圈子的管理权转让给周远吗？"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.isEventType);
        QX_GroupMemberListController *screen = openTransfer(c.isEventType);
        ASSERT_TRUE(tapRow(screen, 1));
        const ui::AlertInfo sheet = ui::readAlert();
        ASSERT_TRUE(sheet.present);
        EXPECT_EQ(sheet.title, t(c.question));
        EXPECT_EQ(sheet.actions, QStringList({t("确认"), t("取消")}));
        ASSERT_TRUE(ui::tapAlertAction(t("取消")));
        spin();
        // Lets requests already on their way arrive first; without this the check for no transfer
        // could pass just because it looked too early.
        ASSERT_TRUE(server_.waitUntilAllArrived());
        EXPECT_TRUE(requests("transfergroup.json").isEmpty());
        EXPECT_EQ(top(), screen);
    }
}

// Row 0 is user "12", the one logged in. The refusal comes before the question, so there is no
// alert to answer.
TEST_F(CircleMemberListTest, TheOwnRowIsRefused) {
    QX_GroupMemberListController *screen = openTransfer("1");
    ASSERT_TRUE(tapRow(screen, 0));
    EXPECT_FALSE(ui::readAlert().present);
    EXPECT_EQ(takeNotice(), t("自己不能转让圈主给自己！"));
}

TEST_F(CircleMemberListTest, AConfirmedTransferGoesBackAfterASecond) {
    server_.on(persontest::kChat, "transfergroup.json", okReply());
    for (const bool popRoot : {false, true}) {
        SCOPED_TRACE(popRoot);
        // The request waited for below is counted from one, so the previous round's transfer must
        // be gone from the record.
        server_.clearRequests();
        PostedNames posted;
        QX_GroupMemberListController *screen = openTransfer("0", popRoot);
        // Row 2 is member 102, which is where newUserId comes from. Being no friend does not keep
        // a member from becoming the owner.
        ASSERT_TRUE(tapRow(screen, 2));
        ASSERT_TRUE(ui::tapAlertAction(t("确认")));
        ASSERT_TRUE(waitForRequests("transfergroup.json", 1));
        settle(screen);
        const TestServer::Request sent = requests("transfergroup.json").first();
        EXPECT_EQ(sent.method, "POST");
        // Compared as a list of pairs, so the order of the fields and the absence of further ones
        // are checked along with the values.
        EXPECT_EQ(sent.form, (QList<QPair<QString, QString>>{{"newUserId", "102"}, {"userId", "12"}, {"groupId", "25"}}));
        spin();
        EXPECT_EQ(ui::visibleNotices(), QStringList{t("转让圈主成功！")});
        EXPECT_TRUE(posted.names().contains("refreshGroupSet"));
        // The list must still be there while the clock stands: the way back is tied to the test
        // clock and is taken only once that is moved on by 1000.
        EXPECT_EQ(top(), screen) << "it waits a second before going back";
        Clock::advance(1000);
        spin(8);
        // The wait accepts fewer screens than expected so that it ends in either case; the exact
        // comparison after it catches a return that went too far.
        ui::waitFor([&] { return nav_->viewControllers().size() <= (popRoot ? 1 : 2); }, 3000, "back");
        EXPECT_EQ(nav_->viewControllers().size(), popRoot ? 1 : 2);
        // Moves time on before the next round, which expects exactly one visible notice.
        Clock::advance(2000);
        spin();
    }
}

TEST_F(CircleMemberListTest, AFailedTransferStays) {
    server_.on(persontest::kChat, "transfergroup.json", refusedReply());
    QX_GroupMemberListController *screen = openTransfer("0");
    ASSERT_TRUE(tapRow(screen, 1));
    ASSERT_TRUE(ui::tapAlertAction(t("确认")));
    ASSERT_TRUE(waitForRequests("transfergroup.json", 1));
    settle(screen);
    EXPECT_EQ(takeNotice(), t("数据请求失败！"));
    // Twice the delay of a successful transfer, so a way back that had been scheduled in spite of
    // the refusal would have been taken by now.
    Clock::advance(2000);
    spin();
    EXPECT_EQ(top(), screen);
}

// A load that did not come (HTTP 500, a refusal, a reply that is no JSON object) is not a circle
// without members: the list says it failed, and a tap asks again and shows them.
TEST_F(CircleMemberListTest, AFailedLoadSaysSoAndATapAsksAgain) {
    for (const ui::FailedReply &c : ui::failedReplies()) {
        SCOPED_TRACE(c.what);
        server_.clearRequests();
        server_.on(persontest::kChat, "groupmemberlist.json", c.body, c.http);
        showStack();
        // Built here in the plain mode, without editing, and not through openTransfer(): a failed
        // load has to show in a list that is only for reading as well.
        auto *screen = new QX_GroupMemberListController(1, false, false);
        screen->setGroupId("25");
        screen->setTitleName(t("高等数学"));
        push(screen);
        settle(screen);
        EXPECT_EQ(table(screen)->numberOfRows(0), 0);
        EXPECT_EQ(takeNotice(), t("数据请求失败！"));
        QAbstractButton *failure = ui::shownListFailure(table(screen), t("加载失败，点击重试"));
        ASSERT_NE(failure, nullptr);
        ui::screenshot("circle-members-failed");

        // The good reply has to replace the failing one before the tap, because the tap sends the
        // request at once.
        server_.on(persontest::kChat, "groupmemberlist.json", okReply(memberListPeople()));
        ASSERT_TRUE(ui::tap(failure));
        settle(screen);
        EXPECT_EQ(table(screen)->numberOfRows(0), 3);
        // The rows alone are not enough: the failure view has to be taken away too, or it would
        // stay over the members.
        EXPECT_EQ(UITableView_EmptyData::failureView(table(screen)), nullptr);
        // One request for the failed load and one for the tap, so the list neither retries by
        // itself nor asks twice.
        EXPECT_EQ(requests("groupmemberlist.json").size(), 2);
    }
}

// The circle screen's "圈主转让" row opens the transfer list; a transfer there makes the circle
// screen load the circle again.
TEST_F(CircleMemberListTest, TheCircleScreenOpensTheTransferAndReloadsAfterIt) {
    // User "12" owns this circle and groupType "3" makes it an event circle, so the screen keeps
    // type 2. The transfer list then opens with view type 1, and isEventCircle "1" reaches it as
    // the flag that selects the longer question.
    const QJsonObject record{{"circleId", "25"},  {"circleName", t("摄影协会")}, {"easemobGroupId", "1000000000025"},
                             {"oldUserId", "12"}, {"groupType", "3"},           {"isEventCircle", "1"},
                             {"idType", "1"},     {"cnt", "3"}};
    server_.on(persontest::kChat, "groupinfo.json", okReply(record));
    server_.on(persontest::kChat, "groupmemberlist.json", okReply(memberListPeople()));
    server_.on(persontest::kChat, "transfergroup.json", okReply());
    showStack();
    auto *circle = new QX_EMGropController(2);
    circle->setGroupId("25");
    push(circle);
    settle(circle);
    ASSERT_TRUE(ui::tap(circle->groupView()->sacView()->rowWithTag(105)));
    spin();
    auto *screen = qobject_cast<QX_GroupMemberListController *>(top());
    ASSERT_NE(screen, nullptr);
    settle(screen);
    EXPECT_EQ(screen->viewType(), 1);
    // Counted after everything has settled and compared as a difference, so the test does not
    // depend on how many loads it took to open the screen.
    const int circleLoads = int(requests("groupinfo.json").size());
    ASSERT_TRUE(tapRow(screen, 1));
    EXPECT_EQ(ui::readAlert().title, t("您确定将圈子及该事件的管理权一并转让给周远吗？"));
    ASSERT_TRUE(ui::tapAlertAction(t("确认")));
    ASSERT_TRUE(waitForRequests("transfergroup.json", 1));
    // The two screens have no direct call between them here: the transfer posts "refreshGroupSet",
    // and the circle screen loads again when it hears that, even while it lies under the list.
    EXPECT_TRUE(waitForRequests("groupinfo.json", circleLoads + 1));
}

}  // namespace
