/*
 * Runs the app's start-up inside the test process and checks what it leaves behind: the root
 * screen, the session's fields, the started services, the position post, the unread total and the
 * notices. A test first writes the stored state it needs, then launches, then reads the session,
 * the window's root controller or the requests that reached the test server. Settings, clock and
 * unread source belong to the process, so they are set before the launch that depends on them. A
 * loop that starts the app several times destroys the old delegate before it calls freshProcess()
 * and writes the stored state again. Without the login-screen mark a start goes to the welcome
 * pager, whatever else is stored.
 */
#include "ShellFixture.h"

#include "account/QX_LoginController.h"
#include "account/QX_WelcomeViewController.h"
#include "app/QX_RootTabBarController.h"
#include "core/QX_BaseViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "schedule/calendar/QX_RunningRootController.h"
#include "tests/xmppsupport/ClientSignIn.h"
#include "uikit/QX_TabBarItemBadge.h"

#include "platform/map/MapManager.h"
#include "tests/support/ScriptedNotificationSystem.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <functional>
#include <QTimeZone>

namespace {
// Gives nullptr while the session has no window, so a failed start shows up as a failed
// expectation instead of a crash.
ViewController *rootOf(AppDelegate *session) {
    return session->window ? session->window->rootViewController() : nullptr;
}

// Looks at the bottom controller of the stack, not the one on top: a screen pushed over the first
// one is not found here. nullptr stands for a root that is missing, is no navigation controller,
// has an empty stack or starts with another type.
template <typename T>
T *navRoot(ViewController *root) {
    // qobject_cast passes a null pointer through as null, so the result of rootOf() can be handed
    // in unchecked.
    auto *nav = qobject_cast<NavigationController *>(root);
    return nav && !nav->viewControllers().isEmpty() ? qobject_cast<T *>(nav->viewControllers().first()) : nullptr;
}

// Has to run before launch(). With this mark the stored record, certificate and modules decide
// between the tabs and the sign-in screen; without it the pager comes first.
void markLoginScreenSeen() {
    UserDefaults::standard().setString("welcome", "logined");
}
}  // namespace

using Launch = ShellTest;

// The user is stored but the login-screen mark is left out on purpose: the pager has to win over a
// complete session.
TEST_F(Launch, FirstStartShowsTheWelcomePagerInANavigationControllerEvenWithAStoredUser) {
    storeSignedInUser();
    AppDelegate *session = launch();
    EXPECT_NE(navRoot<QX_WelcomeViewController>(rootOf(session)), nullptr);
    EXPECT_TRUE(session->isFirstUseApp());
    EXPECT_TRUE(session->idUser.isNull()) << "the pager path does not read the record";
}

TEST_F(Launch, StoredUserGetsTheBareTabRootWithTheSessionFilledBeforeItsScreensLoad) {
    markLoginScreenSeen();
    storeSignedInUser("10001");
    QString idWhenTabsCounted;
    // The source is called from inside start-up, which makes it a probe for the order of steps
    // there. It keeps the first non-null user id it meets; the variable stays null if no count ran
    // while the session had a user.
    AppDelegate::setUnreadSource([&] {
        if (idWhenTabsCounted.isNull() && AppDelegate::shared()) {
            idWhenTabsCounted = AppDelegate::shared()->idUser;
        }
        return qint64(0);
    });
    AppDelegate *session = launch();
    auto *tabs = qobject_cast<QX_RootTabBarController *>(rootOf(session));
    ASSERT_NE(tabs, nullptr) << "the tab bar is the window's root, without a navigation controller";
    EXPECT_EQ(idWhenTabsCounted, "10001");
    EXPECT_EQ(session->idUser, "10001");
    EXPECT_EQ(session->myName, "林晓");
    EXPECT_EQ(session->myPortrait, "http://img.example/p.png");
    EXPECT_EQ(session->phoneNumber, "13800000000");
    EXPECT_EQ(tabs->navigationController(), nullptr);
}

TEST_F(Launch, NoUserShowsTheLoginScreenInANavigationController) {
    markLoginScreenSeen();
    AppDelegate *session = launch();
    EXPECT_NE(navRoot<QX_LoginController>(rootOf(session)), nullptr);
    EXPECT_TRUE(session->idUser.isNull());
}

// The record file exists but does not parse, so its presence alone must not count as a signed-in
// user.
TEST_F(Launch, DamagedUserRecordCountsAsSignedOut) {
    markLoginScreenSeen();
    QFile file(QX_UserLoginEntity::archivePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a property list");
    file.close();
    AppDelegate *session = launch();
    EXPECT_NE(navRoot<QX_LoginController>(rootOf(session)), nullptr);
}

// Without a module table no request of the session can go anywhere: a stored user whose table
// cannot be read (or holds nothing) signs in again, the number filled in, as with a damaged record.
TEST_F(Launch, AStoredUserWhoseModuleTableCannotBeReadGetsTheLoginScreenWithTheNumberFilledIn) {
    struct Case {
        const char *what;
        // Runs after a complete session has been stored, so each case differs from a working start
        // by its table, and the last one by the remembered number too.
        std::function<void()> damage;
        QString userName;  // the settings' last number; null: none
        // The number expected in the phone field. It comes from the user record, unless the
        // settings hold a last number, which then wins, as in the last case.
        QString shown;
    };
    // ASSERT_TRUE leaves just the lambda when the file cannot be opened; the test body goes on.
    // The file is closed when the lambda returns, so the bytes are on disk before the launch reads
    // them.
    const auto writeTable = [](const QByteArray &bytes) {
        QFile file(QX_ModuleTable::path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    // The cases go from no file, through bytes that do not parse, to lists that parse but are
    // useless: an array instead of a table, and a table with no entries.
    const Case cases[] = {
        {"no table", [] { QFile::remove(QX_ModuleTable::path()); }, QString(), "13800000000"},
        {"an empty file", [&] { writeTable(QByteArray()); }, QString(), "13800000000"},
        {"damaged bytes", [&] { writeTable("bplist00\xde\xad\xbe\xef not a table"); }, QString(), "13800000000"},
        {"a property list of another kind",
         [] { ASSERT_TRUE(PropertyList::writeFile(QX_ModuleTable::path(), QVariantList{"lomira-chat-mobile2"})); },
         QString(), "13800000000"},
        {"a table without modules", [] { ASSERT_TRUE(QX_ModuleTable::write({})); }, QString(), "13800000000"},
        {"the last number tried kept", [&] { writeTable("garbage"); }, "13911112222", "13911112222"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The delegate of the previous case goes first, so that freshProcess() runs with no
        // session alive.
        session_.reset();
        freshProcess();
        // A number left over from an earlier case would be shown in place of the one in the user
        // record.
        UserDefaults::standard().removeObjectForKey("userName");
        if (!c.userName.isNull()) {
            UserDefaults::standard().setString("userName", c.userName);
        }
        markLoginScreenSeen();
        storeSignedInUser("10001");
        c.damage();
        AppDelegate *session = launch();
        auto *login = navRoot<QX_LoginController>(rootOf(session));
        ASSERT_NE(login, nullptr);
        EXPECT_EQ(ui::find<QLineEdit>("手机号")->text(), c.shown);
        EXPECT_TRUE(session->idUser.isNull());
        // Searches the whole window, so tabs built somewhere below the root would be noticed as
        // well.
        EXPECT_EQ(session->window->findChild<QX_RootTabBarController *>(), nullptr);
        ui::screenshot("launch_unreadable_module_table");
    }
}

// A settings file that is gone or damaged took the certificate with it: the pages show as on a
// first start, and leave for the sign-in screen with the stored number, never for tabs without a
// user; the next start goes there at once. A damaged file is kept aside, not overwritten.
TEST_F(Launch, AStoredUserWhoseSettingsAreGoneSignsInAgainWithTheNumberFilledIn) {
    const QString settings = Container::preferences() + QStringLiteral("/settings.plist");
    // The blank after \xad matters: a hex escape takes in every hex digit that follows, and the c
    // of "cert" is one.
    static const char kGarbage[] = "bplist00\xde\xad cert CERT-1 lost?";
    // The explicit length takes in all the bytes and leaves out the terminating zero, so the kept
    // file can be compared byte for byte.
    const QByteArray garbage(kGarbage, sizeof kGarbage - 1);
    // The removed case runs first, before the damaged case makes a copy that would spoil its check
    // for an empty list.
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "removed");
        session_.reset();
        freshProcess();
        markLoginScreenSeen();
        storeSignedInUser("10001");
        // Drops the mark and certificate set just above from memory too, so that the launch has
        // nothing but the missing or damaged file to go by. The user record is a file of its own
        // and survives, which is where the phone number comes from.
        UserDefaults::reset();
        QFile::remove(settings);
        if (damaged) {
            QFile file(settings);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(garbage);
        }
        AppDelegate *session = launch();
        auto *nav = qobject_cast<NavigationController *>(rootOf(session));
        ASSERT_NE(navRoot<QX_WelcomeViewController>(nav), nullptr);
        ASSERT_TRUE(ui::tap("点击跳过"));
        ui::processEvents();
        // The sign-in screen is pushed over the pager in the same navigation controller, so it is
        // looked for on top of the stack; navRoot() would still find the pager.
        EXPECT_NE(qobject_cast<QX_LoginController *>(nav->topViewController()), nullptr);
        EXPECT_EQ(session->window->findChild<QX_RootTabBarController *>(), nullptr);
        EXPECT_TRUE(session->idUser.isNull());
        EXPECT_EQ(ui::find<QLineEdit>("手机号")->text(), "13800000000");
        ui::screenshot("launch_settings_gone_login");

        // The copy's name ends in a part that varies, hence the wildcard. Exactly one match is
        // expected after damage, and none when the file was simply missing.
        const QStringList aside =
            QDir(Container::preferences()).entryList({QStringLiteral("settings.plist.damaged-*")}, QDir::Files);
        if (damaged) {
            ASSERT_EQ(aside.size(), 1);
            QFile kept(QDir(Container::preferences()).filePath(aside.first()));
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), garbage);
            ASSERT_TRUE(kept.remove());
        } else {
            EXPECT_TRUE(aside.isEmpty());
        }

        // The next start: the sign-in screen at once, the number still there.
        session_.reset();
        freshProcess();
        // The login-screen mark is not written again here. Settings are read afresh, so reaching
        // the sign-in screen at once shows that the first start saved the mark itself.
        UserDefaults::reset();
        // The pointer must be taken anew: the delegate it pointed to was destroyed with session_,
        // and nav belongs to that earlier start as well.
        session = launch();
        ASSERT_NE(navRoot<QX_LoginController>(rootOf(session)), nullptr);
        EXPECT_EQ(ui::find<QLineEdit>("手机号")->text(), "13800000000");
        EXPECT_TRUE(session->idUser.isNull());
    }
}

// A stored session resumes only when it passes the check a sign-in passes: a user id every
// request can carry, the certificate and the modules a start needs at usable addresses. Otherwise
// the sign-in screen shows with the number filled in. A module the start does not need does not
// count, whatever its address.
TEST_F(Launch, AStoredSessionThatFailsTheSignInCheckGetsTheLoginScreen) {
    // Changes one entry of the stored table and leaves the others alone. A null address removes
    // the module, while "" is empty but not null and so stores the module with an empty address.
    // The table must be readable at this point, because the result of read() is dereferenced
    // directly.
    const auto writeModules = [](const QString &module, const QString &address) {
        QX_ModuleTable::Table table = *QX_ModuleTable::read();
        if (address.isNull()) {
            table.remove(module);
        } else {
            table.insert(module, address);
        }
        ASSERT_TRUE(QX_ModuleTable::write(table));
    };
    // Each case spoils one thing: either the user id is bad and nothing is damaged, or the id is
    // good and the certificate or one module is changed.
    const struct {
        const char *what;
        QString userId;
        std::function<void()> damage;
        // False unless a case says otherwise. The two cases that set it touch modules a start does
        // not need, so the session must still come up.
        bool resumes = false;
    } cases[] = {
        {"a letter in the id", "u10001", [] {}},
        {"a fraction", "1.5", [] {}},
        {"a negative id", "-7", [] {}},
        {"a path", "../../x", [] {}},
        {"id zero", "0", [] {}},
        {"no certificate", "10001", [] { UserDefaults::standard().removeObjectForKey("cert"); }},
        {"a blank certificate", "10001", [] { UserDefaults::standard().setString("cert", " "); }},
        {"no chat module", "10001", [&] { writeModules("lomira-chat-mobile2", QString()); }},
        {"an address that is no URL", "10001", [&] { writeModules("lomira-personal-mobile2", "7"); }},
        {"the schedule at no address", "10001", [&] { writeModules("lomira-schedule-mobile2", ""); }},
        {"another module at no address", "10001", [&] { writeModules("lomira-trade-mobile2", ""); }, true},
        {"another module at an unusable address", "10001", [&] { writeModules("lomira-hr-mobile2", "../../x"); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        session_.reset();
        freshProcess();
        UserDefaults::standard().removeObjectForKey("userName");
        markLoginScreenSeen();
        storeSignedInUser(c.userId);
        // Must follow the two calls above, since it edits the certificate and the module table
        // they have just put in place.
        c.damage();
        AppDelegate *session = launch();
        // These cases are done once the tabs are up with the user filled in; the checks below are
        // for the sign-in screen.
        if (c.resumes) {
            EXPECT_NE(qobject_cast<QX_RootTabBarController *>(rootOf(session)), nullptr);
            EXPECT_EQ(session->idUser, "10001");
            continue;
        }
        ASSERT_NE(navRoot<QX_LoginController>(rootOf(session)), nullptr);
        EXPECT_EQ(ui::find<QLineEdit>("手机号")->text(), "13800000000");
        EXPECT_TRUE(session->idUser.isNull());
        EXPECT_EQ(session->window->findChild<QX_RootTabBarController *>(), nullptr);
    }
}

TEST_F(Launch, StartsTheMapMessagingAndShareServicesWithTheDeploymentKeys) {
    // Set before the launch, because the login time is stamped during it: 9 March, 08:05 gives
    // "03-09 08:05" whatever the machine's own clock says.
    Clock::setNow(QDateTime(QDate(2026, 3, 9), QTime(8, 5), QTimeZone("Asia/Shanghai")));
    markLoginScreenSeen();
    AppDelegate *session = launch();
    EXPECT_FALSE(session->qualifiedResume);
    EXPECT_EQ(session->logInDate, "03-09 08:05");
    EXPECT_EQ(Application::shared().statusBarStyle(), Application::StatusBarStyle::LightContent);
    // The loading view is made at start but stays hidden until something shows it.
    EXPECT_NE(session->loadingView, nullptr);
    EXPECT_FALSE(session->loadingView->isVisible());
    ASSERT_NE(session->mapManager, nullptr);
    EXPECT_TRUE(session->mapManager->isStarted());
    EXPECT_EQ(EMClient::sharedClient()->options().appkey, DeploymentConfig::value("chatAppKey"));
    EXPECT_EQ(EMClient::sharedClient()->options().apnsCertName, "push");
    EXPECT_EQ(session->manager, QX_EMChatManager::defaultQX_EMChatManager());
    // Comparing lists checks the order of the platforms too, not just which ones are there.
    EXPECT_EQ(SocialShare::activePlatforms(), (QList<int>{1, 997, 998, 6, 22, 23, 24}));
    EXPECT_EQ(SocialShare::appKey(), DeploymentConfig::value("shareAppKey"));
    EXPECT_EQ(SocialShare::connectedLibraries(998), (QStringList{"QQApiInterface", "TencentOAuth"}));
    EXPECT_EQ(SocialShare::platformConfiguration(998).value("authType"), "both");
    EXPECT_EQ(SocialShare::platformConfiguration(997).value("appId"), DeploymentConfig::value("wechatAppId"));
    // A platform can be active without any settings of its own; its configuration then comes back
    // empty.
    EXPECT_TRUE(SocialShare::platformConfiguration(22).isEmpty());
}

// Asking for permission and registering are separate steps. A refusal still leads to one
// registration, as with version 10.0; an error while asking leads to none, as with 11.2.
TEST_F(Launch, NotificationPermissionThenRemoteRegistrationFromVersion10) {
    struct Case {
        QString version;
        ScriptedNotificationSystem::Policy policy;
        int registrations;
    };
    for (const Case &c : {Case{"10.3.1", ScriptedNotificationSystem::Policy::Grant, 1},
                          Case{"10.0", ScriptedNotificationSystem::Policy::Deny, 1},
                          Case{"11.2", ScriptedNotificationSystem::Policy::Error, 0},
                          // Before version 10 the messaging hub registers (badge, sound, alert).
                          Case{"9.3", ScriptedNotificationSystem::Policy::Grant, 1}}) {
        SCOPED_TRACE(c.version.toStdString());
        freshProcess();
        markLoginScreenSeen();
        // Installed anew in each case, so that registrations counts this start alone. The policy
        // has to be in place before the delegate starts and asks.
        ScriptedNotificationSystem &system = ScriptedNotificationSystem::install();
        system.policy = c.policy;
        // Built by hand instead of through launch(), because systemVersion has to be set after the
        // delegate exists and before its start-up method reads it.
        session_ = std::make_unique<AppDelegate>();
        session_->systemVersion = c.version;
        session_->didFinishLaunchingWithOptions();
        // Lets answers that come through the event loop arrive before the registrations are
        // counted.
        ui::processEvents(5);
        EXPECT_EQ(system.registrations, c.registrations);
        EXPECT_EQ(system.requestedOptions,
                  UserNotificationCenter::Badge | UserNotificationCenter::Sound | UserNotificationCenter::Alert);
        session_.reset();
    }
}

TEST_F(Launch, FailedRemoteRegistrationShowsTheOfflinePushAlert) {
    markLoginScreenSeen();
    // Registration happens during the launch, so the failure must be scripted beforehand.
    ScriptedNotificationSystem::install().registrationFailure = QStringLiteral("no aps environment");
    launch();
    ASSERT_TRUE(ui::waitFor([] { return ui::readAlert().present; }, 5000, "alert"));
    const ui::AlertInfo alert = ui::readAlert();
    // The alert's title is the text key itself, shown as it stands.
    EXPECT_EQ(alert.title, "apns.failToRegisterApns");
    EXPECT_EQ(alert.message, "离线消息推送注册失败！");
    EXPECT_EQ(alert.actions, QStringList{"确定"});
}

// ---- position post ----------------------------------------------------------------------------

class PositionPost : public ShellTest {
protected:
    // Must come before launch(). With no position configured the location service keeps waiting
    // and no fix arrives.
    void configureFix() {
        DeploymentConfig::setValue("devLatitude", "30.2741");
        DeploymentConfig::setValue("devLongitude", "120.1551");
    }
    // Counts requests to this one page of the module, so other traffic of a start does not disturb
    // the tests. Each call asks the server again, which lets it be polled.
    QList<TestServer::Request> posts() const { return server_.requests("lomira-personal-mobile2", "startaddnew.json"); }
};

TEST_F(PositionPost, FirstFixIsPostedWithSixDecimalsEvenWhenGeocodingFails) {
    configureFix();
    // An empty address leaves the geocoder without an answer; the post must go out regardless, and
    // the record's address stays empty.
    DeploymentConfig::setValue("devGeoAddress", "");
    markLoginScreenSeen();
    storeSignedInUser("10001");
    // The answer is registered before the launch because the post is sent as part of it.
    server_.on("lomira-personal-mobile2", "startaddnew.json", QJsonObject{{"status", 1}});
    AppDelegate *session = launch();
    ASSERT_TRUE(ui::waitFor([&] { return posts().size() == 1; }, 5000, "position post"));
    const TestServer::Request post = posts().first();
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.formValue("userId"), "10001");
    EXPECT_EQ(post.formValue("channelId"), "appstore");
    EXPECT_EQ(post.formValue("versionCode"), "1.0.0");
    // The coordinates pass through float before they are printed, and that changes the last
    // digits: 120.1551 is sent as 120.155098 and 30.2741 as 30.274099. Formatting the double
    // directly would expect 120.155100 and fail.
    EXPECT_EQ(post.formValue("lon"), QString::asprintf("%f", double(float(120.1551))));
    EXPECT_EQ(post.formValue("lat"), QString::asprintf("%f", double(float(30.2741))));
    EXPECT_EQ(post.formValue("lat").section('.', 1).size(), 6);
    EXPECT_TRUE(session->locModel.addressStr.isEmpty());
    EXPECT_FALSE(session->locationservice->isRunning()) << "one fix only";
}

// No user is stored here: the location record is filled in for a signed-out session too.
TEST_F(PositionPost, GeocoderAnswerFillsTheLocationRecord) {
    configureFix();
    DeploymentConfig::setValue("devGeoAddress", "浙江省杭州市西湖区文三路 90 号");
    DeploymentConfig::setValue("devGeoProvince", "浙江省");
    DeploymentConfig::setValue("devGeoCity", "杭州市");
    DeploymentConfig::setValue("devGeoDistrict", "西湖区");
    DeploymentConfig::setValue("devGeoStreet", "文三路");
    DeploymentConfig::setValue("devGeoStreetNumber", "90号");
    markLoginScreenSeen();
    AppDelegate *session = launch();
    // The city serves as the signal that the geocoder has answered. The other fields are read
    // straight afterwards, so they have to be filled in the same step.
    ASSERT_TRUE(ui::waitFor([&] { return !session->locModel.cityStr.isEmpty(); }, 5000, "geocoded"));
    EXPECT_EQ(session->locModel.provinceStr, "浙江省");
    EXPECT_EQ(session->locModel.districtStr, "西湖区");
    EXPECT_EQ(session->locModel.streetStr, "文三路");
    EXPECT_EQ(session->locModel.streetNum, "90号");
    EXPECT_EQ(session->locModel.addressStr, "浙江省杭州市西湖区文三路 90 号");
}

TEST_F(PositionPost, NothingIsPostedWithoutAUserOrWithoutAModuleTable) {
    configureFix();
    markLoginScreenSeen();
    // Stores the modules without a user, so the missing user is the one thing that holds the post
    // back.
    storeModuleTable();
    server_.on("lomira-personal-mobile2", "startaddnew.json", QJsonObject{{"status", 1}});
    AppDelegate *session = launch();
    // A latitude other than zero shows that the fix has arrived, so a post caused by it would have
    // had its chance.
    ASSERT_TRUE(ui::waitFor([&] { return session->locModel.latitude != 0; }, 5000, "fix"));
    ui::processEvents();
    // An id of nothing but white space counts as no user.
    session->idUser = QStringLiteral(" \t ");
    session->sendPointToSurvice();
    // A post with a user afterwards is the only one the server sees.
    session->idUser = QStringLiteral("10002");
    session->sendPointToSurvice();
    ASSERT_TRUE(server_.waitForRequests(1));
    ui::processEvents();
    ASSERT_EQ(posts().size(), 1);
    EXPECT_EQ(posts().first().formValue("userId"), "10002");

    // The session keeps running while its table goes away: the table is needed at the time of
    // sending, not just at start.
    QFile::remove(QX_ModuleTable::path());
    server_.clearRequests();
    session->sendPointToSurvice();
    ui::processEvents();
    // Waits for requests still on their way, since an empty list would otherwise prove nothing.
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(server_.requests().isEmpty());
}

// User and modules are stored, so the position is all that is missing. The start posts nothing by
// itself, but an explicit call still sends a post, with both coordinates at zero.
TEST_F(PositionPost, NoConfiguredPositionMeansNoFixAndZerosLater) {
    markLoginScreenSeen();
    storeSignedInUser("10001");
    server_.on("lomira-personal-mobile2", "startaddnew.json", QJsonObject{{"status", 1}});
    AppDelegate *session = launch();
    ui::processEvents(5);
    EXPECT_TRUE(session->locationservice->isRunning()) << "waiting for a fix that never comes";
    session->sendPointToSurvice();
    ASSERT_TRUE(ui::waitFor([&] { return !posts().isEmpty(); }, 5000, "position post"));
    EXPECT_EQ(posts().first().formValue("lat"), "0.000000");
    EXPECT_EQ(posts().first().formValue("lon"), "0.000000");
}

// ---- unread total and badge ---------------------------------------------------------------------

using Unread = ShellTest;

TEST_F(Unread, IconBadgeIsZeroWithoutAUserWhileTheTextKeepsTheTotal) {
    markLoginScreenSeen();
    AppDelegate::setUnreadSource([] { return qint64(7); });
    AppDelegate *session = launch();
    int posted = 0;
    QObject owner;
    // Added after the launch, so counts made during start-up are left out and one call must give
    // exactly one notification.
    NotificationCenter::defaultCenter().addObserver(&owner, "unreadMssageNAction", [&](const Notification &) { ++posted; });
    session->setupUnreadMessageCount();
    EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 0);
    EXPECT_EQ(session->unreadMssageNum, "7");
    EXPECT_EQ(posted, 1);
    // The same total of 7 reaches the icon once a user id is set; the text held it before.
    session->idUser = "10001";
    session->setupUnreadMessageCount();
    EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 7);
}

TEST_F(Unread, SumsTheMessagingClientsConversations) {
    markLoginScreenSeen();
    storeSignedInUser("10001");
    AppDelegate *session = launch();
    EMService *service = EMService::defaultService();
    // The helper returns an error that is empty on success, hence ASSERT_FALSE. 110001 is the
    // messaging account that goes with the stored user 10001.
    ASSERT_FALSE(signInAndWait(*EMClient::sharedClient(), "110001", QX_EMChatManager::passwordForAccount("110001")));
    // Two messages from one sender and one from another: the total must be 3, the number of
    // messages, where counting conversations would give 2.
    service->deliverTextMessage("110002", "110001", "你好");
    service->deliverTextMessage("110002", "110001", "在吗");
    service->deliverTextMessage("110003", "110001", "收到");
    ASSERT_TRUE(ui::waitFor([&] {
        // The count is repeated on each poll, because messages may still come in between two
        // polls.
        session->setupUnreadMessageCount();
        return session->unreadMssageNum == "3";
    }, 5000, "three unread"));
    EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 3);
}

TEST_F(Unread, RootViewBadgeOnlyForATabRootOrANavigationControllerAroundOne) {
    markLoginScreenSeen();
    AppDelegate *session = launch();
    session->unreadMssageNum = "5";
    auto *login = qobject_cast<NavigationController *>(rootOf(session));
    ASSERT_NE(login, nullptr);
    // Neither a navigation controller around the sign-in screen nor a null root has a tab bar to
    // mark; both calls must simply return.
    session->setUnreadMessageNumberWithRootView(login);
    session->setUnreadMessageNumberWithRootView(nullptr);

    auto *tabs = new QX_RootTabBarController;
    auto *nav = new NavigationController(tabs);
    session->window->setRootViewController(nav);
    ui::processEvents();
    // Set again because showing the tabs can run a count of its own, which would overwrite the
    // value set earlier.
    session->unreadMssageNum = "5";
    session->setUnreadMessageNumberWithRootView(nav);
    QX_TabBarItemBadge *badge = QX_TabBarItemBadge::messageNL(tabs->tabBar(), 1);
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(badge->text(), "5");
    session->unreadMssageNum = "0";
    // This time the tab controller is passed directly, so both accepted kinds of root are covered.
    // The total "0" hides the badge found before instead of showing a zero.
    session->setUnreadMessageNumberWithRootView(tabs);
    EXPECT_FALSE(badge->isVisible());
}

TEST_F(Unread, BackgroundCountsAndForegroundRestampsTheLoginTime) {
    Clock::setNow(QDateTime(QDate(2026, 3, 9), QTime(8, 5), QTimeZone("Asia/Shanghai")));
    markLoginScreenSeen();
    storeSignedInUser();
    AppDelegate::setUnreadSource([] { return qint64(4); });
    AppDelegate *session = launch();
    // Clears what the launch itself may have set, so the 4 seen later must come from going to the
    // background.
    Application::shared().setApplicationIconBadgeNumber(0);
    Application::shared().enterBackground();
    EXPECT_TRUE(session->ifBackGround);
    EXPECT_TRUE(EMClient::sharedClient()->isInBackground());
    EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 4);
    // 90 minutes in milliseconds: the login time moves from 08:05 to 09:35 when the app returns to
    // the foreground.
    Clock::advance(90 * 60 * 1000);
    Application::shared().enterForeground();
    EXPECT_FALSE(session->ifBackGround);
    EXPECT_FALSE(EMClient::sharedClient()->isInBackground());
    EXPECT_EQ(session->logInDate, "03-09 09:35");
}

// ---- local notices ------------------------------------------------------------------------------

using Notices = ShellTest;

TEST_F(Notices, LocalNotificationNeedsANotiIdForItsAlert) {
    markLoginScreenSeen();
    AppDelegate *session = launch();
    LocalNotification without;
    without.alertBody = "您在教学楼有一件待办事件!";
    without.userInfo = {{"other", "1"}};
    session->didReceiveLocalNotification(without);
    // Gives a late alert the chance to appear before its absence is checked.
    ui::processEvents();
    EXPECT_FALSE(ui::readAlert().present);

    // A copy that differs in userInfo alone, so the notiId is what makes the alert appear.
    LocalNotification with = without;
    with.userInfo = {{"notiId", "42"}};
    session->didReceiveLocalNotification(with);
    ASSERT_TRUE(ui::readAlert().present);
    EXPECT_EQ(ui::readAlert().title, "提醒");
    EXPECT_EQ(ui::readAlert().message, "您在教学楼有一件待办事件!");
    EXPECT_EQ(ui::readAlert().actions, QStringList{"确定"});
}

TEST_F(Notices, ForegroundNoticeShowsEveryNotificationAndConfirmRemovesItByIdentifier) {
    markLoginScreenSeen();
    launch();
    UserNotificationCenter &center = UserNotificationCenter::current();
    LocalNotification first;
    first.identifier = "event-1";
    first.alertBody = "事件提醒";
    LocalNotification second;
    second.identifier = "event-2";
    second.alertBody = "事件提醒";  // the same text: only the identifier tells them apart
    center.deliverNotification(second);
    ASSERT_TRUE(ui::tapAlertAction("确定"));
    ui::processEvents();
    center.deliverNotification(first);
    ASSERT_TRUE(ui::readAlert().present);
    EXPECT_EQ(ui::readAlert().title, "提醒");
    EXPECT_EQ(ui::readAlert().message, "事件提醒");
    ASSERT_TRUE(ui::tapAlertAction("确定"));
    EXPECT_TRUE(center.deliveredNotifications().isEmpty());

    center.deliverNotification(first);
    // Delivered last, so its alert lies on top of the one for the first notification and is the
    // one the next tap confirms.
    center.deliverNotification(second);
    ui::processEvents();
    // Confirming the top alert removes only its own notification.
    ASSERT_TRUE(ui::tapAlertAction("确定"));
    // Both notifications carry the same text, so removing by text would have left none.
    ASSERT_EQ(center.deliveredNotifications().size(), 1);
}
