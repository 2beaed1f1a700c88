/*
 * Runs one-to-one voice and video calls: it places or receives a call, shows the waiting screen,
 * rings, and at the end writes a record into the chat. Outgoing and incoming paths both pass
 * through beginCall, which resets the per-call state, and then find the peer in local stores or by
 * a server lookup. Service events are matched against currentCallId_, and lookup answers against
 * callSerial_. Endings meet in cancelVoiceActionWithMessage, which hangs up, closes the view and
 * saves the record once, guarded by saved_. typeSession_ outlives callSession_ so that the record
 * can still read the call's type and duration.
 */
#include "calls/QX_CallManger.h"

#include "calls/QX_VideoHelper.h"
#include "calls/QX_VoiceHelper.h"
#include "core/AppDelegate.h"
#include "core/QX_ModuleTable.h"
#include "core/net/QX_NetworkHandle.h"
#include "core/net/QX_ReplyEnvelope.h"
#include "im/QX_ChatMessageHelper.h"
#include "im/QX_ChatMessageManager.h"
#include "im/QX_EMIsShieldDB.h"
#include "im/QX_EMUserBookDB.h"
#include "im/QX_IMStoreSupport.h"
#include "im/QX_MessageFormat.h"
#include "im/QX_PersonNames.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/im/EMCallManager.h"
#include "platform/im/EMCallVideoView.h"
#include "platform/im/EMChatManager.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "uikit/TextDirection.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

const QString QX_CallManger::kLookupFailure = QStringLiteral("网络连接异常，请稍后再试");

namespace {

using QX_IMStoreSupport::hasText;

// Returned by reference so that reset can empty the same slot that defaultCallManger fills. A call
// to defaultCallManger after a reset therefore builds a fresh manager.
std::unique_ptr<QX_CallManger> &callManagerInstance() {
    static std::unique_ptr<QX_CallManger> instance;
    return instance;
}

// The application's string table for the call texts that have keys.
QString callLocalized(const QString &key) {
    if (key == QLatin1String("call.initFailed")) {
        return QStringLiteral("无法发起通话，请稍后再试");
    }
    if (key == QLatin1String("ok")) {
        return QStringLiteral("确定");
    }
    // A key without an entry comes back unchanged, so a missing text shows up as its key.
    return key;
}

// Turns a null string into an empty one that is not null. Request parameters and message fields
// built from it thus hold a real empty text when there is no session user, name or portrait.
QString callExtText(const QString &value) {
    return value.isNull() ? QString(QLatin1String("")) : value;
}

}  // namespace

QX_CallManger *QX_CallManger::defaultCallManger() {
    std::unique_ptr<QX_CallManger> &instance = callManagerInstance();
    if (!instance) {
        instance.reset(new QX_CallManger);
    }
    return instance.get();
}

// Destroys the manager, and with it the call view and any open sheet. Pointers obtained earlier
// from defaultCallManger dangle afterwards, which is why the delayed blocks that outlast a call
// hold the manager through a QPointer.
void QX_CallManger::reset() {
    callManagerInstance().reset();
}

QX_CallManger::QX_CallManger() = default;

QX_CallManger::~QX_CallManger() {
    delete callView_.data();
    delete sheet_.data();
}

// Registers this very object. The constructor does not do it, so a manager created after a reset
// gets no call events until this is called on it.
void QX_CallManger::addCallManagerDelegate() {
    QX_EMChatManager::defaultQX_EMChatManager()->setCallManagerDelegate(this);
}

// A client set on this object takes precedence over the shared one. Call control and the saved
// record both go through here, so they use the same client.
EMClient *QX_CallManger::client() const {
    return client_ ? client_.data() : EMClient::sharedClient();
}

QString QX_CallManger::myUserId() {
    AppDelegate *session = appDelegate();
    return session ? session->idUser : QString();
}

// Gate for service events. An empty currentCallId_ matches nothing, not even a session whose own
// id is empty, so events between calls are dropped.
bool QX_CallManger::isCurrentCall(const EMCallSessionPtr &session) const {
    return session && !currentCallId_.isEmpty() && session->sessionId == currentCallId_;
}

// Must run before any lookup of the new call, because lookUpPeer captures callSerial_ and compares
// it when the answer comes. Outgoing calls pass null here, as their session does not exist yet,
// and makeCallWithUsername fills in the id and typeSession_ later.
void QX_CallManger::beginCall(const EMCallSessionPtr &session) {
    ++callSerial_;
    acallModel_ = QX_UserBookEntity();
    saved_ = false;
    currentCallId_ = session ? session->sessionId : QString();
    typeSession_ = session;
}

// Reasons not listed give an empty text, and putMessageWithString writes no record for an empty
// text. Such an end leaves a record only if the call has a duration to report.
QString QX_CallManger::endReasonText(int reason) {
    switch (reason) {
    case EMCallEndReasonNoResponse:
        return QStringLiteral("没有响应");
    case EMCallEndReasonBusy:
        return QStringLiteral("占线忙碌");
    case EMCallEndReasonFailed:
        return QStringLiteral("网络连接异常");
    case EMCallEndReasonHangup:
    case EMCallEndReasonDecline:
        return QStringLiteral("已经挂断");
    default:
        return QString(QLatin1String(""));
    }
}

// Creates the view on first use and keeps it for later calls. Code that must not create one as a
// side effect, such as removeCallWaitingView, tests callView_ directly.
QX_CallWaitingView *QX_CallManger::callView() {
    if (!callView_) {
        callView_ = new QX_CallWaitingView();
        callView_->setDelegate(this);
    }
    return callView_;
}

AlertController *QX_CallManger::sheet() const {
    return sheet_;
}

bool QX_CallManger::isNoAnswerTimerRunning() const {
    return callTimer_ && callTimer_->isActive();
}

EMCallLocalView *QX_CallManger::localVideoView() const {
    return localView_;
}

EMCallRemoteView *QX_CallManger::remoteVideoView() const {
    return remoteView_;
}

void QX_CallManger::showAlert(const QString &message) {
    auto *alert = AlertController::alertControllerWithTitle(QString(), message);
    alert->addAction(QStringLiteral("确定"), AlertController::ActionStyle::Default);
    // The call's own word lies over the call.
    alert->presentFrom(callView());
}

// ---- outgoing calls ------------------------------------------------------------------------------

void QX_CallManger::getAcallVoiceActionWithFriendId(const QVariantMap &friendDict) {
    // Bumps the serial and forgets the previous peer before anything of this call starts. A late
    // lookup answer for the last call can then no longer change or end this one.
    beginCall(nullptr);
    QX_VoiceHelper &voice = QX_VoiceHelper::defaulteVoiceHelpe();
    voice.acallOpenVoiceAction();
    voice.SetRecordPlayAtSameTime_Func();
    voice._beginRingWithRingTime(-1);
    const QString account = QX_MessageFormat::accountForUserId(friendDict.value(QStringLiteral("friendId")).toString());
    makeCallWithUsername(account, false);
    saved_ = false;
    callView()->setWithWaitingType(0, friendDict.value(QStringLiteral("friendName")).toString(),
                                   friendDict.value(QStringLiteral("friendIconUS")).toString());
    callView()->showView();
    // May be an empty record when the peer is in no local store. The lookup started inside the
    // call then fills acallModel_ when its answer arrives.
    acallModel_ = getChatFriendToModelWhenCloseActionUseWithFriendId(QX_MessageFormat::userIdForAccount(account));
}

void QX_CallManger::getAcallVideoActionWithUserDict(const QVariantMap &friendDict) {
    beginCall(nullptr);
    const QString account = QX_MessageFormat::accountForUserId(friendDict.value(QStringLiteral("friendId")).toString());
    acallModel_ = getChatFriendToModelWhenCloseActionUseWithFriendId(QX_MessageFormat::userIdForAccount(account));
    // Checked before ringing and dialling, so a video call without a usable camera stops here with
    // no session, timer or view.
    if (!QX_VideoHelper::defaulteVideoHelper().ifOpenVideo()) {
        return;
    }
    QX_VoiceHelper &voice = QX_VoiceHelper::defaulteVoiceHelpe();
    voice.acallOpenVoiceAction();
    voice.SetRecordPlayAtSameTime_Func();
    voice._beginRingWithRingTime(-1);
    makeCallWithUsername(account, true);
    QX_CallWaitingView *view = callView();
    view->setWithWaitingType(1, friendDict.value(QStringLiteral("friendName")).toString(),
                             friendDict.value(QStringLiteral("friendIconUS")).toString());
    view->showView();
    // Clears the friend's picture that setWithWaitingType was given, so it does not cover the
    // video.
    view->bgImageView()->setPixmap(QPixmap());
    // makeCallWithUsername leaves callSession_ null when the service refuses the call. The video
    // views need a session to attach to, so they are made only if there is one.
    if (callSession_) {
        attachVideoViews(callSession_);
        view->showView();
    }
}

// Dials and, on success, makes the new session the current call and starts the no-answer timer. On
// failure both session pointers become null and an alert is shown over the call view.
void QX_CallManger::makeCallWithUsername(const QString &username, bool isVideo) {
    if (username.isEmpty()) {
        return;
    }
    EMCallManager *calls = client()->callManager();
    const EMCallSessionPtr session = isVideo ? calls->makeVideoCall(username) : calls->makeVoiceCall(username);
    callSession_ = session;
    typeSession_ = session;
    if (session) {
        // From here on isCurrentCall accepts the events of this session. Before this line the id
        // is empty, since beginCall was given no session.
        currentCallId_ = session->sessionId;
        _startCallTimer();
        // A voice call needs no camera: only a video call is told that none can be used.
        if (isVideo) {
            (void)QX_VideoHelper::defaulteVideoHelper().ifOpenVideo();
        }
        return;
    }
    auto *alert = AlertController::alertControllerWithTitle(QString(), callLocalized(QStringLiteral("call.initFailed")));
    alert->addAction(callLocalized(QStringLiteral("ok")), AlertController::ActionStyle::Default);
    alert->presentFrom(callView());
}

// Finds the peer in three steps: the user book, then the shield table if its row is marked "1",
// then the server. The first two fill acallModel_ and return the same record at once. The third
// returns an empty record, and acallModel_ gets its value when lookUpPeer answers.
QX_UserBookEntity QX_CallManger::getChatFriendToModelWhenCloseActionUseWithFriendId(const QString &userId) {
    const QX_UserBookEntity row = QX_EMUserBookDB::defaultUserBookDB()->getOneUserBookModelWithUserId(userId);
    if (hasText(row.userId)) {
        // Named as the chat with them is titled (what the app knows of them, not an older row's
        // name of somebody who is no friend).
        QX_UserBookEntity record = row;
        record.remarkName = QX_ChatMessageHelper::personName(userId, row);
        acallModel_ = record;
        return record;
    }
    QX_UserBookEntity record;
    const QX_EMIsShieldEntity shield =
        QX_EMIsShieldDB::defaultEMIsShieldDB()->getOneIsShieldModelWithEasemobUserName(userId);
    if (hasText(shield.easemobUserName) && shield.isShield == QLatin1String("1")) {
        record.image = shield.headPortrait;
        record.userId = shield.easemobUserName;
        record.remarkName = shield.realName;
        acallModel_ = record;
        return record;
    }
    // A failed request does more than leave the peer unknown: lookUpPeer then ends the call with
    // kLookupFailure.
    lookUpPeer(userId, false, [this](const QX_UserBookEntity &found) { acallModel_ = found; });
    return record;
}

// ---- incoming calls ------------------------------------------------------------------------------

void QX_CallManger::_didReceiveCallIncoming(const EMCallSessionPtr &session) {
    if (!session) {
        return;
    }
    NotificationCenter::defaultCenter().post(QStringLiteral("resignFirstResponderAction"));
    EMCallManager *calls = client()->callManager();
    // A session still held but already disconnected does not count as busy, so it cannot block the
    // next caller.
    if (callSession_ && callSession_->status != EMCallSessionStatusDisconnected) {
        // Busy: only the new session ends; the running call keeps its view and state.
        calls->endCall(session->sessionId, EMCallEndReasonBusy);
        return;
    }
    // A phone in the background cannot show the call; a window merely without the focus can.
    if (Application::shared().applicationState() == Application::State::Background) {
        calls->endCall(session->sessionId, EMCallEndReasonFailed);
        return;
    }
    // Set before the gate because hangupCallWithReason ends whatever callSession_ holds. If the
    // gate refuses, that call ends this session and sets the pointer back to null.
    callSession_ = session;
    if (!chatMessageHelper_.ifAMessageShowWithMessage(session->remoteUsername)) {
        // Refused unseen: not this manager's call, so its end writes no record anywhere.
        hangupCallWithReason(EMCallEndReasonHangup);
        return;
    }
    beginCall(session);
    // Started before the caller is looked up, so the time spent waiting for the server counts
    // towards the no-answer limit.
    _startCallTimer();
    getAcallViewWith(session, false);
    QX_VoiceHelper::defaulteVoiceHelpe().speakerOutAction();
}

// Shows a caller the app already knows at once. For an unknown caller the view and the ringing
// wait for the server's answer, and a failed lookup ends the call without either having started.
void QX_CallManger::getAcallViewWith(const EMCallSessionPtr &session, bool flag) {
    Q_UNUSED(flag)
    saved_ = false;
    const QString callerId = QX_MessageFormat::userIdForAccount(session->remoteUsername);
    const QX_UserBookEntity row = QX_EMUserBookDB::defaultUserBookDB()->getOneUserBookModelWithUserId(callerId);
    // The caller is who the messaging service says it is, named and pictured as the chat with
    // them is: from what the app knows of the account, else from the server's answer.
    const QX_PersonLabel known = QX_PersonNames::known(callerId, QString(), row);
    if (known.known) {
        // Starts from the stored row but overrides id, name and picture. The row may be empty when
        // the caller is known from another source, so the id is set explicitly for the record
        // written at the end.
        QX_UserBookEntity record = row;
        record.userId = callerId;
        record.remarkName = QX_ChatMessageHelper::personName(callerId, row);
        record.imager = known.picture;
        record.image = known.picture;
        acallModel_ = record;
        askACallViewShowWith(session, record);
        return;
    }
    acallModel_ = QX_UserBookEntity();
    lookUpPeer(callerId, true, [this, session](const QX_UserBookEntity &found) {
        acallModel_ = found;
        askACallViewShowWith(session, found);
    });
}

// Shows the incoming call and starts ringing. The waiting type passed to the view combines
// direction and media: 0 is outgoing voice, 1 outgoing video, 2 incoming voice and 3 incoming
// video.
void QX_CallManger::askACallViewShowWith(const EMCallSessionPtr &session, const QX_UserBookEntity &peer) {
    typeSession_ = session;
    // The caller is named as the chat with them is titled (remark first), so the two agree.
    QX_CallWaitingView *view = callView();
    if (session->type == EMCallTypeVideo) {
        if (!QX_VideoHelper::defaulteVideoHelper().ifOpenVideo()) {
            return;
        }
        Application::shared().setIdleTimerDisabled(true);
        view->setWithWaitingType(3, peer.userChatNameString(), peer.userImageString());
        view->showView();
        view->bgImageView()->setPixmap(QPixmap());
        // Comes after showView because attachVideoViews computes its frames from the view's
        // current size.
        attachVideoViews(session);
    } else {
        view->setWithWaitingType(2, peer.userChatNameString(), peer.userImageString());
        view->showView();
    }
    QX_VoiceHelper &voice = QX_VoiceHelper::defaulteVoiceHelpe();
    voice.acallOpenVoiceAction();
    voice.SetRecordPlayAtSameTime_Func();
    voice._beginRingWithRingTime(-1);
}

// Asks the server for one person and hands the result to the given callback. There are three
// outcomes: a matching entry is stored and passed on, a reply without a match yields a record
// holding just the peer's id, and a failed request or a reply that is no object ends the call.
void QX_CallManger::lookUpPeer(const QString &peerId, bool incoming,
                               std::function<void(const QX_UserBookEntity &)> found) {
    const QString base = QX_ModuleTable::baseUrl(QStringLiteral("lomira-chat-mobile2"));
    const QString url = base.isEmpty() ? QString() : base + QStringLiteral("searchfriends.json?");
    const QString me = myUserId();
    const QX_NetworkHandle::Parameters parameters{
        {QStringLiteral("userId"), callExtText(me)},
        {QStringLiteral("searchValue"), QX_MessageFormat::accountForUserId(peerId)},
        {QStringLiteral("findUserType"), QString(QLatin1String(""))},
        {QStringLiteral("pageNo"), QStringLiteral("1")},
        {QStringLiteral("pageSize"), QStringLiteral("1")}};
    // Copied into both callbacks to tell calls apart. If call 4 asks and call 5 has begun before
    // the answer arrives, 4 no longer equals callSerial_ and the answer is dropped, success or
    // failure alike.
    const quint64 serial = callSerial_;
    // Replaces the handle of any earlier lookup, so the manager keeps hold of one at a time.
    lookupNetwork_ = std::make_unique<QX_NetworkHandle>();
    lookupNetwork_->postJSONWithUrl(
        url, parameters,
        [this, serial, peerId, incoming, found](const QJsonValue &reply) {
            if (serial != callSerial_) {
                return;  // an answer about a call that is over
            }
            if (!reply.isObject()) {
                stopAcallWithShowMessage(kLookupFailure);  // no envelope at all: as a failed request
                return;
            }
            // Only the person called (or calling) is taken, whatever else the reply holds.
            QX_UserBookEntity record;
            const QJsonArray list = QX_ReplyEnvelope(reply).dataArray();
            for (const QJsonValue &element : list) {
                const QX_UserBookEntity candidate = QX_UserBookEntity::fromReply(element.toObject());
                if (candidate.userId == peerId) {
                    record = candidate;
                    break;
                }
            }
            if (hasText(record.userId)) {
                // What the server said of them names them from now on, here and in their chats.
                // Written here, on the main thread, like every other use of the stores.
                QX_PersonNames::keepLookUpAnswer(record.userId, record);
                // An outgoing lookup keeps the answer for naming but adds no row to the user book.
                if (incoming) {
                    QX_EMUserBookDB::defaultUserBookDB()->insertUserBookEntity(record);
                }
            } else {
                // Nobody found: the peer is still the account of this call.
                record.userId = peerId;
            }
            if (found) {
                found(record);
            }
        },
        [this, serial] {
            if (serial == callSerial_) {
                stopAcallWithShowMessage(kLookupFailure);
            }
        });
}

// ---- events of the running call ------------------------------------------------------------------

void QX_CallManger::_didReceiveCallConnected(const EMCallSessionPtr &session) {
    if (isCurrentCall(session)) {
        QX_VoiceHelper::defaulteVoiceHelpe().speakerOutAction();
    }
}

// Handles the other side's or this side's acceptance. The no-answer timer stops first, before the
// background check, so it cannot fire on an answered call whichever branch follows.
void QX_CallManger::_didReceiveCallAccepted(const EMCallSessionPtr &session) {
    if (!isCurrentCall(session)) {
        return;
    }
    _stopCallTimer();
    if (Application::shared().applicationState() == Application::State::Background) {
        client()->callManager()->endCall(session->sessionId, EMCallEndReasonFailed);
        return;
    }
    if (session->status == EMCallSessionStatusAccepted) {
        QX_VoiceHelper::defaulteVoiceHelpe()._stopRing();
        QX_CallWaitingView *view = callView();
        if (session->type == EMCallTypeVideo) {
            view->chanageWhenAccepd(1, session->answeredAtMs);
            view->bgImageView()->setPixmap(QPixmap());
            if (view->exChangeBtn()) {
                view->exChangeBtn()->setEnabled(true);
            }
            // The order sets the stacking: the preview is placed first, then the remote picture
            // goes in at index 1 and the emptied background at index 0, beneath it.
            placePreviewInCorner();
            view->insertSubviewAtIndex(remoteView_, 1);
            view->insertSubviewAtIndex(view->bgImageView(), 0);
        } else {
            view->chanageWhenAccepd(0, session->answeredAtMs);
        }
        Application::shared().setIdleTimerDisabled(true);
        // The manager may be destroyed by reset within the two seconds, so the block holds it
        // weakly and then does nothing.
        QPointer<QX_CallManger> self(this);
        Dispatch::after(2000, [self] {
            if (self) {
                QX_VoiceHelper::defaulteVoiceHelpe().speakerOutAction();
            }
        });
    }
}

// Finishes a call the service reports as ended, whether the other side, the timer or this phone
// ended it. A tap may already have closed the view and written the record, in which case saved_
// keeps this pass from writing a second one.
void QX_CallManger::_didReceiveCallTerminated(const EMCallSessionPtr &session, int reason, const EMErrorOpt &error) {
    Q_UNUSED(error)
    if (!isCurrentCall(session)) {
        return;  // the end of a call turned away (busy, not active, the gate): nothing to show
    }
    Application::shared().setIdleTimerDisabled(false);
    const QString text = endReasonText(reason);
    // A local hang-up or the timer has already set callSession_ to null. It is put back for the
    // shared ending path, which clears it again.
    callSession_ = session;
    stopAcallWithShowMessage(text);
    // Cleared after the ending has run, so a repeated end event for the same session no longer
    // matches.
    currentCallId_.clear();
    if (sheet_) {
        // Closed without running its "确定".
        AlertController *open = sheet_;
        // The member is emptied before the dismissal, so nothing that runs meanwhile takes the
        // sheet for an open one.
        sheet_ = nullptr;
        open->dismissViewController(true);
    }
}

void QX_CallManger::_didReceiveCallUpdated(const EMCallSessionPtr &session, int type) {
    Q_UNUSED(session)
    Q_UNUSED(type)
}

// Reacts to no data and to an unstable connection. Other states show nothing and do not take down
// a notice already on screen.
void QX_CallManger::_didReceiveCallNetworkChanged(const EMCallSessionPtr &session, int status) {
    if (!isCurrentCall(session)) {
        return;
    }
    if (status == EMCallNetworkStatusNoData) {
        showNetworkNotice(QStringLiteral("当前无网络"));
    } else if (status == EMCallNetworkStatusUnstable) {
        showNetworkNotice(QStringLiteral("当前网络不稳定"));
    }
}

void QX_CallManger::showNetworkNotice(const QString &text) {
    QLabel *label = callView()->messageLabel();
    if (!label) {
        return;
    }
    label->setText(text);
    label->show();
    label->raise();
    // The label belongs to the call view and may be gone after three seconds, so it is reached
    // through a guarded pointer.
    QPointer<QLabel> guard(label);
    Dispatch::after(
        3000,
        [guard] {
            if (guard) {
                guard->hide();
            }
        },
        label);
}

// ---- ending --------------------------------------------------------------------------------------

void QX_CallManger::hangupCallWithReason(int reason) {
    _stopCallTimer();
    if (callSession_) {
        client()->callManager()->endCall(callSession_->sessionId, static_cast<EMCallEndReason>(reason));
    }
    callSession_ = nullptr;
}

// Stops any earlier timer first, so one call never has two running and the wait is counted from
// this start.
void QX_CallManger::_startCallTimer() {
    _stopCallTimer();
    callTimer_ = new RepeatingTimer(kNoAnswerMs, false, [this] { _cancelCall(); }, this);
    callTimer_->start();
}

void QX_CallManger::_stopCallTimer() {
    if (callTimer_) {
        callTimer_->stop();
        // Deleted later, not at once, because the timer's own callback gets here through
        // _cancelCall and hangupCallWithReason. Deleting it directly would destroy the timer while
        // its callback is still running.
        callTimer_->deleteLater();
        callTimer_ = nullptr;
    }
}

// Hangs up only. The view closes and the "no response" record is written when the service reports
// the end of the call to _didReceiveCallTerminated.
void QX_CallManger::_cancelCall() {
    hangupCallWithReason(EMCallEndReasonNoResponse);
}

void QX_CallManger::answerCall() {
    if (!callSession_) {
        return;
    }
    // The id is copied so that the queued block can tell whether callSession_ is still the call
    // that was tapped.
    const QString sessionId = callSession_->sessionId;
    // The answer goes after the tap's turn, from this thread: the messaging client lives here, and
    // a worker holding it could outlive it, or wait for this thread while the app ends.
    Dispatch::async(
        [this, sessionId] {
            // The call ended (and maybe another began) before its answer went.
            if (!callSession_ || callSession_->sessionId != sessionId) {
                return;
            }
            const EMErrorOpt error = client()->callManager()->answerCall(sessionId);
            if (!error) {
                return;
            }
            // Without a network the call is kept and the user is told. Any other error ends the
            // call as failed.
            if (error->code == EMErrorNetworkUnavailable) {
                showAlert(QStringLiteral("没有网络连接"));
            } else {
                hangupCallWithReason(EMCallEndReasonFailed);
            }
        },
        this);
}

void QX_CallManger::stopAcallWithShowMessage(const QString &text) {
    cancelVoiceActionWithMessage(text);
}

// The common ending for taps, lookup failures and end events. The session pointer is already null
// when the text is chosen, which is why the next step reads typeSession_ instead.
void QX_CallManger::cancelVoiceActionWithMessage(const QString &text) {
    hangupCallWithReason(EMCallEndReasonHangup);
    QX_VoiceHelper::defaulteVoiceHelpe()._stopRing();
    Application::shared().setIdleTimerDisabled(false);
    endAcallActionsWithString(stopAndSaveMessageToConversationWithString(text));
}

QString QX_CallManger::stopAndSaveMessageToConversationWithString(const QString &text) {
    // A call this phone showed answered keeps its duration as the call's signalling fixed it, the
    // same on the other phone (counted as the screen counts, the seconds begun); any other keeps the
    // end's words (one that ended before this phone could show it, in the background, as failed).
    QPushButton *timeButton = callView_ ? callView_->timeBtn() : nullptr;
    const qint64 durationMs = typeSession_ ? typeSession_->durationMs : -1;
    // Three conditions lead back to the given words: no time button, no time shown on it, or a
    // negative duration, which also stands for a missing session. A duration of 0 ms still counts
    // as an answered call.
    if (!timeButton || timeButton->text().isEmpty() || durationMs < 0) {
        return text;
    }
    const QString duration = QX_CallWaitingView::durationText(QX_CallWaitingView::secondsBegun(durationMs));
    const bool video = typeSession_->type == EMCallTypeVideo;
    return (video ? QStringLiteral("视频时长：%1") : QStringLiteral("语音时长：%1")).arg(duration);
}

void QX_CallManger::endAcallActionsWithString(const QString &text) {
    QX_VoiceHelper::defaulteVoiceHelpe()._stopRing();
    removeCallWaitingView();
    putMessageWithString(text);
}

void QX_CallManger::removeCallWaitingView() {
    if (callView_) {
        callView_->dismissAction();
    }
}

// Writes the call record into the chat with the peer, at most once per call. An empty text returns
// before saved_ is set, so a tap that ends the call without words leaves the record to a later end
// event that brings them.
void QX_CallManger::putMessageWithString(const QString &text) {
    if (saved_) {
        return;
    }
    const QString peerAccount = QX_MessageFormat::accountForUserId(acallModel_.userId);
    if (text.isEmpty() || peerAccount == QLatin1String("100000")) {
        return;
    }
    // Set before the insert, so a failed insert is not tried again by a later ending of the same
    // call.
    saved_ = true;
    AppDelegate *session = appDelegate();
    const QString me = myUserId();
    const QString myName = session ? session->myName : QString();
    const QString myPortrait = session ? session->myPortrait : QString();
    const QString peerId = QX_MessageFormat::userIdForAccount(peerAccount);
    const bool video = typeSession_ && typeSession_->type == EMCallTypeVideo;
    const QString tag = video ? QX_MessageFormat::kVideoCallTag : QX_MessageFormat::kVoiceCallTag;
    const QString empty = QString(QLatin1String(""));
    const EMMessageExt ext{
        {QX_MessageFormat::kFromId, callExtText(me)},
        {QX_MessageFormat::kFromName, callExtText(myName)},
        {QX_MessageFormat::kFromImage, callExtText(myPortrait)},
        {QX_MessageFormat::kFromToId, peerId},
        {QX_MessageFormat::kGroupName, empty},
        {QX_MessageFormat::kGroupImage, empty},
        {QX_MessageFormat::kGroupRealName, empty},
        {QX_MessageFormat::kAttribute,
         QX_MessageFormat::attributeText(me, myPortrait, empty, peerId, myName, empty, empty)},
    };
    // The record is written as sent by this account to the peer, for incoming calls too. Its body
    // is the call tag, a semicolon and the text, and the tag tells voice from video.
    const EMMessagePtr message = EMMessage::create(peerAccount, QX_MessageFormat::accountForUserId(me), peerAccount,
                                                   EMTextMessageBody::initWithText(tag + QLatin1Char(';') + text), ext);
    message->chatType = EMChatTypeChat;
    const EMConversationPtr conversation =
        client()->chatManager()->getConversation(peerAccount, EMConversationTypeChat, true);
    if (!conversation || !conversation->insertMessage(message)) {
        return;
    }
    if (refreshChatBlock_) {
        // Works on a copy, so the callback may replace or clear refreshChatBlock_ while it runs.
        const RefreshChatBlock block = refreshChatBlock_;
        block(message);
    }
    // The conversation list takes the record as it takes any message shown, at once.
    if (const QX_ChatMessageManager::MessageBlock listed =
            QX_ChatMessageManager::defaultChatMessageManager()->refreshVCBlock()) {
        listed(message);
    }
}

// ---- taps ----------------------------------------------------------------------------------------

void QX_CallManger::CallWaitingCancelCallClick(const QString &) {
    cancelVoiceActionWithMessage(QString(QLatin1String("")));
}

void QX_CallManger::CallWaitingAcceptCallClick(const QString &) {
    // Stopped at the tap, not at the service's confirmation, so the no-answer limit cannot end a
    // call the user has just accepted.
    _stopCallTimer();
    saved_ = false;
    answerCall();
}

void QX_CallManger::CallWaitingAcceptVedioSessionClick(const QString &) {
    // The answer itself is only queued here, so the layout below is done before it goes out.
    CallWaitingAcceptCallClick(QString(QLatin1String("")));
    QX_CallWaitingView *view = callView();
    if (view->exChangeBtn()) {
        view->exChangeBtn()->setEnabled(true);
    }
    placePreviewInCorner();
    view->insertSubviewAtIndex(remoteView_, 1);
}

void QX_CallManger::CallWaitingRefuseCallClick(const QString &) {
    removeCallWaitingView();
    cancelVoiceActionWithMessage(QString(QLatin1String("")));
}

void QX_CallManger::CallWaitingRefuseVedioSessionClick(const QString &) {
    removeCallWaitingView();
    cancelVoiceActionWithMessage(QString(QLatin1String("")));
}

void QX_CallManger::CallWaitingCloseVoiceSessionClick(const QString &) {
    removeCallWaitingView();
    // Gives the words directly, so the record is written at once. saved_ then keeps the following
    // end event from adding another.
    stopAcallWithShowMessage(QStringLiteral("已经挂断"));
}

void QX_CallManger::CallWaitingCloseVedioSessionClick(const QString &) {
    // One confirmation at a time. Both buttons and the end of the call set sheet_ back to null,
    // which allows the next tap to open a new one.
    if (sheet_) {
        return;
    }
    auto *sheet = AlertController::alertControllerWithTitle(
        QStringLiteral("结束与%1视频聊天？").arg(TextDirection::isolated(acallModel_.userChatNameString())), QString(),
        AlertController::Style::ActionSheet);
    QPointer<QX_CallManger> self(this);
    sheet->addAction(QStringLiteral("确定"), AlertController::ActionStyle::Destructive, [self] {
        if (!self) {
            return;
        }
        self->sheet_ = nullptr;
        self->removeCallWaitingView();
        self->stopAcallWithShowMessage(QString(QLatin1String("")));
    });
    sheet->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel, [self] {
        if (self) {
            self->sheet_ = nullptr;
        }
    });
    sheet_ = sheet;
    sheet->presentFrom(callView());
}

// Swaps the large and the small picture by exchanging their frames and stacking the small one on
// top. In a view 360 wide, a remote picture of width 360 counts as full and takes the 100-wide
// preview frame. On the next tap its width is 100, so the other branch restores it.
void QX_CallManger::CallWaitingExchangeVedioSessionClick(const QString &) {
    QX_CallWaitingView *view = callView();
    if (!remoteView_ || !localView_) {
        return;
    }
    const bool remoteWasFull = remoteView_->width() == view->width();
    const QRect remoteFrame = remoteView_->geometry();
    remoteView_->setGeometry(localView_->geometry());
    localView_->setGeometry(remoteFrame);
    if (remoteWasFull) {
        view->insertSubviewAtIndex(remoteView_, 1);
        view->insertSubviewAtIndex(localView_, 0);
        // The buttons must move onto whichever picture is now full size, or that picture could
        // cover them.
        changeView(localView_);
    } else {
        view->insertSubviewAtIndex(remoteView_, 0);
        view->insertSubviewAtIndex(localView_, 1);
        changeView(remoteView_);
    }
}

// ---- video views ---------------------------------------------------------------------------------

void QX_CallManger::attachVideoViews(const EMCallSessionPtr &session) {
    QX_CallWaitingView *view = callView();
    const int width = view->width();
    const int height = view->height();
    auto *remote = new EMCallRemoteView();
    remote->setGeometry(0, 0, width, height);
    session->setRemoteVideoView(remote);
    view->insertSubviewAtIndex(remote, 1);
    remoteView_ = remote;
    auto *local = new EMCallLocalView();
    const int previewHeight = 100 * height / width;
    local->setGeometry(width - 120, height - previewHeight - 70, 100, previewHeight);
    session->setLocalVideoView(local);
    view->insertSubviewAtIndex(local, 0);
    localView_ = local;
}

void QX_CallManger::placePreviewInCorner() {
    QX_CallWaitingView *view = callView();
    if (!localView_) {
        return;
    }
    const int width = view->width();
    const int height = view->height();
    // Keeps the view's proportions at a width of 100. A view of 360 by 720 gives 100 * 720 / 360 =
    // 200, so the preview sits at x 240 and y 450, leaving 20 at the right and 70 at the bottom.
    const int previewHeight = 100 * height / width;
    localView_->setGeometry(width - 120, height - previewHeight - 70, 100, previewHeight);
    view->insertSubviewAtIndex(localView_, 0);
    // Inserting at index 0 puts the preview at the back, so it is raised above the remote picture
    // afterwards.
    localView_->raise();
}

void QX_CallManger::changeView(QWidget *target) {
    QX_CallWaitingView *view = callView();
    for (QPushButton *button : {view->closeBtn(), view->exChangeBtn(), view->timeBtn(), view->remindBtn()}) {
        if (button) {
            // setParent moves a widget to the new parent's origin and hides it, so the frame is
            // saved first and the button shown again after. The old coordinates still fit because
            // the target fills the call view.
            const QRect frame = button->geometry();
            button->setParent(target);
            button->setGeometry(frame);
            button->show();
        }
    }
}
