// Replies of the training service: the course search, a course, its organisation, the user's
// booked and collected courses, and the booking and collection answers; with what the search and
// list views and their drawn rows (a reused cell cleared between rows), the course and
// organisation pages, the trial video's player address and the next search's URL make of them.
#include "FuzzApp.h"
#include "FuzzReplies.h"

#include "training/QX_FIndTrainDetailViewCotroller.h"
#include "training/QX_FindTrainDetailCourseView.h"
#include "training/QX_FindTrainCell.h"
#include "training/QX_FindTrainDetailOrgView.h"
#include "training/QX_FindTrainMyApplyView.h"
#include "training/QX_FindTrainMyCell.h"
#include "training/QX_FindTrainMyCollectView.h"
#include "training/QX_FindTrainRowCell.h"
#include "training/QX_FindTrainSearchServer.h"
#include "training/QX_FindTrainSearchView.h"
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

void trainTouchCell(const QX_FindTrainRowCell &cell) {
    for (const QLabel *label : {cell.titleLable(), cell.subtitleLable(), cell.typeLable(), cell.coursePriceLable(),
                                cell.browseLable()}) {
        if (label) {
            FuzzReplies::touch(label->text() + label->styleSheet());
        }
    }
}

// A list view's reading of a page: the page delivered as the first and then as a further one,
// each of its rows drawn as the table asks for it.
template <class View>
void trainTouchList(View &view, TableView *table) {
    for (int row = 0; row < view.numberOfRows(table, 0); ++row) {
        if (const auto *cell = dynamic_cast<const QX_FindTrainRowCell *>(view.cellForRow(table, IndexPath{0, row}))) {
            trainTouchCell(*cell);
        }
    }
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
    const auto lists = [frame](const QX_FindTrainDataDict &dict) {
        trainTouchPage(dict);
        QX_FindTrainMyCell cell(QStringLiteral("fuzz"));
        for (const QX_FindTrainMyEntity &row : dict.myDataArr) {
            trainTouchMyRow(row);
            cell.clearAction();
            cell.getValueForFindTrainCell(row);
            trainTouchCell(cell);
        }
        QX_FindTrainMyApplyView booked(frame);
        QX_FindTrainMyCollectView collected(frame);
        for (const bool isAddMore : {false, true}) {
            booked.getValueMyApplyView(dict.myDataArr, dict.pageCount.toLongLong(), isAddMore);
            collected.getValueMyCollectView(dict.myDataArr, dict.pageCount.toLongLong(), isAddMore);
        }
        trainTouchList(booked, booked.listTab());
        trainTouchList(collected, collected.listTab());
        // Each counter on its own: a page count is the server's number and may be the largest there is.
        FuzzReplies::touch(QStringList{QString::number(booked.pageNow()), QString::number(booked.pageCount()),
                                       QString::number(collected.pageCount())});
        booked.cleanMyApplyView();
    };
    const auto operated = [](const QX_FindTrainDataDict &dict) { trainTouchPage(dict); };
    const std::vector<FuzzOperation> operations = {
        {"search", [&] {
             server->requestSearchFindtrainDataWithUrl(url, [frame](const QX_FindTrainDataDict &dict) {
                 trainTouchPage(dict);
                 QX_FindTrainCell cell(QStringLiteral("fuzz"));
                 for (const QX_FindTrainEntity &row : dict.dataArr) {
                     trainTouchRow(row);
                     cell.clearAction();
                     cell.getValueForFindTrainCell(row);
                     trainTouchCell(cell);
                 }
                 QX_FindTrainSearchView view(frame);
                 for (const bool isAddMore : {false, true}) {
                     view.getValueSearchFindTrainEntitys(dict.dataArr, isAddMore, dict.pageCount.toLongLong());
                 }
                 trainTouchList(view, view.findTrainTab());
                 FuzzReplies::touch(QStringList{QString::number(view.trainPageNow()),
                                                QString::number(view.trainPageCount())});
                 view.cleanSearchFindTrainView();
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
