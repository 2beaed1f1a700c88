/*
 * Opens a circle's settings screen against a test server and checks what it shows, where its rows
 * lead and what it sends and stores. A test first sets the replies, then opens the screen with a
 * guessed type from 0 to 4; the reply for the circle corrects that guess, and the final type
 * decides the rows, buttons and title. Changes go to the server first, after which the circle is
 * read again or the screen goes back, while the circle's row in the local store and the posted
 * notifications keep other screens in step. Replies must be in place before the action that asks
 * for them, and requests are cleared between the rounds of a table because they are counted from
 * one. Failing replies, a full disk, pictures from album and camera, and a development server with
 * its own data cover the remaining paths.
 */
#include "FullDisk.h"
#include "LoadFailure.h"
#include "tests/messages/PersonScreenFixture.h"

#include "circles/QX_EMGoupMemberCollectionController.h"
#include "circles/QX_EMGropController.h"
#include "circles/QX_EMGroupMemberViewCell.h"
#include "circles/QX_EMGroupSetMessageView.h"
#include "circles/QX_GroupMemberListController.h"
#include "messages/QX_ChangeInfoController.h"
#include "messages/QX_EMBSwitchView.h"
#include "messages/QX_EMFriendController.h"
#include "messages/QX_EMReportController.h"
#include "messages/QX_EMVerificationMessageController.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/Camera.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "tools/devserver/lib/ChatData.h"
#include "tools/devserver/lib/DevPaths.h"
#include "uikit/QX_IconTapScrollView.h"
#include "uikit/QX_LoadStateView.h"
#include "AlbumFiles.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>

namespace {

using persontest::circleRecord;
using persontest::okReply;
using persontest::PostedNames;
using persontest::refusedReply;
using persontest::spin;

// Only user "12" gets idType "1", whoever the circle's record names as owner. Tests that give the
// circle another owner therefore have members whose idType does not agree with the record.
QJsonObject circleMember(const QString &userId, const QString &name, const QString &isFriends = "1",
                         const QString &groupType = "2") {
    return QJsonObject{{"userId", userId}, {"realName", name}, {"isFriends", isFriends},
                       {"groupType", groupType}, {"idType", userId == "12" ? "1" : "2"}, {"doubtCnt", "4"}};
}

// The user's own entry is first and is there for every count, so 0 and 1 both give one member.
// circleMembers(3) holds 12, 101 and 102.
QJsonArray circleMembers(int count) {
    QJsonArray members{circleMember("12", "林晓")};
    for (int i = 1; i < count; ++i) {
        members.append(circleMember(QString::number(100 + i), QStringLiteral("成员%1").arg(i)));
    }
    return members;
}

// Helpers that open the screen and read it the way a user sees it: row titles from top to bottom,
// the buttons on show, and taps after scrolling.
class CircleScreenTest : public persontest::PersonScreenTest {
protected:
    // Camera and album sources are set on the class, not on an object of the test, so one left
    // behind would still answer in the next test.
    void TearDown() override {
        Camera::setSource({});
        PhotoAlbum::setSource({});
        PersonScreenTest::TearDown();
    }
    // The same record goes to both circle endpoints, because a non-member's screen reads
    // queryothercircle.json and the other types groupinfo.json. Calling it again during a test
    // replaces the replies, and that is how a later read gets a changed circle.
    void serve(const QJsonObject &record, const QJsonArray &members = circleMembers(3)) {
        server_.on(persontest::kChat, "groupinfo.json", okReply(record));
        server_.on(persontest::kChat, "queryothercircle.json", okReply(record));
        server_.on(persontest::kChat, "groupmemberlist.json", okReply(members));
    }
    // `configure` runs before the push, so flags that say who opened the screen are set before it
    // loads. The plain screen underneath makes three on the stack, which lets a test tell one step
    // back (two left) from a return to the root (one left).
    QX_EMGropController *open(int type, std::function<void(QX_EMGropController *)> configure = {}) {
        showStack();
        push(new ViewController);
        auto *screen = new QX_EMGropController(type);
        screen->setGroupId("25");
        if (configure) {
            configure(screen);
        }
        push(screen);
        settle(screen);
        return screen;
    }
    // Titles of the circle section's rows, top to bottom, with "*" for those that take taps.
    static QStringList rows(QX_EMGropController *screen) {
        // Only direct children are taken, so a switch view nested deeper would not count as a row.
        // findChildren() does not promise the order on the screen, hence the sort by y.
        QList<QX_EMBSwitchView *> list =
            screen->groupView()->sacView()->findChildren<QX_EMBSwitchView *>(Qt::FindDirectChildrenOnly);
        std::sort(list.begin(), list.end(), [](auto *a, auto *b) { return a->y() < b->y(); });
        QStringList out;
        for (QX_EMBSwitchView *row : list) {
            out << row->titleLabels()->text() + (row->isRowEnabled() ? "*" : "");
        }
        return out;
    }
    static QStringList buttons(QX_EMGropController *screen) {
        QStringList out;
        for (QPushButton *button : {screen->groupView()->buttonView()->dispatchBtn(),
                                    screen->groupView()->buttonView()->deleteBtn()}) {
            // isHidden() asks whether the button itself was hidden, not whether it can be seen
            // now, so a button below the visible part of the page is still listed.
            if (!button->isHidden()) {
                out << button->text();
            }
        }
        return out;
    }
    QString title() { return ui::find<QLabel>("titleLab")->text(); }
    // Scrolls the page, as a finger would, until `widget` is in view.
    static void scrollToShow(QX_EMGropController *screen, QWidget *widget) {
        ScrollView *page = screen->groupView()->scrollView();
        // The position is taken within the page's content, so it does not change with how far the
        // page is scrolled already.
        const int y = widget->mapTo(page->contentView(), QPoint(0, 0)).y();
        // Puts the widget's lower edge 20 above the bottom of the page: a row at 700 with height
        // 50 on a page 600 high gives 700 + 50 - 600 + 20 = 170. A widget near the top would give
        // a negative offset, which becomes 0, and the far end is limited to the page's largest
        // offset.
        const int target = qBound(0, y + widget->height() - page->height() + 20, page->maximumContentOffset().y());
        ui::dragScrollView(page, QPoint(0, target));
        spin();
    }
    // Scrolls first because the buttons may lie below the rows, out of a tap's reach. A missing
    // button is reported with its text, and false ends the caller's ASSERT_TRUE.
    static bool tapButton(QX_EMGropController *screen, const QString &text) {
        QPushButton *button = ui::find<QPushButton>(text);
        if (!button) {
            ADD_FAILURE() << "no button " << text.toStdString();
            return false;
        }
        scrollToShow(screen, button);
        return ui::tap(button);
    }
};

// A reply corrects the opener's guess; me = "12".
TEST_F(CircleScreenTest, TypeCorrectionTable) {
    struct Case {
        const char *what;
        int opened;
        const char *owner;
        const char *groupType;
        const char *circleType;
        int expected;
        bool changed;
    };
    // The types are 0 for the owner and 1 for a member of an ordinary circle, 2 and 3 for the same
    // in an event circle, and 4 for a non-member. groupType "3" selects the event pair and
    // oldUserId the place within it. Raw type "1" works otherwise: it takes 2 off the opened type
    // and does not look at the owner, so user 12 becomes type 0 in circle 40 owns.
    const Case cases[] = {
        {"owner of an ordinary circle opened as member of an event circle", 3, "12", "", "2", 1, true},
        {"owner opened as member", 1, "12", "", "2", 0, true},
        {"owner opened as event owner", 2, "12", "", "2", 0, true},
        {"owner as owner", 0, "12", "", "2", 0, false},
        {"owner of an event circle opened as its member", 3, "12", "3", "", 2, true},
        {"member of an event circle opened as its owner", 2, "40", "3", "", 3, true},
        {"member opened as owner", 0, "40", "", "2", 1, true},
        {"member as member", 1, "40", "", "2", 1, false},
        {"raw type 1 turns 3 into 1", 3, "40", "1", "", 1, true},
        {"raw type 1 turns 2 into 0, owner or not", 2, "40", "1", "", 0, true},
        {"a non-member stays one", 4, "12", "3", "", 4, false},
    };
    for (const Case &c : cases) {
        QX_EMGroupEntity record;
        record.oldUserId = QString::fromLatin1(c.owner);
        record.groupType = QString::fromLatin1(c.groupType);
        record.circleType = QString::fromLatin1(c.circleType);
        const auto corrected = QX_EMGropController::correctedViewType(c.opened, record, "12");
        EXPECT_EQ(corrected.viewType, c.expected) << c.what;
        EXPECT_EQ(corrected.changed, c.changed) << c.what;
    }
}

// What each final type shows.
TEST_F(CircleScreenTest, RowsAndButtonsPerTypeTable) {
    struct Case {
        int opened;
        QJsonObject reply;
        int type;
        const char *endpoint;
        QStringList rows;
        bool pins;
        QStringList buttons;
        QString title;
    };
    // A "*" after a title means the row takes taps. The event circle's owner has no name row, and
    // the member of an event circle sees the introduction but cannot open it. Event circles also
    // lack the "退出圈子" button, for owner and member alike.
    const QList<Case> cases{
        {0, circleRecord(), 0, "groupinfo.json",
         {t("圈子名称*"), t("圈子头像*"), t("圈子简介*"), t("圈子成员*"), t("我的圈子名片*"), t("圈主转让*")}, true,
         {t("一起聊"), t("退出圈子")}, t("圈子设置")},
        {1, circleRecord({{"oldUserId", "40"}}), 1, "groupinfo.json", {t("我的圈子名片*")}, true,
         {t("一起聊"), t("退出圈子")}, t("摄影协会")},
        {2, circleRecord({{"groupType", "3"}}), 2, "groupinfo.json",
         {t("圈子头像*"), t("圈子简介*"), t("圈子成员*"), t("我的圈子名片*"), t("圈主转让*")}, true, {t("一起聊")},
         t("圈子设置")},
        {3, circleRecord({{"groupType", "3"}, {"oldUserId", "40"}}), 3, "groupinfo.json",
         {t("圈子简介"), t("圈子成员*"), t("我的圈子名片*")}, true, {t("一起聊")}, t("圈子设置")},
        {4, circleRecord({{"oldUserId", "40"}}), 4, "queryothercircle.json", {t("圈子名称"), t("圈子简介"), t("圈子成员")},
         false, {t("申请加入")}, t("详细资料")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        server_.clearRequests();
        serve(c.reply);
        QX_EMGropController *screen = open(c.opened);
        EXPECT_EQ(screen->viewType(), c.type);
        // The count below must be exactly one, so requests still on their way have to arrive
        // first; a second load would otherwise be missed.
        ASSERT_TRUE(server_.waitUntilAllArrived());
        EXPECT_EQ(requests(c.endpoint).size(), 1);
        EXPECT_EQ(rows(screen), c.rows);
        EXPECT_EQ(screen->groupView()->setMessageView()->isVisible(), c.pins);
        EXPECT_EQ(buttons(screen), c.buttons);
        EXPECT_EQ(title(), c.title);
        // An ordinary member's page uses the same labels differently: the circle's name is in the
        // title, the name label holds the introduction, and the number is hidden.
        if (c.type == 1) {
            EXPECT_EQ(screen->groupView()->nameLabel()->text(), t("周末外拍"));
            EXPECT_FALSE(screen->groupView()->numberLabel()->isVisible());
            ui::screenshot("circle-member");
        } else {
            // The number shown is not the easemob id of the circle, 1000000000025, which is three
            // digits longer and is what goes out when the circle is dissolved.
            EXPECT_EQ(screen->groupView()->numberLabel()->text(), "(1000000025)");
        }
        if (c.type == 0) {
            QX_EMGroupSACView *section = screen->groupView()->sacView();
            EXPECT_EQ(section->rowWithTag(100)->rightLabel()->text(), t("摄影协会"));
            EXPECT_EQ(section->rowWithTag(103)->rightLabel()->text(), "3");
            EXPECT_EQ(section->rowWithTag(104)->rightLabel()->text(), t("林老师"));
            // The record starts with the pin off and silence on. Two different values show that
            // each switch reads its own field, and the pin and silence tests build on the same
            // start.
            EXPECT_FALSE(screen->groupView()->setMessageView()->rowWithTag(100)->switchs()->isOn());
            EXPECT_TRUE(screen->groupView()->setMessageView()->rowWithTag(101)->switchs()->isOn());
            ui::screenshot("circle-owner");
        }
        if (c.type == 4) {
            ui::screenshot("circle-nonmember");
        }
    }
}

// A reply does more than fill the page: it writes the circle's row to the local store and posts
// two names for the other screens.
TEST_F(CircleScreenTest, EachCircleReplyRewritesTheLocalRowAndTellsTheChat) {
    serve(circleRecord());
    PostedNames posted;
    QX_EMGropController *screen = open(0);
    EXPECT_EQ(QX_EMGroupDB::defaultEMGroupDB()->getOnegroupListModelWithGroupId("25").groupName, t("摄影协会"));
    // The whole list is compared, so one load must post each name once and in this order.
    EXPECT_EQ(posted.names(), (QStringList{"refreshGroupList", "refreshNavgationAction"}));
    // The notification other screens use to announce a change. It must bring back the members as
    // well as the circle, which is why both endpoints are counted at two.
    NotificationCenter::defaultCenter().post("refreshGroupSet");
    ASSERT_TRUE(waitForRequests("groupinfo.json", 2));
    ASSERT_TRUE(settle(screen));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(requests("groupmemberlist.json").size(), 2);
}

// 46 members at 375 points: five columns, ten rows, nine of them shown and "全部成员".
TEST_F(CircleScreenTest, TheMemberGridOfALargeCircle) {
    EXPECT_EQ(QX_EMGroupSACView::gridColumns(), 5);
    // 46 / 5 is 9.2 and a started row counts whole, which makes ten.
    EXPECT_EQ(QX_EMGroupSACView::gridRows(46), 10);
    // The height is limited at nine rows of 90: 50 + 810 + 25 = 885, and 50 more makes 935. Seven
    // members need two rows and stay under the limit, so the next line has the plain sum of 255.
    EXPECT_EQ(QX_EMGroupSACView::heightFor(1, 46), 935);
    EXPECT_EQ(QX_EMGroupSACView::heightFor(1, 7), 50 + 2 * 90 + 25);

    serve(circleRecord({{"oldUserId", "40"}, {"cnt", "46"}}), circleMembers(46));
    QX_EMGropController *screen = open(1);
    ASSERT_EQ(screen->viewType(), 1);
    CollectionView *grid = screen->groupView()->sacView()->memberGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->height(), 830);
    EXPECT_EQ(grid->numberOfItems(0), 46);
    int shownRows = 0;
    // Steps through the first item of each row: 0, 5 and so on up to 45. All ten rows are laid
    // out, but the last one ends below the grid's height of 830 and is not counted.
    for (int i = 0; i < 46; i += 5) {
        if (grid->layoutAttributesForItem(IndexPath{0, i}).frame.bottom() < grid->height()) {
            ++shownRows;
        }
    }
    EXPECT_EQ(shownRows, 9);
    QPushButton *all = screen->groupView()->sacView()->allMemberButton();
    ASSERT_NE(all, nullptr);
    scrollToShow(screen, all);
    ASSERT_TRUE(ui::tap(all));
    auto *members = qobject_cast<QX_EMGoupMemberCollectionController *>(top());
    ASSERT_NE(members, nullptr);
    // The grid shows nine rows, 45 tiles at most, yet the screen behind the button must receive
    // all 46 members.
    EXPECT_EQ(members->dataSource().size(), 46);
    EXPECT_EQ(members->groupId(), "25");
    // Without ownership the grid of all members opens with editing off; the owner's member row
    // opens the same screen with it on.
    EXPECT_FALSE(members->editings());
    EXPECT_EQ(members->groupManagerId(), "40");
    EXPECT_EQ(members->name(), t("摄影协会"));
}

// The circle belongs to 101 here, not to the user, so the owner's tile and the user's own tile are
// two different ones.
TEST_F(CircleScreenTest, TheOwnersTileAndTappingMembers) {
    serve(circleRecord({{"oldUserId", "101"}}),
          QJsonArray{circleMember("12", "林晓"), circleMember("101", "周远"), circleMember("102", "陈思雨", "0")});
    QX_EMGropController *screen = open(1);
    CollectionView *grid = screen->groupView()->sacView()->memberGrid();
    auto *ownerTile = qobject_cast<QX_EMGroupMemberViewCell *>(grid->cellForItem(IndexPath{0, 1}));
    ASSERT_NE(ownerTile, nullptr);
    // The mark follows the circle's oldUserId: member 101 carries idType "2" in this reply and is
    // still shown as the owner.
    EXPECT_NE(ownerTile->managerMark(), nullptr);
    EXPECT_FALSE(ownerTile->deletView()->isVisible());
    EXPECT_EQ(ownerTile->name()->text(), t("周远"));

    // The user's own tile gives a notice and opens nothing, so the next tap can go straight to
    // another tile.
    ASSERT_TRUE(ui::tap(grid->cellForItem(IndexPath{0, 0})));
    EXPECT_EQ(takeNotice(), t("自己不能看自己！"));
    ASSERT_TRUE(ui::tap(grid->cellForItem(IndexPath{0, 2})));
    auto *person = qobject_cast<QX_EMFriendController *>(top());
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->friendId(), "102");
    EXPECT_EQ(person->viewTypes() == 1 || person->viewTypes() == 0, true);
    EXPECT_EQ(person->groupId(), "25");
    EXPECT_EQ(person->questionNumber(), "4");
}

// isEventCircle "1" without groupType "3" keeps the screen at type 0 but still reaches the
// transfer list as its event flag. These are two separate fields, and the mix shows which of them
// feeds what.
TEST_F(CircleScreenTest, OwnerRowsOpenTheirScreens) {
    serve(circleRecord({{"isEventCircle", "1"}}));
    // This flag has to come out as popRootFlage() on the transfer list, so that a transfer made
    // from here returns to the root.
    QX_EMGropController *screen = open(0, [](QX_EMGropController *s) { s->setRunningVCPush(true); });
    QX_EMGroupSACView *section = screen->groupView()->sacView();
    struct Case {
        int tag;
        int mode;
        const char *text;
        const char *title;
        int editType;
    };
    // `mode` selects what the edit screen changes and `editType` is a further number handed to it;
    // the two do not run in step, so both are checked. `text` is the current value, which the
    // field must already hold when the screen opens.
    const Case cases[] = {{100, QX_ChangeInfoController::CircleName, "摄影协会", "圈子名称", 0},
                          {102, QX_ChangeInfoController::CircleIntroduction, "周末外拍", "圈子简介", 3},
                          {104, QX_ChangeInfoController::CircleCard, "林老师", "我的圈子名片", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        ASSERT_TRUE(ui::tap(section->rowWithTag(c.tag)));
        auto *edit = qobject_cast<QX_ChangeInfoController *>(top());
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->addTypes(), c.mode);
        EXPECT_EQ(edit->textFieldText(), t(c.text));
        EXPECT_EQ(edit->titleName(), t(c.title));
        EXPECT_EQ(edit->groupId(), "25");
        EXPECT_EQ(edit->editType(), c.editType);
        // Back to the circle before the next row, since only the top screen can be tapped.
        nav_->popViewController(false);
        spin();
    }
    ASSERT_TRUE(ui::tap(section->rowWithTag(105)));
    auto *transfer = qobject_cast<QX_GroupMemberListController *>(top());
    ASSERT_NE(transfer, nullptr);
    // View type 0 belongs to an ordinary circle's transfer; from a type 2 circle the same row
    // opens the list with 1.
    EXPECT_EQ(transfer->viewType(), 0);
    EXPECT_TRUE(transfer->shouldEditing());
    EXPECT_FALSE(transfer->shouldDelete());
    EXPECT_EQ(transfer->titleName(), t("转让圈主"));
    EXPECT_EQ(transfer->isEventType(), "1");
    EXPECT_TRUE(transfer->popRootFlage());
    nav_->popViewController(false);
    spin();
    // The owner's row passes on the three members already loaded, with editing on.
    ASSERT_TRUE(ui::tap(section->rowWithTag(103)));
    auto *members = qobject_cast<QX_EMGoupMemberCollectionController *>(top());
    ASSERT_NE(members, nullptr);
    EXPECT_TRUE(members->editings());
    EXPECT_EQ(members->dataSource().size(), 3);
    nav_->popViewController(false);
    spin();
    // Tags count separately in the two sections: 102 is the report row here, while in the circle
    // section 102 is the introduction. In the same way 100 is the pin here and the circle's name
    // there.
    ASSERT_TRUE(ui::tap(screen->groupView()->setMessageView()->rowWithTag(102)));
    auto *report = qobject_cast<QX_EMReportController *>(top());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->reportTypes(), 1);
    EXPECT_EQ(report->reportIdString(), "25");
}

// The join button leads to a form for a message; nothing is asked of the server on the way there.
TEST_F(CircleScreenTest, ANonMemberAsksToJoin) {
    serve(circleRecord({{"oldUserId", "40"}}));
    open(4);
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>(t("申请加入"))));
    auto *verification = qobject_cast<QX_EMVerificationMessageController *>(top());
    ASSERT_NE(verification, nullptr);
    EXPECT_EQ(verification->vcTypes(), 1);
    EXPECT_EQ(verification->groupId(), "25");
}

// Pin and silence send all four fields; a failure puts the switch back.
TEST_F(CircleScreenTest, PinAndSilence) {
    serve(circleRecord());
    server_.on(persontest::kChat, "updategroupinfo.json", okReply());
    QX_EMGropController *screen = open(0);
    QX_EMBSwitch *pin = screen->groupView()->setMessageView()->rowWithTag(100)->switchs();
    ASSERT_TRUE(ui::tap(pin));
    ASSERT_TRUE(waitForRequests("updategroupinfo.json", 1));
    // The switch that was not touched goes along with its present value: the pin changes from "0"
    // to "1", and silence stays "1". Left out or sent with a wrong value, it would change a
    // setting nobody touched.
    EXPECT_EQ(requests("updategroupinfo.json").first().form,
              (QList<QPair<QString, QString>>{{"userId", "12"}, {"groupId", "25"}, {"chartTop", "1"}, {"chartMsgDisturb", "1"}}));
    ASSERT_TRUE(waitForRequests("groupinfo.json", 2)) << "the circle is read again";
    // The second read must be finished before the reply is changed, so that the refusal below
    // meets only the next change.
    ASSERT_TRUE(settle(screen));

    server_.on(persontest::kChat, "updategroupinfo.json", refusedReply());
    // Looked up only after the second read, because a reload may build the circle's view anew and
    // an older pointer would then be stale. A refused change reads nothing again, so this one can
    // still be used at the end.
    QX_EMBSwitch *silence = screen->groupView()->setMessageView()->rowWithTag(101)->switchs();
    ASSERT_TRUE(silence->isOn());
    ASSERT_TRUE(ui::tap(silence));
    ASSERT_TRUE(waitForRequests("updategroupinfo.json", 2));
    ASSERT_TRUE(settle(screen));
    // chartTop is "0" again although the pin was just sent as "1": the test server's record did
    // not change, and the read that followed replaced the local value. The phone takes the
    // server's record for the truth, not its own last tap.
    EXPECT_EQ(requests("updategroupinfo.json").last().form,
              (QList<QPair<QString, QString>>{{"userId", "12"}, {"groupId", "25"}, {"chartTop", "0"}, {"chartMsgDisturb", "0"}}));
    EXPECT_TRUE(silence->isOn()) << "the failed change goes back";
    EXPECT_EQ(takeNotice(), t("数据请求失败！"));
}

// Dissolve or leave, the question, the request and where the screen goes one second later.
TEST_F(CircleScreenTest, DissolveOrLeaveTable) {
    struct Case {
        const char *what;
        QJsonObject reply;
        bool fromChat;
        bool nomal;
        const char *question;
        const char *endpoint;
        const char *notice;
        int remaining;  // screens left on the stack
    };
    // Owning the circle or having idType "1" is enough to dissolve it; anyone else leaves. One
    // step back is the rule, with two ways to the root: the screen was opened from the chat, or a
    // dissolved circle belonged to an event. The flag of the plain circle list cancels the second
    // of these.
    const QList<Case> cases{
        {"the owner dissolves", circleRecord(), false, false, "确定解散圈子？", "delcircle.json", "删除圈子成功!", 2},
        {"idType 1 dissolves without owning", circleRecord({{"oldUserId", "40"}, {"idType", "1"}}), false, false,
         "确定解散圈子？", "delcircle.json", "删除圈子成功!", 2},
        {"a member leaves", circleRecord({{"oldUserId", "40"}, {"idType", "2"}}), false, false, "确定退出圈子？",
         "exitcirle.json", "退出圈子成功!", 2},
        {"a member leaves from the chat", circleRecord({{"oldUserId", "40"}, {"idType", "2"}}), true, false,
         "确定退出圈子？", "exitcirle.json", "退出圈子成功!", 1},
        {"an event dissolve returns to the root", circleRecord({{"isEventCircle", "1"}}), false, false,
         "确定解散圈子并删除奔跑中事件？", "delcircle.json", "删除圈子成功!", 1},
        {"unless the plain circle list opened it", circleRecord({{"isEventCircle", "1"}}), false, true,
         "确定解散圈子并删除奔跑中事件？", "delcircle.json", "删除圈子成功!", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        server_.clearRequests();
        serve(c.reply);
        server_.on(persontest::kChat, "delcircle.json", okReply());
        server_.on(persontest::kChat, "exitcirle.json", okReply());
        showStack();
        QX_EMGropController *screen = open(0, [&](QX_EMGropController *s) {
            s->setIfChatVCPush(c.fromChat);
            s->setNomalVCPush(c.nomal);
        });
        // Makes the later check mean something: a row that was never stored would look just like
        // one that had been removed.
        ASSERT_FALSE(QX_EMGroupDB::defaultEMGroupDB()->getOnegroupListModelWithGroupId("25").groupId.isEmpty());
        // Created after the screen has opened, because the first load posts "refreshGroupList" too
        // and would satisfy the check below by itself.
        PostedNames posted;
        // The button reads "退出圈子" in all of these cases, also when the tap dissolves the circle.
        // Only the question tells the user which of the two will happen.
        ASSERT_TRUE(tapButton(screen, t("退出圈子")));
        const ui::AlertInfo sheet = ui::readAlert();
        EXPECT_EQ(sheet.message, t(c.question));
        EXPECT_TRUE(sheet.title.isEmpty());
        ASSERT_TRUE(ui::tapAlertAction(t("确定")));
        ASSERT_TRUE(waitForRequests(c.endpoint, 1));
        ASSERT_TRUE(settle(screen));
        const TestServer::Request sent = requests(c.endpoint).first();
        EXPECT_EQ(sent.method, "POST");
        // Both requests are POSTs whose fields stand in the query and not in a form. The circle is
        // called circleId in one and groupId in the other, and leaving also sends an empty
        // friendId.
        if (QString::fromLatin1(c.endpoint) == "delcircle.json") {
            EXPECT_EQ(QUrlQuery(sent.query).queryItems(QUrl::FullyDecoded),
                      (QList<QPair<QString, QString>>{{"circleId", "25"}, {"userId", "12"}, {"easemobCircleId", "1000000000025"}}));
        } else {
            EXPECT_EQ(QUrlQuery(sent.query).queryItems(QUrl::FullyDecoded),
                      (QList<QPair<QString, QString>>{{"groupId", "25"}, {"userId", "12"}, {"friendId", ""}, {"type", "0"}}));
        }
        // The circle must be gone from the phone's own store as well, or it would come back in
        // lists that are read from there.
        EXPECT_TRUE(QX_EMGroupDB::defaultEMGroupDB()->getOnegroupListModelWithGroupId("25").groupId.isEmpty());
        EXPECT_TRUE(posted.names().contains("markmessageasread"));
        EXPECT_TRUE(posted.names().contains("refreshGroupList"));
        EXPECT_EQ(takeNotice(), t(c.notice));
        EXPECT_EQ(nav_->viewControllers().size(), c.remaining);
    }
}

// What the server takes of a circle while the disk is full: leaving says the phone could not keep
// it and the circle stays in the store, and so in the circle list; a switch read back (pin,
// silence) says the circle's row could not be kept, and the switch goes back to what the phone
// does: the next change of the other switch sends it so.
TEST_F(CircleScreenTest, CircleChangesThePhoneCannotKeepSaySo) {
    struct Case {
        const char *what;
        const char *endpoint;
        QString notice;
        int switchRow;        // the switch moved, 0 for none
        const char *flag;     // its field
        const char *readBack; // what the server says after the change
    };
    const Case cases[] = {
        {"leaving", "exitcirle.json", t("退出圈子成功，但未能保存到本机"), 0, "", ""},
        {"silence", "updategroupinfo.json", t("圈子资料未能保存到本机"), 101, "disturb", "0"},
        {"pin", "updategroupinfo.json", t("圈子资料未能保存到本机"), 100, "stick", "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        server_.clearRequests();
        // Neither the owner nor idType "1", so the button asks to leave and the request goes to
        // exitcirle.json.
        serve(circleRecord({{"oldUserId", "40"}, {"idType", "2"}}));
        server_.on(persontest::kChat, c.endpoint, okReply());
        QX_EMGropController *screen = open(0);
        // A copy of the stored row from before the change, compared whole at the end. Silence
        // starts on and the pin off, so the two switch cases move in opposite directions.
        const QX_EMGroupEntity before = QX_EMGroupDB::defaultEMGroupDB()->getOnegroupListModelWithGroupId("25");
        ASSERT_EQ(before.disturb, "1");
        ASSERT_EQ(before.stick, "0");
        const bool leaving = c.switchRow == 0;
        // The question is opened while the disk still has room, so only the confirmed leave itself
        // runs with a full one.
        if (leaving) {
            ASSERT_TRUE(tapButton(screen, t("退出圈子")));
        }
        // From here on the server reports the change as made: the phone has to cope with a circle
        // it was told about and cannot write down.
        serve(circleRecord({{"oldUserId", "40"}, {"idType", "2"}, {QString::fromLatin1(c.flag), c.readBack}}));
        // Asked afresh each time: a reload may build the circle's view anew.
        const auto toggle = [screen](int row) { return screen->groupView()->setMessageView()->rowWithTag(row)->switchs(); };
        // When leaving there is no switch with tag 0, so the lookup has to be skipped, which the
        // order of the && does.
        const bool wasOn = !leaving && toggle(c.switchRow)->isOn();

        FullDisk disk;
        ASSERT_TRUE(disk.isFull());
        const bool tapped = leaving ? ui::tapAlertAction(t("确定")) : ui::tap(toggle(c.switchRow));
        // A switch is done only after a second groupinfo.json, because saving the circle that was
        // read back is the step that fails. Leaving does not read the circle again. Each part runs
        // only if the one before it succeeded, so a lost tap does not cost the waits behind it.
        const bool answered = tapped && waitForRequests(c.endpoint, 1) &&
                              (leaving || waitForRequests("groupinfo.json", 2)) && server_.waitUntilAllHandled() &&
                              settle(screen);
        // The notice and the outcome are put aside first and judged after the disk has been
        // released, so the checks themselves run with room to write.
        const QString notice = takeNotice();
        disk.release();
        ASSERT_TRUE(answered);
        EXPECT_EQ(notice, c.notice);
        // Full equality covers every field the comparison knows, so a row written only in part
        // would show.
        EXPECT_EQ(QX_EMGroupDB::defaultEMGroupDB()->getOnegroupListModelWithGroupId("25"), before);
        if (leaving) {
            // The circle is left on the server, and the rest of the loop is about switches.
            continue;
        }
        EXPECT_EQ(toggle(c.switchRow)->isOn(), wasOn) << "the switch goes back";

        // The other switch now: it sends what the phone keeps for this one.
        server_.clearRequests();
        // The other switch is used on purpose: a change sends both fields, so it reveals what the
        // phone believes about the first one.
        const int other = c.switchRow == 100 ? 101 : 100;
        ASSERT_TRUE(ui::tap(toggle(other)));
        ASSERT_TRUE(waitForRequests("updategroupinfo.json", 1));
        ASSERT_TRUE(server_.waitUntilAllHandled() && settle(screen));
        const TestServer::Request sent = requests("updategroupinfo.json").first();
        const QString flagSent = c.switchRow == 100 ? QStringLiteral("chartTop") : QStringLiteral("chartMsgDisturb");
        QString flagValue;
        for (const auto &[name, value] : sent.form) {
            // Keeps the value of the matching field and passes over the others. If the field was
            // not sent, the value stays null and the comparison fails.
            flagValue = name == flagSent ? value : flagValue;
        }
        // For the pin the value is "0" although the server reported "1", and for silence "1"
        // although it reported "0". Sending the server's value here would contradict the switch
        // the user sees.
        EXPECT_EQ(flagValue, wasOn ? "1" : "0") << qPrintable(flagSent);
    }
}

// A refused dissolve differs from other refused changes: the screen still goes one step back, but
// the row stays in the store, so the circle can be opened again from the list.
TEST_F(CircleScreenTest, AFailedDissolveKeepsTheRowAndGoesBack) {
    serve(circleRecord());
    server_.on(persontest::kChat, "delcircle.json", refusedReply());
    QX_EMGropController *screen = open(0);
    ASSERT_TRUE(tapButton(screen, t("退出圈子")));
    ASSERT_TRUE(ui::tapAlertAction(t("确定")));
    ASSERT_TRUE(waitForRequests("delcircle.json", 1));
    ASSERT_TRUE(settle(screen));
    EXPECT_FALSE(QX_EMGroupDB::defaultEMGroupDB()->getOnegroupListModelWithGroupId("25").groupId.isEmpty());
    EXPECT_EQ(takeNotice(), t("删除圈子失败，请稍后再试!"));
    EXPECT_EQ(nav_->viewControllers().size(), 2);
}

// The quality is 1024000 divided by the size, at most 1.0. So 2048000 gives 0.5 and 4096000 gives
// 0.25, while 300000 would give 3.4 and is held at 1.0.
TEST_F(CircleScreenTest, IconQualityTable) {
    struct Case {
        qsizetype bytes;
        double quality;
    };
    const Case cases[] = {{2048000, 0.5}, {1024000, 1.0}, {4096000, 0.25}, {300000, 1.0}};
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(QX_EMGropController::iconJpegQualityForSize(c.bytes), c.quality) << c.bytes;
    }
}

// A picked picture shows at once, is uploaded once as "file" named by the time, and kept in
// Documents; a big one goes out encoded again.
TEST_F(CircleScreenTest, ANewIconFromTheAlbum) {
    // Noise hardly compresses, so at 1200 by 1200 the first encoding comes out above the limit and
    // the second one is really needed; an even colour would stay far below it. The fixed seed
    // gives the same picture in every run.
    QImage noise(1200, 1200, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x) {
            // Sets the top byte of the 32-bit pixel to opaque and leaves the random colour in the
            // other three.
            line[x] = random.generate() | 0xff000000u;
        }
    }
    PhotoAlbum::setSource(ui::choosing({noise}));
    serve(circleRecord());
    server_.on(persontest::kChat, "updategroupimage.json", okReply());
    QX_EMGropController *screen = open(0);
    ASSERT_TRUE(ui::tap(screen->groupView()->sacView()->rowWithTag(101)));
    EXPECT_EQ(ui::readAlert().actions, (QStringList{t("相册选取"), t("拍照"), t("取消")}));
    ASSERT_TRUE(ui::tapAlertAction(t("相册选取")));
    ASSERT_TRUE(waitForRequests("updategroupimage.json", 1));
    // The upload's answer is followed by a fresh read of the circle, which is how the new icon
    // becomes part of its data.
    ASSERT_TRUE(waitForRequests("groupinfo.json", 2));
    ASSERT_TRUE(settle(screen));
    const TestServer::Request sent = requests("updategroupimage.json").first();
    const auto *file = sent.part("file");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->fileName, "20260504101010.jpg");
    EXPECT_EQ(sent.value("userId"), "12");
    EXPECT_EQ(sent.value("groupId"), "25");
    EXPECT_LT(file->data.size(), 1024000) << "encoded again below the limit";
    EXPECT_TRUE(file->data.startsWith(QByteArray("\xff\xd8\xff", 3))) << "a JPEG file";
    const QImage uploaded = QImage::fromData(file->data, "JPG");
    // The size is brought down by the JPEG quality alone; scaling would lose part of the picture
    // that the zoomed icon shows.
    EXPECT_EQ(uploaded.size(), QSize(1200, 1200)) << "the whole picture, not scaled";
    QFile kept(Container::documentsFile("20260504101010.jpg"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The file on the phone is byte for byte what was uploaded, so it is the second encoding that
    // is kept and not the original picture.
    EXPECT_EQ(kept.readAll(), file->data);
}

// A picked picture too large to read says so, and no icon is uploaded.
TEST_F(CircleScreenTest, AnIconTooLargeToReadSaysSoAndSendsNothing) {
    PhotoAlbum::setSource(ui::choosing(QStringList{ui::albumFileTooLargeToRead()}));
    serve(circleRecord());
    QX_EMGropController *screen = open(0);
    ASSERT_TRUE(ui::tap(screen->groupView()->sacView()->rowWithTag(101)));
    ASSERT_TRUE(ui::tapAlertAction(t("相册选取")));
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains(QStringLiteral("图片太大，无法发送")); }, 5000,
                            "the notice"));
    // Waits until the server has dealt with everything under way, so that an upload sent by
    // mistake would be on record before the check.
    ASSERT_TRUE(server_.waitUntilAllHandled());
    EXPECT_TRUE(requests("updategroupimage.json").isEmpty());
}

// A camera picture is kept in the album and uploaded once, also when the album cannot take it.
TEST_F(CircleScreenTest, ANewIconFromTheCamera) {
    QImage shot(200, 150, QImage::Format_RGB32);
    shot.fill(QColor(30, 120, 200));
    serve(circleRecord());
    server_.on(persontest::kChat, "updategroupimage.json", okReply());
    QX_EMGropController *screen = open(0);

    ASSERT_TRUE(ui::tap(screen->groupView()->sacView()->rowWithTag(101)));
    ASSERT_TRUE(ui::tapAlertAction(t("拍照")));
    // With no camera source set, taking a picture ends in a notice. It is taken away here so that
    // it cannot be confused with the later ones.
    EXPECT_EQ(takeNotice(), t("不支持拍照"));

    Camera::setSource([shot] { return std::optional<MediaImage>(MediaImage{shot}); });
    for (const bool albumWorks : {true, false}) {
        SCOPED_TRACE(albumWorks);
        server_.clearRequests();
        const QString album = PhotoAlbum::picturesFolder();
        // The path may hold a folder from the round that worked or a plain file, and each needs
        // its own call to remove it. After both the album starts out empty.
        QDir(album).removeRecursively();
        QFile::remove(album);
        if (!albumWorks) {
            // A plain file where the folder should be: the folder cannot be made, so saving to the
            // album fails without touching permissions.
            QFile blocker(album);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(ui::tap(screen->groupView()->sacView()->rowWithTag(101)));
        ASSERT_TRUE(ui::tapAlertAction(t("拍照")));
        ASSERT_TRUE(waitForRequests("updategroupimage.json", 1));
        ASSERT_TRUE(settle(screen));
        // Extra turns of the event loop and the wait after them give a second upload the time to
        // show up; the saving and the uploading must not each send one.
        spin(10);
        ASSERT_TRUE(server_.waitUntilAllArrived());
        EXPECT_EQ(requests("updategroupimage.json").size(), 1) << "uploaded once";
        if (albumWorks) {
            EXPECT_EQ(QDir(album).entryList(QDir::Files).size(), 1);
            // Success leaves no notice to take, so only time is moved on before the next round;
            // the failing round has its own notice to check.
            Clock::advance(2000);
        } else {
            EXPECT_EQ(takeNotice(), t("相机存储照片失败"));
        }
    }
}

TEST_F(CircleScreenTest, TheHeaderIconZooms) {
    serve(circleRecord({{"circleIcon", "http://127.0.0.1:9/icon.png"}}));
    QX_EMGropController *screen = open(0);
    // The zoomed icon is looked for under the window and not under the screen, since it has to
    // cover the whole 375 by 667 and not just the page below the title bar.
    ASSERT_TRUE(ui::tap(screen->groupView()->iconButton()));
    auto zooms = window_->findChildren<QX_IconTapScrollView *>();
    ASSERT_EQ(zooms.size(), 1);
    EXPECT_EQ(zooms.first()->geometry(), QRect(0, 0, 375, 667));
}

// A circle that did not come (HTTP 500, a refusal, a reply that is no JSON object) is not a page of
// empty rows: the page says it failed, a tap asks again and the circle shows.
TEST_F(CircleScreenTest, ACircleThatDidNotComeSaysSoOnThePageAndATapAsksAgain) {
    for (const ui::FailedReply &c : ui::failedReplies()) {
        SCOPED_TRACE(c.what);
        server_.clearRequests();
        // Good replies for all endpoints first, then only the non-member's circle is made to fail.
        // In the other order serve() would overwrite the failure.
        serve(circleRecord());
        server_.on(persontest::kChat, "queryothercircle.json", c.body, c.http);
        // Type 4 is opened because it reads queryothercircle.json, the endpoint that fails here.
        QX_EMGropController *screen = open(4);
        EXPECT_EQ(takeNotice(), t("数据请求失败！"));
        QAbstractButton *retry = ui::shownPageFailure(screen->circleState());
        ASSERT_NE(retry, nullptr);
        ui::screenshot("circle-failed");

        // The new reply has to be in place before the tap, which asks at once. Another owner and
        // idType "3" keep the screen a non-member's.
        serve(circleRecord({{"oldUserId", "40"}, {"idType", "3"}}));
        ASSERT_TRUE(ui::tap(retry));
        settle(screen);
        // The failure must give way to the circle; without this check the page could be filled and
        // still be covered.
        EXPECT_FALSE(screen->circleState()->isVisible());
        EXPECT_TRUE(ui::visibleTexts().contains(t("摄影协会")));
        EXPECT_EQ(requests("queryothercircle.json").size(), 2);
    }
}

// Members that did not come are not a circle without members: the owner's 圈子成员 asks for them
// again and opens the member grid with them.
TEST_F(CircleScreenTest, TheMemberRowAsksAgainForMembersThatDidNotCome) {
    serve(circleRecord());
    // Only the members fail; the circle itself arrives, so the page and its rows are usable and
    // the member row can be tapped.
    server_.on(persontest::kChat, "groupmemberlist.json", QByteArray("{}"), 500);
    QX_EMGropController *screen = open(0);
    ASSERT_EQ(screen->viewType(), 0);
    EXPECT_EQ(takeNotice(), t("数据请求失败！"));
    QWidget *all = screen->groupView()->sacView()->rowWithTag(QX_EMGroupSACView::MemberTag);
    ASSERT_NE(all, nullptr);
    scrollToShow(screen, all);

    ASSERT_TRUE(ui::tap(all));
    // The server still fails on this first tap: the row asks again, reports it and stays where it
    // is.
    settle(screen);
    EXPECT_EQ(takeNotice(), t("数据请求失败！"));
    EXPECT_EQ(top(), screen) << "no grid of nobody";
    EXPECT_EQ(requests("groupmemberlist.json").size(), 2);

    server_.on(persontest::kChat, "groupmemberlist.json", okReply(circleMembers(7)));
    ASSERT_TRUE(ui::tap(all));
    // The grid opens when the members arrive and not at the tap, so the test has to wait for it.
    ASSERT_TRUE(ui::waitFor([&] { return qobject_cast<QX_EMGoupMemberCollectionController *>(top()) != nullptr; }));
    EXPECT_EQ(qobject_cast<QX_EMGoupMemberCollectionController *>(top())->dataSource().size(), 7);
    // One request from opening the screen, one from the tap that failed and one from the tap that
    // worked.
    EXPECT_EQ(requests("groupmemberlist.json").size(), 3);
}

// The server is the judge: a member shown the owner's rows (raw type "1") is refused.
TEST_F(CircleScreenTest, TheServersRefusalIsShown) {
    // Replaces the fixed replies with the development server's own handlers and data, so that the
    // refusal comes from its rules and not from a reply written for the test.
    ChatData chat(devServerDataDir());
    chat.install(server_.server());
    // From here on the user is 10001 and no longer "12". Session and stored cert have to be set
    // before the first screen makes its request.
    session_->idUser = "10001";
    UserDefaults::standard().setString("cert", "dev-cert-10001-7f3a9c2e5b8d4e61");
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    PhotoAlbum::setSource(ui::choosing({picture}));

    showStack();
    push(new ViewController);
    // Opened as an event owner and turned into type 0 by the raw type "1" rule, which does not
    // look at the owner. That is how a plain member gets to the icon row that an ordinary member's
    // page does not have.
    auto *screen = new QX_EMGropController(2);
    screen->setGroupId("5");
    push(screen);
    settle(screen);
    ASSERT_EQ(screen->viewType(), 0) << "circle 5 is ordinary (type 1) and belongs to 10002";
    ASSERT_TRUE(ui::tap(screen->groupView()->sacView()->rowWithTag(101)));
    ASSERT_TRUE(ui::tapAlertAction(t("相册选取")));
    ASSERT_TRUE(waitForRequests("updategroupimage.json", 1));
    ASSERT_TRUE(settle(screen));
    // The phone offers the row and sends the upload; the refusal must then reach the user as a
    // notice.
    EXPECT_EQ(takeNotice(), t("数据请求失败！"));

    ASSERT_TRUE(tapButton(screen, t("退出圈子")));
    EXPECT_EQ(ui::readAlert().message, t("确定退出圈子？")) << "not the owner, idType 2: a leave";
    // Cancelled, so the development data is left as it was.
    ASSERT_TRUE(ui::tapAlertAction(t("取消")));
    // The routes were installed from `chat`, a local of this test, while the server belongs to the
    // fixture. They are taken out while `chat` still exists.
    server_.server().clearRoutes();
}

}  // namespace
