/*
 * Plays the sign-in screen in a whole app run against a local test server: fields, layout, the
 * login request, and the way on to the guide or the tab root. A test prepares settings and server
 * replies first, then show() launches the app and hands back the login screen, and taps and typing
 * do the rest. Results are read from the window's root controller, the session object, the notices
 * and the files on disk. Tests that run through several cases drop the session and start a fresh
 * process for each, so pointers from one case are not valid in the next.
 */
#include "tests/app/shell/ShellFixture.h"

#include "FullDisk.h"
#include "TextFit.h"
#include "ReplyGate.h"
#include "Unwritable.h"

#include "account/QX_LoginController.h"
#include "account/QX_NewGuideController.h"
#include "account/QX_RegistAndChangePwdController.h"
#include "app/QX_RootTabBarController.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DeploymentConfig.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/NavigationController.h"
#include "tests/support/WaitLimit.h"
#include "tests/support/ScriptedServiceNetwork.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>

#include <memory>
#include <optional>

namespace {
// The addresses of the three modules point back at the test server, so the requests that follow a
// sign-in arrive there too and can be checked. Tests that need a spoilt reply take this one and
// replace single values of its "data".
QJsonObject loginReply(const TestServer &server) {
    QJsonArray modules;
    for (const char *module : {"lomira-schedule-mobile2", "lomira-chat-mobile2", "lomira-personal-mobile2"}) {
        modules.append(QJsonObject{{"symbol", module}, {"apiUrl", server.moduleUrl(QString::fromLatin1(module))}});
    }
    return QJsonObject{{"status", 1},
                       {"msg", "登录成功"},
                       {"data", QJsonObject{{"name", "林晓"},
                                            {"userId", "10001"},
                                            {"portraitURL", "http://img.example/p.png"},
                                            {"cert", "CERT-1"},
                                            {"modules", modules}}}};
}
}  // namespace

// Starts with the welcome pager marked as seen and nobody signed in, which makes the login screen
// the first one after a launch.
class LoginScreen : public ShellTest {
protected:
    void SetUp() override {
        // The base fixture first, then the setting; it has to be in place before show(), because
        // the launch decides which screen comes up.
        ShellTest::SetUp();
        UserDefaults::standard().setString("welcome", "logined");
    }
    // Launches on each call and returns null when the app did not come up on the login screen.
    // nav_ is set here, so tests that use it call this first.
    QX_LoginController *show() {
        launch();
        nav_ = qobject_cast<NavigationController *>(session_->window->rootViewController());
        return nav_ ? qobject_cast<QX_LoginController *>(nav_->topViewController()) : nullptr;
    }
    // Looked up at each call and not kept, so after a new launch the field found belongs to the
    // new screen.
    QLineEdit *phone() { return ui::find<QLineEdit>("手机号"); }
    QLineEdit *password() { return ui::find<QLineEdit>("密码"); }
    // Points into the current session's window. It is stale after session_.reset() until show()
    // sets it again.
    NavigationController *nav_ = nullptr;
};

TEST_F(LoginScreen, LayoutAndPrefilledFields) {
    // Stored before the launch, since the screen takes the values into its fields while it is
    // being built.
    UserDefaults::standard().setString("userName", "13912345678");
    UserDefaults::standard().setString("passWord", "abc123");
    QX_LoginController *login = show();
    ASSERT_NE(login, nullptr);
    ASSERT_NE(phone(), nullptr);
    EXPECT_EQ(phone()->text(), "13912345678");
    EXPECT_EQ(password()->text(), "abc123");
    EXPECT_EQ(password()->echoMode(), QLineEdit::Password);
    QWidget *panel = login->findChild<QWidget *>("loginPanel");
    // The expected places add up on a 375 wide screen: 10 + 355 leaves 10 on the right. The panel
    // ends at 201 and the button starts 30 below it; the two links start at 296, 15 below the
    // button's end at 281, and the right one ends at 365 like the button.
    EXPECT_EQ(panel->geometry(), QRect(10, 100, 355, 101));
    EXPECT_EQ(ui::find<QWidget>("登录")->geometry(), QRect(10, 231, 355, 50));
    EXPECT_EQ(ui::find<QWidget>("立即注册")->geometry(), QRect(10, 296, 60, 20));
    EXPECT_EQ(ui::find<QWidget>("忘记密码")->geometry(), QRect(305, 296, 60, 20));
    // Looks for texts that do not fit their place; an empty list means there are none.
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    ui::screenshot("login_screen");
}

TEST_F(LoginScreen, LoadingTheScreenMarksTheWelcomePagerAsSeen) {
    // The fixture's setup has put the key there, so it must go first for the check to mean
    // anything.
    UserDefaults::standard().removeObjectForKey("welcome");
    auto *login = new QX_LoginController;
    // Loading the view is enough: the controller is neither shown nor pushed. It belongs to nobody
    // here, hence the delete at the end.
    login->loadViewIfNeeded();
    EXPECT_EQ(UserDefaults::standard().stringForKey("welcome"), "logined");
    delete login;
}

TEST_F(LoginScreen, PhoneFieldKeepsTheFirst11Characters) {
    show();
    // 13 characters, of which the first 11 stay. A digit typed into the full field is dropped
    // instead of pushing out an earlier one.
    QApplication::clipboard()->setText("1380000000099");
    phone()->setFocus();
    phone()->paste();
    EXPECT_EQ(phone()->text(), "13800000000");
    ui::type(phone(), "5");
    EXPECT_EQ(phone()->text(), "13800000000");
    ui::type(password(), QString("x").repeated(40));
    EXPECT_EQ(password()->text().size(), 40) << "the password has no limit";
}

// The screen does not check the fields itself: an empty number and password go to the server, and
// it is the server's message that the user sees.
TEST_F(LoginScreen, EmptyFieldsStillSendTheRequestAndStoreAnEmptyUserName) {
    UserDefaults::standard().setString("userName", "13900000000");
    show();
    phone()->clear();
    server_.on(kEntry, "applogin.json", QJsonObject{{"status", 0}, {"msg", "用户不存在"}});
    ASSERT_TRUE(ui::tap("登录"));
    // Read right after the tap, before any reply is waited for, so the name is stored when the
    // request is sent and not when it succeeds. The empty value replaces the old number.
    EXPECT_EQ(UserDefaults::standard().stringForKey("userName"), "");
    ASSERT_TRUE(server_.waitForRequests(1));
    const TestServer::Request request = server_.lastRequest();
    EXPECT_EQ(request.endpoint, "applogin.json");
    // Compares the complete form, so an extra field or another order would fail as well.
    EXPECT_EQ(request.form, (QList<QPair<QString, QString>>{{"phoneNumber", ""}, {"password", ""}}));
    ASSERT_TRUE(ui::waitFor([] { return !ui::visibleNotices().isEmpty(); }, 5000, "failure notice"));
    EXPECT_EQ(ui::visibleNotices(), QStringList{"用户不存在"});
}

// The guide's navigation on the window, or null.
NavigationController *loginGuideRoot(AppDelegate &session) {
    // A stack of exactly one controller is asked for: with the guide pushed above the login screen
    // there would be two, and this returns null.
    auto *nav = qobject_cast<NavigationController *>(session.window->rootViewController());
    return nav && nav->viewControllers().size() == 1 && qobject_cast<QX_NewGuideController *>(nav->topViewController())
               ? nav
               : nullptr;
}

// Follows a first sign-in through its whole chain: login screen, guide, messaging sign-in, address
// data, and then the tab root. The guide comes because "Newguide" has not been set yet.
TEST_F(LoginScreen, FirstLoginMakesTheGuideTheWindowsRootAndHandsOffToMessaging) {
    server_.on(kEntry, "applogin.json", loginReply(server_));
    // Empty but successful lists, so the loading of the address data can come to its end, which
    // the test waits for below.
    for (const char *endpoint : {"userbookinfo.json", "grouplist.json", "queryshield.json"}) {
        server_.on("lomira-chat-mobile2", endpoint, QJsonObject{{"status", 1}, {"msg", ""}, {"data", QJsonArray()}});
    }
    // Turns null when the screen is destroyed, which is how the test learns that the sign-in
    // screens are gone.
    QPointer<QX_LoginController> login = show();
    ui::type(phone(), "13800000000");
    // The field may hold a stored password, and typing would add to it.
    password()->clear();
    ui::type(password(), "123456");
    ASSERT_TRUE(ui::tap("登录"));
    ASSERT_TRUE(ui::waitFor([&] { return loginGuideRoot(*session_) != nullptr; }, 5000, "guide"));
    ASSERT_TRUE(ui::waitFor([&] { return login.isNull(); }, 5000, "the sign-in screens gone"));
    // Id and name come from the reply, the phone number from what was typed.
    EXPECT_EQ(session_->idUser, "10001");
    EXPECT_EQ(session_->myName, "林晓");
    EXPECT_EQ(session_->phoneNumber, "13800000000");
    EXPECT_EQ(UserDefaults::standard().stringForKey("userName"), "13800000000");

    QX_EMChatManager *hub = QX_EMChatManager::defaultQX_EMChatManager();
    const QString chat = server_.moduleUrl("lomira-chat-mobile2");
    // Two of the lists carry the user id in the address. The shield list sends it as a parameter
    // instead, so its address ends in a bare question mark.
    EXPECT_EQ(hub->lastGroupListUrl(), chat + "grouplist.json?userId=10001");
    EXPECT_EQ(hub->lastUserBookUrl(), chat + "userbookinfo.json?userId=10001&userType=2");
    EXPECT_EQ(hub->lastShieldUrl(), chat + "queryshield.json?");
    EXPECT_EQ(hub->lastShieldParameters(), (QVariantMap{{"userId", "10001"}}));
    // User 10001 has the messaging account 110001.
    EXPECT_EQ(EMClient::sharedClient()->currentUsername(), "110001");
    // Signed in; the address data (user book, circles, shield list) loads after.
    ASSERT_TRUE(ui::waitFor([&] { return session_->loginType == 0u; }, 5000, "address data"));
    // The count after it is final only when no request is still on its way; a second shield
    // request would otherwise be missed.
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(server_.requests("lomira-chat-mobile2", "queryshield.json").size(), 1);

    // The guide's last page leaves it for the tab root, which takes the window over in turn.
    auto *guide = qobject_cast<QX_NewGuideController *>(loginGuideRoot(*session_)->topViewController());
    // Called directly in place of a tap on the last page; the gestures themselves are not the
    // subject here.
    guide->jumpToRoot();
    ASSERT_TRUE(ui::waitFor([&] { return qobject_cast<QX_RootTabBarController *>(session_->window->rootViewController()); },
                            5000, "tab root"));
    EXPECT_EQ(UserDefaults::standard().stringForKey("Newguide"), "guide");
}

// The id here could never come out of a login; it is set by hand to see how the addresses are put
// together.
TEST_F(LoginScreen, TheHandOffToMessagingEncodesTheUserIdInTheAddressDataUrls) {
    launch();
    // The hand-off takes the chat module's address from this table, and gives it back through its
    // argument.
    storeModuleTable();
    // Nothing in an id outside the digits becomes URL syntax, and "%2" is no placeholder.
    session_->idUser = "%2 1&x";
    QString address;
    QX_LoginController::handOffToMessaging(address);
    const QString chat = server_.moduleUrl("lomira-chat-mobile2");
    EXPECT_EQ(address, chat);
    QX_EMChatManager *hub = QX_EMChatManager::defaultQX_EMChatManager();
    // Character by character, "%" becomes %25, "2" stays, the blank becomes %20, "1" stays, "&"
    // becomes %26 and "x" stays, which makes "%252%201%26x". Put in unencoded, the "&" would start
    // a parameter of its own.
    EXPECT_EQ(hub->lastUserBookUrl(), chat + "userbookinfo.json?userId=%252%201%26x&userType=2");
    EXPECT_EQ(hub->lastGroupListUrl(), chat + "grouplist.json?userId=%252%201%26x");
    EXPECT_EQ(hub->lastShieldUrl(), chat + "queryshield.json?");
    // As a parameter the id is still raw at this point; encoding it here as well would send it
    // encoded twice.
    EXPECT_EQ(hub->lastShieldParameters(), (QVariantMap{{"userId", "%2 1&x"}}));
    EXPECT_EQ(session_->loginType, 2u) << "no messaging account has such an id";
}

// The counterpart of the first login: the guide is marked as seen, so the tab root follows
// directly, and messaging is made to refuse the account.
TEST_F(LoginScreen, WithTheGuideSeenLoginPushesTheTabRootEvenWhenMessagingFails) {
    UserDefaults::standard().setString("Newguide", "guide");
    // The messaging service no longer opens an account on sign-in, so signing in with one it does
    // not know fails. Set before the login, which starts the messaging sign-in.
    EMService::defaultService()->setOpensAccountsOnSignIn(false);
    server_.on(kEntry, "applogin.json", loginReply(server_));
    for (const char *endpoint : {"userbookinfo.json", "grouplist.json", "queryshield.json"}) {
        server_.on("lomira-chat-mobile2", endpoint, QJsonObject{{"status", 1}, {"msg", ""}, {"data", QJsonArray()}});
    }
    show();
    ui::type(phone(), "13800000000");
    ASSERT_TRUE(ui::tap("登录"));
    ASSERT_TRUE(ui::waitFor([&] { return qobject_cast<QX_RootTabBarController *>(session_->window->rootViewController()); },
                            5000, "tab root"));
    // The failed messaging sign-in keeps nothing from the user: the address data loads, the
    // user's chats are open, and the sign-in is tried again by itself.
    ASSERT_TRUE(ui::waitFor([&] { return session_->loginType == 0u; }, 5000, "address data"));
    // Not signed in, yet the account name is already set and a retry is due: a delay above 0 means
    // that the next attempt has been scheduled.
    EXPECT_FALSE(EMClient::sharedClient()->isLoggedIn());
    EXPECT_EQ(EMClient::sharedClient()->currentUsername(), "110001");
    EXPECT_GT(QX_EMChatManager::defaultQX_EMChatManager()->signInRetryDelayMs(), 0);
}

// A server may list a module it has not deployed with no address (""), or one no request can go
// to: such an entry is left out as one without an address, and only a module a start needs at no
// address keeps the user from signing in.
TEST_F(LoginScreen, OnlyTheModulesAStartNeedsMustHaveAnAddress) {
    // The good list stays and the entry under test is appended. For a needed module this means two
    // entries, a good one first and one without a usable address after it, and the login is still
    // refused.
    const QJsonArray good = loginReply(server_).value("data").toObject().value("modules").toArray();
    const auto withModule = [&](const QString &symbol, const QString &apiUrl) {
        QJsonArray modules = good;
        // A module that no start needs, at a good address. It has to survive into the stored
        // table, which shows that leaving out one entry does not take its neighbours along.
        modules.append(QJsonObject{{"symbol", "lomira-hr-mobile2"}, {"apiUrl", server_.moduleUrl("lomira-hr-mobile2")}});
        modules.append(QJsonObject{{"symbol", symbol}, {"apiUrl", apiUrl}});
        return modules;
    };
    // The first three cases spoil a module the app can start without, the last three one it needs.
    // The kinds of bad address are an empty one, another scheme, a missing host and a blank.
    const struct {
        const char *what;
        QJsonArray modules;
        bool signsIn;
    } cases[] = {
        {"trade at no address", withModule("lomira-trade-mobile2", ""), true},
        {"training at another scheme", withModule("lomira-train-mobile2", "ftp://127.0.0.1/t/"), true},
        {"cooperation without a host", withModule("lomira-cooperation-mobile2", "http:///c/"), true},
        {"schedule at no address", withModule("lomira-schedule-mobile2", ""), false},
        {"chat at no address", withModule("lomira-chat-mobile2", ""), false},
        {"personal at a blank address", withModule("lomira-personal-mobile2", " "), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The session goes before the new process state is made, and the stored record, table and
        // certificate after it, so that show() finds nobody signed in.
        session_.reset();
        freshProcess();
        // Signed out again: the sign-in of the case before is not resumed.
        QFile::remove(QX_UserLoginEntity::archivePath());
        QFile::remove(QX_ModuleTable::path());
        UserDefaults::standard().removeObjectForKey("cert");
        QPointer<QX_LoginController> login = show();
        ASSERT_NE(login, nullptr);
        QJsonObject reply = loginReply(server_);
        QJsonObject data = reply.value("data").toObject();
        data.insert("modules", c.modules);
        reply.insert("data", data);
        server_.on(kEntry, "applogin.json", reply);
        ui::type(phone(), "13800000000");
        ui::type(password(), "123456");
        ASSERT_TRUE(ui::tap("登录"));
        if (!c.signsIn) {
            // Waits for the text itself, as it comes only after the reply has been judged; the
            // checks that nothing was stored would otherwise pass too early.
            ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("登录异常"); }, 5000, "the failure text"));
            EXPECT_EQ(nav_->topViewController(), login.data());
            EXPECT_FALSE(QFile::exists(QX_ModuleTable::path()));
            EXPECT_FALSE(QFile::exists(QX_UserLoginEntity::archivePath()));
            EXPECT_TRUE(session_->idUser.isNull());
            // The session has not been touched by the refused login, so there is nothing more to
            // compare in this case.
            continue;
        }
        // The sign-in screens make way for what comes after them.
        ASSERT_TRUE(ui::waitFor([&] { return login.isNull(); }, 5000, "signed in"));
        EXPECT_EQ(session_->idUser, "10001");
        // A module left out is not worth a message to the user.
        EXPECT_FALSE(ui::visibleNotices().contains("登录异常"));
        // The module without an address is not kept; the others are, as they came.
        QX_ModuleTable::Table expected;
        // Built from the server's addresses without the entry under test, so the comparison fails
        // both when that entry is kept and when a good one is lost.
        for (const char *module : {"lomira-schedule-mobile2", "lomira-chat-mobile2", "lomira-personal-mobile2",
                                   "lomira-hr-mobile2"}) {
            expected.insert(module, server_.moduleUrl(module));
        }
        EXPECT_EQ(QX_ModuleTable::read(), expected);
    }
}

// Signed in elsewhere, the user declines to sign in again: the login screen comes over the old
// tab root. The next login does not leave the app inside that presented screen: a new tab root is
// the window's root, and nothing lies over it (a call showing up would be beneath otherwise).
TEST_F(LoginScreen, ALoginOnTheScreenAForcedSignOutPresentedMakesANewTabRootTheWindowsRoot) {
    // Signed in with the guide seen, the app launches straight to the tab root, which is the old
    // root this test wants to see replaced.
    storeSignedInUser();
    UserDefaults::standard().setString("Newguide", "guide");
    server_.on(kEntry, "applogin.json", loginReply(server_));
    launch();
    // Guarded, because the test ends with this controller being destroyed; a plain pointer could
    // not tell.
    QPointer<ViewController> oldRoot = session_->window->rootViewController();
    ASSERT_NE(qobject_cast<QX_RootTabBarController *>(oldRoot.data()), nullptr);
    // The messaging sign-in is started by hand and is complete when the call returns. The account
    // has to be signed in before it can be pushed out.
    QX_EMChatManager::defaultQX_EMChatManager()->loginAction();
    ASSERT_TRUE(EMClient::sharedClient()->isLoggedIn());

    // Another device takes over the same messaging account, and the service tells this one.
    ScriptedServiceNetwork::of(*EMService::defaultService()).signInElsewhere("110001");
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleAlert() != nullptr; }, 5000, "the forced sign-out"));
    ASSERT_TRUE(ui::tapAlertAction("取消"));
    ASSERT_TRUE(ui::waitFor([&] { return !session_->window->presentedControllers().isEmpty(); }, 5000, "login"));
    // Until the new login the old root stays below the presented login screen; only the sign-in
    // itself replaces it.
    EXPECT_EQ(session_->window->rootViewController(), oldRoot.data());

    ASSERT_NE(phone(), nullptr);
    // The number may be filled in from before, and typing adds to it.
    phone()->clear();
    ui::type(phone(), "13800000000");
    ASSERT_TRUE(ui::tap("登录"));
    // Waiting for the old root to be destroyed, not merely for a new one, also shows that nothing
    // keeps it alive behind the new screen.
    ASSERT_TRUE(ui::waitFor([&] { return oldRoot.isNull(); }, 5000, "the old root gone"));
    EXPECT_NE(qobject_cast<QX_RootTabBarController *>(session_->window->rootViewController()), nullptr);
    EXPECT_TRUE(session_->window->presentedControllers().isEmpty());
    EXPECT_EQ(ui::topViewControllerAs<QX_LoginController>(), nullptr);
    // Messaging signs in after the screens have changed, so it needs a wait of its own.
    ASSERT_TRUE(ui::waitFor([] { return EMClient::sharedClient()->isLoggedIn(); }, 5000, "messaging again"));
    ui::screenshot("login_after_forced_sign_out");
}

// Registration and password recovery are one controller class, told apart by ifChangePassWord().
// The login screen keeps the one opened last, and a new tap has to bring a new one instead of the
// old with the wrong mode.
TEST_F(LoginScreen, RegisterAndForgotPushStep1AndASecondTapReplacesTheKeptScreen) {
    QX_LoginController *login = show();
    ASSERT_TRUE(ui::tap("立即注册"));
    auto *first = qobject_cast<QX_RegistAndChangePwdController *>(nav_->topViewController());
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->ifChangePassWord());
    EXPECT_EQ(login->registOrChangePwd(), first);
    EXPECT_TRUE(ui::visibleTexts().contains("注册"));
    // The first screen may be destroyed from here on, so the pointer to it is not used again.
    nav_->popViewController(false);
    ui::processEvents();
    ASSERT_TRUE(ui::tap("忘记密码"));
    auto *second = qobject_cast<QX_RegistAndChangePwdController *>(nav_->topViewController());
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->ifChangePassWord());
    EXPECT_EQ(login->registOrChangePwd(), second);
    EXPECT_TRUE(ui::visibleTexts().contains("找回密码"));
}

TEST_F(LoginScreen, ASuccessfulLoginPostsThePositionToThePersonalModule) {
    // The position has to be set before the launch, because that is when the app takes its fix.
    DeploymentConfig::setValue("devLatitude", "30.2741");
    DeploymentConfig::setValue("devLongitude", "120.1551");
    server_.on(kEntry, "applogin.json", loginReply(server_));
    server_.on("lomira-personal-mobile2", "startaddnew.json", QJsonObject{{"status", 1}});
    show();
    // The login posts what locModel holds, so the fix must be in before the button is tapped; 0
    // stands for no fix yet.
    ASSERT_TRUE(ui::waitFor([&] { return session_->locModel.latitude != 0; }, 5000, "the launch fix"));
    ui::processEvents();
    server_.clearRequests();  // nobody was signed in at launch: nothing was posted then
    ui::type(phone(), "13800000000");
    ASSERT_TRUE(ui::tap("登录"));
    ASSERT_TRUE(ui::waitFor([&] { return !server_.requests("lomira-personal-mobile2", "startaddnew.json").isEmpty(); },
                            5000, "position post"));
    const TestServer::Request post = server_.requests("lomira-personal-mobile2", "startaddnew.json").first();
    EXPECT_EQ(post.method, "POST");
    // The position passes through a float, and the expected text is made the same way: 120.1551
    // prints as "120.155098" and 30.2741 as "30.274099". Formatting the double values directly
    // would give other digits. The order of the fields is compared too.
    EXPECT_EQ(post.form, (QList<QPair<QString, QString>>{
                             {"userId", "10001"},
                             {"channelId", "appstore"},
                             {"versionCode", "1.0.0"},
                             {"lon", QString::asprintf("%f", double(float(120.1551)))},
                             {"lat", QString::asprintf("%f", double(float(30.2741)))},
                         }));
    // The post goes out after the login's reply, with the user the login stored.
    const QList<TestServer::Request> all = server_.requests();
    // The list was emptied before the login, so its first entry is the login itself and the
    // position post must be one of those after it.
    ASSERT_GE(all.size(), 2);
    EXPECT_EQ(all.first().endpoint, "applogin.json");
}

TEST_F(LoginScreen, TheLoadingViewCoversTheWholeScreenDuringTheRequestAndIsGoneAfterIt) {
    // Holding the reply stretches the moment between request and answer, so the loading view can
    // be looked at without a race.
    auto gate = std::make_shared<ReplyGate>();
    gate->hold("applogin.json");
    server_.on(kEntry, "applogin.json", [gate](const TestServer::Request &) {
        gate->waitWhileHeld("applogin.json");
        TestServer::Reply reply;
        reply.body = R"({"status":0,"msg":"密码错误"})";
        return reply;
    });
    QX_LoginController *login = show();
    ASSERT_NE(login, nullptr);
    Window *window = session_->window;
    QWidget *registerButton = ui::find<QWidget>("立即注册");
    ASSERT_NE(registerButton, nullptr);
    // Taken in window coordinates before the veil appears. The same point is asked about again
    // afterwards, when it must belong to the button once more.
    const QPoint registerAt = registerButton->mapTo(window, registerButton->rect().center());
    ASSERT_TRUE(ui::tap("登录"));
    // The request has arrived and its reply is held: the screen is now certainly waiting.
    ASSERT_TRUE(server_.waitForRequests(1));

    QX_CustomProgressView *loading = login->viewDataLoading();
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->isVisible());
    // Size and place are compared with the window, not with the login view, so a navigation bar
    // left uncovered would fail.
    EXPECT_EQ(QRect(loading->mapTo(window, QPoint(0, 0)), loading->size()), window->rect());
    // Whatever lies beneath is out of reach: the veil is what the user touches, everywhere.
    for (const QPoint &at : {window->rect().center(), registerAt, QPoint(1, 1), window->rect().bottomRight()}) {
        QWidget *under = window->childAt(at);
        // childAt() gives the innermost widget, which may be a part of the veil; such a part
        // counts as the veil.
        EXPECT_TRUE(under && (under == loading || loading->isAncestorOf(under))) << at.x() << "," << at.y();
    }
    ui::screenshot("login_loading");

    gate->release("applogin.json");
    ASSERT_TRUE(ui::waitFor([] { return !ui::visibleNotices().isEmpty(); }, 5000, "the reply"));
    // Checked as soon as the notice is visible, so the veil must be gone by the time the user is
    // told.
    EXPECT_FALSE(loading->isVisible());
    EXPECT_EQ(window->childAt(registerAt), registerButton);
    EXPECT_EQ(ui::visibleNotices(), QStringList{"密码错误"});
}

// A server that takes the login and never answers: the wait ends with the entry service's
// network-failure text once nothing has come for the request time-out (shortened here), and the
// screen is usable again.
TEST_F(LoginScreen, ALoginTheServerNeverAnswersEndsWithTheNetworkFailureText) {
    // The gate stays closed until the test is over, which makes the server look as if it had taken
    // the request and forgotten it.
    auto gate = std::make_shared<ReplyGate>();
    gate->hold(QStringLiteral("login"));
    server_.on(kEntry, "applogin.json", [gate](const TestServer::Request &) {
        gate->waitWhileHeld(QStringLiteral("login"));
        TestServer::Reply reply;
        // A text of its own: if this reply ever got through, the notice would say so and could not
        // be mistaken for the time-out.
        reply.body = R"({"status":0,"msg":"来得太晚"})";
        return reply;
    });
    // Holds no object, just a deleter, which a shared_ptr runs even for a null pointer. It runs
    // however the test ends, also when an ASSERT leaves early: the held handler is let go and the
    // shared HTTP client gets its usual time-out back, so later tests do not inherit the short
    // one.
    const std::shared_ptr<void> restore(nullptr, [gate](void *) {
        gate->release(QStringLiteral("login"));
        HttpClient::sharedManager()->setTransferTimeout(HttpClient::kDefaultTransferTimeoutMs);
    });
    // Set before the tap so that the login request is already subject to it. It is scaled for slow
    // machines, and the wait for the notice is far longer.
    HttpClient::sharedManager()->setTransferTimeout(ui::scaledMs(500));
    QX_LoginController *login = show();
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(ui::tap("登录"));
    ASSERT_TRUE(server_.waitForRequests(1));
    // The veil is up during the wait; the check after the notice shows that the time-out takes it
    // away like a reply would.
    EXPECT_TRUE(login->viewDataLoading()->isVisible());
    ASSERT_TRUE(ui::waitFor([] { return !ui::visibleNotices().isEmpty(); }, 10000, "the time-out"));
    EXPECT_EQ(ui::visibleNotices(), QStringList{"网络异常"});
    EXPECT_FALSE(login->viewDataLoading()->isVisible());
    EXPECT_EQ(ui::topViewControllerAs<QX_LoginController>(), login);
}

// A reply that says yes but whose user id, certificate or module list is not of its kind, or of its
// kind but of no use (no modules, modules without addresses, an id that is no positive decimal
// number), signs nobody in: the screen shows the sign-in failure text, stays, and nothing of it is
// stored.
TEST_F(LoginScreen, AMalformedReplyShowsTheFailureTextAndStoresNothing) {
    // The untouched data. Each case starts from a copy, so the damage of one case does not carry
    // over into the next.
    const QJsonObject good = loginReply(server_).value("data").toObject();
    // The key says what is spoilt: a name replaces that one value, an empty text turns the whole
    // "data" into a list, and a null pointer spoils id, modules and certificate together.
    struct Case {
        const char *what;
        const char *key;
        QJsonValue value;  // undefined: the key is left out
    };
    // The first cases give values of the wrong kind or none at all; the later ones are of the
    // right kind but cannot be used, such as -7 or "../../x" for a user id.
    const Case cases[] = {
        {"user id a list", "userId", QJsonArray{10001}},
        {"user id an object", "userId", QJsonObject{{"id", "10001"}}},
        {"user id empty", "userId", ""},
        {"no user id", "userId", QJsonValue(QJsonValue::Undefined)},
        {"modules a text", "modules", "lomira-schedule-mobile2"},
        {"modules an object", "modules", QJsonObject{{"symbol", "lomira-chat-mobile2"}}},
        {"no modules", "modules", QJsonValue(QJsonValue::Undefined)},
        {"cert an object", "cert", QJsonObject{{"value", "CERT-1"}}},
        {"cert a number", "cert", 42},
        {"no cert", "cert", QJsonValue(QJsonValue::Undefined)},
        // The right kinds, but values no session can work with.
        {"no modules", "modules", QJsonArray{}},
        {"modules of no shape", "modules", QJsonArray{1, "x", QJsonValue::Null}},
        {"symbol and address numbers", "modules", QJsonArray{QJsonObject{{"symbol", 5}, {"apiUrl", 7}}}},
        {"only the schedule module", "modules",
         QJsonArray{QJsonObject{{"symbol", "lomira-schedule-mobile2"}, {"apiUrl", "http://127.0.0.1:9/s/"}}}},
        {"a letter in the user id", "userId", "u10001"},
        {"a fractional user id", "userId", 1.5},
        {"a negative user id", "userId", -7},
        {"a path for a user id", "userId", "../../x"},
        {"all three at once", nullptr, {}},
        {"data a list", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each reply on a screen of its own, so each shows its own notice.
        session_.reset();
        // Comes after the old session is gone and before the new launch, so that no notice of the
        // case before can satisfy the wait below.
        freshProcess();
        QX_LoginController *login = show();
        ASSERT_NE(login, nullptr);
        QJsonObject data = good;
        QJsonObject reply{{"status", 1}, {"msg", "登录成功"}};
        // The null pointer has to be ruled out before the key is turned into a text in the next
        // branch.
        if (!c.key) {
            data.insert("userId", QJsonArray{10001});
            data.insert("modules", "lomira-schedule-mobile2");
            data.insert("cert", QJsonObject{{"value", "CERT-1"}});
            reply.insert("data", data);
        } else if (QString(c.key).isEmpty()) {
            // The data is good in itself; it is the list around it that makes the reply unusable.
            reply.insert("data", QJsonArray{data});
        } else {
            if (c.value.isUndefined()) {
                // The key is removed instead of being set to an undefined value, so the reply
                // really goes out without it.
                data.remove(c.key);
            } else {
                data.insert(c.key, c.value);
            }
            reply.insert("data", data);
        }
        server_.on(kEntry, "applogin.json", reply);
        // Drops what earlier cases sent, so the count of 1 below belongs to this case alone.
        server_.clearRequests();
        phone()->clear();
        ui::type(phone(), "13800000000");
        password()->clear();
        ui::type(password(), "123456");
        ASSERT_TRUE(ui::tap("登录"));
        ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("登录异常"); }, 5000, "the failure text"));
        // Just the login: a refused reply must not set off the requests that follow a sign-in,
        // such as the address data.
        EXPECT_EQ(server_.requests().size(), 1);
        EXPECT_EQ(nav_->topViewController(), login) << "still on the sign-in screen";
        // What the user typed is still there, so another try does not mean typing it again.
        EXPECT_EQ(phone()->text(), "13800000000");
        EXPECT_FALSE(QFile::exists(QX_UserLoginEntity::archivePath()));
        EXPECT_FALSE(QFile::exists(QX_ModuleTable::path()));
        EXPECT_FALSE(UserDefaults::standard().contains("cert"));
        EXPECT_TRUE(session_->idUser.isNull());
    }
    // And a well-formed reply still signs in from the same screen.
    QPointer<QX_LoginController> login = qobject_cast<QX_LoginController *>(nav_->topViewController());
    // The session of the last case is still up. Using the same screen shows that a refusal does
    // not leave it stuck, and that the earlier failures came from the replies.
    server_.on(kEntry, "applogin.json", loginReply(server_));
    ASSERT_TRUE(ui::tap("登录"));
    ASSERT_TRUE(ui::waitFor([&] { return login.isNull(); }, 5000, "signed in"));
    EXPECT_EQ(session_->idUser, "10001");
    EXPECT_EQ(QX_UserLoginEntity::unarchive()->userId, "10001");
}

// The user signed out, the disk filled up, and the user signs in again: nothing of the login can
// be stored, so the screen says the login failed and stays, and what the last login stored (the
// certificate and every other setting, the module table) is there for the next one, whole.
TEST_F(LoginScreen, ALoginOnAFullDiskSaysItFailedAndKeepsWhatTheLastLoginStored) {
    // Leaves a complete earlier login on disk, certificate CERT-1 included, and then marks the
    // user as signed out. This is the state that must survive.
    storeSignedInUser();
    UserDefaults::standard().setString("userName", "13800000000");
    ASSERT_TRUE(QX_UserLoginEntity::archiveSignedOut());
    // Settings, record and module table are the three files a login writes to.
    const QStringList kept = {Container::preferences() + "/settings.plist", QX_UserLoginEntity::archivePath(),
                              QX_ModuleTable::path()};
    // Kept as raw bytes in the order of the paths, because the comparison later goes by index.
    QList<QByteArray> before;
    for (const QString &path : kept) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        before.append(file.readAll());
    }
    QJsonObject reply = loginReply(server_);
    QJsonObject data = reply.value("data").toObject();
    // Another certificate than the stored one, so that the setting tells which of the logins was
    // the last to be written.
    data.insert("cert", "CERT-2");
    reply.insert("data", data);
    server_.on(kEntry, "applogin.json", reply);

    // The disk is full before the app is launched, so the login screen itself has to come up
    // without room as well.
    FullDisk disk;
    ASSERT_TRUE(disk.isFull());
    QX_LoginController *login = show();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(phone()->text(), "13800000000");
    ui::type(password(), "123456");
    ASSERT_TRUE(ui::tap("登录"));
    // The outcome is kept in a variable and the disk given its room back before the assert, so a
    // failure does not leave the test while the disk is still full.
    const bool told = ui::waitFor([] { return ui::visibleNotices().contains("登录异常"); }, 5000, "the failure text");
    disk.release();
    ASSERT_TRUE(told);
    EXPECT_EQ(nav_->topViewController(), login) << "still on the sign-in screen";
    EXPECT_TRUE(session_->idUser.isNull());
    // Byte for byte: a file cut short or half written by the failed login would differ here even
    // if it could still be read.
    for (qsizetype i = 0; i < kept.size(); ++i) {
        QFile file(kept[i]);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << kept[i].toStdString();
        EXPECT_EQ(file.readAll(), before[i]) << kept[i].toStdString();
    }
    // The defaults are dropped from memory first, so the values read next are what a new start
    // would find.
    UserDefaults::reset();
    EXPECT_EQ(UserDefaults::standard().stringForKey("cert"), "CERT-1");
    EXPECT_EQ(UserDefaults::standard().stringForKey("userName"), "13800000000");
    EXPECT_EQ(QX_ModuleTable::read().value_or(QX_ModuleTable::Table{}).value("lomira-chat-mobile2"),
              server_.moduleUrl("lomira-chat-mobile2"));

    // With room again the same login goes through.
    ASSERT_TRUE(ui::tap("登录"));
    // The number and the password are still in the fields, so a second tap repeats the same login.
    // The new certificate, read after another reset, shows that this time it was stored.
    ASSERT_TRUE(ui::waitFor([&] { return session_->idUser == "10001"; }, 5000, "signed in"));
    UserDefaults::reset();
    EXPECT_EQ(UserDefaults::standard().stringForKey("cert"), "CERT-2");
}

// What the user's account keeps on the phone has something else in its place: the login goes
// through (the week comes from the server), but messaging does not start for the account, and an
// alert names the path instead of a 快信 that stays empty. Once it is moved away, the 快信 tab's
// retry signs messaging in.
TEST_F(LoginScreen, ALoginWhoseAccountsFilesHaveSomethingInTheirPlaceIsToldThePath) {
    // With the guide seen, the login goes on to the tab root, over which the alert then appears.
    UserDefaults::standard().setString("Newguide", "guide");
    server_.on(kEntry, "applogin.json", loginReply(server_));
    for (const char *endpoint : {"userbookinfo.json", "grouplist.json", "queryshield.json"}) {
        server_.on("lomira-chat-mobile2", endpoint, QJsonObject{{"status", 1}, {"msg", ""}, {"data", QJsonArray()}});
    }
    // The messaging files lie in a folder per messaging account (110001), the address data in one
    // per user id (10001). The cases put obstacles into both places.
    const QString im = Container::appData() + "/im/";
    const QString data = Container::documents() + "/10001Data";
    // Folder and File are the wrong thing in the place; the two Unwritable kinds are the right
    // thing without the permission to write; LinkToNothing is a link whose target does not exist.
    enum class Put { Folder, File, UnwritableFolder, UnwritableFile, LinkToNothing };
    struct Case {
        const char *what;
        QString path;
        Put put;
        QString message;
    };
    // The text depends on the obstacle: not a file, not a folder, not writable, or a link that
    // leads nowhere. The advice follows it: move the thing away, or allow writing. The path named
    // is the place of the obstacle itself.
    const Case cases[] = {
        {"a folder in place of the message store", im + "110001/messages.db", Put::Folder,
         "“" + im + "110001/messages.db”不是文件，消息和通讯录无法保存。请移走它后重试。"},
        {"a file in place of the account's messaging folder", im + "110001", Put::File,
         "“" + im + "110001”不是文件夹，消息和通讯录无法保存。请移走它后重试。"},
        {"a file in place of the user's data folder", data, Put::File,
         "“" + data + "”不是文件夹，消息和通讯录无法保存。请移走它后重试。"},
        {"a messaging folder the app may not write", im + "110001", Put::UnwritableFolder,
         "文件夹“" + im + "110001”不能写入，消息和通讯录无法保存。请允许写入后重试。"},
        {"a message store the app may not write", im + "110001/messages.db", Put::UnwritableFile,
         "文件“" + im + "110001/messages.db”不能写入，消息和通讯录无法保存。请允许写入后重试。"},
        {"a user book the app may not write", data + "/10001userBookCenters.db", Put::UnwritableFile,
         "文件“" + data + "/10001userBookCenters.db”不能写入，消息和通讯录无法保存。请允许写入后重试。"},
        {"a link to nothing in place of the message store", im + "110001/messages.db", Put::LinkToNothing,
         "“" + im + "110001/messages.db”是指向不存在位置的链接，消息和通讯录无法保存。请移走它后重试。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        session_.reset();
        freshProcess();
        // Messaging would sign in without trouble, so the obstacle is the one reason left for it
        // to stay out.
        EMService::defaultService()->setOpensAccountsOnSignIn(true);
        QFile::remove(QX_UserLoginEntity::archivePath());
        QDir(im).removeRecursively();
        // The place of the user's data can hold a folder from one case and a plain file from
        // another, so it is removed as both.
        QDir(data).removeRecursively();
        QFile::remove(data);
        // Makes the parent folders and nothing at the path itself: for ".../110001/messages.db"
        // the folder 110001 is created, and the last part is left for the obstacle.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(c.path).path()));
        // The folder gets something inside, so it cannot be taken away by a plain removal of an
        // empty folder.
        if (c.put == Put::Folder || c.put == Put::UnwritableFolder) {
            ASSERT_TRUE(QDir().mkpath(c.path + "/inside"));
        } else if (c.put == Put::LinkToNothing) {
            ASSERT_TRUE(QFile::link(Container::home() + "/gone/messages.db", c.path));
        } else {
            QFile file(c.path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // Content that belongs to somebody: the app is expected to leave the file alone and to
            // name it.
            file.write("kept");
        }
        // Outlives the login attempt but ends with this pass of the loop, before the next one
        // clears the folders.
        std::optional<Unwritable> unwritable;
        if (c.put == Put::UnwritableFolder || c.put == Put::UnwritableFile) {
            unwritable.emplace(c.path);
            // If the path could still be written after all, the case would test nothing, so this
            // is asserted before the app starts.
            ASSERT_TRUE(unwritable->holds());
        }
        ASSERT_NE(show(), nullptr);
        ui::type(phone(), "13800000000");
        ui::type(password(), "123456");
        ASSERT_TRUE(ui::tap("登录"));
        // The title is waited for, since the alert comes when messaging is about to start, after
        // the login has already gone through.
        ASSERT_TRUE(ui::waitFor([] { return ui::readAlert().title == "无法保存此账号的数据"; }, 5000, "the alert"));
        EXPECT_EQ(ui::readAlert().message, c.message);
        EXPECT_EQ(ui::readAlert().actions, QStringList{"确定"});
        EXPECT_EQ(ui::textFitProblems(), QStringList());
        // c is a reference into the array, so its distance from the beginning is the index of the
        // case; the pictures are numbered 0 to 6.
        ui::screenshot(QStringLiteral("login-account-path-in-the-way-%1").arg(int(&c - cases)));
        EXPECT_EQ(session_->idUser, "10001") << "the login itself went through";
        EXPECT_EQ(session_->loginType, 2u) << "the 快信 tab offers the retry";
        EXPECT_FALSE(EMClient::sharedClient()->isLoggedIn());
        // The obstacle has not been replaced by something of another kind: a folder is still a
        // folder, and a file or a dead link is still not one.
        EXPECT_EQ(QFileInfo(c.path).isDir(), c.put == Put::Folder || c.put == Put::UnwritableFolder)
            << "left as it was";
        ASSERT_TRUE(ui::tapAlertAction("确定"));
    }

    // Moved away, the retry on the 快信 tab signs in.
    ASSERT_TRUE(QFile::remove(im + "110001/messages.db"));
    // The session of the last case is still running with its link to nothing now removed, so the
    // retry meets a free place.
    ASSERT_TRUE(ui::tap("快信"));
    ASSERT_TRUE(ui::waitFor([] { return ui::find<QWidget>("EMloginTypeView") != nullptr; }, 5000, "the retry"));
    // Here the button belongs to the retry on the tab, as the alert with the same text was closed
    // at the end of the loop.
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>("确定")));
    ASSERT_TRUE(ui::waitFor([] { return EMClient::sharedClient()->isLoggedIn(); }, 5000, "messaging"));
    EXPECT_EQ(EMClient::sharedClient()->currentUsername(), "110001");
    // The second attempt must not bring the alert back.
    EXPECT_EQ(ui::readAlert().present, false);
}
