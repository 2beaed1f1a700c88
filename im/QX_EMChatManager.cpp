/*
 * Stands between the messaging client and the app: signs the session's user in, tries again after
 * failures, loads the address data and passes chat, contact, group and call events to the
 * sub-handler installed for each. Messaging sign-in and the address data are separate roads. The
 * first repeats through scheduleSignInRetry and retrySignIn; the second reads friends, then
 * circles, then shields from the app's server and leaves its state in the session's loginType.
 * Commands and notices are left to commands_ and notices_.
 */
#include "im/QX_EMChatManager.h"

#include "core/AppDelegate.h"
#include "core/QX_ModuleTable.h"
#include "core/net/QX_UrlQuery.h"
#include "im/QX_AccountPaths.h"
#include "im/QX_AddressListServers.h"
#include "im/QX_ChatManager.h"
#include "im/QX_ContactManager.h"
#include "im/QX_EMCmdMessageHandler.h"
#include "im/QX_EMGroupServers.h"
#include "im/QX_EMMessageNotice.h"
#include "im/QX_GroupManger.h"
#include "im/QX_MessageFormat.h"
#include "platform/foundation/TextNumber.h"
#include "platform/im/EMAccountRule.h"
#include "platform/im/EMPushOptions.h"
#include "platform/net/Reachability.h"
#include "platform/notify/UserNotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <QCryptographicHash>
#include <memory>

namespace {

std::unique_ptr<QX_EMChatManager> &hubInstance() {
    static std::unique_ptr<QX_EMChatManager> instance;
    return instance;
}

// Kept outside the hub object, so that reset() does not lose the installer.
std::function<void()> &callManagerInstaller() {
    static std::function<void()> install;
    return install;
}

const QString kHubOfflineTitle = QStringLiteral("您已被迫下线");
const QString kHubOfflineMessage = QStringLiteral("您的账号在其他地方登录！");
// A failed messaging sign-in is tried again after this long, the wait doubling up to the limit.
constexpr int kHubFirstSignInRetryMs = 1000;
constexpr int kHubMaxSignInRetryMs = 30000;

}  // namespace

const QString QX_EMChatManager::kChatModule = QStringLiteral("lomira-chat-mobile2");
const QString QX_EMChatManager::kScheduleModule = QStringLiteral("lomira-schedule-mobile2");

QX_EMChatManager::QX_EMChatManager() {
    // Both parts exist before the hub joins the client's managers, because the message and command
    // events below use commands_ without a null check.
    notices_ = new QX_EMMessageNotice(this);
    commands_ = new QX_EMCmdMessageHandler(this);
    EMClient *client = EMClient::sharedClient();
    client->addDelegate(this, this);
    client->groupManager()->addDelegate(this, this);
    client->contactManager()->addDelegate(this, this);
    client->chatManager()->addDelegate(this, this);
    client->callManager()->addDelegate(this, this);
    // One shot per failure: each failed attempt arms the next wait itself, with a longer delay.
    signInRetry_.setSingleShot(true);
    connect(&signInRetry_, &QTimer::timeout, this, &QX_EMChatManager::retrySignIn);
    // The network back: a sign-in that waits is tried at once, its wait started afresh.
    connect(&Reachability::shared(), &Reachability::statusChanged, this, [this](int status) {
        if (status != 0 && signInRetry_.isActive()) {
            signInRetry_.stop();
            // With the delay at zero, a failure of this attempt waits 1000 ms again instead of
            // going on from the long wait reached while offline.
            signInRetryDelayMs_ = 0;
            retrySignIn();
        }
    });
}

QX_EMChatManager::~QX_EMChatManager() = default;

QX_EMChatManager *QX_EMChatManager::defaultQX_EMChatManager() {
    auto &instance = hubInstance();
    if (!instance) {
        // The holder is filled after the constructor has finished. Code run by the constructor
        // must not call this method, or it would start building another hub.
        instance.reset(new QX_EMChatManager);
    }
    return instance.get();
}

void QX_EMChatManager::reset() {
    // Sign-in and probe answers still under way hold a QPointer to the hub, find it null after
    // this and do nothing.
    hubInstance().reset();
}

AppDelegate *QX_EMChatManager::appDelegate() {
    return AppDelegate::shared();
}

QString QX_EMChatManager::sessionUserId() {
    const AppDelegate *session = appDelegate();
    // Without a session the id is empty, so callers can go straight to their id checks.
    return session ? session->idUser : QString();
}

void QX_EMChatManager::setCallManagerInstaller(std::function<void()> install) {
    callManagerInstaller() = std::move(install);
}

void QX_EMChatManager::setChatManagerAndCircleManageAndCallManageAndContactManager() {
    if (subHandlersCreated_) {
        return;
    }
    // Set before the installations, so a call that comes back here while they run returns at once.
    // The flag belongs to the hub object: after reset() the new hub has to install its
    // sub-handlers again.
    subHandlersCreated_ = true;
    QX_ChatManager::defaultQXChatManager()->addDelegate();
    QX_GroupManger::defaultGroupManger()->addGroupMangerDelegate();
    // The call sub-handler is optional; without an installer the other three are still put in
    // place.
    if (const std::function<void()> &installCallManager = callManagerInstaller()) {
        installCallManager();
    }
    QX_ContactManager::defaultContactManager()->addContactMangerDelegate();
}

void QX_EMChatManager::setAPNSMessageAndPushOptionsWithApplication(Application *application) {
    Q_UNUSED(application)
    AppDelegate *session = appDelegate();
    // From system version 10 on the application delegate registers for notifications itself.
    if (session && TextNumber::integerValue(session->systemVersion) <= 9) {
        UserNotificationCenter &center = UserNotificationCenter::current();
        // The user's answer is not looked at: registration for remote notifications is asked for
        // either way.
        center.requestAuthorizationWithOptions(
            UserNotificationCenter::Badge | UserNotificationCenter::Sound | UserNotificationCenter::Alert,
            [](bool, const QString &) {});
        center.registerForRemoteNotifications();
    }
    EMClient *client = EMClient::sharedClient();
    EMError error;
    // A null result is what counts as failure here; `error` is not read. The session takes the
    // result even when it is null.
    EMPushOptionsPtr options = client->getPushOptionsFromServerWithError(&error);
    if (session) {
        session->pushOptions = options;
    }
    if (!options) {
        return;
    }
    options->nickname = session ? session->myName : QString();
    options->displayStyle = EMPushDisplayStyleSimpleBanner;
    // The call takes no options, so the name and style have to be written into the fetched ones
    // before it.
    client->updatePushOptionsToServer();
}

// ---- sign-in ---------------------------------------------------------------------------------

QString QX_EMChatManager::md5(const QString &text) {
    // The UTF-8 bytes are hashed, so text outside ASCII gives the same digest everywhere; the
    // result is 32 lower-case hex digits.
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString QX_EMChatManager::accountForUserId(const QString &userId) {
    return QX_MessageFormat::accountForUserId(userId);
}

QString QX_EMChatManager::passwordForAccount(const QString &account) {
    return EMAccountRule::passwordForAccount(account);
}

// Returns false when the sign-in cannot start: no decimal user id, something in the way of the
// account's files, or a store that does not open. True means no more than that the request went to
// the client. `signedIn` runs on success alone; a failure arms the retry timer and is not reported
// to the caller, so whoever needs the outcome must not read it from the return value.
bool QX_EMChatManager::signIn(std::function<void()> signedIn) {
    const QString userId = sessionUserId();
    // Without a user id the account would read "100000", which is the system's own.
    if (!QX_UrlQuery::isDecimalId(userId)) {
        return false;
    }
    // User id "42" signs in as "100042".
    const QString account = accountForUserId(userId);
    ++signIns_;
    EMClient *client = EMClient::sharedClient();
    // The session's user is the one to sign in, whoever the client holds from before (an
    // automatic sign-in of an earlier user).
    if (client->isLoggedIn() && client->currentUsername() != account) {
        // Comes before the steps below, which ask isLoggedIn() afresh: after the logout they
        // prepare the files and the store of the new user.
        client->logout(false);
    }
    // Where the account's files cannot be kept, messaging stays off and the user is told why.
    if (!client->isLoggedIn() && QX_AccountPaths::refuseWhatIsInTheWay(userId)) {
        return false;
    }
    // What the phone holds of the user shows while messaging signs in, and stays when it cannot:
    // the chats, the badge, and what the user writes meanwhile (it fails, with its resend mark).
    if (!client->isLoggedIn()) {
        // A store the phone cannot open (no room on a full disk for its log) is a failure the 快信
        // tab says, with its retry, not an empty list of chats.
        if (client->openStoredAccount(account)) {
            return false;
        }
        recountUnread();
    }
    QPointer<QX_EMChatManager> self(this);
    // `account` is captured so that the answer can be held against the user of the session at that
    // moment, which may have changed during the wait.
    client->loginWithUsername(account, passwordForAccount(account), [self, account, signedIn](const EMErrorOpt &error) {
        // The user signed out or another signed in meanwhile: this sign-in is no one's now.
        if (!self || accountForUserId(sessionUserId()) != account) {
            return;
        }
        if (error) {
            self->scheduleSignInRetry();
            return;
        }
        // Stopped before the callback runs: a timer left over from an earlier failure must not
        // start another attempt, and the next failure begins again at the shortest wait.
        self->stopSignInRetry();
        EMClient *current = EMClient::sharedClient();
        // Set on success alone, so an account whose sign-in was refused is not marked here for
        // automatic sign-in.
        current->setIsAutoLogin(true);
        current->setApnsNickname(account);
        recountUnread();
        if (signedIn) {
            signedIn();
        }
    });
    return true;
}

void QX_EMChatManager::recountUnread() {
    if (AppDelegate *session = appDelegate()) {
        // The count is worked out first and shown second. Without a window the second step gets a
        // null root controller.
        session->setupUnreadMessageCount();
        session->setUnreadMessageNumberWithRootView(session->window ? session->window->rootViewController()
                                                                    : nullptr);
    }
}

// Brings messaging back for a session that already has its user. The stored chats are opened and
// counted first; then nothing more happens if the client is signed in as that user or an automatic
// sign-in is pending, and otherwise the service is probed. On that last road a successful sign-in
// also reloads the address data, through loginAction.
void QX_EMChatManager::resumeSessionSignIn() {
    const QString userId = sessionUserId();
    if (!QX_UrlQuery::isDecimalId(userId)) {
        return;
    }
    // Left set, this flag would make retrySignIn below give up at once.
    signedInElsewhere_ = false;
    if (QX_AccountPaths::refuseWhatIsInTheWay(userId)) {
        chainFailed(2);
        return;
    }
    const QString account = accountForUserId(userId);
    EMClient *client = EMClient::sharedClient();
    // What the store holds shows while the sign-in waits for the server; a store that cannot be
    // opened is said on the 快信 tab, whose retry starts again.
    if (client->openStoredAccount(account)) {
        chainFailed(2);
        return;
    }
    recountUnread();
    if (client->isLoggedIn() && client->currentUsername() == account) {
        return;
    }
    // A pending automatic sign-in reports to didAutoLoginWithError, which calls loginAction
    // itself; starting one here as well would run two at once.
    if (client->isAutoLoginPending() && client->currentUsername() == account) {
        return;
    }
    // Takes away a waiting timer, which could otherwise fire next to the probe started on the next
    // line.
    stopSignInRetry();
    retrySignIn();
}

int QX_EMChatManager::signInRetryDelayMs() const {
    // The timer is no longer active once it has fired, so the probing flag keeps the current delay
    // visible until the probe answers. Zero means that no retry is waiting or being tried.
    return signInRetry_.isActive() || signInProbing_ ? signInRetryDelayMs_ : 0;
}

void QX_EMChatManager::scheduleSignInRetry() {
    // No timer is armed when another device holds the account, since only the user may decide
    // then, or when the session has no usable user.
    if (signedInElsewhere_ || !QX_UrlQuery::isDecimalId(sessionUserId())) {
        return;
    }
    // The waits run 1000, 2000, 4000, 8000, 16000 and then 30000 ms: 16000 doubled is 32000, which
    // qMin cuts to the limit, and it stays there. A delay of zero marks the first failure since
    // the last stop.
    signInRetryDelayMs_ = signInRetryDelayMs_ == 0 ? kHubFirstSignInRetryMs
                                                   : qMin(signInRetryDelayMs_ * 2, kHubMaxSignInRetryMs);
    signInRetry_.start(signInRetryDelayMs_);
}

void QX_EMChatManager::stopSignInRetry() {
    // The timer and the delay are cleared together, or the next failure would go on from the old
    // wait. A probe already sent is not called off; its answer is judged when it arrives.
    signInRetry_.stop();
    signInRetryDelayMs_ = 0;
}

// Asks whether the service can be reached before spending a sign-in on it. A service out of reach
// counts as a failed try and lengthens the wait; a reachable one leads to loginAction.
void QX_EMChatManager::retrySignIn() {
    const QString userId = sessionUserId();
    // One probe at a time: the timer, the network's return and resumeSessionSignIn can all lead
    // here, and the answer to the first probe serves them all.
    if (signInProbing_) {
        return;
    }
    // Checked again although scheduleSignInRetry did so, because the session can end or move to
    // another device while the timer runs.
    if (signedInElsewhere_ || !QX_UrlQuery::isDecimalId(userId)) {
        stopSignInRetry();
        return;
    }
    EMClient *client = EMClient::sharedClient();
    if (client->isLoggedIn() && client->currentUsername() == accountForUserId(userId)) {
        stopSignInRetry();
        return;
    }
    // Set before the call, so that an answer given at once still finds the flag up and clears it.
    signInProbing_ = true;
    QPointer<QX_EMChatManager> self(this);
    client->probeService([self](bool reachable) {
        if (!self) {
            return;
        }
        // Cleared before the answer is acted on: while it stands, a retry returns without doing
        // anything.
        self->signInProbing_ = false;
        if (!reachable) {
            self->scheduleSignInRetry();
            return;
        }
        // A sign-in may have come meanwhile (the user's, an automatic one): nothing more then.
        const QString account = accountForUserId(sessionUserId());
        EMClient *current = EMClient::sharedClient();
        if (current->isLoggedIn() && current->currentUsername() == account) {
            self->stopSignInRetry();
            return;
        }
        self->loginAction();
    });
}

void QX_EMChatManager::setLoginType(unsigned loginType) {
    // The values set in this file are 0 when the address data is complete, 1 when
    // loginEMWithGroupListURLString starts, 2 when the sign-in could not start, 3 when the friend
    // list failed, kCircleListFailed for the circle list and 5 for the shield list.
    if (AppDelegate *session = appDelegate()) {
        session->loginType = loginType;
    }
}

void QX_EMChatManager::chainFailed(unsigned loginType) {
    // Stored before the signal, so a slot that reads the session finds the same code it was
    // handed.
    setLoginType(loginType);
    emit addressDataFailed(loginType);
}

void QX_EMChatManager::loginEMWithGroupListURLString(const QString &groupListUrl, const QString &userBookUrl,
                                                     const QString &shieldUrl,
                                                     const QVariantMap &shieldParameters) {
    groupListUrl_ = groupListUrl;
    userBookUrl_ = userBookUrl;
    shieldUrl_ = shieldUrl;
    shieldParameters_ = shieldParameters;
    // A sign-in by the user lifts the bar that a sign-in on another device had put on retries.
    signedInElsewhere_ = false;
    setLoginType(1);
    // A new sign-in: its tries start again from the shortest wait.
    stopSignInRetry();
    // No callback is given because the address data is requested below without waiting. If this
    // attempt fails later, the retry goes through loginAction and loads that data once more after
    // it succeeds.
    if (!signIn({})) {
        chainFailed(2);
        return;
    }
    // The address data comes from the app's server, not the messaging one: it loads at once,
    // and the chats show when it is there whether messaging has signed in yet or not.
    requestEMAddressDataToDBWithUserBookURLString(userBookUrl, groupListUrl, shieldUrl, shieldParameters);
}

// Signs in first and loads the address data after success, the reverse of
// loginEMWithGroupListURLString, which loads at once. The result of signIn is not used: when it
// refuses, no loading starts and loginType keeps its value.
void QX_EMChatManager::loginAction() {
    if (sessionUserId().isEmpty()) {
        return;
    }
    QPointer<QX_EMChatManager> self(this);
    signIn([self] {
        if (self) {
            self->loginEMAction();
        }
    });
}

void QX_EMChatManager::loginEMAction() {
    // The addresses are built from the session as it is now, not from those given to
    // loginEMWithGroupListURLString.
    const AddressDataUrls urls = addressDataUrls(QX_ModuleTable::baseUrl(kChatModule), sessionUserId());
    EMGroupListUrl_ = urls.groupListUrl;
    requestEMAddressDataToDBWithUserBookURLString(urls.userBookUrl, urls.groupListUrl, urls.shieldUrl,
                                                  urls.shieldParameters);
}

QX_EMChatManager::AddressDataUrls QX_EMChatManager::addressDataUrls(const QString &chatBaseUrl,
                                                                    const QString &userId) {
    AddressDataUrls urls;
    urls.userBookUrl = QX_UrlQuery::urlWithEndpoint(
        chatBaseUrl, QStringLiteral("userbookinfo.json"),
        {{QStringLiteral("userId"), userId}, {QStringLiteral("userType"), QStringLiteral("2")}});
    urls.groupListUrl = QX_UrlQuery::urlWithEndpoint(chatBaseUrl, QStringLiteral("grouplist.json"),
                                                     {{QStringLiteral("userId"), userId}});
    urls.shieldUrl = QX_UrlQuery::urlWithEndpoint(chatBaseUrl, QStringLiteral("queryshield.json"));
    // The shield request takes the user id as separate parameters; the friend and circle requests
    // carry it in the URL. Callers have to pass the URL and the parameters on together.
    urls.shieldParameters = QVariantMap{{QStringLiteral("userId"), userId}};
    return urls;
}

// ---- address-data chain ----------------------------------------------------------------------

void QX_EMChatManager::requestEMAddressDataToDBWithUserBookURLString(const QString &userBookUrl,
                                                                   const QString &groupListUrl,
                                                                   const QString &shieldUrl,
                                                                   const QVariantMap &shieldParameters) {
    // A chain started again replaces the loader of the one before. The callbacks hold a plain
    // `this`, which relies on the loader, owned by the hub, not calling back once it is gone.
    addressSeverse_ = std::make_unique<QX_AddressListServers>();
    // The friends in the reply are not used here; their arrival is the sign to go on with the
    // circles. A failure ends the chain with code 3, and neither circles nor shields are
    // requested.
    addressSeverse_->requestAddressListWithUrl(
        userBookUrl,
        [this, groupListUrl, shieldUrl, shieldParameters](const QX_FriendList &) {
            requestEMGroupDataToDBWithGroupListURLString(groupListUrl, shieldUrl, shieldParameters);
        },
        [this] { chainFailed(3); });
}

void QX_EMChatManager::requestEMGroupDataToDBWithGroupListURLString(const QString &groupListUrl,
                                                                  const QString &shieldUrl,
                                                                  const QVariantMap &shieldParameters) {
    groupServers_ = std::make_unique<QX_EMGroupServers>();
    // The second step passes the shield request along in its callback. Its failure has a code of
    // its own because showsChat still lets single chats through in that state.
    groupServers_->requestGroupListWithUrl(
        groupListUrl,
        [this, shieldUrl, shieldParameters](const QList<QX_EMGroupEntity> &) {
            requestShieldDataWithShieldURLString(shieldUrl, shieldParameters);
        },
        [this] { chainFailed(kCircleListFailed); });
}

void QX_EMChatManager::requestShieldDataWithShieldURLString(const QString &shieldUrl,
                                                          const QVariantMap &shieldParameters) {
    // The chain's first step normally made this loader. A circle reload can enter the chain at
    // this step, though, perhaps with no loader there yet.
    if (!addressSeverse_) {
        addressSeverse_ = std::make_unique<QX_AddressListServers>();
    }
    addressSeverse_->requestedShieldDataWithShieldURLString(
        shieldUrl, shieldParameters,
        [this] {
            // Set before the callback and the signal, so that both find the data marked as
            // complete.
            setLoginType(0);
            if (refreshTV_) {
                // A copy: the callback may install another one while it runs.
                const std::function<void()> refresh = refreshTV_;
                refresh();
            }
            emit addressDataLoaded();
        },
        [this] { chainFailed(5); });
}

bool QX_EMChatManager::showsChat(unsigned loginType, bool circle) {
    // At 0 both kinds of chat show. With kCircleListFailed single chats show and circles do not,
    // as their list is missing. For other values, such as 1 while loading or 3 after a failed
    // friend list, the result is false for both.
    return loginType == 0 || (loginType == kCircleListFailed && !circle);
}

// Reads the circle list outside the chain. Each reload has its own loader in reloads_, so several
// can overlap and none replaces the chain's groupServers_. When the chain had stopped at the
// circle list, a successful reload also sets it going again from there.
void QX_EMChatManager::requestAndRefreshEMGroupDataToDBWithSucceedBlock(GroupSucceed succeed, GroupFailed failed) {
    EMGroupListUrl_ = addressDataUrls(QX_ModuleTable::baseUrl(kChatModule), sessionUserId()).groupListUrl;
    auto servers = std::make_shared<QX_EMGroupServers>();
    reloads_.append(servers);
    // A weak handle, so the callbacks do not own the object that runs them; reloads_ holds the
    // strong pointer until the queued removal.
    const std::weak_ptr<QX_EMGroupServers> handle = servers;
    const auto done = [this, handle] {
        // Dropped after the reply's handling has returned.
        QMetaObject::invokeMethod(
            this, [this, handle] { reloads_.removeIf([&](const auto &s) { return s == handle.lock(); }); },
            Qt::QueuedConnection);
    };
    servers->requestGroupListWithUrl(
        EMGroupListUrl_,
        [this, succeed, done](const QList<QX_EMGroupEntity> &) {
            done();
            // The circle list the chain could not read is here: the chain goes on with the shield list.
            const AppDelegate *session = appDelegate();
            // In other states the shield list is left alone: the chain has either passed this
            // point, is still on its way, or failed before it.
            if (session && session->loginType == kCircleListFailed) {
                const AddressDataUrls urls = addressDataUrls(QX_ModuleTable::baseUrl(kChatModule), sessionUserId());
                requestShieldDataWithShieldURLString(urls.shieldUrl, urls.shieldParameters);
            }
            // Does not wait for the shield list requested above, so loginType may still read
            // kCircleListFailed here. The caller gets an empty argument instead of the circles.
            if (succeed) {
                succeed({});
            }
        },
        [failed, done] {
            done();
            if (failed) {
                failed();
            }
        });
}

QList<EMMessagePtr> QX_EMChatManager::getCurrentChatMessagesWithConversationId(const QString &conversationId,
                                                                              int count) {
    // The last argument false keeps a mere look from creating a conversation; an unknown id gives
    // an empty list.
    const EMConversationPtr conversation =
        EMClient::sharedClient()->chatManager()->getConversation(conversationId, EMConversationTypeChat, false);
    if (!conversation) {
        return {};
    }
    const QList<EMMessagePtr> messages =
        conversation->loadMessagesStartFromId(QString(), count, EMMessageSearchDirectionUp);
    // Covers the whole conversation, not just the loaded part: with 50 unread messages and a count
    // of 20, 20 are returned and all 50 become read.
    conversation->markAllMessagesAsRead();
    return messages;
}

// ---- forced sign-out -------------------------------------------------------------------------

void QX_EMChatManager::alertViewClickedButtonAtIndex(int buttonIndex) {
    // Index 1 is the alert's button for signing in again; any other index takes the sign-out road
    // below.
    if (buttonIndex == 1) {
        // Cleared before the attempt: if that fails, scheduleSignInRetry would refuse to arm the
        // timer while the flag is set.
        signedInElsewhere_ = false;
        loginAction();
        return;
    }
    AppDelegate *session = appDelegate();
    ViewController *root = session && session->window ? session->window->rootViewController() : nullptr;
    if (root) {
        if (ViewController *login = AppDelegate::makeLoginScreen()) {
            root->presentViewController(new NavigationController(login), false);
        }
    }
    // Runs even when no login screen could be shown, so the session ends either way. It comes
    // last, after the window has been used to present that screen.
    if (session) {
        session->signOutUser();
    }
}

// ---- notices and commands (the hub's parts) ----------------------------------------------------

void QX_EMChatManager::friendMessageNoticeWithString(const QX_MessageSender &sender, const EMMessagePtr &message) {
    notices_->friendMessageNoticeWithString(sender, message);
}

void QX_EMChatManager::pushMessageWithRangWithMessarray(const QVariantMap &ext, const QString &senderUserId,
                                                        const EMMessagePtr &message) {
    notices_->pushMessageWithRangWithMessarray(ext, senderUserId, message);
}

void QX_EMChatManager::showNotificationWithMessage(const EMMessagePtr &message, const QString &text,
                                                   const QVariantMap &ext, const QString &friendId) {
    notices_->showNotificationWithMessage(message, text, ext, friendId);
}

void QX_EMChatManager::showIosTenNotificationWithMessage(const EMMessagePtr &message, const QString &text,
                                                         const QVariantMap &ext, const QString &friendId) {
    notices_->showIosTenNotificationWithMessage(message, text, ext, friendId);
}

QX_EMFriendNoticeView *QX_EMChatManager::friendMview() {
    return notices_->friendMview();
}

bool QX_EMChatManager::removeRevokeMessageWithChatter(const QString &conversationId, EMChatType chatType,
                                                      const QString &messageId) {
    return commands_->removeRevokeMessageWithChatter(conversationId, chatType, messageId);
}

void QX_EMChatManager::beginLocService() {
    commands_->beginLocService();
}

void QX_EMChatManager::uploadPostion() {
    commands_->uploadPostion();
}

void QX_EMChatManager::uploadPostionWithVC(ViewController *chatScreen, const QString &eventId,
                                           const QString &eventTimeId) {
    commands_->uploadPostionWithVC(chatScreen, eventId, eventTimeId);
}

bool QX_EMChatManager::uploadPostionWithVCForRichMediaMessage(ViewController *chatScreen,
                                                              const EMMessagePtr &message) {
    return commands_->uploadPostionWithVCForRichMediaMessage(chatScreen, message);
}

QString QX_EMChatManager::lng() const {
    return commands_->lng();
}

QString QX_EMChatManager::lat() const {
    return commands_->lat();
}

QString QX_EMChatManager::uuid() const {
    return commands_->uuid();
}

// ---- client events ---------------------------------------------------------------------------

void QX_EMChatManager::didConnectionStateChanged(EMConnectionState state) {
    // The state is not acted on: new attempts come from failed sign-ins, the retry timer and
    // Reachability.
    Q_UNUSED(state)
}

void QX_EMChatManager::didAutoLoginWithError(const EMErrorOpt &error) {
    // Whatever the automatic sign-in reported: sign in once more and reload the address data.
    Q_UNUSED(error)
    loginAction();
}

void QX_EMChatManager::didLoginFromOtherDevice() {
    // Signing in again by itself would put the other device out in turn: the user decides.
    signedInElsewhere_ = true;
    // The flag set above stops an attempt still under way from arming a new timer; this call
    // removes one that is already waiting.
    stopSignInRetry();
    // The alert may stay up longer than the hub lives, so its buttons check that the hub is still
    // there.
    QPointer<QX_EMChatManager> self(this);
    auto *alert = AlertController::alertControllerWithTitle(kHubOfflineTitle, kHubOfflineMessage);
    alert->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel, [self] {
        if (self) {
            self->alertViewClickedButtonAtIndex(0);
        }
    });
    alert->addAction(QStringLiteral("重新登录"), AlertController::ActionStyle::Default, [self] {
        if (self) {
            self->alertViewClickedButtonAtIndex(1);
        }
    });
    alert->presentOnKeyWindow();
}

// ---- chat events -----------------------------------------------------------------------------

void QX_EMChatManager::didUpdateConversationList(const EMConversationListChange &change) {
    // The sub-handler is looked up anew for each event. Where none is installed the event ends
    // here; the forwarders below work the same way for their own sub-handlers.
    if (auto *delegate = chatManagerDelegate_.get()) {
        delegate->_didUpdateConversationList(change);
    }
}

void QX_EMChatManager::didReceiveMessages(const QList<EMMessagePtr> &messages) {
    // A message whose revocation came first is taken back at once: the screens never show it.
    const QList<EMMessagePtr> kept = commands_->takeBackRevoked(messages);
    // When every message was taken back, the sub-handler is not called with an empty list.
    if (kept.isEmpty()) {
        return;
    }
    if (auto *delegate = chatManagerDelegate_.get()) {
        delegate->_didReceiveMessages(kept);
    }
}

EMCommandOutcome QX_EMChatManager::didReceiveCmdMessages(const QList<EMMessagePtr> &messages) {
    // The hub reads commands first; what is left for the screens goes on once.
    EMCommandOutcome outcome = EMCommandOutcome::Done;
    // handleCmdMessages gets the outcome by address and may replace the starting value Done. That
    // outcome is returned whether or not commands are left for the screens, and the delegate call
    // below has no influence on it.
    const QList<EMMessagePtr> handOn = commands_->handleCmdMessages(messages, &outcome);
    if (handOn.isEmpty()) {
        return outcome;
    }
    if (auto *delegate = chatManagerDelegate_.get()) {
        delegate->_didReceiveCmdMessages(handOn);
    }
    return outcome;
}

void QX_EMChatManager::didReceiveHasReadAcks(const QList<EMMessagePtr> &messages) {
    if (auto *delegate = chatManagerDelegate_.get()) {
        delegate->_didReceiveHasReadAcks(messages);
    }
}

void QX_EMChatManager::didReceiveHasDeliveredAcks(const QList<EMMessagePtr> &messages) {
    if (auto *delegate = chatManagerDelegate_.get()) {
        delegate->_didReceiveHasDeliveredAcks(messages);
    }
}

void QX_EMChatManager::didMessageStatusChanged(const EMMessagePtr &message, const EMErrorOpt &error) {
    if (auto *delegate = chatManagerDelegate_.get()) {
        delegate->_didMessageStatusChanged(message, error);
    }
}

void QX_EMChatManager::didMessageAttachmentsStatusChanged(const EMMessagePtr &message, const EMErrorOpt &error) {
    if (auto *delegate = chatManagerDelegate_.get()) {
        delegate->_didMessageAttachmentsStatusChanged(message, error);
    }
}

void QX_EMChatManager::didUpdateKeepingMessages(bool keeping) {
    // Sent as a signal and not through the one chat delegate, so several listeners can follow it.
    emit keepingMessagesChanged(keeping);
}

bool QX_EMChatManager::isKeepingMessages() {
    // Lets a screen that opens between two signals ask for the present state.
    return EMClient::sharedClient()->chatManager()->isKeepingMessages();
}

// ---- contact events --------------------------------------------------------------------------

void QX_EMChatManager::didReceiveAgreedFromUsername(const QString &username) {
    // QX_ContactManager overrides just the added and deleted events; with it installed,
    // agreements, refusals and invitations reach the interface's own versions.
    if (auto *delegate = contactManagerDelegate_.get()) {
        delegate->_didReceiveAgreedFromUsername(username);
    }
}

void QX_EMChatManager::didReceiveDeclinedFromUsername(const QString &username) {
    if (auto *delegate = contactManagerDelegate_.get()) {
        delegate->_didReceiveDeclinedFromUsername(username);
    }
}

void QX_EMChatManager::didReceiveDeletedFromUsername(const QString &username) {
    if (auto *delegate = contactManagerDelegate_.get()) {
        delegate->_didReceiveDeletedFromUsername(username);
    }
}

void QX_EMChatManager::didReceiveAddedFromUsername(const QString &username) {
    if (auto *delegate = contactManagerDelegate_.get()) {
        delegate->_didReceiveAddedFromUsername(username);
    }
}

void QX_EMChatManager::didReceiveFriendInvitationFromUsername(const QString &username, const QString &message) {
    if (auto *delegate = contactManagerDelegate_.get()) {
        delegate->_didReceiveFriendInvitationFromUsername(username, message);
    }
}

// ---- group events ----------------------------------------------------------------------------

void QX_EMChatManager::didJoinedGroup(const EMGroupPtr &group, const QString &inviter, const QString &message) {
    // Group events go on exactly as the client gave them. Neither the group nor the names are
    // checked here, so such checks belong in the sub-handler.
    if (auto *delegate = groupManagerDelegate_.get()) {
        delegate->_didJoinedGroup(group, inviter, message);
    }
}

void QX_EMChatManager::didReceiveJoinGroupApplication(const EMGroupPtr &group, const QString &applicant,
                                                      const QString &reason) {
    if (auto *delegate = groupManagerDelegate_.get()) {
        delegate->_didReceiveJoinGroupApplication(group, applicant, reason);
    }
}

void QX_EMChatManager::didReceiveLeavedGroup(const EMGroupPtr &group, int reason) {
    // The reason stays the client's plain number; the hub gives it no meaning.
    if (auto *delegate = groupManagerDelegate_.get()) {
        delegate->_didReceiveLeavedGroup(group, reason);
    }
}

void QX_EMChatManager::didReceiveGroupInvitation(const EMGroupPtr &group, const QString &inviter,
                                                 const QString &message) {
    if (auto *delegate = groupManagerDelegate_.get()) {
        delegate->_didReceiveGroupInvitation(group, inviter, message);
    }
}

void QX_EMChatManager::didReceiveAcceptedGroupInvitation(const EMGroupPtr &group, const QString &invitee) {
    if (auto *delegate = groupManagerDelegate_.get()) {
        delegate->_didReceiveAcceptedGroupInvitation(group, invitee);
    }
}

void QX_EMChatManager::didReceiveDeclinedGroupInvitation(const EMGroupPtr &group, const QString &invitee,
                                                         const QString &reason) {
    if (auto *delegate = groupManagerDelegate_.get()) {
        delegate->_didReceiveDeclinedGroupInvitation(group, invitee, reason);
    }
}

void QX_EMChatManager::didReceiveDeclinedJoinGroup(const EMGroupPtr &group, const QString &reason) {
    if (auto *delegate = groupManagerDelegate_.get()) {
        delegate->_didReceiveDeclinedJoinGroup(group, reason);
    }
}

void QX_EMChatManager::didReceiveAcceptedJoinGroup(const EMGroupPtr &group) {
    if (auto *delegate = groupManagerDelegate_.get()) {
        delegate->_didReceiveAcceptedJoinGroup(group);
    }
}

void QX_EMChatManager::didUpdateGroupList(const QList<EMGroupPtr> &groups) {
    // The list is passed on whole, without working out what changed since the last one.
    if (auto *delegate = groupManagerDelegate_.get()) {
        delegate->_didUpdateGroupList(groups);
    }
}

// ---- call events -----------------------------------------------------------------------------

void QX_EMChatManager::didReceiveCallIncoming(const EMCallSessionPtr &session) {
    // Call events depend on a handler put in place apart from the other three, through the
    // installer given to setCallManagerInstaller. That installer has to be set before the
    // sub-handlers are created, as later calls to the creating method return early.
    if (auto *delegate = callManagerDelegate_.get()) {
        delegate->_didReceiveCallIncoming(session);
    }
}

void QX_EMChatManager::didReceiveCallConnected(const EMCallSessionPtr &session) {
    if (auto *delegate = callManagerDelegate_.get()) {
        delegate->_didReceiveCallConnected(session);
    }
}

void QX_EMChatManager::didReceiveCallAccepted(const EMCallSessionPtr &session) {
    if (auto *delegate = callManagerDelegate_.get()) {
        delegate->_didReceiveCallAccepted(session);
    }
}

void QX_EMChatManager::didReceiveCallTerminated(const EMCallSessionPtr &session, int reason,
                                                const EMErrorOpt &error) {
    // The reason and the optional error travel together, so the sub-handler can tell how the call
    // ended.
    if (auto *delegate = callManagerDelegate_.get()) {
        delegate->_didReceiveCallTerminated(session, reason, error);
    }
}

void QX_EMChatManager::didReceiveCallUpdated(const EMCallSessionPtr &session, int type) {
    if (auto *delegate = callManagerDelegate_.get()) {
        delegate->_didReceiveCallUpdated(session, type);
    }
}

void QX_EMChatManager::didReceiveCallNetworkChanged(const EMCallSessionPtr &session, int status) {
    if (auto *delegate = callManagerDelegate_.get()) {
        delegate->_didReceiveCallNetworkChanged(session, status);
    }
}
