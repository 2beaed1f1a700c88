#pragma once

#include "platform/foundation/Container.h"
#include "platform/im/EMDelegateList.h"
#include "platform/im/EMError.h"
#include "platform/im/EMOptions.h"
#include "platform/im/EMPushOptions.h"
#include "platform/im/EMTransport.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class EMCallManager;
class EMChatManager;
class EMContactManager;
class EMGroupManager;
class EMMessageStore;
class EMService;

enum EMConnectionState {
    EMConnectionConnected = 0,
    EMConnectionDisconnected = 1,
};

// Client events. Empty defaults; called on the main thread.
class EMClientDelegate {
public:
    virtual ~EMClientDelegate() = default;
    virtual void didConnectionStateChanged(EMConnectionState) {}
    // The automatic sign-in at start-up finished (no error = signed in).
    virtual void didAutoLoginWithError(const EMErrorOpt &) {}
    // The account signed in on another device; this client is signed out already.
    virtual void didLoginFromOtherDevice() {}
};

// The messaging client of one device. The app uses sharedClient(); a test may create more
// clients (another user of the same process) on the same transport. Everything runs on the main
// thread. logout() may also be called from a worker thread (see there); answerCall() may be too,
// and then runs on the main thread while the caller waits.
class EMClient final : public QObject {
    Q_OBJECT
public:
    // A null transport means EMTransport::defaultTransport(). The transport must be a QObject
    // (both kinds are); the client notices when it is gone.
    explicit EMClient(EMTransport *transport = nullptr, QObject *parent = nullptr);
    ~EMClient() override;

    [[nodiscard]] static EMClient *sharedClient();
    // Drops the shared client (signed out without touching the stored sign-in); the next
    // sharedClient() call makes a fresh one, as a new process would.
    static void resetSharedClient();
    // The message store of an account on this device.
    [[nodiscard]] static QString storeFileOf(const QString &account);
    // What the device keeps for an account, in the order a sign-in makes them: the messaging
    // folder and the account's folder, the message store with its companions, the session state,
    // the push options, the attachments' folder, and the container's sign-in record.
    [[nodiscard]] static QList<Container::KeptPath> keptPathsOf(const QString &account);

    // Keeps the options; when the automatic sign-in was switched on for a signed-in account,
    // signs that account in again shortly after and reports didAutoLoginWithError once it ends.
    EMErrorOpt initializeWithOptions(const EMOptions &options);
    [[nodiscard]] const EMOptions &options() const { return options_; }

    // Signs in without waiting: `done` gets the outcome on the main thread, at once when it needs
    // no answer of the network (a refusal found here, the in-process service), else once the
    // server answered or the transport's time-out passed. The account must be decimal digits (it
    // names the account's folder). A sign-in of the same account still under way (the automatic
    // one too) is joined, and `done` hears its outcome; one of another account is ended first
    // (its callers hear EMErrorUserNotLogin), as it is by a sign-out.
    using SignInDone = std::function<void(const EMErrorOpt &error)>;
    void loginWithUsername(const QString &username, const QString &password, SignInDone done);
    // Whether a sign-in is under way (asked of the transport, its answer not come yet).
    [[nodiscard]] bool isSigningIn() const { return signInUnderWay_; }
    // The account of this device before it is signed in (a start with a stored user whose
    // sign-in waits for the service): its stored conversations and messages are there at once,
    // and currentUsername() names it; what needs the service (sending, attachments) fails until
    // the sign-in. An automatic sign-in of another account still to come is dropped. Nothing
    // while an account is signed in.
    EMErrorOpt openStoredAccount(const QString &account);
    // Whether the automatic sign-in of the stored account has not ended yet (initializeWithOptions
    // found one, and it is still to start or waits for the server).
    [[nodiscard]] bool isAutoLoginPending() const {
        return autoLoginQueued_ || (attempt_ && attempt_->automatic);
    }
    // Whether the service answers now (EMTransport::probeService); false without a transport.
    void probeService(std::function<void(bool reachable)> done);
    // Ends a sign-in still under way too. On the client's thread the sign-out is done when this
    // returns. From another thread it
    // never waits for the client's thread, which may be busy or have stopped (the application
    // ending): the service's acknowledgement is awaited on the calling thread, and the client's
    // own sign-out is handed to its thread, where it completes with the next turn of the event
    // loop and before any later sign-in.
    EMErrorOpt logout(bool unbindDeviceToken);
    // The same sign-out for a caller whose thread waits for the service while this client may go
    // meanwhile (the app's logout): beginLogout() on the client's thread names the sign-in to
    // end; awaitLogout() waits for the service's acknowledgement on any thread and touches no
    // client; finishLogout() back on the client's thread ends that sign-in, unless another one
    // began since. Only the client's thread ever holds the client.
    struct LogoutTicket {
        quint64 signIn = 0;
        bool due = false;           // something to end: signed in, an account open, a sign-in under way
        bool acknowledged = false;  // the service acknowledges the sign-out
        bool unbindDeviceToken = false;
    };
    [[nodiscard]] LogoutTicket beginLogout(bool unbindDeviceToken) const;
    static void awaitLogout(const LogoutTicket &ticket);
    EMErrorOpt finishLogout(const LogoutTicket &ticket);
    // May be read from any thread.
    [[nodiscard]] bool isLoggedIn() const { return loggedIn_; }
    [[nodiscard]] bool isConnected() const;
    [[nodiscard]] const QString &currentUsername() const { return account_; }

    // This device's stored sign-in, whichever account it names, goes with a sign-out of the
    // device's user: one that stayed would sign the account in again by itself at the next start,
    // behind the login screen, and take in and acknowledge its messages. Whether it can be removed
    // (there is none, or neither the file nor its folder refuses it: immutable, no right to
    // change the folder), asked before anything of the sign-out is written; then its removal,
    // false when the record stays.
    [[nodiscard]] static bool canForgetStoredSignIn();
    [[nodiscard]] static bool forgetStoredSignIn();
    // Sign in again by itself at the next start (kept with the stored sign-in).
    void setIsAutoLogin(bool isAutoLogin);
    [[nodiscard]] bool isAutoLogin() const { return autoLogin_; }

    EMErrorOpt bindDeviceToken(const QByteArray &deviceToken);
    EMErrorOpt setApnsNickname(const QString &nickname);
    // Reads the account's push options from the service; the returned object is also the one
    // pushOptions() gives, and updatePushOptionsToServer() sends it as it is then.
    EMPushOptionsPtr getPushOptionsFromServerWithError(EMError *error = nullptr);
    [[nodiscard]] EMPushOptionsPtr pushOptions() const { return pushOptions_; }
    EMErrorOpt updatePushOptionsToServer();

    // While in the background, messages wait at the service (and count as offline pushes);
    // back in the foreground they are delivered.
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    [[nodiscard]] bool isInBackground() const { return background_; }

    [[nodiscard]] EMChatManager *chatManager() const { return chatManager_; }
    [[nodiscard]] EMGroupManager *groupManager() const { return groupManager_; }
    [[nodiscard]] EMContactManager *contactManager() const { return contactManager_; }
    [[nodiscard]] EMCallManager *callManager() const { return callManager_; }
    [[nodiscard]] EMTransport *transport() const { return transportGuard_ ? transport_ : nullptr; }
    // The in-process service when that is the transport, else null.
    [[nodiscard]] EMService *service() const;

    void addDelegate(EMClientDelegate *delegate, QObject *owner = nullptr);
    void removeDelegate(EMClientDelegate *delegate);

    // Service side.
    [[nodiscard]] std::shared_ptr<EMMessageStore> store() const { return store_; }
    void handleConnectionChanged(bool connected);
    void handleLoginFromOtherDevice();

private:
    // One sign-in asked of the transport: who asked to hear its outcome.
    struct SignInAttempt {
        QString account;
        quint64 number = 0;
        bool automatic = false;
        QList<SignInDone> done;
    };
    void beginSignIn(const QString &account, const QString &password, bool automatic, SignInDone done);
    void finishSignIn(quint64 number, EMErrorOpt error, const QString &token);
    // Ends the sign-in under way: the transport lets it go, and its callers hear so.
    void cancelSignIn();
    EMErrorOpt signInAs(const QString &account);
    // The account's store, opened unless it is the one open now.
    EMErrorOpt openStoreOf(const QString &account);
    void signOut(bool unbindDeviceToken);
    // Runs the sign-out another thread asked for, if it still concerns the current sign-in.
    void completePendingSignOut();
    void signOutLocally();
    void autoLogin();
    // While the account's store waits for room to open (a start on a full disk), it is tried
    // again after a while, the wait doubling up to a limit, until it opens.
    void watchStoreForRoom();
    void tryStoreForRoom();
    void saveSignIn() const;
    // Removes the stored sign-in when it is this client's account's (or names none).
    void clearSignIn() const;

    EMTransport *transport_ = nullptr;
    QPointer<QObject> transportGuard_;
    EMOptions options_;
    QString account_;
    QString token_;
    std::atomic<bool> loggedIn_ = false;
    // An account's store is open (signed in, or opened before its sign-in); read from any thread.
    std::atomic<bool> accountOpen_ = false;
    // Counts the sign-ins begun, so a sign-out asked for from another thread ends only the one it
    // saw (also one still waiting for the server then).
    std::atomic<quint64> signIn_ = 0;
    std::optional<SignInAttempt> attempt_;
    std::atomic<bool> signInUnderWay_ = false;
    QMutex pendingMutex_;
    std::optional<LogoutTicket> pendingSignOut_;
    bool autoLogin_ = false;
    // The automatic sign-in is posted and has not started.
    bool autoLoginQueued_ = false;
    bool background_ = false;
    std::shared_ptr<EMMessageStore> store_;
    QTimer storeRoomTimer_;
    int storeRoomDelayMs_ = 0;
    EMPushOptionsPtr pushOptions_;
    EMChatManager *chatManager_ = nullptr;
    EMGroupManager *groupManager_ = nullptr;
    EMContactManager *contactManager_ = nullptr;
    EMCallManager *callManager_ = nullptr;
    EMDelegateList<EMClientDelegate> delegates_;
};
