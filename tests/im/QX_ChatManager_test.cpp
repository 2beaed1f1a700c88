/*
 * Sends messages through the hub and records, as strings in heard_, what the registered listener
 * callbacks receive, so that both the content and the order of the calls can be compared. Tests
 * deliver through service_ and call settle() before looking, or hand a batch straight to
 * hub_->didReceiveMessages when the moment of an effect matters. Besides the callbacks they check
 * what a message leaves behind: user-book and extension rows, circle names, stored messages,
 * unread counts and the picture lists in UserDefaults.
 */
#include "tests/im/HubFixture.h"

#include "platform/foundation/Container.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/Text.h"

#include <QDir>
#include <QImage>

namespace {

// The incoming road: what the listener hears, in order.
class IncomingRoad : public HubFixture {
protected:
    // Each callback writes its own first word, so one shown single message reads as "single x"
    // followed by "list x". The callbacks capture this fixture but sit in a shared listener, so
    // they may run only while the fixture is alive. The third "setMessage" flag lets strangers
    // through; a test about refusing them has to overwrite it.
    void SetUp() override {
        HubFixture::SetUp();
        QX_ChatMessageManager *listener = QX_ChatMessageManager::defaultChatMessageManager();
        listener->setRefreshSingleBlock([this](const EMMessagePtr &m) { heard_ << "single " + textOf(m); });
        listener->setRefreshGroupBlock([this](const EMMessagePtr &m) { heard_ << "circle " + textOf(m); });
        listener->setRefreshVCBlock([this](const EMMessagePtr &m) { heard_ << "list " + textOf(m); });
        listener->setRefreshCmdCBlock([this](const QList<EMMessagePtr> &list) {
            // Commands arrive as a list, and just its size is recorded: two entries "commands 1"
            // mean two calls with one command each, not one call with two.
            heard_ << QStringLiteral("commands %1").arg(list.size());
        });
        // No notices in these tests: they have their own.
        UserDefaults::standard().setObject("setMessage", QVariantList{"0", "0", "1"});
    }
    // A body that is no text has no words to record, so its type number in angle brackets takes
    // their place and the null body is not read.
    static QString textOf(const EMMessagePtr &m) {
        const EMTextMessageBody *body = m->bodyAs<EMTextMessageBody>();
        return body ? body->text : QStringLiteral("<%1>").arg(int(m->bodyType()));
    }
    // Builds a message for handing to the hub directly, without the service. A single chat is
    // filed under its sender and other chat types under the receiver: from kPeer to "room7" as a
    // chat room gives the conversation "room7".
    static EMMessagePtr incoming(const QString &from, const QString &to, const QString &text,
                                 const EMMessageExt &ext = {}, EMChatType type = EMChatTypeChat) {
        auto m = EMMessage::create(type == EMChatTypeChat ? from : to, from, to, EMTextMessageBody{text}, ext);
        m->chatType = type;
        m->direction = EMMessageDirectionReceive;
        return m;
    }
    // The circle's messaging number is fixed here, so this extension suits messages to that one
    // circle only. The attribute repeats the fields in one string: "26", "x" and "g" with no
    // picture give "26;;x;1000000000003;x;;g".
    static EMMessageExt circleExt(const QString &fromId, const QString &name, const QString &groupName,
                                  const QString &groupImage = {}) {
        return {{"fromId", fromId},         {"fromName", name},          {"fromImage", ""},
                {"fromToId", "1000000000003"}, {"groupName", groupName}, {"groupImage", groupImage},
                {"groupRealName", name},
                {"attribute", fromId + ";;" + name + ";1000000000003;" + name + ";" + groupImage + ";" + groupName}};
    }
    // The tests' keys are two ids written together, speaker first: "2512" is 25 to user 12, and
    // "251000000000003" is 25 in the circle. A null keyString in the result means there is no such
    // row.
    static QX_EMMessageExtEntity extRow(const QString &key) {
        return QX_EMMessageExtDB::defaultEMMessageExtDB()->getOneMessageExtEntitylWithKeyString(key);
    }

    QStringList heard_;
};

// The sender's user-book row is made before the filter, so a stranger's first message from the
// app finds it; but nothing the message claims of its sender is kept: the row holds the id the
// service vouches for, and no extension row keeps the claimed name and picture.
TEST_F(IncomingRoad, TheSendersRowIsMadeBeforeTheFilterWithNothingItClaims) {
    // Strangers are not accepted: only the row made on the way lets this one through.
    UserDefaults::standard().setObject("setMessage", QVariantList{"0", "0", "0"});
    service_->deliverTextMessage(kPeer, kMe, t("在吗"), singleExt("25", t("周远"), "http://img/25.png"));
    settle();
    EXPECT_EQ(heard_, (QStringList{t("single 在吗"), t("list 在吗")}));
    EXPECT_EQ(storedTexts(kPeer), QStringList{t("在吗")});
    const QX_UserBookEntity row = book()->getOneUserBookModelWithUserId("25");
    EXPECT_EQ(row.userId, "25");
    // Null is stricter than empty here: a claimed name stored as an empty but non-null string
    // would fail too.
    EXPECT_TRUE(row.name.isNull());
    EXPECT_TRUE(row.image.isNull());
    EXPECT_TRUE(extRow("2512").keyString.isNull());
    EXPECT_TRUE(QX_EMPeopleDB::defaultPeopleDB()->anyNamed("25").userId.isNull());
}

TEST_F(IncomingRoad, AnExtensionSpeakingForSomebodyElseRenamesNobody) {
    // The name is stored beforehand, so a rename by either of the messages below would show as a
    // changed row.
    addPerson("25", t("周远"));
    // 100026 claims to be user 25, the teacher.
    EMMessageExt claimed = singleExt("25", t("班主任"), "http://evil/t.png");
    service_->deliverTextMessage(kOther, kMe, t("交作业"), claimed);
    settle();
    EXPECT_EQ(book()->getOneUserBookModelWithUserId("25").name, t("周远"));
    EXPECT_TRUE(book()->getOneUserBookModelWithUserId("25").image.isNull());
    // Both keys are tried, the claimed speaker's and the real sender's, since a row kept under
    // either would preserve the claim.
    EXPECT_TRUE(extRow("2512").keyString.isNull());
    EXPECT_TRUE(extRow("2612").keyString.isNull());
    // The stranger is let through (strangers on) under the id the service vouches for, unnamed.
    const QX_UserBookEntity sender = book()->getOneUserBookModelWithUserId("26");
    EXPECT_EQ(sender.userId, "26");
    EXPECT_TRUE(sender.name.isNull());
    EXPECT_EQ(heard_, (QStringList{t("single 交作业"), t("list 交作业")}));

    // Nor does one that speaks for its sender: the user book is the friend list's.
    service_->deliverTextMessage(kPeer, kMe, t("改名了"), singleExt("25", t("周大远")));
    settle();
    EXPECT_EQ(book()->getOneUserBookModelWithUserId("25").name, t("周远"));
}

// The cases run in order on one circle row, and each starts from the name the one before left. The
// owner's message changes it to the autumn name, and the last case expects that name to survive an
// empty groupName. The second case shows that the sender decides, not the fromId: 100026 writing
// "25" renames nothing.
TEST_F(IncomingRoad, OnlyTheCirclesOwnerRenamesIt) {
    service_->createGroup(t("读书会"), kPeer, {kPeer, kOther, kMe}, "1000000000003");
    addCircle("3", "1000000000003", t("读书会"), "25");
    addPerson("25", t("周远"));
    addPerson("26", t("陈思雨"));
    struct Case {
        const char *from;
        EMMessageExt ext;
        QString name;
    };
    const Case cases[] = {
        {kOther, circleExt("26", t("陈思雨"), t("我的圈子")), t("读书会")},     // a member
        {kOther, circleExt("25", t("周远"), t("我的圈子")), t("读书会")},       // a member claiming the owner
        {kPeer, circleExt("25", t("周远"), t("读书会·秋")), t("读书会·秋")},    // the owner
        {kPeer, circleExt("25", t("周远"), ""), t("读书会·秋")},                // a forwarded message: no name
    };
    for (const Case &c : cases) {
        service_->deliverTextMessage(QString::fromLatin1(c.from), "1000000000003", "x", c.ext, EMChatTypeGroupChat);
        settle();
        EXPECT_EQ(circles()->getOnegroupListModelWithEasemobGroupId("1000000000003").groupName, c.name);
    }
    EXPECT_TRUE(extRow("251000000000003").keyString.isNull()) << "nothing said of people is kept";
    // A refused rename does not hide its message: all four are still announced to the circle
    // listener.
    EXPECT_EQ(heard_.count("circle x"), 4);
}

TEST_F(IncomingRoad, ListenersHearShownMessagesAndHiddenOnesVanishFromEveryConversation) {
    addPerson("25", t("周远"));
    QX_UserBookEntity blocked;
    blocked.userId = "26";
    blocked.blacklist = "1";
    book()->insertUserBookEntity(blocked);
    service_->createGroup(t("读书会"), kPeer, {kPeer, kMe}, "1000000000003");

    service_->deliverTextMessage(kPeer, kMe, "a", singleExt("25", t("周远")));
    service_->deliverTextMessage(kPeer, "1000000000003", "b", circleExt("25", t("周远"), t("读书会")),
                                 EMChatTypeGroupChat);
    service_->deliverTextMessage(kOther, kMe, "c", singleExt("26", "x"));
    settle();
    // Message "c" is missing from both callbacks because its sender is black-listed, and the
    // checks below show that it is not left in the store either.
    EXPECT_EQ(heard_, (QStringList{"single a", "list a", "circle b", "list b"}));
    EXPECT_EQ(storedTexts(kPeer), QStringList{"a"});
    EXPECT_EQ(storedTexts("1000000000003", EMConversationTypeGroupChat), QStringList{"b"});
    EXPECT_TRUE(storedTexts(kOther).isEmpty());
    // The last argument false asks for the conversation without creating it. The hidden one may be
    // gone or be there with nothing unread, and both count as 0.
    const EMConversationPtr hidden = client()->chatManager()->getConversation(kOther, EMConversationTypeChat, false);
    EXPECT_EQ(hidden ? hidden->unreadMessagesCount() : 0, 0);

    // A chat-room message reaches no listener.
    heard_.clear();
    hub_->didReceiveMessages({incoming(kPeer, "room7", "r", {}, EMChatTypeChatRoom)});
    EXPECT_TRUE(heard_.isEmpty());
}

// The notice stands between two ordinary messages, so handling that stopped at it would lose
// "third". Each of the three messages must still reach the single listener.
TEST_F(IncomingRoad, ASystemNoticeDoesNotEndTheBatchAndTheBadgeIsRecountedOnce) {
    addPerson("25", t("周远"));
    addPerson("0", "Brevanto");
    const QList<EMMessagePtr> batch{
        incoming(kPeer, kMe, "first", singleExt("25", t("周远"))),
        incoming(kSystem, kMe, "xtxx@xtxx;{\"msgType\":\"txt\",\"description\":\"hi\"}", singleExt("0", "Brevanto")),
        incoming(kPeer, kMe, "third", singleExt("25", t("周远")))};
    // Set-up may already have caused recounts, so the counter starts anew. It must still be 0 when
    // the hub returns and 1 after the events are processed: one recount for three messages.
    recounts_ = 0;
    hub_->didReceiveMessages(batch);
    EXPECT_EQ(heard_.filter("single").size(), 3);
    EXPECT_EQ(heard_.last(), "list third");
    // Once the turn that took the batch in has been handled.
    EXPECT_EQ(recounts_, 0);
    ui::processEvents();
    EXPECT_EQ(recounts_, 1);
}

TEST_F(IncomingRoad, PicturesJoinTheirConversationsListAfterTheBatch) {
    addPerson("25", t("周远"));
    QX_UserBookEntity blocked;
    blocked.userId = "26";
    blocked.blacklist = "1";
    book()->insertUserBookEntity(blocked);
    const QString path = QDir(Container::documents()).filePath("picture.png");
    // A tall picture makes the fitted size telling: 667 / 4000 = 0.16675, and 300 times that is
    // 50.025, which gives the strings expected below.
    QImage image(300, 4000, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(path));

    // The assertion leaves only this lambda, so after a failed delivery the test is marked failed
    // but the lines after the call still run.
    auto picture = [&](const QString &from, const QString &fromId) {
        auto m = EMMessage::create(from, from, kMe, EMImageMessageBody::initWithLocalPath(path, "picture.png"),
                                   singleExt(fromId, "x"));
        ASSERT_FALSE(service_->deliverMessage(m));
    };
    picture(kPeer, "25");
    picture(kOther, "26");  // black-listed: hidden, and kept out of the picture list
    settle();
    // The list is written after the batch, so settle() is not relied on for it and the test waits
    // for the one entry. An entry holds the path, the width and the height.
    ASSERT_TRUE(ui::waitFor([] { return UserDefaults::standard().arrayForKey("25images").size() == 1; }));
    const QStringList entry = UserDefaults::standard().arrayForKey("25images").first().toStringList();
    EXPECT_TRUE(QFileInfo::exists(entry.value(0)));
    EXPECT_EQ(entry.mid(1), (QStringList{"50.025000", "667.000000"}));
    // Gives a late write for the black-listed sender time to happen; otherwise a missing key might
    // only mean that it had not been written yet.
    ui::processEvents(5);
    EXPECT_FALSE(UserDefaults::standard().objectForKey("26images").isValid());

    // The list is written only once the batch is through.
    const EMMessagePtr stored = HubFixture::stored(kPeer).value(0);
    ASSERT_TRUE(stored);
    // The first delivery's entry has to go, or the immediate check below would find it and say
    // nothing about when the second one is written.
    UserDefaults::standard().removeObjectForKey("25images");
    hub_->didReceiveMessages({stored});
    EXPECT_FALSE(UserDefaults::standard().objectForKey("25images").isValid());
    ASSERT_TRUE(ui::waitFor([] { return UserDefaults::standard().arrayForKey("25images").size() == 1; }));
}

TEST_F(IncomingRoad, CommandsReachTheListenerOnce) {
    service_->deliverCmdMessage(kPeer, kMe, "ping");
    service_->deliverCmdMessage(kPeer, kMe, "{\"msg\":\"other\"}");
    settle();
    EXPECT_EQ(heard_, (QStringList{"commands 1", "commands 1"}));
    heard_.clear();
    // An empty function takes the callback away. The next command must then pass without a call,
    // and without reaching the callback set before.
    QX_ChatMessageManager::defaultChatMessageManager()->setRefreshCmdCBlock({});
    service_->deliverCmdMessage(kPeer, kMe, "ping");
    settle();
    EXPECT_TRUE(heard_.isEmpty());
}

// The listener registry and conversation access of the chat screen.
TEST_F(IncomingRoad, ANewCallbackReplacesTheOldOneAndConversationsAreReachedByTheirIds) {
    addPerson("25", t("周远"));
    QStringList second;
    QX_ChatMessageManager *listener = QX_ChatMessageManager::defaultChatMessageManager();
    // The fixture's single callback is replaced and its list callback removed, so heard_ staying
    // empty proves that neither is still called.
    listener->setRefreshSingleBlock([&](const EMMessagePtr &m) { second << textOf(m); });
    listener->setRefreshVCBlock({});
    service_->deliverTextMessage(kPeer, kMe, "one", singleExt("25", t("周远")));
    service_->deliverTextMessage(kPeer, kMe, "two", singleExt("25", t("周远")));
    settle();
    EXPECT_EQ(second, (QStringList{"one", "two"}));
    EXPECT_TRUE(heard_.isEmpty());

    const EMConversationPtr conversation = client()->chatManager()->getConversation(kPeer, EMConversationTypeChat, false);
    ASSERT_TRUE(conversation);
    EXPECT_EQ(conversation->unreadMessagesCount(), 2);
    // A limit of 1 returns the newest message, not the oldest. Reading the history also marks the
    // whole conversation read: unread goes from 2 to 0 although one message was returned.
    const QList<EMMessagePtr> history = listener->getHistoryChatMessageWithConversationId(kPeer, 1);
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(textOf(history.first()), "two");
    EXPECT_EQ(conversation->unreadMessagesCount(), 0);
    EXPECT_TRUE(listener->getHistoryChatMessageWithConversationId("100099", 5).isEmpty());

    // The message exists, but not under this conversation id, so the call reports false; the same
    // message with the right id is then deleted.
    EXPECT_FALSE(listener->deleteHistoryChatMessageWithConversationId("100099", history.first()));
    EXPECT_TRUE(listener->deleteHistoryChatMessageWithConversationId(kPeer, history.first()));
    EXPECT_EQ(storedTexts(kPeer), QStringList{"one"});
    // The order matters: this look-up must find nothing before the listener's own look-up, which
    // creates the conversation, so that the last line can find it.
    EXPECT_FALSE(client()->chatManager()->getConversation("100098", EMConversationTypeChat, false));
    EXPECT_TRUE(listener->getConversationWithConersationId("100098", EMConversationTypeChat));
    EXPECT_TRUE(client()->chatManager()->getConversation("100098", EMConversationTypeChat, false));
}

}  // namespace
