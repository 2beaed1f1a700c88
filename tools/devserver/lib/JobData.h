#pragma once

#include "tools/devserver/lib/DevSessions.h"
#include "tools/devserver/lib/LoopbackServer.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

// The jobs module "lomira-hr-mobile2" on the development server: a computed set of jobs (most of
// them in 西安市, across the reference database's industries and positions, the three job types
// and two months of publication times) and "searchjob.json" over them. The jobs are made once,
// at construction, and never change, so the handlers share them without a lock.
class JobData final {
public:
    struct Job {
        QString jobId;
        QString jobTitle;
        QString companyId;
        QString companyName;
        QString salaryRange;
        QString site;      // the whole address
        QString siteCode;  // its district's area code
        QString industry;  // the industry code of the reference database
        int jobCategory = 0;  // 0 全职, 1 兼职, 2 实习
        QDateTime createTime;
        QString browseCnt;
    };
    using Now = std::function<QDateTime()>;

    // `count` jobs; their industries and titles come from the reference database at
    // `referenceDatabase`; their times count back from `now()` at construction, which also
    // dates the publication filter of every search.
    JobData(std::shared_ptr<DevSessions> sessions, const QString &referenceDatabase, int count = 300,
            Now now = [] { return QDateTime::currentDateTime(); });

    void install(LoopbackServer &server);

    [[nodiscard]] const QList<Job> &jobs() const { return jobs_; }

    // The jobs a search names, newest first, before paging. Empty or unknown values do not filter.
    [[nodiscard]] QList<Job> search(const QString &keyWord, const QString &site, const QString &jobCategory,
                                    const QString &industry, const QString &updateTime) const;

private:
    [[nodiscard]] LoopbackServer::Reply searchReply(const LoopbackServer::Request &request) const;

    std::shared_ptr<DevSessions> sessions_;
    Now now_;
    QList<Job> jobs_;
};
