/*
 * Exercises messaging from end to end: clients sign in to a running XMPP server, exchange
 * messages, and are checked both by their own state and by what they reported. Most tests follow
 * one path: Ann's client sends, the server passes the message on, and Ben's client records it in
 * an XmppEventLog that the test reads. Sending, receiving and downloading finish through
 * callbacks, so a test has to wait with waitFor before it looks at a result. Where a test must
 * show that nothing was lost or repeated, it sends a marker message last and compares the exact
 * list of ids up to it. The later tests add interruptions: absence, failed sign-in, a second
 * device, a restart and a cut connection.
 */
#include "XmppFixture.h"
#include "tests/support/Pictures.h"

#include "platform/foundation/Container.h"
#include "tests/xmppsupport/ClientSignIn.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QUrl>
#include <optional>

namespace {

const QString kMsgAnn = QStringLiteral("110001");
const QString kMsgBen = QStringLiteral("110002");

}  // namespace

using XmppMessaging = XmppFixture;

TEST_F(XmppMessaging, aTextReachesTheOtherAccountWithItsExtension) {
    // The log is handed over at sign-in, before anything is sent, so the arrival cannot slip past
    // it.
    XmppEventLog benLog;
    EMClient *ann = signedIn(kMsgAnn);
    EMClient *ben = signedIn(kMsgBen, &benLog);
    ASSERT_TRUE(ann->isConnected());
    const EMMessageExt ext{{"fromId", "10001"}, {"fromName", "安"}};
    const EMMessagePtr m = text(kMsgAnn, kMsgBen, QStringLiteral("你好"), ext);
    // A result that tests true is an error, so EXPECT_FALSE is the check for success throughout
    // these tests.
    EXPECT_FALSE(sendAndWait(ann, m));
    EXPECT_EQ(m->status, EMMessageStatusSucceed);
    ASSERT_TRUE(waitFor([&] { return benLog.messages.size() == 1; }));
    const EMMessagePtr got = benLog.messages.first();
    // The id is the same on both sides once the send is over. The later tests lean on this when
    // they match what Ben received against what Ann sent.
    EXPECT_EQ(got->messageId, m->messageId);
    EXPECT_EQ(got->from, kMsgAnn);
    EXPECT_EQ(got->bodyAs<EMTextMessageBody>()->text, QStringLiteral("你好"));
    EXPECT_EQ(got->ext, ext);
    // Being reported is not enough: the message must also be found by its id through the
    // receiver's chat manager.
    EXPECT_TRUE(ben->chatManager()->getMessageWithMessageId(m->messageId));
}

// The stream hands its owner stanzas only: stream management's requests and answers (one of each
// goes with about every stanza either way) stay with the protocol library.
TEST_F(XmppMessaging, theStreamsAcknowledgementsAreNotHandedOn) {
    // This test uses a bare protocol client instead of EMClient, because it looks at the raw
    // elements that the stream passes to its owner.
    ASSERT_TRUE(server_->createAccount(QStringLiteral("alice"), QStringLiteral("secret")));
    XmppBareClient alice;
    ASSERT_TRUE(alice.connect(settings_, QStringLiteral("alice"), QStringLiteral("secret")));
    const auto ping = [&alice](const QString &id) {
        alice.send(QStringLiteral("<iq type='get' id='%1'><ping xmlns='urn:xmpp:ping'/></iq>").arg(id));
    };
    // Each ping carries its own id, so the answer to one cannot be taken for the answer to
    // another.
    const auto answered = [&alice](const QString &id) { return !alice.received("iq", "id", id).isEmpty(); };
    // Once the first ping is answered the server has turned stream management on; the second then
    // goes with a request for an acknowledgement, which the server answers before the third ping.
    ping(QStringLiteral("ack-1"));
    ASSERT_TRUE(waitFor([&] { return answered(QStringLiteral("ack-1")); }));
    ping(QStringLiteral("ack-2"));
    ping(QStringLiteral("ack-3"));
    // An absence cannot be waited for, so the third answer marks the point by which the
    // acknowledgement of the second ping must have come through.
    ASSERT_TRUE(waitFor([&] { return answered(QStringLiteral("ack-3")); }));
    // Matching on the namespace covers requests, answers and the reply that turns the feature on,
    // whatever the element is called.
    for (const XmlElement &e : alice.got) EXPECT_NE(e.xmlns(), QStringLiteral("urn:xmpp:sm:3")) << e.toXml().constData();
}

TEST_F(XmppMessaging, everyBodyKindArrivesWithItsFieldsAndExtension) {
    XmppEventLog benLog;
    EMClient *ann = signedIn(kMsgAnn);
    EMClient *ben = signedIn(kMsgBen, &benLog);
    const QString dir = folder_.path();
    // Picture and thumbnail differ in size and colour, so sending or storing one in place of the
    // other fails the checks below.
    const QByteArray picture = ui::pngOf(QSize(64, 48), QColor(200, 30, 30));
    const QByteArray thumb = ui::pngOf(QSize(16, 12), QColor(30, 30, 200));
    const QByteArray voice = QByteArray("#!AMR\n") + QByteArray(3000, '\x3c');
    const QByteArray document = QByteArray(300 * 1024, 'd');
    // A list holding a map, with non-ASCII text and a URL inside, shows that extension values keep
    // their nested structure and not just flat strings.
    const QVariantList fmt{QVariantMap{{"msgType", "1"}, {"title", "通知"}, {"url", "app://x#Y?a=1"}}};
    const EMMessageExt ext{{"fromId", "10001"}, {"attribute", "10001;p;;10002;安;;"}, {"fmt@fmt", fmt}};

    EMImageMessageBody image = EMImageMessageBody::initWithData(picture, thumb);
    EMVoiceMessageBody voiceBody =
        EMVoiceMessageBody::initWithLocalPath(xmppWriteFileOf(dir, "v.amr", voice), QStringLiteral("v.amr"));
    // The voice and video contents are filler, so a duration cannot be worked out from them. The 7
    // here and the 12 below can reach Ben only as fields of the message, and being different they
    // also show a mix-up.
    voiceBody.duration = 7;
    EMVideoMessageBody video =
        EMVideoMessageBody::initWithLocalPath(xmppWriteFileOf(dir, "clip.mp4", QByteArray(5000, 'm')), QStringLiteral("clip.mp4"));
    video.duration = 12;
    video.thumbnailLocalPath = xmppWriteFileOf(dir, "clip.png", thumb);
    EMFileMessageBody file =
        EMFileMessageBody::initWithLocalPath(xmppWriteFileOf(dir, "讲义.pdf", document), QStringLiteral("讲义.pdf"));
    // The order matters: positions 0 to 5 are the indexes used on benLog.messages further down (1
    // image, 2 voice, 3 video, 4 file, 5 location). The command stands last because it lands in a
    // separate list; placed earlier, it would shift the pairing with sent.
    const QList<EMMessageBody> bodies{EMTextMessageBody{QStringLiteral("card@card;1;2;3;4;friend")},
                                      image,
                                      voiceBody,
                                      video,
                                      file,
                                      EMLocationMessageBody{31.2304, 121.4737, QStringLiteral("上海市人民广场")},
                                      EMCmdMessageBody{QStringLiteral("REVOKE_FLAG")}};
    QList<EMMessagePtr> sent;
    for (const EMMessageBody &body : bodies) {
        auto m = EMMessage::create(kMsgBen, kMsgAnn, kMsgBen, body, ext);
        // The callbacks write to these locals by reference, so the loop must see done before it
        // goes on. Waiting for each send also keeps the order of arrival equal to the order of the
        // list.
        QList<int> progress;
        bool done = false;
        EMErrorOpt error;
        ann->chatManager()->sendMessage(m, [&](int p) { progress.append(p); },
                                        [&](const EMMessagePtr &, const EMErrorOpt &e) {
                                            error = e;
                                            done = true;
                                        });
        ASSERT_TRUE(waitFor([&] { return done; }));
        EXPECT_FALSE(error) << int(m->bodyType()) << (error ? qPrintable(error->errorDescription) : "");
        if (m->fileBody()) {
            // Checked with ASSERT because last() below must not be called on an empty list.
            ASSERT_FALSE(progress.isEmpty());
            EXPECT_EQ(progress.last(), 100);
            // Progress may repeat a value but must not fall back: 0, 40, 40, 100 would pass, while
            // 0, 60, 40, 100 would not.
            EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
            // The upload fills in remotePath on the sender's own message, and it must point to
            // this machine.
            EXPECT_TRUE(m->fileBody()->remotePath.startsWith(QStringLiteral("http://127.0.0.1:")));
        }
        sent.append(m);
    }
    // Seven bodies were sent: six count as messages and the command is reported apart from them.
    ASSERT_TRUE(waitFor([&] { return benLog.messages.size() == 6 && benLog.commands.size() == 1; }));
    for (int i = 0; i < 6; ++i) {
        const EMMessagePtr got = benLog.messages[i];
        EXPECT_EQ(got->messageId, sent[i]->messageId);
        EXPECT_EQ(got->bodyType(), sent[i]->bodyType());
        EXPECT_EQ(got->ext, ext) << int(got->bodyType());
    }
    const EMMessagePtr gotImage = benLog.messages[1];
    // This is the size of the full picture, known before that picture has been downloaded; the
    // thumbnail would give 16 by 12.
    EXPECT_EQ(gotImage->bodyAs<EMImageMessageBody>()->size, QSize(64, 48));
    // The thumbnail and the voice come along by themselves; the rest on request.
    ASSERT_TRUE(waitFor([&] {
        // Both downloads may still be running when the message is reported, so the local files are
        // read only after their status says they are complete.
        return gotImage->bodyAs<EMImageMessageBody>()->thumbnailDownloadStatus == EMDownloadStatusSucceed &&
               benLog.messages[2]->fileBody()->downloadStatus == EMDownloadStatusSucceed;
    }));
    EXPECT_EQ(xmppReadAll(gotImage->bodyAs<EMImageMessageBody>()->thumbnailLocalPath), thumb);
    EXPECT_EQ(xmppReadAll(benLog.messages[2]->fileBody()->localPath), voice);
    EXPECT_EQ(benLog.messages[2]->bodyAs<EMVoiceMessageBody>()->duration, 7);
    EXPECT_EQ(benLog.messages[3]->bodyAs<EMVideoMessageBody>()->duration, 12);
    const EMMessagePtr gotFile = benLog.messages[4];
    EXPECT_EQ(gotFile->fileBody()->displayName, QStringLiteral("讲义.pdf"));
    // Name and length come with the message itself, which is why they are right while the download
    // is still pending.
    EXPECT_EQ(gotFile->fileBody()->fileLength, document.size());
    EXPECT_EQ(gotFile->fileBody()->downloadStatus, EMDownloadStatusPending);
    QList<int> progress;
    bool done = false;
    // The download updates the body of the message passed in, so localPath and downloadStatus are
    // read from gotFile again once done is set.
    ben->chatManager()->downloadMessageAttachment(gotFile, [&](int p) { progress.append(p); },
                                                  [&](const EMMessagePtr &, const EMErrorOpt &error) {
                                                      EXPECT_FALSE(error);
                                                      done = true;
                                                  });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(xmppReadAll(gotFile->fileBody()->localPath), document);
    EXPECT_EQ(gotFile->fileBody()->downloadStatus, EMDownloadStatusSucceed);
    EXPECT_EQ(progress.last(), 100);
    const auto *geo = benLog.messages[5]->bodyAs<EMLocationMessageBody>();
    // EXPECT_DOUBLE_EQ allows for the last few bits of rounding, but a coordinate shortened on its
    // way would fail.
    EXPECT_DOUBLE_EQ(geo->latitude, 31.2304);
    EXPECT_EQ(geo->address, QStringLiteral("上海市人民广场"));
    EXPECT_EQ(benLog.commands.first()->bodyAs<EMCmdMessageBody>()->action, QStringLiteral("REVOKE_FLAG"));
    EXPECT_EQ(benLog.commands.first()->ext, ext);
}

TEST_F(XmppMessaging, aStoppedDownloadGoesOnFromWhereItStopped) {
    XmppEventLog benLog;
    EMClient *ann = signedIn(kMsgAnn);
    EMClient *ben = signedIn(kMsgBen, &benLog);
    QByteArray document;
    // Counting numbers make the content differ from place to place, so a continuation at the wrong
    // offset shows up. The file has 288890 bytes: 238890 digits and 50000 commas.
    for (int i = 0; i < 50000; ++i) document += QByteArray::number(i) + ',';
    const QString path = xmppWriteFileOf(folder_.path(), "big.txt", document);
    EXPECT_FALSE(sendAndWait(ann, EMMessage::create(kMsgBen, kMsgAnn, kMsgBen, EMFileMessageBody::initWithLocalPath(path, "big.txt"))));
    ASSERT_TRUE(waitFor([&] { return benLog.messages.size() == 1; }));
    const EMMessagePtr got = benLog.messages.first();
    // Half of the file is here from a download cut short; the rest is asked for with a range.
    const QString target = Container::appData() + QStringLiteral("/im/") + kMsgBen + QStringLiteral("/files/") +
                           QString(got->messageId).replace(QLatin1Char('.'), QLatin1Char('_')) + QStringLiteral(".txt");
    QDir().mkpath(QFileInfo(target).path());
    // The unfinished download lies beside the target under the same name plus ".part". Here it
    // holds the first 144445 of 288890 bytes.
    xmppWriteFileOf(QFileInfo(target).path(), QFileInfo(target).fileName() + QStringLiteral(".part"),
                document.left(document.size() / 2));
    bool done = false;
    ben->chatManager()->downloadMessageAttachment(got, {}, [&](const EMMessagePtr &, const EMErrorOpt &error) {
        EXPECT_FALSE(error);
        done = true;
    });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(got->fileBody()->localPath, target);
    // Comparing the whole content catches a wrong join: the full file appended to the half already
    // here would come to 433335 bytes.
    EXPECT_EQ(xmppReadAll(target), document);
    // The part must be gone when the download is complete, leaving just the finished file.
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".part")));
}

// A download the server refuses leaves the bytes already here untouched, so a later download can
// still go on from them: the server's error page never becomes part of the attachment.
TEST_F(XmppMessaging, aRefusedDownloadKeepsThePartAlreadyHere) {
    XmppEventLog benLog;
    EMClient *ann = signedIn(kMsgAnn);
    EMClient *ben = signedIn(kMsgBen, &benLog);
    const QString path = xmppWriteFileOf(folder_.path(), "notes.txt", QByteArray("0123456789"));
    EXPECT_FALSE(sendAndWait(ann, EMMessage::create(kMsgBen, kMsgAnn, kMsgBen, EMFileMessageBody::initWithLocalPath(path, "notes.txt"))));
    ASSERT_TRUE(waitFor([&] { return benLog.messages.size() == 1; }));
    const EMMessagePtr got = benLog.messages.first();
    // An address on the messaging server that holds no file.
    QUrl gone(got->fileBody()->remotePath);
    // Only the path changes. Host and port stay as they were, so the request reaches the server
    // and is refused there, instead of failing to connect.
    gone.setPath(QStringLiteral("/no-such-file/notes.txt"));
    got->fileBody()->remotePath = gone.toString();
    const QString target = Container::appData() + QStringLiteral("/im/") + kMsgBen + QStringLiteral("/files/") +
                           QString(got->messageId).replace(QLatin1Char('.'), QLatin1Char('_')) + QStringLiteral(".txt");
    QDir().mkpath(QFileInfo(target).path());
    // The first five of the ten bytes, so both an overwritten and a lengthened part can be told
    // from an untouched one.
    xmppWriteFileOf(QFileInfo(target).path(), QFileInfo(target).fileName() + QStringLiteral(".part"), "01234");
    bool done = false;
    ben->chatManager()->downloadMessageAttachment(got, {}, [&](const EMMessagePtr &, const EMErrorOpt &error) {
        EXPECT_TRUE(error);
        done = true;
    });
    ASSERT_TRUE(waitFor([&] { return done; }));
    // A refused download must not produce the final file, since its presence would look like a
    // finished attachment.
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(xmppReadAll(target + QStringLiteral(".part")), QByteArray("01234"));
}

TEST_F(XmppMessaging, receiptsAndReadMarksReachTheSender) {
    XmppEventLog annLog;
    XmppEventLog benLog;
    EMClient *ann = signedIn(kMsgAnn, &annLog);
    EMClient *ben = signedIn(kMsgBen, &benLog);
    const EMMessagePtr m = text(kMsgAnn, kMsgBen, QStringLiteral("收到请回复"));
    EXPECT_FALSE(sendAndWait(ann, m));
    ASSERT_TRUE(waitFor([&] { return annLog.has(QStringLiteral("delivered ") + m->messageId); }));
    // The receipt is applied to the very object that was sent. Delivery is confirmed without any
    // call by the test, while the read mark stays off until Ben sends it explicitly below.
    EXPECT_TRUE(m->isDeliverAcked);
    EXPECT_FALSE(m->isReadAcked);
    // No wait is needed: the receipt that came back shows that Ben's client already has the
    // message.
    ASSERT_EQ(benLog.messages.size(), 1);
    ben->chatManager()->sendMessageReadAck(benLog.messages.first());
    ASSERT_TRUE(waitFor([&] { return annLog.has(QStringLiteral("read ") + m->messageId); }));
    EXPECT_TRUE(ann->chatManager()->getMessageWithMessageId(m->messageId)->isReadAcked);

    // A burst is acknowledged as a whole: every message of it ends up delivered, each once.
    QList<EMMessagePtr> burst;
    for (int i = 0; i < 20; ++i) {
        burst.append(text(kMsgAnn, kMsgBen, QStringLiteral("连发 %1").arg(i)));
        // Sent without waiting and without callbacks, so the twenty messages overlap on their way
        // and their receipts can be gathered together.
        ann->chatManager()->sendMessage(burst.last(), {}, {});
    }
    // Waiting for the last receipt stands for the whole burst; the loop then expects the other
    // nineteen to be in already.
    ASSERT_TRUE(waitFor([&] { return annLog.has(QStringLiteral("delivered ") + burst.last()->messageId); }));
    for (const EMMessagePtr &sent : burst) {
        EXPECT_EQ(annLog.count(QStringLiteral("delivered ") + sent->messageId), 1);
        EXPECT_TRUE(sent->isDeliverAcked);
    }
}

TEST_F(XmppMessaging, messagesSentWhileAwayArriveOnceAtSignInAndNeverAgain) {
    XmppEventLog annLog;
    EMClient *ann = signedIn(kMsgAnn, &annLog);
    // No client signs in for Ben yet, so what Ann sends next has to be kept for him.
    open(kMsgBen);
    QStringList ids;
    for (int i = 0; i < 3; ++i) {
        const EMMessagePtr m = text(kMsgAnn, kMsgBen, QStringLiteral("离线 %1").arg(i));
        EXPECT_FALSE(sendAndWait(ann, m));
        ids.append(m->messageId);
    }
    const EMMessagePtr command = EMMessage::create(kMsgBen, kMsgAnn, kMsgBen, EMCmdMessageBody{QStringLiteral("REVOKE_FLAG")},
                                                   {{"msgId", ids.first()}});
    EXPECT_FALSE(sendAndWait(ann, command));

    // Used for both of Ben's runs. Each run gets a new client and its own log, so what the second
    // one receives is not mixed with the first.
    auto signInBen = [&](XmppEventLog *log) {
        EMClient *ben = client(log);
        EXPECT_FALSE(signInAndWait(*ben, kMsgBen, EMAccountRule::passwordForAccount(kMsgBen)));
        return ben;
    };
    XmppEventLog first;
    EMClient *ben = signInBen(&first);
    // Uses >= instead of ==, so that a surplus message does not stall the wait but is caught by
    // the exact comparison further down.
    ASSERT_TRUE(waitFor([&] { return first.messages.size() >= 3 && first.commands.size() >= 1; }));
    // A marker sent after sign-in arrives after everything that waited.
    const EMMessagePtr marker = text(kMsgAnn, kMsgBen, QStringLiteral("标记一"));
    EXPECT_FALSE(sendAndWait(ann, marker));
    ASSERT_TRUE(waitFor([&] { return !first.messages.isEmpty() && first.messages.last()->messageId == marker->messageId; }));
    QStringList got;
    for (const auto &m : first.messages) got.append(m->messageId);
    // One comparison covers loss, order and repetition: exactly the three waiting ids in the order
    // sent, then the marker.
    EXPECT_EQ(got, ids + QStringList{marker->messageId});
    EXPECT_EQ(first.commands.size(), 1);
    // The receipts of what waited reach the sender too.
    ASSERT_TRUE(waitFor([&] { return annLog.has(QStringLiteral("delivered ") + ids.last()); }));

    // The next run of the same device catches up from where it was, with nothing twice.
    ASSERT_FALSE(ben->logout(false));
    // The client is dropped only after its logout has succeeded, so this run ends in an orderly
    // way, unlike the restart test, which leaves the logout out.
    dropClient(ben);
    const EMMessagePtr whileAway = text(kMsgAnn, kMsgBen, QStringLiteral("又一条"));
    EXPECT_FALSE(sendAndWait(ann, whileAway));
    XmppEventLog second;
    signInBen(&second);
    const EMMessagePtr marker2 = text(kMsgAnn, kMsgBen, QStringLiteral("标记二"));
    // The waiting message must be in before the second marker is sent, so that the marker closes
    // the list.
    ASSERT_TRUE(waitFor([&] { return second.messages.size() >= 1; }));
    EXPECT_FALSE(sendAndWait(ann, marker2));
    ASSERT_TRUE(waitFor([&] { return !second.messages.isEmpty() && second.messages.last()->messageId == marker2->messageId; }));
    got.clear();
    for (const auto &m : second.messages) got.append(m->messageId);
    // Just the two new ids: the three old messages and the first marker were received in the
    // earlier run and must not come again, nor must the command checked next.
    EXPECT_EQ(got, (QStringList{whileAway->messageId, marker2->messageId}));
    EXPECT_TRUE(second.commands.isEmpty());
}

TEST_F(XmppMessaging, aSignInWithAWrongPasswordOrNoServerFailsWithTheClientsErrors) {
    // The account has to exist, so that the password is the one thing wrong with this sign-in.
    open(kMsgAnn);
    EMClient *c = client();
    const EMErrorOpt wrong = signInAndWait(*c, kMsgAnn, QStringLiteral("not-the-password"));
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->code, EMErrorUserAuthenticationFailed);
    EXPECT_FALSE(c->isLoggedIn());

    XmppSettings nowhere = settings_;
    // A free port has no listener, so the connection itself fails. The two cases must give
    // different codes, letting a caller tell bad credentials from a missing network.
    nowhere.port = ProsodyServer::freePort();
    EMXmppTransport offline(nowhere);
    // The client keeps using the transport it is given by pointer. Declared after it, the client
    // is destroyed first.
    EMClient lonely(&offline);
    const EMErrorOpt unreachable = signInAndWait(lonely, kMsgAnn, EMAccountRule::passwordForAccount(kMsgAnn));
    ASSERT_TRUE(unreachable);
    EXPECT_EQ(unreachable->code, EMErrorNetworkUnavailable);
    EXPECT_FALSE(lonely.isLoggedIn());

    // Whether the server answers, asked without blocking: the sign-in tried again asks first.
    const auto probe = [](EMClient &client) {
        // The optional keeps "no answer yet" apart from the answer "not reachable", which a plain
        // bool could not do.
        std::optional<bool> answer;
        client.probeService([&](bool reachable) { answer = reachable; });
        EXPECT_FALSE(answer.has_value()) << "the answer comes later";
        EXPECT_TRUE(waitFor([&] { return answer.has_value(); }));
        return answer.value_or(false);
    };
    EXPECT_FALSE(probe(lonely));
    // This client's sign-in was refused, yet the probe succeeds: reachability does not depend on
    // being signed in.
    EXPECT_TRUE(probe(*c));
}

TEST_F(XmppMessaging, signingInOnAnotherDeviceSignsThisOneOut) {
    XmppEventLog firstLog;
    EMClient *first = signedIn(kMsgAnn, &firstLog);
    EMClient *second = client();
    EXPECT_FALSE(signInAndWait(*second, kMsgAnn, EMAccountRule::passwordForAccount(kMsgAnn)));
    // The first client learns of the other sign-in by an event that comes some time after the
    // second one has succeeded, hence the wait before its state is checked.
    ASSERT_TRUE(waitFor([&] { return firstLog.has(QStringLiteral("signed in elsewhere")); }));
    EXPECT_FALSE(first->isLoggedIn());
    EXPECT_TRUE(second->isConnected());
}

TEST_F(XmppMessaging, theClientSignsInByItselfAfterARestart) {
    EMClient *ann = signedIn(kMsgAnn);
    {
        EMClient *ben = signedIn(kMsgBen);
        // Must be set before the client goes, as the new client below signs in from what this one
        // left behind.
        ben->setIsAutoLogin(true);
        // The process ends: the client goes without signing out.
        dropClient(ben);
    }
    const EMMessagePtr m = text(kMsgAnn, kMsgBen, QStringLiteral("重启以后"));
    EXPECT_FALSE(sendAndWait(ann, m));
    XmppEventLog log;
    EMClient *ben = client(&log);
    // No account or password is passed here: initializing is what starts the automatic sign-in,
    // and its outcome arrives later as an event.
    EXPECT_FALSE(ben->initializeWithOptions(EMOptions::optionsWithAppkey(QStringLiteral("brevanto#dev"))));
    ASSERT_TRUE(waitFor([&] { return log.has(QStringLiteral("auto login 0")); }));
    EXPECT_TRUE(ben->isLoggedIn());
    EXPECT_EQ(ben->currentUsername(), kMsgBen);
    ASSERT_TRUE(waitFor([&] { return log.messages.size() == 1; }));
    EXPECT_EQ(log.messages.first()->messageId, m->messageId);
}

TEST_F(XmppMessaging, aDroppedConnectionIsResumedWithoutLossOrDuplicates) {
    XmppEventLog benLog;
    EMClient *ann = signedIn(kMsgAnn);
    TcpRelay *network = nullptr;
    // Ben alone goes through the relay, so cutting it leaves Ann connected and able to send.
    EMClient *ben = signedInThroughRelay(kMsgBen, &network, &benLog);
    EXPECT_FALSE(sendAndWait(ann, text(kMsgAnn, kMsgBen, QStringLiteral("之前"))));
    ASSERT_TRUE(waitFor([&] { return benLog.messages.size() == 1; }));
    network->cut();
    // The messages are sent only after Ben's client has noticed the loss, so they fall into the
    // gap.
    ASSERT_TRUE(waitFor([&] { return benLog.has(QStringLiteral("connection 1")); }));
    QStringList sent;
    for (int i = 0; i < 5; ++i) {
        const EMMessagePtr m = text(kMsgAnn, kMsgBen, QStringLiteral("断线期间 %1").arg(i));
        // These sends succeed although Ben is away: success means that the server took the
        // message, not that it was delivered.
        EXPECT_FALSE(sendAndWait(ann, m));
        sent.append(m->messageId);
    }
    // Ben's own send while the stream is down goes once it is back.
    const EMMessagePtr reply = text(kMsgBen, kMsgAnn, QStringLiteral("我回来了"));
    bool replied = false;
    ben->chatManager()->sendMessage(reply, {}, [&](const EMMessagePtr &, const EMErrorOpt &error) {
        EXPECT_FALSE(error);
        replied = true;
    });
    ASSERT_TRUE(waitFor([&] { return benLog.has(QStringLiteral("connection 0")); }));
    // One connection from the sign-in and one after the cut; a higher number would mean further
    // attempts through the relay.
    EXPECT_EQ(network->connections(), 2) << "back through the same network";
    ASSERT_TRUE(waitFor([&] { return replied; }));
    const EMMessagePtr marker = text(kMsgAnn, kMsgBen, QStringLiteral("之后"));
    EXPECT_FALSE(sendAndWait(ann, marker));
    ASSERT_TRUE(waitFor([&] { return benLog.messages.last()->messageId == marker->messageId; }));
    QStringList got;
    // Skips the message from before the cut and the marker at the end. With seven messages, i runs
    // from 1 to 5, which are the five sent in between; a duplicate would add an entry and break
    // the comparison.
    for (int i = 1; i + 1 < benLog.messages.size(); ++i) got.append(benLog.messages[i]->messageId);
    EXPECT_EQ(got, sent);
    EXPECT_TRUE(ann->chatManager()->getMessageWithMessageId(reply->messageId));
}
