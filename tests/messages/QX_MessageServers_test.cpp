#include "messages/QX_MessageServers.h"
#include "messages/QX_MessageVCManager.h"

#include "im/QX_ChatManager.h"
#include "messages/QX_MessageCellTarget.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/im/EMChatManager.h"
#include "platform/im/EMService.h"
#include "tests/messages/MessagesFixture.h"
#include "tests/xmppsupport/ClientSignIn.h"

#include <QJsonDocument>
#include <QTimeZone>

namespace {

const QString kConvMe = QStringLiteral("100012");

struct ConvCellProbe final : QX_MessageCellTarget {
    void setMessageModel(const QX_MessageCellModel &value) override { model = value; }
    void setRowBackgroundColor(const std::optional<QColor> &color) override {
        backgroundSet = true;
        background = color;
    }
    QX_MessageCellModel model;
    bool backgroundSet = false;
    std::optional<QColor> background;
};

class ConversationList : public MessagesFixture {
protected:
    void SetUp() override {
        MessagesFixture::SetUp();
        ASSERT_FALSE(service_.createAccount(kConvMe, "pw"));
        ASSERT_FALSE(signInAndWait(client_, kConvMe, "pw"));
        servers_ = std::make_unique<QX_MessageServers>();
        servers_->setClient(&client_);
    }
    void TearDown() override {
        servers_.reset();
        QX_MessageServers::setChatScreenFactory({});
        QX_EMChatManager::reset();
        EMService::resetDefaultService();
        MessagesFixture::TearDown();
    }

    // Stores a message as if it had arrived (or been sent) at `timestamp` ms.
    EMMessagePtr add(const QString &conversationId, const QString &from, const QString &to, EMMessageBody body,
                     const EMMessageExt &ext = {}, EMChatType type = EMChatTypeChat, qint64 timestamp = 1000,
                     bool read = true) {
        EMMessagePtr message = EMMessage::create(conversationId, from, to, std::move(body), ext);
        message->chatType = type;
        message->timestamp = timestamp;
        message->direction = from == kConvMe ? EMMessageDirectionSend : EMMessageDirectionReceive;
        message->isRead = read;
        EXPECT_TRUE(client_.chatManager()->importMessages({message}));
        return message;
    }
    // The same for a message the hub took in: what its extension says of its sender is kept as
    // the hub keeps it on receipt.
    EMMessagePtr receive(const QString &conversationId, EMMessageBody body, const EMMessageExt &ext) {
        EMMessagePtr message = add(conversationId, conversationId, kConvMe, std::move(body), ext);
        QX_ChatManager::defaultQXChatManager()->insertMessageExtToDBWithMessage(message);
        return message;
    }
    static EMMessageBody text(const QString &value) { return EMTextMessageBody::initWithText(value); }
    EMConversationPtr conversation(const QString &id) {
        for (const EMConversationPtr &c : client_.chatManager()->getAllConversations()) {
            if (c->conversationId() == id) {
                return c;
            }
        }
        return nullptr;
    }
    static QX_EMGroupEntity circle(const QString &groupId, const QString &imGroupId, const QString &name) {
        QX_EMGroupEntity row;
        row.groupId = groupId;
        row.easemobGroupId = imGroupId;
        row.groupName = name;
        row.groupImage = "http://img/circle" + groupId + ".png";
        return row;
    }
    static QStringList ids(const QList<EMConversationPtr> &list) {
        QStringList out;
        for (const auto &c : list) {
            out << c->conversationId();
        }
        return out;
    }
    static EMMessageExt peerExt(const QString &fromId, const QString &name, const QString &image,
                                const QString &toId = "12") {
        return {{"fromId", fromId},       {"fromName", name},   {"fromImage", image},
                {"fromToId", toId},       {"groupName", ""},    {"groupImage", ""},
                {"groupRealName", ""},    {"attribute", fromId + ";" + image + ";;" + toId + ";" + name + ";;"}};
    }

    EMService service_;
    EMClient client_{&service_};
    std::unique_ptr<QX_MessageServers> servers_;
};

// ---- order ---------------------------------------------------------------------------------------

TEST_F(ConversationList, NewestFirstWithEqualTimesInTheClientsOrderAndNoEmptyConversations) {
    add("100021", "100021", kConvMe, text("A"), {}, EMChatTypeChat, 5);
    add("100022", "100022", kConvMe, text("B"), {}, EMChatTypeChat, 9);
    add("100023", "100023", kConvMe, text("C"), {}, EMChatTypeChat, 9);
    ASSERT_TRUE(client_.chatManager()->getConversation("100024", EMConversationTypeChat, true));

    QX_MessageVCManager manager(&client_);
    const QStringList ordered = ids(manager.resortMessageSequence());
    ASSERT_EQ(manager.conversations().size(), 4);
    const QStringList clientOrder = ids(manager.conversations());
    EXPECT_EQ(ordered.size(), 3) << "a conversation without a message is not listed";
    EXPECT_EQ(ordered.last(), "100021");
    const bool bFirst = clientOrder.indexOf("100022") < clientOrder.indexOf("100023");
    EXPECT_EQ(ordered.mid(0, 2), bFirst ? QStringList({"100022", "100023"}) : QStringList({"100023", "100022"}))
        << "equal times keep the client's order";

    add("100024", "100024", kConvMe, text("D"), {}, EMChatTypeChat, 7);
    EXPECT_EQ(ids(manager.resortMessageSequence()).size(), 4) << "listed as soon as it has a message";
}

TEST_F(ConversationList, PinnedFriendsAndCirclesHeadTheListInReverseOrder) {
    QX_UserBookEntity pinned = person("31", "置顶一");
    pinned.stick = "1";
    QX_EMUserBookDB::defaultUserBookDB()->insertUserBookEntity(pinned);
    QX_EMGroupEntity pinnedCircle = circle("3", "g3", "置顶圈");
    pinnedCircle.stick = "1";
    QX_EMGroupDB::defaultEMGroupDB()->insertGroupModel(pinnedCircle);
    QX_EMUserBookDB::defaultUserBookDB()->insertUserBookEntity(person("32", "普通"));

    add("100031", "100031", kConvMe, text("oldest but pinned"), {}, EMChatTypeChat, 1);
    add("g3", "100032", "g3", text("circle"), {}, EMChatTypeGroupChat, 2);
    add("100032", "100032", kConvMe, text("newest"), {}, EMChatTypeChat, 50);
    add("100033", "100033", kConvMe, text("middle"), {}, EMChatTypeChat, 20);

    QX_MessageVCManager manager(&client_);
    const QStringList ordered = ids(manager.resortMessageSequence());
    const QStringList clientOrder = ids(manager.conversations());
    QStringList pinnedInClientOrder;
    for (const QString &id : clientOrder) {
        if (id == "100031" || id == "g3") {
            pinnedInClientOrder << id;
        }
    }
    ASSERT_EQ(pinnedInClientOrder.size(), 2);
    EXPECT_EQ(ordered, (QStringList{pinnedInClientOrder.at(1), pinnedInClientOrder.at(0), "100032", "100033"}));
}

// A message that comes in moves its conversation where the whole order would put it: to the top
// of the ones not pinned when it is the newest, else to its place among them; a pinned one stays
// among the pinned whatever its time.
TEST_F(ConversationList, AMessageMovesItsConversationWhereTheOrderPutsIt) {
    QX_UserBookEntity pinned = person("31", "置顶");
    pinned.stick = "1";
    QX_EMUserBookDB::defaultUserBookDB()->insertUserBookEntity(pinned);
    add("100031", "100031", kConvMe, text("pinned"), {}, EMChatTypeChat, 1);
    add("100032", "100032", kConvMe, text("b"), {}, EMChatTypeChat, 50);
    add("100033", "100033", kConvMe, text("c"), {}, EMChatTypeChat, 20);
    add("100034", "100034", kConvMe, text("d"), {}, EMChatTypeChat, 10);
    QX_MessageVCManager manager(&client_);
    ASSERT_EQ(ids(manager.resortMessageSequence()), (QStringList{"100031", "100032", "100033", "100034"}));
    struct Step {
        const char *conversation;
        qint64 time;
        QStringList order;
    };
    const Step steps[] = {
        {"100034", 60, {"100031", "100034", "100032", "100033"}},
        {"100033", 55, {"100031", "100034", "100033", "100032"}},  // older than the top
        {"100031", 5, {"100031", "100034", "100033", "100032"}},
        {"100032", 70, {"100031", "100032", "100034", "100033"}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.conversation);
        const QString id = QString::fromLatin1(step.conversation);
        manager.moveConversationOfMessage(add(id, id, kConvMe, text("new"), {}, EMChatTypeChat, step.time));
        EXPECT_EQ(ids(manager.messArray()), step.order);
    }
}

// Messages that share their time (a burst stores several a millisecond, a catch-up's stamps are
// whole seconds) order their conversations by when they were stored: the one stored last stands
// first, the pinned ones the other way round. Each message moves its own conversation there,
// listed or new, without reading the whole order again, and the list it leaves is the one a
// reload reads.
TEST_F(ConversationList, EqualTimesStandInTheOrderTheyWereStoredAndMoveByThemselves) {
    QX_UserBookEntity pinned = person("31", "置顶一");
    pinned.stick = "1";
    QX_EMUserBookDB::defaultUserBookDB()->insertUserBookEntity(pinned);
    QX_UserBookEntity pinnedToo = person("35", "置顶二");
    pinnedToo.stick = "1";
    QX_EMUserBookDB::defaultUserBookDB()->insertUserBookEntity(pinnedToo);
    add("100031", "100031", kConvMe, text("p"), {}, EMChatTypeChat, 40);
    add("100032", "100032", kConvMe, text("b"), {}, EMChatTypeChat, 40);
    add("100033", "100033", kConvMe, text("c"), {}, EMChatTypeChat, 40);
    add("100034", "100034", kConvMe, text("d"), {}, EMChatTypeChat, 40);
    QX_MessageVCManager manager(&client_);
    ASSERT_EQ(ids(manager.resortMessageSequence()), (QStringList{"100031", "100034", "100033", "100032"}));
    struct Step {
        const char *conversation;
        qint64 time;
        QStringList order;
    };
    const Step steps[] = {
        {"100032", 40, {"100031", "100032", "100034", "100033"}},  // as old as all: stored last
        {"100033", 40, {"100031", "100033", "100032", "100034"}},
        {"100036", 40, {"100031", "100036", "100033", "100032", "100034"}},  // new to the list
        {"100034", 30, {"100031", "100036", "100033", "100032", "100034"}},  // older: stays last
        {"100037", 30, {"100031", "100036", "100033", "100032", "100034", "100037"}},
        {"100035", 40, {"100031", "100035", "100036", "100033", "100032", "100034", "100037"}},  // pinned, new
        {"100031", 40, {"100035", "100031", "100036", "100033", "100032", "100034", "100037"}},  // pinned: last
        {"100034", 40, {"100035", "100031", "100034", "100036", "100033", "100032", "100037"}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.conversation);
        const QString id = QString::fromLatin1(step.conversation);
        const QX_MessageVCManager::Placement placement =
            manager.moveConversationOfMessage(add(id, id, kConvMe, text("new"), {}, EMChatTypeChat, step.time));
        EXPECT_FALSE(placement.rebuilt) << "moved by itself";
        EXPECT_EQ(ids(manager.messArray()), step.order);
        QX_MessageVCManager reloaded(&client_);
        EXPECT_EQ(ids(reloaded.resortMessageSequence()), step.order) << "a reload reads the same order";
        EXPECT_EQ(ids(manager.conversations()), ids(reloaded.conversations())) << "and the client's";
    }
}

// ---- rows ----------------------------------------------------------------------------------------

TEST_F(ConversationList, RowModelsOfSystemSendersPeersAndCircles) {
    QX_UserBookEntity known = person("25", QString());
    known.remarkName = "远哥";
    known.imager = "http://img/25.png";
    known.stick = "1";
    QX_EMUserBookDB::defaultUserBookDB()->insertUserBookEntity(known);
    QX_EMGroupDB::defaultEMGroupDB()->insertGroupModel(circle("3", "g3", "羽毛球社"));

    add("100000", "100000", kConvMe, text("欢迎"), {{"fromId", "0"}, {"fromName", "Brevanto"}});
    add("100100", "100100", kConvMe, text("系统"));
    add("100200", kConvMe, "100200", text("我发的"));
    add("100101", kConvMe, "100101", text("to 100100? no"), {});
    add("100025", "100025", kConvMe, text("hi"), peerExt("25", "周远", "http://img/ext25.png"), EMChatTypeChat, 1000,
        false);
    receive("100026", text("stranger"), peerExt("26", "陌生人", "http://img/26.png"));
    add("100027", "100027", kConvMe, text("claims another"), peerExt("25", "冒充", "http://img/fake.png"));
    add("100028", kConvMe, "100028", text("I wrote first"), peerExt("12", "林晓", "http://img/12.png", "28"));
    add("g3", "100025", "g3", text("群消息"),
        {{"fromId", "25"}, {"groupImage", "http://img/ext-circle.png"}, {"fromToId", "g3"}}, EMChatTypeGroupChat);
    add("room", "100025", "room", text("room"), {}, EMChatTypeChatRoom);
    add("alice@example.org", "alice@example.org", kConvMe, text("hello"), peerExt("25", "冒充", "http://img/fake.png"));
    // Circles the user left: no row in the store any more.
    add("g8", "100025", "g8", text("再见"), {{"fromId", "25"}, {"groupName", "读书会"}}, EMChatTypeGroupChat);
    add("g9", "100025", "g9", text("再见"), {{"fromId", "25"}}, EMChatTypeGroupChat);

    const struct {
        const char *conversation;
        const char *name;
        const char *icon;
        const char *idString;  // nullptr: not set
        const char *sign;
        QX_MessageServers::RowBackground background;
    } cases[] = {
        {"100000", "Brevanto", "", nullptr, "BrevantoChat", QX_MessageServers::RowBackground::Cleared},
        {"100100", "Brevanto", "web_defaut_system", "100", "BrevantoChat", QX_MessageServers::RowBackground::Cleared},
        // Named and pictured by the user book, whatever the message claims.
        {"100025", "远哥", "http://img/25.png", "25", "friendChat", QX_MessageServers::RowBackground::Pinned},
        // A stranger's claim is not kept: nothing names them yet.
        {"100026", "100026", "", "26", "friendChat", QX_MessageServers::RowBackground::Cleared},
        // Nobody names them: their number, as the chat's title calls them.
        {"100027", "100027", "", "27", "friendChat", QX_MessageServers::RowBackground::Cleared},
        {"100028", "100028", "", "28", "friendChat", QX_MessageServers::RowBackground::Cleared},
        // The stored icon: a member who does not own the circle does not picture it.
        {"g3", "羽毛球社", "http://img/circle3.png", "g3", "groupChat", QX_MessageServers::RowBackground::Cleared},
        {"room", "", "", nullptr, "", QX_MessageServers::RowBackground::Unchanged},
        {"alice@example.org", "alice@example.org", "", "alice@example.org", "friendChat",
         QX_MessageServers::RowBackground::Cleared},
        {"g8", "读书会", "", "g8", "groupChat", QX_MessageServers::RowBackground::Cleared},
        {"g9", "g9", "", "g9", "groupChat", QX_MessageServers::RowBackground::Cleared},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.conversation);
        const EMConversationPtr conv = conversation(c.conversation);
        ASSERT_TRUE(conv);
        const QX_MessageServers::Row row = servers_->messageRowForConversation(conv);
        EXPECT_EQ(row.model.friendName, c.name);
        EXPECT_EQ(row.model.icon, c.icon);
        if (c.idString) {
            EXPECT_EQ(row.model.idString, c.idString);
        } else {
            EXPECT_TRUE(row.model.idString.isNull());
        }
        EXPECT_EQ(row.model.chatSign, c.sign);
        EXPECT_EQ(row.background, c.background);
        EXPECT_EQ(row.model.message, conv->latestMessage()->bodyAs<EMTextMessageBody>()->text);
    }
    // The user writing to "100100" makes an ordinary row.
    add("100100", kConvMe, "100100", text("回复"), {}, EMChatTypeChat, 5000);
    const QX_MessageServers::Row reply = servers_->messageRowForConversation(conversation("100100"));
    EXPECT_EQ(reply.model.chatSign, "friendChat");
    EXPECT_EQ(reply.model.idString, "100");

    ConvCellProbe cell;
    const QList<EMConversationPtr> list{conversation("100025")};
    servers_->messageServersCellForRowAtIndexPath({0, 0}, &cell, list);
    EXPECT_EQ(cell.model.msgCount, 1);
    ASSERT_TRUE(cell.backgroundSet);
    EXPECT_EQ(cell.background, QColor(207, 222, 245));
    ConvCellProbe untouched;
    servers_->messageServersCellForRowAtIndexPath({0, 1}, &untouched, list);
    EXPECT_FALSE(untouched.backgroundSet);
}

TEST_F(ConversationList, SummariesForEveryTagAndBodyKind) {
    const QVariantList richLink{QVariantMap{{"msgType", "txt"}, {"title", "t"}}};
    const struct {
        const char *name;
        EMMessageBody body;
        EMMessageExt ext;
        QString summary;
    } cases[] = {
        {"card", text("card@card;25;http://a;周远;100025;friend"), {}, "[名片]"},
        {"forward", text("transpond@Vedio;57;课件"), {}, "[转发]"},
        {"voice call", text("musice@musice;语音时长：01:05"), {}, "[语音通话]"},
        {"video call", text("vidoce@vidoce;没有响应"), {}, "[视频通话]"},
        // Only the system's notice reads "[通知]": a person's text shaped like it is that text.
        {"notice from a person", text("xtxx@xtxx;{\"msgType\":\"txt\"}"), {}, "xtxx@xtxx;{\"msgType\":\"txt\"}"},
        {"rich link notice", text("温馨提示,本版本不支持此类型消息,请升级至最新版本"), {}, "[消息]"},
        {"rich link list", text("看看这个"), {{"fmt@fmt", richLink}}, "[消息]"},
        {"empty rich link list", text("看看这个"), {{"fmt@fmt", QVariantList{}}}, "看看这个"},
        {"blackboard", text("dzhb@dzhb;x"), {}, "dzhb@dzhb;x"},
        {"plain", text("你好;世界"), {}, "你好;世界"},
        {"revocation", text("REVOKE_FLAG;周远回撤一条消息"), {}, "REVOKE_FLAG;周远回撤一条消息"},
        {"image", EMImageMessageBody{}, {}, "[图片]"},
        {"video", EMVideoMessageBody{}, {}, "[小视频]"},
        {"location", EMLocationMessageBody::initWithLatitude(39.9, 116.4, "北京"), {}, "[位置]"},
        {"voice", EMVoiceMessageBody{}, {}, "[语音]"},
        {"file", EMFileMessageBody{}, {}, "[文件]"},
        {"command", EMCmdMessageBody::initWithAction("REVOKE_FLAG"), {}, ""},
    };
    // Each case is the latest message of a conversation of its own; the row shows its summary.
    int peer = 100030;
    for (const auto &c : cases) {
        const QString id = QString::number(peer++);
        add(id, id, kConvMe, c.body, c.ext);
        const EMConversationPtr listed = conversation(id);
        ASSERT_TRUE(listed) << c.name;
        EXPECT_EQ(servers_->messageRowForConversation(listed).model.message, c.summary) << c.name;
    }
    ASSERT_TRUE(client_.chatManager()->getConversation("100099", EMConversationTypeChat, true));
    EXPECT_EQ(servers_->messageRowForConversation(conversation("100099")).model.message, "")
        << "a conversation without a message";
    EXPECT_EQ(QX_MessageServers::lastMessageTime(nullptr), "");
}

TEST_F(ConversationList, TimeTextsCompareTheWholeDate) {
    const QTimeZone shanghai("Asia/Shanghai");
    Clock::setNow(QDateTime(QDate(2017, 1, 1), QTime(8, 0), shanghai));
    const auto at = [&](int y, int m, int d, int h, int min, int ms = 0) {
        EMMessagePtr message = EMMessage::create("100025", "100025", kConvMe, text("x"));
        message->timestamp = QDateTime(QDate(y, m, d), QTime(h, min), shanghai).toMSecsSinceEpoch() + ms;
        return QX_MessageServers::lastMessageTime(message);
    };
    EXPECT_EQ(at(2017, 1, 1, 7, 30), "07:30");
    EXPECT_EQ(at(2017, 1, 1, 0, 0, 999), "00:00") << "milliseconds are cut, not rounded";
    EXPECT_EQ(at(2016, 12, 31, 23, 59), "12-31 23:59");
    EXPECT_EQ(at(2016, 1, 1, 7, 30), "01-01 07:30") << "the same day of last year is not today";
}

// ---- extension, bubbles --------------------------------------------------------------------------

TEST_F(ConversationList, CircleEditNoticesAddCirclesOnlyFromTheSystemAccounts) {
    const QString circleJson =
        R"({"groupId":"7","image":"http://img/7.png","groupType":"1","groupName":"新圈","masterUserId":"25","easemobGroupId":"g7"})";
    const EMMessageExt ext{{"fromId", "0"}, {"circle", circleJson}, {"other", "no json"}};
    const QString edit = QStringLiteral("xtxx@xtxx;{\"msgType\":\"circleUserEdit\"}");

    EMMessagePtr fromPeer = EMMessage::create("100025", "100025", kConvMe, text(edit), ext);
    servers_->getExtEntityWithEMMessage(fromPeer);
    EXPECT_TRUE(QX_EMGroupDB::defaultEMGroupDB()->getOnegroupListModelWithEasemobGroupId("g7").groupId.isNull());

    EMMessagePtr plainNotice =
        EMMessage::create("100000", "100000", kConvMe, text("xtxx@xtxx;{\"msgType\":\"txt\"}"), ext);
    servers_->getExtEntityWithEMMessage(plainNotice);
    EXPECT_TRUE(QX_EMGroupDB::defaultEMGroupDB()->getOnegroupListModelWithEasemobGroupId("g7").groupId.isNull());

    EMMessagePtr fromSystem = EMMessage::create("100000", "100000", kConvMe, text(edit), ext);
    const QX_EMMessageExtEntity entity = servers_->getExtEntityWithEMMessage(fromSystem);
    EXPECT_EQ(entity.fromId, "0");
    const QX_EMGroupEntity added = QX_EMGroupDB::defaultEMGroupDB()->getOnegroupListModelWithEasemobGroupId("g7");
    EXPECT_EQ(added.groupId, "7");
    EXPECT_EQ(added.groupName, "新圈");
    EXPECT_EQ(added.oldUserId, "25");
    EXPECT_EQ(added.groupImage, "http://img/7.png");
    EXPECT_EQ(added.other5, "MessageAdd");
    servers_->getExtEntityWithEMMessage(fromSystem);
    EXPECT_TRUE(QX_EMGroupDB::defaultEMGroupDB()->getAllgroupListModelToArray().isEmpty())
        << "a circle learned from a message is not one of the user's own";

    EMMessagePtr mine = EMMessage::create("100025", kConvMe, "100025", text("x"), peerExt("12", "林晓", "http://a"));
    EXPECT_EQ(servers_->getExtEntityWithEMMessage(mine), QX_EMMessageExtEntity{}) << "the user's own message";
}

// A bubble's name and picture are the sender's as the app knows them in that chat: the user book
// (a friend), the circle's member row, a look-up; a message's own claim only while nothing names
// the sender, never when it is somebody else's, and only for that message.
TEST_F(ConversationList, BubbleAvatarsAndNames) {
    QX_EMUserBookDB::defaultUserBookDB()->insertUserBookEntity(person("26", "吴"));
    QX_EMPeopleDB *people = QX_EMPeopleDB::defaultPeopleDB();
    people->replaceMembers("g3", {{"25", "g3", "远远", "http://img/row25.png"}});
    const auto inCircle = [](const QString &from, const EMMessageExt &ext) {
        EMMessagePtr message = EMMessage::create("g3", from, "g3", text("x"), ext);
        message->chatType = EMChatTypeGroupChat;
        return message;
    };

    EXPECT_EQ(servers_->lastMessageIconStringWithMessagae(inCircle(kConvMe, {{"fromId", "12"}})), "http://img/12.png");

    const EMMessagePtr member = inCircle("100025", {{"attribute", "25;;;g3;;;"}});
    EXPECT_EQ(servers_->lastMessageIconStringWithMessagae(member), "http://img/row25.png");
    EXPECT_EQ(servers_->lastMessageNameStringWithMessagae(member), "远远") << "the member row's card name";
    // One name and picture per sender in a chat, whatever each message says.
    const EMMessageExt claims[] = {
        {},                                                                   // another client's
        {{"fromId", "25"}, {"fromToId", "g4"}},                               // it names another circle
        {{"attribute", "25;;;100004;;;"}},                                    // its attribute names a person
        {{"fromId", "25"}, {"fromName", "周远"}, {"fromImage", "http://x/new.png"}},  // its own claim
    };
    for (const EMMessageExt &claim : claims) {
        EXPECT_EQ(servers_->lastMessageIconStringWithMessagae(inCircle("100025", claim)), "http://img/row25.png");
        EXPECT_EQ(servers_->lastMessageNameStringWithMessagae(inCircle("100025", claim)), "远远");
    }

    EXPECT_EQ(servers_->lastMessageNameStringWithMessagae(inCircle("100026", {{"attribute", "26"}})), "吴");
    EXPECT_EQ(servers_->lastMessageIconStringWithMessagae(inCircle("100026", {{"attribute", "26"}})), "");
    // A friend is the user book's, whatever they call themselves.
    EXPECT_EQ(servers_->lastMessageNameStringWithMessagae(
                  inCircle("100026", {{"fromId", "26"}, {"fromName", "吴某"}, {"groupRealName", "小吴"}})),
              "吴");
    EXPECT_EQ(servers_->lastMessageNameStringWithMessagae(
                  inCircle("100026", {{"fromId", "25"}, {"fromName", "周远"}, {"groupRealName", "远远"}})),
              "吴")
        << "a name claimed for someone else is not shown";

    // Somebody nothing names yet: each message's own claim, unless it is somebody else's.
    struct Case {
        const char *what;
        EMMessageExt ext;
        QString name;
        QString picture;
    };
    const Case cases[] = {
        {"own claim", {{"fromId", "28"}, {"fromName", "小钱"}, {"fromImage", "http://x/28.png"}}, "小钱", "http://x/28.png"},
        {"another claim of an earlier message", {{"fromId", "28"}, {"fromName", "钱钱"}}, "钱钱", ""},
        {"a friend's name", {{"fromId", "28"}, {"fromName", "吴"}}, "100028", ""},
        {"a member's name and picture", {{"fromId", "28"}, {"fromName", "远远"}, {"fromImage", "http://img/row25.png"}},
         "100028", ""},
        {"the user's own picture", {{"fromId", "28"}, {"fromName", "小钱"}, {"fromImage", "http://img/12.png"}}, "小钱", ""},
        {"nothing claimed", {}, "100028", ""},
    };
    QList<EMMessagePtr> earlier;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        earlier << inCircle("100028", c.ext);
        EXPECT_EQ(servers_->lastMessageNameStringWithMessagae(earlier.last()), c.name);
        EXPECT_EQ(servers_->lastMessageIconStringWithMessagae(earlier.last()), c.picture);
    }
    EXPECT_EQ(servers_->lastMessageNameStringWithMessagae(earlier.first()), "小钱") << "a later claim renames nothing";
    // Once the server has answered, every message of theirs is named by it.
    people->keepPerson({"28", "", "钱多多", ""});
    for (const EMMessagePtr &message : earlier) {
        EXPECT_EQ(servers_->lastMessageNameStringWithMessagae(message), "钱多多");
        EXPECT_EQ(servers_->lastMessageIconStringWithMessagae(message), "");
    }
}

// ---- opening -------------------------------------------------------------------------------------

TEST_F(ConversationList, CircleChatsOpenWithTheirViewType) {
    const struct {
        const char *imGroupId;
        const char *groupType;
        const char *owner;
        int viewType;
    } cases[] = {{"g1", "1", "12", 0}, {"g2", "1", "25", 1}, {"g3", "3", "12", 2}, {"g4", "3", "25", 3}};
    int n = 0;
    for (const auto &c : cases) {
        ++n;
        QX_EMGroupEntity row = circle(QString::number(n), c.imGroupId, QStringLiteral("圈%1").arg(n));
        row.groupType = c.groupType;
        row.oldUserId = c.owner;
        QX_EMGroupDB::defaultEMGroupDB()->insertGroupModel(row);
        add(c.imGroupId, "100025", c.imGroupId, text("x"), {}, EMChatTypeGroupChat);
        const auto opening = servers_->chatOpeningForConversation(conversation(c.imGroupId));
        ASSERT_TRUE(opening.has_value());
        EXPECT_EQ(opening->chatType, 1);
        EXPECT_EQ(opening->groupViewType, c.viewType) << c.imGroupId;
        EXPECT_EQ(opening->groupId, QString::number(n));
        EXPECT_EQ(opening->IMGroupId, c.imGroupId);
        EXPECT_EQ(opening->title, QStringLiteral("圈%1").arg(n));
    }
    // A member's message does not rename the circle.
    add("g1", "100025", "g1", text("renamed"), {{"fromId", "25"}, {"groupName", "消息里的名字"}}, EMChatTypeGroupChat,
        2000);
    EXPECT_EQ(servers_->chatOpeningForConversation(conversation("g1"))->title, "圈1");
    add("room", "100025", "room", text("x"), {}, EMChatTypeChatRoom);
    EXPECT_FALSE(servers_->chatOpeningForConversation(conversation("room")).has_value());
}

TEST_F(ConversationList, SingleChatsOpenWithTheirOwnPeer) {
    QX_UserBookEntity friendRow = person("123", "周远");
    friendRow.imager = "http://img/123.png";
    QX_EMUserBookDB::defaultUserBookDB()->insertUserBookEntity(friendRow);

    // The user sent the last message; only "attribute" names the peer, as an account.
    add("100123", kConvMe, "100123", text("x"), {{"attribute", "12;http://img/12.png;;100123;林晓;;"}});
    auto opening = servers_->chatOpeningForConversation(conversation("100123"));
    ASSERT_TRUE(opening);
    EXPECT_EQ(opening->chatType, 0);
    EXPECT_EQ(opening->friendId, "123");
    EXPECT_EQ(opening->title, "周远");
    EXPECT_EQ(opening->friendIcon, "http://img/123.png");
    EXPECT_EQ(opening->friendViewType, 0);
    EXPECT_EQ(opening->brevanoConversation, conversation("100123"));

    // A stranger: titled and pictured by the look-up, not by what their message claims.
    receive("100026", text("x"), peerExt("26", "冒充", "http://img/fake.png"));
    QX_EMPeopleDB::defaultPeopleDB()->keepPerson({"26", "", "陌生人", "http://img/26.png"});
    opening = servers_->chatOpeningForConversation(conversation("100026"));
    EXPECT_EQ(opening->friendId, "26");
    EXPECT_EQ(opening->title, "陌生人");
    EXPECT_EQ(opening->friendIcon, "http://img/26.png");
    EXPECT_EQ(opening->friendViewType, 1) << "a stranger's row";

    // A message that claims to come from someone else still opens this conversation's peer.
    add("100027", "100027", kConvMe, text("x"), peerExt("123", "周远", "http://img/fake.png"));
    opening = servers_->chatOpeningForConversation(conversation("100027"));
    EXPECT_EQ(opening->friendId, "27");

    // A message with no extension at all (another client's) opens the conversation's peer too.
    add("100124", "100124", kConvMe, text("plain"));
    QX_EMUserBookDB::defaultUserBookDB()->insertUserBookEntity(person("124", "钱多"));
    opening = servers_->chatOpeningForConversation(conversation("100124"));
    EXPECT_EQ(opening->friendId, "124");
    EXPECT_EQ(opening->title, "钱多");
    EXPECT_EQ(opening->friendViewType, 0);

    add("100000", "100000", kConvMe, text("xtxx@xtxx;{\"msgType\":\"txt\",\"text\":\"欢迎\"}"));
    opening = servers_->chatOpeningForConversation(conversation("100000"));
    EXPECT_EQ(opening->title, "Brevanto");
    EXPECT_EQ(opening->friendId, "0");
    EXPECT_EQ(opening->friendViewType, 1);

    add("100029", "100029", kConvMe, text("xtxx@xtxx;{\"msgType\":\"txt\"}"));
    opening = servers_->chatOpeningForConversation(conversation("100029"));
    EXPECT_NE(opening->title, "Brevanto") << "only the system accounts speak as the brand";

    // An address outside the system's accounts: the chat is with that address, titled by it,
    // whatever its message claims.
    add("alice@example.org", "alice@example.org", kConvMe, text("hi"),
        {{"fromId", "124"}, {"fromName", "钱多"}, {"fromImage", "http://x/a.png"}});
    opening = servers_->chatOpeningForConversation(conversation("alice@example.org"));
    EXPECT_EQ(opening->chatType, 0);
    EXPECT_EQ(opening->title, "alice@example.org");
    EXPECT_EQ(opening->friendId, "alice@example.org");
    EXPECT_EQ(opening->friendIcon, "");
    EXPECT_EQ(opening->friendViewType, 1);

    int pushes = 0;
    int made = 0;
    QX_MessageServers::setChatScreenFactory([&](const QX_ChatOpening &o) -> ViewController * {
        ++made;
        EXPECT_EQ(o.friendId, "123");
        return nullptr;
    });
    servers_->messageServersDidSelectRowAtIndexPath({0, 0}, conversation("100123"), [&](ViewController *) { ++pushes; });
    EXPECT_EQ(made, 1);
    EXPECT_EQ(pushes, 0) << "nothing made, nothing pushed";
}

// ---- deleting ------------------------------------------------------------------------------------

TEST_F(ConversationList, DeletingKeepsFriendsAndBlackListMarksAndForgetsPictures) {
    QX_EMUserBookDB *book = QX_EMUserBookDB::defaultUserBookDB();
    book->insertUserBookEntity(person("41", "好友", "1", "0"));
    book->insertUserBookEntity(person("42", "黑名单", "1", "1"));
    QX_UserBookEntity stranger;
    stranger.userId = "43";
    stranger.name = "陌生人";
    stranger.isFriends = "0";
    book->insertUserBookEntity(stranger);
    for (const char *id : {"100041", "100042", "100043"}) {
        add(id, id, kConvMe, text("x"));
    }
    add("g3", "100041", "g3", text("x"), {}, EMChatTypeGroupChat);
    for (const char *key : {"41images", "42images", "43images", "g3images"}) {
        UserDefaults::standard().setObject(key, QVariantList{QVariantList{"/p.jpg", "1", "1"}});
    }

    QX_MessageVCManager manager(&client_);
    QList<EMConversationPtr> list = manager.resortMessageSequence();
    const auto removeId = [&](const QString &id) {
        const qsizetype row = ids(list).indexOf(id);
        EXPECT_GE(row, 0);
        return servers_->messageServersDeleteConversationWithIndexPath({0, int(row)}, list);
    };
    EXPECT_TRUE(removeId("100041"));
    EXPECT_EQ(book->getOneUserBookModelWithUserId("41").name, "好友");
    EXPECT_TRUE(removeId("100042"));
    EXPECT_EQ(book->getOneUserBookModelWithUserId("42").blacklist, "1") << "the black-list mark stays";
    EXPECT_TRUE(removeId("100043"));
    EXPECT_TRUE(book->getOneUserBookModelWithUserId("43").userId.isNull()) << "a stranger's row goes";
    EXPECT_TRUE(removeId("g3"));
    for (const char *key : {"41images", "42images", "43images", "g3images"}) {
        EXPECT_FALSE(UserDefaults::standard().contains(key)) << key;
    }
    EXPECT_TRUE(list.isEmpty());
    EXPECT_TRUE(client_.chatManager()->getAllConversations().isEmpty());

    // The client refuses (signed out): the row stays in the list.
    add("100044", "100044", kConvMe, text("x"));
    list = manager.resortMessageSequence();
    ASSERT_EQ(list.size(), 1);
    ASSERT_FALSE(client_.logout(false));
    EXPECT_FALSE(servers_->messageServersDeleteConversationWithIndexPath({0, 0}, list));
    EXPECT_EQ(list.size(), 1);
}

// ---- address-data retry --------------------------------------------------------------------------

TEST_F(ConversationList, RetryResumesTheChainAtTheStepThatFailed) {
    const QString base = chatBase();
    const QString userBook = base + "userbookinfo.json?userId=12&userType=2";
    const QString groups = base + "grouplist.json?userId=12";
    const QString shield = base + "queryshield.json?";
    const QVariantMap shieldParameters{{"userId", "12"}};
    server_.on(kChatModule, "userbookinfo.json", json(R"({"status":1,"data":[{"userId":"25","name":"周远"}]})"));
    server_.on(kChatModule, "grouplist.json",
               json(R"({"status":1,"data":[{"circleId":"3","circleName":"羽毛球社","easemobGroupId":"g3"}]})"));
    server_.on(kChatModule, "queryshield.json", json(R"({"status":1,"data":[]})"));

    int completions = 0;
    servers_->setLoginTypeBlock([&] { ++completions; });
    const struct {
        unsigned loginType;
        QStringList endpoints;
    } cases[] = {
        {3, {"userbookinfo.json", "grouplist.json", "queryshield.json"}},
        {4, {"grouplist.json", "queryshield.json"}},
        {5, {"queryshield.json"}},
        {0, {}},
        {1, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.loginType);
        server_.clearRequests();
        session_.loginType = c.loginType;
        const int before = completions;
        servers_->reqestIMDataWithmarkButtonActionWithUserBookURLString(userBook, groups, shield, shieldParameters);
        if (c.endpoints.isEmpty()) {
            ui::processEvents(5);
            ASSERT_TRUE(server_.waitUntilAllArrived());
            EXPECT_TRUE(server_.requests().isEmpty());
            continue;
        }
        ASSERT_TRUE(ui::waitFor([&] { return completions == before + 1; }));
        EXPECT_EQ(session_.loginType, 0u);
        QStringList sent;
        for (const auto &request : server_.requests()) {
            sent << request.endpoint;
        }
        EXPECT_EQ(sent, c.endpoints);
    }
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(server_.requests().isEmpty(), true);

    // A step that fails again keeps its number and calls nothing back.
    server_.on(kChatModule, "grouplist.json", json(R"({"status":0})"));
    session_.loginType = 4;
    const int before = completions;
    servers_->reqestIMDataWithmarkButtonActionWithUserBookURLString(userBook, groups, shield, shieldParameters);
    ASSERT_TRUE(server_.waitForRequests(1));
    // Its failure handled (an answer still on its way would land in the next step's chain).
    ASSERT_TRUE(server_.waitUntilAllHandled());
    EXPECT_EQ(session_.loginType, 4u);
    EXPECT_EQ(completions, before);

    // Only the most recently made list services hear of the chain's end.
    server_.on(kChatModule, "grouplist.json", json(R"({"status":1,"data":[]})"));
    int newer = 0;
    QX_MessageServers later;
    later.setLoginTypeBlock([&] { ++newer; });
    session_.loginType = 5;
    servers_->reqestIMDataWithmarkButtonActionWithUserBookURLString(userBook, groups, shield, shieldParameters);
    ASSERT_TRUE(ui::waitFor([&] { return newer == 1; }));
    EXPECT_EQ(completions, before);

    // Signing in again (loginType 2) runs the whole chain through the hub's sign-in.
    session_.loginType = 2;
    QX_EMChatManager *hub = servers_->imDataManager();
    const int signIns = hub->signInCount();
    servers_->reqestIMDataWithmarkButtonActionWithUserBookURLString(userBook, groups, shield, shieldParameters);
    EXPECT_EQ(hub->signInCount(), signIns + 1);
    EXPECT_EQ(hub->lastUserBookUrl(), userBook);
    EXPECT_EQ(hub->lastGroupListUrl(), groups);
    EXPECT_EQ(hub->lastShieldUrl(), shield);
}

}  // namespace
