/*
 * Carries out friend and circle actions in two separate halves: a request to the server and a
 * write to the phone's own rows. A caller usually builds a URL or form with the static functions
 * at the end, passes it to a request method, and calls a local-row method once the server has
 * accepted. deleteFriendShipWithUrl is the one request method that writes a store by itself; the
 * others leave their rows to the caller. Requests go out through request_, except the icon upload,
 * which uses its handle directly. The success lambdas hold copies of what they need and do not
 * capture the service, which is why the store getters are static.
 */
#include "im/QX_EMSettingServers.h"

#include "core/net/QX_ReplyEnvelope.h"
#include "core/net/QX_UrlQuery.h"
#include "im/QX_EMGroupDB.h"
#include "im/QX_EMIsShieldDB.h"
#include "im/QX_EMUserBookDB.h"
#include "im/QX_IMStoreSupport.h"
#include "im/QX_PersonNames.h"
#include "platform/foundation/NotificationCenter.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Posted by updateGroupId and deleteGroupFromDBWithGroupId after their write. Listeners match on
// this exact text, so it cannot change here alone.
const QString kSettingRefreshGroupList = QStringLiteral("refreshGroupList");

using SettingKind = QX_UrlQuery::Kind;
using SettingVerb = QX_JudgedRequest::Verb;

// The one text a failure of the operation gives, refused or not sent.
QX_JudgedRequest::FailureTexts settingFailure(const QString &text) {
    // The designated initializers must stay in the order in which FailureTexts declares its
    // fields. Operations that pass {} instead leave both texts unset, so their Failed handler gets
    // a null text and the caller has to supply its own wording.
    return {.refused = text, .unreachable = text};
}

// Acceptance hands on the operation's fixed text.
QX_JudgedRequest::Done settingTextDone(const QX_EMSettingServers::TextSuccess &success, const QString &text) {
    // Both values are captured by copy: the arguments are references, and the reply arrives after
    // the calling method has returned. An empty handler is allowed and simply ends the operation
    // silently.
    return [success, text] {
        if (success) {
            success(text);
        }
    };
}

}  // namespace

// The order is part of the request format, because confirmReportButtonActionWithContentText sends
// position + 1 as the code: "色情低俗" is 1 and "其它" is 8. Inserting or moving an entry changes the
// code of every entry after it; a new reason belongs at the end. The static list is built on first
// use, so the returned reference stays valid.
const QStringList &QX_EMSettingServers::reportReasons() {
    static const QStringList reasons{QStringLiteral("色情低俗"), QStringLiteral("广告骚扰"), QStringLiteral("政治敏感"),
                                     QStringLiteral("传播谣言"), QStringLiteral("欺诈骗钱"), QStringLiteral("违法"),
                                     QStringLiteral("虚假身份"), QStringLiteral("其它")};
    return reasons;
}

QX_EMSettingServers::QX_EMSettingServers() = default;

QX_EMSettingServers::~QX_EMSettingServers() = default;

// request_'s own handle, not a second one. setGroupIconImageWithURLString needs it because a file
// upload does not go through the send methods of request_.
QX_NetworkHandle *QX_EMSettingServers::afHandle() {
    return request_.handle();
}

// Asked for at each call and not kept in a member, so a caller works with the store that is the
// shared one at that moment. Being static, it can also be called from the reply lambda of
// deleteFriendShipWithUrl, which has no `this`.
QX_EMUserBookDB *QX_EMSettingServers::userDB() {
    return QX_EMUserBookDB::defaultUserBookDB();
}

QX_EMGroupDB *QX_EMSettingServers::groupDB() {
    return QX_EMGroupDB::defaultEMGroupDB();
}

// ---- friends -------------------------------------------------------------------------------------

void QX_EMSettingServers::requestEMFriendControllerWithUrl(const QString &url, FriendList success, Failed failed) {
    request_.sendJudged(
        SettingVerb::Get, url, {},
        [success](const QX_ReplyEnvelope &envelope, const QJsonObject &) {
            // "data" is taken as a raw value because two shapes are accepted: friend details
            // answer with an object, a person search with a list.
            const QJsonValue data = envelope.data();
            QJsonObject object;
            if (data.isObject()) {
                object = data.toObject();
            } else if (data.isArray() && !data.toArray().isEmpty()) {
                // Only the first element counts. The check for an empty list before it is
                // required, since first() must not be called on an empty array. An element that is
                // not an object becomes an empty object here.
                object = data.toArray().first().toObject();
            }
            if (success) {
                // The list has exactly one record whatever the reply held: "data" of [] still
                // gives one blank record. The caller must therefore look at the record's fields,
                // not at the size of the list, to learn whether somebody was found.
                // requestFriendDataFromTelNubOrBrevantoIdWithUrl differs: there, nobody found is
                // an empty list.
                success({QX_UserBookEntity::fromReply(object)});
            }
        },
        failed, {});
}

// `url` already names the friend for the server; `friendId` is used only for the local row, so
// both must mean the same person. frienddeleversion6Url builds the matching URL.
void QX_EMSettingServers::deleteFriendShipWithUrl(const QString &url, const QString &friendId, KeptDone success,
                                                  Failed failed) {
    request_.sendJudged(
        SettingVerb::Post, url, {},
        [success, friendId](const QX_ReplyEnvelope &, const QJsonObject &) {
            // Their earlier chats keep naming them as the friend list did.
            QX_PersonNames::rememberFormerFriend(userDB()->getOneUserBookModelWithUserId(friendId));
            // Must come after the look-up above: once the row is deleted there is no name left to
            // remember. The server has already ended the friendship at this point, so a failed
            // delete is still reported through `success`, with false, and not through `failed`.
            const bool kept = userDB()->deleteObjectWithUserId(friendId);
            if (success) {
                success(kept);
            }
        },
        failed, {});
}

void QX_EMSettingServers::questionFriendShipWithUrl(const QString &url,
                                                    const QX_NetworkHandle::Parameters &parameters, Done success,
                                                    Failed failed) {
    request_.sendAccepted(SettingVerb::Post, url, parameters, success, failed, {});
}

// `editType` and `changeText` are neither sent nor checked against `parameters`. They only travel
// to the success handler, so that one handler can serve all three switches. No row is written
// here; the caller does that with the updateFriendIdWith... method that fits the edit type.
void QX_EMSettingServers::topAndDisturbAndBlackFriendShipWithUrl(const QString &url,
                                                                 const QX_NetworkHandle::Parameters &parameters,
                                                                 int editType, const QString &changeText,
                                                                 EditSuccess success, Failed failed) {
    request_.sendJudged(
        SettingVerb::Post, url, parameters,
        [success, editType, changeText](const QX_ReplyEnvelope &, const QJsonObject &) {
            if (success) {
                success(editType, changeText);
            }
        },
        failed, {});
}

void QX_EMSettingServers::upLoadReportMessageWithUrl(const QString &url,
                                                     const QX_NetworkHandle::Parameters &parameters, Done success,
                                                     Failed failed) {
    // Only status 1 is an accepted report: an error code must not read as "举报成功！".
    request_.sendAccepted(SettingVerb::Post, url, parameters, success, failed, {});
}

void QX_EMSettingServers::requestFriendDataFromTelNubOrBrevantoIdWithUrl(const QString &url, FriendList success,
                                                                         Failed failed) {
    request_.sendRecords<QX_UserBookEntity>(SettingVerb::Get, url, {}, success, failed, {});
}

void QX_EMSettingServers::addFriendOrGroupShipRequiredMessageWithUrl(const QString &url, int type,
                                                                     TextSuccess success, Failed failed) {
    const QString done = type == 0   ? QStringLiteral("请求发送成功")
                         : type == 1 ? QStringLiteral("加入圈子申请发送成功")
                                     : QString(QLatin1String(""));
    // Only type 1 has a failure text of its own. Each other type, not just 0, gets the friend
    // request's text.
    const QString failure = type == 1 ? QStringLiteral("加入圈子申请发送失败") : QStringLiteral("加为好友申请发送失败");
    request_.sendAccepted(SettingVerb::Get, url, {}, settingTextDone(success, done), failed,
                          settingFailure(failure));
}

void QX_EMSettingServers::addFriendOrGroupShipNotRequiredMessageWithUrl(
    const QString &url, const QX_NetworkHandle::Parameters &parameters, int type, TextSuccess success,
    Failed failed) {
    Q_UNUSED(type)
    request_.sendAccepted(SettingVerb::Post, url, parameters,
                          settingTextDone(success, QStringLiteral("申请加入好友成功！")), failed,
                          settingFailure(QStringLiteral("申请加入好友失败,请稍后再试！")));
}

void QX_EMSettingServers::applyFriendAndapplyOrInviteNewShipOrGroupShipWithUrl(const QString &url, int type,
                                                                               TextSuccess success,
                                                                               Failed failed) {
    // These initial texts stay in place for a type outside 0 to 2. Both are set together in each
    // case, so that the success and the failure wording belong to the same kind of request.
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
    // An invitation shares its success text with a friend request (type 0), but its failure text
    // speaks of the circle.
    case 2:
        done = QStringLiteral("请求发送成功！");
        failure = QStringLiteral("邀请加入圈子申请发送失败，请稍后再试！");
        break;
    // An unlisted type does not stop the request: it is sent just the same, and only the texts
    // differ.
    default:
        break;
    }
    request_.sendAccepted(SettingVerb::Get, url, {}, settingTextDone(success, done), failed,
                          settingFailure(failure));
}

void QX_EMSettingServers::upLoadIsShieldListToDBWithUrl(const QString &url,
                                                        const QX_NetworkHandle::Parameters &parameters,
                                                        ShieldSuccess success, Failed failed) {
    // Read before sending, so the handler gets the value that was sent even if the caller changes
    // its form later. It keeps the form's type: stangersetingForm with 1 stores the text "1", so
    // the handler receives a text and not an int. Despite the method's name no store is written;
    // setIsShieldStatueWithStatue does that.
    const QVariant type = parameters.value(QStringLiteral("type"));
    request_.sendJudged(
        SettingVerb::Post, url, parameters,
        [success, type](const QX_ReplyEnvelope &, const QJsonObject &) {
            if (success) {
                success(type);
            }
        },
        failed, {});
}

// ---- circles -------------------------------------------------------------------------------------

void QX_EMSettingServers::requestEMGroupControllerWithUrl(const QString &url, GroupList success, Failed failed) {
    request_.sendJudged(
        SettingVerb::Get, url, {},
        [success](const QX_ReplyEnvelope &envelope, const QJsonObject &) {
            if (success) {
                // One record, handed over without a check that it names a circle and without
                // storing it. The caller passes it to updateGroupId when the phone's row should
                // follow.
                success({QX_EMGroupEntity::fromReply(envelope.dataObject())});
            }
        },
        failed, {});
}

void QX_EMSettingServers::deleteGroupWithUrl(const QString &url, int deleteType, TextSuccess success,
                                             Failed failed) {
    // `deleteType` chooses nothing but the texts. What the server really does depends on `url`, so
    // the two must agree: 0 with delcircleUrl, another value with exitcirleLeaveUrl. The local row
    // stays until the caller runs deleteGroupFromDBWithGroupId.
    const bool dissolve = deleteType == 0;
    const QString done = dissolve ? QStringLiteral("删除圈子成功!") : QStringLiteral("退出圈子成功!");
    const QString failure =
        dissolve ? QStringLiteral("删除圈子失败，请稍后再试!") : QStringLiteral("退出圈子失败，请稍后再试!");
    request_.sendAccepted(SettingVerb::Post, url, {}, settingTextDone(success, done), failed,
                          settingFailure(failure));
}

void QX_EMSettingServers::topAndDisturbGroupNewsWithUrl(const QString &url,
                                                        const QX_NetworkHandle::Parameters &parameters,
                                                        TextSuccess success, Failed failed) {
    // Success has a fixed text while failure has none, so the caller's Failed handler gets a null
    // text here. The circle's local row is not touched.
    request_.sendAccepted(SettingVerb::Post, url, parameters, settingTextDone(success, QStringLiteral("修改成功")),
                          failed, {});
}

void QX_EMSettingServers::requestEMGroupMemberListDataSourceWithUrl(const QString &url, MemberList success,
                                                                    Failed failed) {
    request_.sendRecords<QX_EMGroupMemberEntity>(SettingVerb::Get, url, {}, success, failed, {});
}

void QX_EMSettingServers::setGroupIconImageWithURLString(const QString &url,
                                                         const QX_NetworkHandle::Parameters &parameters,
                                                         const QByteArray &fileData, const QString &name,
                                                         const QString &fileName, const QString &fileType,
                                                         Done success, Failed failed) {
    // The upload cannot go through sendJudged, so judged() builds the same pair of handlers for
    // it. Without this step the raw upload would report success for a reply that arrived but whose
    // status is a refusal.
    QX_ReplyEnvelope::Handlers handlers = QX_JudgedRequest::judged(
        [success](const QX_ReplyEnvelope &, const QJsonObject &) {
            if (success) {
                success();
            }
        },
        failed, {});
    // The handlers are moved into the call and must not be used after it. The picture travels as
    // `fileData`, beside the ordinary fields in `parameters`.
    afHandle()->postUploadWithUrlFileData(url, parameters, fileData, name, fileName, fileType,
                                          std::move(handlers.success), std::move(handlers.fail));
}

void QX_EMSettingServers::changeGroupManagerWithUrl(const QString &url,
                                                    const QX_NetworkHandle::Parameters &parameters, Done success,
                                                    Failed failed) {
    request_.sendAccepted(SettingVerb::Post, url, parameters, success, failed, {});
}

void QX_EMSettingServers::deleteGroupListMemberWithUrl(const QString &url,
                                                       const QX_NetworkHandle::Parameters &parameters,
                                                       Done success, Failed failed) {
    // Tells the server only. A member list the caller already holds still contains the removed
    // person, so it has to be loaded again or trimmed by the caller.
    request_.sendAccepted(SettingVerb::Post, url, parameters, success, failed, {});
}

// ---- local rows ----------------------------------------------------------------------------------

bool QX_EMSettingServers::updateFriendIdWithStickString(const QString &friendId, const QString &text) {
    // Local only: nothing is sent. This and the next two methods are the second half of
    // topAndDisturbAndBlackFriendShipWithUrl: edit type 0 belongs here, 1 to the disturb text and
    // 2 to the black list text. Calling one before the server has accepted would leave phone and
    // server apart after a refusal.
    return userDB()->updateUserIdWithStickString(friendId, text);
}

bool QX_EMSettingServers::updateFriendIdWithDisturbListString(const QString &friendId, const QString &text) {
    return userDB()->updateUserIdWithDisturbListString(friendId, text);
}

bool QX_EMSettingServers::updateFriendIdWithblackListString(const QString &friendId, const QString &text) {
    return userDB()->updateUserIdWithBlackListString(friendId, text);
}

bool QX_EMSettingServers::updateGroupId(const QString &groupId, const QX_EMGroupEntity &entity) {
    const bool kept = groupDB()->updataGroupId(groupId, entity);
    // Posted after the write, so that a listener which reads the store again finds the new row. It
    // does not depend on `kept`; only the return value tells the caller of a failed write.
    NotificationCenter::defaultCenter().post(kSettingRefreshGroupList);
    return kept;
}

bool QX_EMSettingServers::deleteGroupFromDBWithGroupId(const QString &groupId) {
    const bool kept = groupDB()->deleteObjectWithGroupId(groupId);
    // Same order as in updateGroupId: write first, then post. When the delete failed, a listener
    // reading the store again still finds the circle there.
    NotificationCenter::defaultCenter().post(kSettingRefreshGroupList);
    return kept;
}

// Taken by value so that the default below can be filled in without changing the caller's record.
bool QX_EMSettingServers::addFriendEntityToDBWithFriendEntity(QX_UserBookEntity entity) {
    // The record replaces the whole row, so a record that came without this field would otherwise
    // store no setting at all. "0" is written in its place; a value that is present is kept as it
    // is.
    if (!QX_IMStoreSupport::hasText(entity.disturb)) {
        entity.disturb = QStringLiteral("0");
    }
    return userDB()->replaceUserBookEntities({entity});
}

bool QX_EMSettingServers::judgeFriendShipWithFriendId(const QString &friendId) {
    const QX_UserBookEntity row = userDB()->getOneUserBookModelWithUserId(friendId);
    // The user id tells whether a row was found, since a missing row comes back as a record and
    // not as an error. Without that test a stranger would count as a friend, because an empty
    // isFriends passes the second comparison. Rows with isFriends "1", "" and "0" give true, true
    // and false.
    return QX_IMStoreSupport::hasText(row.userId) && row.isFriends != QLatin1String("0");
}

bool QX_EMSettingServers::getIsFriendFlageWithFriendId(const QString &friendId) {
    const QX_UserBookEntity row = userDB()->getOneUserBookModelWithUserId(friendId);
    // Stricter than judgeFriendShipWithFriendId: for "1", "" and "0" this gives true, false and
    // false. The two differ for any stored value other than "0" and "1", so they cannot stand in
    // for each other.
    return QX_IMStoreSupport::hasText(row.userId) && row.isFriends == QLatin1String("1");
}

bool QX_EMSettingServers::setIsShieldStatueWithStatue(const QString &state, const QString &friendId,
                                                      const QX_UserBookEntity &entity) {
    // The person is taken from `entity` alone, so its userId must be filled in. Passing the right
    // `friendId` with a blank record does not help.
    Q_UNUSED(friendId)
    QX_EMIsShieldEntity shield;
    // This field receives the user id, not a display name; the name goes into realName below.
    shield.easemobUserName = entity.userId;
    shield.headPortrait = entity.userImageString();
    shield.isShield = state;
    shield.realName = entity.userNameString();
    return QX_EMIsShieldDB::defaultEMIsShieldDB()->insertNewIsShieldEntity(shield);
}

// Sends nothing and calls its handler before it returns. It turns the selection into the two
// values that reportfriendsForm takes as `reportReason` and `context`; the report itself goes out
// with upLoadReportMessageWithUrl.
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
        // indexOf counts from 0 and the codes from 1: "虚假身份" is at index 6 and becomes "7". The
        // comparison is by exact text, so the selection must come from reportReasons(); a text
        // that is not in the list has index -1 and yields "0".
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
        // Reasons "违法" and "其它" with the text "abc" give "违法其它abc". The caller can test the result
        // for emptiness to learn whether leaving the form would lose any input.
        success(selectedReasons.join(QString()) + contentText);
    }
}

// ---- URLs and forms ------------------------------------------------------------------------------

QString QX_EMSettingServers::queryfrienddetailsUrl(const QString &base, const QString &userId,
                                                   const QString &friendId) {
    // The kind beside each value sets how it is treated: Id holds it to a decimal id, while Text
    // takes free wording and only encodes it. A new parameter needs the kind that fits its
    // content.
    return QX_UrlQuery::checkedUrlWithEndpoint(
        base, QStringLiteral("queryfrienddetails.json"),
        {{"userId", userId, SettingKind::Id}, {"friendId", friendId, SettingKind::Id}});
}

QString QX_EMSettingServers::searchfriendsByMemberNumberUrl(const QString &base, const QString &userId,
                                                            const QString &memberNumber, int pageSize) {
    // The member number is passed as an Id, so this function suits a number already known to the
    // app, not something the user typed. For typed input there is searchfriendsByNumberUrl.
    return QX_UrlQuery::checkedUrlWithEndpoint(base, QStringLiteral("searchfriends.json"),
                                               {{"userId", userId, SettingKind::Id},
                                                {"searchValue", memberNumber, SettingKind::Id},
                                                {"findUserType", QString(), SettingKind::Text},
                                                {"pageNo", QStringLiteral("1"), SettingKind::Text},
                                                {"pageSize", QString::number(pageSize), SettingKind::Text}});
}

QString QX_EMSettingServers::searchfriendsByNumberUrl(const QString &base, const QString &userId,
                                                      const QString &searchValue) {
    // The same endpoint, but the search value is Text because it comes from an input field and
    // need not be a decimal id. Only the first page, of 100 entries, is ever asked for.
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

// The order of the ids differs between these functions: here the circle comes first, in
// queryothercircleUrl the user. All are QString, so the compiler does not notice a swap.
QString QX_EMSettingServers::delcircleUrl(const QString &base, const QString &circleId, const QString &userId,
                                          const QString &easemobCircleId) {
    // The messaging group id is passed as Text, so it is not held to the decimal form that the two
    // app ids must have.
    return QX_UrlQuery::checkedUrlWithEndpoint(base, QStringLiteral("delcircle.json"),
                                               {{"circleId", circleId, SettingKind::Id},
                                                {"userId", userId, SettingKind::Id},
                                                {"easemobCircleId", easemobCircleId, SettingKind::Text}});
}

QString QX_EMSettingServers::exitcirleLeaveUrl(const QString &base, const QString &groupId, const QString &userId) {
    // Leaving and removing a member share this endpoint and are told apart by "type": "0" here,
    // "1" in exitcirleRemoveMemberUrl. No member is named when the user leaves, so "friendId" is
    // declared Text; there is no id to check.
    return QX_UrlQuery::checkedUrlWithEndpoint(base, QStringLiteral("exitcirle.json"),
                                               {{"groupId", groupId, SettingKind::Id},
                                                {"userId", userId, SettingKind::Id},
                                                {"friendId", QString(), SettingKind::Text},
                                                {"type", QStringLiteral("0"), SettingKind::Text}});
}

QString QX_EMSettingServers::exitcirleRemoveMemberUrl(const QString &base, const QString &groupId,
                                                      const QString &userId, const QString &memberId) {
    // `userId` is the person who acts and `memberId` the one who goes. Both pass the same check,
    // so exchanging them would still give a well-formed URL.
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
    // The list goes through the IdList kind, which allows several ids in one value; the plain Id
    // kind is for a single one. sendcheckmsgForm carries the same three fields for a POST.
    return QX_UrlQuery::checkedUrlWithEndpoint(base, QStringLiteral("sendcheckmsg.json"),
                                               {{"userId", userId, SettingKind::Id},
                                                {"friendIdList", friendIdList, SettingKind::IdList},
                                                {"content", content, SettingKind::Text}});
}

QString QX_EMSettingServers::applyjoingroupUrl(const QString &base, const QString &userId,
                                               const QString &circleId, const QString &context) {
    // The verification text is called "context" at this endpoint but "content" in sendcheckmsgUrl
    // and invitenewfriendsUrl. The keys are the server's and must not be made uniform.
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
    // Plain joining, with no encoding and no separator added: the slash between the two must
    // already be in `base` or `endpoint`. Values belong in the form parameters, not in `endpoint`.
    return base + endpoint;
}

QX_NetworkHandle::Parameters QX_EMSettingServers::doubtForm(const QString &userId, const QString &circleId,
                                                           const QString &doubtUserId) {
    return {{QStringLiteral("userId"), QX_FormParameters::fieldText(userId)},
            {QStringLiteral("circleId"), QX_FormParameters::fieldText(circleId)},
            {QStringLiteral("doubtUserId"), QX_FormParameters::fieldText(doubtUserId)}};
}

QX_NetworkHandle::Parameters QX_EMSettingServers::friendssetForm(const QString &userId, const QString &friendId,
                                                                const QString &isStick, const QString &isDisturb,
                                                                const QString &isBlack) {
    // All three switches are sent each time, so the caller also has to give the current values of
    // the two it is not changing.
    return {{QStringLiteral("userId"), QX_FormParameters::fieldText(userId)},
            {QStringLiteral("friendId"), QX_FormParameters::fieldText(friendId)},
            {QStringLiteral("isStick"), QX_FormParameters::fieldText(isStick)},
            {QStringLiteral("isDisturb"), QX_FormParameters::fieldText(isDisturb)},
            {QStringLiteral("isBlack"), QX_FormParameters::fieldText(isBlack)}};
}

QX_NetworkHandle::Parameters QX_EMSettingServers::blackfriendversion6OffForm(const QString &userId,
                                                                            const QString &friendId) {
    // The caller chooses only the two ids. "setType" and "set" are fixed and belong together,
    // which makes this form good for a single operation.
    return {{QStringLiteral("userId"), QX_FormParameters::fieldText(userId)},
            {QStringLiteral("friendId"), QX_FormParameters::fieldText(friendId)},
            {QStringLiteral("setType"), QStringLiteral("5")},
            {QStringLiteral("set"), QStringLiteral("0")}};
}

QX_NetworkHandle::Parameters QX_EMSettingServers::reportfriendsForm(const QString &userId, const QString &groupId,
                                                                   const QString &friendId,
                                                                   const QString &reportReason,
                                                                   const QString &context) {
    // `reportReason` takes the joined codes from confirmReportButtonActionWithContentText, such as
    // "6,2", and not the reason texts.
    return {{QStringLiteral("userId"), QX_FormParameters::fieldText(userId)},
            {QStringLiteral("groupId"), QX_FormParameters::fieldText(groupId)},
            {QStringLiteral("friendId"), QX_FormParameters::fieldText(friendId)},
            {QStringLiteral("reportReason"), QX_FormParameters::fieldText(reportReason)},
            {QStringLiteral("context"), QX_FormParameters::fieldText(context)}};
}

QX_NetworkHandle::Parameters QX_EMSettingServers::updategroupinfoForm(const QString &userId,
                                                                     const QString &groupId,
                                                                     const QString &chartTop,
                                                                     const QString &chartMsgDisturb) {
    // As in friendssetForm, both settings go out together even when only one of them changed.
    return {{QStringLiteral("userId"), QX_FormParameters::fieldText(userId)},
            {QStringLiteral("groupId"), QX_FormParameters::fieldText(groupId)},
            {QStringLiteral("chartTop"), QX_FormParameters::fieldText(chartTop)},
            {QStringLiteral("chartMsgDisturb"), QX_FormParameters::fieldText(chartMsgDisturb)}};
}

QX_NetworkHandle::Parameters QX_EMSettingServers::sendcheckmsgForm(const QString &userId,
                                                                  const QString &friendIdList,
                                                                  const QString &content) {
    return {{QStringLiteral("userId"), QX_FormParameters::fieldText(userId)},
            {QStringLiteral("friendIdList"), QX_FormParameters::fieldText(friendIdList)},
            {QStringLiteral("content"), QX_FormParameters::fieldText(content)}};
}

QX_NetworkHandle::Parameters QX_EMSettingServers::updategroupimageForm(const QString &userId,
                                                                      const QString &groupId) {
    // Holds the ordinary fields of the icon upload only. The picture's bytes, field name and file
    // name are separate arguments of setGroupIconImageWithURLString.
    return {{QStringLiteral("userId"), QX_FormParameters::fieldText(userId)},
            {QStringLiteral("groupId"), QX_FormParameters::fieldText(groupId)}};
}

QX_NetworkHandle::Parameters QX_EMSettingServers::transfergroupForm(const QString &newUserId,
                                                                   const QString &userId,
                                                                   const QString &groupId) {
    // The new owner's id comes first, unlike the other forms, which begin with the acting user.
    // Check the argument order at each call: a swap compiles.
    return {{QStringLiteral("newUserId"), QX_FormParameters::fieldText(newUserId)},
            {QStringLiteral("userId"), QX_FormParameters::fieldText(userId)},
            {QStringLiteral("groupId"), QX_FormParameters::fieldText(groupId)}};
}

QX_NetworkHandle::Parameters QX_EMSettingServers::stangersetingForm(const QString &userId,
                                                                   const QString &friendId, int type) {
    // The number is stored as text, and upLoadIsShieldListToDBWithUrl reads it back under this
    // same key, "type", to hand it to its success handler.
    return {{QStringLiteral("userId"), QX_FormParameters::fieldText(userId)},
            {QStringLiteral("friendId"), QX_FormParameters::fieldText(friendId)},
            {QStringLiteral("type"), QString::number(type)}};
}
