// Replies of the teaching-resource service of an event: the courseware, homework and public
// resource lists with their pages, uploads, attachments, the homework publication and files,
// deletions, the usage log and a resource's detail; with what the file rows make of a record
// (kind, size text, address, local name, download state).
#include "FuzzApp.h"
#include "FuzzReplies.h"

#include "schedule/resources/QX_DonwloadManager.h"
#include "schedule/resources/QX_RunResourcesCell.h"
#include "schedule/resources/QX_RunResourcesServer.h"

namespace {

// A file row given the record, as the lists show it (at most a few rows per input).
void resourcesShowRows(const QList<QX_RunResourcesEntity> &files) {
    // One manager serves the whole list and no download is started through it here, so its two
    // queries below ask about addresses this function never handed it to fetch.
    QX_DonwloadManager manager;
    qsizetype shown = 0;
    for (const QX_RunResourcesEntity &file : files) {
        // The cell and the manager each have a size formatter of their own, so the same raw size
        // goes through both.
        FuzzReplies::touch(QX_RunResourcesCell::getFileSize(file.fileSize));
        FuzzReplies::touch(QX_DonwloadManager::getFileSize(file.fileSize));
        (void)QX_RunResourcesServer::getResTypeWithFileName(file.fileName);
        FuzzReplies::touch(QX_RunResourcesServer::logFileIdOfCourseware(file));
        // The escaped form, not the raw path, is what the local path, completion and progress
        // calls all receive, so the three speak of the same address.
        const QString address = QX_RunResourcesCell::escapedAddress(file.downloadPath);
        FuzzReplies::touch(QX_DonwloadManager::localFilePath(address));
        (void)manager.isCompletion(address);
        (void)manager.progress(address);
        // The old value is compared, so 0, 1 and 2 pass: of five files the first three get a cell,
        // while all five go through the calls above.
        if (shown++ < 3) {
            QX_RunResourcesCell cell;
            cell.setCourseDetail(file);
        }
    }
}

// Handed over directly as the success callback of "homeworkFiles". Unlike the courseware rows it
// asks for no download state, and the list as a whole, empty or not, goes on to the parameter
// builder after the loop.
void resourcesShowFiles(const QList<QX_RunHomeworkFileEntity> &files) {
    qsizetype shown = 0;
    for (const QX_RunHomeworkFileEntity &file : files) {
        FuzzReplies::touch(QX_RunResourcesCell::getFileSize(file.fileSize));
        (void)QX_RunResourcesServer::getResTypeWithFileName(file.fileName);
        FuzzReplies::touch(QX_DonwloadManager::localFileName(QX_RunResourcesCell::escapedAddress(file.filePath)));
        if (shown++ < 3) {
            // A new cell for each record, so nothing a previous file left in a row can show with
            // this one.
            QX_RunResourcesCell cell;
            cell.setHomeworkFile(file);
        }
    }
    (void)QX_RunResourcesServer::getResDataParameterWithDataArr(files);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // Creates the QApplication the cells need as widgets; a later call returns at once, since the
    // application then exists.
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Declared before the table because the closures capture it, the form, the address and the
    // handlers by reference: all must outlive the run() call.
    QX_RunResourcesServer server;
    const auto failed = [](const QString &text) { FuzzReplies::touch(text); };
    // The list requests and "attachShared" report failure without a text, so they need this
    // handler in place of the one above.
    const auto requestFailed = [] {};
    const auto done = [] {};
    const QX_NetworkHandle::Parameters form{{QStringLiteral("accountId"), QStringLiteral("12")}};
    const QString url = FuzzReplies::url();
    // Building the table sends nothing; a request goes out when its closure is called.
    const std::vector<FuzzOperation> operations = {
        {"courseware", [&] {
             server.requestEventResourcesDataWithUrl(url, [](const QX_RunResListResult<QX_RunResourcesEntity> &result) {
                 FuzzReplies::touch(result.status + result.pageNow + result.totalCount);
                 resourcesShowRows(result.data);
             }, requestFailed);
         }},
        {"homework", [&] {
             server.requestClassHomeworkDataWithUrl(url, [](const QX_RunResListResult<QX_RunResHomeworkEntity> &result) {
                 FuzzReplies::touch(result.status + result.pageNow + result.totalCount);
                 for (const QX_RunResHomeworkEntity &homework : result.data) {
                     // The first ten characters are the date part: "2024-03-05 08:30" gives
                     // "2024-03-05", and a shorter text comes back whole.
                     FuzzReplies::touch(homework.uploadTime.left(10) + homework.title + homework.cnt);
                 }
             }, requestFailed);
         }},
        {"shared", [&] {
             server.requestShareResDataWithUrl(url, [](const QX_RunResListResult<QX_RunSelectShareResEntity> &result) {
                 FuzzReplies::touch(result.totalCount);
                 (void)QX_RunResourcesServer::getShareResIDWithResArr(result.data);
                 for (const QX_RunSelectShareResEntity &resource : result.data) {
                     (void)QX_RunResourcesServer::getResTypeWithFileName(resource.fileName);
                 }
             }, requestFailed);
         }},
        {"coursewarePhoto", [&] {
             // The length is given explicitly, so the body is exactly these three bytes, the start
             // of a JPEG.
             server.uploadResourcesImgWithUrl(url, form, QByteArray("\xff\xd8\xff", 3), QStringLiteral("uploadFile"),
                                              QStringLiteral("a.jpg"), QStringLiteral("image/jpeg"),
                                              [](const QJsonObject &reply) { FuzzReplies::touch(QString::number(reply.size())); },
                                              failed);
         }},
        {"homeworkPhoto", [&] {
             server.uploadHomeworkImgWithUrl(url, form, QByteArray("\xff\xd8\xff", 3), QStringLiteral("uploadFile"),
                                             QStringLiteral("a.jpg"), QStringLiteral("image/jpeg"),
                                             [](const QJsonObject &reply) { FuzzReplies::touch(QString::number(reply.size())); },
                                             failed);
         }},
        {"attach", [&] { server.uploadResourcesDataWithUrl(url, form, done, failed); }},
        {"attachShared", [&] {
             server.uploadShareResToEventWithUrl(url, form, [](const QX_RunResAttachResult &result) {
                 // The message is optional; without one, the status alone is touched.
                 FuzzReplies::touch(result.status + result.msg.value_or(QString()));
             }, requestFailed);
         }},
        {"publish", [&] {
             QX_RunHomeworkFileEntity file;
             file.fileName = QStringLiteral("答案.pdf");
             file.filePath = QStringLiteral("http://files.example/a.pdf");
             file.fileSize = QStringLiteral("2048");
             server.pulishHomeworkWithUrl(url, QStringLiteral("12"), QStringLiteral("501"), QStringLiteral("作业一"),
                                          QStringLiteral("说明"), {file}, done, failed);
         }},
        {"homeworkFiles", [&] { server.queryHomeworkDetail(url, resourcesShowFiles, failed); }},
        {"deleteCourseware", [&] { server.deleteCoursewareWithUrl(url, done, failed); }},
        {"deleteHomework", [&] { server.deleteHomeworkWithUrl(url, done, failed); }},
        {"usageLog", [&] {
             server.uploadRunResCountWithUrl(url, form, [](const QString &status) { FuzzReplies::touch(status); },
                                             failed);
         }},
        {"detail", [&] {
             server.requestRescourcesDetailWithResId(url, [](const QX_RunResourcesEntity &resource) {
                 // Wrapped as a list of one, the record takes the same path as a courseware row
                 // and gets a cell, its count being 0.
                 resourcesShowRows({resource});
             }, failed);
         }},
    };
    // The input's bytes go nowhere but here; the form and the homework to publish are constants.
    FuzzReplies::run(data, size, operations);
    return 0;
}
