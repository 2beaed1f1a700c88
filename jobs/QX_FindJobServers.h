#pragma once

#include "core/QX_BaseViewController.h"
#include "core/refdb/QX_CityEntity.h"
#include "core/refdb/QX_FindJobSchoolEntity.h"
#include "jobs/QX_FindJobCompanyDetailEntity.h"
#include "jobs/QX_FindJobEditResumeRow.h"
#include "jobs/QX_FindJobEntity.h"
#include "jobs/QX_FindJobMyResumeEntity.h"
#include "jobs/QX_FindJobPositionDetailEntity.h"
#include "jobs/QX_FindJobPreviewRow.h"
#include "core/net/QX_FormParameters.h"
#include "platform/ui/WeakDelegate.h"

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <limits>
#include <memory>

class QX_NetworkHandle;
class QX_PersonalServers;
class QX_SqliteManager;

// Receives the company-shielding results of the job service.
class QX_FindJobServersDelegate {
public:
    virtual ~QX_FindJobServersDelegate() = default;
    virtual void backDataToController(const QVariantList &companies) { Q_UNUSED(companies) }
    // The shielded companies did not come (a failed request or a refused reply).
    virtual void backDataFailed() {}
    virtual void backIfShieldSucceedMsg(const QString &text) { Q_UNUSED(text) }
    // The same answer with whether the server agreed ("status" 1); by default only the text.
    virtual void backIfShieldSucceedMsg(const QString &text, bool accepted) {
        Q_UNUSED(accepted)
        backIfShieldSucceedMsg(text);
    }
};

// What a job chooser offers: its hint line and its rows (ifMakeFlage true: not chosen).
struct QX_FindJobChooserContent {
    QStringList hints;
    QList<QX_FindJobSchoolEntity> rows;
};

// The service object of the jobs area, one per screen: its requests go through its own HTTP
// handle, "status" 1 gives the success callback and anything else (or a failed request) the
// failure callback without a value; the screens show their own texts. It also holds the option
// tables of the search filters and builds the choosers' rows from the reference database.
class QX_FindJobServers final : public QX_BaseEntity {
public:
    // What a text outside a code table gives.
    static constexpr qint64 kNotFound = std::numeric_limits<qint64>::max();

    using Failed = std::function<void()>;
    using JobListSuccess = std::function<void(const QList<QX_FindJobEntity> &jobs)>;

    QX_FindJobServers();
    // The resume editor's form, with its mode.
    explicit QX_FindJobServers(qint64 editResumeType);
    ~QX_FindJobServers() override;
    QX_FindJobServers(const QX_FindJobServers &) = delete;
    QX_FindJobServers &operator=(const QX_FindJobServers &) = delete;

    [[nodiscard]] qint64 editTypes() const { return editTypes_; }
    void setDelegate(QX_FindJobServersDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] QX_FindJobServersDelegate *delegate() const { return delegate_.get(); }
    [[nodiscard]] QX_NetworkHandle *afHandle();
    void setAfHandle(std::unique_ptr<QX_NetworkHandle> handle);
    [[nodiscard]] QX_SqliteManager *sqliteManager();
    [[nodiscard]] QX_PersonalServers *perServers();

    // GET of a job list: the rows of "data"."list" in reply order, each place in its list form.
    void requestFindJobApplyListWithURL(const QString &url, JobListSuccess success, Failed failed);
    // The rows of one job-list reply (its "data"."list"; none for another shape), places shortened
    // against `areas` (the area table, read once for the whole reply).
    [[nodiscard]] static QList<QX_FindJobEntity> jobsFromReply(const QJsonValue &reply, const QList<QX_CityEntity> &areas);

    // Option tables.
    [[nodiscard]] static QVariantMap getfindJobKindTypeButtonMessage();
    [[nodiscard]] static qint64 getfindJobKindTypeButtonIndextWithString(const QString &text);
    [[nodiscard]] static QVariantMap getfindJobPushDateButtonMessage();
    [[nodiscard]] static qint64 getfindJobPushDateButtonIndxtMessageWithString(const QString &text);
    // 1 to 5; kNotFound outside the five bands.
    [[nodiscard]] static qint64 getfindJobBeansMoneyIndxtMessageWithString(const QString &text);

    // The code of the last area whose name begins with `name`; the empty text for a blank name
    // (which would match every row) and for a name no area begins with.
    [[nodiscard]] QString getCityCordeWithCityName(const QString &name);
    [[nodiscard]] QX_FindJobChooserContent getfindProfessionButtonMessageWithCurrentString(const QString &current);
    [[nodiscard]] QX_FindJobChooserContent getfindJobChooseJobWithCurrentIString(const QString &industries,
                                                                                const QString &positions);
    // The rows' names joined by ","; "不限" for none.
    [[nodiscard]] static QString showCurrentIndustryStringWithSeletedEntity(const QList<QX_FindJobSchoolEntity> &rows);
    // The industries' codes joined by ",".
    [[nodiscard]] QString getIndustryCodeStrs(const QStringList &names);

    // The three shortened forms of an address: "city-district" for a list row, with the rest of
    // the address for the job page, and city, district and rest without spaces for the company page.
    [[nodiscard]] QString interceptionAddress(const QString &address);
    [[nodiscard]] QString interceptionAddressForJobDetail(const QString &address);
    [[nodiscard]] QString interceptionAddressForCommpanyDetail(const QString &address);
    [[nodiscard]] static QString interceptionAddress(const QString &address, const QList<QX_CityEntity> &areas);
    [[nodiscard]] static QString interceptionAddressForJobDetail(const QString &address, const QList<QX_CityEntity> &areas);
    [[nodiscard]] static QString interceptionAddressForCommpanyDetail(const QString &address,
                                                                      const QList<QX_CityEntity> &areas);

    // ---- the job and company detail, the records and shielding ----
    using PositionSuccess = std::function<void(const QX_FindJobPositionDetailEntity &job)>;
    using CompanySuccess = std::function<void(const QX_FindJobCompanyDetailEntity &company)>;
    using MessageSuccess = std::function<void(const QString &msg)>;

    // GET of a job's detail: "data" (an object) with its place in the job-page form.
    void requestFindJobJobDetailMessageWithURL(const QString &url, PositionSuccess success, Failed failed);
    // GET of a company's detail: "data" (an object) with its address in the company-page form.
    void requestFindJobCompanyDetailMessageWithURL(const QString &url, CompanySuccess success, Failed failed);
    // GET of the collected jobs: the rows of "data"."list", as requestFindJobApplyListWithURL.
    void requestFindJobCollectedListWithURL(const QString &url, JobListSuccess success, Failed failed);
    // GET of a company's jobs: the rows of "data"."list", as requestFindJobApplyListWithURL.
    void requestFindJobRecuitmentListWithURL(const QString &url, JobListSuccess success, Failed failed);
    // Form POST of a collection change (or an application): success with the reply's "msg".
    void upLoadFindJobJACDatailDateWithURL(const QString &url, const QX_FormParameters &parameters,
                                           MessageSuccess success, Failed failed);

    // Shielding, answered through the delegate. The list and the search give the companies of
    // "data"."list" (maps with "companyName" and "companyId") only for a reply with "status" 1;
    // any other reply, and a failed request, answer nothing, so a screen keeps what it shows. A
    // shield change answers with the server's "msg" (or "网络开小差" when the request failed)
    // and whether the server agreed.
    void requestFindJobShareCommpanyWithUrl(const QString &url);
    void shieldCompanySucceedWithUrl(const QString &url);
    // The same change answered to `answer` instead of the delegate, so that a screen with several
    // changes on their way knows which one each answer is about.
    using ShieldAnswer = std::function<void(const QString &text, bool accepted)>;
    void shieldCompanySucceedWithUrl(const QString &url, ShieldAnswer answer);
    // The header texts of the shielded list: "titleName" "+屏蔽公司", "subTitleName" "  已屏蔽的公司".
    [[nodiscard]] static QVariantMap getMyResumeSharedMessage();

    // ---- the resume preview ----
    using PreviewSuccess = std::function<void(const QX_FindJobPreviewSections &sections)>;
    // GET of "queryownresume.json": the record of "data" (an object) turned into the preview's
    // sections; any other reply, and a failed request, call `failed`.
    void requestFindJobPreviewMyResumeDateWithURL(const QString &url, PreviewSuccess success, Failed failed);
    // The seven sections' icons and titles, in order.
    [[nodiscard]] static QList<QX_FindJobPreviewHeader> getFindJobPreViewMyResumeHeaderViewMessage();
    // What the preview shows before (and after a failed) reply: the labels without values.
    [[nodiscard]] static QX_FindJobPreviewSections getFindJobPreViewMyResumeOldViewMessage();
    // The sections of a resume, with the reference lists of this device.
    [[nodiscard]] QX_FindJobPreviewSections getFindJobPreViewMyResumeOldViewMessageWithDict(
        QX_FindJobMyResumeEntity &resume);
    // The same with the lists given: political statuses and education levels in table order, and
    // the industry name of a code ("" when there is none).
    [[nodiscard]] static QX_FindJobPreviewSections previewSections(
        QX_FindJobMyResumeEntity &resume, const QStringList &politicalNames, const QStringList &educationNames,
        const std::function<QString(const QString &code)> &industryName);
    // The personal subtitle: sex, marital status, birth date, education, nation and political
    // status, each when known, joined by " | ".
    [[nodiscard]] static QString spinfoBeanSubTitleString(const QX_FindJobSpinfoBeanEntity &personal,
                                                          const QStringList &politicalNames);
    // The name at a 1-based position of a reference list; "" for an empty, unreadable or
    // out-of-range position (never the list's first name in place of an unknown one).
    [[nodiscard]] static QString nameAtPosition(const QStringList &names, const QString &position);

    // ---- the resume hub, the resume editor and its submissions ----
    using ResumeSuccess = std::function<void(const QX_FindJobMyResumeEntity &resume)>;
    using JudgeResult = std::function<void(const QString &message, bool passed)>;

    // The editor's modes 1 and 2 (the college's tutor forms) show four sections; 0 and 3 seven.
    [[nodiscard]] static bool isCollegeEditType(qint64 editType) { return editType == 1 || editType == 2; }
    // The section headers of the editor in this service's mode.
    [[nodiscard]] QList<QX_FindJobEditResumeHeader> getFindJobEditMyResumeOldViewMessage() const;
    // The rows of a loaded resume in this service's mode, political status from this device's list.
    [[nodiscard]] QX_FindJobEditResumeModel getFindJobEditMyResumeOldViewMessageWith(const QX_FindJobMyResumeEntity &resume);
    // What the editor shows before its first load: eleven empty basic rows in every mode.
    [[nodiscard]] QX_FindJobEditResumeModel getFindJobEditMyResumeViewMessageWith(const QX_FindJobMyResumeEntity &resume) const;
    [[nodiscard]] static QX_FindJobEditResumeModel editResumeRows(qint64 editType, const QX_FindJobMyResumeEntity &resume,
                                                                  const QStringList &politicalNames);

    // GET of "queryjobintention.json": "data"."isOpen" as a text ("" when it is not one).
    void requestFindJobMyResumeIfPublicWithURL(const QString &url, MessageSuccess success, Failed failed);
    // Form POST of the public switch: success with the reply's "msg".
    void upDateFindJobMyResumeIfPublicWithURL(const QString &url, const QX_FormParameters &parameters,
                                              MessageSuccess success, Failed failed);
    // GET of "queryownresume.json": the record of "data" (an object).
    void requestFindJobEditMyResumeDateWithURL(const QString &url, ResumeSuccess success, Failed failed);
    // GET of "refreshjob.json"; form POST of a personal change ("updatepersonmsg.json") and of the
    // three submissions: success with the reply's "msg".
    void refreshFindJobEditMyResumeDateWithURL(const QString &url, MessageSuccess success, Failed failed);
    void upDateFindJobEditMyResumeDatechangeSexWithURLString(const QString &url, const QX_FormParameters &parameters,
                                                            MessageSuccess success, Failed failed);
    void upLoadFindJobApplicationWithURL(const QString &url, const QX_FormParameters &parameters,
                                         MessageSuccess success, Failed failed);
    void upLoadFindJobJobEnsureInserTutorApplyUrlURL(const QString &url, const QX_FormParameters &parameters,
                                                     MessageSuccess success, Failed failed);
    void upLoadFindJobGuideIdApplyUrlURL(const QString &url, const QX_FormParameters &parameters,
                                         MessageSuccess success, Failed failed);
    // ---- the job intention form ----
    // GET of "queryjobintention.json": the stored intention's id, "data"."jobId" ("" when the
    // reply has none).
    void requestFindJobBeansWithUrl(const QString &url, MessageSuccess success, Failed failed);
    void upLoadFindJobJobBeansWithURL(const QString &url, const QX_FormParameters &parameters, MessageSuccess success,
                                      Failed failed);
    // The codes of ","-joined names, each followed by ","; a name without a code adds nothing.
    [[nodiscard]] QString industryCodeStringWithIndustryName(const QString &names);
    [[nodiscard]] QString jobCodeStringWithJobName(const QString &names);
    // The intention form's titles and the record's five values, in row order.
    [[nodiscard]] static QList<QStringList> getFindJobJobBeanesViewDataWith(const QX_FindJobJobBeanEntity &record);
    // The save's seven fields from the five shown texts (type, salary band, place, industries,
    // positions). A text without a code goes out as "".
    [[nodiscard]] QX_FormParameters jobBeansForm(const QString &userId, const QString &intentionId,
                                                 const QStringList &rows);

    // The completeness check on the resume the server holds now; `failed` for any reply other
    // than "status" 1 with an object in "data".
    void judgeResumeWithFindJobPreviewMyResumeDateWithURL(const QString &url, JudgeResult result, Failed failed);
    // The first gap of a resume (name, sex, basic information, intention, in that order) with
    // its message, or ("", true).
    static void judgeResumeWithEntity(const QX_FindJobMyResumeEntity &resume, const JudgeResult &result);

    // Request URLs. Each id must be a decimal id and the user comes from the session only; an
    // empty URL (which fails at once) when a value is refused.
    [[nodiscard]] static QString jobDetailsUrl(const QString &base, const QString &userId, const QString &jobId);
    [[nodiscard]] static QString companyDetailsUrl(const QString &base, const QString &companyId);
    [[nodiscard]] static QString companyJobsUrl(const QString &base, const QString &companyId);
    [[nodiscard]] static QString userListUrl(const QString &base, const QString &endpoint, const QString &userId);
    [[nodiscard]] static QString searchCompanyUrl(const QString &base, const QString &userId, const QString &name);
    [[nodiscard]] static QString shieldChangeUrl(const QString &base, const QString &endpoint, const QString &userId,
                                                 const QString &companyId);
    // The form of a collection change: userId, jobId, operationType.
    [[nodiscard]] static QX_FormParameters collectionForm(const QString &userId, const QString &jobId,
                                                          const QString &operationType);

private:
    [[nodiscard]] QList<QX_CityEntity> areaRows();
    // GET or form POST whose reply counts only with "status" 1; anything else calls `failed`.
    void sendJudged(const QString &url, const QX_FormParameters *form, std::function<void(const QJsonValue &)> accepted,
                    Failed failed);
    // A GET whose accepted reply must carry an object in "data"; any other "data" fails.
    void requestDataObject(const QString &url, std::function<void(const QJsonObject &)> accepted, Failed failed);

    qint64 editTypes_ = 0;
    WeakDelegate<QX_FindJobServersDelegate> delegate_;
    std::unique_ptr<QX_NetworkHandle> afHandle_;
    QX_SqliteManager *sqliteManager_ = nullptr;
    std::unique_ptr<QX_PersonalServers> perServers_;
};
