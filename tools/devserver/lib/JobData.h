#pragma once

#include "tools/devserver/lib/DevSessions.h"
#include "tools/devserver/lib/LoopbackServer.h"
#include "tools/devserver/lib/StatusData.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QPair>
#include <QList>
#include <QString>
#include <optional>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>

// The jobs module "lomira-hr-mobile2" on the development server: a computed set of jobs (most of
// them in 西安市, across the reference database's industries and positions, the three job types
// and two months of publication times) and "searchjob.json" over them. The jobs are made once,
// at construction, and never change, so the handlers share them without a lock.
//
// Each job has its detail ("jobdetails.json": every third job names the second sample account
// as its recruiter, the others none, so the app dials the company) and each company its own
// ("companydetails.json") and its jobs ("companyjob.json"). Every user's collections and
// applications ("addjoborcollection.json", "deljoborcollection.json", "queryjobapplication.json",
// "querycollection.json") and shielded companies ("queryshield.json", "searchcompany.json",
// "addshield.json", "delshield.json") are kept for the run under a lock. The acting user is the
// session's ("cert"): a request naming another user is refused. "queryownresume.json" is the
// user's resume assembled from the personal module's record, honours, tags and statuses
// (resumeSource), with the political status and the education levels as 1-based positions of the
// reference lists.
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

    // What the resume is made of: the personal record and the honours as the personal module
    // answers them, the names of the skill and hobby tags, and the user's statuses, newest first
    // (those shown in the resume give its study, training and work items).
    struct ResumeInputs {
        QJsonObject personal;
        QJsonArray honours;
        QStringList skills;
        QStringList hobbies;
        QList<StatusData::Status> statuses;
    };
    using ResumeSource = std::function<ResumeInputs(const QString &userId)>;
    // The recruiter of every third job.
    static constexpr const char *kSampleRecruiter = "10002";

    // `count` jobs; their industries and titles come from the reference database at
    // `referenceDatabase`; their times count back from `now()` at construction, which also
    // dates the publication filter of every search.
    JobData(std::shared_ptr<DevSessions> sessions, const QString &referenceDatabase, int count = 300,
            Now now = [] { return QDateTime::currentDateTime(); });

    void install(LoopbackServer &server);
    void setResumeSource(ResumeSource source) { resumeSource_ = std::move(source); }

    // The resume of `userId` as "queryownresume.json" answers it in "data".
    [[nodiscard]] QJsonObject resume(const QString &userId) const;
    // The 1-based position of `code` in a reference table of political statuses or education
    // levels, in table order; "" for a code the table does not hold.
    [[nodiscard]] QString referencePosition(const QString &table, const QString &code) const;

    [[nodiscard]] const QList<Job> &jobs() const { return jobs_; }
    // The name and the telephone of a company of "companydetails.json" (the training module's
    // organisations are these companies); empty for an id the module does not know.
    [[nodiscard]] static QString companyNameOf(const QString &companyId);
    [[nodiscard]] static QString companyTelephoneOf(const QString &companyId);

    // The jobs a search names, newest first, before paging. Empty or unknown values do not filter.
    [[nodiscard]] QList<Job> search(const QString &keyWord, const QString &site, const QString &jobCategory,
                                    const QString &industry, const QString &updateTime) const;

private:
    using Reply = LoopbackServer::Reply;
    using Request = LoopbackServer::Request;
    // A user's kept jobs (collected or applied for): job id and when.
    using Kept = QList<QPair<QString, QDateTime>>;

    [[nodiscard]] Reply searchReply(const Request &request) const;
    [[nodiscard]] Reply detailReply(const Request &request) const;
    [[nodiscard]] Reply companyReply(const Request &request) const;
    [[nodiscard]] Reply companyJobsReply(const Request &request) const;
    [[nodiscard]] Reply keepReply(const Request &request, bool add);
    [[nodiscard]] Reply keptListReply(const Request &request, bool applications) const;
    [[nodiscard]] Reply shieldListReply(const Request &request) const;
    [[nodiscard]] Reply searchCompanyReply(const Request &request) const;
    [[nodiscard]] Reply shieldReply(const Request &request, bool add);
    [[nodiscard]] Reply resumeReply(const Request &request) const;
    // The job intention and the public switch of the resume; the refresh; the two tutor forms.
    [[nodiscard]] Reply intentionReply(const Request &request) const;
    [[nodiscard]] Reply editIntentionReply(const Request &request);
    [[nodiscard]] Reply openReply(const Request &request);
    [[nodiscard]] Reply acceptedReply(const Request &request, const char *msg) const;
    // The user's intention as the resume carries it; none until one is saved (the first sample
    // account starts with one, the second without, so its applications meet the check).
    [[nodiscard]] std::optional<QJsonObject> intention(const QString &userId) const;
    // The name of a code in a table of the reference database ("" when there is none).
    [[nodiscard]] QString referenceName(const char *table, const char *nameColumn, const char *codeColumn,
                                        const QString &code) const;
    // The acting user, or empty when the request is refused.
    [[nodiscard]] QString actingUser(const Request &request) const;
    [[nodiscard]] const Job *job(const QString &jobId) const;

    std::shared_ptr<DevSessions> sessions_;
    Now now_;
    QList<Job> jobs_;
    QString referenceDatabase_;
    ResumeSource resumeSource_;
    mutable std::mutex mutex_;
    QHash<QString, Kept> collections_;
    QHash<QString, Kept> applications_;
    QHash<QString, QStringList> shields_;  // user -> company ids
    QHash<QString, QJsonObject> intentions_;  // user -> "jobBean"
    QHash<QString, QString> open_;            // user -> "isOpen"
};
