#pragma once

#include "core/net/QX_FormParameters.h"
#include "platform/im/EMPushOptions.h"
#include "platform/map/GeoCodeSearch.h"
#include "platform/map/LocationService.h"
#include "platform/notify/UserNotificationCenter.h"
#include "platform/ui/Application.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class CoalescedWork;
class MapManager;
class QX_CustomProgressView;
class QX_EMChatManager;
struct QX_UserLoginEntity;
class ViewController;
class Window;

// Where the launch fix put the user. Read by the jobs, training, college and trade screens.
struct QX_PositionModel {
    float latitude = 0;
    float longitude = 0;
    QString provinceStr;
    QString cityStr;
    QString districtStr;
    QString streetStr;
    QString streetNum;
    QString addressStr;
};

// The application delegate: starts the app and is the process-wide session record of the
// signed-in user. Every screen reaches it through AppDelegate::shared(). What the launch needs of
// the screens and services above the session (the first screens, the messaging sign-in, the
// position upload) comes through hooks that the composition root installs at start-up.
class AppDelegate final : public QObject,
                          public ApplicationDelegate,
                          public LocationServiceDelegate,
                          public GeoCodeSearchDelegate,
                          public UserNotificationCenterDelegate {
    Q_OBJECT
public:
    // The unread total of the messaging client's conversations (tests may replace the source).
    using UnreadSource = std::function<qint64()>;

    // An unset screen maker makes no screen and an unset hook does nothing.
    struct Hooks {
        // The first-use pager, the root tab bar and the login screen, each bare (no navigation).
        std::function<ViewController *()> welcomeScreen;
        std::function<ViewController *()> tabRootScreen;
        std::function<ViewController *()> loginScreen;
        // Starts messaging for the launch: the hub with its sub-handlers, the push options and,
        // for a stored user, the messaging sign-in from the session.
        std::function<void(AppDelegate &session)> startMessaging;
        // Posts the launch position fix; what it returns keeps that post alive, and dropping it
        // drops a post still under way.
        std::function<std::shared_ptr<void>(const QString &url, const QX_FormParameters &parameters)> postPosition;
    };
    static void setHooks(Hooks hooks);
    // The screens the hooks make, or null when the maker is unset.
    [[nodiscard]] static ViewController *makeWelcomeScreen();
    [[nodiscard]] static ViewController *makeTabRootScreen();
    [[nodiscard]] static ViewController *makeLoginScreen();

    explicit AppDelegate(QObject *parent = nullptr);
    ~AppDelegate() override;

    // The delegate of the shared application, or null before launch.
    [[nodiscard]] static AppDelegate *shared();

    // The launch: the window with its first screen (welcome pager, tab root or login), the loading
    // view, location, notification permission, sharing and messaging; makes this the shared
    // application's delegate. Always true.
    bool didFinishLaunchingWithOptions(const QVariantMap &launchOptions = {});

    [[nodiscard]] bool isFirstUseApp() const;
    // The stored user when a whole session can go on from the files: the user record unarchives,
    // and its user id, the settings' "cert" and the stored module table pass the check a sign-in
    // passed (QX_SessionCheck). A record without them (a missing or damaged module table or
    // settings file, an id no request can carry) is no session, since none of its requests could
    // go anywhere: the sign-in screen shows instead, its phone field filled with the record's
    // number where the settings keep no last number.
    [[nodiscard]] static std::optional<QX_UserLoginEntity> resumableUser();
    // resumableUser(); when there is one copies name, portrait, id and account number into the
    // session.
    bool isLogin();

    // A login's session fields: id, name, portrait, account number and the login time. Work begun
    // for an earlier sign-in no longer counts (QX_SessionMark).
    void signInWithRecord(const QX_UserLoginEntity &record);
    // The user signs out: the id no longer acts, and what was begun for it no longer counts
    // (QX_SessionMark). The rest of the session record waits for the next sign-in.
    void signOutUser();
    // The end of every sign-in (the login and registration screens, a stored user going on from
    // the welcome pages, the guide's last page): `screen` becomes the window's root in place of
    // the sign-in screens, and whatever was presented over the old root goes with them (the login
    // screen a forced sign-out presented), so nothing of the signed-out state lies over the app or
    // over a call that rings in it. Null: a new tab root.
    void showRootAfterSignIn(ViewController *screen = nullptr);

    void getLocationLatAndLongtitute();
    void sendPointToSurvice();
    void share();

    void setupUnreadMessageCount();
    // The unread total is counted again once the events of this turn of the main thread have
    // been handled: a burst of messages counts it once, not once a message.
    void setNeedsUnreadMessageCount();
    void setUnreadMessageNumberWithRootView(ViewController *root);
    void setFooterTitle(qint64 number);

    static void setUnreadSource(UnreadSource source);

    // Life cycle.
    void applicationDidEnterBackground(Application *application) override;
    void applicationWillEnterForeground(Application *application) override;

    // Notifications.
    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &deviceToken) override;
    void didFailToRegisterForRemoteNotificationsWithError(const QString &error) override;
    void didReceiveLocalNotification(const LocalNotification &notification) override;
    void willPresentNotification(UserNotificationCenter *center, const LocalNotification &notification,
                                 const std::function<void(int options)> &completion) override;
    void didReceiveNotificationResponse(UserNotificationCenter *center, const LocalNotification &notification,
                                        const std::function<void()> &completion) override;

    // Map callbacks.
    void didUpdateUserLocation(LocationService *service, const LocationCoordinate &coordinate) override;
    void onGetReverseGeoCodeResult(GeoCodeSearch *searcher, const ReverseGeoCodeResult &result,
                                   int error) override;

    // Created empty on first read.
    [[nodiscard]] LocalNotification &notification();

    // The platform's version text; the notification-centre path is taken from version 10 on.
    QString systemVersion = QStringLiteral("10.3.1");
    // Session record. A null QString means nobody is signed in.
    QPointer<Window> window;
    QString idUser;
    QString myName;
    QString myPortrait;
    QString phoneNumber;
    QString logInDate;          // "MM-dd HH:mm" of the last launch, login or return to foreground
    unsigned loginType = 0;     // messaging sign-in: 0 done, 1 signing in, 2..5 the failed step
    bool qualifiedResume = false;
    QX_EMChatManager *manager = nullptr;
    EMPushOptionsPtr pushOptions;
    QDateTime lastPlaySoundDate;
    bool ifBackGround = false;
    QString currentChatGFId;
    QString unreadMssageNum;
    QX_PositionModel locModel;
    QPointer<QX_CustomProgressView> loadingView;
    std::unique_ptr<MapManager> mapManager;
    QPointer<LocationService> locationservice;
    QPointer<GeoCodeSearch> geoCodeSearch;

private:
    [[nodiscard]] static QString bundleShortVersion();
    void showAlert(const QString &title, const QString &message, std::function<void()> onConfirm = {});

    std::optional<LocalNotification> notification_;
    CoalescedWork *unreadRecount_ = nullptr;
    std::shared_ptr<void> positionPost_;
};
