#pragma once

#include "tools/devserver/lib/DevSessions.h"
#include "tools/devserver/lib/LoopbackServer.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>

// The cooperation module "lomira-cooperation-mobile2" on the development server: a computed set
// of projects of the jobs module's companies (ids 501 on, so "companydetails.json" of the jobs
// module answers for them), across the five cycle codes, one of them expired; every third names
// the second sample account as its contact person, every third the first, the others none (the
// app dials the company). The projects never change; every user's collections, applications and
// saved descriptions are kept for the run under a lock. The acting user is the session's ("cert"):
// a request naming another user is refused.
class CooperationData final {
public:
    struct Project {
        QString projectId;
        QString projectName;
        QString companyId;
        QString companyName;
        int cycle = 1;  // 1 2个月, 2 6个月, 3 1年, 4 1年以上
        QString budget;
        QDateTime releaseTime;
        QString contactUserId;  // empty: none
        bool overdue = false;
        QString browseCnt;
        QString introduction;
    };
    using Now = std::function<QDateTime()>;

    static constexpr int kPageSizeLimit = 50;

    CooperationData(std::shared_ptr<DevSessions> sessions, int count = 36,
                    Now now = [] { return QDateTime::currentDateTime(); });

    void install(LoopbackServer &server);

    [[nodiscard]] const QList<Project> &projects() const { return projects_; }
    // The projects a search names, newest first, before paging: the keyword in the project's or
    // the company's name, the cycle code "1" to "4" ("0" or anything else: every cycle).
    [[nodiscard]] QList<Project> search(const QString &keyWord, const QString &cycle) const;

private:
    using Reply = LoopbackServer::Reply;
    using Request = LoopbackServer::Request;

    [[nodiscard]] Reply listReply(const Request &request) const;
    [[nodiscard]] Reply detailReply(const Request &request) const;
    [[nodiscard]] Reply keptListReply(const Request &request, bool applications) const;
    [[nodiscard]] Reply keepReply(const Request &request, bool applications, bool add);
    [[nodiscard]] Reply supplementReply(const Request &request) const;
    [[nodiscard]] Reply saveSupplementReply(const Request &request);
    [[nodiscard]] QJsonObject record(const Project &project, const QString &user) const;
    [[nodiscard]] const Project *project(const QString &projectId) const;

    std::shared_ptr<DevSessions> sessions_;
    QList<Project> projects_;
    mutable std::mutex mutex_;
    QHash<QString, QStringList> collections_;   // user -> project ids, newest first
    QHash<QString, QStringList> applications_;  // user -> project ids, newest first
    QHash<QString, QString> supplements_;       // "user/project" -> text
};
