// Replies of the cooperation service: the three lists with the list time rule, the project detail
// with the detail rule on the project page, the company with the profile rule on the company page,
// the collection, application and description posts, and the saved description.
#include "FuzzApp.h"
#include "FuzzReplies.h"

#include "cooperation/QX_CooperateCDtailView.h"
#include "cooperation/QX_CooperatePDetailView.h"
#include "cooperation/QX_CooperateServers.h"
#include "cooperation/QX_CooperateTableView.h"

namespace {

// Result handler of the three list operations. It fills a real table with the records and then
// reads the fields, so a reply is tried both as rows and as plain text.
void cooperationShowRows(const QList<QX_CooperateEntity> &records) {
    QX_CooperateTableView table(QRect(0, 171, 375, 496), TableView::Style::Plain, true);
    // The records go in before reloadData(), so that the reload works on this reply and not on an
    // empty table.
    table.datasourceArr = records;
    table.reloadData();
    for (const QX_CooperateEntity &record : records) {
        FuzzReplies::touch(record.projectName + record.releaseTime + record.browseCnt + record.contactUserId);
    }
}

// Precondition: `records` holds at least one entity, because first() must not be called on an
// empty list. The handler relies on the service for that, and a detail reply is read by its first
// record alone.
void cooperationShowProject(const QList<QX_CooperateEntity> &records) {
    QX_CooperatePDetailView page(QRect(0, 0, 375, 557));
    page.cooperatePDetailViewGetDateWithEntity(records.first());
    FuzzReplies::touch(records.first().releaseTime);
}

// Has the same precondition as the project handler: a first record must exist. The page gets the
// record before its profile text is read.
void cooperationShowCompany(const QList<QX_CooperateEntity> &records) {
    QX_CooperateCDtailView page(QRect(0, 0, 375, 603));
    page.cooperateCDetailViewGetDateWithEntity(records.first());
    FuzzReplies::touch(records.first().companyProfile);
}

// Shared by the three posts and the description request, which hand over the raw JSON object
// instead of entities.
void cooperationTouchObject(const QJsonObject &object) {
    // A missing key or a value that is not a string gives an empty string here, so {"supplement":
    // 5} and {} both end as an empty text.
    FuzzReplies::touch(object.value(QStringLiteral("supplement")).toString());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    QX_CooperateServers service;
    // The list, detail and description requests report failure without a text, while the three
    // posts pass one; hence two handlers, both of which drop the outcome.
    const auto failed = [] {};
    const auto refused = [](const QString &) {};
    // One form serves all three posts. It is captured by reference, so it has to stay alive until
    // run() returns.
    const QX_FormParameters form = QX_CooperateServers::projectForm("12", "7");
    // The first three entries call the same method with the same handler and differ only in the
    // address; the two detail requests have handlers of their own.
    const std::vector<FuzzOperation> operations = {
        {"list", [&] { service.requestCooperateListDateWithURL(FuzzReplies::url("queryprojectinfo.json?userId=12&keyWord=&projectCycle=0&pageNow=1&pageSize=10"), cooperationShowRows, failed); }},
        {"collections", [&] { service.requestCooperateListDateWithURL(FuzzReplies::url("querycollect.json?userId=12&pageNow=1&pageSize=10"), cooperationShowRows, failed); }},
        {"applications", [&] { service.requestCooperateListDateWithURL(FuzzReplies::url("queryapply.json?userId=12&pageNow=1&pageSize=10"), cooperationShowRows, failed); }},
        {"project", [&] { service.requestCooperateDetailDateWithURL(FuzzReplies::url("projectdetails.json?userId=12&projectId=7"), cooperationShowProject, failed); }},
        {"company", [&] { service.requestCooperateCommpanyDetailDateWithURL(FuzzReplies::url("companydetails.json?companyId=31"), cooperationShowCompany, failed); }},
        {"collect", [&] { service.upLoadCollectionCooperateCommpanyDetailDateWithURL(FuzzReplies::url("addcollect.json"), form, cooperationTouchObject, refused); }},
        {"apply", [&] { service.upLoadApplyCooperateCommpanyDetailDateWithURL(FuzzReplies::url("addapplynew.json?"), form, cooperationTouchObject, refused); }},
        {"save", [&] { service.uplaodApplyMessageWithURL(FuzzReplies::url("updateprojectsupplement.json?"), form, cooperationTouchObject, refused); }},
        {"supplement", [&] { service.requestApplyMessageWithURL(FuzzReplies::url("queryprojectsupplement.json?userId=12&projectId=7"), cooperationTouchObject, failed); }},
    };
    FuzzReplies::run(data, size, operations);
    return 0;
}
