#include "platform/foundation/Container.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMService.h"
#include "WaitLimit.h"
#include "tests/xmppsupport/ClientSignIn.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <thread>

namespace {
const QString kSignOutAlice = QStringLiteral("100001");
const QString kSignOutBob = QStringLiteral("100002");
}  // namespace

// Signing out from a worker thread: the worker never waits for the client's (main) thread, and
// the client's own sign-out follows on that thread.
class EMClientSignOutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        Container::setHome(home_.path());
        service_ = std::make_unique<EMService>();
        for (const QString &account : {kSignOutAlice, kSignOutBob}) {
            ASSERT_FALSE(service_->createAccount(account, "pw" + account));
        }
        client_ = std::make_unique<EMClient>(service_.get());
        ASSERT_FALSE(signInAndWait(*client_, kSignOutAlice, "pw" + kSignOutAlice));
    }
    void TearDown() override {
        EMService::setSignOutAcknowledgement({});
        client_.reset();
        service_.reset();
    }

    // Signs out on a thread of its own and joins it without running the main event loop.
    EMErrorOpt logoutFromWorker(bool unbind) {
        EMErrorOpt result = EMError{};
        std::thread worker([&] { result = client_->logout(unbind); });
        worker.join();
        return result;
    }

    QTemporaryDir home_;
    std::unique_ptr<EMService> service_;
    std::unique_ptr<EMClient> client_;
};

TEST_F(EMClientSignOutTest, WorkerReturnsWithoutTheMainThreadAndTheClientFollowsOnIt) {
    ASSERT_FALSE(client_->bindDeviceToken("token-1"));
    bool acknowledgedOffMain = false;
    EMService::setSignOutAcknowledgement([&] { acknowledgedOffMain = QThread::currentThread() != qApp->thread(); });
    EXPECT_FALSE(logoutFromWorker(true));
    EXPECT_TRUE(acknowledgedOffMain) << "the server's acknowledgement is awaited on the signing-out thread";
    EXPECT_TRUE(client_->isLoggedIn()) << "the client's own part waits for its thread";
    ASSERT_TRUE(ui::waitUntil([&] { return !client_->isLoggedIn(); }, 5000));
    EXPECT_TRUE(service_->deviceToken(kSignOutAlice).isEmpty()) << "the device token is unbound";
    EXPECT_FALSE(service_->isSignedIn(kSignOutAlice));
}

TEST_F(EMClientSignOutTest, ASignInBeforeTheHandedOverSignOutRunsCompletesItFirst) {
    EXPECT_FALSE(logoutFromWorker(false));
    // Another account signs in before the main thread came to the sign-out.
    EXPECT_FALSE(signInAndWait(*client_, kSignOutBob, "pw" + kSignOutBob));
    EXPECT_EQ(client_->currentUsername(), kSignOutBob);
    EXPECT_FALSE(service_->isSignedIn(kSignOutAlice));
    // The queued sign-out does not end the new sign-in.
    QCoreApplication::processEvents();
    EXPECT_TRUE(client_->isLoggedIn());
    EXPECT_EQ(client_->currentUsername(), kSignOutBob);
}

TEST_F(EMClientSignOutTest, ASignOutEndsOnlyTheSignInItSaw) {
    // While the worker waits for the server, Alice signs out on the main thread and in again.
    struct Handshake {
        QSemaphore asked;
        QSemaphore answer;
    };
    const auto handshake = std::make_shared<Handshake>();
    EMService::setSignOutAcknowledgement([handshake] {
        handshake->asked.release();
        handshake->answer.tryAcquire(1, 10000);
    });
    EMErrorOpt result = EMError{};
    std::thread worker([&] { result = client_->logout(false); });
    ASSERT_TRUE(handshake->asked.tryAcquire(1, 10000));
    EMService::setSignOutAcknowledgement({});
    ASSERT_FALSE(client_->logout(false));
    ASSERT_FALSE(signInAndWait(*client_, kSignOutAlice, "pw" + kSignOutAlice));
    handshake->answer.release();
    worker.join();
    EXPECT_FALSE(result);
    QCoreApplication::processEvents();
    EXPECT_TRUE(client_->isLoggedIn()) << "the later sign-in stays";
    EXPECT_TRUE(service_->isSignedIn(kSignOutAlice));
}

TEST_F(EMClientSignOutTest, AClientGoneFirstTakesItsPendingSignOutWithIt) {
    EXPECT_FALSE(logoutFromWorker(true));
    client_.reset();
    QCoreApplication::processEvents();
    SUCCEED() << "nothing ran on the destroyed client";
}
