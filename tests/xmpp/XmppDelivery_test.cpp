// Delivery over a real Prosody when things go wrong: a device that dies mid-stream, messages
// from clients that are not ours, a device that starts with nothing. Every message arrives
// once: never lost, never twice.
#include "tests/xmpp/XmppFixture.h"

#include "platform/foundation/Container.h"
#include "platform/im/EMMessageStore.h"
#include "platform/im/xmpp/XmppConnection.h"
#include "tests/support/WaitLimit.h"
#include "tests/xmppsupport/ClientSignIn.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kDelAnn = QStringLiteral("110001");
const QString kDelBen = QStringLiteral("110002");
const QString kDelProbe = QStringLiteral("110099");

QStringList delTexts(const QList<EMMessagePtr> &messages) {
    QStringList out;
    for (const EMMessagePtr &m : messages) {
        if (const auto *body = m->bodyAs<EMTextMessageBody>()) out.append(body->text);
    }
    return out;
}

QStringList delStoredTexts(EMClient *c, const QString &conversationId) {
    const EMConversationPtr conversation = c->chatManager()->getConversation(conversationId, EMConversationTypeChat, false);
    return conversation ? delTexts(conversation->loadMessagesStartFromId({}, 100, EMMessageSearchDirectionUp))
                        : QStringList();
}

class XmppDelivery : public XmppFixture {
protected:
    XmppDelivery() { hibernationSeconds_ = 2; }

    // Waits until the server has given up the dropped stream of `account`'s device.
    bool waitUntilServerClosedStreamOf(const QString &account) {
        open(kDelProbe);
        XmppBareClient probe;
        if (!probe.connect(settings_, kDelProbe, EMAccountRule::passwordForAccount(kDelProbe))) return false;
        return waitUntilServerClosedStream(probe, account + QStringLiteral("@localhost/brevanto"));
    }

    // The device ends as a killed process does: its connection closes with nothing said.
    void kill(EMClient *c, TcpRelay *network) {
        network->cut();
        dropClient(c);
    }
};

TEST_F(XmppDelivery, messagesSentWhileADeadDevicesStreamWasHeldAndAfterItClosedArriveOnceEach) {
    EMClient *ann = signedIn(kDelAnn);
    XmppEventLog first;
    TcpRelay *network = nullptr;
    EMClient *ben = signedInThroughRelay(kDelBen, &network, &first);
    ASSERT_FALSE(sendAndWait(ann, text(kDelAnn, kDelBen, QStringLiteral("早上好"))));
    ASSERT_TRUE(waitFor([&] { return first.messages.size() == 1; }));
    settle(ben);
    kill(ben, network);

    // Held by the server for the dead stream: archived, never put into offline storage.
    ASSERT_FALSE(sendAndWait(ann, text(kDelAnn, kDelBen, QStringLiteral("断线时发的"))));
    ASSERT_TRUE(waitUntilServerClosedStreamOf(kDelBen));
    // No stream at all: offline storage and the archive.
    ASSERT_FALSE(sendAndWait(ann, text(kDelAnn, kDelBen, QStringLiteral("关闭后发的"))));

    XmppEventLog second;
    EMClient *again = client(&second);
    ASSERT_FALSE(signInAndWait(*again, kDelBen, EMAccountRule::passwordForAccount(kDelBen)));
    ASSERT_TRUE(waitFor([&] { return second.messages.size() >= 2; }));
    ASSERT_FALSE(sendAndWait(ann, text(kDelAnn, kDelBen, QStringLiteral("标记"))));
    ASSERT_TRUE(waitFor([&] { return delTexts(second.messages).contains(QStringLiteral("标记")); }));
    // Offline storage hands over its part first, the archive the rest; each comes once.
    QStringList arrived = delTexts(second.messages);
    arrived.sort();
    QStringList expected{QStringLiteral("断线时发的"), QStringLiteral("关闭后发的"), QStringLiteral("标记")};
    expected.sort();
    EXPECT_EQ(arrived, expected);
    EXPECT_EQ(delStoredTexts(again, kDelAnn), (QStringList{QStringLiteral("早上好"), QStringLiteral("断线时发的"),
                                                          QStringLiteral("关闭后发的"), QStringLiteral("标记")}));

    // Signing in again catches up from where the archive was read: nothing comes twice.
    ASSERT_FALSE(again->logout(false));
    XmppEventLog third;
    EMClient *later = client(&third);
    ASSERT_FALSE(signInAndWait(*later, kDelBen, EMAccountRule::passwordForAccount(kDelBen)));
    ASSERT_FALSE(sendAndWait(ann, text(kDelAnn, kDelBen, QStringLiteral("又一条"))));
    ASSERT_TRUE(waitFor([&] { return !third.messages.isEmpty(); }));
    settle(later);
    EXPECT_EQ(delTexts(third.messages), QStringList{QStringLiteral("又一条")});
    EXPECT_EQ(delStoredTexts(later, kDelAnn).size(), 5);
}

// While Ben's phone is away his tablet (another client) takes a message: it is archived, not kept
// for the phone. The next one finds no device of his online and waits in offline storage too. The
// phone signs in: offline storage hands over the newer one, the archive then the older; both are
// taken in within the receipts' wait, and Ann sees each delivered.
TEST_F(XmppDelivery, messagesCaughtUpOutOfOrderAreEachMarkedDelivered) {
    useReceiptWait(ui::scaledMs(3000));
    XmppEventLog annLog;
    EMClient *ann = signedIn(kDelAnn, &annLog);
    XmppEventLog first;
    EMClient *ben = signedIn(kDelBen, &first);
    // The phone has read its archive up to here: its next sign-in catches up from this message.
    ASSERT_FALSE(sendAndWait(ann, text(kDelAnn, kDelBen, QStringLiteral("早上好"))));
    ASSERT_TRUE(waitFor([&] { return first.messages.size() == 1; }));
    settle(ben);
    ASSERT_FALSE(ben->logout(false));

    XmppBareClient tablet;
    ASSERT_TRUE(tablet.connect(settings_, kDelBen, EMAccountRule::passwordForAccount(kDelBen), QStringLiteral("tablet")));
    const EMMessagePtr older = text(kDelAnn, kDelBen, QStringLiteral("平板收到的"));
    ASSERT_FALSE(sendAndWait(ann, older));
    ASSERT_TRUE(waitFor([&] { return !tablet.received(QStringLiteral("message"), QStringLiteral("id"), older->messageId).isEmpty(); }));
    // Away; the server answering the tablet's next request shows it took that in.
    tablet.send(QStringLiteral("<presence type='unavailable'/>"));
    tablet.send(QStringLiteral("<iq type='get' id='away' to='localhost'><ping xmlns='urn:xmpp:ping'/></iq>"));
    ASSERT_TRUE(waitFor([&] { return !tablet.received(QStringLiteral("iq"), QStringLiteral("id"), QStringLiteral("away")).isEmpty(); }));
    const EMMessagePtr newer = text(kDelAnn, kDelBen, QStringLiteral("都不在时发的"));
    ASSERT_FALSE(sendAndWait(ann, newer));

    XmppEventLog phoneLog;
    EMClient *phone = client(&phoneLog);
    ASSERT_FALSE(signInAndWait(*phone, kDelBen, EMAccountRule::passwordForAccount(kDelBen)));
    ASSERT_TRUE(waitFor([&] { return phoneLog.messages.size() == 2; }));
    EXPECT_EQ(delTexts(phoneLog.messages), (QStringList{QStringLiteral("都不在时发的"), QStringLiteral("平板收到的")}));
    EXPECT_TRUE(waitFor([&] { return older->isDeliverAcked && newer->isDeliverAcked; }))
        << older->isDeliverAcked << newer->isDeliverAcked;
    EXPECT_EQ(annLog.count(QStringLiteral("delivered ") + newer->messageId), 1);
}

TEST_F(XmppDelivery, aStandardClientsMessagesAreShownWhateverTheirIdsAndItsAddress) {
    EMClient *ann = signedIn(kDelAnn);
    XmppEventLog benLog;
    EMClient *ben = signedIn(kDelBen, &benLog);
    const EMMessagePtr fromAnn = text(kDelAnn, kDelBen, QStringLiteral("安的消息"));
    ASSERT_FALSE(sendAndWait(ann, fromAnn));
    ASSERT_TRUE(waitFor([&] { return benLog.messages.size() == 1; }));

    ASSERT_TRUE(server_->createAccount(QStringLiteral("alice"), QStringLiteral("secret")));
    XmppBareClient alice;
    ASSERT_TRUE(alice.connect(settings_, QStringLiteral("alice"), QStringLiteral("secret")));
    const QString to = kDelBen + QStringLiteral("@localhost");
    alice.send(QStringLiteral("<message type='chat' to='%1'><body>没有编号</body></message>").arg(to));
    alice.send(QStringLiteral("<message type='chat' to='%1' id='a+b/c=='><body>编号带符号</body>"
                              "<request xmlns='urn:xmpp:receipts'/></message>").arg(to));
    // The id Ann's message went by: another sender's message with it is another message.
    alice.send(QStringLiteral("<message type='chat' to='%1' id='%2'><body>同一个编号</body></message>")
                   .arg(to, fromAnn->messageId));
    ASSERT_TRUE(waitFor([&] { return benLog.messages.size() == 4; }));
    settle(ben);

    EXPECT_EQ(delTexts(benLog.messages), (QStringList{QStringLiteral("安的消息"), QStringLiteral("没有编号"),
                                                     QStringLiteral("编号带符号"), QStringLiteral("同一个编号")}));
    QStringList wireIds;
    QSet<QString> keys;
    for (const EMMessagePtr &m : benLog.messages) {
        wireIds.append(m->wireId);
        keys.insert(m->messageId);
    }
    EXPECT_EQ(wireIds.mid(1).join(QLatin1Char('|')).toStdString(), ("|a+b/c==|" + fromAnn->messageId).toStdString());
    EXPECT_EQ(keys.size(), 4);  // every message has a key of its own
    EXPECT_EQ(benLog.messages.at(1)->from, QStringLiteral("alice@localhost"));
    EXPECT_EQ(ben->chatManager()->getMessageWithMessageId(fromAnn->messageId)->from, kDelAnn);
    EXPECT_EQ(delStoredTexts(ben, QStringLiteral("alice@localhost")).size(), 3);
    EXPECT_EQ(delStoredTexts(ben, kDelAnn), QStringList{QStringLiteral("安的消息")});
    QStringList conversations;
    for (const EMConversationPtr &c : ben->chatManager()->getAllConversations()) conversations.append(c->conversationId());
    EXPECT_TRUE(conversations.contains(QStringLiteral("alice@localhost")));

    // The receipt names the id Alice gave; an answer goes to her address.
    ASSERT_TRUE(waitFor([&] {
        for (const XmlElement &e : alice.got) {
            const XmlElement *received = e.child(QStringLiteral("received"), QStringLiteral("urn:xmpp:receipts"));
            if (received && received->attr(QStringLiteral("id")) == QLatin1String("a+b/c==")) return true;
        }
        return false;
    }));
    const EMErrorOpt answered = sendAndWait(ben, text(kDelBen, QStringLiteral("alice@localhost"), QStringLiteral("收到")));
    ASSERT_FALSE(answered) << (answered ? answered->errorDescription.toStdString() : "");
    ASSERT_TRUE(waitFor([&] {
        for (const XmlElement &e : alice.got) {
            if (e.name() == QLatin1String("message") && e.childText(QStringLiteral("body")) == QStringLiteral("收到")) return true;
        }
        return false;
    }));
}

TEST_F(XmppDelivery, aTextLongerThanTheAppSendsIsNeverMarkedSent) {
    EMClient *ann = signedIn(kDelAnn);
    XmppEventLog benLog;
    signedIn(kDelBen, &benLog);
    const EMMessagePtr tooLong = text(kDelAnn, kDelBen, QString(65537, QChar(0x4E2D)));
    const EMErrorOpt refused = sendAndWait(ann, tooLong);
    ASSERT_TRUE(refused);
    EXPECT_EQ(tooLong->status, EMMessageStatusFailed);
    const EMMessagePtr longest = text(kDelAnn, kDelBen, QString(65536, QChar(0x4E2D)));
    EXPECT_FALSE(sendAndWait(ann, longest));
    ASSERT_TRUE(waitFor([&] { return !benLog.messages.isEmpty(); }));
    EXPECT_EQ(benLog.messages.size(), 1);
    EXPECT_EQ(benLog.messages.first()->bodyAs<EMTextMessageBody>()->text.size(), 65536);
}

// A send counts as sent only once the server has taken it: one the server refuses (no such
// account) fails, also when the stream's acknowledgements confirm sends, and the next one to a
// real account goes through.
TEST_F(XmppDelivery, aSendTheServerRefusesFailsAndTheNextGoesThrough) {
    EMClient *ann = signedIn(kDelAnn);
    XmppEventLog benLog;
    signedIn(kDelBen, &benLog);
    ASSERT_FALSE(sendAndWait(ann, text(kDelAnn, kDelBen, QStringLiteral("第一句"))));
    const EMMessagePtr nobody = text(kDelAnn, QStringLiteral("119999"), QStringLiteral("有人吗"));
    const EMErrorOpt refused = sendAndWait(ann, nobody);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, EMErrorUserNotFound);
    EXPECT_EQ(nobody->status, EMMessageStatusFailed);
    ASSERT_FALSE(sendAndWait(ann, text(kDelAnn, kDelBen, QStringLiteral("第二句"))));
    ASSERT_TRUE(waitFor([&] { return benLog.messages.size() == 2; }));
    EXPECT_EQ(delTexts(benLog.messages), (QStringList{QStringLiteral("第一句"), QStringLiteral("第二句")}));
}

// A wait for the server's acknowledgement names whoever waits, and a connection is let go of (a
// sign-out, a restart) while waits are open: from then on nothing of it reaches anyone, neither
// the acknowledgement nor the word that it will not come, also what it had queued already.
TEST_F(XmppDelivery, aConnectionLetGoOfWhileSendsWaitForTheServerHandsNothingOver) {
    open(kDelAnn);
    auto connection = std::make_unique<XmppConnection>();
    bool connected = false;
    connection->onConnected = [&](bool) { connected = true; };
    XmppStream::Settings s;
    s.jid = kDelAnn + QLatin1Char('@') + settings_.domain;
    s.password = EMAccountRule::passwordForAccount(kDelAnn);
    s.resource = QStringLiteral("brevanto");
    s.host = settings_.host;
    s.port = settings_.port;
    connection->open(s);
    ASSERT_TRUE(waitFor([&] { return connected; }));
    // Stream management enabled and counting: a first wait is answered by the acknowledgement.
    // (Until the server's word that it counts comes, a wait is told it cannot be answered so.)
    XmlElement presence(QStringLiteral("presence"));
    bool counted = false;
    for (int attempt = 0; attempt < 50 && !counted; ++attempt) {
        connection->send(presence);
        bool answered = false;
        connection->whenAcknowledged([&] { answered = counted = true; }, [&] { answered = true; });
        ASSERT_TRUE(waitFor([&] { return answered; }));
    }
    ASSERT_TRUE(counted);
    int heard = 0;
    for (int i = 0; i < 20; ++i) {
        connection->send(presence);
        connection->whenAcknowledged([&heard] { ++heard; }, [&heard] { ++heard; });
    }
    XmppConnection *const retired = connection.get();
    XmppConnection::retire(std::move(connection));
    ASSERT_TRUE(waitFor([&] { return retired->hasStopped(); }));
    // Whatever the protocol thread handed over before it stopped was queued before this marker.
    bool marker = false;
    QMetaObject::invokeMethod(qApp, [&marker] { marker = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(waitFor([&] { return marker; }));
    EXPECT_EQ(heard, 0);
}

TEST_F(XmppDelivery, aFreshDeviceRestoresWhatTheAccountSentFromTheArchive) {
    EMClient *ann = signedIn(kDelAnn);
    EMClient *ben = signedIn(kDelBen);
    const EMMessagePtr first = text(kDelAnn, kDelBen, QStringLiteral("第一句"));
    ASSERT_FALSE(sendAndWait(ann, first));
    ASSERT_FALSE(sendAndWait(ben, text(kDelBen, kDelAnn, QStringLiteral("回答"))));
    const EMMessagePtr second = text(kDelAnn, kDelBen, QStringLiteral("第二句"));
    ASSERT_FALSE(sendAndWait(ann, second));
    ASSERT_TRUE(waitFor([&] { return delStoredTexts(ann, kDelBen).size() == 3; }));
    ASSERT_FALSE(ann->logout(false));
    // A new phone: nothing of this account on it.
    ASSERT_TRUE(QDir(Container::appData() + QStringLiteral("/im/") + kDelAnn).removeRecursively());

    EMClient *fresh = client();
    ASSERT_FALSE(signInAndWait(*fresh, kDelAnn, EMAccountRule::passwordForAccount(kDelAnn)));
    ASSERT_TRUE(waitFor([&] { return delStoredTexts(fresh, kDelBen).size() == 3; }));
    settle(fresh);
    const EMConversationPtr conversation = fresh->chatManager()->getConversation(kDelBen, EMConversationTypeChat, false);
    const QList<EMMessagePtr> restored = conversation->loadMessagesStartFromId({}, 10, EMMessageSearchDirectionUp);
    ASSERT_EQ(restored.size(), 3);
    EXPECT_EQ(delTexts(restored), (QStringList{QStringLiteral("第一句"), QStringLiteral("回答"), QStringLiteral("第二句")}));
    EXPECT_EQ(restored.at(0)->messageId, first->messageId);
    EXPECT_EQ(restored.at(0)->direction, EMMessageDirectionSend);
    EXPECT_EQ(restored.at(0)->status, EMMessageStatusSucceed);
    EXPECT_EQ(restored.at(1)->direction, EMMessageDirectionReceive);
    EXPECT_EQ(restored.at(2)->messageId, second->messageId);

    // A later catch-up does not add them again.
    ASSERT_FALSE(fresh->logout(false));
    EMClient *later = client();
    ASSERT_FALSE(signInAndWait(*later, kDelAnn, EMAccountRule::passwordForAccount(kDelAnn)));
    ASSERT_FALSE(sendAndWait(ben, text(kDelBen, kDelAnn, QStringLiteral("再见"))));
    ASSERT_TRUE(waitFor([&] { return delStoredTexts(later, kDelBen).size() >= 4; }));
    settle(later);
    EXPECT_EQ(delStoredTexts(later, kDelBen).size(), 4);
}

// Ben's message store is damaged on disk: it is set aside, and the new one catches up from the
// archive's newest page as a new phone does (how far the old one had read went with it).
TEST_F(XmppDelivery, aMessageStoreSetAsideCatchesUpFromTheArchive) {
    EMClient *ann = signedIn(kDelAnn);
    EMClient *ben = signedIn(kDelBen);
    for (const QString &line : {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")}) {
        ASSERT_FALSE(sendAndWait(ann, text(kDelAnn, kDelBen, line)));
    }
    ASSERT_FALSE(sendAndWait(ben, text(kDelBen, kDelAnn, QStringLiteral("收到"))));
    ASSERT_TRUE(waitFor([&] { return delStoredTexts(ben, kDelAnn).size() == 4; }));
    settle(ben);
    ASSERT_FALSE(ben->logout(false));
    const QString file = EMClient::storeFileOf(kDelBen);
    QFile store(file);
    ASSERT_TRUE(store.open(QIODevice::WriteOnly | QIODevice::Truncate));
    store.write(QByteArray(8192, 'x'));
    store.close();

    EMClient *again = client();
    ASSERT_FALSE(signInAndWait(*again, kDelBen, EMAccountRule::passwordForAccount(kDelBen)));
    ASSERT_TRUE(waitFor([&] { return delStoredTexts(again, kDelAnn).size() == 4; }));
    settle(again);
    EXPECT_EQ(delStoredTexts(again, kDelAnn),
              (QStringList{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("收到")}));
    const QStringList aside = QFileInfo(file).dir().entryList({QFileInfo(file).fileName() + QStringLiteral(".damaged-*")});
    ASSERT_EQ(aside.size(), 1) << aside.join(' ').toStdString();
}

TEST_F(XmppDelivery, aDeletedMessageStaysGoneWhenTheArchiveHandsItOverAgain) {
    EMClient *ann = signedIn(kDelAnn);
    EMClient *ben = signedIn(kDelBen);
    const EMMessagePtr gone = text(kDelAnn, kDelBen, QStringLiteral("撤回的"));
    ASSERT_FALSE(sendAndWait(ann, gone));
    ASSERT_FALSE(sendAndWait(ann, text(kDelAnn, kDelBen, QStringLiteral("留下的"))));
    ASSERT_TRUE(waitFor([&] { return delStoredTexts(ben, kDelAnn).size() == 2; }));
    settle(ben);
    const EMConversationPtr conversation = ben->chatManager()->getConversation(kDelAnn, EMConversationTypeChat, false);
    const QList<EMMessagePtr> held = conversation->loadMessagesStartFromId({}, 10, EMMessageSearchDirectionUp);
    ASSERT_EQ(held.size(), 2);
    ASSERT_TRUE(conversation->deleteMessageWithId(held.first()->messageId));
    ASSERT_FALSE(ben->logout(false));
    // The device lost where it had read the archive to (the server let that position expire): the
    // next sign-in takes its newest page, which still holds the deleted message.
    {
        EMMessageStore store;
        ASSERT_TRUE(store.open(EMClient::storeFileOf(kDelBen)));
        ASSERT_FALSE(store.archivePosition(XmppSession::kOwnArchive).isEmpty());
        ASSERT_TRUE(store.setArchivePosition(XmppSession::kOwnArchive, QString()));
    }

    XmppEventLog log;
    EMClient *again = client(&log);
    ASSERT_FALSE(signInAndWait(*again, kDelBen, EMAccountRule::passwordForAccount(kDelBen)));
    ASSERT_FALSE(sendAndWait(ann, text(kDelAnn, kDelBen, QStringLiteral("标记"))));
    ASSERT_TRUE(waitFor([&] { return delStoredTexts(again, kDelAnn).contains(QStringLiteral("标记")); }));
    settle(again);
    EXPECT_EQ(delStoredTexts(again, kDelAnn), (QStringList{QStringLiteral("留下的"), QStringLiteral("标记")}));
}

}  // namespace
