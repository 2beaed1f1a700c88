/*
 * Checks the rules for how messages and people are shown, and for which messages and calls are let
 * through. Most tests are tables of cases run through one loop, where the trace text tells which
 * case failed. The stores and the name look-up are shared by the whole process, so the fixture
 * empties them before and after each test, signs in user 12 and sets the clock. Rows a test
 * inserts are then read back through the helper, whose answers depend on those rows, on the
 * signed-in user and on the "setMessage" entry in UserDefaults.
 */
#include "im/QX_ChatMessageHelper.h"

#include "core/AppDelegate.h"
#include "im/QX_EMGroupDB.h"
#include "im/QX_EMIsShieldDB.h"
#include "im/QX_EMMessageExtDB.h"
#include "im/QX_EMPeopleDB.h"
#include "im/QX_EMUserBookDB.h"
#include "im/QX_MessageFormat.h"
#include "im/QX_PersonNames.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/im/EMChatManager.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMService.h"
#include "platform/ui/Application.h"
#include "tests/support/Text.h"
#include "tests/support/Ui.h"
#include "tests/xmppsupport/ClientSignIn.h"

#include <QTimeZone>
#include <gtest/gtest.h>
#include <optional>

namespace {

// 2016-08-10 15:00 in Shanghai.
QDateTime helperShanghai(int year, int month, int day, int hour, int minute) {
    // The zone is named, so a case means the same instant whatever zone the machine is set to.
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone("Asia/Shanghai"));
}

// By default a message from account 100025 to the signed-in user's account 100012. The timestamp
// is in milliseconds since the epoch and may stay 0 where the time plays no part.
EMMessagePtr helperText(const QString &text, qint64 timestamp = 0, const QString &from = "100025",
                        const QString &to = "100012", const EMMessageExt &ext = {}) {
    auto message = EMMessage::create(from, from, to, EMTextMessageBody{text}, ext);
    message->timestamp = timestamp;
    message->direction = EMMessageDirectionReceive;
    return message;
}

// The body merely states a path and a size, so no file has to exist. The conversation is the
// sender's even for a circle, which means the expected list keys can come only from the sender,
// the receiver and the chat kind.
EMMessagePtr helperPicture(const QString &path, QSize size, const QString &from, const QString &to,
                           EMChatType chatType = EMChatTypeChat) {
    EMImageMessageBody body;
    body.localPath = path;
    body.size = size;
    auto message = EMMessage::create(from, from, to, body);
    message->chatType = chatType;
    return message;
}

class ChatMessageHelperRules : public testing::Test {
protected:
    // The stores are emptied before the user is set, so a test begins with no rows. User 12
    // matters because people are looked up for the signed-in user, and the clock decides what
    // counts as today.
    void SetUp() override {
        resetStores();
        Application::shared().setDelegate(&session_);
        session_.idUser = QStringLiteral("12");
        Clock::setNow(helperShanghai(2016, 8, 10, 15, 0));
    }
    void TearDown() override {
        resetStores();
        // The delegate is a member of this fixture, so it has to be taken back before the fixture
        // is destroyed.
        Application::shared().setDelegate(nullptr);
    }
    // The stores and the names drawn from them are reset together, so that no name from one test
    // can answer for a person in the next.
    static void resetStores() {
        QX_StoreDB::resetAllShared();
        QX_PersonNames::reset();
    }
    static QX_EMUserBookDB *book() { return QX_EMUserBookDB::defaultUserBookDB(); }
    // Empties the user book and the shield list between the cases of one test.
    static void clearPeople() {
        book()->deleteUserBookAllObject();
        QX_EMIsShieldDB::defaultEMIsShieldDB()->replaceAllIsShieldEntities({});
    }

    AppDelegate session_;
    QX_ChatMessageHelper helper_;
};

// A label appears when more than 120000 ms lie between two messages, or when there is no message
// before. With the next message at 14:05:00, a front message at 14:03:00 gives no label and one a
// millisecond earlier gives "14:05". Another day than the clock's adds the month and day.
TEST_F(ChatMessageHelperRules, TimeLabelsFollowTheTwoMinuteRuleAndTellTodayFromOtherDays) {
    const qint64 today = helperShanghai(2016, 8, 10, 14, 5).toMSecsSinceEpoch();
    struct Case {
        const char *name;
        std::optional<qint64> front;
        qint64 next;
        QString label;
    };
    const Case cases[] = {
        {"no previous message", std::nullopt, today, "14:05"},
        {"exactly two minutes later", today - 120000, today, ""},
        {"one millisecond more", today - 120001, today, "14:05"},
        {"earlier today", today - 3600000, today, "14:05"},
        {"yesterday", std::nullopt, helperShanghai(2016, 8, 9, 14, 5).toMSecsSinceEpoch(), "08-09 14:05"},
        // The same day of the year before is not today.
        {"a year ago today", std::nullopt, helperShanghai(2015, 8, 10, 14, 5).toMSecsSinceEpoch(), "08-10 14:05"},
        {"seconds are cut, not rounded", std::nullopt, today + 59999, "14:05"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty optional becomes a null message, the first message of a chat. A timestamp of 0
        // would not do, as it is a real moment long ago.
        const EMMessagePtr front = c.front ? helperText("a", *c.front) : nullptr;
        EXPECT_EQ(QX_ChatMessageHelper::compearTwoMessageWhenTimeLabeShowWithFrontMessage(front, helperText("b", c.next)),
                  c.label);
    }
    // This call takes no earlier message and so has no two-minute rule. One second before 14:05:00
    // is 14:04:59, which is cut to "14:04".
    EXPECT_EQ(QX_ChatMessageHelper::getTheMessageSendTimeWithAMessage(helperText("b", today - 1000)), "14:04");
}

// The same message can read differently in the two places: the chat table knows the blackboard tag
// and ignores rich-link lists, while the conversation list does the opposite. Both columns
// therefore have to be filled in for a new case.
TEST_F(ChatMessageHelperRules, SummaryNamesEveryBodyKindAndTagAsEachListReadsIt) {
    const QVariantList richLink{QVariantMap{{"msgType", "txt"}, {"title", "t"}}};
    const QString notice = t("温馨提示,本版本不支持此类型消息,请升级至最新版本");
    struct Case {
        const char *name;
        EMMessageBody body;
        EMMessageExt ext;
        QString chatTable;
        QString conversationList;
    };
    // These bodies keep their default values, so the expected labels can come from the kind of
    // body and not from a path or a size.
    EMImageMessageBody image;
    EMVideoMessageBody video;
    EMVoiceMessageBody voice;
    EMFileMessageBody file;
    // A tag counts when it is the whole text before the first semicolon: "card@card" alone is a
    // card, "card@cards;x" is plain text. A card tag wins over a rich-link list in both readers. A
    // rich link needs a list with something in it, so an empty list or the number 1 leaves the
    // text as it is.
    const Case cases[] = {
        {"card", EMTextMessageBody{"card@card;25;a.png;周远;100025;friend"}, {}, t("[名片]"), t("[名片]")},
        {"card without fields", EMTextMessageBody{"card@card"}, {}, t("[名片]"), t("[名片]")},
        {"forward", EMTextMessageBody{"transpond@Vedio;7;课件"}, {}, t("[转发]"), t("[转发]")},
        {"voice call", EMTextMessageBody{t("musice@musice;语音时长：01:05")}, {}, t("[语音通话]"), t("[语音通话]")},
        {"video call", EMTextMessageBody{t("vidoce@vidoce;没有响应")}, {}, t("[视频通话]"), t("[视频通话]")},
        // A notice is the system's: from anyone else (here account "1") it is what they wrote.
        {"notice from a person", EMTextMessageBody{"xtxx@xtxx;{\"msgType\":\"txt\"}"}, {},
         "xtxx@xtxx;{\"msgType\":\"txt\"}", "xtxx@xtxx;{\"msgType\":\"txt\"}"},
        {"blackboard", EMTextMessageBody{"dzhb@dzhb;x"}, {}, t("[电子黑板]"), "dzhb@dzhb;x"},
        {"blackboard with a rich-link list", EMTextMessageBody{"dzhb@dzhb;x"}, {{"fmt@fmt", richLink}},
         t("[电子黑板]"), t("[消息]")},
        {"rich-link notice", EMTextMessageBody{notice}, {}, notice, t("[消息]")},
        {"rich-link list", EMTextMessageBody{t("看看这个")}, {{"fmt@fmt", richLink}}, t("看看这个"), t("[消息]")},
        {"empty rich-link list", EMTextMessageBody{t("看看这个")}, {{"fmt@fmt", QVariantList{}}}, t("看看这个"),
         t("看看这个")},
        {"rich-link value that is a number", EMTextMessageBody{t("看看这个")}, {{"fmt@fmt", 1}}, t("看看这个"),
         t("看看这个")},
        {"card with a rich-link list", EMTextMessageBody{"card@card;25"}, {{"fmt@fmt", richLink}}, t("[名片]"),
         t("[名片]")},
        {"plain", EMTextMessageBody{t("明天见;别迟到")}, {}, t("明天见;别迟到"), t("明天见;别迟到")},
        {"tag inside a longer word", EMTextMessageBody{"card@cards;x"}, {}, "card@cards;x", "card@cards;x"},
        // A revocation notice is the hub's only: from a person it is what they wrote.
        {"revocation text from a person", EMTextMessageBody{t("REVOKE_FLAG;周远回撤一条消息")}, {},
         t("REVOKE_FLAG;周远回撤一条消息"), t("REVOKE_FLAG;周远回撤一条消息")},
        {"image", image, {}, t("[图片]"), t("[图片]")},
        {"video", video, {}, t("[小视频]"), t("[小视频]")},
        {"location", EMLocationMessageBody{31.2, 121.4, "x"}, {}, t("[位置]"), t("[位置]")},
        {"voice", voice, {}, t("[语音]"), t("[语音]")},
        {"file", file, {}, t("[文件]"), t("[文件]")},
    };
    using Reader = QX_ChatMessageHelper::SummaryReader;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The sender is account "1", which is not a system account. That is why the notice and
        // revocation cases above expect their raw text.
        const EMMessagePtr message = EMMessage::create("1", "1", "2", c.body, c.ext);
        EXPECT_EQ(QX_ChatMessageHelper::newMessageType(message, Reader::ChatTable), c.chatTable);
        EXPECT_EQ(QX_ChatMessageHelper::newMessageType(message, Reader::ConversationList), c.conversationList);
    }
    // The conversation is still "1" and only the sender changes, so it is the sender that makes
    // the same text a notice. Both system accounts have to be recognised.
    for (const char *system : {"100000", "100100"}) {
        const EMMessagePtr notice =
            EMMessage::create("1", system, "2", EMTextMessageBody{"xtxx@xtxx;{\"msgType\":\"txt\"}"});
        EXPECT_EQ(QX_ChatMessageHelper::newMessageType(notice, Reader::ChatTable), t("[通知]")) << system;
        EXPECT_EQ(QX_ChatMessageHelper::newMessageType(notice, Reader::ConversationList), t("[通知]")) << system;
    }
    // The notice the hub put in place of a revoked message reads as its words, naming the revoker
    // as the user knows them now (whatever name the notice was written with), else by number.
    QX_UserBookEntity revoker;
    revoker.userId = "25";
    revoker.name = t("周远");
    revoker.remarkName = t("远哥");
    revoker.isFriends = "1";
    book()->insertUserBookEntity(revoker);
    // The stored text says one name in each case, yet the words follow the sender: 25 has a
    // remark, which wins over the name; 26 has no row and gets the number; 100000 is the system.
    const struct {
        const char *from;
        QString words;
    } revocations[] = {{"100025", t("远哥回撤一条消息")}, {"100026", t("100026回撤一条消息")},
                       {"100000", t("Brevanto回撤一条消息")}};
    for (const auto &r : revocations) {
        const EMMessagePtr revoked =
            EMMessage::create(r.from, r.from, "100012", EMTextMessageBody{t("REVOKE_FLAG;周远回撤一条消息")});
        // The message id is what marks the hub's own notice. The same text without it is the
        // "revocation text from a person" case above and is shown word for word.
        revoked->messageId = QX_MessageFormat::revokeNoticeKey();
        for (const Reader reader : {Reader::ChatTable, Reader::ConversationList}) {
            EXPECT_EQ(QX_ChatMessageHelper::newMessageType(revoked, reader), r.words) << r.from;
        }
    }
    // Nothing to summarise: a command, or no message.
    const EMMessagePtr command = EMMessage::create("1", "1", "2", EMCmdMessageBody{"REVOKE_FLAG"});
    // The result must be a null string and not just an empty one, so a caller can tell that there
    // is nothing to summarise from a message with an empty text.
    for (const Reader reader : {Reader::ChatTable, Reader::ConversationList}) {
        EXPECT_TRUE(QX_ChatMessageHelper::newMessageType(command, reader).isNull());
        EXPECT_TRUE(QX_ChatMessageHelper::newMessageType(nullptr, reader).isNull());
    }
}

// The second argument of the title look-up selects the kind: 1 reads the id as a circle's
// messaging number, 0 as a user id. The fallbacks differ too: a circle with a row but no name gets
// 1000000000 plus its id, so 4 becomes "1000000004", while one without a row and without messages
// keeps its full messaging number.
TEST_F(ChatMessageHelperRules, ChatTitlesOfPeopleAndCirclesFallBackToTheirNumbers) {
    QX_EMGroupEntity circle;
    circle.groupId = "3";
    circle.easemobGroupId = "1000000000003";
    circle.groupName = t("读书会");
    QX_EMGroupDB::defaultEMGroupDB()->insertGroupModel(circle);
    QX_EMGroupEntity unnamed = circle;
    unnamed.groupId = "4";
    unnamed.easemobGroupId = "1000000000004";
    // A single space has to count as no name; taken literally, it would give the chat a blank
    // title.
    unnamed.groupName = " ";
    QX_EMGroupDB::defaultEMGroupDB()->insertGroupModel(unnamed);

    QX_UserBookEntity friendRow;
    friendRow.userId = "25";
    friendRow.name = t("周远");
    friendRow.remarkName = t("远哥");
    friendRow.isFriends = "1";
    book()->insertUserBookEntity(friendRow);
    QX_UserBookEntity placeholder;
    placeholder.userId = "-1";
    placeholder.name = t("占位");
    placeholder.isFriends = "1";
    book()->insertUserBookEntity(placeholder);
    // The stored name is the system's account number, and the title must show the system's name in
    // its place.
    QX_EMPeopleDB::defaultPeopleDB()->keepPerson({"55", "", "100000", ""});

    struct Case {
        const char *id;
        int kind;
        QString title;
    };
    // A circle the user left (its row gone) is still called by what its last message says it is.
    EMService::resetDefaultService();
    // A fresh service is given the user's account, because the message below can be imported only
    // into a signed-in client's chats. A false result from these calls means there was no error.
    ASSERT_FALSE(EMService::defaultService()->createAccount("100012", "pw"));
    ASSERT_FALSE(signInAndWait(*EMClient::sharedClient(), "100012", "pw"));
    EMMessagePtr last = EMMessage::create("1000000000008", "100025", "1000000000008",
                                          EMTextMessageBody::initWithText(t("再见")), {{"groupName", t("羽毛球社")}});
    // The chat type must be set before the import, so that the message is filed as a circle's and
    // its groupName can serve as the title.
    last->chatType = EMChatTypeGroupChat;
    ASSERT_TRUE(EMClient::sharedClient()->chatManager()->importMessages({last}));

    const Case cases[] = {
        {"1000000000003", 1, t("读书会")},
        {"1000000000004", 1, "1000000004"},     // no name stored: the circle's number, never the system's name
        {"1000000000008", 1, t("羽毛球社")},     // no row: the name its messages carry
        {"1000000000009", 1, "1000000000009"},  // nothing known: its messaging number
        {"25", 0, t("远哥")},
        {"-1", 0, "Brevanto"},       // the placeholder row names nobody
        {"77", 0, "100077"},         // nobody names them: their number, never the system's name
        {"55", 0, "Brevanto"},       // a row naming the system sender
        {"0", 0, "Brevanto"},        // the system
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(helper_.getFriendOrGroupShowNameWith(c.id, c.kind), c.title);
    }
    // This look-up gives the stored name and has no fallback: an unknown circle yields a null
    // string here, whereas the title look-up above returns its number.
    EXPECT_EQ(helper_.getGroupShowNameWith("1000000000003"), t("读书会"));
    EXPECT_TRUE(helper_.getGroupShowNameWith("1000000000009").isNull());
    // Signing out and dropping the service leaves no session or account behind for the tests that
    // follow.
    ASSERT_FALSE(EMClient::sharedClient()->logout(false));
    EMService::resetDefaultService();
}

// A person is named from what the app knows of them, the same wherever a chat with them is named:
// their user-book row when they are a friend (remark first), a person look-up, a circle's member
// row of them, else their number; the same order gives their picture. Nothing a message said
// counts, nor a user-book row of somebody who is no friend.
TEST_F(ChatMessageHelperRules, APersonIsNamedFromWhatTheAppKnowsOfThem) {
    QX_EMPeopleDB *people = QX_EMPeopleDB::defaultPeopleDB();
    QX_UserBookEntity remarked;
    remarked.userId = "25";
    remarked.name = t("周远");
    remarked.remarkName = t("远哥");
    remarked.imager = "http://x/25.png";
    remarked.isFriends = "1";
    book()->insertUserBookEntity(remarked);
    // Person 25 is known twice, and the two pictures differ so that the result shows which source
    // won: the friend's row, not the look-up.
    people->keepPerson({"25", "", t("周远"), "http://x/25-old.png"});
    // A stranger remembered without a name (a standard client's message), whom a look-up names.
    QX_UserBookEntity nameless;
    nameless.userId = "26";
    book()->insertUserBookEntity(nameless);
    // The row of 26 exists but has no name. It must not end the search, or the looked-up name and
    // picture would be missed.
    people->keepPerson({"26", "", t("赵敏"), "http://x/26.png"});
    // A row of somebody who is no friend, named by an older version from their own messages.
    QX_UserBookEntity claimed;
    claimed.userId = "24";
    claimed.name = t("周远");
    claimed.isFriends = "0";
    book()->insertUserBookEntity(claimed);
    // Met only in circles: the newest member row that names them.
    people->replaceMembers("1000000000001", {{"27", "", t("王浩"), "http://x/27.png"}});
    // This second circle is stored later, so its row for 27 is the newer one. It has a name but no
    // picture, and the empty picture is expected too: name and picture come from one row and are
    // not mixed with the older row's.
    people->replaceMembers("1000000000002", {{"27", "", t("浩子"), ""}});
    // Looked up, and the server named nobody.
    people->keepPerson({"29", "", "", ""});
    struct Case {
        const char *id;
        QString name;
        QString picture;
    };
    // Where no name is found, a numeric id is shown as 100000 plus the id, so 24 gives "100024".
    // An id that is no number, such as the mail-like one, is shown unchanged.
    const Case cases[] = {
        {"25", t("远哥"), "http://x/25.png"},
        {"26", t("赵敏"), "http://x/26.png"},
        {"24", "100024", ""},
        {"27", t("浩子"), ""},
        {"28", "100028", ""},
        {"29", "100029", ""},
        {"alice@example.org", "alice@example.org", ""},
    };
    // A list naming many people at once reads the people store once, and names each the same.
    const QX_EMPeopleRows everyone = people->everyone();
    // Every person is named by each route a screen may take: by id alone, with the book row at
    // hand, as a chat title, and from the rows read in one go. A change to the order of sources in
    // one route and not in the others fails here.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const QX_UserBookEntity row = book()->getOneUserBookModelWithUserId(c.id);
        EXPECT_EQ(QX_ChatMessageHelper::personName(c.id), c.name);
        EXPECT_EQ(QX_ChatMessageHelper::personName(c.id, row), c.name);
        EXPECT_EQ(QX_ChatMessageHelper::personImage(c.id, row), c.picture);
        EXPECT_EQ(helper_.getFriendOrGroupShowNameWith(c.id, 0), c.name);
        const QX_PersonLabel together = QX_PersonNames::known(c.id, row, everyone);
        EXPECT_EQ(QX_ChatMessageHelper::personName(c.id, together), c.name);
        EXPECT_EQ(together.picture, c.picture);
        // The flag has to agree as well as the name, since a number standing in for a name would
        // otherwise look the same in both routes.
        EXPECT_EQ(together.known, QX_PersonNames::known(c.id, QString(), row).known);
    }
    // Unlike personName, this gives an empty text for somebody unknown, so the caller can tell a
    // real name from the number.
    EXPECT_TRUE(QX_ChatMessageHelper::knownPersonName("28").isEmpty());
    // In the circle, the member row of that circle comes before the others.
    EXPECT_EQ(QX_PersonNames::known("27", "1000000000001").name, t("王浩"));
    EXPECT_EQ(QX_PersonNames::known("27", "1000000000001").picture, "http://x/27.png");
    // Another signed-in user's rows name nobody here.
    session_.idUser = QStringLiteral("13");
    // Person 26 was named by the look-up stored while user 12 was signed in. With 13 signed in the
    // same id falls back to its number, so names must not be carried over when the user changes.
    EXPECT_EQ(QX_ChatMessageHelper::personName("26"), "100026");
}

TEST_F(ChatMessageHelperRules, PicturesAreFittedToTheScreen) {
    struct Case {
        QSize picture;
        QString width;
        QString height;
    };
    const Case cases[] = {
        {{300, 4000}, "50.025000", "667.000000"},   // tall: fitted to the height
        {{200, 100}, "200.000000", "100.000000"},   // small landscape keeps its size
        {{1000, 500}, "375.000000", "187.500000"},  // wide: fitted to the width
        {{375, 375}, "375.000000", "375.000000"},   // square as wide as the screen
        {{300, 500}, "300.000000", "500.000000"},   // small portrait
        {{500, 600}, "375.000000", "450.000000"},   // portrait wider than the screen
        {{2000, 3000}, "375.000000", "562.500000"}, // larger both ways, height fit too wide
        {{400, 1000}, "266.800000", "667.000000"},  // larger both ways, height fit narrow enough
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.picture.width()).arg(c.picture.height()).toStdString());
        const QSizeF size = QX_ChatMessageHelper::imageDisplaySize(c.picture, QSize(375, 667));
        // The sizes are compared as text with six decimals, the form in which the picture lists
        // store them, so tiny floating-point differences do not fail a case.
        EXPECT_EQ(QString::asprintf("%f", size.width()), c.width);
        EXPECT_EQ(QString::asprintf("%f", size.height()), c.height);
    }
}

// The list key is the other side's id followed by "images". In a single chat that is the user id,
// 25 for account 100025, whichever of the two sent the picture; for a circle it is the full
// messaging number.
TEST_F(ChatMessageHelperRules, EachConversationListsAPictureOnceUnderItsPeer) {
    const EMMessagePtr received = helperPicture("/tmp/a.jpg", {300, 4000}, "100025", "100012");
    helper_.addImageWithMessage(received, 0);
    // The same message is added a second time on purpose: the list must still hold one entry for
    // its path.
    helper_.addImageWithMessage(received, 0);
    helper_.addImageWithMessage(helperPicture("/tmp/b.jpg", {200, 100}, "100012", "100025"), 0);
    helper_.addImageWithMessage(helperPicture("/tmp/c.jpg", {200, 100}, "100026", "1000000000003",
                                              EMChatTypeGroupChat),
                                1);
    // A picture without a local path cannot be opened later, so it is left out; with it the count
    // below would be 3.
    helper_.addImageWithMessage(helperPicture("", {200, 100}, "100025", "100012"), 0);

    const QVariantList single = UserDefaults::standard().arrayForKey("25images");
    ASSERT_EQ(single.size(), 2);
    // Entries keep the order in which they were added and store the fitted size, not the picture's
    // own: 300x4000 is written as 50.025 by 667.
    EXPECT_EQ(single.at(0).toStringList(), (QStringList{"/tmp/a.jpg", "50.025000", "667.000000"}));
    EXPECT_EQ(single.at(1).toStringList(), (QStringList{"/tmp/b.jpg", "200.000000", "100.000000"}));
    EXPECT_EQ(UserDefaults::standard().arrayForKey("1000000000003images").size(), 1);
    // The circle's picture came from 100026, and it must not start a list for a single chat with
    // that sender.
    EXPECT_FALSE(UserDefaults::standard().objectForKey("26images").isValid());
}

// The flags stand in a fixed order: notices, verification, strangers. They are read only from a
// list of exactly three entries; with no value, a text or a fourth entry all three fall back
// together to on, off, on.
TEST_F(ChatMessageHelperRules, MessageSettingsReadThreeFlagsOrTheDefaults) {
    struct Case {
        const char *name;
        QVariant value;
        bool notices;
        bool verification;
        bool strangers;
    };
    // A flag is on when its entry reads "1" as text, so the number 1 in the last case counts as
    // on, while "yes" and "true" count as off.
    const Case cases[] = {
        {"missing", QVariant(), true, false, true},
        {"all on", QVariantList{"1", "1", "1"}, true, true, true},
        {"mixed", QVariantList{"0", "1", "0"}, false, true, false},
        {"four entries", QVariantList{"0", "1", "0", "1"}, true, false, true},
        {"a text", QVariant("110"), true, false, true},
        {"not \"1\"", QVariantList{"yes", 1, "true"}, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UserDefaults::standard().setObject("setMessage", c.value);
        EXPECT_EQ(QX_ChatMessageHelper::ifSetResivenewMessageShows(), c.notices);
        EXPECT_EQ(QX_ChatMessageHelper::ifSetResiveverIficationAddFriend(), c.verification);
        EXPECT_EQ(QX_ChatMessageHelper::ifSetResiveStrangerMessageShows(), c.strangers);
    }
}

// The single-chat show filter, line by line, for a message from account 100025 (user 25).
TEST_F(ChatMessageHelperRules, ShowFilterDecidesByShieldRowThenUserBookThenStrangers) {
    // A shield row, if there is one, is read first, and its mere presence changes the outcome.
    // With a row saying "0", somebody who is no friend depends on the strangers flag (case 5).
    // Without a row, being in the user book is enough even with strangers off (case 8).
    struct Person {
        QString isFriends;
        QString shield;
        QString blacklist;
    };
    struct Case {
        const char *name;
        // An empty optional means that no row is inserted, which is not the same as a row holding
        // "0". Keep the two apart when adding cases.
        std::optional<QString> shieldRow;  // its isShield
        std::optional<Person> bookRow;
        bool strangers;
        bool shown;
    };
    // An empty black-list flag is not the same as "0": a person marked shielded is hidden with "0"
    // (case 6) but shown with an empty flag (the second case 8).
    const Case cases[] = {
        {"1 shielded", "1", Person{"1", "0", "0"}, true, false},
        {"2 friend marked shielded", "0", Person{"1", "1", "0"}, true, false},
        {"3 friend black-listed", "0", Person{"1", "0", "1"}, true, false},
        {"4 friend", "0", Person{"1", "0", "0"}, false, true},
        {"5 shield row, no friend, strangers on", "0", Person{"0", "0", "0"}, true, true},
        {"5 shield row, no friend, strangers off", "0", Person{"0", "0", "0"}, false, false},
        {"5 shield row only, strangers off", "0", std::nullopt, false, false},
        {"6 marked shielded, not black-listed", std::nullopt, Person{"1", "1", "0"}, true, false},
        {"7 black-listed", std::nullopt, Person{"0", "0", "1"}, true, false},
        {"8 in the book", std::nullopt, Person{"0", "", ""}, false, true},
        {"8 marked shielded with an empty black-list flag", std::nullopt, Person{"1", "1", ""}, true, true},
        {"9 stranger, strangers off", std::nullopt, std::nullopt, false, false},
        {"10 stranger, strangers on", std::nullopt, std::nullopt, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share user 25, and a stranger let through leaves a row behind, so without this
        // a later case would find somebody already known.
        clearPeople();
        UserDefaults::standard().setObject("setMessage", QVariantList{"1", "0", c.strangers ? "1" : "0"});
        if (c.shieldRow) {
            QX_EMIsShieldEntity row;
            // Despite the field's name, the row is matched by the user id "25", not by the account
            // "100025" that the filter is called with.
            row.easemobUserName = "25";
            row.isShield = *c.shieldRow;
            QX_EMIsShieldDB::defaultEMIsShieldDB()->insertIsShieldEntity(row);
        }
        if (c.bookRow) {
            QX_UserBookEntity row;
            row.userId = "25";
            row.isFriends = c.bookRow->isFriends;
            row.shield = c.bookRow->shield;
            row.blacklist = c.bookRow->blacklist;
            book()->insertUserBookEntity(row);
        }
        EXPECT_EQ(helper_.ifAMessageShowWithMessage("100025", helperText("hi")), c.shown);
        const bool rowAfter = !book()->getOneUserBookModelWithUserId("25").userId.isEmpty();
        // The filter itself adds a row in one situation: no shield row, no book row, and the
        // message shown. So case 10 leaves a row, while case 9 and the case with nothing but a
        // shield row leave none.
        EXPECT_EQ(rowAfter, c.bookRow.has_value() || (!c.shieldRow && c.shown));
    }
}

TEST_F(ChatMessageHelperRules, AStrangerLetThroughIsRememberedUnderTheServicesSender) {
    // What the message says of its sender is not kept: the row holds the id the service vouches for.
    const EMMessageExt own{{"fromId", "25"}, {"fromName", t("周远")}, {"fromImage", "http://img/25.png"}};
    // The extension is truthful this time, with the sender's own id, and its name and picture are
    // still not taken over.
    EXPECT_TRUE(helper_.ifAMessageShowWithMessage("100025", helperText("hi", 0, "100025", "100012", own)));
    const QX_UserBookEntity remembered = book()->getOneUserBookModelWithUserId("25");
    EXPECT_EQ(remembered.userId, "25");
    EXPECT_TRUE(remembered.name.isNull());
    EXPECT_TRUE(remembered.image.isNull());
    // The new row is written with explicit "0" flags, which marks the person as no friend; their
    // row therefore does not serve as a source for names.
    EXPECT_EQ(remembered.isFriends, "0");
    EXPECT_EQ(remembered.disturb, "0");

    // An extension speaking for somebody else names nobody: the row is the sender's, unnamed.
    const EMMessageExt claimed{{"fromId", "31"}, {"fromName", t("班主任")}, {"fromImage", "http://x/t.png"}};
    EXPECT_TRUE(helper_.ifAMessageShowWithMessage("100026", helperText("hi", 0, "100026", "100012", claimed)));
    // No row may appear under the claimed id 31; it would make somebody known who has written
    // nothing.
    EXPECT_TRUE(book()->getOneUserBookModelWithUserId("31").userId.isNull());
    const QX_UserBookEntity sender = book()->getOneUserBookModelWithUserId("26");
    EXPECT_EQ(sender.userId, "26");
    EXPECT_TRUE(sender.name.isNull());
    EXPECT_TRUE(sender.image.isNull());
}

// The gate for calls is simpler than the message filter: a shield row settles the matter alone,
// whatever the black list and the strangers flag say. In the message filter a black-listed friend
// stays hidden even with a shield row of "0", so the two tables must not be made alike.
TEST_F(ChatMessageHelperRules, CallGateLetsShieldRowsDecideThenTheBookThenStrangers) {
    struct Case {
        const char *name;
        std::optional<QString> shieldRow;
        std::optional<QString> blacklist;
        bool strangers;
        bool allowed;
    };
    // In the last case the person is black-listed and strangers are off, so only the shield row of
    // "0" can explain that the call is allowed.
    const Case cases[] = {
        {"stranger, strangers on", std::nullopt, std::nullopt, true, true},
        {"stranger, strangers off", std::nullopt, std::nullopt, false, false},
        {"known", std::nullopt, QString("0"), false, true},
        {"black-listed", std::nullopt, QString("1"), true, false},
        {"shielded", QString("1"), QString("0"), true, false},
        {"shield row not shielding decides over the black list", QString("0"), QString("1"), false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearPeople();
        UserDefaults::standard().setObject("setMessage", QVariantList{"1", "0", c.strangers ? "1" : "0"});
        if (c.shieldRow) {
            QX_EMIsShieldEntity row;
            row.easemobUserName = "25";
            row.isShield = *c.shieldRow;
            QX_EMIsShieldDB::defaultEMIsShieldDB()->insertIsShieldEntity(row);
        }
        // The row carries just the id and the black-list flag. Being in the book is enough to be
        // known here, as the case "known" shows with strangers off; friendship is not needed.
        if (c.blacklist) {
            QX_UserBookEntity row;
            row.userId = "25";
            row.blacklist = *c.blacklist;
            book()->insertUserBookEntity(row);
        }
        // This is the overload without a message: it has only the account to go by, as there is no
        // text or extension when a call comes in.
        EXPECT_EQ(helper_.ifAMessageShowWithMessage("100025"), c.allowed);
    }
}

}  // namespace
