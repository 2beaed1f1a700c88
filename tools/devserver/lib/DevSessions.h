#pragma once

#include "tools/devserver/lib/LoopbackServer.h"

#include <QHash>
#include <QString>
#include <mutex>

// Who is asking: the sessions of the development server, shared by every module. A signed-in app
// sends the certificate of its login reply in the "cert" header of every request; the certificate
// names the user it was issued to (the entry module's login replies "applogin*.json" hand them
// out, add() records more). Thread-safe: handlers run on the server's threads.
class DevSessions final {
public:
    // Reads the certificates of <dataDir>/lomira-entry-mobile/applogin*.json.
    explicit DevSessions(const QString &dataDir);

    // Requests carrying `cert` in their "cert" header act as `userId`.
    void add(const QString &cert, const QString &userId);

    struct Actor {
        bool refused = false;  // an unknown certificate, or one of another user than the request names
        bool signedIn = false; // the request carries a known certificate
        QString userId;        // the session's user; without a certificate the user the request names
    };
    // The acting user of `request`. `userField` names the form field or query item in which the
    // request names its user ("userId", "accountId"); with a certificate that user must be the
    // session's (an empty field is left to the session). Without a certificate the request acts
    // as the user it names, as a development client without a login may.
    [[nodiscard]] Actor actor(const LoopbackServer::Request &request,
                              const QString &userField = QStringLiteral("userId")) const;

    // Whether some certificate names `userId`: an account of the server.
    [[nodiscard]] bool hasUser(const QString &userId) const;

    // The refusal the app shows when its session is not accepted.
    [[nodiscard]] static LoopbackServer::Reply refusal();

    // The acting user of a request that changes or reads one user's own records: an empty text,
    // with the reply to give in `refusal`, when the session is refused (the refusal above) or
    // names no user id ("参数错误").
    [[nodiscard]] QString recordOwner(const LoopbackServer::Request &request, LoopbackServer::Reply *refusal) const;

private:
    mutable std::mutex mutex_;
    QHash<QString, QString> users_;  // cert -> user id
};
