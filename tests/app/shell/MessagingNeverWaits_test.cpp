// A messaging server that takes the connection and never says a word (hung, or something else
// listening on its port): the app signs in, gives up after the sign-in time-out and tries again,
// and all the while its window answers at once, however the user came into the session.
#include "ShellFixture.h"

#include "platform/foundation/Container.h"
#include "platform/im/xmpp/EMXmppTransport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>

namespace {

// Long enough that a sign-in waiting for it on the main thread stands out from any busy moment
// of a loaded machine, short enough for two tries in a test. Both grow with the harness's waits
// (the sanitizers' build is several times slower at everything, the work between two events too),
// so a synchronous wait still stalls the window three times the longest stall allowed.
const int kSilentSignInTimeoutMs = ui::scaledMs(3000);
// The longest the window may go without taking a tap: a third of the time-out. A synchronous wait
// for the server stalls it for the whole time-out at each try.
const qint64 kSilentLongestStallMs = kSilentSignInTimeoutMs / 3;

// The longest the event loop went without running a 5 ms timer.
class StallMeter final {
public:
    StallMeter() {
        tick_.setInterval(5);
        tick_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick_, &QTimer::timeout, [this] {
            longest_ = qMax(longest_, sinceLast_.restart());
        });
        sinceLast_.start();
        tick_.start();
    }
    [[nodiscard]] qint64 longestMs() const { return qMax(longest_, sinceLast_.elapsed()); }

private:
    QTimer tick_;
    QElapsedTimer sinceLast_;
    qint64 longest_ = 0;
};

class MessagingNeverWaits : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Connections are taken (the system completes them) and kept, and nothing is ever sent.
        ASSERT_TRUE(silent_.listen(QHostAddress::LocalHost));
        QObject::connect(&silent_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *taken = silent_.nextPendingConnection()) {
                taken->setParent(&silent_);
            }
        });
        XmppSettings settings;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = silent_.serverPort();
        settings.domain = QStringLiteral("localhost");
        settings.conferenceDomain = QStringLiteral("conference.localhost");
        settings.uploadService = QStringLiteral("upload.localhost");
        settings.signInTimeoutMs = kSilentSignInTimeoutMs;
        EMTransport::setDefaultTransport(new EMXmppTransport(settings));
        UserDefaults::standard().setString("welcome", "logined");
        for (const char *endpoint : {"userbookinfo.json", "grouplist.json", "queryshield.json"}) {
            server_.on("lomira-chat-mobile2", endpoint, QJsonObject{{"status", 1}, {"msg", ""}, {"data", QJsonArray()}});
        }
    }
    void TearDown() override {
        EMTransport::setDefaultTransport(nullptr);
        ShellTest::TearDown();
    }

    // A sign-in on the sign-in screen, as a user taps it.
    void signInOnTheScreen() {
        QJsonArray modules;
        for (const char *module : {"lomira-schedule-mobile2", "lomira-chat-mobile2", "lomira-personal-mobile2"}) {
            modules.append(QJsonObject{{"symbol", module}, {"apiUrl", server_.moduleUrl(QString::fromLatin1(module))}});
        }
        server_.on(kEntry, "applogin.json",
                   QJsonObject{{"status", 1},
                               {"msg", "登录成功"},
                               {"data", QJsonObject{{"name", "林晓"}, {"userId", "10001"}, {"cert", "CERT-1"},
                                                    {"modules", modules}}}});
        launch();
        ui::type(ui::find<QLineEdit>("手机号"), "13800000000");
        ui::type(ui::find<QLineEdit>("密码"), "123456");
        ASSERT_TRUE(ui::tap("登录"));
    }
    // A start with a stored user whose messaging sign-in is kept for the client's automatic one.
    void startWithAStoredUser() {
        storeSignedInUser("10001");
        ASSERT_TRUE(QDir().mkpath(Container::appData() + "/im"));
        QFile signIn(Container::appData() + "/im/signin.json");
        ASSERT_TRUE(signIn.open(QIODevice::WriteOnly));
        signIn.write(R"({"account":"110001","token":"","autoLogin":true})");
        signIn.close();
        launch();
    }

    QTcpServer silent_;
};

TEST_F(MessagingNeverWaits, TheWindowAnswersWhileTheSignInWaitsForASilentServerAndTriesAgain) {
    struct Case {
        const char *name;
        std::function<void()> enter;
    };
    for (const Case &c : {Case{"the sign-in screen", [this] { signInOnTheScreen(); }},
                          Case{"a start with a stored user", [this] { startWithAStoredUser(); }}}) {
        SCOPED_TRACE(c.name);
        session_.reset();
        freshProcess();
        c.enter();
        ASSERT_FALSE(HasFatalFailure());
        // From here on: the start itself builds the whole window on the main thread, which a loaded
        // machine stretches past any bound, while every try after the first is made by the running
        // event loop, where a synchronous wait for the server would stall it the whole time-out.
        StallMeter meter;
        // Two tries of the hub's, each given up after the time-out, the second after the retry's wait.
        QX_EMChatManager *hub = QX_EMChatManager::defaultQX_EMChatManager();
        ASSERT_TRUE(ui::waitFor([&] { return hub->signInCount() >= 2 && hub->signInRetryDelayMs() >= 2000; },
                                6 * kSilentSignInTimeoutMs, "two tries given up"));
        EXPECT_FALSE(EMClient::sharedClient()->isLoggedIn());
        EXPECT_EQ(EMClient::sharedClient()->currentUsername(), "110001") << "the user's chats are open";
        EXPECT_LT(meter.longestMs(), kSilentLongestStallMs);
    }
}

}  // namespace
