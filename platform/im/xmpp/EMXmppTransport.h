#pragma once

#include "platform/im/EMTransport.h"
#include "platform/im/xmpp/XmppSettings.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class XmppSession;

// The transport to a real XMPP server: one stream per signed-in client. A sign-in waits for the
// server at most the settings' time-out, on nobody's thread: a server that cannot be reached or
// does not answer in time is the messaging client's network error (EMErrorNetworkUnavailable). The automatic sign-in after a
// restart derives the password again from the account (EMAccountRule), so none is stored.
class EMXmppTransport final : public QObject, public EMTransport {
    Q_OBJECT
public:
    explicit EMXmppTransport(const XmppSettings &settings, QObject *parent = nullptr);
    ~EMXmppTransport() override;

    [[nodiscard]] const XmppSettings &settings() const { return settings_; }

    void attach(EMClient *client) override;
    void detach(EMClient *client) override;
    void post(std::function<void()> job) override;
    void signIn(EMClient *client, const QString &account, const QString &password, SignInDone done) override;
    void resumeSignIn(EMClient *client, const QString &account, const QString &token, SignInDone done) override;
    // A connection to the server's address and port, given up after the sign-in time-out.
    void probeService(std::function<void(bool reachable)> done) override;
    void clientSignedIn(EMClient *client) override;
    void signOut(EMClient *client, const QString &token, bool unbindDeviceToken) override;
    [[nodiscard]] bool isConnected(const EMClient *client) const override;
    void clientEnteredForeground(EMClient *) override {}
    void bindDeviceToken(EMClient *client, const QByteArray &token) override;
    [[nodiscard]] EMPushOptions pushOptions(const EMClient *client) const override;
    void setPushOptions(EMClient *client, const EMPushOptions &options) override;
    void send(EMClient *client, const EMMessagePtr &message, Progress progress, SendDone done) override;
    void sendReadAck(EMClient *client, const EMMessagePtr &message) override;
    void fetchAttachment(EMClient *client, const QString &remotePath, const QString &target, Progress progress,
                         FetchDone done) override;
    [[nodiscard]] QList<EMGroupPtr> joinedGroups(const EMClient *client) const override;
    [[nodiscard]] EMGroupPtr groupSpecification(const EMClient *client, const QString &groupId) const override;
    [[nodiscard]] QStringList contacts(const EMClient *client) const override;
    QString startCall(EMClient *client, const QString &remote, EMCallType type, EMError *error) override;
    EMErrorOpt answerCall(EMClient *client, const QString &sessionId) override;
    EMErrorOpt endCall(EMClient *client, const QString &sessionId, EMCallEndReason reason) override;

private:
    [[nodiscard]] XmppSession *signedInSession(const EMClient *client) const;
    [[nodiscard]] static QString pushOptionsFile(const EMClient *client);

    XmppSettings settings_;
    QHash<const EMClient *, XmppSession *> sessions_;
};
