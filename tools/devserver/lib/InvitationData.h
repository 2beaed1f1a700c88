#pragma once

#include "tools/devserver/lib/DevSessions.h"
#include "tools/devserver/lib/LoopbackServer.h"

#include <QList>
#include <QString>
#include <memory>
#include <mutex>

// "addinvited.json" of the personal module on the development server: who invited whom, kept for
// the run. The inviting user is the session's ("cert"); "invitedUserId" must be the decimal id of
// another account of the server (the other sample account), not yet invited by anyone. Every
// other request is refused with the envelope's "msg".
class InvitationData final {
public:
    explicit InvitationData(std::shared_ptr<DevSessions> sessions);

    void install(LoopbackServer &server);

    struct Invitation {
        QString userId;
        QString invitedUserId;
    };
    [[nodiscard]] QList<Invitation> received() const;

private:
    [[nodiscard]] LoopbackServer::Reply addReply(const LoopbackServer::Request &request);

    std::shared_ptr<DevSessions> sessions_;
    mutable std::mutex mutex_;
    QList<Invitation> received_;
};
