// Replies of the member centre (groups, members, roll call, sign-in, scores, notice board): every
// request of the service, with the pages and records it hands to its screens.
#include "FuzzApp.h"
#include "FuzzReplies.h"

#include "schedule/detail/QX_RunMemberCenterServers.h"

#include <QJsonDocument>

namespace {

void memberCentreTouchMembers(const QList<QX_RunMemberStuEntity> &members) {
    for (const QX_RunMemberStuEntity &m : members) {
        FuzzReplies::touch(m.accountId + m.headPortrait + m.realName + m.studentNo + m.className + m.eventRosterId);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    QX_RunMemberCenterServers servers;
    const auto failed = [](const QString &text) { FuzzReplies::touch(text); };
    const auto done = [] {};
    const auto message = [](const QString &text) { FuzzReplies::touch(text); };
    const QX_NetworkHandle::Parameters form{{QStringLiteral("userId"), QStringLiteral("12")}};
    const QString url = FuzzReplies::url();
    const std::vector<FuzzOperation> operations = {
        {"groups", [&] {
             servers.requestMineRootDataWithUrl(url, [](const QList<QX_RunClassEntity> &groups) {
                 for (const QX_RunClassEntity &g : groups) {
                     FuzzReplies::touch(g.groupId + g.schoolName);
                 }
             }, failed);
         }},
        {"members", [&] { servers.requestStudentListWithUrl(url, memberCentreTouchMembers, failed); }},
        {"unconfirmed", [&] { servers.requestUnConfirmedStudentListWithUrl(url, memberCentreTouchMembers, failed); }},
        {"search", [&] {
             servers.searchStuWithUrl(url, [](const std::optional<QX_RunStuSearchResult> &result) {
                 if (result) {
                     FuzzReplies::touch(result->pageNow + result->pageSize + result->totalPages);
                     memberCentreTouchMembers(result->stuArr);
                 }
             }, failed);
         }},
        {"deleteGroup", [&] { servers.deleteClass(url, done, done); }},
        {"addMembers", [&] { servers.addStuToClass(url, form, message, failed); }},
        {"createGroup", [&] { servers.creatClassWithUrl(url, form, message, failed); }},
        {"rollCall", [&] { servers.checkCount(url, form, message, failed); }},
        {"signIn", [&] { servers.studentUploadPosition(url, form, done, failed); }},
        {"createNotice", [&] { servers.creatPulicNotice(url, form, done, failed); }},
        {"deleteNotice", [&] { servers.deleteNoticeId(url, form, done, failed); }},
        {"rollCallResults", [&] {
             servers.queryCheckCountRes(url, [](const QX_RunCheckCountResult &result) {
                 for (const QJsonValue &value : {result.page, result.registerCnt, result.normalCnt,
                                                 result.absenceCnt, result.beginDate}) {
                     FuzzReplies::touch(value.toVariant().toString());
                 }
                 for (const QX_RunCheckCountResEntity &row : result.stuArr) {
                     FuzzReplies::touch(row.eventRosterId);
                 }
             }, failed);
         }},
        {"flipResult", [&] { servers.updateCheckCountRes(url, done, failed); }},
        {"notices", [&] {
             servers.getPublicNotice(url, [](const QList<QX_RunPublicNoticeEntity> &notices) {
                 FuzzReplies::touch(QString::number(notices.size()));
             }, failed);
         }},
        {"scores", [&] {
             servers.queryAnalysisRes(url, [](const QJsonObject &reply) {
                 FuzzReplies::touch(QString::fromUtf8(QJsonDocument(reply).toJson()));
             }, failed);
         }},
        {"history", [&] {
             servers.queryRecodeList(url, [](const QList<QX_RunRecodeTimeEntity> &dates) {
                 FuzzReplies::touch(QString::number(dates.size()));
             }, failed);
         }},
    };
    FuzzReplies::run(data, size, operations);
    return 0;
}
