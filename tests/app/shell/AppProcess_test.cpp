// The built `brevanto` program, started as a user starts it: offscreen, on a container of the
// test, against the test's loopback server.
#include "core/QX_ModuleTable.h"
#include "core/QX_UserLoginEntity.h"
#include "platform/foundation/UserDefaults.h"
#include "support/PrivateXServer.h"
#include "support/WaitLimit.h"
#include "support/Sandbox.h"
#include "support/TestServer.h"
#include "support/Unwritable.h"
#include "support/Ui.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>
#include <memory>
#include <optional>

namespace {

constexpr int kAppProcessTimeoutMs = 90 * 1000;

class AppProcessTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (app_ && app_->state() != QProcess::NotRunning) {
            app_->kill();
            app_->waitForFinished(kAppProcessTimeoutMs);
        }
    }

    // The container a user who signed in before has: the login screen seen, the certificate, the
    // user record and the module table in Documents, written the way the app writes them.
    void signIn() {
        UserDefaults::standard().setString("welcome", "logined");
        UserDefaults::standard().setString("cert", "CERT-1");
        QX_UserLoginEntity record;
        record.userId = QStringLiteral("10001");
        record.name = QStringLiteral("林晓");
        record.acountNum = QStringLiteral("13800000000");
        ASSERT_TRUE(record.archive());
        QX_ModuleTable::Table table;
        for (const char *module : {"lomira-schedule-mobile2", "lomira-chat-mobile2", "lomira-personal-mobile2"}) {
            table.insert(QString::fromLatin1(module), server_.moduleUrl(QString::fromLatin1(module)));
        }
        ASSERT_TRUE(QX_ModuleTable::write(table));
    }

    // `display`: an X server to show the window on (e.g. ":57"); offscreen when empty.
    QProcess &start(const QStringList &arguments, const QString &display = {}) {
        app_ = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("WAYLAND_DISPLAY");
        if (display.isEmpty()) {
            environment.insert("QT_QPA_PLATFORM", "offscreen");
            environment.remove("DISPLAY");
        } else {
            showOnDisplay(environment, display);
        }
        environment.insert("BREVANTO_ENTRYBASEURL", server_.moduleUrl("lomira-entry-mobile"));
        app_->setProcessEnvironment(environment);
        app_->setProcessChannelMode(QProcess::SeparateChannels);
        // As from a terminal, whatever this test program inherited (a background job ignores
        // SIGINT, and the app keeps a signal its parent ignores).
        app_->setChildProcessModifier([] {
            ::signal(SIGINT, SIG_DFL);
            ::signal(SIGTERM, SIG_DFL);
        });
        app_->start(ui::builtProgram(QStringLiteral("brevanto")), QStringList{"--home", Sandbox::homePath()} + arguments);
        EXPECT_TRUE(app_->waitForStarted(kAppProcessTimeoutMs)) << ui::builtProgram(QStringLiteral("brevanto")).toStdString();
        return *app_;
    }

    // Waits for the end; the exit status, or -1 after a crash or a time-out.
    int finish() {
        // waitForFinished() is false for a process that has already ended: that is not a hang.
        if (app_->state() != QProcess::NotRunning && !app_->waitForFinished(kAppProcessTimeoutMs)) {
            ADD_FAILURE() << "brevanto did not end";
            return -1;
        }
        stderr_ = QString::fromLocal8Bit(app_->readAllStandardError());
        if (app_->exitStatus() != QProcess::NormalExit) {
            ADD_FAILURE() << "brevanto crashed:\n" << stderr_.toStdString();
            return -1;
        }
        return app_->exitCode();
    }

    // True once the running app catches the signal (its handler is in place).
    [[nodiscard]] bool catches(int signal) const {
        QFile status(QStringLiteral("/proc/%1/status").arg(app_->processId()));
        if (!status.open(QIODevice::ReadOnly)) {
            return false;
        }
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("SigCgt:")) {
                const quint64 mask = line.mid(7).trimmed().toULongLong(nullptr, 16);
                return (mask >> (signal - 1)) & 1;
            }
        }
        return false;
    }

    TestServer server_;
    std::unique_ptr<QProcess> app_;
    QString stderr_;
};

TEST_F(AppProcessTest, ScreenshotRunEndsWithStatusZeroOnAFreshAndOnASignedInContainer) {
    for (const bool signedIn : {false, true}) {
        SCOPED_TRACE(signedIn ? "signed in" : "fresh");
        if (signedIn) {
            signIn();
        }
        // Kept with the screen tests' pictures for review.
        QDir().mkpath(ui::artifactsDir());
        const QString shot = ui::artifactsDir() + (signedIn ? "/app-process-signed-in.png" : "/app-process-fresh.png");
        QFile::remove(shot);
        start({"--screenshot", shot});
        EXPECT_EQ(finish(), 0) << stderr_.toStdString();
        EXPECT_TRUE(stderr_.contains("screenshot written to " + shot)) << stderr_.toStdString();
        EXPECT_EQ(QImage(shot).size(), QSize(375, 667));
    }
}

TEST_F(AppProcessTest, SizeOptionSetsTheWindowAndBadOptionsAreRefusedBeforeStarting) {
    const QString shot = Sandbox::homePath() + "/small.png";
    start({"--size", "320x480", "--screenshot", shot});
    EXPECT_EQ(finish(), 0) << stderr_.toStdString();
    EXPECT_EQ(QImage(shot).size(), QSize(320, 480));

    struct Case {
        QStringList arguments;
        QString message;
    };
    for (const Case &c : {Case{{"--size", "big"}, "brevanto: --size takes the window size in points as WxH"},
                          Case{{"--fullscreen"}, "brevanto: unknown option \"--fullscreen\""}}) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        start(c.arguments + QStringList{"--screenshot", Sandbox::homePath() + "/refused.png"});
        EXPECT_EQ(finish(), 2);
        EXPECT_TRUE(stderr_.startsWith(c.message)) << stderr_.toStdString();
        EXPECT_TRUE(stderr_.contains("usage: brevanto")) << stderr_.toStdString();
        EXPECT_FALSE(QFile::exists(Sandbox::homePath() + "/refused.png"));
    }
}

TEST_F(AppProcessTest, AnUnusableSettingsFileOrScreenshotFolderStopsTheAppWithTheReason) {
    const QString config = Sandbox::homePath() + "/config.json";
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\n  \"entryBaseUrl\": \"http://127.0.0.1:1/\",\n}\n");
    file.close();
    struct Case {
        QStringList arguments;
        QString message;
    };
    for (const Case &c : {Case{{"--config", config},
                               "brevanto: the settings file \"" + config +
                                   "\" is not valid JSON: line 3, column 1: object is missing after a comma\n"},
                          Case{{"--screenshot", Sandbox::homePath() + "/missing/shot.png"},
                               "brevanto: the folder of the screenshot \"" + Sandbox::homePath() +
                                   "/missing/shot.png\" does not exist\n"}}) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        start(c.arguments);
        EXPECT_EQ(finish(), 2);
        EXPECT_TRUE(stderr_.startsWith(c.message)) << stderr_.toStdString();
    }
}

// A container or a screenshot the app could not write would end a run with a sign-in that fails
// or with no picture: both are refused before start-up, with the reason and status 2.
TEST_F(AppProcessTest, AHomeOrAScreenshotThatCannotBeWrittenStopsTheAppBeforeItStarts) {
    const QString top = Sandbox::homePath();
    const QString file = top + "/a-file";
    QFile plain(file);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("kept");
    plain.close();
    for (const char *folder : {"documents-a-file", "library-a-file", "messages-a-file/Library/appdata"}) {
        ASSERT_TRUE(QDir().mkpath(top + "/" + folder));
    }
    QFile documents(top + "/documents-a-file/Documents");
    ASSERT_TRUE(documents.open(QIODevice::WriteOnly));
    documents.close();
    QFile library(top + "/library-a-file/Library");
    ASSERT_TRUE(library.open(QIODevice::WriteOnly));
    library.close();
    // Where the messaging client keeps each account's chats and its sign-in.
    QFile messages(top + "/messages-a-file/Library/appdata/im");
    ASSERT_TRUE(messages.open(QIODevice::WriteOnly));
    messages.close();
    struct Case {
        QStringList arguments;
        QString message;
    };
    // /proc stands for a folder nobody can write, whoever runs the test.
    for (const Case &c : {
             Case{{"--home", file}, "--home \"" + file + "\" is not a folder"},
             Case{{"--home=" + file}, "--home \"" + file + "\" is not a folder"},
             Case{{"--home", top + "/documents-a-file"},
                  "--home \"" + top + "/documents-a-file\" cannot be used: \"Documents\" in it is not a folder"},
             Case{{"--home", top + "/library-a-file"},
                  "--home \"" + top + "/library-a-file\" cannot be used: \"Library\" in it is not a folder"},
             Case{{"--home", top + "/messages-a-file"}, "--home \"" + top +
                                                           "/messages-a-file\" cannot be used: \"Library/appdata/im\" in "
                                                           "it is not a folder"},
             Case{{"--home", "/proc"}, "--home \"/proc\" cannot be written"},
             Case{{"--home", "/proc/brevanto-home"}, "--home \"/proc/brevanto-home\" cannot be made"},
             Case{{"--screenshot", top}, "the screenshot \"" + top + "\" is a folder"},
             Case{{"--screenshot", top + "/shot.txt"},
                  "the screenshot \"" + top + "/shot.txt\" is not named for a picture format that can be written: "
                  "its name must end in ."},
             Case{{"--screenshot", top + "/shot"},
                  "the screenshot \"" + top + "/shot\" is not named for a picture format that can be written"},
             Case{{"--screenshot", "/proc/shot.png"}, "the folder of the screenshot \"/proc/shot.png\" cannot be written"},
         }) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        start(c.arguments);
        EXPECT_EQ(finish(), 2);
        EXPECT_TRUE(stderr_.startsWith("brevanto: " + c.message)) << stderr_.toStdString();
        EXPECT_TRUE(stderr_.contains("usage: brevanto")) << stderr_.toStdString();
    }
    EXPECT_TRUE(plain.open(QIODevice::ReadOnly));
    EXPECT_EQ(plain.readAll(), "kept");
    EXPECT_FALSE(QFile::exists(top + "/shot.txt"));
    EXPECT_FALSE(QFile::exists(top + "/shot"));

    // A name in capitals of another format, into a home not made yet: taken.
    const QString shot = top + "/SHOT.JPG";
    start({"--home", top + "/new/home", "--screenshot", shot});
    EXPECT_EQ(finish(), 0) << stderr_.toStdString();
    EXPECT_EQ(QImage(shot).size(), QSize(375, 667));
    EXPECT_TRUE(QFileInfo(top + "/new/home/Documents").isDir());
}

// What the signed-in user's account keeps (its messaging folder and message store, its data
// folder, the records it replaces to save them) and the user record are checked with the
// container: something else in its place, or a file the app replaces that may not be replaced (an
// immutable one), stops the app, a check too, with the path, as a file in place of one of the
// container's own folders does.
TEST_F(AppProcessTest, SomethingInTheWayOfTheSignedInAccountsFilesStopsTheAppWithThePath) {
    signIn();
    const QString home = Sandbox::homePath();
    enum class Put { Folder, File, UnwritableFolder, UnwritableFile, LinkToNothing };
    struct Case {
        const char *what;
        QString inside;  // the path in the home
        Put put;
        QString message;
    };
    const Case cases[] = {
        {"a folder in place of the message store", "Library/appdata/im/110001/messages.db", Put::Folder,
         "\"Library/appdata/im/110001/messages.db\" in it is not a file, and the signed-in user 10001 keeps one there"},
        {"a file in place of the account's messaging folder", "Library/appdata/im/110001", Put::File,
         "\"Library/appdata/im/110001\" in it is not a folder, and the signed-in user 10001 keeps one there"},
        {"a file in place of the user's data folder", "Documents/10001Data", Put::File,
         "\"Documents/10001Data\" in it is not a folder, and the signed-in user 10001 keeps one there"},
        {"a messaging folder the app may not write", "Library/appdata/im/110001", Put::UnwritableFolder,
         "\"Library/appdata/im/110001\" in it cannot be written, and the signed-in user 10001 keeps a folder there"},
        {"a message store the app may not write", "Library/appdata/im/110001/messages.db", Put::UnwritableFile,
         "\"Library/appdata/im/110001/messages.db\" in it cannot be written, and the signed-in user 10001 keeps a "
         "file there"},
        {"a user book the app may not write", "Documents/10001Data/10001userBookCenters.db", Put::UnwritableFile,
         "\"Documents/10001Data/10001userBookCenters.db\" in it cannot be written, and the signed-in user 10001 keeps "
         "a file there"},
        {"a link to nothing in place of the message store", "Library/appdata/im/110001/messages.db", Put::LinkToNothing,
         "\"Library/appdata/im/110001/messages.db\" in it is a link to nothing, and the signed-in user 10001 keeps a "
         "file there"},
        // Files the app replaces to save them: their folder takes new files, but they may not go.
        {"a session state that may not be replaced", "Library/appdata/im/110001/xmpp.json", Put::UnwritableFile,
         "\"Library/appdata/im/110001/xmpp.json\" in it cannot be replaced, and the signed-in user 10001 replaces "
         "that file to save it"},
        {"a sign-in record that may not be replaced", "Library/appdata/im/signin.json", Put::UnwritableFile,
         "\"Library/appdata/im/signin.json\" in it cannot be replaced, and the signed-in user 10001 replaces that "
         "file to save it"},
        // Last: it takes the signed-in user's record with it.
        {"a user record that may not be replaced", "Documents/userLogin.plist", Put::UnwritableFile,
         "\"Documents/userLogin.plist\" in it cannot be replaced, and the app replaces that file to save it"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = home + "/" + c.inside;
        ASSERT_TRUE(QDir(home + "/Library/appdata/im").removeRecursively());
        ASSERT_TRUE(QDir(home + "/Documents/10001Data").removeRecursively());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        if (c.put == Put::Folder || c.put == Put::UnwritableFolder) {
            ASSERT_TRUE(QDir().mkpath(path + "/inside"));
        } else if (c.put == Put::LinkToNothing) {
            ASSERT_TRUE(QFile::link(home + "/gone/messages.db", path));
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("kept");
        }
        std::optional<Unwritable> unwritable;
        if (c.put == Put::UnwritableFolder || c.put == Put::UnwritableFile) {
            unwritable.emplace(path);
            ASSERT_TRUE(unwritable->holds());
        }
        for (const QStringList &arguments : {QStringList{"--check"}, QStringList{"--screenshot", home + "/shot.png"}}) {
            start(arguments);
            EXPECT_EQ(finish(), 2);
            EXPECT_EQ(stderr_, "brevanto: --home \"" + home + "\" cannot be used: " + c.message + "\n");
        }
        EXPECT_FALSE(QFile::exists(home + "/shot.png"));
        EXPECT_EQ(QFileInfo(path).isDir(), c.put == Put::Folder || c.put == Put::UnwritableFolder) << "left as it was";
        unwritable.reset();
        if (QFileInfo(path).isDir()) {
            ASSERT_TRUE(QDir(path).removeRecursively());
        } else {
            ASSERT_TRUE(QFile::remove(path));
        }
    }
    start({"--check"});
    EXPECT_EQ(finish(), 0) << stderr_.toStdString();
}

TEST_F(AppProcessTest, TerminationSignalsEndTheRunWithStatusZero) {
    signIn();
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        start({});
        ASSERT_TRUE(ui::waitFor([&] { return catches(signal); }, kAppProcessTimeoutMs, "signal handler in place"));
        ::kill(static_cast<pid_t>(app_->processId()), signal);
        EXPECT_EQ(finish(), 0) << stderr_.toStdString();
    }
}

// The window destroyed by another X client (no close request, the window simply goes): the app
// does not stay behind invisible, signed in and taking messages, but ends as when it is closed.
TEST_F(AppProcessTest, AWindowDestroyedFromOutsideEndsTheRunWithStatusZero) {
    signIn();
    const PrivateXServer x;
    ASSERT_FALSE(x.display().isEmpty()) << "Xvfb (scripts/install-deps) did not start";
    start({}, x.display());
    QString window;
    ASSERT_TRUE(ui::waitFor(
        [&] {
            window = runOnDisplay(x.display(), "xdotool",
                                  {"search", "--onlyvisible", "--pid", QString::number(app_->processId())})
                         .section(QLatin1Char('\n'), 0, 0);
            return !window.isEmpty() || app_->state() == QProcess::NotRunning;
        },
        kAppProcessTimeoutMs, "the app's window on screen"));
    if (window.isEmpty()) {
        const int status = finish();
        FAIL() << "brevanto ended with status " << status << " before showing its window: "
               << stderr_.toStdString();
    }
    QProcess close;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", x.display());
    close.setProcessEnvironment(environment);
    close.start("xdotool", {"windowclose", window});
    ASSERT_TRUE(close.waitForFinished(ui::scaledMs(20000)));
    EXPECT_EQ(finish(), 0) << stderr_.toStdString();
}

}  // namespace
