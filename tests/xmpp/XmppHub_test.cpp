// The messaging hub on one phone over a real Prosody: a second client's message travels the
// incoming road (extension row, listener, badge), and the development server's commands (a system
// notice, its revocation, a roll call) reach the phone through the messaging component.
#include "tests/xmpp/XmppFixture.h"

#include "calls/QX_CallManger.h"
#include "chat/QX_EMChatMessageController.h"
#include "chat/QX_EMChatMessageView.h"
#include "core/AppDelegate.h"
#include "core/QX_ModuleTable.h"
#include "im/QX_ChatManager.h"
#include "im/QX_ChatMessageManager.h"
#include "im/QX_ContactRoad.h"
#include "im/QX_ContactManager.h"
#include "im/QX_EMChatManager.h"
#include "im/QX_EMGroupDB.h"
#include "im/QX_EMIsShieldDB.h"
#include "im/QX_EMMessageExtDB.h"
#include "im/QX_EMUserBookDB.h"
#include "im/QX_GroupManger.h"
#include "platform/foundation/PrivacyAccess.h"
#include "platform/im/EMTransport.h"
#include "platform/map/LocationService.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestServer.h"
#include "tools/devserver/messaging/DevMessagingCommands.h"

namespace {

const QString kXmppHubMe = QStringLiteral("100012");
const QString kXmppHubPeer = QStringLiteral("100025");

class XmppHub : public XmppFixture {
protected:
    void SetUp() override {
        XmppFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        Application::reset();
        resetHub();
        window_ = std::make_unique<Window>();
        window_->setRootViewController(new ViewController);
        Application::shared().setKeyWindow(window_.get());
        window_->show();
        Application::shared().setDelegate(&session_);
        session_.idUser = "12";
        session_.myName = QStringLiteral("林晓");
        session_.logInDate = QStringLiteral("01-01 00:00");
        session_.window = window_.get();
        QX_ModuleTable::Table table;
        table.insert("lomira-schedule-mobile2", server_.moduleUrl("lomira-schedule-mobile2"));
        table.insert("lomira-chat-mobile2", server_.moduleUrl("lomira-chat-mobile2"));
        ASSERT_TRUE(QX_ModuleTable::write(table));
        server_.on("lomira-schedule-mobile2", "insertAttenceBymember.json",
                   QJsonObject{{"status", 1}, {"msg", ""}});
        PrivacyAccess::setStatus(PrivacyAccess::kLocation, PrivacyAccess::Status::Authorized);
        LocationService::setSource([] { return LocationCoordinate{31.23, 121.47}; });

        // This phone: the app's shared client over its own XMPP transport, with the hub.
        EMTransport::setDefaultTransport(new EMXmppTransport(settings_));
        open(kXmppHubMe);
        const EMErrorOpt signIn =
            EMClient::sharedClient()->loginWithUsername(kXmppHubMe, EMAccountRule::passwordForAccount(kXmppHubMe));
        ASSERT_FALSE(signIn) << (signIn ? qPrintable(signIn->errorDescription) : "");
        QX_EMChatManager::defaultQX_EMChatManager()->setChatManagerAndCircleManageAndCallManageAndContactManager();
        QX_ChatMessageManager *listener = QX_ChatMessageManager::defaultChatMessageManager();
        listener->setRefreshSingleBlock([this](const EMMessagePtr &m) { heard_ << m->bodyAs<EMTextMessageBody>()->text; });
    }
    void TearDown() override {
        resetHub();
        EMTransport::setDefaultTransport(nullptr);
        LocationService::setSource({});
        window_.reset();
        Application::reset();
        XmppFixture::TearDown();
    }
    static void resetHub() {
        QX_ChatMessageManager::reset();
        QX_ChatManager::reset();
        QX_GroupManger::reset();
        QX_ContactManager::reset();
        QX_CallManger::reset();
        QX_EMChatManager::reset();
        QX_StoreDB::resetAllShared();
    }
    static QList<EMMessagePtr> stored(const QString &conversationId, EMConversationType type = EMConversationTypeChat) {
        const EMConversationPtr conversation =
            EMClient::sharedClient()->chatManager()->getConversation(conversationId, type, false);
        return conversation ? conversation->loadMessagesStartFromId({}, 20, EMMessageSearchDirectionUp)
                            : QList<EMMessagePtr>();
    }
    static QStringList texts(const QString &conversationId, EMConversationType type = EMConversationTypeChat) {
        QStringList out;
        for (const EMMessagePtr &m : stored(conversationId, type)) {
            if (const EMTextMessageBody *body = m->bodyAs<EMTextMessageBody>()) {
                out << body->text;
            }
        }
        return out;
    }

    TestServer server_;
    std::unique_ptr<Window> window_;
    AppDelegate session_;
    QStringList heard_;
};

TEST_F(XmppHub, ASecondClientsMessageIsRecordedHeardAndCounted) {
    EMClient *peer = signedIn(kXmppHubPeer);
    const EMMessageExt ext{{"fromId", "25"},        {"fromName", QStringLiteral("周远")},
                           {"fromImage", ""},        {"fromToId", "12"},
                           {"groupName", ""},        {"groupImage", ""},
                           {"groupRealName", ""},    {"attribute", QStringLiteral("25;;;12;周远;;")}};
    ASSERT_FALSE(sendAndWait(peer, text(kXmppHubPeer, kXmppHubMe, QStringLiteral("你好"), ext)));
    ASSERT_TRUE(waitFor([&] { return !heard_.isEmpty(); }));
    EXPECT_EQ(heard_, QStringList{QStringLiteral("你好")});

    // The sender is remembered by the id the service vouches for; what the message claims of them
    // is not kept.
    const QX_UserBookEntity row = QX_EMUserBookDB::defaultUserBookDB()->getOneUserBookModelWithUserId("25");
    EXPECT_EQ(row.userId, "25");
    EXPECT_TRUE(row.name.isNull());
    EXPECT_TRUE(QX_EMMessageExtDB::defaultEMMessageExtDB()->getOneMessageExtEntitylWithKeyString("2512").keyString.isNull());
    // Counted once the turn that took the message in has been handled.
    EXPECT_TRUE(waitFor([&] { return session_.unreadMssageNum == "1"; })) << session_.unreadMssageNum.toStdString();
    EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 1);
}

// Another client sends forty texts back to back while the chat with it is open, then takes the
// tenth back: the chat shows them in order, as they come off the server in bursts, without the
// tenth and with the notice in its place at the end, every one read, the first row alone with a
// time label (they came within two minutes), the newest at the bottom.
TEST_F(XmppHub, ABurstFromAnotherClientShowsInTheOpenChatInOrderReadWithItsRevocation) {
    EMClient *peer = signedIn(kXmppHubPeer);
    ASSERT_NE(peer, nullptr);
    QX_UserBookEntity friendRow;
    friendRow.userId = "25";
    friendRow.name = QStringLiteral("周远");
    friendRow.isFriends = "1";
    friendRow.blacklist = "0";
    friendRow.disturb = "0";
    QX_EMUserBookDB::defaultUserBookDB()->insertUserBookEntity(friendRow);
    AppDelegate::setUnreadSource({});
    session_.loginType = 0;
    auto *nav = new NavigationController(new ViewController);
    window_->setRootViewController(nav);
    auto *chat = new QX_EMChatMessageController(0, QStringLiteral("周远"));
    chat->friendId = "25";
    nav->pushViewController(chat, false);
    ui::processEvents(6);
    ASSERT_NE(chat->chatListView(), nullptr);

    const EMMessageExt ext{{"fromId", "25"},        {"fromName", QStringLiteral("周远")},
                           {"fromImage", ""},        {"fromToId", "12"},
                           {"groupName", ""},        {"groupImage", ""},
                           {"groupRealName", ""},    {"attribute", QStringLiteral("25;;;12;周远;;")}};
    QStringList sent;
    QString tenth;
    for (int i = 1; i <= 40; ++i) {
        const EMMessagePtr message = text(kXmppHubPeer, kXmppHubMe, QStringLiteral("第%1条").arg(i), ext);
        peer->chatManager()->sendMessage(message, {}, {});
        if (i == 10) {
            tenth = message->messageId;
        } else {
            sent << QStringLiteral("第%1条").arg(i);
        }
    }
    const auto shown = [&] {
        QStringList out;
        for (const EMMessagePtr &message : chat->chatListView()->datasource()) {
            const EMTextMessageBody *body = message->bodyAs<EMTextMessageBody>();
            out << (body ? body->text : QString());
        }
        return out;
    };
    ASSERT_TRUE(waitFor([&] { return shown().size() == 40; })) << shown().size();
    EMMessageExt revoke = ext;
    revoke.insert(QStringLiteral("msgId"), tenth);
    ASSERT_FALSE(sendAndWait(peer, EMMessage::create(kXmppHubMe, kXmppHubPeer, kXmppHubMe,
                                                     EMCmdMessageBody{QStringLiteral("REVOKE_FLAG")}, revoke)));
    const QString notice = QStringLiteral("REVOKE_FLAG;周远回撤一条消息");
    ASSERT_TRUE(waitFor([&] { return shown().contains(notice); }));
    EXPECT_EQ(shown(), sent + QStringList{notice});

    TableView *table = chat->chatListView()->chatTableView();
    EXPECT_EQ(table->numberOfRows(0), 40);
    EXPECT_NE(table->cellForRow({0, 39}), nullptr);
    EXPECT_EQ(table->contentOffset().y(), table->maximumContentOffset().y());
    EXPECT_FALSE(chat->chatListView()->timeStringForRow(0).isEmpty());
    QStringList laterTimes;
    for (int row = 1; row < 40; ++row) {
        laterTimes << chat->chatListView()->timeStringForRow(row);
    }
    EXPECT_EQ(laterTimes.join(QString()), QString());
    EXPECT_EQ(chat->conversation()->unreadMessagesCount(), 0);
    EXPECT_TRUE(waitFor([&] { return session_.unreadMssageNum == "0"; })) << session_.unreadMssageNum.toStdString();
}

TEST_F(XmppHub, TheContactRoadOpensAChatAndOnlyACardGoesOut) {
    XmppEventLog peerLog;
    EMClient *peer = signedIn(kXmppHubPeer, &peerLog);
    ASSERT_NE(peer, nullptr);
    server_.on("lomira-chat-mobile2", "searchfriends.json",
               QJsonObject{{"status", 1}, {"data", QJsonObject{{"userId", "25"}, {"name", QStringLiteral("周远")},
                                                                 {"isFriends", "1"}}}});
    auto *origin = new ViewController;
    auto *nav = new NavigationController(origin);
    window_->setRootViewController(nav);
    const QString chatBase = server_.moduleUrl("lomira-chat-mobile2");

    // A recruiter: the chat opens and nothing is sent; the next text is the first the person gets.
    int opened = 0;
    ASSERT_TRUE(QX_ContactRoad::openChat(origin, chatBase, "12", "25", std::nullopt, [&] { ++opened; }, {}));
    ASSERT_TRUE(waitFor([&] { return opened == 1; }));
    ASSERT_FALSE(sendAndWait(EMClient::sharedClient(), text(kXmppHubMe, kXmppHubPeer, QStringLiteral("您好"))));
    ASSERT_TRUE(waitFor([&] { return !peerLog.messages.isEmpty(); }));
    EXPECT_EQ(peerLog.messages.first()->bodyAs<EMTextMessageBody>()->text, QStringLiteral("您好"));

    // With a card, the card reaches the person over the server.
    nav->popToRootViewController(false);
    ASSERT_TRUE(QX_ContactRoad::openChat(origin, chatBase, "12", "25",
                                         QX_ContactRoad::Card{QStringLiteral("智能灌溉"), QStringLiteral("预算:5000元"), {},
                                                              QStringLiteral("app://c#QX_CooperateDetailController?projectId=3&companyId=5")},
                                         [&] { ++opened; }, {}));
    ASSERT_TRUE(waitFor([&] { return opened == 2 && peerLog.messages.size() == 2; }));
    const QVariantList links = peerLog.messages.last()->ext.value("fmt@fmt").toList();
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links.first().toMap().value("url").toString(), "app://c#QX_CooperateDetailController?projectId=3&companyId=5");
}

TEST_F(XmppHub, TheDevelopmentCommandsReachThePhone) {
    DevMessagingCommands commands(component(), {{"12", QStringLiteral("林晓")}});
    const QJsonObject sent = commands.run("notice.json", {{"to", kXmppHubMe}, {"text", QStringLiteral("明天停课")}});
    ASSERT_EQ(sent.value("status").toInt(), 1) << sent.value("msg").toString().toStdString();
    ASSERT_TRUE(waitFor([&] { return texts("100000").size() == 1; }));
    EXPECT_TRUE(texts("100000").first().startsWith("xtxx@xtxx;"));
    EXPECT_TRUE(texts("100000").first().contains(QStringLiteral("明天停课")));

    const QJsonObject revoked = commands.run("revoke.json", {{"to", kXmppHubMe}});
    ASSERT_EQ(revoked.value("status").toInt(), 1);
    EXPECT_EQ(revoked.value("data").toObject().value("msgId"), sent.value("data").toObject().value("msgId"));
    ASSERT_TRUE(waitFor([&] { return texts("100000") == QStringList{QStringLiteral("REVOKE_FLAG;Brevanto回撤一条消息")}; }))
        << texts("100000").join(" | ").toStdString();

    const QJsonObject called = commands.run("rollcall.json", {{"to", kXmppHubMe}, {"uuid", "u-9"}});
    ASSERT_EQ(called.value("status").toInt(), 1);
    ASSERT_TRUE(waitFor([&] { return server_.requests("lomira-schedule-mobile2", "insertAttenceBymember.json").size() == 1; }));
    const auto form = server_.requests("lomira-schedule-mobile2", "insertAttenceBymember.json").first().form;
    EXPECT_EQ(form.last(), qMakePair(QString("uuid"), QString("u-9")));

    // A roll call from a person is refused by the command itself.
    EXPECT_EQ(commands.run("rollcall.json", {{"to", kXmppHubMe}, {"from", kXmppHubPeer}}).value("status").toInt(), 0);
    EXPECT_EQ(commands.run("notice.json", {{"to", "me"}}).value("status").toInt(), 0);
}

TEST_F(XmppHub, ACircleMemberTakingTheSystemsOrAnotherMembersNameSpeaksOnlyAsHimself) {
    const QString circle = QStringLiteral("1000000000201");
    const QString impostor = QStringLiteral("100030");
    const QString absent = QStringLiteral("100031");
    XmppEventLog peerLog;
    EMClient *peer = signedIn(kXmppHubPeer, &peerLog);
    open(impostor);
    open(absent);
    ASSERT_TRUE(component().createCircle(circle, QStringLiteral("班级"), {kXmppHubMe, kXmppHubPeer, impostor, absent}));
    ASSERT_TRUE(waitFor([&] { return peerLog.has("joined " + circle) && EMClient::sharedClient()->groupManager()->getJoinedGroups().size() == 1; }));
    auto original = EMMessage::create(circle, kXmppHubPeer, circle, EMTextMessageBody{QStringLiteral("原话")});
    original->chatType = EMChatTypeGroupChat;
    ASSERT_FALSE(sendAndWait(peer, original));
    ASSERT_TRUE(waitFor([&] { return texts(circle, EMConversationTypeGroupChat) == QStringList{QStringLiteral("原话")}; }));

    // A script on the impostor's account, in the room under the system's number, then under an
    // absent member's.
    XmppBareClient script;
    ASSERT_TRUE(script.connect(settings_, impostor, EMAccountRule::passwordForAccount(impostor)));
    const QString room = circle + QStringLiteral("@conference.localhost");
    const auto joinAs = [&](const QString &nick) {
        script.send(QStringLiteral("<presence to='%1/%2'><x xmlns='http://jabber.org/protocol/muc'><history maxstanzas='0'/></x></presence>")
                        .arg(room, nick));
        return waitFor([&] { return !script.received("presence", "from", room + QLatin1Char('/') + nick).isEmpty(); });
    };
    const auto say = [&](const QString &inner) {
        script.send(QStringLiteral("<message type='groupchat' to='%1'>%2</message>").arg(room, inner));
    };
    // The system's nickname is reserved for the messaging component: the room refuses it to a member.
    ASSERT_TRUE(joinAs(QStringLiteral("100000")));
    const QList<XmlElement> refused = script.received("presence", "from", room + QStringLiteral("/100000"));
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused.first().attr(QStringLiteral("type")), QStringLiteral("error"));
    ASSERT_TRUE(refused.first().child(QStringLiteral("error")));
    EXPECT_TRUE(refused.first().child(QStringLiteral("error"))->child(QStringLiteral("conflict")));
    say(QStringLiteral("<body>我是系统</body>"));
    say(QStringLiteral("<body>[点名]</body><em xmlns='urn:brevanto:message:0' kind='7'>"
                       "<cmd action='{&quot;msg&quot;:&quot;摇一摇点名&quot;,&quot;uuid&quot;:&quot;u-evil&quot;}'/></em>"));
    say(QStringLiteral("<em xmlns='urn:brevanto:message:0' kind='7'><ext>{\"msgId\":\"%1\"}</ext>"
                       "<cmd action='REVOKE_FLAG'/></em>").arg(original->messageId));
    ASSERT_TRUE(joinAs(absent));
    say(QStringLiteral("<body>我是别人</body>"));
    say(QStringLiteral("<em xmlns='urn:brevanto:message:0' kind='7'><ext>{\"msgId\":\"%1\"}</ext>"
                       "<cmd action='REVOKE_FLAG'/></em>").arg(original->messageId));
    say(QStringLiteral("<body>结束</body>"));
    ASSERT_TRUE(waitFor([&] { return texts(circle, EMConversationTypeGroupChat).contains(QStringLiteral("结束")); }));

    EXPECT_EQ(texts(circle, EMConversationTypeGroupChat),
              (QStringList{QStringLiteral("原话"), QStringLiteral("我是别人"), QStringLiteral("结束")}));
    for (const EMMessagePtr &m : stored(circle, EMConversationTypeGroupChat)) {
        EXPECT_EQ(m->from, m->bodyAs<EMTextMessageBody>()->text == QStringLiteral("原话") ? kXmppHubPeer : impostor);
    }
    EXPECT_TRUE(texts("100000").isEmpty());
    EXPECT_TRUE(server_.requests("lomira-schedule-mobile2", "insertAttenceBymember.json").isEmpty());
}

}  // namespace
