/*
 * Keeps the running one-to-one calls by session id, passes requests on to the client's transport,
 * and turns service events into session state and delegate calls. Outgoing sessions enter the map
 * through registerOutgoing(), incoming ones through handleIncoming(), and handleTerminated() takes
 * them out. An event for an id that is not in the map is dropped. Where an event changes the
 * status, the session is updated first, so delegates see the new state.
 */
#include "platform/im/EMCallManager.h"

#include "platform/foundation/Clock.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMTransport.h"

#include <QCoreApplication>
#include <QThread>

EMCallManager::EMCallManager(EMClient *client) : QObject(client), client_(client) {}

EMCallSessionPtr EMCallManager::makeVoiceCall(const QString &username, EMError *error) {
    return makeCall(username, EMCallTypeVoice, error);
}

EMCallSessionPtr EMCallManager::makeVideoCall(const QString &username, EMError *error) {
    return makeCall(username, EMCallTypeVideo, error);
}

EMCallSessionPtr EMCallManager::makeCall(const QString &username, EMCallType type, EMError *error) {
    EMError failure;
    const QString id = client_->transport() ? client_->transport()->startCall(client_, username, type, &failure)
                                            : QString();
    if (id.isEmpty()) {
        if (!client_->transport()) failure = EMError{EMErrorNetworkUnavailable, QStringLiteral("no service")};
        if (error) *error = failure;
        return nullptr;
    }
    // The session must have been registered with registerOutgoing() by the time startCall()
    // returns; without that the caller gets null although the call has an id.
    return sessions_.value(id);
}

EMErrorOpt EMCallManager::answerCall(const QString &sessionId) {
    if (QThread::currentThread() != thread()) {
        EMErrorOpt result;
        // Blocks the worker until the manager's thread has run the call, which is why the lambda
        // may write to the local result. The thread check above is essential, since a blocking
        // queued call to one's own thread deadlocks. For the same reason the manager's thread must
        // not be waiting for this worker.
        QMetaObject::invokeMethod(this, [&] { result = answerCall(sessionId); }, Qt::BlockingQueuedConnection);
        return result;
    }
    if (!client_->transport()) return EMError{EMErrorNetworkUnavailable, QStringLiteral("no service")};
    return client_->transport()->answerCall(client_, sessionId);
}

EMErrorOpt EMCallManager::endCall(const QString &sessionId, EMCallEndReason reason) {
    if (!client_->transport()) return EMError{EMErrorNetworkUnavailable, QStringLiteral("no service")};
    return client_->transport()->endCall(client_, sessionId, reason);
}

void EMCallManager::addDelegate(EMCallManagerDelegate *delegate, QObject *owner) {
    delegates_.add(delegate, owner);
}

void EMCallManager::removeDelegate(EMCallManagerDelegate *delegate) {
    delegates_.remove(delegate);
}

void EMCallManager::handleIncoming(const QString &sessionId, const QString &remote, EMCallType type) {
    auto session = std::make_shared<EMCallSession>(sessionId, remote, type, false);
    session->status = EMCallSessionStatusRinging;
    // Stored before the delegates hear of the call, so one that asks sessionWithId() right away
    // finds it.
    sessions_.insert(sessionId, session);
    delegates_.forEach([&](EMCallManagerDelegate *d) { d->didReceiveCallIncoming(session); });
}

void EMCallManager::handleConnected(const QString &sessionId) {
    const EMCallSessionPtr session = sessions_.value(sessionId);
    if (!session) return;
    // A connected event that arrives after the accepted one does not take the status back, but
    // delegates are still told.
    if (session->status != EMCallSessionStatusAccepted) session->status = EMCallSessionStatusConnected;
    delegates_.forEach([&](EMCallManagerDelegate *d) { d->didReceiveCallConnected(session); });
}

void EMCallManager::handleAccepted(const QString &sessionId) {
    const EMCallSessionPtr session = sessions_.value(sessionId);
    if (!session) return;
    session->status = EMCallSessionStatusAccepted;
    // Keeps a time already set by markAnswered() or an earlier accepted event, so the counted
    // duration does not jump.
    if (session->answeredAtMs < 0) session->answeredAtMs = Clock::monotonicMs();
    delegates_.forEach([&](EMCallManagerDelegate *d) { d->didReceiveCallAccepted(session); });
}

void EMCallManager::markAnswered(const QString &sessionId, qint64 atMs) {
    if (const EMCallSessionPtr session = sessions_.value(sessionId); session && session->answeredAtMs < 0) {
        session->answeredAtMs = atMs;
    }
}

void EMCallManager::fixDuration(const QString &sessionId, qint64 durationMs) {
    // The first value stands: after 65000, a later 64000 is ignored.
    if (const EMCallSessionPtr session = sessions_.value(sessionId); session && session->durationMs < 0) {
        session->durationMs = durationMs;
    }
}

void EMCallManager::handleTerminated(const QString &sessionId, int reason) {
    // take() removes the session before the delegates run, so a second termination for the same id
    // reports nothing. The shared pointer held here keeps the session alive while they are told.
    const EMCallSessionPtr session = sessions_.take(sessionId);
    if (!session) return;
    session->status = EMCallSessionStatusDisconnected;
    delegates_.forEach([&](EMCallManagerDelegate *d) { d->didReceiveCallTerminated(session, reason, std::nullopt); });
}

void EMCallManager::handleNetworkChanged(const QString &sessionId, int status) {
    const EMCallSessionPtr session = sessions_.value(sessionId);
    if (!session) return;
    // The network status is only passed on; the session does not record it.
    delegates_.forEach([&](EMCallManagerDelegate *d) { d->didReceiveCallNetworkChanged(session, status); });
}
