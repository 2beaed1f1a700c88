#pragma once

#include "platform/im/EMCallSession.h"
#include "platform/im/EMDelegateList.h"
#include "platform/im/EMError.h"

#include <QHash>
#include <QObject>
#include <QString>

class EMClient;

// Call events. Empty defaults; main thread. Terminated comes to both parties, also to the one
// that ended the call.
class EMCallManagerDelegate {
public:
    virtual ~EMCallManagerDelegate() = default;
    virtual void didReceiveCallIncoming(const EMCallSessionPtr &) {}
    virtual void didReceiveCallConnected(const EMCallSessionPtr &) {}
    virtual void didReceiveCallAccepted(const EMCallSessionPtr &) {}
    virtual void didReceiveCallTerminated(const EMCallSessionPtr &, int /*EMCallEndReason*/, const EMErrorOpt &) {}
    virtual void didReceiveCallUpdated(const EMCallSessionPtr &, int /*EMCallType*/) {}
    virtual void didReceiveCallNetworkChanged(const EMCallSessionPtr &, int /*EMCallNetworkStatus*/) {}
};

// One-to-one voice and video calls.
class EMCallManager final : public QObject {
    Q_OBJECT
public:
    explicit EMCallManager(EMClient *client);

    // A session, or null with the error (not signed in, no network, unknown account).
    EMCallSessionPtr makeVoiceCall(const QString &username, EMError *error = nullptr);
    EMCallSessionPtr makeVideoCall(const QString &username, EMError *error = nullptr);
    // May be called from a worker thread (it then runs on the main thread).
    EMErrorOpt answerCall(const QString &sessionId);
    EMErrorOpt endCall(const QString &sessionId, EMCallEndReason reason);
    [[nodiscard]] EMCallSessionPtr sessionWithId(const QString &sessionId) const { return sessions_.value(sessionId); }

    void addDelegate(EMCallManagerDelegate *delegate, QObject *owner = nullptr);
    void removeDelegate(EMCallManagerDelegate *delegate);

    // Service side.
    void handleIncoming(const QString &sessionId, const QString &remote, EMCallType type);
    void handleConnected(const QString &sessionId);
    void handleAccepted(const QString &sessionId);
    void handleTerminated(const QString &sessionId, int reason);
    void handleNetworkChanged(const QString &sessionId, int status);
    void registerOutgoing(const EMCallSessionPtr &session) { sessions_.insert(session->sessionId, session); }
    // The call counts as answered on this phone from `atMs` (Clock::monotonicMs()), and it lasted
    // `durationMs` as its signalling fixed it: set on the session at once, before the events that
    // report them.
    void markAnswered(const QString &sessionId, qint64 atMs);
    void fixDuration(const QString &sessionId, qint64 durationMs);

private:
    EMCallSessionPtr makeCall(const QString &username, EMCallType type, EMError *error);

    EMClient *client_ = nullptr;
    EMDelegateList<EMCallManagerDelegate> delegates_;
    QHash<QString, EMCallSessionPtr> sessions_;
};
