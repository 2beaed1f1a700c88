// Replies of the request inbox and the circle search: the list of friend requests, join requests
// and invitations, the answers to one of them, and the circles a search found; with what the
// screens do next with a record that came back (store an agreed request, show its texts).
#include "FuzzApp.h"
#include "FuzzReplies.h"

#include "im/QX_EMGroupDB.h"
#include "im/QX_EMUserBookDB.h"
#include "messages/QX_NotifyMsgServers.h"
#include "messages/QX_SearchServers.h"

namespace {

void inboxTouchRequest(const QX_NotifyMsgEntity &request) {
    FuzzReplies::touch(QStringList{request.messageId, request.messageType, request.messageState,
                                   request.messageContext, request.name, request.userId, request.userImage,
                                   request.userSex, request.circleId, request.circleName, request.circleImage,
                                   request.easemobGroupId, request.circleOwnId, request.circleIntroduce,
                                   request.membership, request.userName, request.institution, request.sendTime});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    QX_NotifyMsgServers inbox;
    QX_SearchServers search;
    const auto failed = [](const QString &text) { FuzzReplies::touch(text); };
    const QString url = FuzzReplies::url();
    const std::vector<FuzzOperation> operations = {
        {"inbox", [&] {
             inbox.requestNotufyMsgDataWithUrl(url, [](const QStringList &ids, const QList<QX_NotifyMsgEntity> &records) {
                 FuzzReplies::touch(ids);
                 for (const QX_NotifyMsgEntity &request : records) {
                     inboxTouchRequest(request);
                     // Agreeing stores the friend or the circle the request names.
                     QX_NotifyMsgServers::storeAgreedRequest(request);
                 }
                 (void)QX_EMUserBookDB::defaultUserBookDB()->getAllUserBookModelToDictionary();
                 (void)QX_EMGroupDB::defaultEMGroupDB()->getAllgroupListModelToArray();
             }, failed);
         }},
        {"answer", [&] {
             inbox.requestNotifyTestWithUrl(url,
                                            QX_NotifyMsgServers::operationForm(QStringLiteral("12"), QStringLiteral("5"),
                                                                               QString::fromLatin1(QX_NotifyMsgServers::kAgree)),
                                            [](const QString &msg) { FuzzReplies::touch(msg); }, failed);
         }},
        {"circleSearch", [&] {
             search.searchGroupWithUrl(url, [](const QList<QX_EMGroupEntity> &circles) {
                 for (const QX_EMGroupEntity &circle : circles) {
                     FuzzReplies::touch(QStringList{circle.groupId, circle.groupName, circle.oldUserId,
                                                    circle.groupRealImageString()});
                 }
             }, failed);
         }},
    };
    FuzzReplies::run(data, size, operations);
    return 0;
}
