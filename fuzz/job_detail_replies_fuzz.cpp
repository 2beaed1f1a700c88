// Replies of the job detail, the job records, company shielding and the resume: the job and
// company details shown on their pages, the company's jobs, a collection change, the records'
// lists, the shielded list and a shield change answered through the delegate, and the resume
// record with the preview's builders and views.
#include "FuzzApp.h"
#include "FuzzReplies.h"

#include "jobs/QX_FindJobCompanyDetailView.h"
#include "jobs/QX_FindJobJobDetailView.h"
#include "jobs/QX_FindJobMyResumeTableView.h"
#include "jobs/QX_FindJobServers.h"

namespace {

// Feeds one fuzzed server reply at a time to the job service's requests and carries what was
// parsed on to the views that would show it. Each operation issues a single request, and
// FuzzReplies::run receives the input together with the list of them. Most results come back
// through the callbacks given with the request, which build a view, fill it and read its texts.
// The two shield requests take no callback: their results arrive through this delegate, which has
// to be set on the service beforehand.
class JobDetailFuzzDelegate final : public QX_FindJobServersDelegate {
public:
    // An entry that is not a map needs no check: toMap() then gives an empty map, and the missing
    // value turns into an empty string.
    void backDataToController(const QVariantList &companies) override {
        for (const QVariant &company : companies) {
            FuzzReplies::touch(company.toMap().value(QStringLiteral("companyName")).toString());
            FuzzReplies::touch(company.toMap().value(QStringLiteral("companyId")).toString());
        }
    }
    void backIfShieldSucceedMsg(const QString &text, bool) override { FuzzReplies::touch(text); }
};

void jobDetailShowJob(const QX_FindJobPositionDetailEntity &job) {
    QX_FindJobJobDetailView page(QRect(0, 0, 375, 559));
    page.setMessageWith(job);
    FuzzReplies::touch(QX_FindJobJobDetailView::headCountText(job.recruitmentNumber));
    FuzzReplies::touch(job.collectTime + job.userId + job.companyTel);
}

void jobDetailShowCompany(const QX_FindJobCompanyDetailEntity &company) {
    QX_FindJobCompanyDetailView page(QRect(0, 0, 375, 603));
    page.setMessageWithEntity(company);
    FuzzReplies::touch(page.blockTexts());
}

// Serves both the company's jobs and the collected jobs, since both requests deliver the same row
// type. An empty list still goes through setComJobsValue.
void jobDetailShowRows(const QList<QX_FindJobEntity> &jobs) {
    QX_FindJobCompanyDetailView page(QRect(0, 0, 375, 603));
    page.setComJobsValue(jobs);
    for (const QX_FindJobEntity &job : jobs) {
        FuzzReplies::touch(job.jobTitle + job.site + job.createTime);
    }
}

// The table gets the sections as a whole, with the header data the service builds; the loop then
// reads two texts of each row directly.
void jobDetailShowPreview(const QX_FindJobPreviewSections &sections) {
    QX_FindJobMyResumeTableView table(QRect(0, 64, 375, 603));
    table.setMessageWithDatasource(sections, QX_FindJobServers::getFindJobPreViewMyResumeHeaderViewMessage());
    for (auto it = sections.begin(); it != sections.end(); ++it) {
        for (const QX_FindJobPreviewRow &row : it.value()) {
            FuzzReplies::touch(row.honourText + row.picPath);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    QX_FindJobServers service;
    JobDetailFuzzDelegate delegate;
    service.setDelegate(&delegate);
    const auto failed = [] {};
    const auto text = [](const QString &msg) { FuzzReplies::touch(msg); };
    // The lambdas hold the service and the callbacks by reference, so the list is valid only until
    // this function returns.
    const std::vector<FuzzOperation> operations = {
        {"job", [&] { service.requestFindJobJobDetailMessageWithURL(FuzzReplies::url("jobdetails.json?userId=12&jobId=701"), jobDetailShowJob, failed); }},
        {"company", [&] { service.requestFindJobCompanyDetailMessageWithURL(FuzzReplies::url("companydetails.json?companyId=31"), jobDetailShowCompany, failed); }},
        {"companyJobs", [&] { service.requestFindJobRecuitmentListWithURL(FuzzReplies::url("companyjob.json?companyId=31&pageIndex=1&pageSize=100"), jobDetailShowRows, failed); }},
        {"collect", [&] {
             service.upLoadFindJobJACDatailDateWithURL(FuzzReplies::url("addjoborcollection.json"),
                                                       QX_FindJobServers::collectionForm("12", "701", "2"), text, failed);
         }},
        {"collections", [&] { service.requestFindJobCollectedListWithURL(FuzzReplies::url("querycollection.json?userId=12"), jobDetailShowRows, failed); }},
        {"shieldList", [&] { service.requestFindJobShareCommpanyWithUrl(FuzzReplies::url("queryshield.json?userId=12")); }},
        {"shield", [&] { service.shieldCompanySucceedWithUrl(FuzzReplies::url("addshield.json?userId=12&companyId=31")); }},
        {"resume", [&] { service.requestFindJobPreviewMyResumeDateWithURL(FuzzReplies::url("queryownresume.json?userId=12"), jobDetailShowPreview, failed); }},
    };
    FuzzReplies::run(data, size, operations);
    return 0;
}
