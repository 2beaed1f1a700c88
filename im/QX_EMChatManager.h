#pragma once

#include "im/QX_EMGroupEntity.h"
#include "platform/im/EMCallManager.h"
#include "platform/im/EMCallSession.h"
#include "platform/im/EMChatManager.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMContactManager.h"
#include "platform/im/EMConversation.h"
#include "platform/im/EMGroup.h"
#include "platform/im/EMGroupManager.h"
#include "platform/im/EMMessage.h"
#include "platform/ui/WeakDelegate.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <functional>
#include <memory>

class AppDelegate;
class Application;
class QX_AddressListServers;
class QX_EMCmdMessageHandler;
class QX_EMFriendNoticeView;
class QX_EMGroupServers;
class QX_EMMessageNotice;
class QX_MessageSender;
class ViewController;

// The chat sub-handler of the hub: each chat event of the messaging client, unchanged.
class QX_EMChatManagerChatManagerDelegate {
public:
    virtual ~QX_EMChatManagerChatManagerDelegate() = default;
    virtual void _didUpdateConversationList(const EMConversationListChange &) {}
    virtual void _didReceiveMessages(const QList<EMMessagePtr> &) {}
    virtual void _didReceiveCmdMessages(const QList<EMMessagePtr> &) {}
    virtual void _didReceiveHasReadAcks(const QList<EMMessagePtr> &) {}
    virtual void _didReceiveHasDeliveredAcks(const QList<EMMessagePtr> &) {}
    virtual void _didMessageStatusChanged(const EMMessagePtr &, const EMErrorOpt &) {}
    virtual void _didMessageAttachmentsStatusChanged(const EMMessagePtr &, const EMErrorOpt &) {}
};

// The contact sub-handler: each contact event (the argument is the other party's account).
class QX_EMChatManagerContactManagerDelegate {
public:
    virtual ~QX_EMChatManagerContactManagerDelegate() = default;
    virtual void _didReceiveAgreedFromUsername(const QString &) {}
    virtual void _didReceiveDeclinedFromUsername(const QString &) {}
    virtual void _didReceiveDeletedFromUsername(const QString &) {}
    virtual void _didReceiveAddedFromUsername(const QString &) {}
    virtual void _didReceiveFriendInvitationFromUsername(const QString &, const QString & /*message*/) {}
};

// The circle sub-handler: each group event.
class QX_EMChatManagerGroupManagerDelegate {
public:
    virtual ~QX_EMChatManagerGroupManagerDelegate() = default;
    virtual void _didJoinedGroup(const EMGroupPtr &, const QString & /*inviter*/, const QString & /*message*/) {}
    virtual void _didReceiveJoinGroupApplication(const EMGroupPtr &, const QString & /*applicant*/,
                                                 const QString & /*reason*/) {}
    virtual void _didReceiveLeavedGroup(const EMGroupPtr &, int /*reason*/) {}
    virtual void _didReceiveGroupInvitation(const EMGroupPtr &, const QString & /*inviter*/,
                                            const QString & /*message*/) {}
    virtual void _didReceiveAcceptedGroupInvitation(const EMGroupPtr &, const QString & /*invitee*/) {}
    virtual void _didReceiveDeclinedGroupInvitation(const EMGroupPtr &, const QString & /*invitee*/,
                                                    const QString & /*reason*/) {}
    virtual void _didReceiveDeclinedJoinGroup(const EMGroupPtr &, const QString & /*reason*/) {}
    virtual void _didReceiveAcceptedJoinGroup(const EMGroupPtr &) {}
    virtual void _didUpdateGroupList(const QList<EMGroupPtr> &) {}
};

// The call sub-handler of the hub: each call event of the messaging client, unchanged.
class QX_EMChatManagerCallManagerDelegate {
public:
    virtual ~QX_EMChatManagerCallManagerDelegate() = default;
    virtual void _didReceiveCallIncoming(const EMCallSessionPtr &) {}
    virtual void _didReceiveCallConnected(const EMCallSessionPtr &) {}
    virtual void _didReceiveCallAccepted(const EMCallSessionPtr &) {}
    virtual void _didReceiveCallTerminated(const EMCallSessionPtr &, int /*reason*/, const EMErrorOpt &) {}
    virtual void _didReceiveCallUpdated(const EMCallSessionPtr &, int /*type*/) {}
    virtual void _didReceiveCallNetworkChanged(const EMCallSessionPtr &, int /*status*/) {}
};

// The instant-messaging hub, one per process: the only receiver of the messaging client's
// events. It signs the user in (account = user id + 100000, password derived from it) and loads
// the address data of the chat module into the local stores in the order user book, circles,
// shield list, keeping the progress in the session's loginType; it hands every event to the
// sub-handler of its kind (chat, contacts, circles, calls), drops an event whose sub-handler is
// not installed, reads command messages first (revocations, roll calls) and raises the
// new-message notices.
//
// loginType: 0 loaded (or nothing started), 1 signing in, 2 no user to sign in, 3 user book
// failed, 4 circle list failed, 5 shield list failed. Only the explicit sign-in shows 1; a failed
// step stops the chain, and the retry starts again at that step. A circle list that failed and is
// then read by a reload (requestAndRefreshEMGroupDataToDBWithSucceedBlock) lets the chain go on. Nothing waits for the messaging
// server: a sign-in opens the user's stored chats at once, the address data loads whether
// messaging signs in or not, and a messaging sign-in that fails is tried again by itself.
class QX_EMChatManager final : public QObject,
                               public EMClientDelegate,
                               public EMChatManagerDelegate,
                               public EMContactManagerDelegate,
                               public EMGroupManagerDelegate,
                               public EMCallManagerDelegate {
    Q_OBJECT
public:
    using GroupSucceed = std::function<void(const QList<QX_EMGroupEntity> &list)>;
    using GroupFailed = std::function<void()>;
    // The requests of the address-data chain for one user.
    struct AddressDataUrls {
        QString userBookUrl;
        QString groupListUrl;
        QString shieldUrl;  // posted with shieldParameters
        QVariantMap shieldParameters;
    };

    static const QString kChatModule;      // "lomira-chat-mobile2"
    static constexpr unsigned kCircleListFailed = 4;  // the loginType of a circle list that failed
    static const QString kScheduleModule;  // "lomira-schedule-mobile2"

    ~QX_EMChatManager() override;

    [[nodiscard]] static QX_EMChatManager *defaultQX_EMChatManager();
    // Drops the hub (tests; a new process). The sub-handlers keep their own reset.
    static void reset();

    // The session record (null before launch).
    [[nodiscard]] static AppDelegate *appDelegate();

    // Start-up: the chat, circle, call and contact sub-handlers, each installing itself.
    void setChatManagerAndCircleManageAndCallManageAndContactManager();
    // The call sub-handler drives the call screens, which sit above the messaging core: the
    // composition root installs what creates it, and start-up runs that (nothing when unset).
    static void setCallManagerInstaller(std::function<void()> install);
    // Push options: fetched from the service, nickname and display style set, sent back.
    void setAPNSMessageAndPushOptionsWithApplication(Application *application);

    // Sign-in by the login screens (and the retry when loginType is 2): the stored chats open,
    // messaging signs in, and the chain runs meanwhile.
    void loginEMWithGroupListURLString(const QString &groupListUrl, const QString &userBookUrl,
                                       const QString &shieldUrl, const QVariantMap &shieldParameters);
    // The chain from its first, second or third step.
    void requestEMAddressDataToDBWithUserBookURLString(const QString &userBookUrl, const QString &groupListUrl,
                                                       const QString &shieldUrl, const QVariantMap &shieldParameters);
    void requestEMGroupDataToDBWithGroupListURLString(const QString &groupListUrl, const QString &shieldUrl,
                                                      const QVariantMap &shieldParameters);
    void requestShieldDataWithShieldURLString(const QString &shieldUrl, const QVariantMap &shieldParameters);
    // Signs the signed-in user in again (every automatic sign-in, "重新登录"), then the chain
    // from step 1; nothing without a user; a failure changes nothing but the retry below.
    void loginAction();
    // A start with a stored user (at launch, or when the welcome pages go on to the tab root):
    // the user's stored conversations and the badge show at once, and messaging signs in from the
    // session, whatever auto-login's file holds: by the client's automatic sign-in when it is
    // about to sign this user in (its report runs loginAction), else by the hub itself.
    void resumeSessionSignIn();
    // A messaging sign-in of the session's user that failed (the explicit one, a re-login, the
    // start's) is tried again while the app runs: after a wait that doubles from 1 s up to 30 s,
    // and at once when the network comes back. Each try asks first whether the server answers
    // (without blocking), and only then signs in (loginAction). Success, the user's going (sign-out,
    // a forced sign-out's 取消) and a sign-in on another device end it; "重新登录" and the next
    // sign-in start it again. The wait before the next try, 0 when none waits.
    [[nodiscard]] int signInRetryDelayMs() const;
    // The three URLs of the chat module for the session's user, then the chain from step 1.
    void loginEMAction();
    // The address-data requests of the chat module at `chatBaseUrl` for `userId`: the user book
    // ("userbookinfo.json?userId=…&userType=2"), the circle list ("grouplist.json?userId=…") and
    // the shield list ("queryshield.json?", the user id posted). Every screen that starts or
    // retries the chain takes its URLs from here, so they all send the same requests.
    [[nodiscard]] static AddressDataUrls addressDataUrls(const QString &chatBaseUrl, const QString &userId);
    // Whether the conversation list and a chat (a circle's when `circle`) show their content in
    // that loginType: the address data is loaded, or all but the circle list, which a chat with a
    // person needs nothing of (the list shows a circle by its id until the circle list comes).
    [[nodiscard]] static bool showsChat(unsigned loginType, bool circle);
    // Reloads the circle list into the circle store; loginType is not touched, but where the
    // chain stopped at the circle list, it goes on with its next step.
    void requestAndRefreshEMGroupDataToDBWithSucceedBlock(GroupSucceed succeed, GroupFailed failed);
    // Up to `count` newest messages of an existing conversation (oldest first), all of its
    // messages marked read; nothing for an id the client does not hold.
    [[nodiscard]] QList<EMMessagePtr> getCurrentChatMessagesWithConversationId(const QString &conversationId,
                                                                              int count);
    // Lower-case hexadecimal MD5 of the text's UTF-8 bytes.
    [[nodiscard]] static QString md5(const QString &text);
    // The messaging account of a user id (id + 100000) and its password.
    [[nodiscard]] static QString accountForUserId(const QString &userId);
    [[nodiscard]] static QString passwordForAccount(const QString &account);

    // The chain-completion callback; whoever sets it last replaces the earlier one.
    void setRefreshTV(std::function<void()> refreshTV) { refreshTV_ = std::move(refreshTV); }
    [[nodiscard]] const std::function<void()> &refreshTV() const { return refreshTV_; }

    // The sub-handlers (not owned).
    void setChatManagerDelegate(QX_EMChatManagerChatManagerDelegate *delegate) { chatManagerDelegate_ = delegate; }
    void setContactManagerDelegate(QX_EMChatManagerContactManagerDelegate *delegate) {
        contactManagerDelegate_ = delegate;
    }
    void setGroupManagerDelegate(QX_EMChatManagerGroupManagerDelegate *delegate) { groupManagerDelegate_ = delegate; }
    void setCallManagerDelegate(QX_EMChatManagerCallManagerDelegate *delegate) { callManagerDelegate_ = delegate; }
    [[nodiscard]] QX_EMChatManagerChatManagerDelegate *chatManagerDelegate() const { return chatManagerDelegate_.get(); }
    [[nodiscard]] QX_EMChatManagerContactManagerDelegate *contactManagerDelegate() const {
        return contactManagerDelegate_.get();
    }
    [[nodiscard]] QX_EMChatManagerGroupManagerDelegate *groupManagerDelegate() const {
        return groupManagerDelegate_.get();
    }
    [[nodiscard]] QX_EMChatManagerCallManagerDelegate *callManagerDelegate() const {
        return callManagerDelegate_.get();
    }

    // The answer of the forced-offline alert: 1 "重新登录" signs in again; anything else clears
    // the user and presents the login screen.
    void alertViewClickedButtonAtIndex(int buttonIndex);

    // ---- new-message notices -------------------------------------------------------------------
    // The gate for one shown message (its sender as the incoming road read it, message).
    void friendMessageNoticeWithString(const QX_MessageSender &sender, const EMMessagePtr &message);
    void pushMessageWithRangWithMessarray(const QVariantMap &ext, const QString &senderUserId,
                                          const EMMessagePtr &message);
    void showNotificationWithMessage(const EMMessagePtr &message, const QString &text, const QVariantMap &ext,
                                     const QString &friendId);
    void showIosTenNotificationWithMessage(const EMMessagePtr &message, const QString &text, const QVariantMap &ext,
                                           const QString &friendId);
    // The foreground banner, created on first read.
    [[nodiscard]] QX_EMFriendNoticeView *friendMview();

    // ---- command messages ----------------------------------------------------------------------
    // Deletes the revoked message; true when the client deleted it.
    bool removeRevokeMessageWithChatter(const QString &conversationId, EMChatType chatType, const QString &messageId);
    // One location fix for the roll call being answered (replacing a fix still awaited).
    void beginLocService();
    // Posts the roll-call answer with the last fix.
    void uploadPostion();
    // The sign-in from a class card in a chat: one fix, then "insertEventSignInfo.json" with the
    // chat screen's loading view and notices.
    void uploadPostionWithVC(ViewController *chatScreen, const QString &eventId, const QString &eventTimeId);
    // The same for a tapped "richMedia" prompt of kind "nameClass": only a system account's
    // prompt signs the user in. False when the message is no such prompt.
    bool uploadPostionWithVCForRichMediaMessage(ViewController *chatScreen, const EMMessagePtr &message);
    [[nodiscard]] QString lng() const;
    [[nodiscard]] QString lat() const;
    [[nodiscard]] QString uuid() const;
    [[nodiscard]] QX_EMCmdMessageHandler *commandHandler() const { return commands_; }

    // What the last sign-in hand-off was given, and the circle-list URL built last.
    [[nodiscard]] QString lastGroupListUrl() const { return groupListUrl_; }
    [[nodiscard]] QString lastUserBookUrl() const { return userBookUrl_; }
    [[nodiscard]] QString lastShieldUrl() const { return shieldUrl_; }
    [[nodiscard]] QVariantMap lastShieldParameters() const { return shieldParameters_; }
    [[nodiscard]] QString EMGroupListUrl() const { return EMGroupListUrl_; }
    [[nodiscard]] int signInCount() const { return signIns_; }

    // ---- the client's events -------------------------------------------------------------------
    void didConnectionStateChanged(EMConnectionState state) override;
    void didAutoLoginWithError(const EMErrorOpt &error) override;
    void didLoginFromOtherDevice() override;

    void didUpdateConversationList(const EMConversationListChange &change) override;
    void didReceiveMessages(const QList<EMMessagePtr> &messages) override;
    // The command handler acts first (QX_EMCmdMessageHandler); what it made of them.
    EMCommandOutcome didReceiveCmdMessages(const QList<EMMessagePtr> &messages) override;
    void didReceiveHasReadAcks(const QList<EMMessagePtr> &messages) override;
    void didReceiveHasDeliveredAcks(const QList<EMMessagePtr> &messages) override;
    void didMessageStatusChanged(const EMMessagePtr &message, const EMErrorOpt &error) override;
    void didMessageAttachmentsStatusChanged(const EMMessagePtr &message, const EMErrorOpt &error) override;
    void didUpdateKeepingMessages(bool keeping) override;
    // Whether the messages that come are kept (EMChatManager::isKeepingMessages): not while the
    // disk is full, until what could not be kept has come again.
    [[nodiscard]] static bool isKeepingMessages();

    void didReceiveAgreedFromUsername(const QString &username) override;
    void didReceiveDeclinedFromUsername(const QString &username) override;
    void didReceiveDeletedFromUsername(const QString &username) override;
    void didReceiveAddedFromUsername(const QString &username) override;
    void didReceiveFriendInvitationFromUsername(const QString &username, const QString &message) override;

    void didJoinedGroup(const EMGroupPtr &group, const QString &inviter, const QString &message) override;
    void didReceiveJoinGroupApplication(const EMGroupPtr &group, const QString &applicant,
                                        const QString &reason) override;
    void didReceiveLeavedGroup(const EMGroupPtr &group, int reason) override;
    void didReceiveGroupInvitation(const EMGroupPtr &group, const QString &inviter, const QString &message) override;
    void didReceiveAcceptedGroupInvitation(const EMGroupPtr &group, const QString &invitee) override;
    void didReceiveDeclinedGroupInvitation(const EMGroupPtr &group, const QString &invitee,
                                           const QString &reason) override;
    void didReceiveDeclinedJoinGroup(const EMGroupPtr &group, const QString &reason) override;
    void didReceiveAcceptedJoinGroup(const EMGroupPtr &group) override;
    void didUpdateGroupList(const QList<EMGroupPtr> &groups) override;

    void didReceiveCallIncoming(const EMCallSessionPtr &session) override;
    void didReceiveCallConnected(const EMCallSessionPtr &session) override;
    void didReceiveCallAccepted(const EMCallSessionPtr &session) override;
    void didReceiveCallTerminated(const EMCallSessionPtr &session, int reason, const EMErrorOpt &error) override;
    void didReceiveCallUpdated(const EMCallSessionPtr &session, int type) override;
    void didReceiveCallNetworkChanged(const EMCallSessionPtr &session, int status) override;

signals:
    // Every screen that waits for the address data hears how the chain ended, whoever set
    // refreshTV last: loaded (loginType 0), or stopped at a failed step (loginType 2 to 5).
    void addressDataLoaded();
    void addressDataFailed(unsigned loginType);
    // The messages that come are kept again, or are not any more.
    void keepingMessagesChanged(bool keeping);

private:
    QX_EMChatManager();
    void chainFailed(unsigned loginType);

    // Opens the session's user's stored chats and starts their messaging sign-in; false when
    // there is no user. Once signed in it turns the automatic sign-in on, sets the push
    // nickname, recounts the unread badge and calls `signedIn`; a failure waits for the retry.
    bool signIn(std::function<void()> signedIn);
    // The badge from the client's conversations, on the window's root.
    static void recountUnread();
    void scheduleSignInRetry();
    void stopSignInRetry();
    // One try of the retry: the server asked, then loginAction when it answers.
    void retrySignIn();
    static void setLoginType(unsigned loginType);
    [[nodiscard]] static QString sessionUserId();

    QString groupListUrl_;
    QString userBookUrl_;
    QString shieldUrl_;
    QVariantMap shieldParameters_;
    QString EMGroupListUrl_;
    int signIns_ = 0;
    bool subHandlersCreated_ = false;
    QTimer signInRetry_;
    int signInRetryDelayMs_ = 0;
    bool signInProbing_ = false;
    // Signed in on another device: nothing signs in by itself until the user asks.
    bool signedInElsewhere_ = false;
    std::function<void()> refreshTV_;
    WeakDelegate<QX_EMChatManagerChatManagerDelegate> chatManagerDelegate_;
    WeakDelegate<QX_EMChatManagerContactManagerDelegate> contactManagerDelegate_;
    WeakDelegate<QX_EMChatManagerGroupManagerDelegate> groupManagerDelegate_;
    WeakDelegate<QX_EMChatManagerCallManagerDelegate> callManagerDelegate_;
    // The loader of the chain now running; the user-book one loads the shield list too.
    std::unique_ptr<QX_AddressListServers> addressSeverse_;
    std::unique_ptr<QX_EMGroupServers> groupServers_;
    // Circle-list reloads of the circle sub-handler, each kept until it answered.
    QList<std::shared_ptr<QX_EMGroupServers>> reloads_;
    QX_EMMessageNotice *notices_ = nullptr;
    QX_EMCmdMessageHandler *commands_ = nullptr;
};
