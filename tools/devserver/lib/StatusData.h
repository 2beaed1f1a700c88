#pragma once

#include "tools/devserver/lib/DevSessions.h"
#include "tools/devserver/lib/LoopbackServer.h"
#include "tools/devserver/lib/ScheduleData.h"

#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <memory>
#include <mutex>

// The statuses of the personal module "lomira-personal-mobile2" on the development server: each
// user's study, training, full-time and part-time work statuses with the experiences of the work
// statuses, kept in memory for the run. They start from data/lomira-personal-mobile2/
// statuses-sample.json, dated relative to `today` ("daysAgo"); a status made more than seven days
// before today can no longer be deleted ("deleteFlag" "0"). The timeline, the detail queries, the
// adds and updates, the delete, the resume switch and the experiences change what the next query
// answers.
//
// The acting user is the session's ("cert"); ids of statuses and experiences of another user are
// refused as unknown, so nobody changes or shows another user's status.
class StatusData final {
public:
    static constexpr const char *kModule = "lomira-personal-mobile2";
    // A status older than this many days is kept for good.
    static constexpr int kDeletableDays = 7;

    struct Experience {
        QString id;
        QString time;
        QString content;
    };
    struct Status {
        QString id;
        QString kind;     // "1" study, "2" training, "3" full-time work, "4" part-time work
        QString time;     // "yyyy-MM-dd"
        QDate created;
        bool shown = true;
        // The detail as its query answers it (study, training or work keys).
        QJsonObject detail;
        QList<Experience> experiences;
    };
    // One organisation of the event editor's chooser: a status shown in the resume.
    using Unit = ScheduleData::Unit;

    StatusData(const QString &dataDir, std::shared_ptr<DevSessions> sessions, const QDate &today = QDate::currentDate());

    void install(LoopbackServer &server);

    [[nodiscard]] QList<Status> statuses(const QString &userId) const;
    // The school, institution or company of each status the user shows, in timeline order.
    [[nodiscard]] QList<Unit> units(const QString &userId) const;
    // Adds a status as the app's add request would; returns its id.
    QString add(const QString &userId, Status status);

private:
    using Reply = LoopbackServer::Reply;
    using Request = LoopbackServer::Request;

    [[nodiscard]] Reply listReply(const Request &request) const;
    [[nodiscard]] Reply detailReply(const Request &request, const QString &kind, const QString &idKey) const;
    [[nodiscard]] Reply saveReply(const Request &request, const QString &kind, const QString &idKey);
    [[nodiscard]] Reply deleteReply(const Request &request);
    [[nodiscard]] Reply displayReply(const Request &request);
    [[nodiscard]] Reply experienceListReply(const Request &request) const;
    [[nodiscard]] Reply experienceSaveReply(const Request &request, bool update);
    [[nodiscard]] Reply experienceDeleteReply(const Request &request);
    // The acting user of a request, or empty (the reply to give in `refusal`).
    [[nodiscard]] QString actingUser(const Request &request, Reply *refusal) const;
    // The status `id` of `userId` (of `kind` when given), or null; the mutex is held.
    [[nodiscard]] Status *findLocked(const QString &userId, const QString &id, const QString &kind = QString());
    [[nodiscard]] const Status *findLocked(const QString &userId, const QString &id,
                                           const QString &kind = QString()) const;
    [[nodiscard]] QJsonObject entryOf(const Status &status) const;
    [[nodiscard]] static QString nameOf(const Status &status);

    std::shared_ptr<DevSessions> sessions_;
    QDate today_;
    mutable std::mutex mutex_;
    QHash<QString, QList<Status>> statuses_;
    int nextStatus_ = 1;
    int nextExperience_ = 1;
};
