#pragma once

#include "platform/im/EMCallSession.h"
#include "platform/im/EMError.h"
#include "platform/im/EMGroup.h"
#include "platform/im/EMMessage.h"
#include "platform/im/EMPushOptions.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class EMClient;

// What a messaging client needs of the network beneath it. One transport serves any number of
// clients (each attaches itself); every operation names the client it is for. Two kinds exist:
// the in-process EMService (unit tests play the other side through it) and the XMPP transport
// (a real server, used by the app). Whatever a transport reports to a client it hands to the
// main thread through post(), in the order it happened.
class EMTransport {
public:
    using Progress = std::function<void(int percent)>;
    using SendDone = std::function<void(const EMErrorOpt &error)>;
    using FetchDone = std::function<void(const EMErrorOpt &error)>;

    virtual ~EMTransport() = default;

    // The transport every client uses unless it is given one: the app installs the transport
    // of its deployment settings at start-up; without one it is EMService::defaultService().
    [[nodiscard]] static EMTransport *defaultTransport();
    // Takes ownership; null goes back to the in-process service.
    static void setDefaultTransport(EMTransport *transport);

    virtual void attach(EMClient *client) = 0;
    virtual void detach(EMClient *client) = 0;
    // Runs the job on the main thread after everything posted before it.
    virtual void post(std::function<void()> job) = 0;

    // Signs the client in as `account`. Nothing waits for it: `done` gets the outcome on the main
    // thread (on success `token` is what a later automatic sign-in presents), at once when the
    // answer needs no network (a service in the process), else once the server answered or the
    // sign-in time-out passed. It is never called after signOut() for this client or its detach,
    // which end a sign-in still under way.
    using SignInDone = std::function<void(const EMErrorOpt &error, const QString &token)>;
    virtual void signIn(EMClient *client, const QString &account, const QString &password, SignInDone done) = 0;
    // The automatic sign-in of a stored account, the same way.
    virtual void resumeSignIn(EMClient *client, const QString &account, const QString &token, SignInDone done) = 0;
    // Whether the service answers at all now, found without blocking: `done` runs on the main
    // thread, later. A sign-in tried again and again while the service is away asks this first,
    // so that a server that takes connections into nowhere does not hold the app for its time-out
    // each time. By default (a service in the process) it is there.
    virtual void probeService(std::function<void(bool reachable)> done) {
        post([done = std::move(done)] {
            if (done) done(true);
        });
    }
    // The client has opened the account's store and now takes events (waiting messages come).
    virtual void clientSignedIn(EMClient *client) = 0;
    virtual void signOut(EMClient *client, const QString &token, bool unbindDeviceToken) = 0;
    [[nodiscard]] virtual bool isConnected(const EMClient *client) const = 0;
    virtual void clientEnteredBackground(EMClient *) {}
    virtual void clientEnteredForeground(EMClient *client) = 0;

    virtual void bindDeviceToken(EMClient *client, const QByteArray &token) = 0;
    [[nodiscard]] virtual EMPushOptions pushOptions(const EMClient *client) const = 0;
    virtual void setPushOptions(EMClient *client, const EMPushOptions &options) = 0;

    // Sends the message (its attachments first). `done` runs on the main thread once the
    // transport took the message over or failed; events the send causes come after it.
    virtual void send(EMClient *client, const EMMessagePtr &message, Progress progress, SendDone done) = 0;
    virtual void sendReadAck(EMClient *client, const EMMessagePtr &message) = 0;
    // Tells the sender that a received message arrived (delivery receipt).
    virtual void sendDeliveryAck(EMClient *, const EMMessagePtr &) {}
    // Fetches an attachment into `target`, off the main thread; callbacks on the main thread.
    virtual void fetchAttachment(EMClient *client, const QString &remotePath, const QString &target,
                                 Progress progress, FetchDone done) = 0;
    // A small part of a received message (thumbnail, voice) that the transport can copy at once,
    // before the message is handed over; false when it must be fetched afterwards.
    virtual bool copyAttachmentNow(EMClient *, const QString &, const QString &) { return false; }

    [[nodiscard]] virtual QList<EMGroupPtr> joinedGroups(const EMClient *client) const = 0;
    [[nodiscard]] virtual EMGroupPtr groupSpecification(const EMClient *client, const QString &groupId) const = 0;
    [[nodiscard]] virtual QStringList contacts(const EMClient *client) const = 0;

    // A call session id, or empty with the error.
    virtual QString startCall(EMClient *client, const QString &remote, EMCallType type, EMError *error) = 0;
    virtual EMErrorOpt answerCall(EMClient *client, const QString &sessionId) = 0;
    virtual EMErrorOpt endCall(EMClient *client, const QString &sessionId, EMCallEndReason reason) = 0;
};
