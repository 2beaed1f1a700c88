/*
 * Runs the app's session: at launch it builds the window, picks the first screen and starts the
 * map, location, share and messaging services; afterwards it holds the user's data, the position
 * and the unread count. Screens and the position post come from installed hooks, so these have to
 * be set before launch. Signing in, resuming and signing out change idUser, which the position
 * post and the icon badge both test. A location fix leads to a geocode request and a post of the
 * coordinates. System notifications are shown as alerts.
 */
#include "core/AppDelegate.h"

#include "core/QX_BaseViewController.h"
#include "core/QX_ModuleTable.h"
#include "core/QX_SessionCheck.h"
#include "core/QX_SessionMark.h"
#include "core/QX_UserLoginEntity.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DeploymentConfig.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/TextNumber.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/im/EMChatManager.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMOptions.h"
#include "platform/map/MapManager.h"
#include "platform/share/SocialShare.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"
#include "uikit/NSDate_Common.h"
#include "uikit/QX_ObjectJudge.h"
#include "uikit/QX_TabBarItemBadge.h"

#include <QCoreApplication>
#include <QPalette>
#include <climits>

namespace {
const QString kLoginDatePattern = QStringLiteral("MM-dd HH:mm");
const QString kUnreadNotification = QStringLiteral("unreadMssageNAction");
const QString kPersonalModule = QStringLiteral("lomira-personal-mobile2");
// The last phone number submitted; the sign-in screen's phone field shows it.
const QString kUserNameKey = QStringLiteral("userName");
// The certificate of the last sign-in; every request carries it.
const QString kCertKey = QStringLiteral("cert");

qint64 messagingUnreadTotal() {
    EMClient *client = EMClient::sharedClient();
    return client && client->chatManager() ? client->chatManager()->unreadMessagesCountOfAllConversations() : 0;
}

// A function-local static is built on first use, so setUnreadSource and setHooks can be called
// before a session exists.
AppDelegate::UnreadSource &unreadSource() {
    static AppDelegate::UnreadSource source;
    return source;
}

AppDelegate::Hooks &installedHooksStore() {
    static AppDelegate::Hooks hooks;
    return hooks;
}

const AppDelegate::Hooks &hooks() {
    return installedHooksStore();
}

// Calling an empty std::function throws std::bad_function_call, so a screen without an installed
// maker comes back as null instead.
ViewController *made(const std::function<ViewController *()> &maker) {
    return maker ? maker() : nullptr;
}

// Each share platform's settings (WeChat, QQ, Weibo ids and keys) come from the deployment; the
// keys name them.
void configureSharePlatform(int platform, QVariantMap &info) {
    switch (platform) {
    case SocialShare::QQ:
        info.insert("appId", DeploymentConfig::value("qqAppId"));
        info.insert("appKey", DeploymentConfig::value("qqAppKey"));
        info.insert("authType", "both");
        break;
    case SocialShare::Wechat:
        info.insert("appId", DeploymentConfig::value("wechatAppId"));
        info.insert("appSecret", DeploymentConfig::value("wechatAppSecret"));
        break;
    case SocialShare::SinaWeibo:
        info.insert("appKey", DeploymentConfig::value("weiboAppKey"));
        info.insert("appSecret", DeploymentConfig::value("weiboAppSecret"));
        info.insert("redirectUri", DeploymentConfig::value("weiboRedirectUri"));
        info.insert("authType", "both");
        break;
    default:
        break;
    }
}

NavigationController *navigationWith(ViewController *screen) {
    return screen ? new NavigationController(screen) : nullptr;
}

// The platforms' client libraries; on this machine they reach no client app.
QList<SocialShare::Library> sharePlatformLibraries(int platform) {
    switch (platform) {
    case SocialShare::SinaWeibo:
        return {{"WeiboSDK", {}}};
    case SocialShare::Wechat:
        return {{"WXApi", {}}};
    case SocialShare::QQ:
        return {{"QQApiInterface", {}}, {"TencentOAuth", {}}};
    default:
        return {};
    }
}
}  // namespace

AppDelegate::AppDelegate(QObject *parent) : QObject(parent) {}

AppDelegate::~AppDelegate() {
    if (Application::shared().delegate() == this) {
        Application::shared().setDelegate(nullptr);
    }
    if (UserNotificationCenter::current().delegate() == this) {
        UserNotificationCenter::current().setDelegate(nullptr);
    }
    // Widgets can only be destroyed while the application exists; the launch destroys the
    // session before it. A session outliving the application leaves them to the process's end.
    if (QCoreApplication::instance()) {
        // loadingView is a child of window, so it goes first; deleting the window would destroy it
        // as well.
        delete loadingView;
        delete window;
    }
}

AppDelegate *AppDelegate::shared() {
    return dynamic_cast<AppDelegate *>(Application::shared().delegate());
}

void AppDelegate::setUnreadSource(UnreadSource source) {
    unreadSource() = std::move(source);
}

void AppDelegate::setHooks(Hooks hooks) {
    installedHooksStore() = std::move(hooks);
}

ViewController *AppDelegate::makeWelcomeScreen() {
    return made(hooks().welcomeScreen);
}

ViewController *AppDelegate::makeTabRootScreen() {
    return made(hooks().tabRootScreen);
}

ViewController *AppDelegate::makeLoginScreen() {
    return made(hooks().loginScreen);
}

// The session becomes the application's delegate before a screen is built, so shared() already
// works in the makers' code.
bool AppDelegate::didFinishLaunchingWithOptions(const QVariantMap &launchOptions) {
    Q_UNUSED(launchOptions)
    Application::shared().setDelegate(this);

    qualifiedResume = false;
    logInDate = NSDate_Common::nowTime(kLoginDatePattern);

    auto *win = new Window(Screen::mainSize());
    win->setAutoFillBackground(true);
    QPalette pal = win->palette();
    pal.setColor(QPalette::Window, Qt::white);
    win->setPalette(pal);
    window = win;
    // This window is the main screen: the first screen, built and laid out before the window
    // shows, takes its size from it.
    Application::shared().setKeyWindow(win);

    ViewController *root = nullptr;
    // The order of the tests matters: on first use the welcome screen wins and isLogin does not
    // run, so no user is taken over. isLogin also fills the session's user fields before the tab
    // screen is made. The tab screen becomes the root itself, while the other two are wrapped in a
    // navigation.
    if (isFirstUseApp()) {
        root = navigationWith(makeWelcomeScreen());
    } else if (isLogin()) {
        root = makeTabRootScreen();
    } else {
        root = navigationWith(makeLoginScreen());
    }
    win->setRootViewController(root);
    win->makeKeyAndVisible();

    Application::shared().setStatusBarStyle(Application::StatusBarStyle::LightContent);
    // A child of the window, so it never stands on its own as a second top-level window.
    loadingView = new QX_CustomProgressView(win);
    loadingView->hide();

    mapManager = std::make_unique<MapManager>();
    mapManager->start(DeploymentConfig::value(DeploymentConfig::kMapKey));

    if (TextNumber::integerValue(systemVersion) >= 10) {
        UserNotificationCenter &center = UserNotificationCenter::current();
        center.setDelegate(this);
        // The answer comes through the callback, which goes by the error alone: a refusal without
        // an error still registers for remote notifications.
        center.requestAuthorizationWithOptions(
            UserNotificationCenter::Badge | UserNotificationCenter::Sound | UserNotificationCenter::Alert,
            [](bool granted, const QString &error) {
                Q_UNUSED(granted)
                if (error.isEmpty()) {
                    UserNotificationCenter::current().registerForRemoteNotifications();
                }
            });
    }

    // On a resumed launch the user fields are already filled here, so the first fix can be posted
    // for that user.
    getLocationLatAndLongtitute();
    share();

    EMOptions options = EMOptions::optionsWithAppkey(DeploymentConfig::value(DeploymentConfig::kChatAppKey));
    options.apnsCertName = QStringLiteral("push");
    EMClient::sharedClient()->initializeWithOptions(options);

    // The hook runs after initializeWithOptions, so it finds the messaging client configured.
    if (hooks().startMessaging) {
        hooks().startMessaging(*this);
    }
    return true;
}

// Only the presence of a value counts, so a stored false also means the app was used before.
bool AppDelegate::isFirstUseApp() const {
    return !UserDefaults::standard().objectForKey(QStringLiteral("welcome")).isValid();
}

// Gives the archived user when the module table can be read and QX_SessionCheck accepts the user
// id and certificate against it. Otherwise the result is none, and an archived phone number may be
// kept for the sign-in screen.
std::optional<QX_UserLoginEntity> AppDelegate::resumableUser() {
    auto record = QX_UserLoginEntity::unarchive();
    if (!record) {
        return std::nullopt;
    }
    UserDefaults &settings = UserDefaults::standard();
    const std::optional<QX_ModuleTable::Table> table = QX_ModuleTable::read();
    if (table && QX_SessionCheck::isUsable(record->userId, settings.stringForKey(kCertKey), *table)) {
        return record;
    }
    const QString number = record->acountNum.trimmed();
    // A number already stored is the last one submitted and is not overwritten. The test also
    // turns down a blank number and the literal text (null); trimming serves the test only, and
    // the number is stored as archived.
    if (settings.stringForKey(kUserNameKey).isEmpty() && !number.isEmpty() && number != QLatin1String("(null)")) {
        settings.setString(kUserNameKey, record->acountNum);
        settings.synchronize();
    }
    return std::nullopt;
}

// More than a query: on success it copies the archived user into the session, and on failure it
// leaves the fields as they were.
bool AppDelegate::isLogin() {
    const auto record = resumableUser();
    if (!record) {
        return false;
    }
    myName = record->name;
    myPortrait = record->portraitURL;
    // The comparison has to come before idUser is assigned. Resuming the same user again keeps the
    // current turn, while signInWithRecord begins a new one even for the same user.
    if (idUser != record->userId) {
        QX_SessionMark::beginTurn();
    }
    idUser = record->userId;
    phoneNumber = record->acountNum;
    return true;
}

void AppDelegate::signInWithRecord(const QX_UserLoginEntity &record) {
    // A passed resume check belongs to the user who passed it.
    qualifiedResume = false;
    QX_SessionMark::beginTurn();
    idUser = record.userId;
    myName = record.name;
    myPortrait = record.portraitURL;
    phoneNumber = record.acountNum;
    logInDate = NSDate_Common::nowTime(kLoginDatePattern);
}

void AppDelegate::signOutUser() {
    QX_SessionMark::beginTurn();
    // A null id, not merely an empty one, is what setupUnreadMessageCount tests to clear the icon
    // badge. The name, portrait and phone number stay as they are.
    idUser = QString();
}

// Takes over screen: it becomes the window's root, or is deleted when there is no window to hold
// it. Null stands for the tab screen from the hook, and when that is missing too the present root
// stays.
void AppDelegate::showRootAfterSignIn(ViewController *screen) {
    ViewController *root = screen ? screen : makeTabRootScreen();
    Window *win = window;
    if (!root) {
        return;
    }
    if (!win) {
        delete root;
        return;
    }
    const QList<ViewController *> presented = win->presentedControllers();
    if (!presented.isEmpty()) {
        win->dismissFrom(presented.first(), false);
    }
    win->setRootViewController(root);
}

// ---- position -------------------------------------------------------------------------------

void AppDelegate::getLocationLatAndLongtitute() {
    // Each call starts over with new objects, because didUpdateUserLocation stops the service and
    // drops its delegate after one fix. Both delegates are set before the service starts, so the
    // first answer has a receiver.
    delete geoCodeSearch;
    delete locationservice;
    geoCodeSearch = new GeoCodeSearch(this);
    geoCodeSearch->setDelegate(this);
    locationservice = new LocationService(this);
    locationservice->setDelegate(this);
    locationservice->setAllowsBackgroundLocationUpdates(false);
    locationservice->startUserLocationService();
}

// Handles one fix per start. The coordinates are posted only if the geocode request was accepted,
// and without waiting for its answer: the address arrives later in onGetReverseGeoCodeResult and
// is not part of the post.
void AppDelegate::didUpdateUserLocation(LocationService *service, const LocationCoordinate &coordinate) {
    // The fix is stored in float precision, about seven significant digits, which the post then
    // prints with six decimals: 39.9 goes out as 39.900002.
    locModel.latitude = static_cast<float>(coordinate.latitude);
    locModel.longitude = static_cast<float>(coordinate.longitude);
    if (geoCodeSearch && geoCodeSearch->reverseGeoCode(coordinate)) {
        sendPointToSurvice();
    }
    if (service) {
        service->stopUserLocationService();
        service->setDelegate(nullptr);
    }
}

void AppDelegate::onGetReverseGeoCodeResult(GeoCodeSearch *searcher, const ReverseGeoCodeResult &result,
                                            int error) {
    Q_UNUSED(searcher)
    if (error != GeoCodeSearch::kErrorNone) {
        // A failed lookup keeps the address parts of the last one that succeeded.
        return;
    }
    locModel.addressStr = result.address;
    locModel.provinceStr = result.addressDetail.province;
    locModel.cityStr = result.addressDetail.city;
    locModel.districtStr = result.addressDetail.district;
    locModel.streetStr = result.addressDetail.streetName;
    locModel.streetNum = result.addressDetail.streetNumber;
}

QString AppDelegate::bundleShortVersion() {
    const auto info = PropertyList::readFile(Container::bundleFile(QStringLiteral("Info.plist")));
    if (!info) {
        return {};
    }
    return info->toMap().value(QStringLiteral("CFBundleShortVersionString")).toString();
}

void AppDelegate::sendPointToSurvice() {
    // Nothing is posted without a module table or a user, so a fix that comes before sign-in is
    // not sent.
    const auto table = QX_ModuleTable::read();
    if (!table || table->isEmpty() || !QX_ObjectJudge::isExistWithString(QVariant(idUser))) {
        return;
    }
    // The two parts are joined without a separator, so the table's base address has to end in a
    // slash.
    const QString url = table->value(kPersonalModule) + QStringLiteral("startaddnew.json");
    const QX_FormParameters parameters{
        {QStringLiteral("userId"), idUser},
        {QStringLiteral("channelId"), QStringLiteral("appstore")},
        {QStringLiteral("versionCode"), bundleShortVersion()},
        {QStringLiteral("lon"), QString::asprintf("%f", static_cast<double>(locModel.longitude))},
        {QStringLiteral("lat"), QString::asprintf("%f", static_cast<double>(locModel.latitude))},
    };
    // A new post each time; the outcome is not reported. Replacing the previous one drops a
    // post still under way, which carried the same fix.
    positionPost_.reset();
    if (hooks().postPosition) {
        positionPost_ = hooks().postPosition(url, parameters);
    }
}

// ---- share ----------------------------------------------------------------------------------

void AppDelegate::share() {
    SocialShare::registerApp(DeploymentConfig::value(DeploymentConfig::kShareAppKey),
                          {SocialShare::SinaWeibo, SocialShare::Wechat, SocialShare::QQ, SocialShare::QQSpace,
                           SocialShare::WechatSession, SocialShare::WechatTimeline, SocialShare::QQFriend},
                          sharePlatformLibraries, configureSharePlatform);
}

// ---- unread ---------------------------------------------------------------------------------

void AppDelegate::setupUnreadMessageCount() {
    const qint64 sum = unreadSource() ? unreadSource()() : messagingUnreadTotal();
    setFooterTitle(idUser.isNull() ? 0 : sum);
    // Set before the notification goes out, so an observer that reads unreadMssageNum finds the
    // new count.
    unreadMssageNum = QString::number(sum);
    NotificationCenter::defaultCenter().post(kUnreadNotification);
}

void AppDelegate::setNeedsUnreadMessageCount() {
    // Made at the first request and reused, so every request goes through the same CoalescedWork.
    if (!unreadRecount_) {
        unreadRecount_ = new CoalescedWork([this] { setupUnreadMessageCount(); }, this);
    }
    unreadRecount_->request();
}

// The root tab bar is the app's one tab-bar screen, found as the window's root or at the bottom
// of its navigation; its "快信" item carries the badge.
void AppDelegate::setUnreadMessageNumberWithRootView(ViewController *root) {
    // Shows the count that setupUnreadMessageCount last stored and takes no new one. A root of
    // another kind, or a navigation whose first screen is not a tab bar, leaves the badge alone.
    auto *tabBar = qobject_cast<TabBarController *>(root);
    if (!tabBar) {
        if (auto *nav = qobject_cast<NavigationController *>(root)) {
            const QList<ViewController *> stack = nav->viewControllers();
            if (!stack.isEmpty()) {
                tabBar = qobject_cast<TabBarController *>(stack.first());
            }
        }
    }
    if (!tabBar) {
        return;
    }
    tabBar->loadViewIfNeeded();
    TabBar *bar = tabBar->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
        if (bar->item(i) && bar->item(i)->title() == QStringLiteral("快信")) {
            QX_TabBarItemBadge::messageNL(bar, i)->setUnReadMessageNumberWithNumber(unreadMssageNum);
        }
    }
}

void AppDelegate::setFooterTitle(qint64 number) {
    // The icon badge takes an int, so the sum is held to its range: 3000000000 is shown as
    // 2147483647.
    Application::shared().setApplicationIconBadgeNumber(static_cast<int>(qBound(qint64(INT_MIN), number, qint64(INT_MAX))));
}

// ---- life cycle -----------------------------------------------------------------------------

void AppDelegate::applicationDidEnterBackground(Application *application) {
    Q_UNUSED(application)
    EMClient::sharedClient()->applicationDidEnterBackground();
    ifBackGround = true;
    setupUnreadMessageCount();
}

void AppDelegate::applicationWillEnterForeground(Application *application) {
    Q_UNUSED(application)
    EMClient::sharedClient()->applicationWillEnterForeground();
    logInDate = NSDate_Common::nowTime(kLoginDatePattern);
    ifBackGround = false;
}

// ---- notifications --------------------------------------------------------------------------

LocalNotification &AppDelegate::notification() {
    if (!notification_) {
        notification_.emplace();
    }
    return *notification_;
}

void AppDelegate::showAlert(const QString &title, const QString &message, std::function<void()> onConfirm) {
    auto *alert = AlertController::alertControllerWithTitle(title, message);
    alert->addAction(QStringLiteral("确定"), AlertController::ActionStyle::Default, std::move(onConfirm));
    alert->presentOnKeyWindow();
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &deviceToken) {
    EMClient::sharedClient()->bindDeviceToken(deviceToken);
}

void AppDelegate::didFailToRegisterForRemoteNotificationsWithError(const QString &error) {
    Q_UNUSED(error)
    // No localised title is bundled: the key itself is the title.
    showAlert(QStringLiteral("apns.failToRegisterApns"), QStringLiteral("离线消息推送注册失败！"));
}

void AppDelegate::didReceiveLocalNotification(const LocalNotification &localNotification) {
    // Only a notification whose userInfo carries a notiId text is shown; others are dropped
    // without a word.
    const QVariant userInfo(localNotification.userInfo);
    if (localNotification.userInfo.isEmpty() || !QX_ObjectJudge::isExistWithDictory(userInfo) ||
        !QX_ObjectJudge::isExistWithString(localNotification.userInfo.value(QStringLiteral("notiId")))) {
        return;
    }
    showAlert(QStringLiteral("提醒"), localNotification.alertBody);
}

void AppDelegate::willPresentNotification(UserNotificationCenter *center, const LocalNotification &delivered,
                                          const std::function<void(int options)> &completion) {
    // "确定" removes the delivered notification that this alert shows, by its identifier.
    const QString identifier = delivered.identifier;
    // The alert can outlive the center, so the action holds it weakly and does nothing once it is
    // gone.
    QPointer<UserNotificationCenter> target(center);
    showAlert(QStringLiteral("提醒"), delivered.alertBody, [target, identifier] {
        if (target) {
            target->removeDeliveredNotificationsWithIdentifiers({identifier});
        }
    });
    if (completion) {
        // No options are passed, as the alert above already shows the notification. The completion
        // does not wait for the tap.
        completion(0);
    }
}

void AppDelegate::didReceiveNotificationResponse(UserNotificationCenter *center, const LocalNotification &delivered,
                                                 const std::function<void()> &completion) {
    Q_UNUSED(center)
    Q_UNUSED(delivered)
    if (completion) {
        // The system expects the completion to be called; the response itself starts nothing here.
        completion();
    }
}
