/*
 * Runs two signed-in clients against an in-process service and checks what reaches either side. A
 * test acts through a client or has the service raise something. It then waits in waitFor until
 * the expected event shows up in the Recorder attached to the client. Both fixture recorders write
 * to one shared log, so the order of events across the two clients can be compared as plain
 * strings. The container directory has to be set before the clients open their stores, and clients
 * have to go before the service whose raw pointer they were given.
 */
#include "platform/foundation/Container.h"
#include "platform/im/EMCallManager.h"
#include "platform/im/EMCallVideoView.h"
#include "platform/im/EMChatManager.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMContactManager.h"
#include "platform/im/EMGroupManager.h"
#include "platform/im/EMService.h"
#include "WaitLimit.h"
#include "tests/support/ScriptedServiceNetwork.h"
#include "tests/xmppsupport/ClientSignIn.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

namespace {

// SetUp opens accounts at the service for these three but signs in clients for the first two. What
// comes from the third is raised through the service.
const QString kAlice = QStringLiteral("100001");
const QString kBob = QStringLiteral("100002");
const QString kCarol = QStringLiteral("100003");

// Returns false when the condition stays unmet, so callers assert the result instead of running
// on. Callbacks and deliveries are handled on this thread during the wait, which is why conditions
// can read plain locals and the log without locks.
bool waitFor(const std::function<bool()> &condition) {
    return ui::waitUntil(condition, 5000);
}

// Writes every event it gets into one log, in arrival order.
struct Recorder : EMClientDelegate, EMChatManagerDelegate, EMGroupManagerDelegate, EMContactManagerDelegate,
                  EMCallManagerDelegate {
    // Keeps the log's address without owning it, so the list has to outlive the recorder.
    explicit Recorder(QStringList *log, const QString &who) : log(log), who(who) {}
    // Entries have the form "who:event", for example "bob:call connected". Tests match whole
    // entries, so changing the wording of an event breaks them.
    void add(const QString &event) { log->append(who + QLatin1Char(':') + event); }

    // The state is written as its number: tests expect "connection 1" after a dropped connection
    // and "connection 0" once it is restored.
    void didConnectionStateChanged(EMConnectionState s) override { add(QStringLiteral("connection %1").arg(s)); }
    void didAutoLoginWithError(const EMErrorOpt &e) override {
        add(e ? QStringLiteral("autologin error %1").arg(e->code) : QStringLiteral("autologin ok"));
    }
    void didLoginFromOtherDevice() override { add(QStringLiteral("other device")); }
    // Keeps the delivered objects themselves, so a test sees later changes to them, such as isRead
    // turning true. One log entry is written per message even when several come in one list.
    void didReceiveMessages(const QList<EMMessagePtr> &list) override {
        for (const auto &m : list) {
            messages.append(m);
            add(QStringLiteral("received ") + m->messageId);
        }
    }
    // Commands go to a list of their own, which lets a test show that a command did not also
    // arrive as an ordinary message.
    EMCommandOutcome didReceiveCmdMessages(const QList<EMMessagePtr> &list) override {
        for (const auto &m : list) {
            commands.append(m);
            add(QStringLiteral("cmd ") + m->bodyAs<EMCmdMessageBody>()->action);
        }
        return EMCommandOutcome::Done;
    }
    // Logs the first message alone, so the list must not be empty and further acks in the same
    // list leave no trace.
    void didReceiveHasReadAcks(const QList<EMMessagePtr> &list) override {
        add(QStringLiteral("read ack ") + list.first()->messageId);
    }
    // The three-argument arg() fills the places in one pass, so a "%1" inside the free text of the
    // message would stay as it is.
    void didJoinedGroup(const EMGroupPtr &g, const QString &inviter, const QString &message) override {
        add(QStringLiteral("joined %1 %2 %3").arg(g->groupId, inviter, message));
    }
    void didReceiveLeavedGroup(const EMGroupPtr &g, int reason) override {
        add(QStringLiteral("left %1 %2").arg(g->groupId).arg(reason));
    }
    // The invitation's text is left out of the entry, so a test that raises one with text matches
    // on group and inviter alone.
    void didReceiveGroupInvitation(const EMGroupPtr &g, const QString &inviter, const QString &) override {
        add(QStringLiteral("invited %1 %2").arg(g->groupId, inviter));
    }
    void didUpdateGroupList(const QList<EMGroupPtr> &groups) override {
        add(QStringLiteral("group list %1").arg(groups.size()));
    }
    void didReceiveAddedFromUsername(const QString &u) override { add(QStringLiteral("added by ") + u); }
    void didReceiveFriendInvitationFromUsername(const QString &u, const QString &m) override {
        add(QStringLiteral("friend request %1 %2").arg(u, m));
    }
    // A later incoming call replaces the session held here. The type is logged as a number, so a
    // video call from 100001 reads "incoming 100001 1".
    void didReceiveCallIncoming(const EMCallSessionPtr &s) override {
        lastCall = s;
        add(QStringLiteral("incoming %1 %2").arg(s->remoteUsername).arg(s->type));
    }
    void didReceiveCallConnected(const EMCallSessionPtr &) override { add(QStringLiteral("call connected")); }
    void didReceiveCallAccepted(const EMCallSessionPtr &s) override {
        add(QStringLiteral("call accepted %1").arg(s->status));
    }
    // Logs the reason first and then the session's status, so "call ended 0 0" is reason 0 with
    // status 0. The error is not recorded.
    void didReceiveCallTerminated(const EMCallSessionPtr &s, int reason, const EMErrorOpt &) override {
        add(QStringLiteral("call ended %1 %2").arg(reason).arg(s->status));
    }
    void didReceiveCallNetworkChanged(const EMCallSessionPtr &, int status) override {
        add(QStringLiteral("call network %1").arg(status));
    }

    QStringList *log;
    QString who;
    QList<EMMessagePtr> messages;
    QList<EMMessagePtr> commands;
    // Null until the first incoming call, which tests use as the condition to wait for.
    EMCallSessionPtr lastCall;
};

// Gives each test a fresh container directory, a service with three accounts, and two clients
// whose events land in log_.
class IMTest : public ::testing::Test {
protected:
    // The container is pointed at the temporary directory first, because the clients' stores and
    // files live under it. Passwords are "pw" followed by the account, such as "pw100001".
    // createAccount returns an optional error, so a false result means success.
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        Container::setHome(home_.path());
        service_ = std::make_unique<EMService>();
        for (const QString &account : {kAlice, kBob, kCarol}) ASSERT_FALSE(service_->createAccount(account, "pw" + account));
        alice_ = makeClient(kAlice, aliceEvents_);
        bob_ = makeClient(kBob, bobEvents_);
    }

    // The clients hold a raw pointer to the service and so are destroyed before it. A test may
    // already have reset one of them, and a second reset does nothing.
    void TearDown() override {
        alice_.reset();
        bob_.reset();
        service_.reset();
    }

    // The recorder is attached before the sign-in so that nothing delivered during it is missed.
    // Several tests compare the complete log, so a plain sign-in must leave no entry. EXPECT is
    // used because ASSERT cannot return from a function that has a result.
    std::unique_ptr<EMClient> makeClient(const QString &account, Recorder &recorder) {
        auto client = std::make_unique<EMClient>(service_.get());
        listen(*client, recorder);
        EXPECT_FALSE(signInAndWait(*client, account, "pw" + account));
        return client;
    }

    // One recorder serves the client and its four managers, and each call converts the pointer to
    // the delegate base it needs. A client made inside a test has no recorder until it is
    // registered there.
    static void listen(EMClient &client, Recorder &r) {
        client.addDelegate(&r);
        client.chatManager()->addDelegate(&r);
        client.groupManager()->addDelegate(&r);
        client.contactManager()->addDelegate(&r);
        client.callManager()->addDelegate(&r);
    }

    // Sends and waits for the completion; returns its error.
    EMErrorOpt send(EMClient &client, const EMMessagePtr &message) {
        // The callback refers to these locals, so the function stays here until it has run. The
        // flag is needed because an empty result is also what a successful send reports.
        bool done = false;
        EMErrorOpt result;
        client.chatManager()->sendMessage(message, nullptr, [&](const EMMessagePtr &, const EMErrorOpt &error) {
            done = true;
            result = error;
        });
        EXPECT_TRUE(waitFor([&] { return done; }));
        return result;
    }

    // The sender is fixed to the first account, so this suits sends through alice_ alone. Messages
    // from others are built with EMMessage::create.
    EMMessagePtr textTo(const QString &to, const QString &text, const EMMessageExt &ext = {}) {
        return EMMessage::create(to, kAlice, to, EMTextMessageBody{text}, ext);
    }

    // The file is flushed and closed when it goes out of scope, so the returned path can be read
    // at once. It lies in the temporary directory and disappears with it.
    QString writeFile(const QString &name, const QByteArray &data) {
        const QString path = home_.path() + QStringLiteral("/") + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }

    // A file that cannot be opened gives empty bytes, so comparing with non-empty expected data
    // fails the test instead of crashing it.
    static QByteArray readFile(const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The order of these members matters. The recorders take the address of log_, so it comes
    // before them, and the clients come last so that they are destroyed before the recorders, the
    // service and the directory.
    QTemporaryDir home_;
    QStringList log_;
    Recorder aliceEvents_{&log_, QStringLiteral("alice")};
    Recorder bobEvents_{&log_, QStringLiteral("bob")};
    std::unique_ptr<EMService> service_;
    std::unique_ptr<EMClient> alice_;
    std::unique_ptr<EMClient> bob_;
};

// Builds an extension that is hard to carry unchanged: non-ASCII text, values full of separators,
// and a list holding a map. The result is the same on every call, so a test can send one copy and
// compare the arrival with another.
EMMessageExt senderExt() {
    EMMessageExt ext;
    for (const char *key : {"fromId", "fromName", "fromImage", "fromToId", "groupName", "groupImage", "groupRealName"})
        ext.insert(QString::fromLatin1(key), QStringLiteral("值 %1").arg(QString::fromLatin1(key)));
    ext.insert(QStringLiteral("attribute"), QStringLiteral("1;http://p/1.png;;2;张三;;"));
    ext.insert(QStringLiteral("fmt@fmt"),
               QVariantList{QVariantMap{{"msgType", "txt"}, {"title", "标题"}, {"imgUrl", "http://i"},
                                        {"description", "d"}, {"url", "app://x#Y?a=1"}}});
    return ext;
}

// A plain red picture of the given size. QBuffer writes straight into data, and it has to be open
// before QImage can save to it.
QByteArray pngBytes(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

}  // namespace

// Sends six kinds of body in turn over the same two clients, then checks the common fields, the
// fields of the kind, and the attachment when there is one.
TEST_F(IMTest, EveryBodyKindArrivesWithItsExtensionAndAttachment) {
    const QByteArray voiceData("#!AMR\n voice bytes");
    const QByteArray videoData("video bytes");
    const QByteArray fileData("file bytes 文件");
    struct Case {
        EMMessageBody body;
        QByteArray attachment;  // expected after download; empty for bodies without one
    };
    EMVideoMessageBody video = EMVideoMessageBody::initWithLocalPath(writeFile("v.mp4", videoData), "v.mp4");
    // The thumbnail is a separate file from the video, so its arrival can be checked while the
    // video itself is still waiting to be downloaded.
    video.thumbnailLocalPath = writeFile("v.jpg", pngBytes(4, 4));
    video.duration = 7;
    EMVoiceMessageBody voice = EMVoiceMessageBody::initWithLocalPath(writeFile("a.amr", voiceData), "a.amr");
    voice.duration = 3;
    const QByteArray imageData = pngBytes(30, 20);
    const std::vector<Case> cases = {
        {EMTextMessageBody{"card@card;1;img;张三;100001;friend"}, {}},
        {EMImageMessageBody::initWithData(imageData, imageData), imageData},
        {voice, voiceData},
        {video, videoData},
        {EMLocationMessageBody::initWithLatitude(31.25, 121.5, "上海市"), {}},
        {EMFileMessageBody::initWithLocalPath(writeFile("doc.pdf", fileData), "报告.pdf"), fileData},
    };
    for (const Case &c : cases) {
        // Names the body type in a failure message, since the assertions below are shared by the
        // six rounds.
        SCOPED_TRACE(bodyTypeOf(c.body));
        auto sent = EMMessage::create(kBob, kAlice, kBob, c.body, senderExt());
        ASSERT_FALSE(send(*alice_, sent));
        EXPECT_EQ(sent->status, EMMessageStatusSucceed);
        // Waits for this message's id and not for a count, because the recorder still holds the
        // messages of earlier rounds. The emptiness check has to come first, as last() needs an
        // element.
        ASSERT_TRUE(waitFor([&] { return !bobEvents_.messages.isEmpty() && bobEvents_.messages.last()->messageId == sent->messageId; }));
        const EMMessagePtr got = bobEvents_.messages.last();
        EXPECT_EQ(got->from, kAlice);
        EXPECT_EQ(got->to, kBob);
        // In a one-to-one chat the conversation is named after the other party. The sender stored
        // it under 100002, and the receiver finds it under 100001.
        EXPECT_EQ(got->conversationId, kAlice);
        EXPECT_EQ(got->direction, EMMessageDirectionReceive);
        EXPECT_EQ(got->chatType, EMChatTypeChat);
        EXPECT_EQ(got->bodyType(), bodyTypeOf(c.body));
        EXPECT_EQ(got->ext, senderExt());
        if (auto *text = got->bodyAs<EMTextMessageBody>()) {
            EXPECT_EQ(text->text, "card@card;1;img;张三;100001;friend");
        }
        if (auto *loc = got->bodyAs<EMLocationMessageBody>()) {
            EXPECT_EQ(loc->latitude, 31.25);
            EXPECT_EQ(loc->longitude, 121.5);
            EXPECT_EQ(loc->address, "上海市");
        }
        // The thumbnail is already on disk when the message is delivered, although the picture
        // itself is not. Both were sent from the same bytes, so the thumbnail is compared with the
        // full image data.
        if (auto *image = got->bodyAs<EMImageMessageBody>()) {
            EXPECT_EQ(image->size, QSize(30, 20));
            EXPECT_EQ(image->thumbnailDownloadStatus, EMDownloadStatusSucceed);
            EXPECT_EQ(readFile(image->thumbnailLocalPath), imageData);
        }
        if (auto *v = got->bodyAs<EMVideoMessageBody>()) {
            EXPECT_EQ(v->duration, 7);
            EXPECT_FALSE(v->thumbnailLocalPath.isEmpty());
        }
        if (auto *v = got->bodyAs<EMVoiceMessageBody>()) {
            EXPECT_EQ(v->duration, 3);
            // Voice comes with the message.
            EXPECT_EQ(readFile(v->localPath), voiceData);
        }
        // Image, video and plain file share this part. Voice also has a file body but is left out,
        // because its file is already local and there is nothing to download.
        if (EMFileMessageBody *file = got->fileBody(); file && !got->bodyAs<EMVoiceMessageBody>()) {
            // Before the download the receiver knows the file by its remote path and length. The
            // empty local path shows that the sender's own path was not passed on.
            EXPECT_TRUE(file->remotePath.startsWith("im-store://"));
            EXPECT_TRUE(file->localPath.isEmpty());
            EXPECT_EQ(file->fileLength, c.attachment.size());
            EXPECT_EQ(file->downloadStatus, EMDownloadStatusPending);
            // Starts outside the range of percentages, so the later check for 100 also proves that
            // the progress callback ran.
            int progress = -1;
            bool done = false;
            bob_->chatManager()->downloadMessageAttachment(
                got, [&](int p) { progress = p; }, [&](const EMMessagePtr &m, const EMErrorOpt &e) {
                    EXPECT_FALSE(e);
                    EXPECT_EQ(m, got);
                    done = true;
                });
            // Checked before the event loop runs again: the call has to mark the body as
            // downloading at once and leave completion for later.
            EXPECT_EQ(file->downloadStatus, EMDownloadStatusDownloading);
            ASSERT_TRUE(waitFor([&] { return done; }));
            EXPECT_EQ(progress, 100);
            EXPECT_EQ(file->downloadStatus, EMDownloadStatusSucceed);
            EXPECT_EQ(readFile(file->localPath), c.attachment);
            // Downloads go to a directory of the receiving account, so two accounts on one device
            // do not share files.
            EXPECT_TRUE(file->localPath.startsWith(Container::appData() + "/im/" + kBob + "/files/"));
        }
    }
    // Six cases were sent, and each has to be stored exactly once. Downloading updates the stored
    // message and must not add another.
    EXPECT_EQ(bob_->chatManager()->getConversation(kAlice, EMConversationTypeChat, false)->messagesCount(), 6);
}

// Covers the order a caller may rely on: sendMessage returns, then the completion runs, then the
// receiver gets the message.
TEST_F(IMTest, CompletionComesAfterTheSendReturnsAndBeforeTheDelivery) {
    bool sending = false;
    auto message = textTo(kBob, "hi");
    // True only during the call itself. A completion run from inside sendMessage would see it set
    // and fail the check in the callback.
    sending = true;
    alice_->chatManager()->sendMessage(message, nullptr, [&](const EMMessagePtr &m, const EMErrorOpt &e) {
        EXPECT_FALSE(sending);
        EXPECT_FALSE(e);
        EXPECT_EQ(m->status, EMMessageStatusSucceed);
        log_.append("alice:completion");
    });
    sending = false;
    EXPECT_EQ(message->status, EMMessageStatusDelivering);
    // Stored at once, before the service has it.
    EXPECT_EQ(alice_->chatManager()->getConversation(kBob, EMConversationTypeChat, false)->latestMessage(), message);
    ASSERT_TRUE(waitFor([&] { return bobEvents_.messages.size() == 1; }));
    // Comparing the complete log proves both the order and that neither client reported anything
    // else.
    EXPECT_EQ(log_, (QStringList{"alice:completion", "bob:received " + message->messageId}));
}

// A failed send stays in the conversation, and sending it again reuses the same message with the
// same id.
TEST_F(IMTest, FailedSendIsMarkedFailedAndResendsTheSameMessage) {
    ScriptedServiceNetwork::of(*service_).failNextSend(kAlice);
    auto message = textTo(kBob, "once more");
    EMErrorOpt error = send(*alice_, message);
    ASSERT_TRUE(error);
    EXPECT_EQ(message->status, EMMessageStatusFailed);
    auto conversation = alice_->chatManager()->getConversation(kBob, EMConversationTypeChat, false);
    EXPECT_EQ(conversation->latestMessage()->status, EMMessageStatusFailed);
    // The service reports in order: once a later message reaches Bob, the failed one would have.
    const QString marker = service_->deliverTextMessage(kCarol, kBob, "marker");
    ASSERT_TRUE(waitFor([&] { return !bobEvents_.messages.isEmpty(); }));
    // One message, the marker, proves that the failed one was not delivered. A wait for nothing to
    // happen could not show that.
    ASSERT_EQ(bobEvents_.messages.size(), 1);
    EXPECT_EQ(bobEvents_.messages.first()->messageId, marker);

    bool done = false;
    alice_->chatManager()->resendMessage(message, nullptr, [&](const EMMessagePtr &m, const EMErrorOpt &e) {
        EXPECT_FALSE(e);
        EXPECT_EQ(m, message);
        done = true;
    });
    // Two messages at the receiver are the marker and the resent one, in that order.
    ASSERT_TRUE(waitFor([&] { return done && bobEvents_.messages.size() == 2; }));
    EXPECT_EQ(message->status, EMMessageStatusSucceed);
    EXPECT_EQ(bobEvents_.messages.last()->messageId, message->messageId);
    // Still one message, so the resend updated the stored entry instead of inserting a second.
    EXPECT_EQ(conversation->messagesCount(), 1);
}

// The cases share one client and run in order: the last two need the connection dropped and then
// the client signed out. A result is dereferenced where a failure is expected.
TEST_F(IMTest, SendFailuresAreReportedNotRaised) {
    // Missing attachment, dropped connection, unknown group, signed out.
    auto noFile = EMMessage::create(kBob, kAlice, kBob, EMFileMessageBody::initWithLocalPath("/no/such", "x"));
    EXPECT_EQ(send(*alice_, noFile)->code, EMErrorFileNotFound);
    auto group = EMMessage::create("999", kAlice, "999", EMTextMessageBody{"x"});
    // create takes no chat type, so a group message needs it set before sending. Otherwise "999"
    // would be taken for an account.
    group->chatType = EMChatTypeGroupChat;
    EXPECT_EQ(send(*alice_, group)->code, EMErrorGroupInvalidId);
    ScriptedServiceNetwork::of(*service_).drop(kAlice);
    EXPECT_EQ(send(*alice_, textTo(kBob, "x"))->code, EMErrorNetworkUnavailable);
    // The change of connection is reported through the event loop, so it may arrive after the
    // failed send has returned.
    ASSERT_TRUE(waitFor([&] { return log_.contains("alice:connection 1"); }));
    ScriptedServiceNetwork::of(*service_).restore(kAlice);
    EXPECT_FALSE(send(*alice_, textTo(kBob, "x")));
    EXPECT_TRUE(log_.contains("alice:connection 0"));
    // On the client's own thread the sign-out is complete when the call returns, so the very next
    // send is refused. From a worker thread it would follow later.
    ASSERT_FALSE(alice_->logout(true));
    EXPECT_EQ(send(*alice_, textTo(kBob, "x"))->code, EMErrorUserNotLogin);
}

TEST_F(IMTest, HistorySurvivesANewClientOnTheSameContainer) {
    QStringList ids;
    for (int i = 0; i < 3; ++i) {
        auto m = textTo(kBob, QStringLiteral("m%1").arg(i), senderExt());
        ASSERT_FALSE(send(*alice_, m));
        ids.append(m->messageId);
    }
    // Waits for delivery before the clients are destroyed, so that the receiver's store holds the
    // three messages.
    ASSERT_TRUE(waitFor([&] { return bobEvents_.messages.size() == 3; }));
    // Lets go of the delivered objects, so the history checked below has to come from the new
    // client.
    bobEvents_.messages.clear();
    bob_.reset();
    alice_.reset();

    EMClient bob(service_.get());
    ASSERT_FALSE(signInAndWait(bob, kBob, "pw" + kBob));
    const auto conversations = bob.chatManager()->getAllConversations();
    ASSERT_EQ(conversations.size(), 1);
    EXPECT_EQ(conversations.first()->conversationId(), kAlice);
    EXPECT_EQ(conversations.first()->unreadMessagesCount(), 3);
    // An empty id starts at the newest message, and Up goes towards older ones. The page itself is
    // still ordered from oldest to newest, which is why index 0 is "m0".
    const auto history = conversations.first()->loadMessagesStartFromId({}, 30, EMMessageSearchDirectionUp);
    ASSERT_EQ(history.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(history[i]->messageId, ids[i]);
        EXPECT_EQ(history[i]->bodyAs<EMTextMessageBody>()->text, QStringLiteral("m%1").arg(i));
        EXPECT_EQ(history[i]->ext, senderExt());
        EXPECT_EQ(history[i]->direction, EMMessageDirectionReceive);
    }
    // The sender's side is checked as well: the final status has to be stored, not the
    // "delivering" it had when the message was first saved.
    EMClient alice(service_.get());
    ASSERT_FALSE(signInAndWait(alice, kAlice, "pw" + kAlice));
    auto sent = alice.chatManager()->getConversation(kBob, EMConversationTypeChat, false)->latestMessage();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->status, EMMessageStatusSucceed);
    EXPECT_EQ(sent->direction, EMMessageDirectionSend);
}

// Follows one conversation through its counts: three unread, two after one is marked, then none,
// and still none after a message of its owner's.
TEST_F(IMTest, UnreadCountsAndReadMarks) {
    for (int i = 0; i < 3; ++i) service_->deliverTextMessage(kAlice, kBob, QString::number(i));
    ASSERT_TRUE(waitFor([&] { return bobEvents_.messages.size() == 3; }));
    // The last argument asks not to create a conversation, so a result here proves that the
    // delivery made it.
    auto conversation = bob_->chatManager()->getConversation(kAlice, EMConversationTypeChat, false);
    ASSERT_TRUE(conversation);
    EXPECT_EQ(conversation->unreadMessagesCount(), 3);
    EXPECT_EQ(conversation->latestMessage()->bodyAs<EMTextMessageBody>()->text, "2");
    const EMMessagePtr first = bobEvents_.messages.first();
    EXPECT_TRUE(conversation->markMessageAsReadWithId(first->messageId));
    EXPECT_TRUE(first->isRead);  // the held object sees it
    EXPECT_EQ(conversation->unreadMessagesCount(), 2);
    // An unknown id returns false and leaves the count as it was.
    EXPECT_FALSE(conversation->markMessageAsReadWithId("unknown"));
    EXPECT_TRUE(conversation->markAllMessagesAsRead());
    EXPECT_EQ(conversation->unreadMessagesCount(), 0);
    // Own messages never count as unread.
    ASSERT_FALSE(send(*bob_, EMMessage::create(kAlice, kBob, kAlice, EMTextMessageBody{"r"})));
    EXPECT_EQ(conversation->unreadMessagesCount(), 0);
    // A read ack reaches the sender, whose copy is marked.
    auto mine = textTo(kBob, "ack me");
    ASSERT_FALSE(send(*alice_, mine));
    // The fourth message is the one to acknowledge. The first three came from the service at the
    // start of the test.
    ASSERT_TRUE(waitFor([&] { return bobEvents_.messages.size() == 4; }));
    bob_->chatManager()->sendMessageReadAck(bobEvents_.messages.last());
    ASSERT_TRUE(waitFor([&] { return log_.contains("alice:read ack " + mine->messageId); }));
    // The ack changes the very object the caller sent, so a view holding it needs no reload.
    EXPECT_TRUE(mine->isReadAcked);
}

// Pages through 75 stored messages in both directions and then checks changes by id.
TEST_F(IMTest, LoadsPagesOfEarlierMessages) {
    auto conversation = bob_->chatManager()->getConversation(kCarol, EMConversationTypeChat, true);
    for (int i = 0; i < 75; ++i) {
        auto m = EMMessage::create(kCarol, kCarol, kBob, EMTextMessageBody{QString::number(i)});
        // Time stamps run from 1000 to 1037. Numbers 44 and 45 both get 1022, and 14 and 15 both
        // get 1007, so both page boundaries below cut through a pair. Paging by time stamp alone
        // would lose or repeat a message there.
        m->timestamp = 1000 + i / 2;  // pairs share a time stamp: insertion order decides
        m->direction = EMMessageDirectionReceive;
        ASSERT_TRUE(conversation->insertMessage(m));
    }
    auto texts = [](const QList<EMMessagePtr> &list) {
        QStringList out;
        for (const auto &m : list) out.append(m->bodyAs<EMTextMessageBody>()->text);
        return out;
    };
    // The newest 30 of 75 are numbers 45 to 74.
    auto page = conversation->loadMessagesStartFromId({}, 30, EMMessageSearchDirectionUp);
    ASSERT_EQ(page.size(), 30);
    EXPECT_EQ(texts(page).first(), "45");
    EXPECT_EQ(texts(page).last(), "74");
    // The message given as the start is not part of the result. Going up from 45 yields 15 to 44,
    // with no overlap between pages.
    page = conversation->loadMessagesStartFromId(page.first()->messageId, 30, EMMessageSearchDirectionUp);
    EXPECT_EQ(texts(page).first(), "15");
    EXPECT_EQ(texts(page).last(), "44");
    page = conversation->loadMessagesStartFromId(page.first()->messageId, 30, EMMessageSearchDirectionUp);
    // Only 15 messages are left, so the page is shorter than the limit. The next request, from
    // message 0, is empty.
    EXPECT_EQ(texts(page), (QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14"}));
    EXPECT_TRUE(conversation->loadMessagesStartFromId(page.first()->messageId, 30, EMMessageSearchDirectionUp).isEmpty());
    // Down means towards newer messages, nearest first: from 14 with a limit of 2 come 15 and 16.
    page = conversation->loadMessagesStartFromId(page.last()->messageId, 2, EMMessageSearchDirectionDown);
    EXPECT_EQ(texts(page), (QStringList{"15", "16"}));
    // An unknown id gives an empty page. It is not treated like the empty id, which would start at
    // the newest.
    EXPECT_TRUE(conversation->loadMessagesStartFromId("no-such-id", 30, EMMessageSearchDirectionUp).isEmpty());

    // Delete, update and load by id.
    const EMMessagePtr m = page.first();
    // The text is changed on the object first, and updateMessage then saves it. The page holds 15
    // and 16, so this is message 15.
    m->bodyAs<EMTextMessageBody>()->text = "changed";
    EXPECT_TRUE(conversation->updateMessage(m));
    // Removes message 16. Deleting it again returns false, and the count goes from 75 to 74.
    EXPECT_TRUE(conversation->deleteMessageWithId(page.last()->messageId));
    EXPECT_FALSE(conversation->deleteMessageWithId(page.last()->messageId));
    EXPECT_EQ(conversation->messagesCount(), 74);
    EXPECT_EQ(conversation->loadMessageWithId(m->messageId)->bodyAs<EMTextMessageBody>()->text, "changed");
    // With 16 gone, the next message after 15 is 17.
    EXPECT_EQ(texts(conversation->loadMessagesStartFromId(m->messageId, 1, EMMessageSearchDirectionDown)),
              QStringList{"17"});
}

TEST_F(IMTest, ConversationListFollowsTheLatestMessage) {
    auto chat = bob_->chatManager();
    EXPECT_FALSE(chat->getConversation(kCarol, EMConversationTypeChat, false));
    // Created without a message. It takes part in the list, but stands behind conversations that
    // have one.
    auto empty = chat->getConversation("42", EMConversationTypeGroupChat, true);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->type(), EMConversationTypeGroupChat);
    service_->deliverTextMessage(kCarol, kBob, "first");
    // The first text has to arrive before the second is raised, so that the order of the list is
    // not left to chance.
    ASSERT_TRUE(waitFor([&] { return bobEvents_.messages.size() == 1; }));
    service_->deliverTextMessage(kAlice, kBob, "second");
    ASSERT_TRUE(waitFor([&] { return bobEvents_.messages.size() == 2; }));
    QStringList order;
    for (const auto &c : chat->getAllConversations()) order.append(c->conversationId());
    // The latest message comes first: 100001 was written to after 100003, and the empty group is
    // last.
    EXPECT_EQ(order, (QStringList{kAlice, kCarol, "42"}));
    EXPECT_FALSE(chat->getConversation(kAlice, EMConversationTypeChat, false)->latestMessage()->isRead);
    // Deleting works once and then returns false. Asking for the conversation without creating it
    // gives null, and two of the three remain.
    EXPECT_TRUE(chat->deleteConversation(kCarol, true));
    EXPECT_FALSE(chat->deleteConversation(kCarol, true));
    EXPECT_FALSE(chat->getConversation(kCarol, EMConversationTypeChat, false));
    EXPECT_EQ(chat->getAllConversations().size(), 2);
}

TEST_F(IMTest, CommandMessagesGoToTheDelegateAndAreNotStored) {
    // The sender is not one of the accounts opened in SetUp, yet the service delivers its command.
    const QString id = service_->deliverCmdMessage("100000", kBob, "REVOKE_FLAG", {{"msgId", "m-1"}, {"fromName", "张三"}});
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(waitFor([&] { return bobEvents_.commands.size() == 1; }));
    const EMMessagePtr cmd = bobEvents_.commands.first();
    EXPECT_EQ(cmd->messageId, id);
    EXPECT_EQ(cmd->from, "100000");
    EXPECT_EQ(cmd->ext.value("msgId").toString(), "m-1");
    // A command must not open a conversation either, or an empty chat with the command's sender
    // would appear in the list.
    EXPECT_FALSE(bob_->chatManager()->getConversation("100000", EMConversationTypeChat, false));
    EXPECT_TRUE(bobEvents_.messages.isEmpty());
}

// Joins a group, sends to it, and then checks that group events keep the order in which they were
// raised.
TEST_F(IMTest, GroupMessagesAndEvents) {
    const QString group = service_->createGroup("圈子", kAlice, {});
    ASSERT_TRUE(service_->addGroupMember(group, kBob, kAlice, "welcome"));
    ASSERT_TRUE(waitFor([&] { return log_.contains(QStringLiteral("bob:joined %1 %2 welcome").arg(group, kAlice)); }));
    // The group is already in the joined list when the event has been reported, so a delegate may
    // look it up.
    ASSERT_EQ(bob_->groupManager()->getJoinedGroups().size(), 1);
    EXPECT_EQ(bob_->groupManager()->getJoinedGroups().first()->subject, "圈子");

    auto message = EMMessage::create(group, kAlice, group, EMTextMessageBody{"大家好"}, senderExt());
    message->chatType = EMChatTypeGroupChat;
    ASSERT_FALSE(send(*alice_, message));
    ASSERT_TRUE(waitFor([&] { return bobEvents_.messages.size() == 1; }));
    // In a group the conversation is named after the group and not after the sender, unlike in a
    // one-to-one chat.
    EXPECT_EQ(bobEvents_.messages.first()->conversationId, group);
    EXPECT_EQ(bobEvents_.messages.first()->chatType, EMChatTypeGroupChat);
    EXPECT_EQ(bob_->chatManager()->getConversation(group, EMConversationTypeGroupChat, false)->type(),
              EMConversationTypeGroupChat);
    EXPECT_TRUE(aliceEvents_.messages.isEmpty());  // the sender is not sent its own message

    service_->raiseGroupEvent(kBob, EMGroupEventKind::Invitation, group, kCarol, "来吧");
    // Raised before the group is destroyed, so the list still has one entry and the log reads
    // "group list 1".
    service_->raiseGroupEvent(kBob, EMGroupEventKind::ListUpdated, {});
    ASSERT_TRUE(service_->destroyGroup(group));
    ASSERT_TRUE(waitFor([&] { return log_.contains(QStringLiteral("bob:left %1 2").arg(group)); }));
    EXPECT_TRUE(log_.contains(QStringLiteral("alice:left %1 2").arg(group)));
    // indexOf gives -1 for a missing entry. The check against 0 covers the invitation, and being
    // greater than it proves the list event is present too. The leaving entry was found by the
    // wait above.
    const int invited = log_.indexOf(QStringLiteral("bob:invited %1 %2").arg(group, kCarol));
    const int listed = log_.indexOf("bob:group list 1");
    EXPECT_GE(invited, 0);
    EXPECT_GT(listed, invited);
    EXPECT_LT(listed, log_.indexOf(QStringLiteral("bob:left %1 2").arg(group)));
    EXPECT_TRUE(bob_->groupManager()->getJoinedGroups().isEmpty());
}

TEST_F(IMTest, ContactEvents) {
    service_->raiseContactEvent(kBob, EMContactEventKind::Invitation, kCarol, "加个好友");
    service_->raiseContactEvent(kBob, EMContactEventKind::Added, kCarol);
    // Waiting for the second event is enough: comparing the complete log then requires the first
    // to stand before it.
    ASSERT_TRUE(waitFor([&] { return log_.contains("bob:added by " + kCarol); }));
    EXPECT_EQ(log_, (QStringList{"bob:friend request " + kCarol + " 加个好友", "bob:added by " + kCarol}));
}

// Runs a complete video call for five end reasons with the same two clients, so a call left open
// by one round would show in the next.
TEST_F(IMTest, CallsAreAnsweredAndEndedWithEachReason) {
    const std::vector<EMCallEndReason> reasons = {EMCallEndReasonHangup, EMCallEndReasonNoResponse,
                                                  EMCallEndReasonDecline, EMCallEndReasonBusy, EMCallEndReasonFailed};
    for (EMCallEndReason reason : reasons) {
        SCOPED_TRACE(reason);
        // The entries of a round look much like those of the one before. Without clearing,
        // contains() could match an old one and end a wait too early.
        log_.clear();
        EMError error;
        EMCallSessionPtr outgoing = alice_->callManager()->makeVideoCall(kBob, &error);
        ASSERT_TRUE(outgoing);
        EXPECT_EQ(outgoing->remoteUsername, kBob);
        EXPECT_EQ(outgoing->type, EMCallTypeVideo);
        ASSERT_TRUE(waitFor([&] { return log_.contains("alice:call connected") && log_.contains("bob:call connected"); }));
        EXPECT_TRUE(log_.contains("bob:incoming " + kAlice + " 1"));
        EMCallSessionPtr incoming = bobEvents_.lastCall;
        ASSERT_TRUE(incoming);
        // Both sides have a session object of their own with the same id, and each names the other
        // party as remote.
        EXPECT_EQ(incoming->sessionId, outgoing->sessionId);
        EXPECT_EQ(incoming->remoteUsername, kAlice);

        // The answer may be given from another thread: it runs on the client's while the caller waits.
        EMErrorOpt answer = EMError{};
        // Atomic because this thread reads it while the worker writes it. The answer itself needs
        // no such care, as it is read after join().
        std::atomic<bool> answered{false};
        std::thread worker([&] {
            answer = bob_->callManager()->answerCall(incoming->sessionId);
            answered = true;
        });
        // The wait must come before join(): the worker's call needs this thread to handle events,
        // and joining first would leave the two waiting for each other.
        ASSERT_TRUE(waitFor([&] { return answered.load(); }));
        worker.join();
        EXPECT_FALSE(answer);
        // The 4 is the session's status after the answer, and both sides have to report it.
        ASSERT_TRUE(waitFor([&] { return log_.contains("alice:call accepted 4") && log_.contains("bob:call accepted 4"); }));
        EXPECT_EQ(outgoing->status, EMCallSessionStatusAccepted);

        EXPECT_FALSE(bob_->callManager()->endCall(incoming->sessionId, reason));
        // Ending the call on one side is reported on both, with the same reason and with status 0.
        ASSERT_TRUE(waitFor([&] {
            return log_.contains(QStringLiteral("alice:call ended %1 0").arg(reason)) &&
                   log_.contains(QStringLiteral("bob:call ended %1 0").arg(reason));
        }));
        // Ending it once more is refused and reports nothing.
        EXPECT_EQ(alice_->callManager()->endCall(outgoing->sessionId, EMCallEndReasonHangup)->code, EMErrorCallInvalidId);
        EXPECT_FALSE(alice_->callManager()->sessionWithId(outgoing->sessionId));
    }
}

// The caller here has no client, so the service plays that side: it rings, changes the network and
// hangs up.
TEST_F(IMTest, IncomingCallFromTheServiceSide) {
    const QString id = service_->ringIncomingCall(kCarol, kBob, EMCallTypeVoice);
    ASSERT_TRUE(waitFor([&] { return bobEvents_.lastCall != nullptr; }));
    EMCallSessionPtr session = bobEvents_.lastCall;
    EXPECT_EQ(session->sessionId, id);
    EXPECT_EQ(session->status, EMCallSessionStatusRinging);
    EXPECT_FALSE(session->isCaller);
    EMCallRemoteView remote;
    // Attaching the view tells it whose picture it shows, which is the caller.
    session->setRemoteVideoView(&remote);
    EXPECT_EQ(remote.remoteUsername(), kCarol);
    // Answered on the client's own thread this time, without the worker used in the other call
    // test.
    EXPECT_FALSE(bob_->callManager()->answerCall(id));
    ScriptedServiceNetwork::of(*service_).changeCallNetwork(id, EMCallNetworkStatusUnstable);
    ASSERT_TRUE(service_->endCall(id, EMCallEndReasonHangup) == std::nullopt);
    ASSERT_TRUE(waitFor([&] { return log_.contains("bob:call ended 0 0"); }));
    // Everything from the acceptance on is compared, so an extra or repeated event after it would
    // fail the test.
    EXPECT_EQ(log_.mid(log_.indexOf("bob:call accepted 4")),
              (QStringList{"bob:call accepted 4", "bob:call network 1", "bob:call ended 0 0"}));
    // A call to nobody is refused at once.
    EMError error;
    EXPECT_FALSE(alice_->callManager()->makeVoiceCall("199999", &error));
    EXPECT_EQ(error.code, EMErrorUserNotFound);
    // The other party is never the answering one.
    const QString second = service_->ringIncomingCall(kCarol, kBob, EMCallTypeVoice);
    EXPECT_EQ(alice_->callManager()->answerCall(second)->code, EMErrorCallInvalidId);
}

// The client is told, signed out and its conversations closed, but it can sign in again afterwards
// with the same object.
TEST_F(IMTest, SignInElsewhereSignsTheClientOut) {
    ScriptedServiceNetwork::of(*service_).signInElsewhere(kBob);
    ASSERT_TRUE(waitFor([&] { return log_.contains("bob:other device"); }));
    EXPECT_FALSE(bob_->isLoggedIn());
    EXPECT_TRUE(bob_->chatManager()->getAllConversations().isEmpty());
    EXPECT_TRUE(signInAndWait(*bob_, kBob, "pw" + kBob) == std::nullopt);
}

// The attempts run on one client, so a refused sign-in must also leave it able to try the next.
TEST_F(IMTest, SignInChecksTheAccountAndPassword) {
    EMClient client(service_.get());
    EXPECT_EQ(signInAndWait(client, kCarol, "wrong")->code, EMErrorUserAuthenticationFailed);
    // The account becomes a directory name in the store's path, so a name with path parts is
    // refused as invalid and not looked up as an unknown user.
    EXPECT_EQ(signInAndWait(client, "../100003", "pw")->code, EMErrorInvalidUsername);
    EXPECT_EQ(signInAndWait(client, "123456", "pw")->code, EMErrorUserNotFound);
    EXPECT_EQ(signInAndWait(client, kCarol, "")->code, EMErrorInvalidPassword);
    EXPECT_FALSE(client.isLoggedIn());
    // From here on the service opens an account for an unknown name. The same "123456" that was
    // refused above now signs in.
    service_->setOpensAccountsOnSignIn(true);
    EXPECT_FALSE(signInAndWait(client, "123456", "pw"));
    EXPECT_EQ(client.currentUsername(), "123456");
    // A signed-in client refuses another account even with the right password. It has to sign out
    // first.
    EXPECT_EQ(signInAndWait(client, kCarol, "pw" + kCarol)->code, EMErrorUserAlreadyLogin);
    // Signing out from a worker queue.
    EMErrorOpt result = EMError{};
    std::thread worker([&] { result = client.logout(true); });
    // Joining here blocks this thread, so logout on the worker must not wait for it.
    worker.join();
    EXPECT_FALSE(result);
    // Completed on the client's thread with the next turn of its event loop.
    ASSERT_TRUE(waitFor([&] { return !client.isLoggedIn(); }));
}

// Destroying a client keeps its automatic sign-in for the next one, while signing out ends it.
TEST_F(IMTest, AutomaticSignInAfterARestart) {
    // The setting has to be stored for the account, because the client that set it is destroyed on
    // the next line without a sign-out.
    bob_->setIsAutoLogin(true);
    bob_.reset();
    // A separate log keeps the fixture's events out, so it can be compared as a whole. It is
    // declared before the recorder that points to it.
    QStringList log;
    Recorder events(&log, "bob");
    {
        EMClient bob(service_.get());
        bob.addDelegate(&events);
        EXPECT_FALSE(bob.initializeWithOptions(EMOptions{"org#app", "push"}));
        // initializeWithOptions returns before the sign-in has finished. Its outcome comes later
        // through the delegate.
        ASSERT_TRUE(waitFor([&] { return !log.isEmpty(); }));
        EXPECT_EQ(log, QStringList{"bob:autologin ok"});
        EXPECT_TRUE(bob.isLoggedIn());
        EXPECT_EQ(bob.currentUsername(), kBob);
        EXPECT_TRUE(bob.isAutoLogin());
    }
    // After a sign-out nothing signs in by itself.
    {
        EMClient bob(service_.get());
        ASSERT_FALSE(signInAndWait(bob, kBob, "pw" + kBob));
        bob.setIsAutoLogin(true);
        // The automatic sign-in is switched on and then undone by the sign-out, so the next client
        // must start signed out.
        ASSERT_FALSE(bob.logout(true));
    }
    log.clear();
    EMClient bob(service_.get());
    bob.addDelegate(&events);
    EXPECT_FALSE(bob.initializeWithOptions(EMOptions{"org#app", "push"}));
    // A sign-in would be reported from the service's queue before this later event.
    bool markerRan = false;
    service_->post([&] { markerRan = true; });
    ASSERT_TRUE(waitFor([&] { return markerRan; }));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_FALSE(bob.isLoggedIn());
    // Options without an app key are refused, even on a client that was initialised before.
    EXPECT_EQ(bob.initializeWithOptions(EMOptions{}) ->code, EMErrorInvalidAppkey);
}

// The account of the device opened before its sign-in (the service away): its conversations and
// messages are there; a message written meanwhile fails and stays in its chat; the sign-in takes
// the same store on, and what waited at the service comes in. A sign-out closes it all.
TEST_F(IMTest, AnAccountOpenedBeforeItsSignInShowsItsStoreUntilTheSignInTakesItOn) {
    ASSERT_FALSE(send(*alice_, textTo(kBob, "你好")));
    ASSERT_TRUE(waitFor([&] { return bobEvents_.messages.size() == 1; }));
    bob_.reset();  // ended without a stored sign-in (no automatic one to come)
    // The account is cut off at the service before the new client exists, so what is shown until
    // the sign-in comes from the local store.
    ScriptedServiceNetwork::of(*service_).drop(kBob);

    EMClient bob(service_.get());
    EXPECT_FALSE(bob.initializeWithOptions(EMOptions{"org#app", "push"}));
    EXPECT_FALSE(bob.isAutoLoginPending());
    // Initialising alone opens no store. The conversations appear after openStoredAccount.
    EXPECT_EQ(bob.chatManager()->getAllConversations().size(), 0);
    EXPECT_EQ(bob.openStoredAccount("bob")->code, EMErrorInvalidUsername);
    ASSERT_FALSE(bob.openStoredAccount(kBob));
    // The name is set although nobody is signed in, so currentUsername is no proof of a sign-in.
    // isLoggedIn has to be asked for that.
    EXPECT_FALSE(bob.isLoggedIn());
    EXPECT_EQ(bob.currentUsername(), kBob);
    const QList<EMConversationPtr> conversations = bob.chatManager()->getAllConversations();
    ASSERT_EQ(conversations.size(), 1);
    EXPECT_EQ(conversations.first()->conversationId(), kAlice);
    EXPECT_EQ(conversations.first()->unreadMessagesCount(), 1);
    // Held across the sign-in to check below that the same object goes on being used.
    const EMConversationPtr chat = conversations.first();

    // Written while the service is away: failed, and kept.
    const EMMessagePtr reply = EMMessage::create(kAlice, kBob, kAlice, EMTextMessageBody{"稍后回复"});
    EXPECT_TRUE(send(bob, reply).has_value());
    EXPECT_EQ(reply->status, EMMessageStatusFailed);
    // The received message and the failed reply. The failed one is also the latest, so it is the
    // one a conversation list would show.
    ASSERT_EQ(chat->messagesCount(), 2);
    EXPECT_EQ(chat->latestMessage()->status, EMMessageStatusFailed);

    // Alice writes meanwhile; the sign-in brings it into the same store and conversation object.
    ASSERT_FALSE(send(*alice_, textTo(kBob, "在吗")));
    ScriptedServiceNetwork::of(*service_).restore(kBob);
    QStringList log;
    Recorder events(&log, "bob");
    // The recorder is attached after the stored message was loaded, so the single message it gets
    // is the one that waited at the service.
    listen(bob, events);
    ASSERT_FALSE(signInAndWait(bob, kBob, "pw" + kBob));
    ASSERT_TRUE(waitFor([&] { return events.messages.size() == 1; }));
    // Compares pointers: a view that held the conversation before the sign-in stays connected to
    // it. The three messages are the first text, the reply and the one that waited.
    EXPECT_EQ(bob.chatManager()->getConversation(kAlice, EMConversationTypeChat, false), chat);
    EXPECT_EQ(chat->messagesCount(), 3);
    EXPECT_FALSE(send(bob, reply)) << "sent again once signed in";

    ASSERT_FALSE(bob.logout(false));
    EXPECT_TRUE(bob.currentUsername().isEmpty());
    EXPECT_EQ(bob.chatManager()->getAllConversations().size(), 0);
    // Opened and signed out without a sign-in in between: closed all the same.
    ASSERT_FALSE(bob.openStoredAccount(kBob));
    ASSERT_FALSE(bob.logout(false));
    EXPECT_EQ(bob.chatManager()->getAllConversations().size(), 0);
}

// An automatic sign-in still to come is dropped when the device opens another account first.
TEST_F(IMTest, OpeningAnotherAccountDropsTheAutomaticSignInToCome) {
    // Leaves an automatic sign-in behind for the client created below.
    bob_->setIsAutoLogin(true);
    bob_.reset();
    QStringList log;
    Recorder events(&log, "bob");
    EMClient device(service_.get());
    device.addDelegate(&events);
    EXPECT_FALSE(device.initializeWithOptions(EMOptions{"org#app", "push"}));
    // While the sign-in is still to come the client already carries the account's name. Opening
    // another account has to replace it and cancel the sign-in.
    EXPECT_TRUE(device.isAutoLoginPending());
    EXPECT_EQ(device.currentUsername(), kBob);
    ASSERT_FALSE(device.openStoredAccount(kCarol));
    EXPECT_FALSE(device.isAutoLoginPending());
    bool markerRan = false;
    // The marker goes through the service's queue behind a sign-in that might still be there, so
    // once it has run, an empty log means that none took place.
    service_->post([&] { markerRan = true; });
    ASSERT_TRUE(waitFor([&] { return markerRan; }));
    EXPECT_TRUE(log.isEmpty()) << "no automatic sign-in ran";
    EXPECT_FALSE(device.isLoggedIn());
    EXPECT_FALSE(service_->isSignedIn(kBob));
    EXPECT_EQ(device.currentUsername(), kCarol);
}

// An account counts as away both in the background and when signed out. In both cases the send
// succeeds and the message is kept.
TEST_F(IMTest, MessagesWaitForAnAccountThatIsAwayAndCountAsPushes) {
    ASSERT_FALSE(bob_->bindDeviceToken("token-bytes"));
    EXPECT_EQ(service_->deviceToken(kBob), "token-bytes");
    bob_->applicationDidEnterBackground();
    auto m = textTo(kBob, "while away");
    ASSERT_FALSE(send(*alice_, m));
    // Contact events reach an account that is away; this one is raised after the message, so
    // once it has arrived the message would have too.
    service_->raiseContactEvent(kBob, EMContactEventKind::Added, kCarol);
    ASSERT_TRUE(waitFor([&] { return log_.contains("bob:added by " + kCarol); }));
    EXPECT_TRUE(bobEvents_.messages.isEmpty());
    // The message that could not be delivered directly counts as one push, under the same id it
    // has when it arrives later.
    ASSERT_EQ(service_->offlinePushes(kBob).size(), 1);
    EXPECT_EQ(service_->offlinePushes(kBob).first().messageId, m->messageId);
    bob_->applicationWillEnterForeground();
    ASSERT_TRUE(waitFor([&] { return bobEvents_.messages.size() == 1; }));

    // Signing out with true also removes the device token at the service. The next message
    // therefore waits for the sign-in, which delivers it to the same recorder as the second one.
    ASSERT_FALSE(bob_->logout(true));
    EXPECT_TRUE(service_->deviceToken(kBob).isEmpty());
    ASSERT_FALSE(send(*alice_, textTo(kBob, "offline")));
    ASSERT_FALSE(signInAndWait(*bob_, kBob, "pw" + kBob));
    ASSERT_TRUE(waitFor([&] { return bobEvents_.messages.size() == 2; }));
    EXPECT_EQ(bobEvents_.messages.last()->bodyAs<EMTextMessageBody>()->text, "offline");
}

TEST_F(IMTest, PushOptionsAreKeptByTheService) {
    ASSERT_FALSE(bob_->setApnsNickname(kBob));
    EMError error;
    EMPushOptionsPtr options = bob_->getPushOptionsFromServerWithError(&error);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->nickname, kBob);
    options->nickname = "李四";
    options->displayStyle = EMPushDisplayStyleSimpleBanner;
    // The client holds the same object it returned, so edits to it are what
    // updatePushOptionsToServer sends. No setter is called in between.
    EXPECT_EQ(bob_->pushOptions(), options);
    ASSERT_FALSE(bob_->updatePushOptionsToServer());
    EXPECT_EQ(service_->pushOptions(kBob).nickname, "李四");
}

TEST_F(IMTest, ADamagedStoreIsSetAsideAndANewOneStarted) {
    // The client has to be gone before its database file is replaced, so that it neither holds the
    // file open nor writes to it.
    bob_.reset();
    const QString path = Container::appData() + "/im/" + kBob + "/messages.db";
    // SQLite keeps recent changes in these side files. Left in place, they would belong to a
    // database that no longer exists.
    QFile::remove(path + "-wal");
    QFile::remove(path + "-shm");
    {
        // The inner block closes the file before the new client opens it. WriteOnly also truncates
        // it, so it is exactly 4096 bytes long.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    EMClient bob(service_.get());
    ASSERT_FALSE(signInAndWait(bob, kBob, "pw" + kBob));
    EXPECT_TRUE(bob.chatManager()->getAllConversations().isEmpty());
    const QStringList aside = QDir(QFileInfo(path).path()).entryList({"messages.db.damaged-*"});
    ASSERT_EQ(aside.size(), 1);
    // The full size shows that the damaged file was moved aside as it was and not shortened or
    // rewritten.
    EXPECT_EQ(QFileInfo(QFileInfo(path).path() + "/" + aside.first()).size(), 4096);
    auto c = bob.chatManager()->getConversation(kAlice, EMConversationTypeChat, true);
    // A successful insert proves that the new store can be written to, which an empty list alone
    // would not.
    EXPECT_TRUE(c->insertMessage(EMMessage::create(kAlice, kAlice, kBob, EMTextMessageBody{"x"})));
}

TEST_F(IMTest, DelegatesAreNotKeptAlive) {
    // Derives from QObject as well, unlike Recorder, and one of the two is deleted without being
    // removed from the manager first.
    struct Listener : QObject, EMChatManagerDelegate {
        void didReceiveMessages(const QList<EMMessagePtr> &) override { ++count; }
        int count = 0;
    };
    auto *gone = new Listener;
    Listener kept;
    bob_->chatManager()->addDelegate(gone);
    bob_->chatManager()->addDelegate(&kept);
    // The next delivery has to pass over the deleted delegate and still reach the one registered
    // after it.
    delete gone;
    service_->deliverTextMessage(kAlice, kBob, "x");
    ASSERT_TRUE(waitFor([&] { return kept.count == 1; }));
    bob_->chatManager()->removeDelegate(&kept);
    service_->deliverTextMessage(kAlice, kBob, "y");
    // The fixture's recorder is still registered and gets both texts. It shows that the second has
    // arrived, so a count of 1 means the removed delegate was passed over.
    ASSERT_TRUE(waitFor([&] { return bobEvents_.messages.size() == 2; }));
    EXPECT_EQ(kept.count, 1);
}

TEST_F(IMTest, DownloadOfAMissingAttachmentFails) {
    // The remote path names nothing in the service's store and tries to climb out of it. It has to
    // end as a file that was not found.
    auto m = EMMessage::create(kAlice, kAlice, kBob, EMFileMessageBody{"a.txt", {}, "im-store://../../etc", 3});
    auto c = bob_->chatManager()->getConversation(kAlice, EMConversationTypeChat, true);
    // The message is stored first, so that the failed status can be checked in the conversation as
    // well as on the object in hand.
    ASSERT_TRUE(c->insertMessage(m));
    EMErrorOpt error;
    bool done = false;
    bob_->chatManager()->downloadMessageAttachment(m, nullptr, [&](const EMMessagePtr &, const EMErrorOpt &e) {
        error = e;
        done = true;
    });
    ASSERT_TRUE(waitFor([&] { return done; }));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, EMErrorFileNotFound);
    EXPECT_EQ(m->fileBody()->downloadStatus, EMDownloadStatusFailed);
    EXPECT_EQ(c->loadMessageWithId(m->messageId)->fileBody()->downloadStatus, EMDownloadStatusFailed);
}

// The default service and the shared client belong to the whole process. The reset at the start
// drops what another test may have left, and the one at the end leaves nothing for the next.
TEST_F(IMTest, SharedClientIsResettable) {
    EMService::resetDefaultService();
    EMClient *shared = EMClient::sharedClient();
    EXPECT_EQ(shared, EMClient::sharedClient());
    EXPECT_EQ(shared->service(), EMService::defaultService());
    EMService::resetDefaultService();
    // Asks for the shared client anew after the reset and does not touch the earlier pointer.
    EXPECT_NE(EMClient::sharedClient()->service(), nullptr);
    EMService::resetDefaultService();
}
