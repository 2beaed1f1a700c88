/*
 * Exercises QX_SetupServers directly: the cache size text and its clearing, the form and code
 * requests against the fixture's test server, the stored user record, and the logout. The logout
 * tests separate three steps: the login screen becomes the root at once, messaging signs out on a
 * pool thread, and the success block then comes back to the main thread. What is expected straight
 * after the call is therefore checked before the event loop runs, and the rest is awaited with
 * ui::waitFor. Callbacks write to locals by reference, so each test must wait for its reply before
 * those locals go.
 */
#include "SettingsFixture.h"

#include "account/QX_LoginController.h"
#include "account/QX_SetupServers.h"

#include "platform/foundation/Dispatch.h"
#include "platform/im/EMAccountRule.h"
#include "tests/xmppsupport/ClientSignIn.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QSemaphore>
#include <QThread>
#include <atomic>

class SetupServers : public SettingsTest {};

TEST_F(SetupServers, CacheSizeTextsWithNoGapAtTheUnitBoundaries) {
    struct Case {
        qint64 bytes;
        const char *text;
    };
    // The units step by 1024 and keep two decimals: 2000000 / 1024 / 1024 is 1.907, shown as
    // 1.91MB. 1023 * 1024 is the last whole kilobyte count below the next unit, and the two
    // boundary values must already read in the larger unit. 2147483648 is one more than a signed
    // 32-bit integer holds, so the size has to stay 64-bit throughout.
    const Case cases[] = {
        {0, "暂无缓存"},
        {512, "缓存0.50KB"},
        {1023 * 1024, "缓存1023.00KB"},
        {1024 * 1024, "缓存1.00MB"},  // exactly 1024 KB
        {2000000, "缓存1.91MB"},
        {1024LL * 1024 * 1024, "缓存1.00G"},  // exactly 1024 MB
        {2147483648LL, "缓存2.00G"},
    };
    QX_SetupServers servers;
    for (const Case &c : cases) {
        fillImageCache(c.bytes);
        EXPECT_EQ(servers.getCacheSize(), QString::fromUtf8(c.text)) << c.bytes << " bytes";
    }
    // A missing folder must read the same as the zero-byte case above, not as an error or a blank.
    QDir(ImageLoader::shared().cacheDirectory()).removeRecursively();
    EXPECT_EQ(servers.getCacheSize(), "暂无缓存") << "no cache folder at all";
}

TEST_F(SetupServers, ClearingAtExactly1024KilobytesAsksAndClears) {
    fillImageCache(1024 * 1024);
    launchSignedIn();
    QX_SetupServers servers;
    int reloads = 0;
    // The reload callback is registered after cleanCache has put the question up. That is early
    // enough, because it is needed only once 确定 is tapped.
    servers.cleanCache();
    servers.reloadCacheData([&] { ++reloads; });
    EXPECT_EQ(ui::readAlert().title, "清除缓存1.00MB");
    ASSERT_TRUE(ui::tapAlertAction("确定"));
    // The tap replaces the question with a second alert, so this read sees the result and no
    // longer the title checked above.
    EXPECT_EQ(ui::readAlert().message, "清除成功");
    EXPECT_EQ(ImageLoader::shared().diskCount(), 0);
    EXPECT_EQ(reloads, 1);
}

// The reply rule of the four forms: exactly one handler, with the reply's "msg" or the fixed text.
TEST_F(SetupServers, FormRepliesGoToExactlyOneHandler) {
    const QString personal = "lomira-personal-mobile2";
    const QString url = server_.moduleUrl(personal) + "addfeedback.json";
    struct Case {
        const char *name;
        // All cases share one endpoint, so each reply is installed just before its own request and
        // not up front.
        std::function<void()> route;
        bool succeeds;
        QString message;
    };
    // A status of 1 succeeds as a number or as text, and a refusal passes on its own "msg". A JSON
    // array and a 500 with plain text carry no "msg", so both must end in the fixed text.
    const QList<Case> cases = {
        {"status 1", [&] { server_.on(personal, "addfeedback.json", QJsonObject{{"status", 1}, {"msg", "感谢您的反馈"}}); },
         true, "感谢您的反馈"},
        {"status as text", [&] { server_.on(personal, "addfeedback.json", QByteArray(R"({"status":"1","msg":"好"})")); },
         true, "好"},
        {"refused", [&] { server_.on(personal, "addfeedback.json", QJsonObject{{"status", 0}, {"msg", "内容过短"}}); },
         false, "内容过短"},
        {"no envelope", [&] { server_.on(personal, "addfeedback.json", QByteArray("[1,2]")); }, false, "数据请求失败！"},
        {"server error", [&] { server_.on(personal, "addfeedback.json", QByteArray("oops"), 500, "text/html"); },
         false, "数据请求失败！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.route();
        QX_SetupServers servers;
        QStringList successes;
        QStringList failures;
        servers.feedBackWithUrlString(
            url, {{"userId", "10001"}, {"content", "很好用"}},
            [&](const QString &message) { successes << message; },
            [&](const QString &message) { failures << message; });
        ASSERT_TRUE(ui::waitFor([&] { return successes.size() + failures.size() > 0; }, 5000, "reply"));
        // The wait above ends at the first handler. Running the loop once more gives a wrongly
        // called second handler the chance to show up in the count.
        ui::processEvents();
        EXPECT_EQ(successes.size() + failures.size(), 1);
        EXPECT_EQ(successes, c.succeeds ? QStringList{c.message} : QStringList{});
        EXPECT_EQ(failures, c.succeeds ? QStringList{} : QStringList{c.message});
    }
    // This is the last case's request; the form fields are the same in every case.
    const TestServer::Request request = server_.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.formValue("content"), "很好用");
}

TEST_F(SetupServers, CodeReplyGivesCodeAndEncryptStrAsText) {
    // The code travels as the JSON number 246810 and must reach the handler as the text "246810",
    // not as an empty string from a failed text conversion.
    server_.on(kEntry, "appgetcode.json",
               QJsonObject{{"status", 1}, {"msg", "ok"}, {"data", QJsonObject{{"code", 246810}, {"encryptStr", "ENC-9"}}}});
    QX_SetupServers servers;
    QString code;
    QString encryptStr;
    bool done = false;
    servers.getVertificationCodeWithUrlString(
        server_.moduleUrl(kEntry) + "appgetcode.json", {{"phoneNumber", "13912345678"}},
        [&](const QString &c, const QString &e) {
            code = c;
            encryptStr = e;
            done = true;
        },
        [&](const QString &) { done = true; });
    // The failure handler sets done as well, so a refused request fails on the empty strings below
    // at once instead of running into the timeout.
    ASSERT_TRUE(ui::waitFor([&] { return done; }, 5000, "code reply"));
    EXPECT_EQ(code, "246810");
    EXPECT_EQ(encryptStr, "ENC-9");
}

TEST_F(SetupServers, SelectUserEntityReadsTheStoredRecordUntilTheLogout) {
    QX_SetupServers servers;
    EXPECT_FALSE(servers.selectUserEntity().has_value()) << "no file";
    storeUserWithPassword();
    const auto record = servers.selectUserEntity();
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->userId, "10001");
    EXPECT_TRUE(record->checkPassword("abc123"));
    // The password check is case-sensitive.
    EXPECT_FALSE(record->checkPassword("ABC123"));
    // After the logout the record is an empty archive, unlike the missing file at the start of the
    // test; both must read as no user.
    ASSERT_TRUE(QX_UserLoginEntity::archiveSignedOut());
    EXPECT_FALSE(servers.selectUserEntity().has_value()) << "the logout's empty archive";
}

TEST_F(SetupServers, LogoutSignsOutOfMessagingAndReportsSuccessOnTheMainThread) {
    launchSignedIn();
    ASSERT_TRUE(EMClient::sharedClient()->isLoggedIn());
    int successes = 0;
    int failures = 0;
    // Declared outside the inner block because the callbacks write to these after the service
    // object is gone.
    bool onMainThread = false;
    {
        QX_SetupServers servers;
        servers.exitLoginSuceess(
            [&] {
                ++successes;
                onMainThread = QThread::currentThread() == qApp->thread();
            },
            [&] { ++failures; });
    }  // The service may go before the sign-out ends.
    // Checked before any wait, so it holds only if the root was switched inside the call itself.
    EXPECT_TRUE(onLoginScreen());
    ASSERT_TRUE(ui::waitFor([&] { return successes == 1; }, 5000, "success block"));
    EXPECT_FALSE(EMClient::sharedClient()->isLoggedIn());
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(failures, 0);
}

// The messaging service refuses the start's sign-in (it knows no such account): the user's
// stored chats are open all the same, and the logout closes them too.
TEST_F(SetupServers, LogoutWhenMessagingWasNotSignedInStillEndsOnTheLoginScreen) {
    storeUserWithPassword();
    // Has to come before launch(), which makes the sign-in that is to be refused.
    EMService::defaultService()->setOpensAccountsOnSignIn(false);
    launch();
    ASSERT_FALSE(EMClient::sharedClient()->isLoggedIn());
    // The client names the user although it is not logged in. The final wait relies on this: the
    // name becoming empty shows that the logout closed the chats.
    EXPECT_EQ(EMClient::sharedClient()->currentUsername(), "110001");
    int failures = 0;
    QX_SetupServers servers;
    // An empty success function is allowed and must not be called blindly when the sign-out ends.
    servers.exitLoginSuceess({}, [&] { ++failures; });
    EXPECT_TRUE(onLoginScreen());
    EXPECT_EQ(failures, 0);
    EXPECT_FALSE(QX_UserLoginEntity::unarchive().has_value());
    ASSERT_TRUE(ui::waitFor([] { return EMClient::sharedClient()->currentUsername().isEmpty(); }, 5000,
                            "the stored chats closed"));
}

TEST_F(SetupServers, LogoutSignOutWaitsForNothingOnTheMainThread) {
    launchSignedIn();
    ASSERT_TRUE(EMClient::sharedClient()->isLoggedIn());
    int successes = 0;
    bool onMainThread = false;
    QX_SetupServers::logOut(
        [&] {
            ++successes;
            onMainThread = QThread::currentThread() == qApp->thread();
        },
        {});
    EXPECT_TRUE(onLoginScreen()) << "the root does not wait for the sign-out";
    // The main thread runs no events now, as when the application is ending: the worker must
    // still finish, or the exit would wait for it for ever.
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(10000)) << "the sign-out waited for the main thread";
    // The worker has finished, but its success block is only queued: no event has run on the main
    // thread since the call.
    EXPECT_EQ(successes, 0) << "the success block waits for the main thread";
    ASSERT_TRUE(ui::waitFor([&] { return successes == 1; }, 5000, "success block"));
    EXPECT_TRUE(onMainThread);
    EXPECT_FALSE(EMClient::sharedClient()->isLoggedIn());
}

TEST_F(SetupServers, SlowSignOutLeavesTheMainThreadFree) {
    launchSignedIn();
    // The messaging server takes its time to acknowledge; it answers when the test says so.
    struct Acknowledgement {
        QSemaphore answer;
        std::atomic<bool> asked{false};
        std::atomic<bool> onMainThread{false};
    };
    // Shared with the hook, which runs on another thread and may still be waiting if an assertion
    // ends the test early.
    const auto ack = std::make_shared<Acknowledgement>();
    EMService::setSignOutAcknowledgement([ack] {
        ack->onMainThread = QThread::currentThread() == qApp->thread();
        // Set after onMainThread, so once the test sees asked as true the thread check is already
        // stored.
        ack->asked = true;
        // Bounded, so a sign-out wrongly made on the main thread fails the test instead of hanging it.
        ack->answer.tryAcquire(1, 10000);
    });
    int successes = 0;
    QX_SetupServers::logOut([&] { ++successes; }, {});
    ASSERT_TRUE(ui::waitFor([&] { return ack->asked.load(); }, 5000, "sign-out under way"));
    EXPECT_FALSE(ack->onMainThread.load());
    // Meanwhile the main thread goes on: the login screen works and queued work runs.
    EXPECT_TRUE(onLoginScreen());
    bool ranMeanwhile = false;
    Dispatch::async([&] { ranMeanwhile = true; });
    EXPECT_TRUE(ui::waitFor([&] { return ranMeanwhile; }, 5000, "main-thread work during the sign-out"));
    EXPECT_TRUE(ui::tap(ui::find<QLineEdit>("手机号")));
    EXPECT_EQ(successes, 0);

    // Lets the hook return, and only then may the success block run; the count was still 0 just
    // before.
    ack->answer.release();
    ASSERT_TRUE(ui::waitFor([&] { return successes == 1; }, 5000, "success block"));
    EXPECT_FALSE(EMClient::sharedClient()->isLoggedIn());
}

// The messaging client goes (another transport installed, the app ending its messaging) while the
// logout waits for the service's acknowledgement: the waiting thread never held it, and the new
// client signed in meanwhile stays signed in.
TEST_F(SetupServers, AClientThatGoesWhileTheSignOutWaitsIsNotTouched) {
    launchSignedIn();
    const auto answer = std::make_shared<QSemaphore>();
    const auto asked = std::make_shared<std::atomic<bool>>(false);
    EMService::setSignOutAcknowledgement([answer, asked] {
        *asked = true;
        answer->tryAcquire(1, 10000);
    });
    int successes = 0;
    QX_SetupServers::logOut([&] { ++successes; }, {});
    ASSERT_TRUE(ui::waitFor([&] { return asked->load(); }, 5000, "sign-out under way"));
    // Removed so that a later sign-out does not stop at the semaphore. The call already waiting is
    // still let go by the release below.
    EMService::setSignOutAcknowledgement({});
    EMClient::resetSharedClient();
    // The new client uses the account name of the one that went, so a sign-out that looked up the
    // current client or matched by name would wrongly hit it.
    ASSERT_FALSE(signInAndWait(*EMClient::sharedClient(), QStringLiteral("110001"),
                               EMAccountRule::passwordForAccount(QStringLiteral("110001"))));
    answer->release();
    // The worker must be finished and its queued work run before the checks, or they would pass
    // merely because nothing had happened yet.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
    ui::processEvents(3);
    EXPECT_TRUE(EMClient::sharedClient()->isLoggedIn());
    EXPECT_EQ(successes, 0) << "no sign-out of the client that went";
}
