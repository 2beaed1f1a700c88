/*
 * Sends the requests of the jobs service and turns their replies into entities, texts or delegate
 * calls. Most requests run through sendJudged, which sorts out refused replies, and those that
 * need an object as data add requestDataObject on top. The shield change goes to the network
 * handle directly, because it needs the server's words even when refused. The network handle, the
 * personal service and the database are created or fetched on first use. The URL and form builders
 * hold no state and are meant to be called before a request.
 */
#include "jobs/QX_FindJobServers.h"

#include "core/net/QX_NetworkHandle.h"
#include "core/net/QX_ReplyEnvelope.h"
#include "core/net/QX_UrlQuery.h"
#include "core/refdb/QX_SqliteManager.h"
#include "me/profile/QX_PersonalServers.h"
#include "platform/foundation/TextNumber.h"

#include <QJsonArray>

// The requests of the jobs service. The option tables, the address forms and the resume records
// it builds live in QX_FindJobOptionTables.cpp, QX_FindJobAddresses.cpp and
// QX_FindJobResumeRecords.cpp.

QX_FindJobServers::QX_FindJobServers() = default;

// The edit type decides which sections the resume editor's methods build.
QX_FindJobServers::QX_FindJobServers(qint64 editResumeType) : editTypes_(editResumeType) {}

QX_FindJobServers::~QX_FindJobServers() = default;

// Creates the network handle on first use, unless setAfHandle has already put one in place.
QX_NetworkHandle *QX_FindJobServers::afHandle() {
    if (!afHandle_) {
        afHandle_ = std::make_unique<QX_NetworkHandle>();
    }
    return afHandle_.get();
}

// Takes ownership of the handle and destroys the previous one. After a null handle, the next
// request creates a default one.
void QX_FindJobServers::setAfHandle(std::unique_ptr<QX_NetworkHandle> handle) { afHandle_ = std::move(handle); }

// The manager is shared, so only a plain pointer is kept and nothing is deleted here.
// createDataBase runs once for each service object, before its first query.
QX_SqliteManager *QX_FindJobServers::sqliteManager() {
    if (!sqliteManager_) {
        sqliteManager_ = QX_SqliteManager::shareSqliteManager();
        sqliteManager_->createDataBase();
    }
    return sqliteManager_;
}

QX_PersonalServers *QX_FindJobServers::perServers() {
    if (!perServers_) {
        perServers_ = std::make_unique<QX_PersonalServers>();
    }
    return perServers_.get();
}

QList<QX_CityEntity> QX_FindJobServers::areaRows() { return sqliteManager()->selectCityInfo(); }

// Loads a list of jobs from any URL that answers in this form; the collected and recruitment lists
// use it too. The area rows are read from the local database when an accepted reply arrives, and
// jobsFromReply gets them together with the reply.
void QX_FindJobServers::requestFindJobApplyListWithURL(const QString &url, JobListSuccess success, Failed failed) {
    sendJudged(
        url, nullptr,
        [this, success](const QJsonValue &reply) {
            const QList<QX_FindJobEntity> jobs = jobsFromReply(reply, areaRows());
            if (success) {
                success(jobs);
            }
        },
        std::move(failed));
}

// ---- the job and company detail, the records and shielding ----

namespace {
using JobKind = QX_UrlQuery::Kind;
const QString kShieldRequestFailed = QStringLiteral("网络开小差");
}  // namespace

// The common path of a request. A null form sends the plain request, otherwise the form is posted.
// A refused reply and a failed connection both end in failed, without a reason, so callers can't
// tell them apart. accepted is called without a check and must not be empty, while failed may be.
// The form is read before this method returns, so a reference to the caller's parameters is
// enough.
void QX_FindJobServers::sendJudged(const QString &url, const QX_FormParameters *form,
                                   std::function<void(const QJsonValue &)> accepted, Failed failed) {
    auto onReply = [accepted, failed](const QJsonValue &reply) {
        if (!QX_ReplyEnvelope(reply).isSuccess()) {
            if (failed) {
                failed();
            }
            return;
        }
        accepted(reply);
    };
    auto onFail = [failed] {
        if (failed) {
            failed();
        }
    };
    if (form) {
        afHandle()->postJSONWithUrl(url, *form, onReply, onFail);
    } else {
        afHandle()->JSONDataWithUrl(url, onReply, onFail);
    }
}

// Narrows sendJudged to replies whose data is a JSON object. An accepted reply with an array, null
// or no data counts as a failure, so the callers never parse an empty object by mistake. failed is
// copied, not moved, because both the check here and sendJudged need it.
void QX_FindJobServers::requestDataObject(const QString &url, std::function<void(const QJsonObject &)> accepted,
                                          Failed failed) {
    sendJudged(
        url, nullptr,
        [accepted, failed](const QJsonValue &reply) {
            const QJsonValue data = QX_ReplyEnvelope(reply).data();
            if (!data.isObject()) {
                if (failed) {
                    failed();
                }
                return;
            }
            accepted(data.toObject());
        },
        failed);
}

void QX_FindJobServers::requestFindJobJobDetailMessageWithURL(const QString &url, PositionSuccess success,
                                                              Failed failed) {
    requestDataObject(
        url,
        [this, success](const QJsonObject &data) {
            QX_FindJobPositionDetailEntity job = QX_FindJobPositionDetailEntity::fromReply(data);
            // The address is rewritten before success sees the entity, so screens receive the
            // display form and need no rewriting of their own.
            job.site = interceptionAddressForJobDetail(job.site);
            if (success) {
                success(job);
            }
        },
        failed);
}

void QX_FindJobServers::requestFindJobCompanyDetailMessageWithURL(const QString &url, CompanySuccess success,
                                                                  Failed failed) {
    requestDataObject(
        url,
        [this, success](const QJsonObject &data) {
            QX_FindJobCompanyDetailEntity company = QX_FindJobCompanyDetailEntity::fromReply(data);
            // As with the job's site, the company's address is converted here once, before the
            // entity is handed over.
            company.companyStreets = interceptionAddressForCommpanyDetail(company.companyStreets);
            if (success) {
                success(company);
            }
        },
        failed);
}

void QX_FindJobServers::requestFindJobCollectedListWithURL(const QString &url, JobListSuccess success, Failed failed) {
    requestFindJobApplyListWithURL(url, std::move(success), std::move(failed));
}

void QX_FindJobServers::requestFindJobRecuitmentListWithURL(const QString &url, JobListSuccess success,
                                                            Failed failed) {
    requestFindJobApplyListWithURL(url, std::move(success), std::move(failed));
}

// Posts a form and passes on the server's message. The resume, application and intention
// submissions below all end here, so a change to this method changes each of them.
void QX_FindJobServers::upLoadFindJobJACDatailDateWithURL(const QString &url, const QX_FormParameters &parameters,
                                                          MessageSuccess success, Failed failed) {
    sendJudged(
        url, &parameters,
        [success](const QJsonValue &reply) {
            if (success) {
                success(QX_ReplyEnvelope(reply).msg());
            }
        },
        failed);
}

// Loads a list of companies and reports through the delegate instead of callbacks. The delegate is
// looked up when the reply arrives, so one that has gone by then is skipped. A reply without a
// "list" array gives an empty list, not a failure.
void QX_FindJobServers::requestFindJobShareCommpanyWithUrl(const QString &url) {
    sendJudged(
        url, nullptr,
        [this](const QJsonValue &reply) {
            const QJsonValue list = QX_ReplyEnvelope(reply).dataObject().value(QStringLiteral("list"));
            QVariantList companies;
            for (const QJsonValue &element : list.toArray()) {
                const QJsonObject item = element.toObject();
                // Ids and names both go through jobText, so the receiver finds them as text under
                // the same two keys.
                companies.append(QVariantMap{
                    {QStringLiteral("companyName"), QX_FindJobEntity::jobText(item.value(QStringLiteral("companyName")))},
                    {QStringLiteral("companyId"), QX_FindJobEntity::jobText(item.value(QStringLiteral("companyId")))}});
            }
            if (QX_FindJobServersDelegate *delegate = delegate_.get()) {
                delegate->backDataToController(companies);
            }
        },
        [this] {
            if (QX_FindJobServersDelegate *delegate = delegate_.get()) {
                delegate->backDataFailed();
            }
        });
}

// The delegate form of the call below: the same texts and flag go to backIfShieldSucceedMsg.
void QX_FindJobServers::shieldCompanySucceedWithUrl(const QString &url) {
    shieldCompanySucceedWithUrl(url, [this](const QString &text, bool accepted) {
        if (QX_FindJobServersDelegate *delegate = delegate_.get()) {
            delegate->backIfShieldSucceedMsg(text, accepted);
        }
    });
}

// Does not use sendJudged, since that would drop the message of a refusal. The answer gets the
// text to show and whether the change was accepted.
void QX_FindJobServers::shieldCompanySucceedWithUrl(const QString &url, ShieldAnswer answer) {
    afHandle()->JSONDataWithUrl(
        url,
        [answer](const QJsonValue &reply) {
            const QX_ReplyEnvelope envelope(reply);
            // A refusal that says nothing still says the change failed.
            if (answer) {
                // An accepted change passes the server's message as it is, even when empty; the
                // fallback text is used only for a refusal.
                answer(envelope.isSuccess() ? envelope.msg() : envelope.msgOr(kShieldRequestFailed),
                       envelope.isSuccess());
            }
        },
        [answer] {
            if (answer) {
                answer(kShieldRequestFailed, false);
            }
        });
}

QVariantMap QX_FindJobServers::getMyResumeSharedMessage() {
    return {{QStringLiteral("titleName"), QStringLiteral("+屏蔽公司")},
            {QStringLiteral("subTitleName"), QStringLiteral("  已屏蔽的公司")}};
}

// The URL builders mark each value as Id or Text, and checkedUrlWithEndpoint treats it by that
// kind, so a new parameter needs the right one.
QString QX_FindJobServers::jobDetailsUrl(const QString &base, const QString &userId, const QString &jobId) {
    return QX_UrlQuery::checkedUrlWithEndpoint(base, QStringLiteral("jobdetails.json"),
                                               {{QStringLiteral("userId"), userId, JobKind::Id},
                                                {QStringLiteral("jobId"), jobId, JobKind::Id}});
}

QString QX_FindJobServers::companyDetailsUrl(const QString &base, const QString &companyId) {
    return QX_UrlQuery::checkedUrlWithEndpoint(base, QStringLiteral("companydetails.json"),
                                               {{QStringLiteral("companyId"), companyId, JobKind::Id}});
}

// Asks for a single page of 100 jobs; no request here fetches a second page.
QString QX_FindJobServers::companyJobsUrl(const QString &base, const QString &companyId) {
    return QX_UrlQuery::checkedUrlWithEndpoint(base, QStringLiteral("companyjob.json"),
                                               {{QStringLiteral("companyId"), companyId, JobKind::Id},
                                                {QStringLiteral("pageIndex"), QStringLiteral("1"), JobKind::Id},
                                                {QStringLiteral("pageSize"), QStringLiteral("100"), JobKind::Id}});
}

QString QX_FindJobServers::userListUrl(const QString &base, const QString &endpoint, const QString &userId) {
    return QX_UrlQuery::checkedUrlWithEndpoint(base, endpoint, {{QStringLiteral("userId"), userId, JobKind::Id}});
}

// The company name is free text typed by a user, hence the Text kind; the ids and paging numbers
// stay Id. Only the first 20 matches are asked for.
QString QX_FindJobServers::searchCompanyUrl(const QString &base, const QString &userId, const QString &name) {
    return QX_UrlQuery::checkedUrlWithEndpoint(base, QStringLiteral("searchcompany.json"),
                                               {{QStringLiteral("userId"), userId, JobKind::Id},
                                                {QStringLiteral("companyName"), name, JobKind::Text},
                                                {QStringLiteral("pageIndex"), QStringLiteral("1"), JobKind::Id},
                                                {QStringLiteral("pageSize"), QStringLiteral("20"), JobKind::Id}});
}

// The endpoint decides what happens to the company, so adding and removing a shield can share this
// builder.
QString QX_FindJobServers::shieldChangeUrl(const QString &base, const QString &endpoint, const QString &userId,
                                           const QString &companyId) {
    return QX_UrlQuery::checkedUrlWithEndpoint(base, endpoint,
                                               {{QStringLiteral("userId"), userId, JobKind::Id},
                                                {QStringLiteral("companyId"), companyId, JobKind::Id}});
}

// The operation type is passed through unchecked; the caller chooses its value.
QX_FormParameters QX_FindJobServers::collectionForm(const QString &userId, const QString &jobId,
                                                    const QString &operationType) {
    return {{QStringLiteral("userId"), userId},
            {QStringLiteral("jobId"), jobId},
            {QStringLiteral("operationType"), operationType}};
}

// ---- the resume preview ----

void QX_FindJobServers::requestFindJobPreviewMyResumeDateWithURL(const QString &url, PreviewSuccess success,
                                                                 Failed failed) {
    requestDataObject(
        url,
        [this, success](const QJsonObject &data) {
            // Not const, because building the sections may replace blank skill and hobby texts in
            // the entity. The entity is local, so that change goes no further.
            QX_FindJobMyResumeEntity resume = QX_FindJobMyResumeEntity::fromReply(data);
            const QX_FindJobPreviewSections sections = getFindJobPreViewMyResumeOldViewMessageWithDict(resume);
            if (success) {
                success(sections);
            }
        },
        failed);
}

// ---- the resume hub, the resume editor and its submissions ----

void QX_FindJobServers::requestFindJobMyResumeIfPublicWithURL(const QString &url, MessageSuccess success,
                                                              Failed failed) {
    requestDataObject(
        url,
        [success, failed](const QJsonObject &data) {
            // The state of the user's privacy must be the server's: a reply without it says nothing.
            const QJsonValue isOpen = data.value(QStringLiteral("isOpen"));
            // Only a non-blank string counts. A number such as 1, a null or a missing field ends
            // in failed, so the screen can't show a guessed privacy state.
            if (!isOpen.isString() || isOpen.toString().trimmed().isEmpty()) {
                if (failed) {
                    failed();
                }
                return;
            }
            if (success) {
                success(isOpen.toString());
            }
        },
        failed);
}

void QX_FindJobServers::upDateFindJobMyResumeIfPublicWithURL(const QString &url, const QX_FormParameters &parameters,
                                                             MessageSuccess success, Failed failed) {
    upLoadFindJobJACDatailDateWithURL(url, parameters, std::move(success), std::move(failed));
}

// Hands over the parsed record itself, unlike the preview request, so the editor can build its
// rows from it and keep it.
void QX_FindJobServers::requestFindJobEditMyResumeDateWithURL(const QString &url, ResumeSuccess success,
                                                              Failed failed) {
    requestDataObject(
        url,
        [success](const QJsonObject &data) {
            if (success) {
                success(QX_FindJobMyResumeEntity::fromReply(data));
            }
        },
        failed);
}

// Sends no form: the URL carries everything, and success receives the server's message alone.
void QX_FindJobServers::refreshFindJobEditMyResumeDateWithURL(const QString &url, MessageSuccess success,
                                                              Failed failed) {
    sendJudged(
        url, nullptr,
        [success](const QJsonValue &reply) {
            if (success) {
                success(QX_ReplyEnvelope(reply).msg());
            }
        },
        failed);
}

void QX_FindJobServers::upDateFindJobEditMyResumeDatechangeSexWithURLString(const QString &url,
                                                                           const QX_FormParameters &parameters,
                                                                           MessageSuccess success, Failed failed) {
    upLoadFindJobJACDatailDateWithURL(url, parameters, std::move(success), std::move(failed));
}

void QX_FindJobServers::upLoadFindJobApplicationWithURL(const QString &url, const QX_FormParameters &parameters,
                                                        MessageSuccess success, Failed failed) {
    upLoadFindJobJACDatailDateWithURL(url, parameters, std::move(success), std::move(failed));
}

void QX_FindJobServers::upLoadFindJobJobEnsureInserTutorApplyUrlURL(const QString &url,
                                                                    const QX_FormParameters &parameters,
                                                                    MessageSuccess success, Failed failed) {
    upLoadFindJobJACDatailDateWithURL(url, parameters, std::move(success), std::move(failed));
}

void QX_FindJobServers::upLoadFindJobGuideIdApplyUrlURL(const QString &url, const QX_FormParameters &parameters,
                                                        MessageSuccess success, Failed failed) {
    upLoadFindJobJACDatailDateWithURL(url, parameters, std::move(success), std::move(failed));
}

// Loads the resume and judges it in one step. An incomplete resume is a normal result with a
// message and false; failed is kept for a request that gave no usable record.
void QX_FindJobServers::judgeResumeWithFindJobPreviewMyResumeDateWithURL(const QString &url, JudgeResult result,
                                                                         Failed failed) {
    requestDataObject(
        url, [result](const QJsonObject &data) { judgeResumeWithEntity(QX_FindJobMyResumeEntity::fromReply(data), result); },
        failed);
}

// ---- the job intention form ----

void QX_FindJobServers::requestFindJobBeansWithUrl(const QString &url, MessageSuccess success, Failed failed) {
    // Reads just the "jobId" of the reply and hands it over as text.
    requestDataObject(
        url,
        [success](const QJsonObject &data) {
            if (success) {
                success(QX_FindJobEntity::jobText(data.value(QStringLiteral("jobId"))));
            }
        },
        failed);
}

void QX_FindJobServers::upLoadFindJobJobBeansWithURL(const QString &url, const QX_FormParameters &parameters,
                                                     MessageSuccess success, Failed failed) {
    upLoadFindJobJACDatailDateWithURL(url, parameters, std::move(success), std::move(failed));
}
