/*
 * Routes each messaging operation of a client to that client's own XMPP session. attach() creates
 * the session and detach() deletes it; in between, the methods find it through sessions_. Signing
 * in and out work on the session whatever its state, while sending, fetching, calls and the group
 * and contact queries first pass signedInSession() and end with an error, an empty result or
 * nothing when it gives null. The session's handlers for messages, rooms, roster, uploads and
 * calls do the actual work. Push options are the exception: they live in a local file per account
 * and need no session.
 */
#include "platform/im/xmpp/EMXmppTransport.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DamagedFile.h"
#include "platform/foundation/DeploymentConfig.h"
#include "platform/im/EMAccountRule.h"
#include "platform/im/EMClient.h"
#include "platform/im/xmpp/XmppCallHandler.h"
#include "platform/im/xmpp/XmppMessageHandler.h"
#include "platform/im/xmpp/XmppRoomHandler.h"
#include "platform/im/xmpp/XmppRosterHandler.h"
#include "platform/im/xmpp/XmppSession.h"
#include "platform/im/xmpp/XmppUploadHandler.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <utility>

XmppSettings XmppSettings::fromDeploymentConfig() {
    XmppSettings s;
    s.host = DeploymentConfig::value(QStringLiteral("messagingHost"));
    const int port = DeploymentConfig::value(QStringLiteral("messagingPort")).toInt();
    // Text that is no number becomes 0 in toInt(), so a missing or malformed port fails this test
    // and s.port keeps its initial value. 5222 is taken; 0 and 70000 are not, and the upper bound
    // also keeps the cast to 16 bits from wrapping.
    if (port > 0 && port < 65536) s.port = quint16(port);
    s.domain = DeploymentConfig::value(QStringLiteral("messagingDomain"));
    s.conferenceDomain = DeploymentConfig::value(QStringLiteral("messagingConferenceDomain"));
    s.uploadService = DeploymentConfig::value(QStringLiteral("messagingUploadService"));
    const int timeout = DeploymentConfig::value(QStringLiteral("messagingSignInTimeoutMs")).toInt();
    // Zero, negative and unreadable time-outs leave the initial one in place.
    if (timeout > 0) s.signInTimeoutMs = timeout;
    return s;
}

EMXmppTransport::EMXmppTransport(const XmppSettings &settings, QObject *parent)
    : QObject(parent), settings_(settings) {}

EMXmppTransport::~EMXmppTransport() {
    // The hash holds plain pointers, so the sessions of clients that never detached are deleted
    // here.
    qDeleteAll(sessions_);
}

// Gives null both for a client that was never attached and for one whose session is not signed in;
// callers need not tell the two apart.
XmppSession *EMXmppTransport::signedInSession(const EMClient *client) const {
    XmppSession *session = sessions_.value(client);
    return session && session->isSignedIn() ? session : nullptr;
}

void EMXmppTransport::attach(EMClient *client) {
    // A second attach of the same client keeps the existing session; inserting again would lose
    // the pointer to it and leak it.
    if (!sessions_.contains(client)) sessions_.insert(client, new XmppSession(client, settings_));
}

void EMXmppTransport::detach(EMClient *client) {
    // take() removes the entry before the delete, so no later lookup finds the dying session. For
    // an unknown client it gives null, and deleting null does nothing.
    delete sessions_.take(client);
}

void EMXmppTransport::post(std::function<void()> job) {
    // The queued connection runs the job from the event loop of the transport's thread, never
    // inside this call, even when the caller is already on that thread. Jobs still waiting when
    // the transport is destroyed are dropped.
    QMetaObject::invokeMethod(this, std::move(job), Qt::QueuedConnection);
}

void EMXmppTransport::signIn(EMClient *client, const QString &account, const QString &password, SignInDone done) {
    // The plain lookup is needed here, as signedInSession() would refuse every session that has
    // yet to sign in.
    XmppSession *session = sessions_.value(client);
    if (!session) {
        // This answer needs no network, so done runs before signIn() returns; callers must be
        // ready for that.
        if (done) done(EMError{EMErrorNetworkUnavailable, QStringLiteral("no service")}, QString());
        return;
    }
    // The server keeps no token for us: an automatic sign-in derives the password again.
    session->signIn(account, password, [done = std::move(done)](const EMErrorOpt &error) {
        if (done) done(error, QString());
    });
}

void EMXmppTransport::resumeSignIn(EMClient *client, const QString &account, const QString &, SignInDone done) {
    // The stored token is ignored, and the outcome takes the same path as that of a typed
    // password.
    signIn(client, account, EMAccountRule::passwordForAccount(account), std::move(done));
}

void EMXmppTransport::probeService(std::function<void(bool reachable)> done) {
    settings_.streams->probe(settings_, this, std::move(done));
}

void EMXmppTransport::clientSignedIn(EMClient *client) {
    if (XmppSession *session = signedInSession(client)) session->start();
}

void EMXmppTransport::signOut(EMClient *client, const QString &, bool) {
    // Looks up the session without asking whether it is signed in, so that a sign-in still under
    // way is ended too.
    if (XmppSession *session = sessions_.value(client)) session->signOut();
}

bool EMXmppTransport::isConnected(const EMClient *client) const {
    const XmppSession *session = signedInSession(client);
    // Being signed in is not enough: the session must also report a live connection.
    return session && session->isConnected();
}

void EMXmppTransport::bindDeviceToken(EMClient *, const QByteArray &) {
    // There is no push service on this server; a device token has nowhere to go.
}

QString EMXmppTransport::pushOptionsFile(const EMClient *client) {
    return Container::appData() + QStringLiteral("/im/") + client->currentUsername() + QStringLiteral("/push.json");
}

EMPushOptions EMXmppTransport::pushOptions(const EMClient *client) const {
    EMPushOptions options;
    QFile file(pushOptionsFile(client));
    // Without a user name the path would belong to no account. A file that does not open is the
    // normal case for an account that never changed its options, and gives the defaults.
    if (client->currentUsername().isEmpty() || !file.open(QIODevice::ReadOnly)) return options;
    QJsonParseError error;
    // At most 64 KiB are read, which bounds the memory used; a longer object is cut off and then
    // fails to parse.
    const QJsonDocument document = QJsonDocument::fromJson(file.read(64 * 1024), &error);
    file.close();
    // Options that cannot be read are kept beside for inspection; the next change writes new ones.
    if (file.size() > 0 && (error.error != QJsonParseError::NoError || !document.isObject()))
        DamagedFile::setAside(pushOptionsFile(client));
    // After a failed parse this object is empty, so the nickname comes out empty and the display
    // style 0.
    const QJsonObject o = document.object();
    options.nickname = o.value(QStringLiteral("nickname")).toString();
    options.displayStyle = o.value(QStringLiteral("displayStyle")).toInt();
    return options;
}

void EMXmppTransport::setPushOptions(EMClient *client, const EMPushOptions &options) {
    // With nobody signed in there is no account folder to write to, and the change is dropped.
    if (client->currentUsername().isEmpty()) return;
    // A failed write keeps the options stored before.
    AtomicFile::save(pushOptionsFile(client),
                     QJsonDocument(QJsonObject{{"nickname", options.nickname}, {"displayStyle", options.displayStyle}})
                         .toJson(QJsonDocument::Compact));
}

void EMXmppTransport::send(EMClient *client, const EMMessagePtr &message, Progress progress, SendDone done) {
    XmppSession *session = signedInSession(client);
    EMErrorOpt error;
    // The session test must stay first, because the branches after it dereference the session. A
    // single chat needs a receiver that yields a peer address; every other chat type needs a room
    // this account has joined.
    if (!session) error = EMError{EMErrorUserNotLogin, QStringLiteral("not signed in")};
    else if (message->chatType == EMChatTypeChat && session->peerOf(session->jidOf(message->to)).isEmpty())
        error = EMError{EMErrorMessageInvalid, QStringLiteral("no receiver")};
    else if (message->chatType != EMChatTypeChat && !session->rooms().group(message->to))
        error = EMError{EMErrorGroupNotJoined, QStringLiteral("not a member")};
    if (error) {
        // The refusal is posted, so done runs only after send() has returned, just as the caller
        // expects of a network answer. Progress is not reported for a refused message.
        post([done, error] {
            if (done) done(error);
        });
        return;
    }
    session->messages().send(message, std::move(progress), std::move(done));
}

void EMXmppTransport::sendReadAck(EMClient *client, const EMMessagePtr &message) {
    if (XmppSession *session = signedInSession(client)) session->messages().sendDisplayed(message);
}

void EMXmppTransport::fetchAttachment(EMClient *client, const QString &remotePath, const QString &target,
                                      Progress progress, FetchDone done) {
    XmppSession *session = signedInSession(client);
    if (!session) {
        // Posted for the same reason as in send(): the callback must not run inside the caller's
        // own call.
        post([done] {
            if (done) done(EMError{EMErrorUserNotLogin, QStringLiteral("not signed in")});
        });
        return;
    }
    session->uploads().download(remotePath, target, std::move(progress), std::move(done));
}

QList<EMGroupPtr> EMXmppTransport::joinedGroups(const EMClient *client) const {
    const XmppSession *session = signedInSession(client);
    return session ? session->rooms().joinedGroups() : QList<EMGroupPtr>{};
}

EMGroupPtr EMXmppTransport::groupSpecification(const EMClient *client, const QString &groupId) const {
    const XmppSession *session = signedInSession(client);
    return session ? session->rooms().group(groupId) : nullptr;
}

QStringList EMXmppTransport::contacts(const EMClient *client) const {
    const XmppSession *session = signedInSession(client);
    return session ? session->roster().contacts() : QStringList{};
}

QString EMXmppTransport::startCall(EMClient *client, const QString &remote, EMCallType type, EMError *error) {
    XmppSession *session = signedInSession(client);
    if (!session) {
        // Calls report failure at once through the out parameter, which may be null; the empty id
        // tells the caller that no call began.
        if (error) *error = EMError{EMErrorUserNotLogin, QStringLiteral("not signed in")};
        return {};
    }
    return session->calls().start(remote, type, error);
}

EMErrorOpt EMXmppTransport::answerCall(EMClient *client, const QString &sessionId) {
    XmppSession *session = signedInSession(client);
    if (!session) return EMError{EMErrorNetworkUnavailable, QStringLiteral("offline")};
    return session->calls().answer(sessionId);
}

EMErrorOpt EMXmppTransport::endCall(EMClient *client, const QString &sessionId, EMCallEndReason reason) {
    XmppSession *session = signedInSession(client);
    // Without a signed-in session no call can be running, so the id is reported as unknown rather
    // than the network as missing, unlike in answerCall().
    if (!session) return EMError{EMErrorCallInvalidId, QStringLiteral("no such call")};
    return session->calls().end(sessionId, reason);
}
