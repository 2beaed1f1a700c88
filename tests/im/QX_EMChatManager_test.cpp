#include "tests/im/HubFixture.h"

#include "account/QX_LoginController.h"
#include "messages/QX_UserBookController.h"
#include "messages/QX_UserBookTableViewCell.h"
#include "messages/QX_UserBookView.h"
#include "messages/QX_MessageServers.h"
#include "platform/foundation/Sqlite.h"
#include "platform/im/EMOptions.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "tests/support/ScriptedReachability.h"
#include "tests/support/Text.h"
#include "tests/support/TextFit.h"
#include "tests/support/ScriptedNotificationSystem.h"
#include "tests/support/ScriptedServiceNetwork.h"
#include "tests/xmppsupport/ClientSignIn.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <atomic>

namespace {

// The hub before the user signed in to the messaging service.
class HubSignIn : public HubFixture {
protected:
    bool signInFirst() const override { return false; }

    void SetUp() override {
        HubFixture::SetUp();
        for (const char *endpoint : {"userbookinfo.json", "grouplist.json", "queryshield.json"}) {
            const QString name = QString::fromLatin1(endpoint);
            // The server's thread may still answer a late request while the fixture goes away:
            // the handler holds the failing step itself, not the fixture.
            server_.on(kChatModule, name, [failAt = failAt_, name](const TestServer::Request &) {
                const bool fails = (name == "userbookinfo.json" && *failAt == 3) ||
                                   (name == "grouplist.json" && *failAt == 4) ||
                                   (name == "queryshield.json" && *failAt == 5);
                return TestServer::Reply{200, "application/json",
                                         QJsonDocument(fails ? QJsonObject{{"status", 0}, {"msg", "busy"}} : ok())
                                             .toJson(QJsonDocument::Compact)};
            });
        }
        hub_->setRefreshTV([this] { ++refreshes_; });
    }

    QString chat() const { return server_.moduleUrl(kChatModule); }
    QString userBookUrl() const { return chat() + "userbookinfo.json?userId=" + session_.idUser + "&userType=2"; }
    QString groupListUrl() const { return chat() + "grouplist.json?userId=" + session_.idUser; }
    QString shieldUrl() const { return chat() + "queryshield.json?"; }
    QVariantMap shieldParameters() const { return {{"userId", session_.idUser}}; }

    // The chat-module endpoints asked for, in order.
    QStringList asked() const {
        QStringList endpoints;
        for (const TestServer::Request &request : server_.requests()) {
            endpoints << request.endpoint;
        }
        return endpoints;
    }
    // A new start of the app on this container: a fresh client, which reads the stored sign-in,
    // and a fresh hub with its sub-handlers, as the application delegate makes them.
    void startAgain() {
        QX_EMChatManager::reset();
        EMClient::resetSharedClient();
        EMClient::sharedClient()->initializeWithOptions(EMOptions::optionsWithAppkey("brevanto#dev"));
        hub_ = QX_EMChatManager::defaultQX_EMChatManager();
        hub_->setChatManagerAndCircleManageAndCallManageAndContactManager();
        hub_->setRefreshTV([this] { ++refreshes_; });
    }
    bool waitUntilLoaded(unsigned loginType) {
        return ui::waitFor([&] { return session_.loginType == loginType && service_->isIdle(); }, 5000,
                           QStringLiteral("loginType %1").arg(loginType));
    }

    std::shared_ptr<std::atomic<int>> failAt_ = std::make_shared<std::atomic<int>>(0);
    int refreshes_ = 0;
};

TEST_F(HubSignIn, TheChainWalksLoginTypeThroughEachStepAndTheRetryResumesWhereItFailed) {
    const QStringList all{"userbookinfo.json", "grouplist.json", "queryshield.json"};
    struct Case {
        const char *name;
        int failAt;
        QStringList firstRun;
        QStringList retry;
        unsigned loaded;  // loginType once the first run ended
    };
    // The messaging sign-in is no step of the chain: when it fails (an account the service does
    // not know yet) the address data loads all the same, and the sign-in is tried again by itself.
    const Case cases[] = {
        {"everything loads", 0, all, {}, 0},
        {"the messaging sign-in fails", 2, all, {}, 0},
        {"user book fails", 3, {"userbookinfo.json"}, all, 3},
        {"circle list fails", 4, {"userbookinfo.json", "grouplist.json"}, {"grouplist.json", "queryshield.json"}, 4},
        {"shield list fails", 5, all, {"queryshield.json"}, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        client()->logout(false);
        session_.idUser = c.failAt == 2 ? QStringLiteral("28") : QStringLiteral("12");
        service_->setOpensAccountsOnSignIn(false);
        session_.loginType = 0;
        refreshes_ = 0;
        *failAt_ = c.failAt;
        server_.clearRequests();

        hub_->loginEMWithGroupListURLString(groupListUrl(), userBookUrl(), shieldUrl(), shieldParameters());
        EXPECT_EQ(session_.loginType, 1u) << "the address data loads";
        EXPECT_EQ(client()->currentUsername(), c.failAt == 2 ? "100028" : kMe) << "the user's stored chats are open";
        EXPECT_EQ(client()->isLoggedIn(), c.failAt != 2);
        ASSERT_TRUE(waitUntilLoaded(c.loaded));
        ui::processEvents();
        EXPECT_EQ(asked(), c.firstRun);
        EXPECT_EQ(refreshes_, c.loaded == 0 ? 1 : 0);
        if (c.loaded == 0) {
            EXPECT_EQ(hub_->signInRetryDelayMs(), c.failAt == 2 ? 1000 : 0);
            continue;
        }

        // The failure view's retry, through the conversation list's services.
        *failAt_ = 0;
        server_.clearRequests();
        service_->setOpensAccountsOnSignIn(true);
        QX_MessageServers servers;
        int retried = 0;
        servers.setLoginTypeBlock([&] { ++retried; });
        servers.reqestIMDataWithmarkButtonActionWithUserBookURLString(userBookUrl(), groupListUrl(), shieldUrl(),
                                                                     shieldParameters());
        ASSERT_TRUE(waitUntilLoaded(0));
        ui::processEvents();
        EXPECT_EQ(asked(), c.retry);
        EXPECT_EQ(retried, 1);
        hub_->setRefreshTV([this] { ++refreshes_; });
    }
}

TEST_F(HubSignIn, TheAddressDataUrlsCarryTheUserIdAsAnEncodedQueryValue) {
    const QString base = "http://h/chat/";
    const struct {
        const char *name;
        QString userId;
        QString userBook;
        QString groupList;
    } cases[] = {
        {"an id", "12", "http://h/chat/userbookinfo.json?userId=12&userType=2", "http://h/chat/grouplist.json?userId=12"},
        {"leading zeros", "007", "http://h/chat/userbookinfo.json?userId=007&userType=2",
         "http://h/chat/grouplist.json?userId=007"},
        {"no user", QString(), "http://h/chat/userbookinfo.json?userId=&userType=2",
         "http://h/chat/grouplist.json?userId="},
        {"query syntax", "1&userType=3", "http://h/chat/userbookinfo.json?userId=1%26userType%3D3&userType=2",
         "http://h/chat/grouplist.json?userId=1%26userType%3D3"},
        {"a fragment mark", "12#x", "http://h/chat/userbookinfo.json?userId=12%23x&userType=2",
         "http://h/chat/grouplist.json?userId=12%23x"},
        {"a percent sign before a digit", "%2", "http://h/chat/userbookinfo.json?userId=%252&userType=2",
         "http://h/chat/grouplist.json?userId=%252"},
        {"space and plus", "a b+1", "http://h/chat/userbookinfo.json?userId=a%20b%2B1&userType=2",
         "http://h/chat/grouplist.json?userId=a%20b%2B1"},
        {"Chinese", t("林晓"), "http://h/chat/userbookinfo.json?userId=%E6%9E%97%E6%99%93&userType=2",
         "http://h/chat/grouplist.json?userId=%E6%9E%97%E6%99%93"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QX_EMChatManager::AddressDataUrls urls = QX_EMChatManager::addressDataUrls(base, c.userId);
        EXPECT_EQ(urls.userBookUrl, c.userBook);
        EXPECT_EQ(urls.groupListUrl, c.groupList);
        EXPECT_EQ(urls.shieldUrl, "http://h/chat/queryshield.json?");
        EXPECT_EQ(urls.shieldParameters, (QVariantMap{{"userId", c.userId}}));
    }
    // The module's base URL is used as the module table holds it, percent signs included.
    EXPECT_EQ(QX_EMChatManager::addressDataUrls("http://h/a%2Fb/", "12").userBookUrl,
              "http://h/a%2Fb/userbookinfo.json?userId=12&userType=2");
}

TEST_F(HubSignIn, TheAccountAndPasswordComeFromTheUserId) {
    EXPECT_EQ(QX_EMChatManager::accountForUserId("25"), "100025");
    EXPECT_EQ(QX_EMChatManager::passwordForAccount("100025"), "e55a28b1bf2a323456ea0b7e759d6108");
    EXPECT_EQ(QX_EMChatManager::md5("100025"), "e55a28b1bf2a323456ea0b7e759d6108");

    hub_->loginEMWithGroupListURLString(groupListUrl(), userBookUrl(), shieldUrl(), shieldParameters());
    EXPECT_EQ(client()->currentUsername(), kMe);
    EXPECT_TRUE(client()->isAutoLogin());
    EXPECT_EQ(service_->pushOptions(kMe).nickname, kMe);

    // Nobody signed in: no sign-in as the system's own account "100000".
    client()->logout(false);
    session_.idUser = QString();
    hub_->loginEMWithGroupListURLString(groupListUrl(), userBookUrl(), shieldUrl(), shieldParameters());
    EXPECT_EQ(session_.loginType, 2u);
    EXPECT_FALSE(client()->isLoggedIn());
}

TEST_F(HubSignIn, EveryAutomaticSignInSignsInAgainAndReloadsWithoutShowingTheLoadingState) {
    for (const EMErrorOpt &reported : {EMErrorOpt{}, EMErrorOpt{EMError{EMErrorNetworkUnavailable, "offline"}}}) {
        SCOPED_TRACE(reported ? "with an error" : "signed in");
        server_.clearRequests();
        session_.loginType = 3;
        const int before = hub_->signInCount();
        hub_->didAutoLoginWithError(reported);
        EXPECT_EQ(hub_->signInCount(), before + 1);
        EXPECT_EQ(session_.loginType, 3u) << "a re-login never shows the loading state";
        ASSERT_TRUE(waitUntilLoaded(0));
        ui::processEvents();
        EXPECT_EQ(asked(), (QStringList{"userbookinfo.json", "grouplist.json", "queryshield.json"}));
        EXPECT_EQ(hub_->EMGroupListUrl(), groupListUrl());
    }

    // Without a user nothing happens.
    session_.idUser = QString();
    server_.clearRequests();
    const int before = hub_->signInCount();
    hub_->didAutoLoginWithError({});
    hub_->loginAction();
    ui::processEvents();
    EXPECT_EQ(hub_->signInCount(), before);
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(server_.requests().isEmpty());
}

TEST_F(HubSignIn, TheClientsOwnAutomaticSignInAtStartReachesTheHub) {
    hub_->loginEMWithGroupListURLString(groupListUrl(), userBookUrl(), shieldUrl(), shieldParameters());
    ASSERT_TRUE(waitUntilLoaded(0));
    server_.clearRequests();
    startAgain();
    ASSERT_TRUE(ui::waitFor([&] { return server_.requests(kChatModule, "queryshield.json").size() == 1; }));
    EXPECT_EQ(hub_->signInCount(), 1);
    EXPECT_EQ(client()->currentUsername(), kMe);
}

// A messaging sign-in that fails (the server out of reach) leaves the user's chats and address
// data as they load, and is tried again while the app runs: after a second, then after a wait
// that doubles, and at once when the network comes back. The try that finds the server back
// signs in and loads the address data again, and nothing waits after it.
TEST_F(HubSignIn, AFailedSignInIsTriedAgainWithAGrowingWaitAndAtOnceWhenTheNetworkComesBack) {
    ScriptedReachability &network = ScriptedReachability::install(2);
    ScriptedServiceNetwork::of(*service_).drop(kMe);
    QElapsedTimer waited;
    waited.start();
    hub_->loginEMWithGroupListURLString(groupListUrl(), userBookUrl(), shieldUrl(), shieldParameters());
    EXPECT_EQ(hub_->signInRetryDelayMs(), 1000);
    const int first = hub_->signInCount();
    ASSERT_TRUE(waitUntilLoaded(0));
    EXPECT_EQ(refreshes_, 1);
    ASSERT_TRUE(ui::waitFor([&] { return hub_->signInCount() == first + 1; }, 3000, "the first try again"));
    EXPECT_GE(waited.elapsed(), 900);
    EXPECT_EQ(hub_->signInRetryDelayMs(), 2000);
    EXPECT_EQ(session_.loginType, 0u) << "a try that fails shows nothing new";

    // No network: nothing to try. The network back: a try at once, the wait from the start.
    network.set(0);
    EXPECT_EQ(hub_->signInRetryDelayMs(), 2000);
    waited.restart();
    network.set(2);
    ASSERT_TRUE(ui::waitFor([&] { return hub_->signInCount() == first + 2; }, 3000, "the try at the network's return"));
    EXPECT_LT(waited.elapsed(), 900);
    EXPECT_EQ(hub_->signInRetryDelayMs(), 1000);

    // The server back: the next try signs in, the address data loads and the list hears of it.
    ScriptedServiceNetwork::of(*service_).restore(kMe);
    ASSERT_TRUE(ui::waitFor([&] { return refreshes_ == 2; }, 5000, "the address data loaded again"));
    EXPECT_TRUE(client()->isLoggedIn());
    EXPECT_EQ(client()->currentUsername(), kMe);
    EXPECT_EQ(hub_->signInRetryDelayMs(), 0);
    const int signedIn = hub_->signInCount();
    network.set(0);
    network.set(2);
    ASSERT_TRUE(server_.waitUntilAllArrived());
    ui::processEvents(3);
    EXPECT_EQ(hub_->signInCount(), signedIn) << "signed in: nothing more is tried";
}

// Signed in on another device, the app does not sign in by itself (it would put the other
// device out in turn): only "重新登录" does, and a failure of that is tried again as any other.
TEST_F(HubSignIn, NothingIsTriedAgainAfterASignInOnAnotherDeviceUntilTheUserAsks) {
    ScriptedReachability &network = ScriptedReachability::install(2);
    hub_->loginEMWithGroupListURLString(groupListUrl(), userBookUrl(), shieldUrl(), shieldParameters());
    ASSERT_TRUE(waitUntilLoaded(0));
    ScriptedServiceNetwork::of(*service_).signInElsewhere(kMe);
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleAlert() != nullptr; }));
    const int before = hub_->signInCount();
    network.set(0);
    network.set(2);
    ui::processEvents(3);
    EXPECT_EQ(hub_->signInRetryDelayMs(), 0);
    EXPECT_EQ(hub_->signInCount(), before);

    ScriptedServiceNetwork::of(*service_).drop(kMe);
    ASSERT_TRUE(ui::tapAlertAction(t("重新登录")));
    EXPECT_EQ(hub_->signInCount(), before + 1);
    EXPECT_EQ(hub_->signInRetryDelayMs(), 1000);
    ScriptedServiceNetwork::of(*service_).restore(kMe);
    ASSERT_TRUE(ui::waitFor([] { return client()->isLoggedIn(); }, 3000, "signed in again"));
}

// A start with a stored user whose earlier messaging sign-in never happened (the app was ended
// before it, or the server was away then): the client holds no stored sign-in, so no automatic
// sign-in comes. The user's stored conversations show at once, and the hub signs in from the
// session as soon as the server answers.
TEST_F(HubSignIn, AStartWithAStoredUserShowsItsConversationsAndSignsInFromTheSession) {
    hub_->loginEMWithGroupListURLString(groupListUrl(), userBookUrl(), shieldUrl(), shieldParameters());
    ASSERT_TRUE(waitUntilLoaded(0));
    ASSERT_FALSE(service_->deliverTextMessage(kPeer, kMe, "第一条", singleExt("25", "周远")).isEmpty());
    ASSERT_TRUE(ui::waitFor([] { return storedTexts(kPeer) == QStringList{"第一条"}; }));
    // Ended without a stored sign-in.
    client()->logout(false);
    startAgain();
    EXPECT_FALSE(client()->isAutoLoginPending());
    ScriptedServiceNetwork::of(*service_).drop(kMe);
    server_.clearRequests();
    recounts_ = 0;

    hub_->resumeSessionSignIn();
    EXPECT_FALSE(client()->isLoggedIn());
    EXPECT_EQ(client()->currentUsername(), kMe);
    EXPECT_EQ(storedTexts(kPeer), QStringList{"第一条"});
    EXPECT_EQ(client()->chatManager()->getAllConversations().size(), 1);
    EXPECT_GE(recounts_, 1) << "the badge counts the stored messages";
    ASSERT_TRUE(ui::waitFor([&] { return hub_->signInRetryDelayMs() == 1000; }, 3000, "the first try failed"));
    EXPECT_EQ(session_.loginType, 0u) << "a start shows what it has, no loading state";

    ScriptedServiceNetwork::of(*service_).restore(kMe);
    ASSERT_TRUE(ui::waitFor([] { return client()->isLoggedIn(); }, 3000, "signed in"));
    ASSERT_TRUE(ui::waitFor([&] { return server_.requests(kChatModule, "queryshield.json").size() == 1; }));
    ASSERT_FALSE(service_->deliverTextMessage(kPeer, kMe, "第二条", singleExt("25", "周远")).isEmpty());
    ASSERT_TRUE(ui::waitFor([] { return storedTexts(kPeer) == QStringList{"第一条", "第二条"}; }));
}

// The client holds an automatic sign-in of another account (a user before, whose sign-out never
// reached it): the session's user is the one signed in, and the other account is not.
TEST_F(HubSignIn, AStartSignsInTheSessionsUserNotAnotherAccountsStoredSignIn) {
    {
        EMClient other;
        ASSERT_FALSE(signInAndWait(other, kPeer, EMAccountRule::passwordForAccount(kPeer)));
        other.setIsAutoLogin(true);
    }
    startAgain();
    ASSERT_TRUE(client()->isAutoLoginPending());

    hub_->resumeSessionSignIn();
    EXPECT_FALSE(client()->isAutoLoginPending());
    ASSERT_TRUE(ui::waitFor([] { return client()->isLoggedIn(); }, 3000, "signed in"));
    ASSERT_TRUE(waitUntilLoaded(0));
    EXPECT_EQ(client()->currentUsername(), kMe);
    EXPECT_FALSE(service_->isSignedIn(kPeer));
}

TEST_F(HubSignIn, SignedInElsewhereAsksAndCancelClearsTheUserAndShowsTheLogin) {
    hub_->loginEMWithGroupListURLString(groupListUrl(), userBookUrl(), shieldUrl(), shieldParameters());
    ASSERT_TRUE(waitUntilLoaded(0));
    ScriptedServiceNetwork::of(*service_).signInElsewhere(kMe);
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleAlert() != nullptr; }));
    const ui::AlertInfo alert = ui::readAlert();
    EXPECT_EQ(alert.title, t("您已被迫下线"));
    EXPECT_EQ(alert.message, t("您的账号在其他地方登录！"));
    EXPECT_EQ(alert.actions, (QStringList{t("取消"), t("重新登录")}));
    ui::screenshot("hub_signed_in_elsewhere");

    ASSERT_TRUE(ui::tapAlertAction(t("取消")));
    ui::processEvents();
    EXPECT_TRUE(session_.idUser.isNull());
    EXPECT_TRUE(ui::waitFor([] { return ui::topViewControllerAs<QX_LoginController>() != nullptr; }));

    // Later automatic sign-ins do nothing without a user.
    const int before = hub_->signInCount();
    hub_->didAutoLoginWithError({});
    EXPECT_EQ(hub_->signInCount(), before);
}

TEST_F(HubSignIn, SignedInElsewhereSignInAgainReloads) {
    hub_->loginEMWithGroupListURLString(groupListUrl(), userBookUrl(), shieldUrl(), shieldParameters());
    ASSERT_TRUE(waitUntilLoaded(0));
    ScriptedServiceNetwork::of(*service_).signInElsewhere(kMe);
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleAlert() != nullptr; }));
    EXPECT_FALSE(client()->isLoggedIn());
    server_.clearRequests();
    ASSERT_TRUE(ui::tapAlertAction(t("重新登录")));
    EXPECT_TRUE(client()->isLoggedIn());
    EXPECT_EQ(session_.idUser, "12");
    ASSERT_TRUE(ui::waitFor([&] { return server_.requests(kChatModule, "queryshield.json").size() == 1; }));
}

// The user book's file is damaged on disk (garbage over it, or only its first half left): the app
// sets it aside for inspection and starts an empty book, and the next sign-in's address data fills
// it again, so the address book lists the friends once more.
TEST_F(HubSignIn, ADamagedUserBookIsSetAsideAndTheNextSignInFillsItAgain) {
    QJsonArray friends;
    for (int i = 0; i < 300; ++i) {
        friends.append(QJsonObject{{"userId", QString::number(100 + i)},
                                   {"name", i == 0 ? t("周远") : i == 1 ? t("安然") : QStringLiteral("同学%1").arg(i)},
                                   {"isFriends", "1"}});
    }
    server_.on(kChatModule, "userbookinfo.json", ok(friends));
    hub_->loginEMWithGroupListURLString(groupListUrl(), userBookUrl(), shieldUrl(), shieldParameters());
    ASSERT_TRUE(waitUntilLoaded(0));
    const QString file = book()->databasePath();
    ASSERT_EQ(book()->getOneUserBookModelWithUserId("100").name, t("周远"));
    QFile stored(file);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QByteArray whole = stored.readAll();
    stored.close();
    ASSERT_GT(whole.size(), 16 * 1024);

    struct Case {
        const char *name;
        QByteArray bytes;
    };
    for (const Case &c : {Case{"garbage", QByteArray(whole.size(), 'x')}, Case{"its first half", whole.left(whole.size() / 2)}}) {
        SCOPED_TRACE(c.name);
        // A new start of the app, with the damaged file.
        QX_StoreDB::resetAllShared();
        SqliteDatabase::closeShared(file);
        for (const QString &left : QDir(QFileInfo(file).path()).entryList({QFileInfo(file).fileName() + ".damaged-*"})) {
            ASSERT_TRUE(QFile::remove(QFileInfo(file).path() + "/" + left));
        }
        ASSERT_TRUE(stored.open(QIODevice::WriteOnly | QIODevice::Truncate));
        stored.write(c.bytes);
        stored.close();

        EXPECT_TRUE(book()->getOneUserBookModelWithUserId("100").userId.isEmpty()) << "an empty book, not a wrong one";
        const QStringList aside =
            QDir(QFileInfo(file).path()).entryList({QFileInfo(file).fileName() + ".damaged-*"});
        ASSERT_EQ(aside.size(), 1);
        QFile kept(QFileInfo(file).path() + "/" + aside.first());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.bytes) << "the damaged file is kept as it was";

        server_.clearRequests();
        hub_->loginAction();
        ASSERT_TRUE(ui::waitFor([&] { return server_.requests(kChatModule, "queryshield.json").size() == 1; }));
        waitHandled();
        auto *addressBook = new QX_UserBookController(QX_UserBookController::AddressBook);
        window_->setRootViewController(new NavigationController(addressBook));
        ui::processEvents();
        TableView *table = addressBook->userBookView()->tableView();
        QStringList names;
        for (const QString &letter : {QStringLiteral("A"), QStringLiteral("Z")}) {
            const int section = int(addressBook->userBookView()->sectionDataArray().indexOf(letter));
            ASSERT_GE(section, 0) << letter.toStdString();
            table->scrollToRow(IndexPath{section, 0}, TableView::ScrollPosition::Middle, false);
            ui::processEvents();
            auto *cell = qobject_cast<QX_UserBookTableViewCell *>(table->cellForRow(IndexPath{section, 0}));
            ASSERT_TRUE(cell);
            names << ui::drawnText(cell->userNameLabel());
        }
        EXPECT_EQ(names, (QStringList{t("安然"), t("周远")}));
        window_->setRootViewController(new ViewController);
        ui::processEvents();
    }
}

TEST_F(HubSignIn, PushOptionsCarryTheUsersNameAndTheSimpleBanner) {
    ScriptedNotificationSystem &system = ScriptedNotificationSystem::install();
    ASSERT_FALSE(signInAndWait(*client(), kMe, EMAccountRule::passwordForAccount(kMe)));
    hub_->setAPNSMessageAndPushOptionsWithApplication(&Application::shared());
    ASSERT_TRUE(session_.pushOptions);
    EXPECT_EQ(session_.pushOptions, client()->pushOptions());
    EXPECT_EQ(session_.pushOptions->nickname, t("林晓"));
    EXPECT_EQ(session_.pushOptions->displayStyle, 0);
    EXPECT_EQ(service_->pushOptions(kMe).nickname, t("林晓"));
    EXPECT_EQ(system.registrations, 0) << "the application delegate registers";

    // On the older system the hub registers for badge, sound and alert itself.
    session_.systemVersion = "9.3";
    hub_->setAPNSMessageAndPushOptionsWithApplication(&Application::shared());
    EXPECT_EQ(system.requestedOptions, 7);
    EXPECT_EQ(system.registrations, 1);
}

// Records what each sub-handler is handed.
class HubRecorder final : public QObject,
                          public QX_EMChatManagerChatManagerDelegate,
                          public QX_EMChatManagerContactManagerDelegate,
                          public QX_EMChatManagerGroupManagerDelegate,
                          public QX_EMChatManagerCallManagerDelegate {
public:
    void _didReceiveMessages(const QList<EMMessagePtr> &messages) override {
        for (const auto &m : messages) lines << "message " + m->from;
    }
    void _didReceiveCmdMessages(const QList<EMMessagePtr> &messages) override {
        for (const auto &m : messages) lines << "command " + m->bodyAs<EMCmdMessageBody>()->action;
    }
    void _didReceiveAddedFromUsername(const QString &account) override { lines << "added " + account; }
    void _didReceiveLeavedGroup(const EMGroupPtr &group, int reason) override {
        lines << QStringLiteral("left %1 %2").arg(group->groupId).arg(reason);
    }
    void _didReceiveCallIncoming(const EMCallSessionPtr &session) override { lines << "call " + session->remoteUsername; }
    QStringList lines;
};

TEST_F(HubSignIn, EachEventGoesToItsSubHandlerAndIsDroppedWhenNoneIsInstalled) {
    ASSERT_FALSE(signInAndWait(*client(), kMe, EMAccountRule::passwordForAccount(kMe)));
    const QString group = service_->createGroup("g", kPeer, {kPeer, kMe}, "1000000000009");
    auto raise = [&] {
        service_->deliverTextMessage(kPeer, kMe, "hi");
        service_->deliverCmdMessage(kPeer, kMe, "ping");
        service_->raiseContactEvent(kMe, EMContactEventKind::Added, kPeer);
        service_->raiseGroupEvent(kMe, EMGroupEventKind::Left, group, QString(), QString(), 2);
        service_->ringIncomingCall(kPeer, kMe, EMCallTypeVoice);
        settle();
    };
    hub_->setChatManagerDelegate(nullptr);
    hub_->setContactManagerDelegate(nullptr);
    hub_->setGroupManagerDelegate(nullptr);
    hub_->setCallManagerDelegate(nullptr);
    int listened = 0;
    QX_ChatMessageManager::defaultChatMessageManager()->setRefreshVCBlock([&](const EMMessagePtr &) { ++listened; });
    int leftNotices = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, "updateRunningRootData",
                                                    [&](const Notification &) { ++leftNotices; });
    raise();
    EXPECT_EQ(listened, 0);
    EXPECT_EQ(leftNotices, 0);
    service_->endCall(service_->lastCallSessionId(), EMCallEndReasonHangup);
    settle();

    HubRecorder recorder;
    hub_->setChatManagerDelegate(&recorder);
    hub_->setContactManagerDelegate(&recorder);
    hub_->setGroupManagerDelegate(&recorder);
    hub_->setCallManagerDelegate(&recorder);
    raise();
    EXPECT_EQ(recorder.lines, (QStringList{"message 100025", "command ping", "added 100025",
                                           "left 1000000000009 2", "call 100025"}));
    service_->endCall(service_->lastCallSessionId(), EMCallEndReasonHangup);
    settle();
}

}  // namespace
