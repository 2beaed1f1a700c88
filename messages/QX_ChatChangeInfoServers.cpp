#include "messages/QX_ChatChangeInfoServers.h"

#include "core/net/QX_ReplyEnvelope.h"
#include "core/net/QX_UrlQuery.h"
#include "im/QX_EMUserBookDB.h"

namespace {
const QString kChangeInfoFailure = QStringLiteral("数据请求失败！");
}  // namespace

QX_ChatChangeInfoServers::QX_ChatChangeInfoServers() = default;

QX_ChatChangeInfoServers::~QX_ChatChangeInfoServers() = default;

QX_NetworkHandle *QX_ChatChangeInfoServers::afHandle() {
    if (!afHandle_) {
        afHandle_ = std::make_unique<QX_NetworkHandle>();
    }
    return afHandle_.get();
}

void QX_ChatChangeInfoServers::dataRequestWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                                  GroupSucceed succeed, FailedString failed) {
    const auto fail = [failed](const QString &text) {
        if (failed) {
            failed(text);
        }
    };
    afHandle()->postJSONWithUrl(
        url, parameters,
        [succeed, fail](const QJsonValue &reply) {
            const QX_ReplyEnvelope envelope(reply);
            if (!reply.isObject()) {
                fail(kChangeInfoFailure);
            } else if (!envelope.isSuccess()) {
                // The server's own words when it gives them ("创建圈子失败，请稍后再试").
                fail(envelope.msgOr(kChangeInfoFailure));
            } else if (succeed) {
                succeed({QX_EMGroupEntity::fromReply(envelope.dataObject())});
            }
        },
        [fail] { fail(kChangeInfoFailure); });
}

void QX_ChatChangeInfoServers::exchangeMessageWithURLStringForGroupURL(const QString &url, const QString &changeText,
                                                                      EditSucceed succeed, Failed failed,
                                                                      int editType, bool ifBlackFlage,
                                                                      const QString &friendId) {
    auto fail = [failed] {
        if (failed) {
            failed();
        }
    };
    afHandle()->postJSONWithUrl(
        url, {},
        [succeed, fail, changeText, editType, ifBlackFlage, friendId](const QJsonValue &reply) {
            if (!reply.isObject() || !QX_ReplyEnvelope(reply).isSuccess()) {
                fail();
                return;
            }
            const bool kept =
                editType != 2 ||
                QX_EMUserBookDB::defaultUserBookDB()->updateUserIdWithFriendremarkNameString(friendId, changeText);
            if (succeed) {
                succeed(editType, ifBlackFlage, kept);
            }
        },
        fail);
}

QString QX_ChatChangeInfoServers::editfriendsUrl(const QString &base, const QString &userId, const QString &groupId,
                                                 const QString &friendId, const QString &content, int editType) {
    using Kind = QX_UrlQuery::Kind;
    return QX_UrlQuery::checkedUrlWithEndpoint(base, QStringLiteral("editfriends.json"),
                                               {{"userId", userId, Kind::Id},
                                                {"groupId", groupId, Kind::OptionalId},
                                                {"friendId", friendId, Kind::OptionalId},
                                                {"content", content, Kind::Text},
                                                {"editType", QString::number(editType), Kind::Text}});
}

QString QX_ChatChangeInfoServers::creategroupUrl(const QString &base) {
    return QX_UrlQuery::urlWithEndpoint(base, QStringLiteral("creategroup.json"));
}

QX_NetworkHandle::Parameters QX_ChatChangeInfoServers::creategroupForm(const QString &userId,
                                                                       const QString &groupName) {
    return {{QStringLiteral("userId"), userId},
            {QStringLiteral("groupName"), groupName},
            {QStringLiteral("isPublic"), QStringLiteral("1")},
            {QStringLiteral("isApproval"), QStringLiteral("1")},
            {QStringLiteral("circleType"), QStringLiteral("1")}};
}
