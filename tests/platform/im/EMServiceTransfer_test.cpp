/*
 * Runs one file transfer between two clients that share an in-process service, and checks the
 * bytes and the progress in each direction. Both accounts sign in first, with a delegate on the
 * receiver collecting what arrives. The sender then sends an 8 MiB file, and the message the
 * receiver collected is the one whose attachment is downloaded. Callbacks write into locals of the
 * test, which waits on them before checking anything.
 */
#include "platform/foundation/Container.h"
#include "platform/im/EMChatManager.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMService.h"

#include "WaitLimit.h"
#include "tests/xmppsupport/ClientSignIn.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

namespace {

class TransferDelegate final : public EMChatManagerDelegate {
public:
    void didReceiveMessages(const QList<EMMessagePtr> &list) override { received += list; }
    QList<EMMessagePtr> received;
};

}  // namespace

// Attachments go to and come from the in-process store on a worker thread, with progress on the
// way rather than one 100 % at the end.
TEST(EMServiceTransferTest, aLargeAttachmentReportsProgressBothWays) {
    // Declared before the clients, which hold its address, so it is destroyed after them.
    EMService service;
    ASSERT_FALSE(service.createAccount(QStringLiteral("110001"), QStringLiteral("pw1")));
    ASSERT_FALSE(service.createAccount(QStringLiteral("110002"), QStringLiteral("pw2")));
    EMClient sender(&service);
    EMClient receiver(&service);
    TransferDelegate events;
    receiver.chatManager()->addDelegate(&events);
    ASSERT_FALSE(signInAndWait(sender, QStringLiteral("110001"), QStringLiteral("pw1")));
    ASSERT_FALSE(signInAndWait(receiver, QStringLiteral("110002"), QStringLiteral("pw2")));

    const QString path = Container::appData() + QStringLiteral("/big.bin");
    QByteArray data(8 * 1024 * 1024, '\0');
    // Since 31 is odd, the bytes repeat only every 256 positions (i = 9 gives 279, stored as 23),
    // so a shifted or missing piece would generally show in the final comparison.
    for (int i = 0; i < data.size(); ++i) data[i] = char(i * 31);
    {
        // The inner scope closes the file, which flushes it to disk before the message is sent.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    auto m = EMMessage::create(QStringLiteral("110002"), QStringLiteral("110001"), QStringLiteral("110002"),
                               EMFileMessageBody::initWithLocalPath(path, QStringLiteral("big.bin")));
    QList<int> sent;
    bool done = false;
    sender.chatManager()->sendMessage(m, [&](int p) { sent.append(p); },
                                      [&](const EMMessagePtr &, const EMErrorOpt &error) {
                                          EXPECT_FALSE(error);
                                          done = true;
                                      });
    // The sender's completion and the receiver's delivery are separate events, so the wait needs
    // both.
    ASSERT_TRUE(ui::waitUntil([&] { return done && events.received.size() == 1; }, 20000));
    ASSERT_GE(sent.size(), 3);
    EXPECT_LT(sent.first(), 100);
    EXPECT_EQ(sent.last(), 100);
    // Repeated values pass; only a step backwards fails.
    EXPECT_TRUE(std::is_sorted(sent.begin(), sent.end()));

    QList<int> fetched;
    // Still true from the send; without the reset the next wait would end at once.
    done = false;
    const EMMessagePtr got = events.received.first();
    receiver.chatManager()->downloadMessageAttachment(got, [&](int p) { fetched.append(p); },
                                                      [&](const EMMessagePtr &, const EMErrorOpt &error) {
                                                          EXPECT_FALSE(error);
                                                          done = true;
                                                      });
    // Checked before the wait, so the call itself must have set this status.
    EXPECT_EQ(got->fileBody()->downloadStatus, EMDownloadStatusDownloading);
    ASSERT_TRUE(ui::waitUntil([&] { return done; }, 20000));
    ASSERT_GE(fetched.size(), 3);
    EXPECT_EQ(fetched.last(), 100);
    QFile copy(got->fileBody()->localPath);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), data);
    EXPECT_EQ(got->fileBody()->downloadStatus, EMDownloadStatusSucceed);
}
