#pragma once

#include "calls/QX_CallWaitingView.h"
#include "im/QX_ChatMessageHelper.h"
#include "im/QX_EMBaseServers.h"
#include "im/QX_EMChatManager.h"
#include "im/QX_UserBookEntity.h"
#include "platform/im/EMCallSession.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMMessage.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

class AlertController;
class EMCallLocalView;
class EMCallRemoteView;
class QX_NetworkHandle;
class RepeatingTimer;

// The one owner of call state: places one-to-one voice and video calls to friends, receives the
// call events the messaging hub passes on, decides whether an incoming call may ring, ends an
// unanswered call after 50 seconds, drives the call view, and when a call ends writes one
// call-record message into the local conversation with the other party.
//
// Every call has its own session: events of any other session (a second caller turned away as
// busy, a call refused by the gate) never touch the running call, and the other party and the
// "record written" mark start afresh with each call, so a record lands only in the
// conversation of that call's own peer, once.
class QX_CallManger final : public QObject,
                            public QX_EMBaseServers,
                            public QX_EMChatManagerCallManagerDelegate,
                            public CallWaitingDeleGate {
    Q_OBJECT
public:
    using RefreshChatBlock = std::function<void(const EMMessagePtr &message)>;

    static constexpr int kNoAnswerMs = 50000;
    static const QString kLookupFailure;  // "网络连接异常，请稍后再试"

    [[nodiscard]] static QX_CallManger *defaultCallManger();
    // Drops the instance and its view (tests; a new process).
    static void reset();

    ~QX_CallManger() override;

    // Installs this manager as the hub's call sub-handler.
    void addCallManagerDelegate();
    // {"friendId", "friendName", "friendIconUS"} from the chat screen.
    void getAcallVoiceActionWithFriendId(const QVariantMap &friendDict);
    void getAcallVideoActionWithUserDict(const QVariantMap &friendDict);
    // Called with each call-record message after it was stored.
    void setRefreshChatBlock(RefreshChatBlock block) { refreshChatBlock_ = std::move(block); }

    // Hub events.
    void _didReceiveCallIncoming(const EMCallSessionPtr &session) override;
    void _didReceiveCallConnected(const EMCallSessionPtr &session) override;
    void _didReceiveCallAccepted(const EMCallSessionPtr &session) override;
    void _didReceiveCallTerminated(const EMCallSessionPtr &session, int reason, const EMErrorOpt &error) override;
    void _didReceiveCallUpdated(const EMCallSessionPtr &session, int type) override;
    void _didReceiveCallNetworkChanged(const EMCallSessionPtr &session, int status) override;

    // View taps.
    void CallWaitingCancelCallClick(const QString &text) override;
    void CallWaitingAcceptCallClick(const QString &text) override;
    void CallWaitingRefuseCallClick(const QString &text) override;
    void CallWaitingCloseVoiceSessionClick(const QString &text) override;
    void CallWaitingAcceptVedioSessionClick(const QString &text) override;
    void CallWaitingRefuseVedioSessionClick(const QString &text) override;
    void CallWaitingCloseVedioSessionClick(const QString &text) override;
    void CallWaitingExchangeVedioSessionClick(const QString &text) override;

    // The text of an end reason: 1 "没有响应", 3 "占线忙碌", 4 "网络连接异常", 0 and 2 "已经挂断",
    // anything else empty (no record unless a duration was shown).
    [[nodiscard]] static QString endReasonText(int reason);

    // The one call view, made on first use.
    [[nodiscard]] QX_CallWaitingView *callView();
    [[nodiscard]] EMCallSessionPtr callSession() const { return callSession_; }
    [[nodiscard]] EMCallSessionPtr typeSession() const { return typeSession_; }
    [[nodiscard]] const QX_UserBookEntity &acallModel() const { return acallModel_; }
    [[nodiscard]] bool saved() const { return saved_; }
    [[nodiscard]] AlertController *sheet() const;
    [[nodiscard]] bool isNoAnswerTimerRunning() const;
    [[nodiscard]] EMCallLocalView *localVideoView() const;
    [[nodiscard]] EMCallRemoteView *remoteVideoView() const;

    // The client that places and answers calls (the shared one when none is set).
    void setClient(EMClient *client) { client_ = client; }

private:
    QX_CallManger();

    [[nodiscard]] EMClient *client() const;
    [[nodiscard]] QString myUserId();
    [[nodiscard]] bool isCurrentCall(const EMCallSessionPtr &session) const;
    // A new call: its own peer, nothing written yet.
    void beginCall(const EMCallSessionPtr &session);

    void makeCallWithUsername(const QString &username, bool isVideo);
    void hangupCallWithReason(int reason);
    void answerCall();
    void _startCallTimer();
    void _stopCallTimer();
    void _cancelCall();
    void getAcallViewWith(const EMCallSessionPtr &session, bool flag);
    void askACallViewShowWith(const EMCallSessionPtr &session, const QX_UserBookEntity &peer);
    QX_UserBookEntity getChatFriendToModelWhenCloseActionUseWithFriendId(const QString &userId);
    void stopAcallWithShowMessage(const QString &text);
    void cancelVoiceActionWithMessage(const QString &text);
    QString stopAndSaveMessageToConversationWithString(const QString &text);
    void endAcallActionsWithString(const QString &text);
    void putMessageWithString(const QString &text);
    void removeCallWaitingView();

    // The person look-up on the chat module: the record of `peerId`, found by its messaging
    // account; `incoming` also stores it in the user book.
    void lookUpPeer(const QString &peerId, bool incoming, std::function<void(const QX_UserBookEntity &)> found);
    void showNetworkNotice(const QString &text);
    // The video views of a video call, made and set on the session, inserted into the view.
    void attachVideoViews(const EMCallSessionPtr &session);
    void placePreviewInCorner();
    void changeView(QWidget *target);
    void showAlert(const QString &message);

    QPointer<QX_CallWaitingView> callView_;
    QPointer<AlertController> sheet_;
    QPointer<EMCallLocalView> localView_;
    QPointer<EMCallRemoteView> remoteView_;
    RepeatingTimer *callTimer_ = nullptr;
    QX_UserBookEntity acallModel_;
    bool saved_ = false;
    EMCallSessionPtr callSession_;
    EMCallSessionPtr typeSession_;
    // The session of the call this manager handles, from placing or admitting it until its end
    // was handled (it outlives callSession, which a hang-up clears before the end arrives).
    QString currentCallId_;
    quint64 callSerial_ = 0;
    QX_ChatMessageHelper chatMessageHelper_;
    RefreshChatBlock refreshChatBlock_;
    std::unique_ptr<QX_NetworkHandle> lookupNetwork_;
    QPointer<EMClient> client_;
};
