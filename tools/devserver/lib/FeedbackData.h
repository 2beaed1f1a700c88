#pragma once

#include "tools/devserver/lib/DevSessions.h"
#include "tools/devserver/lib/LoopbackServer.h"

#include <QList>
#include <QString>
#include <memory>
#include <mutex>

// "addfeedback.json" of the personal module on the development server: keeps, for the run, every
// opinion it accepts with the session's user and the contact, so a run can show what was sent.
class FeedbackData final {
public:
    explicit FeedbackData(std::shared_ptr<DevSessions> sessions);

    void install(LoopbackServer &server);

    struct Feedback {
        QString userId;
        QString content;
        QString phone;
        QString email;
    };
    [[nodiscard]] QList<Feedback> received() const;

private:
    [[nodiscard]] LoopbackServer::Reply addReply(const LoopbackServer::Request &request);

    std::shared_ptr<DevSessions> sessions_;
    mutable std::mutex mutex_;
    QList<Feedback> received_;
};
