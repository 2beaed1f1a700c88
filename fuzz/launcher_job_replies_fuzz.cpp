// Replies of the launcher's advert list and of the job list: the adverts as the carousel reads
// them, the job rows as the result list reads and draws them, and the job-detail and company forms
// of the address shortening over the server's texts.
#include "FuzzApp.h"
#include "FuzzReplies.h"

#include "core/refdb/QX_SqliteManager.h"
#include "jobs/QX_FindJobApplyAndCollectTableViewCell.h"
#include "jobs/QX_FindJobServers.h"
#include "launcher/QX_DirectRootServer.h"

#include <QLabel>

namespace {

// The area table as the servers' reference database keeps it: the same rows every page reads, so
// the address forms' index of them is made once, as in the app. Not read before the first input,
// so that an input reaches the table's reading as in the app.
void launcherJobShowRows(const QList<QX_FindJobEntity> &jobs, const QList<QX_CityEntity> &areas) {
    for (const QX_FindJobEntity &job : jobs) {
        for (const QString &text : {job.site, job.jobApplicationId, job.salaryRange, job.companyName, job.jobTitle,
                                    job.operateTime, job.jobId, job.createTime, job.companyId, job.collectionId,
                                    job.browseCnt}) {
            FuzzReplies::touch(text);
        }
        for (int cellType : {0, 1}) {
            QX_FindJobApplyAndCollectTableViewCell cell(QStringLiteral("jobCell"));
            cell.FindJobApplyListTableViewCellGetDate(job, cellType);
            cell.clearAction();
        }
        for (const QString &text : {job.jobTitle, job.companyName}) {
            FuzzReplies::touch(QX_FindJobServers::interceptionAddressForJobDetail(text, areas));
            FuzzReplies::touch(QX_FindJobServers::interceptionAddressForCommpanyDetail(text, areas));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    QX_DirectRootServer adverts;
    QX_FindJobServers jobs;
    const std::vector<FuzzOperation> operations = {
        {"adverts", [&] {
             adverts.requestDirectRootDataWithUrl(
                 FuzzReplies::url("queryadvertisement.json"),
                 [](const QList<QX_DirectRootScrollEntity> &list) {
                     for (const QX_DirectRootScrollEntity &advert : list) {
                         FuzzReplies::touch(QStringList{advert.adCode, advert.picPath, advert.linkUrl});
                     }
                 },
                 [] {});
         }},
        {"jobs", [&] {
             jobs.requestFindJobApplyListWithURL(
                 FuzzReplies::url("searchjob.json?&keyWord=&site=6101&jobCategory=0&industry=&updateTime=0&pageIndex=1&pageSize=10"),
                 [&](const QList<QX_FindJobEntity> &list) {
                     launcherJobShowRows(list, jobs.sqliteManager()->selectCityInfo());
                 },
                 [] {});
         }},
    };
    FuzzReplies::run(data, size, operations);
    return 0;
}
