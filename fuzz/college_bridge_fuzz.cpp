// What the college page hands the app and what the jobs module answers the resume screens: the
// input read as an "openPage" argument through the host's check (any JSON, any text), and the
// same bytes as the replies of the job intention, the public switch, the resume and the
// submissions.
#include "FuzzApp.h"
#include "FuzzReplies.h"

#include "jobs/QX_FindJobServers.h"
#include "launcher/QX_VellicordController.h"

// libFuzzer calls this once, before the first input, so whatever start() sets up is shared by the
// inputs that follow.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    return 0;
}

// Two passes over one input: first the bytes as the page's argument, then the same bytes again as
// server replies. The second pass runs whether or not the first accepted the argument.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // fromUtf8 puts replacement characters in place of invalid sequences, so bytes that are not
    // UTF-8 still reach the parser as text.
    const QString argument = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // An argument that parseOpenPage turns down gives an empty result and skips only the reading
    // of the five fields.
    if (const auto page = QX_VellicordController::parseOpenPage(argument)) {
        FuzzReplies::touch(QStringList{page->accountId, page->realName, page->circleId, page->easemobGroupId, page->guideId});
    }
    QX_FindJobServers jobs(3);
    const auto message = [](const QString &text) { FuzzReplies::touch(text); };
    // The lambdas hold `jobs` and `message` by reference, so the list must be run while this
    // function's locals are alive.
    const std::vector<FuzzOperation> operations = {
        {"intention", [&] { jobs.requestFindJobBeansWithUrl(FuzzReplies::url("queryjobintention.json?userId=25"), message, [] {}); }},
        {"switch", [&] { jobs.requestFindJobMyResumeIfPublicWithURL(FuzzReplies::url("queryjobintention.json?userId=25"), message, [] {}); }},
        {"switch write", [&] {
             jobs.upDateFindJobMyResumeIfPublicWithURL(FuzzReplies::url("isopenjob.json"), {{"userId", "25"}, {"isOpen", "1"}},
                                                       message, [] {});
         }},
        {"resume", [&] {
             jobs.requestFindJobEditMyResumeDateWithURL(
                 FuzzReplies::url("queryownresume.json?userId=25"),
                 [&jobs](const QX_FindJobMyResumeEntity &resume) {
                     // The 3 is the number `jobs` was constructed with; editResumeRows is static
                     // and cannot take it from the object, so the two have to be changed together.
                     const QX_FindJobEditResumeModel model = QX_FindJobServers::editResumeRows(3, resume, {"群众"});
                     for (const auto &rows : model.sections) {
                         for (const QX_FindJobEditResumeRow &row : rows) {
                             FuzzReplies::touch(QStringList{row.title, row.value});
                         }
                     }
                     Q_UNUSED(jobs)
                 },
                 [] {});
         }},
        {"check", [&] {
             // This request reports a text together with a flag, so the shared `message` handler
             // does not fit; the flag is dropped.
             jobs.judgeResumeWithFindJobPreviewMyResumeDateWithURL(FuzzReplies::url("queryownresume.json?userId=25"),
                                                                   [](const QString &text, bool) { FuzzReplies::touch(text); },
                                                                   [] {});
         }},
        {"application", [&] {
             jobs.upLoadFindJobApplicationWithURL(FuzzReplies::url("addjoborcollection.json"),
                                                  QX_FindJobServers::collectionForm("25", "701", "3"), message, [] {});
         }},
    };
    FuzzReplies::run(data, size, operations);
    return 0;
}
