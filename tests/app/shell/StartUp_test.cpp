/*
 * Runs the app's own start-up inside the test process and checks what it installs, which leftovers
 * it clears, how it follows background and foreground, how a run ends and when a start counts as
 * settled. Most tests store a state, call start() or startApplication() with options pointing at
 * the sandbox, process events and then inspect the session together with process-wide objects such
 * as the default transport and the shared application. Those objects outlive a test, so TearDown
 * puts them back. The command-line tests need no session: they pass argument lists to
 * LaunchOptions and compare the exact error text.
 */
#include "ShellFixture.h"

#include "app/Launch.h"
#include "chat/QX_EMFileManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/im/xmpp/EMXmppTransport.h"
#include "platform/net/HttpClient.h"
#include "support/ReplyGate.h"
#include "support/Sandbox.h"
#include "support/TextFit.h"
#include "support/Unwritable.h"
#include "tests/xmppsupport/ClientSignIn.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_SelectedView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>
#include <QWindow>
#include <csignal>
#include <memory>

namespace {

// The app's own start-up (what `brevanto` runs around its event loop) on the test's container,
// with the shipped deployment settings.
class StartUpTest : public ShellTest {
protected:
    // Order matters: the session goes first, while the transport and the resolver it ran with are
    // still in place, and the base class resets the shared objects last. The application names are
    // put back because one QApplication serves the tests of this program, and a start under test
    // may have changed them.
    void TearDown() override {
        started_.reset();
        EMTransport::setDefaultTransport(nullptr);
        QX_SelectedView::setAreaCodeResolver({});
        TerminationSignals::uninstall();
        QApplication::setApplicationName("brevanto-tests");
        QApplication::setOrganizationName(QString());
        ShellTest::TearDown();
    }

    // Only the home folder is set, which keeps the start inside the sandbox. The rest stays at its
    // default, so the shipped settings and the normal window size apply unless a test changes its
    // copy.
    [[nodiscard]] LaunchOptions options() const {
        LaunchOptions options;
        options.home = Sandbox::homePath();
        return options;
    }

    // The returned pointer is borrowed: started_ owns the session, and the pointer dies with
    // TearDown or with the next start. Events are processed once so that the first screen is laid
    // out before a test looks at it.
    AppDelegate *start() {
        started_ = startApplication(options());
        ui::processEvents();
        return started_.get();
    }

    // Separate from the base class's session_, which launch() fills. Helpers that read session_,
    // such as tabRootIsTheRoot(), know nothing of a session started here.
    std::unique_ptr<AppDelegate> started_;
};

// ---- what start-up installs -----------------------------------------------------------------------

TEST_F(StartUpTest, ThreeListAreaPickerReportsTheDistrictCodeOfTheReferenceDatabase) {
    // The start has to come before a sheet is made: it installs the area code resolver that
    // TearDown takes away again.
    AppDelegate *session = start();
    ASSERT_NE(session->window, nullptr);
    const QList<QX_SelectedView::Item> areas = QX_SelectedView::areaTree({
        {"江苏省", "南京市", "鼓楼区"},
        {"浙江省", "杭州市", "西湖区"},
        {"浙江省", "杭州市", "上城区"},
    });
    struct Case {
        QStringList chosen;
        QString code;
    };
    // "鼓楼区" names four districts in the reference database: the city tells them apart.
    for (const Case &c : {Case{{"浙江省", "杭州市", "西湖区"}, "330106"}, Case{{"江苏省", "南京市", "鼓楼区"}, "320106"}}) {
        SCOPED_TRACE(c.chosen.join(',').toStdString());
        auto *sheet = new QX_SelectedView(2, 2, areas, c.chosen, session->window);
        sheet->setViewTitleWithTitleString("所在地区", "完成");
        // The codes are collected in a list, so a block called twice, or not at all, fails the
        // comparison just as a wrong code does.
        QStringList codes;
        sheet->getResultCodeWithBlock([&codes](const QString &code) { codes.append(code); });
        sheet->show();
        ui::processEvents();
        ASSERT_TRUE(ui::tap(sheet->completeButton()));
        EXPECT_EQ(codes, QStringList{c.code});
    }
}

TEST_F(StartUpTest, ShippedSettingsTalkToTheMessagingServerAndSeedNoMessages) {
    UserDefaults::standard().setString("welcome", "logined");
    storeSignedInUser("10001");
    start();
    ui::processEvents(10);
    // The shipped settings name a messaging host, and that makes start-up choose the XMPP
    // transport. The in-process service must stay unused then, which its empty list of routed
    // messages shows.
    EXPECT_NE(dynamic_cast<EMXmppTransport *>(EMTransport::defaultTransport()), nullptr);
    EXPECT_TRUE(EMService::defaultService()->routedMessages().isEmpty());
}

TEST_F(StartUpTest, WithoutAMessagingServerTheInProcessServiceOpensTheUsersAccount) {
    // The shipped settings without the messaging server's host.
    QFile shipped(Container::bundleFile("config.json"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    QJsonObject settings = QJsonDocument::fromJson(shipped.readAll()).object();
    // The key is removed and the rest of the shipped settings kept, so the missing host alone
    // accounts for the other transport.
    settings.remove("messagingHost");
    const QString path = Sandbox::homePath() + "/no-messaging.json";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(settings).toJson());
    // Closing flushes the settings to disk; the start below opens the same path and has to find
    // them whole.
    file.close();

    UserDefaults::standard().setString("welcome", "logined");
    storeSignedInUser("10001");
    LaunchOptions withoutServer = options();
    withoutServer.config = path;
    started_ = startApplication(withoutServer);
    ui::processEvents(10);
    // Without a host the in-process service is itself the default transport. The pointers are
    // compared, so another transport of the same kind would not do.
    EXPECT_EQ(EMTransport::defaultTransport(), static_cast<EMTransport *>(EMService::defaultService()));
    EXPECT_TRUE(EMService::defaultService()->routedMessages().isEmpty());

    const QString account = QX_EMChatManager::accountForUserId("10001");
    // The result tells of an error, so false means that the sign-in went through.
    EXPECT_FALSE(signInAndWait(*EMClient::sharedClient(), account, QX_EMChatManager::passwordForAccount(account)))
        << "the in-process service opens the account on its first sign-in";
    ui::processEvents(10);
    EXPECT_TRUE(EMClient::sharedClient()->chatManager()->getAllConversations().isEmpty());
}

// A start with a stored user whose messaging folder the app may not write: the app comes up,
// messaging stays off and the alert names the folder, where a store opened for reading only took
// messages in and kept none, without a word.
TEST_F(StartUpTest, AStartWhoseAccountsFolderCannotBeWrittenSaysSoAndLeavesMessagingOff) {
    UserDefaults::standard().setString("welcome", "logined");
    storeSignedInUser("10001");
    // The folder carries the messaging account, "110001" for user "10001". It has to exist before
    // its write permission can be taken away.
    const QString folder = Container::appData() + "/im/110001";
    ASSERT_TRUE(QDir().mkpath(folder));
    Unwritable unwritable(folder);
    // Checked before the start, because on a folder that could still be written the alert would
    // never come and the failure would point at the wrong cause.
    ASSERT_TRUE(unwritable.holds());
    start();
    ASSERT_TRUE(ui::waitFor([] { return ui::readAlert().title == "无法保存此账号的数据"; }, 5000, "the alert"));
    EXPECT_EQ(ui::readAlert().message, "文件夹“" + folder + "”不能写入，消息和通讯录无法保存。请允许写入后重试。");
    EXPECT_EQ(ui::readAlert().actions, QStringList{"确定"});
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    ui::screenshot("start-account-folder-unwritable");
    EXPECT_FALSE(EMClient::sharedClient()->isLoggedIn());
    // No message store may have been created in the folder; its absence shows that messaging
    // stayed off and did not go on with a store it could not fill.
    EXPECT_FALSE(QFile::exists(folder + "/messages.db"));
}

// Kills during saves of the app's own files left their new files beside them: the next start
// removes those, and keeps the files. A chat file a peer named like one and the user downloaded, a
// course file, and a document of the user's named so are theirs: they stay, and so does the
// attachment a message brought under such a name.
TEST_F(StartUpTest, AStartRemovesWhatSavesCutShortLeftAndNothingOfTheUsers) {
    const QString home = Sandbox::homePath();
    const QStringList kept{"Library/appdata/im/signin.json"};
    // Each name is that of one of the app's own files, followed by ".saving-" and six hex digits,
    // in the folder where that file lives. The cache appears both at its root and in a user's
    // subfolder, so the clearing has to reach both.
    const QStringList cutShort{"Library/appdata/im/signin.json.saving-3f09ac",
                               "Library/Preferences/settings.plist.saving-0a1b2c",
                               "Library/appdata/im/110001/xmpp.json.saving-9e3d7f",
                               "Documents/userLogin.plist.saving-ffffff",
                               "Library/Caches/HSCache/totalLength.plist.saving-00aa11",
                               "Library/Caches/HSCache/10001/totalLength.plist.saving-00aa22"};
    // Neither the ending nor the folder is enough to condemn a file.
    // "settings.plist.saving-0a1b2c" is removed from Library/Preferences but stays in Documents,
    // and "c.saving-00cafe" stays in the same cache folder from which
    // "totalLength.plist.saving-00aa22" goes.
    const QStringList theUsers{"Documents/ChatFiles/c.saving-00cafe", "Documents/c.saving-00cafe",
                               "Documents/settings.plist.saving-0a1b2c",
                               "Library/appdata/im/110001/files/c.saving-00cafe",
                               "Library/Caches/HSCache/10001/c.saving-00cafe"};
    for (const QString &name : kept + cutShort + theUsers) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(home + "/" + name).path()));
        QFile file(home + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{}");
    }
    // Ties the literal path in the list above to the folder the app really uses for chat files. If
    // that folder moved, the listed file would no longer prove anything about downloads.
    ASSERT_EQ(QX_EMFileManager::chatFilesFolder(), home + "/Documents/ChatFiles");
    start();
    for (const QString &name : cutShort) {
        EXPECT_FALSE(QFileInfo::exists(home + "/" + name)) << name.toStdString();
    }
    for (const QString &name : kept + theUsers) {
        EXPECT_TRUE(QFileInfo::exists(home + "/" + name)) << name.toStdString();
    }
}

TEST_F(StartUpTest, FirstScreenIsLaidOutForTheWindowSizeAsked) {
    LaunchOptions small = options();
    // Differs from the default of 375x667, so a layout made for the default width would put the
    // button in the wrong place.
    small.size = QSize(320, 568);
    started_ = startApplication(small);
    ui::processEvents();
    ASSERT_NE(started_->window, nullptr);
    EXPECT_EQ(started_->window->size(), QSize(320, 568));
    QWidget *skip = ui::findWidget("QPushButton", "点击跳过");
    ASSERT_NE(skip, nullptr);
    // 320 - 80 = 240 for the left edge; at 60 wide the button ends 20 points before the right
    // edge.
    EXPECT_EQ(skip->geometry(), QRect(240, 30, 60, 20)) << "80 points from the right edge of the window";
    ui::screenshot("startup-320x568");
}

// ---- background and foreground ------------------------------------------------------------------

TEST_F(StartUpTest, LeavingTheAppEntersTheBackgroundAndComingBackTheForeground) {
    // One way of leaving the app and the matching way back, with the state expected in between.
    // The window is handed in because the list is built before the session exists.
    struct Case {
        const char *way;
        std::function<void(Window *)> leave;
        std::function<void(Window *)> comeBack;
        Application::State away;
    };
    // The platform's report of the application state, as a desktop (no window of the app has the
    // focus) or a phone-like platform (hidden, suspended) sends it.
    auto report = [](Qt::ApplicationState state) {
        // Emits Qt's signal directly, so the listeners hear of the change while the real state of
        // the test program stays as it is. The state is captured by value because the returned
        // function outlives this call.
        return [state](Window *) { emit qGuiApp->applicationStateChanged(state); };
    };
    const QList<Case> cases = {
        {"minimised and restored", [](Window *w) { w->showMinimized(); }, [](Window *w) { w->showNormal(); },
         Application::State::Background},
        {"hidden and shown", [](Window *w) { w->hide(); }, [](Window *w) { w->show(); }, Application::State::Background},
        {"suspended", report(Qt::ApplicationSuspended), report(Qt::ApplicationActive), Application::State::Background},
        {"reported hidden", report(Qt::ApplicationHidden), report(Qt::ApplicationActive), Application::State::Background},
        // Still on screen with another application in front: inactive, not away.
        {"another application active", report(Qt::ApplicationInactive), report(Qt::ApplicationActive),
         Application::State::Inactive},
    };
    UserDefaults::standard().setString("welcome", "logined");
    storeSignedInUser("10001");
    // Set before the start, to a count other than 0, so that a badge refreshed on the way out can
    // be told from one left alone.
    AppDelegate::setUnreadSource([] { return qint64(3); });
    AppDelegate *session = start();
    ASSERT_NE(session->window, nullptr);
    ASSERT_EQ(Application::shared().applicationState(), Application::State::Active);
    UserNotificationCenter &center = UserNotificationCenter::current();
    // A fixed clock makes the sign-in time predictable. It stands at 08:05 and moves on one minute
    // in each case below.
    Clock::setNow(QDateTime(QDate(2026, 3, 9), QTime(8, 5), QTimeZone("Asia/Shanghai")));

    for (const Case &c : cases) {
        SCOPED_TRACE(c.way);
        const bool background = c.away == Application::State::Background;
        const QString loggedIn = session->logInDate;
        // Put back to 0 for each case; otherwise the 3 left by an earlier case would pass for a
        // fresh update.
        Application::shared().setApplicationIconBadgeNumber(0);
        c.leave(session->window);
        ui::processEvents();
        EXPECT_EQ(Application::shared().applicationState(), c.away);
        EXPECT_EQ(session->ifBackGround, background);
        EXPECT_EQ(EMClient::sharedClient()->isInBackground(), background);
        EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), background ? 3 : 0)
            << "the badge is made current on the way into the background";
        // Away, a notice is left to the system: no alert over the app; on screen the app shows it.
        LocalNotification notice;
        notice.identifier = "event-1";
        notice.alertBody = "事件提醒";
        center.deliverNotification(notice);
        ui::processEvents();
        EXPECT_EQ(ui::readAlert().present, !background);
        // An alert shown while inactive has to be closed before the notice is delivered again, or
        // the wait further down would be satisfied by the old one.
        if (!background) {
            ASSERT_TRUE(ui::tapAlertAction("确定"));
            ui::processEvents();
        }

        // The stamp is written to the minute, so one minute is the smallest step that changes its
        // text. The first case comes back at 08:06 and the fourth at 08:09; the fifth, merely
        // inactive, comes back at 08:10 and must still carry the stamp of 08:09.
        Clock::advance(60 * 1000);
        c.comeBack(session->window);
        ui::processEvents();
        EXPECT_EQ(Application::shared().applicationState(), Application::State::Active);
        EXPECT_FALSE(session->ifBackGround);
        EXPECT_FALSE(EMClient::sharedClient()->isInBackground());
        EXPECT_EQ(session->logInDate, background ? Clock::now().toString("MM-dd HH:mm") : loggedIn)
            << "the sign-in time is stamped again on coming back from the background only";
        // The same notice again, now in the foreground, has to bring up the alert after whichever
        // way the app came back.
        center.deliverNotification(notice);
        ASSERT_TRUE(ui::waitFor([] { return ui::readAlert().present; }, 5000, "alert in the foreground"));
        EXPECT_EQ(ui::readAlert().message, "事件提醒");
        ASSERT_TRUE(ui::tapAlertAction("确定"));
        ui::processEvents();
    }
}

// ---- the end of a run ---------------------------------------------------------------------------

TEST_F(StartUpTest, ClosingTheLastWindowOrATerminationSignalEndsTheRunWithStatusZero) {
    struct Case {
        const char *way;
        std::function<void()> end;
    };
    // As from a terminal, whatever this program inherited: a background job ignores SIGINT, and
    // the app keeps a signal its parent ignores.
    struct sigaction inherited[2];
    struct sigaction byDefault = {};
    // Both signals get their default action and the inherited ones are saved for the end of the
    // test. This has to precede the install below, which would otherwise leave an ignored signal
    // ignored, and raising it would not end the run.
    byDefault.sa_handler = SIG_DFL;
    ::sigaction(SIGTERM, &byDefault, &inherited[0]);
    ::sigaction(SIGINT, &byDefault, &inherited[1]);
    TerminationSignals::install();
    const QList<Case> cases = {
        {"last window closed", [] { Application::shared().keyWindow()->close(); }},
        {"SIGTERM", [] { ::raise(SIGTERM); }},
        {"SIGINT", [] { ::raise(SIGINT); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.way);
        // Each run starts from clean shared objects, since the case before it has already gone
        // through a whole start and end in this process.
        freshProcess();
        // A QPointer turns null when its object is destroyed, so the check after the run can ask
        // about the window without touching freed memory.
        QPointer<Window> window;
        // Context object of the timer: if the run returned before the timer fired, its destruction
        // would cancel the call, which refers to locals of this iteration.
        QObject iteration;
        // The timer is set before the event loop exists and fires once runApplication() is running
        // it. By then the start is over and there is a key window to close.
        QTimer::singleShot(0, &iteration, [&] {
            window = Application::shared().keyWindow();
            ASSERT_NE(window, nullptr);
            c.end();
        });
        // Blocks until the case ends the run, then gives the exit status. The session is created
        // and destroyed inside this call, which is why started_ is not used here.
        EXPECT_EQ(runApplication(*qApp, options()), 0);
        EXPECT_EQ(AppDelegate::shared(), nullptr) << "the session is gone when the run returns";
        EXPECT_TRUE(window.isNull()) << "and so is its window";
        EXPECT_FALSE(Application::shared().isFollowingSystemState());
    }
    // The app's handlers go first, so that the inherited dispositions put back next are the ones
    // that remain.
    TerminationSignals::uninstall();
    ::sigaction(SIGTERM, &inherited[0], nullptr);
    ::sigaction(SIGINT, &inherited[1], nullptr);
}

// ---- command line -------------------------------------------------------------------------------

TEST(LaunchOptionsTest, KnownOptionsAreTakenAndAnythingElseIsRejectedWithAReason) {
    // Covers both spellings, a value as the next argument and a value after "=". An empty error is
    // the sign of success.
    const LaunchOptions all = LaunchOptions::fromArguments(
        QStringList{"--home", "/tmp/h", "--screenshot=/tmp/s.png", "--size", "320x480"});
    EXPECT_TRUE(all.error.isEmpty()) << all.error.toStdString();
    EXPECT_EQ(all.home, "/tmp/h");
    EXPECT_EQ(all.screenshot, "/tmp/s.png");
    EXPECT_EQ(all.size, QSize(320, 480));
    EXPECT_EQ(LaunchOptions::fromArguments(QStringList{}).size, QSize(375, 667));
    EXPECT_TRUE(LaunchOptions::fromArguments(QStringList{"--help"}).help);

    struct Case {
        QStringList arguments;
        QString error;
    };
    // The texts are compared in full, since the user gets to read them. An option is not accepted
    // as the value of the one before it: "--home" followed by "--size" is a missing value. A size
    // needs two positive numbers that fit, so 0 and -375 are refused, and so is 99999999999, which
    // is beyond a 32-bit int (2147483647). A screenshot needs an existing folder, though not an
    // existing file.
    for (const Case &c : {
             Case{{"--fullscreen"}, "unknown option \"--fullscreen\""},
             Case{{"-platform", "xcb"}, "unknown option \"-platform\""},
             Case{{"extra"}, "unexpected argument \"extra\""},
             Case{{"--home"}, "--home needs a value"},
             Case{{"--home", "--size", "320x480"}, "--home needs a value"},
             Case{{"--screenshot="}, "--screenshot needs a value"},
             Case{{"--size", "375"}, "--size takes the window size in points as WxH (for example 375x667), not \"375\""},
             Case{{"--size", "0x667"}, "--size takes the window size in points as WxH (for example 375x667), not \"0x667\""},
             Case{{"--size", "-375x667"}, "--size takes the window size in points as WxH (for example 375x667), not \"-375x667\""},
             Case{{"--size", "99999999999x1"},
                  "--size takes the window size in points as WxH (for example 375x667), not \"99999999999x1\""},
             Case{{"--config", "/nonexistent/config.json"}, "cannot read the settings file \"/nonexistent/config.json\""},
             Case{{"--screenshot", "/nonexistent/shot.png"},
                  "the folder of the screenshot \"/nonexistent/shot.png\" does not exist"},
         }) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(LaunchOptions::fromArguments(c.arguments).error, c.error);
    }
}

TEST(LaunchOptionsTest, ASettingsFileThatIsNotUsableIsRefusedWithItsPlaceAndReason) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        QByteArray content;
        QString error;  // after the file's name
    };
    // Columns count characters from 1, not bytes. In the case with Chinese text the second key
    // opens at column 13, though it is the 21st byte of the line. A byte order mark is not
    // counted: the comma in "{,}" is at column 2. Text that breaks off is reported one past its
    // end, so 13 characters give column 14. The last four cases are valid JSON of the wrong shape,
    // a list at the top or a value that is no string, and carry no place.
    for (const Case &c : {
             // The place named is the character the parser stopped at.
             Case{"{\n  \"entryBaseUrl\": \"http://h/\",\n}\n", " is not valid JSON: line 3, column 1: object is missing after a comma"},
             Case{"{\n  \"webHost\": \"http://h/\",\n  \"aesKey\": \"k\",\n}", " is not valid JSON: line 4, column 1: object is missing after a comma"},
             Case{"{\"webHost\": \"http://h/\"\n \"aesKey\": \"k\"}", " is not valid JSON: line 2, column 2: unterminated object"},
             Case{"{\"标题\": \"台灯\" \"x\": \"y\"}", " is not valid JSON: line 1, column 13: unterminated object"},
             Case{"\xef\xbb\xbf{,}", " is not valid JSON: line 1, column 2: unterminated object"},
             Case{"{\"webHost\": \"http://h/\"} x", " is not valid JSON: line 1, column 26: garbage at the end of the document"},
             Case{"{\"aesKey\": \"k", " is not valid JSON: line 1, column 14: unterminated string"},
             Case{"", " is not valid JSON: line 1, column 1: illegal value"},
             Case{"[\"entryBaseUrl\"]", " holds no JSON object of settings"},
             Case{"{\"messagingPort\": 5222}", ": the value of \"messagingPort\" is a number, not text in quotes"},
             Case{"{\"aesKey\": null}", ": the value of \"aesKey\" is null, not text in quotes"},
             Case{"{\"webHost\": [\"http://h/\"]}", ": the value of \"webHost\" is a list, not text in quotes"},
         }) {
        SCOPED_TRACE(c.content.toStdString());
        const QString path = dir.filePath("config.json");
        QFile file(path);
        // The cases share one path, so the old content has to go; the end of a longer earlier case
        // would otherwise follow a shorter one.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        EXPECT_EQ(LaunchOptions::fromArguments(QStringList{"--config", path}).error,
                  "the settings file \"" + path + "\"" + c.error);
        // --help still answers.
        EXPECT_TRUE(LaunchOptions::fromArguments(QStringList{"--config", path, "--help"}).help);
    }
    // A folder exists but cannot be read as a file, and gets the same message as a path that is
    // not there.
    EXPECT_EQ(LaunchOptions::fromArguments(QStringList{"--config", dir.path()}).error,
              "cannot read the settings file \"" + dir.path() + "\"");
    // The shipped settings are usable.
    EXPECT_EQ(LaunchOptions::fromArguments(QStringList{}).error, "");
}

// ---- settling before the screenshot -----------------------------------------------------------------

TEST_F(StartUpTest, StartUpIsQuietOnlyWithNoRequestOrAnimationUnderWay) {
    AppDelegate *session = start();
    Window *window = session->window;
    // The start may still have requests or animations of its own. Quiet is awaited first, so that
    // what breaks it below is the test's doing.
    ASSERT_TRUE(ui::waitFor([&] { return isStartupQuiet(window); }, 5000, "quiet after start"));

    // Shared, because the server keeps the fallback, and with it a copy of this pointer, after the
    // test's locals are gone.
    auto gate = std::make_shared<ReplyGate>();
    gate->hold("slow.json");
    server_.server().setFallback([gate](const TestServer::Request &) {
        gate->waitWhileHeld("slow.json");
        TestServer::Reply reply;
        reply.body = R"({"status":1})";
        return reply;
    });
    HttpClient client;
    bool answered = false;
    // Success and failure both set the flag: what counts here is that the request is over, not how
    // it ended.
    client.get(server_.moduleUrl("lomira-personal-mobile2") + "slow.json", {},
               [&](const QJsonValue &) { answered = true; }, [&] { answered = true; });
    // Waits until the server has the request. It is then certainly under way and cannot be
    // answered while the gate holds it.
    ASSERT_TRUE(server_.waitForRequests(1));
    EXPECT_FALSE(isStartupQuiet(window)) << "a request is under way";
    gate->release("slow.json");
    ASSERT_TRUE(ui::waitFor([&] { return answered; }, 5000, "reply"));
    EXPECT_TRUE(isStartupQuiet(window));

    auto *fade = new QPropertyAnimation(window->rootViewController(), "windowOpacity", window);
    // An hour, so the animation cannot run out by itself while the test looks; stop() is what ends
    // it.
    fade->setDuration(60 * 60 * 1000);
    fade->setStartValue(1.0);
    fade->setEndValue(0.5);
    fade->start();
    EXPECT_FALSE(isStartupQuiet(window)) << "an animation runs";
    fade->stop();
    EXPECT_TRUE(isStartupQuiet(window));

    // Comes last, with no request or animation left, so the hidden window alone must be what
    // denies quiet.
    window->hide();
    EXPECT_FALSE(isStartupQuiet(window)) << "nothing on screen yet";
}

TEST_F(StartUpTest, SettledIsCalledOnceQuietOrWhenTheWaitIsOver) {
    AppDelegate *session = start();
    int settled = 0;
    // The bound of 60 seconds is far longer than the 10 seconds waited below, so a call in time
    // can only come from the start having gone quiet.
    whenStartupSettled(session->window, 60 * 1000, [&] { ++settled; });
    ASSERT_TRUE(ui::waitFor([&] { return settled == 1; }, 10000, "settled"));

    // A request that never ends: only the upper bound ends the wait.
    auto gate = std::make_shared<ReplyGate>();
    gate->hold("stalled.json");
    server_.server().setFallback([gate](const TestServer::Request &) {
        gate->waitWhileHeld("stalled.json");
        return TestServer::Reply{};
    });
    HttpClient client;
    client.get(server_.moduleUrl("lomira-personal-mobile2") + "stalled.json", {}, [](const QJsonValue &) {}, [] {});
    ASSERT_TRUE(server_.waitForRequests(1));
    // With a bound of 0 the wait is over at once while the request still hangs. The callback
    // checks that the start was not quiet when it was called, so the bound must have ended the
    // wait.
    whenStartupSettled(session->window, 0, [&] {
        ++settled;
        EXPECT_FALSE(isStartupQuiet(AppDelegate::shared()->window));
    });
    EXPECT_TRUE(ui::waitFor([&] { return settled == 2; }, 10000, "upper bound"));
    // Cancelled before the gate opens, so no late reply reaches the client. The gate still has to
    // be released, or the server's handler would stay stuck in its wait when the fixture is torn
    // down.
    client.cancelAll();
    gate->release("stalled.json");
}

}  // namespace
