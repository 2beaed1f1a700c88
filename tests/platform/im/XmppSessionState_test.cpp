// The session's kept state (Application Support/im/<account>/xmpp.json): a file that cannot be
// read as the state is set aside for inspection before the session writes a new one, as a damaged
// message store is. Played on the XMPP transport without a server.
#include "tests/xmppsupport/ClientSignIn.h"
#include "tests/xmppsupport/XmppLoopbackStream.h"
#include "platform/foundation/Container.h"
#include "platform/im/EMAccountRule.h"
#include "platform/im/EMClient.h"
#include "platform/im/xmpp/EMXmppTransport.h"
#include "platform/im/xmpp/XmppSession.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>
#include <utility>

namespace {

// The account is also the name of its folder under im, so the paths built below depend on it.
const QString kStateAccount = QStringLiteral("100012");

// A file that cannot be opened gives the same empty result as an empty file, so this alone cannot
// tell whether a file exists.
QByteArray stateFileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TEST(XmppSessionState, AStateFileThatCannotBeReadIsKeptAsideBeforeItIsReplaced) {
    struct Case {
        const char *what;
        QByteArray bytes;  // null: no file
        bool keptAside;
    };
    // The garbage row gives its length, 10, because its first byte is zero and would otherwise end
    // the string at once. An empty QByteArray made from "" is not null, which keeps the empty file
    // apart from no file; neither leaves a copy aside.
    const Case cases[] = {
        {"cut in the middle", R"({"roster":{"ver":"12)", true},
        {"a list, not an object", R"(["roster"])", true},
        {"binary garbage", QByteArray("\x00\xff\x13\x37 state", 10), true},
        {"well formed", R"({"roster":{"ver":"12"}})", false},
        {"empty", QByteArray(""), false},
        {"no file", QByteArray(), false},
    };
    const QString folder = Container::appData() + QStringLiteral("/im/") + kStateAccount;
    const QString stateFile = folder + QStringLiteral("/xmpp.json");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder; otherwise a copy set aside by an earlier case
        // would be counted again below.
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        if (!c.bytes.isNull()) {
            // The file object ends with this block, which closes it and puts the bytes on disk
            // before the client starts.
            QFile file(stateFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        auto transport = std::make_unique<EMXmppTransport>(XmppLoopbackStream::settingsFor(QStringLiteral("im.example")));
        auto client = std::make_unique<EMClient>(transport.get());
        ASSERT_FALSE(signInAndWait(*client, kStateAccount, EMAccountRule::passwordForAccount(kStateAccount)));
        ASSERT_FALSE(client->logout(false));
        ui::spin();
        // The client was given a plain pointer to the transport, so it has to go first. Both are
        // gone before the folder is examined.
        client.reset();
        transport.reset();

        const QStringList aside = QDir(folder).entryList({QStringLiteral("xmpp.json.damaged-*")}, QDir::Files);
        if (c.keptAside) {
            // Exactly one copy, holding the damaged bytes unchanged, and a readable object under
            // the original name.
            ASSERT_EQ(aside.size(), 1);
            EXPECT_EQ(stateFileBytes(QDir(folder).filePath(aside.first())), c.bytes);
            EXPECT_TRUE(QJsonDocument::fromJson(stateFileBytes(stateFile)).isObject()) << "a new state in its place";
        } else {
            EXPECT_TRUE(aside.isEmpty());
        }
        // Wrapping the literal in std::string compares the characters; two plain char pointers
        // would compare addresses. The label selects the row, so renaming the row means changing
        // it here too.
        if (c.what == std::string("well formed")) {
            EXPECT_EQ(QJsonDocument::fromJson(stateFileBytes(stateFile)).object().value("roster").toObject().value("ver"),
                      "12")
                << "a good state is read and kept";
        }
    }
}

// The other files the client keeps beside the session's state, the sign-in record and the push
// options, are set aside in the same way when they cannot be read, and written anew.
TEST(XmppSessionState, ASignInRecordOrPushOptionsThatCannotBeReadAreKeptAside) {
    // The sign-in record lies directly in im, while the push options lie in the account's own
    // folder.
    const QString im = Container::appData() + QStringLiteral("/im/");
    const QString folder = im + kStateAccount;
    ASSERT_TRUE(QDir().mkpath(folder));
    // The 16 bytes stop inside the account string, with no closing quote or brace, so they do not
    // parse as JSON.
    const QByteArray damaged("{\"account\":\"1000", 16);
    for (const QString &path : {im + QStringLiteral("signin.json"), folder + QStringLiteral("/push.json")}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    auto transport = std::make_unique<EMXmppTransport>(XmppLoopbackStream::settingsFor(QStringLiteral("im.example")));
    auto client = std::make_unique<EMClient>(transport.get());
    ASSERT_FALSE(client->initializeWithOptions(EMOptions::optionsWithAppkey(QStringLiteral("brevanto#app"))));
    ASSERT_FALSE(signInAndWait(*client, kStateAccount, EMAccountRule::passwordForAccount(kStateAccount)));
    client->setIsAutoLogin(true);
    // The last check reads this nickname back, so a damaged file must not keep new options from
    // being stored.
    ASSERT_FALSE(client->setApnsNickname(QStringLiteral("林晓")));

    // The client is still alive here, so both files must already have been written, without
    // waiting for logout or teardown.
    for (const auto &[place, name] : {std::pair{im, QStringLiteral("signin.json")},
                                      std::pair{folder, QStringLiteral("push.json")}}) {
        SCOPED_TRACE(name.toStdString());
        const QStringList aside = QDir(place).entryList({name + QStringLiteral(".damaged-*")}, QDir::Files);
        // Neither folder may hold an older set-aside copy of the same name, or the count would
        // exceed one.
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(stateFileBytes(QDir(place).filePath(aside.first())), damaged);
        EXPECT_TRUE(QJsonDocument::fromJson(stateFileBytes(QDir(place).filePath(name))).isObject()) << "written anew";
    }
    EXPECT_EQ(transport->pushOptions(client.get()).nickname, QStringLiteral("林晓"));
}
