#include "im/QX_EMSettingServers.h"

#include "core/net/QX_ReplyEnvelope.h"
#include "core/net/QX_UrlQuery.h"
#include "im/QX_EMGroupDB.h"
#include "im/QX_EMIsShieldDB.h"
#include "im/QX_EMUserBookDB.h"
#include "im/QX_IMStoreSupport.h"
#include "platform/foundation/NotificationCenter.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

const QString kSettingRefreshGroupList = QStringLiteral("refreshGroupList");

using SettingKind = QX_UrlQuery::Kind;

QString settingText(const QString &value) {
    return value.isNull() ? QString(QLatin1String("")) : value;
}

QList<QX_UserBookEntity> settingUserRecords(const QJsonArray &list) {
    QList<QX_UserBookEntity> records;
    for (const QJsonValue &element : list) {
        records.append(QX_UserBookEntity::fromReply(element.toObject()));
    }
    return records;
}

// A field of a form the caller built; missing reads as a null text.
QString settingFormValue(const QX_NetworkHandle::Parameters &parameters, const QString &key) {
    for (const auto &field : parameters.fields()) {
        if (field.first == key) {
            return field.second;
        }
    }
    return QString();
}

}  // namespace

const QStringList &QX_EMSettingServers::reportReasons() {
    static const QStringList reasons{QStringLiteral("色情低俗"), QStringLiteral("广告骚扰"), QStringLiteral("政治敏感"),
                                     QStringLiteral("传播谣言"), QStringLiteral("欺诈骗钱"), QStringLiteral("违法"),
                                     QStringLiteral("虚假身份"), QStringLiteral("其它")};
    return reasons;
}

QX_EMSettingServers::QX_EMSettingServers() = default;

QX_EMSettingServers::~QX_EMSettingServers() = default;

QX_NetworkHandle *QX_EMSettingServers::afHandle() {
    if (!afHandle_) {
        afHandle_ = std::make_unique<QX_NetworkHandle>();
    }
    return afHandle_.get();
}

QX_EMUserBookDB *QX_EMSettingServers::userDB() {
    return QX_EMUserBookDB::defaultUserBookDB();
}

QX_EMGroupDB *QX_EMSettingServers::groupDB() {
    return QX_EMGroupDB::defaultEMGroupDB();
}

void QX_EMSettingServers::send(Verb verb, const QString &url, const QX_NetworkHandle::Parameters &parameters,
                               Reply reply, std::function<void()> failed) {
    // A reply that is no envelope at all (not a JSON object) counts as a failed request.
    auto success = [reply = std::move(reply), failed](const QJsonValue &json) {
        if (!json.isObject()) {
            if (failed) {
                failed();
            }
        } else if (reply) {
            reply(QX_ReplyEnvelope(json));
        }
    };
    if (verb == Verb::Get) {
        afHandle()->JSONDataWithUrl(url, std::move(success), std::move(failed));
    } else {
        afHandle()->postJSONWithUrl(url, parameters, std::move(success), std::move(failed));
    }
}

void QX_EMSettingServers::sendJudged(Verb verb, const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                     std::function<void(const QX_ReplyEnvelope &envelope)> success, Failed failed,
                                     const QString &failureText) {
    auto fail = [failed, failureText] {
        if (failed) {
            failed(failureText);
        }
    };
    send(verb, url, parameters,
         [success = std::move(success), fail](const QX_ReplyEnvelope &envelope) {
             if (!envelope.isSuccess()) {
                 fail();
             } else if (success) {
                 success(envelope);
             }
         },
         fail);
}

void QX_EMSettingServers::sendAccepted(Verb verb, const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                       Done success, Failed failed) {
    sendJudged(verb, url, parameters,
               [success = std::move(success)](const QX_ReplyEnvelope &) {
                   if (success) {
                       success();
                   }
               },
               std::move(failed), QString());
}

// ---- friends -------------------------------------------------------------------------------------

void QX_EMSettingServers::requestEMFriendControllerWithUrl(const QString &url, FriendList success, Failed failed) {
    sendJudged(Verb::Get, url, {},
               [success](const QX_ReplyEnvelope &envelope) {
                   const QJsonValue data = envelope.data();
                   QJsonObject object;
                   if (data.isObject()) {
                       object = data.toObject();
                   } else if (data.isArray() && !data.toArray().isEmpty()) {
                       object = data.toArray().first().toObject();
                   }
                   if (success) {
                       success({QX_UserBookEntity::fromReply(object)});
                   }
               },
               failed, QString());
}

void QX_EMSettingServers::deleteFriendShipWithUrl(const QString &url, const QString &friendId, Done success,
                                                  Failed failed) {
    sendJudged(Verb::Post, url, {},
               [success, friendId](const QX_ReplyEnvelope &) {
                   userDB()->deleteObjectWithUserId(friendId);
                   if (success) {
                       success();
                   }
               },
               failed, QString());
}

void QX_EMSettingServers::questionFriendShipWithUrl(const QString &url,
                                                    const QX_NetworkHandle::Parameters &parameters, Done success,
                                                    Failed failed) {
    sendAccepted(Verb::Post, url, parameters, success, failed);
}

void QX_EMSettingServers::topAndDisturbAndBlackFriendShipWithUrl(const QString &url,
                                                                 const QX_NetworkHandle::Parameters &parameters,
                                                                 int editType, const QString &changeText,
                                                                 EditSuccess success, Failed failed) {
    sendJudged(Verb::Post, url, parameters,
               [success, editType, changeText](const QX_ReplyEnvelope &) {
                   if (success) {
                       success(editType, changeText);
                   }
               },
               failed, QString());
}

void QX_EMSettingServers::upLoadReportMessageWithUrl(const QString &url,
                                                     const QX_NetworkHandle::Parameters &parameters, Done success,
                                                     Failed failed) {
    // Only status 1 is an accepted report: an error code must not read as "举报成功！".
    sendAccepted(Verb::Post, url, parameters, success, failed);
}

void QX_EMSettingServers::requestFriendDataFromTelNubOrBrevantoIdWithUrl(const QString &url, FriendList success,
                                                                         Failed failed) {
    sendJudged(Verb::Get, url, {},
               [success](const QX_ReplyEnvelope &envelope) {
                   if (success) {
                       success(settingUserRecords(envelope.dataArray()));
                   }
               },
               failed, QString());
}

void QX_EMSettingServers::addFriendOrGroupShipRequiredMessageWithUrl(const QString &url, int type,
                                                                     TextSuccess success, Failed failed) {
    const QString done = type == 0   ? QStringLiteral("请求发送成功")
                         : type == 1 ? QStringLiteral("加入圈子申请发送成功")
                                     : QString(QLatin1String(""));
    const QString failure = type == 1 ? QStringLiteral("加入圈子申请发送失败") : QStringLiteral("加为好友申请发送失败");
    sendJudged(Verb::Get, url, {},
               [success, done](const QX_ReplyEnvelope &) {
                   if (success) {
                       success(done);
                   }
               },
               failed, failure);
}

void QX_EMSettingServers::addFriendOrGroupShipNotRequiredMessageWithUrl(
    const QString &url, const QX_NetworkHandle::Parameters &parameters, int type, TextSuccess success,
    Failed failed) {
    Q_UNUSED(type)
    sendJudged(Verb::Post, url, parameters,
               [success](const QX_ReplyEnvelope &) {
                   if (success) {
                       success(QStringLiteral("申请加入好友成功！"));
                   }
               },
               failed, QStringLiteral("申请加入好友失败,请稍后再试！"));
}

void QX_EMSettingServers::applyFriendAndapplyOrInviteNewShipOrGroupShipWithUrl(const QString &url, int type,
                                                                               TextSuccess success,
                                                                               Failed failed) {
    QString done = QString(QLatin1String(""));
    QString failure = QString(QLatin1String(""));
    switch (type) {
    case 0:
        done = QStringLiteral("请求发送成功！");
        failure = QStringLiteral("申请加为好友失败，请稍后再试！");
        break;
    case 1:
        done = QStringLiteral("加入圈子申请发送成功！");
        failure = QStringLiteral("加入圈子申请发送失败，请稍后再试！");
        break;
    case 2:
        done = QStringLiteral("请求发送成功！");
        failure = QStringLiteral("邀请加入圈子申请发送失败，请稍后再试！");
        break;
    default:
        break;
    }
    sendJudged(Verb::Get, url, {},
               [success, done](const QX_ReplyEnvelope &) {
                   if (success) {
                       success(done);
                   }
               },
               failed, failure);
}

void QX_EMSettingServers::upLoadIsShieldListToDBWithUrl(const QString &url,
                                                        const QX_NetworkHandle::Parameters &parameters,
                                                        ShieldSuccess success, Failed failed) {
    const QVariant type = settingFormValue(parameters, QStringLiteral("type"));
    sendJudged(Verb::Post, url, parameters,
               [success, type](const QX_ReplyEnvelope &) {
                   if (success) {
                       success(type);
                   }
               },
               failed, QString());
}

// ---- circles -------------------------------------------------------------------------------------

void QX_EMSettingServers::requestEMGroupControllerWithUrl(const QString &url, GroupList success, Failed failed) {
    sendJudged(Verb::Get, url, {},
               [success](const QX_ReplyEnvelope &envelope) {
                   if (success) {
                       success({QX_EMGroupEntity::fromReply(envelope.dataObject())});
                   }
               },
               failed, QString());
}

void QX_EMSettingServers::deleteGroupWithUrl(const QString &url, int deleteType, TextSuccess success,
                                             Failed failed) {
    const bool dissolve = deleteType == 0;
    sendJudged(Verb::Post, url, {},
               [success, dissolve](const QX_ReplyEnvelope &) {
                   if (success) {
                       success(dissolve ? QStringLiteral("删除圈子成功!") : QStringLiteral("退出圈子成功!"));
                   }
               },
               failed,
               dissolve ? QStringLiteral("删除圈子失败，请稍后再试!") : QStringLiteral("退出圈子失败，请稍后再试!"));
}

void QX_EMSettingServers::topAndDisturbGroupNewsWithUrl(const QString &url,
                                                        const QX_NetworkHandle::Parameters &parameters,
                                                        TextSuccess success, Failed failed) {
    sendJudged(Verb::Post, url, parameters,
               [success](const QX_ReplyEnvelope &) {
                   if (success) {
                       success(QStringLiteral("修改成功"));
                   }
               },
               failed, QString());
}

void QX_EMSettingServers::requestEMGroupMemberListDataSourceWithUrl(const QString &url, MemberList success,
                                                                    Failed failed) {
    sendJudged(Verb::Get, url, {},
               [success](const QX_ReplyEnvelope &envelope) {
                   QList<QX_EMGroupMemberEntity> members;
                   const QJsonArray list = envelope.dataArray();
                   for (const QJsonValue &element : list) {
                       members.append(QX_EMGroupMemberEntity::fromReply(element.toObject()));
                   }
                   if (success) {
                       success(members);
                   }
               },
               failed, QString());
}

void QX_EMSettingServers::setGroupIconImageWithURLString(const QString &url,
                                                         const QX_NetworkHandle::Parameters &parameters,
                                                         const QByteArray &fileData, const QString &name,
                                                         const QString &fileName, const QString &fileType,
                                                         Done success, Failed failed) {
    auto fail = [failed] {
        if (failed) {
            failed(QString());
        }
    };
    afHandle()->postUploadWithUrlFileData(
        url, parameters, fileData, name, fileName, fileType,
        [success, fail](const QJsonValue &json) {
            if (!json.isObject() || !QX_ReplyEnvelope(json).isSuccess()) {
                fail();
            } else if (success) {
                success();
            }
        },
        fail);
}

void QX_EMSettingServers::changeGroupManagerWithUrl(const QString &url,
                                                    const QX_NetworkHandle::Parameters &parameters, Done success,
                                                    Failed failed) {
    sendAccepted(Verb::Post, url, parameters, success, failed);
}

void QX_EMSettingServers::deleteGroupListMemberWithUrl(const QString &url,
                                                       const QX_NetworkHandle::Parameters &parameters,
                                                       Done success, Failed failed) {
    sendAccepted(Verb::Post, url, parameters, success, failed);
}

// ---- local rows ----------------------------------------------------------------------------------

void QX_EMSettingServers::updateFriendIdWithStickString(const QString &friendId, const QString &text) {
    userDB()->updateUserIdWithStickString(friendId, text);
}

void QX_EMSettingServers::updateFriendIdWithDisturbListString(const QString &friendId, const QString &text) {
    userDB()->updateUserIdWithDisturbListString(friendId, text);
}

void QX_EMSettingServers::updateFriendIdWithblackListString(const QString &friendId, const QString &text) {
    userDB()->updateUserIdWithBlackListString(friendId, text);
}

void QX_EMSettingServers::updateGroupId(const QString &groupId, const QX_EMGroupEntity &entity) {
    groupDB()->updataGroupId(groupId, entity);
    NotificationCenter::defaultCenter().post(kSettingRefreshGroupList);
}

void QX_EMSettingServers::deleteGroupFromDBWithGroupId(const QString &groupId) {
    groupDB()->deleteObjectWithGroupId(groupId);
    NotificationCenter::defaultCenter().post(kSettingRefreshGroupList);
}

void QX_EMSettingServers::addFriendEntityToDBWithFriendEntity(QX_UserBookEntity entity) {
    if (!QX_IMStoreSupport::hasText(entity.disturb)) {
        entity.disturb = QStringLiteral("0");
    }
    userDB()->deleteObjectWithUserId(entity.userId);
    userDB()->insertUserBookEntity(entity);
}

bool QX_EMSettingServers::judgeFriendShipWithFriendId(const QString &friendId) {
    const QX_UserBookEntity row = userDB()->getOneUserBookModelWithUserId(friendId);
    return QX_IMStoreSupport::hasText(row.userId) && row.isFriends != QLatin1String("0");
}

bool QX_EMSettingServers::getIsFriendFlageWithFriendId(const QString &friendId) {
    const QX_UserBookEntity row = userDB()->getOneUserBookModelWithUserId(friendId);
    return QX_IMStoreSupport::hasText(row.userId) && row.isFriends == QLatin1String("1");
}

void QX_EMSettingServers::setIsShieldStatueWithStatue(const QString &state, const QString &friendId,
                                                      const QX_UserBookEntity &entity) {
    Q_UNUSED(friendId)
    QX_EMIsShieldEntity shield;
    shield.easemobUserName = entity.userId;
    shield.headPortrait = entity.userImageString();
    shield.isShield = state;
    shield.realName = entity.userNameString();
    QX_EMIsShieldDB::defaultEMIsShieldDB()->insertNewIsShieldEntity(shield);
}

void QX_EMSettingServers::confirmReportButtonActionWithContentText(const QString &contentText,
                                                                   const QStringList &selectedReasons,
                                                                   ReportCodes success, Failed failed) {
    if (selectedReasons.isEmpty()) {
        if (failed) {
            failed(QStringLiteral("请选择举报理由"));
        }
        return;
    }
    QStringList codes;
    for (const QString &reason : selectedReasons) {
        codes.append(QString::number(reportReasons().indexOf(reason) + 1));
    }
    if (success) {
        success(codes.join(QLatin1Char(',')), contentText);
    }
}

void QX_EMSettingServers::cancelConfirmReportButtonActionWithContentText(const QString &contentText,
                                                                         const QStringList &selectedReasons,
                                                                         TextSuccess success) {
    if (success) {
        success(selectedReasons.join(QString()) + contentText);
    }
}

// ---- URLs and forms ------------------------------------------------------------------------------

QString QX_EMSettingServers::queryfrienddetailsUrl(const QString &base, const QString &userId,
                                                   const QString &friendId) {
    return QX_UrlQuery::checkedUrlWithEndpoint(
        base, QStringLiteral("queryfrienddetails.json"),
        {{"userId", userId, SettingKind::Id}, {"friendId", friendId, SettingKind::Id}});
}

QString QX_EMSettingServers::searchfriendsByMemberNumberUrl(const QString &base, const QString &userId,
                                                            const QString &memberNumber, int pageSize) {
    return QX_UrlQuery::checkedUrlWithEndpoint(base, QStringLiteral("searchfriends.json"),
                                               {{"userId", userId, SettingKind::Id},
                                                {"searchValue", memberNumber, SettingKind::Id},
                                                {"findUserType", QString(), SettingKind::Text},
                                                {"pageNo", QStringLiteral("1"), SettingKind::Text},
                                                {"pageSize", QString::number(pageSize), SettingKind::Text}});
}

QString QX_EMSettingServers::searchfriendsByNumberUrl(const QString &base, const QString &userId,
                                                      const QString &searchValue) {
    return QX_UrlQuery::checkedUrlWithEndpoint(base, QStringLiteral("searchfriends.json"),
                                               {{"userId", userId, SettingKind::Id},
                                                {"searchValue", searchValue, SettingKind::Text},
                                                {"findUserType", QStringLiteral("0"), SettingKind::Text},
                                                {"pageNo", QStringLiteral("1"), SettingKind::Text},
                                                {"pageSize", QStringLiteral("100"), SettingKind::Text}});
}

QString QX_EMSettingServers::frienddeleversion6Url(const QString &base, const QString &userId,
                                                   const QString &friendId) {
    return QX_UrlQuery::checkedUrlWithEndpoint(
        base, QStringLiteral("frienddeleversion6.json"),
        {{"userId", userId, SettingKind::Id}, {"friendId", friendId, SettingKind::Id}});
}

QString QX_EMSettingServers::groupinfoUrl(const QString &base, const QString &userId, const QString &groupId) {
    return QX_UrlQuery::checkedUrlWithEndpoint(
        base, QStringLiteral("groupinfo.json"),
        {{"userId", userId, SettingKind::Id}, {"groupId", groupId, SettingKind::Id}});
}

QString QX_EMSettingServers::queryothercircleUrl(const QString &base, const QString &userId,
                                                 const QString &circleId) {
    return QX_UrlQuery::checkedUrlWithEndpoint(
        base, QStringLiteral("queryothercircle.json"),
        {{"userId", userId, SettingKind::Id}, {"circleId", circleId, SettingKind::Id}});
}

QString QX_EMSettingServers::delcircleUrl(const QString &base, const QString &circleId, const QString &userId,
                                          const QString &easemobCircleId) {
    return QX_UrlQuery::checkedUrlWithEndpoint(base, QStringLiteral("delcircle.json"),
                                               {{"circleId", circleId, SettingKind::Id},
                                                {"userId", userId, SettingKind::Id},
                                                {"easemobCircleId", easemobCircleId, SettingKind::Text}});
}

QString QX_EMSettingServers::exitcirleLeaveUrl(const QString &base, const QString &groupId, const QString &userId) {
    return QX_UrlQuery::checkedUrlWithEndpoint(base, QStringLiteral("exitcirle.json"),
                                               {{"groupId", groupId, SettingKind::Id},
                                                {"userId", userId, SettingKind::Id},
                                                {"friendId", QString(), SettingKind::Text},
                                                {"type", QStringLiteral("0"), SettingKind::Text}});
}

QString QX_EMSettingServers::exitcirleRemoveMemberUrl(const QString &base, const QString &groupId,
                                                      const QString &userId, const QString &memberId) {
    return QX_UrlQuery::checkedUrlWithEndpoint(base, QStringLiteral("exitcirle.json"),
                                               {{"groupId", groupId, SettingKind::Id},
                                                {"userId", userId, SettingKind::Id},
                                                {"friendId", memberId, SettingKind::Id},
                                                {"type", QStringLiteral("1"), SettingKind::Text}});
}

QString QX_EMSettingServers::groupmemberlistUrl(const QString &base, const QString &userId,
                                                const QString &groupId) {
    return QX_UrlQuery::checkedUrlWithEndpoint(
        base, QStringLiteral("groupmemberlist.json"),
        {{"userId", userId, SettingKind::Id}, {"groupId", groupId, SettingKind::Id}});
}

QString QX_EMSettingServers::sendcheckmsgUrl(const QString &base, const QString &userId,
                                             const QString &friendIdList, const QString &content) {
    return QX_UrlQuery::checkedUrlWithEndpoint(base, QStringLiteral("sendcheckmsg.json"),
                                               {{"userId", userId, SettingKind::Id},
                                                {"friendIdList", friendIdList, SettingKind::IdList},
                                                {"content", content, SettingKind::Text}});
}

QString QX_EMSettingServers::applyjoingroupUrl(const QString &base, const QString &userId,
                                               const QString &circleId, const QString &context) {
    return QX_UrlQuery::checkedUrlWithEndpoint(base, QStringLiteral("applyjoingroup.json"),
                                               {{"userId", userId, SettingKind::Id},
                                                {"circleId", circleId, SettingKind::Id},
                                                {"context", context, SettingKind::Text}});
}

QString QX_EMSettingServers::invitenewfriendsUrl(const QString &base, const QString &groupId,
                                                 const QString &userId, const QString &friendIdList,
                                                 const QString &content) {
    return QX_UrlQuery::checkedUrlWithEndpoint(base, QStringLiteral("invitenewfriends.json"),
                                               {{"groupId", groupId, SettingKind::Id},
                                                {"userId", userId, SettingKind::Id},
                                                {"friendIdList", friendIdList, SettingKind::IdList},
                                                {"content", content, SettingKind::Text}});
}

QString QX_EMSettingServers::postUrl(const QString &base, const QString &endpoint) {
    return base + endpoint;
}

QX_NetworkHandle::Parameters QX_EMSettingServers::doubtForm(const QString &userId, const QString &circleId,
                                                           const QString &doubtUserId) {
    return {{QStringLiteral("userId"), settingText(userId)},
            {QStringLiteral("circleId"), settingText(circleId)},
            {QStringLiteral("doubtUserId"), settingText(doubtUserId)}};
}

QX_NetworkHandle::Parameters QX_EMSettingServers::friendssetForm(const QString &userId, const QString &friendId,
                                                                const QString &isStick, const QString &isDisturb,
                                                                const QString &isBlack) {
    return {{QStringLiteral("userId"), settingText(userId)},
            {QStringLiteral("friendId"), settingText(friendId)},
            {QStringLiteral("isStick"), settingText(isStick)},
            {QStringLiteral("isDisturb"), settingText(isDisturb)},
            {QStringLiteral("isBlack"), settingText(isBlack)}};
}

QX_NetworkHandle::Parameters QX_EMSettingServers::blackfriendversion6OffForm(const QString &userId,
                                                                            const QString &friendId) {
    return {{QStringLiteral("userId"), settingText(userId)},
            {QStringLiteral("friendId"), settingText(friendId)},
            {QStringLiteral("setType"), QStringLiteral("5")},
            {QStringLiteral("set"), QStringLiteral("0")}};
}

QX_NetworkHandle::Parameters QX_EMSettingServers::reportfriendsForm(const QString &userId, const QString &groupId,
                                                                   const QString &friendId,
                                                                   const QString &reportReason,
                                                                   const QString &context) {
    return {{QStringLiteral("userId"), settingText(userId)},
            {QStringLiteral("groupId"), settingText(groupId)},
            {QStringLiteral("friendId"), settingText(friendId)},
            {QStringLiteral("reportReason"), settingText(reportReason)},
            {QStringLiteral("context"), settingText(context)}};
}

QX_NetworkHandle::Parameters QX_EMSettingServers::updategroupinfoForm(const QString &userId,
                                                                     const QString &groupId,
                                                                     const QString &chartTop,
                                                                     const QString &chartMsgDisturb) {
    return {{QStringLiteral("userId"), settingText(userId)},
            {QStringLiteral("groupId"), settingText(groupId)},
            {QStringLiteral("chartTop"), settingText(chartTop)},
            {QStringLiteral("chartMsgDisturb"), settingText(chartMsgDisturb)}};
}

QX_NetworkHandle::Parameters QX_EMSettingServers::sendcheckmsgForm(const QString &userId,
                                                                  const QString &friendIdList,
                                                                  const QString &content) {
    return {{QStringLiteral("userId"), settingText(userId)},
            {QStringLiteral("friendIdList"), settingText(friendIdList)},
            {QStringLiteral("content"), settingText(content)}};
}

QX_NetworkHandle::Parameters QX_EMSettingServers::updategroupimageForm(const QString &userId,
                                                                      const QString &groupId) {
    return {{QStringLiteral("userId"), settingText(userId)}, {QStringLiteral("groupId"), settingText(groupId)}};
}

QX_NetworkHandle::Parameters QX_EMSettingServers::transfergroupForm(const QString &newUserId,
                                                                   const QString &userId,
                                                                   const QString &groupId) {
    return {{QStringLiteral("newUserId"), settingText(newUserId)},
            {QStringLiteral("userId"), settingText(userId)},
            {QStringLiteral("groupId"), settingText(groupId)}};
}

QX_NetworkHandle::Parameters QX_EMSettingServers::stangersetingForm(const QString &userId,
                                                                   const QString &friendId, int type) {
    return {{QStringLiteral("userId"), settingText(userId)},
            {QStringLiteral("friendId"), settingText(friendId)},
            {QStringLiteral("type"), QString::number(type)}};
}
