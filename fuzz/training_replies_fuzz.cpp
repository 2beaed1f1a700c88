// Replies of the training service: the course search, a course, its organisation, the user's
// booked and collected courses, and the booking and collection answers; with what the course and
// organisation pages, the trial video's player address and the next search's URL make of them.
#include "FuzzApp.h"
#include "FuzzReplies.h"

#include "training/QX_FIndTrainDetailViewCotroller.h"
#include "training/QX_FindTrainDetailCourseView.h"
#include "training/QX_FindTrainDetailOrgView.h"
#include "training/QX_FindTrainSearchServer.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/QX_LabelView.h"

#include <QLabel>
#include <QUrl>

namespace {

void trainTouchRow(const QX_FindTrainEntity &row) {
    FuzzReplies::touch(QStringList{row.tid, row.coursePrice, row.companyName, row.classType, row.courseName,
                                   row.isOverdue, row.picPath, row.companyId, row.browseCnt});
    // A row's texts as the next search may carry them.
    FuzzReplies::touch(QX_FindTrainSearchServer::searchTrainUrl(FuzzReplies::url(), row.companyId, row.courseName,
                                                                {row.tid, row.coursePrice, row.classType, row.isOverdue},
                                                                1));
}

void trainTouchMyRow(const QX_FindTrainMyEntity &row) {
    FuzzReplies::touch(QStringList{row.tid, row.coursePrice, row.companyName, row.classType, row.courseId, row.courseName,
                                   row.picPath, row.companyId, row.isOverdue, row.time, row.browseCnt});
    FuzzReplies::touch(QX_FindTrainSearchServer::courseDetailUrl(FuzzReplies::url(), QStringLiteral("12"), row.courseId) +
                       QX_FindTrainSearchServer::orgDetailUrl(FuzzReplies::url(), row.companyId));
}

void trainTouchPage(const QX_FindTrainDataDict &dict) {
    FuzzReplies::touch(QStringList{dict.status, dict.msg, dict.pageCount, dict.totalCount});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::unique_ptr<QX_FindTrainSearchServer> server = QX_FindTrainSearchServer::defaultFindTrainSearchServer();
    const QString url = FuzzReplies::url();
    const auto failed = [] { FuzzReplies::touch(QStringLiteral("failed")); };
    const QRect frame(0, 64, 375, 603);
    const auto lists = [](const QX_FindTrainDataDict &dict) {
        trainTouchPage(dict);
        for (const QX_FindTrainMyEntity &row : dict.myDataArr) {
            trainTouchMyRow(row);
        }
    };
    const auto operated = [](const QX_FindTrainDataDict &dict) { trainTouchPage(dict); };
    const std::vector<FuzzOperation> operations = {
        {"search", [&] {
             server->requestSearchFindtrainDataWithUrl(url, [](const QX_FindTrainDataDict &dict) {
                 trainTouchPage(dict);
                 for (const QX_FindTrainEntity &row : dict.dataArr) {
                     trainTouchRow(row);
                 }
             }, failed);
         }},
        {"course", [&] {
             server->requestFindtrainCoureseDataWithUrl(url, [frame](const QX_FindTrainDataDict &dict) {
                 trainTouchPage(dict);
                 QX_FindTrainDetailCourseView page(frame, false, false);
                 page.getValueFindTrainDetailCourseWith(dict.entity);
                 for (const QLabel *row : page.rows()) {
                     FuzzReplies::touch(row->text());
                 }
                 FuzzReplies::touch(page.bottomButtons()->applyButton()->title() + page.collectID() + page.contactID());
                 FuzzReplies::touch(QX_FIndTrainDetailViewCotroller::trialVideoUrl(page.videoUrl()).toString());
             }, failed);
         }},
        {"organisation", [&] {
             server->requestFindtrainOrgDataWithUrl(url, [frame](const QX_FindTrainDataDict &dict) {
                 trainTouchPage(dict);
                 QX_FindTrainDetailOrgView page(frame);
                 page.getValueOrgViewWith(dict.dataEntity);
                 FuzzReplies::touch(page.titleLabel()->text() + page.profileLabel()->text());
                 for (const QX_LabelView *fact : page.factRows()) {
                     FuzzReplies::touch(fact->titleLabel()->text());
                 }
             }, failed);
         }},
        {"booked", [&] { server->requestFindtrainMyDataWithUrl(url, lists, failed); }},
        {"collected", [&] {
             server->requestFindtrainMyCollectDataWithUrl(url, QX_FindTrainSearchServer::myCollectParameters("12", 1), lists,
                                                          failed);
         }},
        {"book", [&] {
             server->requestFindtrainApplyAndCollectWithUrl(url, {{"userId", "12"}, {"courseId", "5"}, {"type", "3"}},
                                                            operated, failed);
         }},
        {"collect", [&] {
             server->requestFindtrainApplyAndCollectWithUrl(url, {{"userId", "12"}, {"courseId", "5"}, {"type", "2"}},
                                                            operated, failed);
         }},
        {"uncollect", [&] {
             server->requestFindtrainApplyAndCollectWithUrl(url, {{"userId", "12"}, {"oId", "88"}}, operated, failed);
         }},
    };
    FuzzReplies::run(data, size, operations);
    return 0;
}
