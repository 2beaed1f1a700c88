/*
 * Drives the person screen QX_EMFriendController from opening to tap and checks what reaches a
 * scripted test server, the user book, the notices and the notification centre. The usual path is
 * to seed the book, register replies, push the screen, let it settle, tap a control, wait for its
 * request and then compare. Replies have to be registered before the push, because the screen
 * looks the person up as it opens. The user book, the shield store and the server's request log
 * outlive a loop round, so table tests empty what they compare. Person 25 has the account 100025,
 * and the signed-in user is 12.
 */
#include "FullDisk.h"
#include "LoadFailure.h"
#include "PersonScreenFixture.h"
#include "ReplyGate.h"

#include "im/QX_EMGroupMemberEntity.h"
#include "im/QX_FriendFlagNotice.h"
#include "messages/QX_ChangeInfoController.h"
#include "messages/QX_EMFriendController.h"
#include "messages/QX_EMReportController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/im/EMChatManager.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMService.h"
#include "platform/ui/ScrollView.h"
#include "tests/xmppsupport/ClientSignIn.h"
#include "uikit/QX_LoadStateView.h"

#include <QAbstractButton>

#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>

namespace {

using persontest::okReply;
using persontest::PostedNames;
using persontest::refusedReply;
using persontest::spin;

// The server's record of person 25.
QJsonObject friendRecord(QJsonObject extra = {}) {
    // There is no isFriends here, so a test that depends on the relation passes it in extra.
    // disturb starts at "1" while stick, blacklist and shield start at "0", which fixes the values
    // expected in the settings forms further down.
    QJsonObject record{{"userId", "25"},      {"name", "周远"},      {"realName", "周远"}, {"sex", "男"},
                       {"signature", "周末打羽毛球"}, {"isVerify", "0"}, {"stick", "0"},     {"disturb", "1"},
                       {"blacklist", "0"},    {"shield", "0"}};
    // insert() replaces a key that is already there, so extra overrides the defaults: passing name
    // 远哥 leaves realName at 周远, and the two then differ.
    for (auto it = extra.constBegin(); it != extra.constEnd(); ++it) {
        record.insert(it.key(), it.value());
    }
    return record;
}

// Adds to the shared person-screen fixture the steps these tests repeat: giving both look-ups the
// same person, opening the screen for id 25, and reaching a settings row by its tag. The tags used
// are 200 for pinning, 201 for do not disturb, 202 for the black list and 203 for reporting.
class FriendScreenTest : public persontest::PersonScreenTest {
protected:
    // Person 25 as the server describes them, to both the friend and the search look-up.
    void serve(const QJsonObject &record) {
        // The two look-ups wrap the record differently: the friend look-up answers with the object
        // itself, the search with a list that holds it.
        server_.on(persontest::kChat, "queryfrienddetails.json", okReply(record));
        server_.on(persontest::kChat, "searchfriends.json", okReply(QJsonArray{record}));
    }
    // Sets the inputs before the push, since the look-up starts with it. The result of settle() is
    // dropped here, so a test that relies on a later step having finished asserts its own wait.
    QX_EMFriendController *open(int type, const QString &groupId = QString(), const QString &questions = QString(),
                                bool fromChat = false) {
        showStack();
        auto *screen = new QX_EMFriendController(type);
        screen->setFriendId("25");
        if (!groupId.isEmpty()) {
            screen->setGroupId(groupId);
        }
        // Tests for null, not empty: an empty but non-null string is still handed to the screen as
        // a question number, while the default argument leaves the screen's own value alone.
        if (!questions.isNull()) {
            screen->setQuestionNumber(questions);
        }
        screen->setIfChatVCPush(fromChat);
        push(screen);
        settle(screen);
        return screen;
    }
    QString title() { return ui::find<QLabel>("titleLab")->text(); }
    QX_EMBSwitchView *setting(QX_EMFriendController *screen, int rowTag) {
        return screen->friendView()->view2()->rowWithTag(rowTag);
    }
};

// The opener's guess corrected from the server's answer.
TEST_F(FriendScreenTest, ViewTypeCorrectionTable) {
    // opened is the type given to the constructor and expected the type after the answer. stored
    // tells whether the book holds a row for 25 afterwards; in this table that is so exactly where
    // the server answers isFriends "0".
    struct Case {
        const char *what;
        int opened;
        QJsonObject reply;
        int expected;
        const char *title;
        bool stored;
    };
    // The title is not a function of the final type alone: a screen opened as 0 and corrected to 4
    // is titled 好友设置, while one opened as 4 that stays 4 is titled 详细资料. An opened type 4 also
    // holds against an answer of isFriends "1" and blacklist "0".
    const QList<Case> cases{
        {"a friend opened as a stranger", 1, {{"isFriends", "1"}}, 0, "好友设置", false},
        {"black-listed without a relation", 0, {{"blacklist", "1"}}, 4, "好友设置", false},
        {"a stranger seen in a circle", 2, {{"isFriends", "0"}}, 3, "详细资料", true},
        {"a friend seen in a circle", 3, {{"isFriends", "1"}}, 2, "详细资料", false},
        {"black-listed stays so", 4, {{"isFriends", "1"}, {"blacklist", "0"}}, 4, "详细资料", false},
        {"no longer a friend", 0, {{"isFriends", "0"}}, 1, "详细资料", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A row left by the round before would decide the stored check, and could also change
        // which look-up the screen uses.
        book()->deleteUserBookAllObject();
        serve(friendRecord(c.reply));
        QX_EMFriendController *screen = open(c.opened);
        EXPECT_EQ(screen->viewTypes(), c.expected);
        EXPECT_EQ(screen->friendView()->viewType(), c.expected) << "the content belongs to the type";
        EXPECT_EQ(title(), t(c.title));
        // A missing row comes back as an entity with an empty userId, so a non-empty userId means
        // the person was written.
        EXPECT_EQ(!book()->getOneUserBookModelWithUserId("25").userId.isEmpty(), c.stored);
    }
}

// A member tapped in a circle: the tile's flags give the first guess, before the server is asked.
TEST_F(FriendScreenTest, ACircleMembersScreenStartsFromTheTilesFlags) {
    struct Case {
        const char *isFriends;
        const char *groupType;
        int viewType;
    };
    // groupType "3" leads to the circle types 2 and 3, the other values to 0 and 1. An isFriends
    // other than "1" counts as no friend, so two empty flags give 1, and an empty isFriends with
    // groupType "3" gives 3.
    const Case cases[] = {{"1", "3", 2}, {"0", "3", 3}, {"1", "2", 0}, {"0", "2", 1},
                          {"1", "", 0},  {"", "", 1},   {"", "3", 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.isFriends) + "/" + c.groupType);
        QX_EMGroupMemberEntity member;
        member.userId = QStringLiteral("25");
        member.isFriends = QString::fromLatin1(c.isFriends);
        member.groupType = QString::fromLatin1(c.groupType);
        member.doubtCnt = QStringLiteral("3");
        // This screen is not pushed onto a stack, so the test owns it and deletes it at the end of
        // the round. No reply is registered either: the values checked come from the tile.
        const std::unique_ptr<QX_EMFriendController> screen(QX_EMFriendController::circleMemberScreen(member, "7"));
        EXPECT_EQ(screen->viewTypes(), c.viewType);
        EXPECT_EQ(screen->friendId(), "25");
        EXPECT_EQ(screen->groupId(), "7");
        EXPECT_EQ(screen->questionNumber(), "3");
    }
}

// With no row for 25 and type 1 the person is searched for by account, 100025. With a row in the
// book and type 0 the friend's details are asked for by user id, 25. The two identifiers are not
// interchangeable.
TEST_F(FriendScreenTest, TheLookUpFollowsTheLocalFriendFlag) {
    serve(friendRecord({{"isFriends", "1"}}));
    open(1);
    ASSERT_TRUE(server_.waitUntilAllArrived());
    ASSERT_EQ(requests("searchfriends.json").size(), 1);
    // Comparing the whole decoded list checks the order and number of the parameters too,
    // including findUserType, which is sent although it is empty.
    EXPECT_EQ(QUrlQuery(requests("searchfriends.json").first().query).queryItems(QUrl::FullyDecoded),
              (QList<QPair<QString, QString>>{{"userId", "12"}, {"searchValue", "100025"}, {"findUserType", ""},
                                              {"pageNo", "1"}, {"pageSize", "100"}}));
    book()->insertUserBookEntity(person("25", t("周远")));
    open(0);
    ASSERT_TRUE(server_.waitUntilAllArrived());
    // The log is not cleared between the two openings, so a count of one also proves that the
    // first opening left this endpoint alone.
    ASSERT_EQ(requests("queryfrienddetails.json").size(), 1);
    EXPECT_EQ(requests("queryfrienddetails.json").first().queryValue("friendId"), "25");
}

// The record has blacklist "1" and no isFriends, so a screen opened as 0 turns into type 4. That
// layout keeps just the black-list row, switched on, and moves the delete button to the top left
// of its section while the other button is hidden.
TEST_F(FriendScreenTest, ABlackListedPersonHasOneSwitchAndOneButton) {
    serve(friendRecord({{"blacklist", "1"}}));
    QX_EMFriendController *screen = open(0);
    ASSERT_EQ(screen->viewTypes(), 4);
    QX_EMFriendSetMessageView *section = screen->friendView()->view2();
    EXPECT_EQ(section->findChildren<QX_EMBSwitchView *>().size(), 1);
    EXPECT_TRUE(setting(screen, 202)->switchs()->isOn());
    EXPECT_EQ(screen->friendView()->view3()->deleteBtn()->geometry().topLeft(), QPoint(10, 10));
    EXPECT_FALSE(screen->friendView()->view3()->dispatchBtn()->isVisible());
    ui::screenshot("person-blacklisted");
}

TEST_F(FriendScreenTest, NameLinesTable) {
    struct Case {
        const char *real;
        const char *name;
        const char *remark;
        const char *nick;
        const char *first;
        const char *second;
    };
    // The first line is the first non-empty value of name, realName, remarkName and nickName, in
    // that order. The second line depends on the pair and is not simply the next value: name with
    // nickName gives 姓名：小周, but name with remarkName, or realName with nickName, gives nothing.
    const Case cases[] = {{"周远", "远哥", "", "", "远哥", "姓名：周远"},
                          {"周远", "", "周周", "", "周远", "姓名：周周"},
                          {"周远", "", "", "小周", "周远", ""},
                          {"", "远哥", "周周", "", "远哥", ""},
                          {"", "", "周周", "小周", "周周", ""},
                          {"", "远哥", "", "小周", "远哥", "姓名：小周"},
                          {"", "", "", "小周", "小周", ""},
                          {"", "", "", "", "", ""}};
    for (const Case &c : cases) {
        QX_UserBookEntity record;
        record.realName = t(c.real);
        record.name = t(c.name);
        record.remarkName = t(c.remark);
        record.nickName = t(c.nick);
        const auto lines = QX_EMFriendView::nameLinesFor(record);
        EXPECT_EQ(lines.first, t(c.first)) << c.real << c.name << c.remark << c.nick;
        EXPECT_EQ(lines.second, t(c.second)) << c.real << c.name << c.remark << c.nick;
    }
}

// The server's name 远哥 differs from the realName 周远, so both header lines are filled as in the
// first row of the name table. The number on the id line is the account, not the user id 25.
TEST_F(FriendScreenTest, TheHeaderAndTheRemarkEdit) {
    book()->insertUserBookEntity(person("25", t("周远")));
    serve(friendRecord({{"isFriends", "1"}, {"name", "远哥"}}));
    QX_EMFriendController *screen = open(0);
    EXPECT_EQ(screen->friendView()->nameLab()->text(), t("远哥"));
    EXPECT_EQ(screen->friendView()->nickName()->text(), t("姓名：周远"));
    EXPECT_EQ(screen->friendView()->idLab()->text(), t("Brevanto号：100025"));
    EXPECT_EQ(screen->friendView()->view1()->sigeView()->rightLabel()->text(), t("周末打羽毛球"));
    EXPECT_TRUE(screen->friendView()->questionLabel()->text().isEmpty());
    ui::screenshot("person-friend");

    // The remark editor has to open as the new top screen, already filled with the name on the
    // header's first line, 远哥, and not with the real name.
    ASSERT_TRUE(ui::tap(screen->friendView()->view1()->changeName()));
    auto *edit = qobject_cast<QX_ChangeInfoController *>(top());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->addTypes(), QX_ChangeInfoController::FriendRemark);
    EXPECT_EQ(edit->textFieldText(), t("远哥"));
    EXPECT_EQ(edit->editType(), 2);
    EXPECT_EQ(edit->friendId(), "25");
    EXPECT_EQ(edit->titleName(), t("备注"));
    EXPECT_FALSE(edit->ifBlackPost());
}

// Each switch: its request, what it writes into the user book, and what it posts.
TEST_F(FriendScreenTest, FriendSettingsTable) {
    struct Case {
        const char *what;
        QJsonObject start;
        int row;
        const char *endpoint;
        QList<QPair<QString, QString>> form;
        // A pointer to member lets one pair of checks read stick, disturb or blacklist, whichever
        // column the row is about.
        QString QX_UserBookEntity::*column;
        const char *stored;
        QStringList posted;
    };
    // A form carries all three settings, and just the tapped one is flipped: pinning sends isStick
    // "1" beside the unchanged isDisturb "1" and isBlack "0". Leaving the black list is the
    // exception, with an endpoint and a setType/set form of its own. Both black-list rows post
    // refreshBlackListVC as well.
    const QList<Case> cases{
        {"pin", {}, 200, "friendsset.json",
         {{"userId", "12"}, {"friendId", "25"}, {"isStick", "1"}, {"isDisturb", "1"}, {"isBlack", "0"}},
         &QX_UserBookEntity::stick, "1", {"refreshAddressList"}},
        {"do not disturb", {}, 201, "friendsset.json",
         {{"userId", "12"}, {"friendId", "25"}, {"isStick", "0"}, {"isDisturb", "0"}, {"isBlack", "0"}},
         &QX_UserBookEntity::disturb, "0", {"refreshAddressList"}},
        {"black list on", {}, 202, "friendssetversion6.json",
         {{"userId", "12"}, {"friendId", "25"}, {"isStick", "0"}, {"isDisturb", "1"}, {"isBlack", "1"}},
         &QX_UserBookEntity::blacklist, "1", {"refreshAddressList", "refreshBlackListVC"}},
        {"black list off", {{"blacklist", "1"}}, 202, "blackfriendversion6.json",
         {{"userId", "12"}, {"friendId", "25"}, {"setType", "5"}, {"set", "0"}},
         &QX_UserBookEntity::blacklist, "0", {"refreshAddressList", "refreshBlackListVC"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        book()->deleteUserBookAllObject();
        server_.clearRequests();
        // The table row is const, so the start values are copied before isFriends is added to
        // them.
        QJsonObject start = c.start;
        start.insert("isFriends", "1");
        serve(friendRecord(start));
        server_.on(persontest::kChat, c.endpoint, okReply());
        book()->insertUserBookEntity(person("25", t("周远")));
        QX_EMFriendController *screen = open(0);
        // With isFriends "1" the screen stays type 0 even in the round that starts with blacklist
        // "1"; without that flag the same record would turn it into type 4, as the correction
        // table shows.
        ASSERT_EQ(screen->viewTypes(), 0);
        // Created after the screen has settled, so that names posted while it loads do not enter
        // the exact, ordered comparison below.
        PostedNames posted;
        ASSERT_TRUE(ui::tap(setting(screen, c.row)->switchs()));
        ASSERT_TRUE(waitForRequests(c.endpoint, 1));
        ASSERT_TRUE(settle(screen));
        EXPECT_EQ(requests(c.endpoint).first().form, c.form);
        EXPECT_EQ(book()->getOneUserBookModelWithUserId("25").*(c.column), c.stored);
        // The screen holds its own copy of the record beside the book's row. Both have to take the
        // new value, or the screen and the book would disagree about the setting.
        EXPECT_EQ(screen->userEntity().*(c.column), c.stored);
        EXPECT_EQ(posted.names(), c.posted);
        EXPECT_EQ(takeNotice(), t("设置成功"));
    }
}

TEST_F(FriendScreenTest, AFailedSettingGoesBack) {
    book()->insertUserBookEntity(person("25", t("周远")));
    serve(friendRecord({{"isFriends", "1"}}));
    // The refusal waits until the switch has been seen on: a refusal answered at once could come
    // back while the tap is still being delivered.
    auto gate = std::make_shared<ReplyGate>();
    // The hold is in place before the screen opens, and its key has to match the one given to
    // heldReply() and release(); with another key the reply would not be governed by this gate.
    gate->hold(QStringLiteral("friendsset"));
    server_.on(persontest::kChat, "friendsset.json",
               heldReply(gate, QStringLiteral("friendsset"), QJsonDocument(refusedReply()).toJson(QJsonDocument::Compact)));
    QX_EMFriendController *screen = open(0);
    QX_EMBSwitch *pin = setting(screen, 200)->switchs();
    ASSERT_TRUE(ui::tap(pin));
    ASSERT_TRUE(waitForRequests("friendsset.json", 1));
    EXPECT_TRUE(pin->isOn()) << "on while the server has not answered";
    gate->release(QStringLiteral("friendsset"));
    // Waiting for the server to finish and then for the screen to settle makes sure the refusal
    // has been delivered before the switch is read again.
    ASSERT_TRUE(server_.waitUntilAllHandled());
    ASSERT_TRUE(settle(screen));
    EXPECT_FALSE(pin->isOn()) << "the switch shows what the server keeps";
    // QString() compares equal to an empty string but not to "0". The check therefore also shows
    // that the server's stick "0" was not copied into the existing row while the screen loaded.
    EXPECT_EQ(book()->getOneUserBookModelWithUserId("25").stick, QString());
    EXPECT_EQ(takeNotice(), t("数据请求失败！"));
}

// The server takes the change but the phone cannot keep it (the disk is full): the notice says
// so instead of a plain 设置成功, the user book holds the setting it held, and the switch goes back
// to it; the next change of another switch sends the setting the phone keeps.
TEST_F(FriendScreenTest, ASettingThePhoneCannotKeepSaysSo) {
    struct Case {
        const char *what;
        int rowTag;
        const char *endpoint;
        const char *field;  // in the form of the next friendsset
    };
    const Case cases[] = {
        {"pin", 200, "friendsset.json", "isStick"},
        {"silence", 201, "friendsset.json", "isDisturb"},
        {"black list", 202, "friendssetversion6.json", "isBlack"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        book()->deleteUserBookAllObject();
        book()->insertUserBookEntity(person("25", t("周远")));
        // Taken before the screen opens, so the comparison at the end covers the load as well as
        // the change that could not be stored.
        const QX_UserBookEntity before = book()->getOneUserBookModelWithUserId("25");
        server_.clearRequests();
        serve(friendRecord({{"isFriends", "1"}}));
        server_.on(persontest::kChat, c.endpoint, okReply());
        // The follow-up tap goes to friendsset.json in all three rounds, so this reply is needed
        // even where the first change uses the other endpoint.
        server_.on(persontest::kChat, "friendsset.json", okReply());
        QX_EMFriendController *screen = open(0);
        QX_EMBSwitch *toggle = setting(screen, c.rowTag)->switchs();
        const bool wasOn = toggle->isOn();

        // The disk is filled after the screen has loaded and just before the tap, so that storing
        // the change is the step that fails.
        FullDisk disk;
        ASSERT_TRUE(disk.isFull());
        ASSERT_TRUE(ui::tap(toggle));
        // The waits are gathered into one value and asserted after release(), so the notice is
        // read and the disk freed before a failed assertion can leave the test.
        const bool answered = waitForRequests(c.endpoint, 1) && server_.waitUntilAllHandled() && settle(screen);
        const QString notice = takeNotice();
        disk.release();
        ASSERT_TRUE(answered);
        EXPECT_EQ(notice, t("设置成功，但未能保存到本机"));
        EXPECT_EQ(book()->getOneUserBookModelWithUserId("25"), before);
        EXPECT_EQ(toggle->isOn(), wasOn) << "the switch goes back";

        // Another switch now: the form carries what the phone keeps for this one.
        server_.clearRequests();
        // Picks a switch other than the one under test: 200 when that is 201, otherwise 201. Both
        // send the full friendsset form, which shows the value the screen now holds for the
        // setting that went back.
        ASSERT_TRUE(ui::tap(setting(screen, c.rowTag == 201 ? 200 : 201)->switchs()));
        ASSERT_TRUE(waitForRequests("friendsset.json", 1) && server_.waitUntilAllHandled() && settle(screen));
        // Takes away the notice of this second change, so that the next round reads its own.
        takeNotice();
        // Kept in a named variable so that the form walked by the loop below stays alive while it
        // is read.
        const QList<TestServer::Request> sentForms = requests("friendsset.json");
        QString sent;
        for (const auto &[name, value] : sentForms.first().form) {
            sent = name == QLatin1String(c.field) ? value : sent;
        }
        // For do not disturb the server's record starts at "1", so isDisturb "1" is expected after
        // the switch went back; for pinning it starts at "0", so isStick "0" is. A field missing
        // from the form leaves sent empty and fails too.
        EXPECT_EQ(sent, wasOn ? "1" : "0") << c.field;
    }
}

// A stranger's shield and a friendship the server takes while the disk is full: the notice says
// the phone could not keep them, nothing tells the other screens of a friendship the user book
// lacks, and the stores hold what they held.
TEST_F(FriendScreenTest, AStrangersChangesThePhoneCannotKeepSaySo) {
    struct Case {
        const char *what;
        const char *endpoint;
        // An empty text stands for the shield switch, which is reached through the view; any other
        // text is the caption of the button to tap.
        QString control;  // what is tapped
        QString notice;
    };
    const Case cases[] = {
        {"shielding", "stangerseting.json", QString(), t("设置成功，但未能保存到本机")},
        {"adding at once", "sendcheckmsg.json", t("加为好友"), t("申请加入好友成功，但未能保存到本机")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        book()->deleteUserBookAllObject();
        server_.clearRequests();
        serve(friendRecord({{"isFriends", "0"}, {"isVerify", "0"}}));
        server_.on(persontest::kChat, c.endpoint, okReply());
        QX_EMFriendController *screen = open(1);
        // Read after opening, unlike in the friend's test above: loading a stranger writes a row
        // with isFriends "0", and it is this row that has to survive the failed change.
        const QX_UserBookEntity before = book()->getOneUserBookModelWithUserId("25");
        ASSERT_EQ(before.isFriends, "0");
        // Whichever flag notice arrives adds an entry, so the empty list expected below means that
        // none was posted.
        QStringList changes;
        QObject listener;
        NotificationCenter::defaultCenter().addObserver(&listener, QX_FriendFlagNotice::kName,
                                                        [&](const Notification &) { changes << c.what; });

        FullDisk disk;
        ASSERT_TRUE(disk.isFull());
        const bool tapped = c.control.isEmpty() ? ui::tap(screen->friendView()->view1()->shieldView()->switchs())
                                                : ui::tap(ui::find<QPushButton>(c.control));
        const bool answered = tapped && waitForRequests(c.endpoint, 1) && server_.waitUntilAllHandled() && settle(screen);
        const QString notice = takeNotice();
        disk.release();
        ASSERT_TRUE(answered);
        EXPECT_EQ(notice, c.notice);
        EXPECT_EQ(book()->getOneUserBookModelWithUserId("25"), before);
        // isNull() is stricter than isEmpty(): a row stored with an empty, non-null value would
        // fail here as well.
        EXPECT_TRUE(QX_EMIsShieldDB::defaultEMIsShieldDB()->getOneIsShieldModelWithEasemobUserName("25").isShield.isNull());
        EXPECT_EQ(changes, QStringList());
        if (c.control.isEmpty()) {
            EXPECT_FALSE(screen->friendView()->view1()->shieldView()->switchs()->isOn()) << "the switch goes back";
        }
    }
}

TEST_F(FriendScreenTest, ShieldingAStranger) {
    serve(friendRecord({{"isFriends", "0"}, {"name", "钱多多"}, {"realName", ""}}));
    server_.on(persontest::kChat, "stangerseting.json", okReply());
    QX_EMFriendController *screen = open(1);
    ui::screenshot("person-stranger");
    QX_EMBSwitch *shield = screen->friendView()->view1()->shieldView()->switchs();
    ASSERT_TRUE(ui::tap(shield));
    ASSERT_TRUE(waitForRequests("stangerseting.json", 1));
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(requests("stangerseting.json").first().form,
              (QList<QPair<QString, QString>>{{"userId", "12"}, {"friendId", "25"}, {"type", "1"}}));
    const QX_EMIsShieldEntity row = QX_EMIsShieldDB::defaultEMIsShieldDB()->getOneIsShieldModelWithEasemobUserName("25");
    EXPECT_EQ(row.isShield, "1");
    // The server gave an empty realName, so the shield row takes the name 钱多多 in its place.
    EXPECT_EQ(row.realName, t("钱多多"));
    // A shield that was set stays silent, unlike the friend settings, which confirm with 设置成功.
    EXPECT_TRUE(ui::visibleNotices().isEmpty()) << "no notice on success";

    // Replaces the reply for the second tap. The log is not cleared, which is why the wait below
    // counts to two.
    server_.on(persontest::kChat, "stangerseting.json", refusedReply());
    ASSERT_TRUE(ui::tap(shield));
    ASSERT_TRUE(waitForRequests("stangerseting.json", 2));
    ASSERT_TRUE(settle(screen));
    EXPECT_TRUE(shield->isOn()) << "back on after the failed switch-off";
    EXPECT_EQ(QX_EMIsShieldDB::defaultEMIsShieldDB()->getOneIsShieldModelWithEasemobUserName("25").isShield, "1");
}

// A deletion and where the screen returns to. The chat with the person goes too, as the question
// says; the chat with anyone else stays.
TEST_F(FriendScreenTest, DeletingAFriendTable) {
    EMService::resetDefaultService();
    // The account calls hand back an error when they fail, so a false value means success. The
    // sign-in is needed because the chat messages below are imported for the account 100012.
    ASSERT_FALSE(EMService::defaultService()->createAccount("100012", "pw"));
    ASSERT_FALSE(signInAndWait(*EMClient::sharedClient(), "100012", "pw"));
    EMChatManager *chats = EMClient::sharedClient()->chatManager();
    // Imports one received message. The conversation is named after the other person, who is also
    // the sender, so that it can later be looked up by that account.
    const auto chatWith = [&](const QString &account) {
        EMMessagePtr message = EMMessage::create(account, account, "100012", EMTextMessageBody::initWithText(t("在吗")));
        message->direction = EMMessageDirectionReceive;
        EXPECT_TRUE(chats->importMessages({message}));
    };
    for (const bool fromChat : {false, true}) {
        SCOPED_TRACE(fromChat);
        chatWith("100025");
        chatWith("100026");
        UserDefaults::standard().setObject("25images", QVariantList{"a.png"});
        book()->deleteUserBookAllObject();
        book()->insertUserBookEntity(person("25", t("周远")));
        serve(friendRecord({{"isFriends", "1"}}));
        server_.on(persontest::kChat, "frienddeleversion6.json", okReply());
        showStack();
        // Puts a plain screen below the person screen, so that going back one step and going back
        // to the root leave different stack sizes.
        push(new ViewController);
        auto *screen = new QX_EMFriendController(0);
        screen->setFriendId("25");
        screen->setIfChatVCPush(fromChat);
        int refreshed = 0;
        // The callback still receives the record of person 25, although the row is gone from the
        // book once the deletion is done.
        screen->setRefreshAddressBook([&](const QX_UserBookEntity &record) {
            EXPECT_EQ(record.userId, "25");
            ++refreshed;
        });
        push(screen);
        settle(screen);
        QStringList changes;
        QObject listener;
        NotificationCenter::defaultCenter().addObserver(&listener, QX_FriendFlagNotice::kName, [&](const Notification &n) {
            EXPECT_TRUE(n.userInfo.contains(QStringLiteral("friendUserId"))) << "the data travel in the user info";
            const auto change = QX_FriendFlagNotice::read(n);
            // A notice that cannot be read adds an empty string, which cannot equal the expected
            // "25:0", so a malformed notice fails the comparison instead of going unnoticed.
            changes << (change ? change->friendUserId + ":" + change->friendFlage : QString());
        });
        PostedNames posted;
        ASSERT_TRUE(ui::tap(ui::find<QPushButton>(t("删除好友"))));
        EXPECT_EQ(ui::readAlert().title, t("将好友“周远”删除，同时删除与对方的聊天记录"));
        ASSERT_TRUE(ui::tapAlertAction(t("确认删除")));
        ASSERT_TRUE(waitForRequests("frienddeleversion6.json", 1));
        ASSERT_TRUE(settle(screen));
        const TestServer::Request sent = requests("frienddeleversion6.json").last();
        EXPECT_EQ(sent.method, "POST");
        // The friend's id travels in the query even though the method is POST, so it is looked for
        // there and not in the form.
        EXPECT_EQ(sent.queryValue("friendId"), "25");
        EXPECT_EQ(posted.names(), (QStringList{"refreshAddressList", "refreshBlackListVC", "markmessageasread",
                                               "addFrendNoctcRefreshActions"}));
        EXPECT_EQ(changes, QStringList{"25:0"});
        EXPECT_EQ(refreshed, 1);
        EXPECT_TRUE(book()->getOneUserBookModelWithUserId("25").userId.isEmpty());
        EXPECT_EQ(takeNotice(), t("删除好友成功！"));
        // Opened from a chat, the screen goes back to the root and leaves one controller;
        // otherwise it goes back one step to the plain screen and leaves two.
        EXPECT_EQ(nav_->viewControllers().size(), fromChat ? 1 : 2);
        // The last argument asks not to create a missing conversation; with true the look-up
        // itself would bring the deleted chat back.
        EXPECT_FALSE(chats->getConversation("100025", EMConversationTypeChat, false)) << "the chat is deleted";
        EXPECT_FALSE(UserDefaults::standard().objectForKey("25images").isValid());
        const EMConversationPtr other = chats->getConversation("100026", EMConversationTypeChat, false);
        ASSERT_TRUE(other);
        // The chat with 100026 is left alone and gains one message a round, hence one message in
        // the first round and two in the second.
        EXPECT_EQ(other->loadMessagesStartFromId(QString(), 10, EMMessageSearchDirectionUp).size(), fromChat ? 2 : 1);
        server_.clearRequests();
    }
    // Signs out and resets the shared chat service, so that the account made here does not carry
    // over into another test.
    ASSERT_FALSE(EMClient::sharedClient()->logout(false));
    EMService::resetDefaultService();
}

// The lower button of a stranger adds them: at once, through the verification text, or not.
TEST_F(FriendScreenTest, AddingByIsVerifyTable) {
    struct Case {
        const char *isVerify;
        const char *outcome;  // "added", "verification", "nothing"
    };
    // The answer's isVerify chooses the path: "0" sends the request straight away, "1" opens the
    // screen for the verification text, and an empty value does neither.
    const Case cases[] = {{"0", "added"}, {"1", "verification"}, {"", "nothing"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.isVerify);
        book()->deleteUserBookAllObject();
        server_.clearRequests();
        serve(friendRecord({{"isFriends", "0"}, {"isVerify", c.isVerify}}));
        server_.on(persontest::kChat, "sendcheckmsg.json", okReply());
        showStack();
        push(new ViewController);
        auto *screen = new QX_EMFriendController(1);
        screen->setFriendId("25");
        push(screen);
        settle(screen);
        QStringList changes;
        QObject listener;
        NotificationCenter::defaultCenter().addObserver(&listener, QX_FriendFlagNotice::kName, [&](const Notification &n) {
            const auto change = QX_FriendFlagNotice::read(n);
            changes << (change ? change->friendFlage : QString());
        });
        ASSERT_TRUE(ui::tap(ui::find<QPushButton>(t("加为好友"))));
        // Opening the screen made the first search; the tap looks the person up again before it
        // acts, so two are expected in all three outcomes.
        ASSERT_TRUE(waitForRequests("searchfriends.json", 2));
        ASSERT_TRUE(settle(screen));
        EXPECT_FALSE(ui::readAlert().present) << "a stranger is never offered a deletion";
        const QString outcome = QString::fromLatin1(c.outcome);
        if (outcome == "added") {
            ASSERT_TRUE(waitForRequests("sendcheckmsg.json", 1));
            ASSERT_TRUE(settle(screen));
            EXPECT_EQ(requests("sendcheckmsg.json").first().form,
                      (QList<QPair<QString, QString>>{{"userId", "12"}, {"friendIdList", "25"}, {"content", ""}}));
            const QX_UserBookEntity row = book()->getOneUserBookModelWithUserId("25");
            // Adding at once writes the friendship into the row, isFriends "1" and isShield "0",
            // and announces the flag "1". The screen then goes back one step, which leaves two
            // controllers.
            EXPECT_EQ(row.isFriends, "1");
            EXPECT_EQ(row.isShield, "0");
            EXPECT_EQ(changes, QStringList{"1"});
            EXPECT_EQ(takeNotice(), t("申请加入好友成功！"));
            EXPECT_EQ(nav_->viewControllers().size(), 2);
        } else if (outcome == "verification") {
            auto *edit = qobject_cast<QX_ChangeInfoController *>(top());
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->addTypes(), QX_ChangeInfoController::FriendRequest);
            EXPECT_EQ(edit->titleName(), t("验证消息"));
            EXPECT_EQ(edit->friendId(), "25");
            // An absent request proves something only once those already under way have arrived,
            // so the wait comes before the check for an empty list.
            ASSERT_TRUE(server_.waitUntilAllArrived());
            EXPECT_TRUE(requests("sendcheckmsg.json").isEmpty());
        } else {
            // Runs the event loop so that a screen pushed late would show up before the top one is
            // compared.
            spin();
            EXPECT_EQ(top(), screen);
            ASSERT_TRUE(server_.waitUntilAllArrived());
            EXPECT_TRUE(requests("sendcheckmsg.json").isEmpty());
            EXPECT_TRUE(changes.isEmpty());
        }
    }
}

// Type 3 is a circle member who is no friend. The group id 7 is sent as circleId, and since no
// question number was set the label starts at zero.
TEST_F(FriendScreenTest, DoubtingACircleMember) {
    serve(friendRecord({{"isFriends", "0"}, {"name", "钱多多"}, {"realName", ""}}));
    server_.on(persontest::kChat, "doubt.json", okReply());
    showStack();
    auto *screen = new QX_EMFriendController(3);
    screen->setFriendId("25");
    screen->setGroupId("7");
    int reloads = 0;
    // The callback carries no data, just the signal to reload, so its value has to be an invalid
    // QVariant.
    screen->setRefreshGroupMemberList([&](const QVariant &value) {
        EXPECT_FALSE(value.isValid());
        ++reloads;
    });
    push(screen);
    settle(screen);
    EXPECT_EQ(screen->friendView()->questionLabel()->text(), t("被质疑0次"));
    ASSERT_TRUE(ui::tap(screen->friendView()->view1()->questionView()));
    EXPECT_EQ(ui::readAlert().title, t("您确定质疑钱多多吗？"));
    ASSERT_TRUE(ui::tapAlertAction(t("确定")));
    ASSERT_TRUE(waitForRequests("doubt.json", 1));
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(requests("doubt.json").first().form,
              (QList<QPair<QString, QString>>{{"userId", "12"}, {"circleId", "7"}, {"doubtUserId", "25"}}));
    // The reply to the doubt holds no count, so the step from 0 to 1 is made on the screen itself.
    EXPECT_EQ(screen->friendView()->questionLabel()->text(), t("被质疑1次"));
    EXPECT_EQ(reloads, 1);
}

TEST_F(FriendScreenTest, ReportAndReloadsAndLeaving) {
    book()->insertUserBookEntity(person("25", t("周远")));
    serve(friendRecord({{"isFriends", "1"}}));
    QX_EMFriendController *screen = open(0);
    PostedNames posted;
    // The report row is tapped as a whole, not through a switch as the other rows are, and opens
    // the report screen for the same person.
    ASSERT_TRUE(ui::tap(setting(screen, 203)));
    auto *report = qobject_cast<QX_EMReportController *>(top());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->reportTypes(), 0);
    EXPECT_EQ(report->reportIdString(), "25");
    EXPECT_TRUE(posted.names().contains("refreshMessageAction")) << "posted as the person screen disappears";

    nav_->popViewController(false);
    spin();
    NotificationCenter::defaultCenter().post("refreshFriendVC");
    // Opening made the first look-up, and the posted refreshFriendVC has to bring the second,
    // after the report screen has been closed again.
    ASSERT_TRUE(waitForRequests("queryfrienddetails.json", 2));
}

// A person that did not come (HTTP 500, a refusal, a reply that is no JSON object) is not a page of
// empty labels and switches in no known state: under the opener's layout the page says it
// failed, a tap asks again and the person shows. A reload that fails later keeps the person.
TEST_F(FriendScreenTest, AFailedLoadSaysSoOnThePageAndATapAsksAgain) {
    for (const ui::FailedReply &c : ui::failedReplies()) {
        SCOPED_TRACE(c.what);
        // The counts of two and three below are per round, so the log starts empty. The book is
        // not emptied: the row left by the round before has isFriends "0", and the screen still
        // uses the search.
        server_.clearRequests();
        server_.on(persontest::kChat, "searchfriends.json", c.body, c.http);
        QX_EMFriendController *screen = open(1);
        EXPECT_EQ(screen->viewTypes(), 1);
        EXPECT_EQ(takeNotice(), t("数据请求失败！"));
        EXPECT_TRUE(screen->friendView()->nameLab()->text().isEmpty());
        // Gives the button that asks again, or null when the page shows no failure.
        QAbstractButton *retry = ui::shownPageFailure(screen->personState());
        ASSERT_NE(retry, nullptr);
        ui::screenshot("person-failed");

        serve(friendRecord({{"isFriends", "0"}}));
        ASSERT_TRUE(ui::tap(retry));
        settle(screen);
        EXPECT_EQ(screen->friendView()->nameLab()->text(), t("周远"));
        EXPECT_FALSE(screen->personState()->isVisible());
        // One search from opening and one from the retry: the tap asks again exactly once.
        EXPECT_EQ(requests("searchfriends.json").size(), 2);

        server_.on(persontest::kChat, "searchfriends.json", c.body, c.http);
        NotificationCenter::defaultCenter().post("refreshFriendVC");
        ASSERT_TRUE(waitForRequests("searchfriends.json", 3));
        settle(screen);
        EXPECT_EQ(takeNotice(), t("数据请求失败！"));
        // With a person already shown, a failed reload is told by the notice alone; the failure
        // page stays hidden and the name is kept.
        EXPECT_FALSE(screen->personState()->isVisible());
        EXPECT_EQ(screen->friendView()->nameLab()->text(), t("周远"));
    }
}

// A look-up that finds no one is a load that failed, not a person: the server answers the card of
// an id of no user ("4") with an empty list, and an answer may hold no data, a blank record or
// somebody else. The page says it failed as for any failure, the screen keeps the opener's type
// and title (never a friend's settings with nobody in them) and keeps nobody in the user book;
// once the person is there, a tap shows them.
TEST_F(FriendScreenTest, ALookUpThatFindsNoOneFailsAsALoadDoes) {
    struct Case {
        const char *what;
        int opened;
        QJsonObject reply;
    };
    // The fourth answer is a complete record, but of person 25, while the screen asks for person
    // 4; the id has to match, not just be present. The last row opens as a friend and so answers
    // with an object instead of a list.
    const Case cases[] = {
        {"an empty list", 1, okReply(QJsonArray{})},
        {"no data", 1, okReply()},
        {"a blank record", 1, okReply(QJsonArray{QJsonObject{}})},
        {"somebody else", 1, okReply(QJsonArray{friendRecord()})},
        {"an empty object for a friend", 0, okReply(QJsonObject{})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        book()->deleteUserBookAllObject();
        // The friend's round needs a row of its own, so that the screen starts from a known friend
        // and asks for the friend's details.
        if (c.opened == 0) {
            book()->insertUserBookEntity(person("4", t("林晓")));
        }
        server_.on(persontest::kChat, "searchfriends.json", c.reply);
        server_.on(persontest::kChat, "queryfrienddetails.json", c.reply);
        showStack();
        // Built by hand because open() fixes the id at 25.
        auto *screen = new QX_EMFriendController(c.opened);
        screen->setFriendId("4");
        push(screen);
        settle(screen);
        EXPECT_EQ(takeNotice(), t("数据请求失败！"));
        EXPECT_EQ(screen->viewTypes(), c.opened);
        EXPECT_EQ(title(), c.opened == 0 ? t("好友设置") : t("详细资料"));
        EXPECT_TRUE(screen->friendView()->nameLab()->text().isEmpty());
        QAbstractButton *retry = ui::shownPageFailure(screen->personState());
        ASSERT_NE(retry, nullptr);
        // Left out for the friend's round, where the test itself put the row for 4 into the book.
        if (c.opened == 1) {
            EXPECT_TRUE(book()->getOneUserBookModelWithUserId("4").userId.isEmpty());
        }

        // Overrides the default userId 25 with the id that was asked for, and gives the relation
        // that fits the opened type, so that the retry finds the right person.
        const QJsonObject found = friendRecord({{"userId", "4"}, {"isFriends", c.opened == 0 ? "1" : "0"}});
        server_.on(persontest::kChat, "searchfriends.json", okReply(QJsonArray{found}));
        server_.on(persontest::kChat, "queryfrienddetails.json", okReply(found));
        ASSERT_TRUE(ui::tap(retry));
        settle(screen);
        EXPECT_EQ(screen->friendView()->nameLab()->text(), t("周远"));
        EXPECT_FALSE(screen->personState()->isVisible());
    }
}

}  // namespace
