// Replies of the one-field edit screen's service: a new circle (whose record opens the circle
// screen) and the save of a circle field or a friend's remark (which on success becomes the
// remark kept in the user book).
#include "FuzzApp.h"
#include "FuzzReplies.h"

#include "circles/QX_EMGropController.h"
#include "im/QX_EMUserBookDB.h"
#include "messages/QX_ChatChangeInfoServers.h"

#include <memory>

namespace {

void circleEditOpenCircle(const QList<QX_EMGroupEntity> &records) {
    const QX_EMGroupEntity circle = records.value(0);
    FuzzReplies::touch(circle.groupId + circle.groupRealImageString() + circle.groupTypeString() +
                       circle.groupMemberNumberString() + circle.groupRemarkNameString());
    // What the edit screen does with the record: the new circle's screen, by the record's id.
    auto detail = std::make_unique<QX_EMGropController>(0);
    detail->setIfCreatVCPush(true);
    detail->setIfChatVCPush(false);
    detail->setGroupId(circle.groupId);
}

// The friend whose remark is edited, as the user book holds him before the save.
void circleEditKnownFriend() {
    QX_UserBookEntity friendRow;
    friendRow.userId = QStringLiteral("34");
    friendRow.userName = QStringLiteral("王芳");
    friendRow.isFriends = QStringLiteral("1");
    QX_EMUserBookDB::defaultUserBookDB()->insertUserBookEntity(friendRow);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    QX_ChatChangeInfoServers servers;
    const auto failedText = [](const QString &text) { FuzzReplies::touch(text); };
    const auto failed = [] {};
    const auto saved = [](int editType, bool black, bool) {
        FuzzReplies::touch(QString::number(editType) + (black ? QStringLiteral("1") : QStringLiteral("0")));
        FuzzReplies::touch(QX_EMUserBookDB::defaultUserBookDB()->getOneUserBookModelWithUserId(QStringLiteral("34"))
                               .userNameString());
    };
    const QString url = FuzzReplies::url();
    const std::vector<FuzzOperation> operations = {
        {"createCircle", [&] {
             servers.dataRequestWithUrl(url, QX_ChatChangeInfoServers::creategroupForm(QStringLiteral("12"),
                                                                                       QStringLiteral("计算机一班")),
                                        circleEditOpenCircle, failedText);
         }},
        {"friendRemark", [&] {
             circleEditKnownFriend();
             servers.exchangeMessageWithURLStringForGroupURL(url, QStringLiteral("老王"), saved, failed, 2, false,
                                                             QStringLiteral("34"));
         }},
        {"blackListRemark", [&] {
             circleEditKnownFriend();
             servers.exchangeMessageWithURLStringForGroupURL(url, QStringLiteral("同学"), saved, failed, 2, true,
                                                             QStringLiteral("34"));
         }},
        {"circleField", [&] {
             servers.exchangeMessageWithURLStringForGroupURL(url, QStringLiteral("新名字"), saved, failed, 0, false,
                                                             QString());
         }},
    };
    FuzzReplies::run(data, size, operations);
    return 0;
}
