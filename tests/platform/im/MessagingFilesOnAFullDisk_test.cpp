// What the messaging client keeps between starts (the sign-in record, the session's state, the push
// options) survives a start on a full disk: each write there fails and leaves the file as it was,
// so the next start signs in as the last one did. Played on the XMPP transport without a server.
#include "tests/xmppsupport/ClientSignIn.h"
#include "tests/xmppsupport/XmppLoopbackStream.h"
#include "platform/foundation/Container.h"
#include "platform/im/EMAccountRule.h"
#include "platform/im/EMChatManager.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMMessageStore.h"
#include "platform/im/xmpp/EMXmppTransport.h"
#include "FullDisk.h"
#include "Ui.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <memory>
#include <optional>

namespace {

const QString kAccount = QStringLiteral("100014");

QByteArray sessionFileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// How the automatic sign-in ended (an error code, 0 for none), once it has.
struct AutoSignInOutcome final : EMClientDelegate {
    std::optional<int> code;
    void didAutoLoginWithError(const EMErrorOpt &error) override { code = error ? error->code : 0; }
};

// One start of the app's messaging: a transport and a client that signs in by itself from what the
// last start kept. The start ends as a process does, without signing out.
struct Start {
    std::unique_ptr<EMXmppTransport> transport =
        std::make_unique<EMXmppTransport>(XmppLoopbackStream::settingsFor(QStringLiteral("im.example")));
    std::unique_ptr<EMClient> client = std::make_unique<EMClient>(transport.get());
    AutoSignInOutcome outcome;

    // The automatic sign-in's error code once it has ended (0: signed in).
    [[nodiscard]] int signInByItself() {
        client->addDelegate(&outcome);
        client->initializeWithOptions(EMOptions::optionsWithAppkey(QStringLiteral("brevanto#app")));
        EXPECT_TRUE(ui::waitFor([this] { return outcome.code.has_value(); }, 5000, "the automatic sign-in"));
        client->removeDelegate(&outcome);
        return outcome.code.value_or(-1);
    }
    void end() {
        client.reset();
        transport.reset();
        ui::spin();
    }
};

}  // namespace

TEST(MessagingFilesOnAFullDisk, AFullDiskKeepsWhatTheNextStartSignsInWith) {
    const QString folder = Container::appData() + QStringLiteral("/im/");
    const QStringList kept = {folder + QStringLiteral("signin.json"), folder + kAccount + QStringLiteral("/xmpp.json"),
                              folder + kAccount + QStringLiteral("/push.json")};
    {
        Start last;
        ASSERT_FALSE(signInAndWait(*last.client, kAccount, EMAccountRule::passwordForAccount(kAccount)));
        last.client->setIsAutoLogin(true);
        ASSERT_FALSE(last.client->setApnsNickname(QStringLiteral("林晓")));
        last.end();
    }
    QList<QByteArray> before;
    for (const QString &path : kept) {
        before.append(sessionFileBytes(path));
        ASSERT_FALSE(before.last().isEmpty()) << path.toStdString();
    }
    const auto expectKept = [&] {
        for (qsizetype i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(sessionFileBytes(kept[i]), before[i]) << kept[i].toStdString();
        }
        EXPECT_EQ(QDir(folder + kAccount).entryList({QStringLiteral("*.saving-*")}, QDir::Files), QStringList());
    };

    {
        SCOPED_TRACE("the disk fills up while the app runs");
        Start running;
        ASSERT_EQ(running.signInByItself(), 0);
        FullDisk disk;
        ASSERT_TRUE(disk.isFull());
        // What it changes of what it keeps, and the end of the session: each a write that fails.
        running.client->setIsAutoLogin(true);
        EXPECT_FALSE(running.client->setApnsNickname(QStringLiteral("周远")));
        running.end();
        disk.release();
        expectKept();
    }
    {
        SCOPED_TRACE("a start on a full disk");
        FullDisk disk;
        ASSERT_TRUE(disk.isFull());
        Start onAFullDisk;
        // Its message store cannot open as usual without room for its companions: it waits for
        // room, and the sign-in goes on, taking nothing of what the next start signs in with.
        EXPECT_EQ(onAFullDisk.signInByItself(), 0);
        ASSERT_NE(onAFullDisk.client->store(), nullptr);
        EXPECT_TRUE(onAFullDisk.client->store()->isWaitingForRoom());
        EXPECT_FALSE(onAFullDisk.client->chatManager()->isKeepingMessages());
        onAFullDisk.end();
        disk.release();
        expectKept();
    }

    Start next;
    ASSERT_EQ(next.signInByItself(), 0);
    EXPECT_EQ(next.client->currentUsername(), kAccount);
    EXPECT_EQ(next.transport->pushOptions(next.client.get()).nickname, QStringLiteral("林晓"));
}
