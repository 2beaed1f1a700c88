#include "messages/QX_ChatMenuServers.h"

#include "core/net/QX_ReplyEnvelope.h"
#include "core/net/QX_UrlQuery.h"
#include "im/QX_EMUserBookDB.h"
#include "im/QX_IMStoreSupport.h"
#include "platform/foundation/TextNumber.h"
#include "platform/foundation/UserDefaults.h"
#include "uikit/NSString_Common.h"

#include <QJsonArray>
#include <QJsonObject>

const QString QX_ChatMenuServers::kSetMessageKey = QStringLiteral("setMessage");
const QString QX_ChatMenuServers::kNoMatchedUsers = QStringLiteral("暂无匹配的Brevanto用户");
const QString QX_ChatMenuServers::kRequestFailure = QStringLiteral("数据请求失败！");
const QString QX_ChatMenuServers::kNetworkFailure = QStringLiteral("网络异常");

namespace {

using MenuKind = QX_UrlQuery::Kind;
using MenuVerb = QX_JudgedRequest::Verb;

// A switch value as the server or a form holds it, written "%ld" of its integer value.
QString menuSwitchText(const QJsonValue &value) {
    if (value.isString()) {
        return QString::number(TextNumber::integerValue(value.toString()));
    }
    if (value.isBool()) {
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    }
    return QString::number(TextNumber::truncatedValue(value.toDouble()));
}

}  // namespace

QX_ChatMenuServers::QX_ChatMenuServers() = default;

QX_ChatMenuServers::~QX_ChatMenuServers() = default;

QX_NetworkHandle *QX_ChatMenuServers::network() {
    return request_.handle();
}

// ---- lists ---------------------------------------------------------------------------------------

void QX_ChatMenuServers::dataRequestWithUrl(const QString &url, GroupList success, Failed failed) {
    request_.sendRecords<QX_EMGroupEntity>(MenuVerb::Get, url, {}, success, failed, {});
}

void QX_ChatMenuServers::getDataWithFriendURLString(const QString &url, bool flag, FriendList success,
                                                    Failed failed) {
    Q_UNUSED(flag)
    request_.sendRecords<QX_UserBookEntity>(MenuVerb::Get, url, {}, success, failed, {});
}

void QX_ChatMenuServers::requestNameSearchWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                                  NameSearch success, Failed failed) {
    request_.sendJudged(
        MenuVerb::Post, url, parameters,
        [success](const QX_ReplyEnvelope &envelope, const QJsonObject &whole) {
            const QJsonValue pageCount =
                whole.value(QLatin1String("page")).toObject().value(QLatin1String("pageCount"));
            const qint64 count = pageCount.isString()
                                     ? TextNumber::integerValue(pageCount.toString())
                                     : TextNumber::truncatedValue(pageCount.toDouble());
            if (success) {
                success(envelope.data(), count);
            }
        },
        failed, {});
}

void QX_ChatMenuServers::requestBlackDataWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                                 FriendList success, Failed failed) {
    request_.sendRecords<QX_UserBookEntity>(MenuVerb::Post, url, parameters, success, failed, {});
}

// ---- phone contacts ------------------------------------------------------------------------------

QString QX_ChatMenuServers::getPersonNameWithModelNumber(const QString &number, const ContactPairs &pairs) {
    QString name;
    for (const QStringList &pair : pairs) {
        if (pair.isEmpty()) {
            continue;
        }
        if (pair.at(0) == number) {
            name = pair.value(1);
        }
    }
    return name.isEmpty() ? QString() : name;
}

void QX_ChatMenuServers::getDataWithPhoneNumberURLString(const QString &url, const ContactPairs &contactPairs,
                                                         const QX_NetworkHandle::Parameters &parameters,
                                                         PhoneContacts success, Failed failed) {
    request_.sendJudged(
        MenuVerb::Post, url, parameters,
        [success, failed, contactPairs](const QX_ReplyEnvelope &envelope, const QJsonObject &) {
            const QList<QX_UserBookEntity> users =
                QX_ReplyEnvelope::records<QX_UserBookEntity>(envelope.dataArray());
            if (users.isEmpty()) {
                if (failed) {
                    failed(kNoMatchedUsers);
                }
                return;
            }
            QX_PhoneContactsResult result;
            for (const QX_UserBookEntity &user : users) {
                // A number without a contact name (the server should not send one) goes under "#".
                const QString name = getPersonNameWithModelNumber(user.userName, contactPairs);
                QString letter = name.isEmpty() ? QString() : NSString_Common::firstCharacterOfString(name);
                if (letter.isEmpty()) {
                    letter = QStringLiteral("#");
                }
                result.groups[letter].append(user);
            }
            result.letters = QX_EMUserBookDB::sortAllKeysWithKeysArray(result.groups.keys());
            if (success) {
                success(result);
            }
        },
        failed, {.refused = kRequestFailure, .unreachable = kNetworkFailure});
}

// ---- privacy switches ----------------------------------------------------------------------------

QStringList QX_ChatMenuServers::storedSetMessage() {
    const QVariantList list = UserDefaults::standard().arrayForKey(kSetMessageKey);
    if (list.size() != 3) {
        return {};
    }
    QStringList values;
    for (const QVariant &value : list) {
        values.append(value.toString());
    }
    return values;
}

void QX_ChatMenuServers::storeSetMessage(const QStringList &values) {
    QVariantList list;
    for (const QString &value : values) {
        list.append(value);
    }
    UserDefaults::standard().setObject(kSetMessageKey, list);
    UserDefaults::standard().synchronize();
}

void QX_ChatMenuServers::getSelfStatusWithIpChatAddress(const QString &ipChatAddress, const QString &userId,
                                                        TextSuccess success, Failed failed) {
    ipChatUrl_ = ipChatAddress;
    idUser_ = userId;
    request_.sendJudged(
        MenuVerb::Post, ipChatAddress + QStringLiteral("queryuserstatus.json?"),
        {{QStringLiteral("userId"), QX_FormParameters::fieldText(userId)}},
        [success](const QX_ReplyEnvelope &envelope, const QJsonObject &) {
            const QJsonObject data = envelope.dataObject();
            storeSetMessage({menuSwitchText(data.value(QLatin1String("isMessageRemind"))),
                             menuSwitchText(data.value(QLatin1String("isVerify"))),
                             menuSwitchText(data.value(QLatin1String("isReceveStranger")))});
            if (success) {
                success(QStringLiteral("请求成功"));
            }
        },
        failed, {.refused = QStringLiteral("请求失败"), .unreachable = kNetworkFailure});
}

void QX_ChatMenuServers::setMsgActionWithURLStr(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                                TextSuccess success, Failed failed) {
    const QStringList sent{menuSwitchText(QJsonValue(parameters.value(QStringLiteral("newMessage")))),
                           menuSwitchText(QJsonValue(parameters.value(QStringLiteral("textingMsg")))),
                           menuSwitchText(QJsonValue(parameters.value(QStringLiteral("unfamiliarMsg"))))};
    request_.sendJudged(
        MenuVerb::Post, url, parameters,
        [this, success, sent](const QX_ReplyEnvelope &, const QJsonObject &) {
            // The server took the change: the settings hold what was sent until the
            // status read below (when this instance knows where to ask) brings its answer.
            storeSetMessage(sent);
            if (!ipChatUrl_.isEmpty() && !idUser_.isEmpty()) {
                getSelfStatusWithIpChatAddress(ipChatUrl_, idUser_, {}, {});
            }
            if (success) {
                success(QStringLiteral("修改成功"));
            }
        },
        failed, {.refused = QStringLiteral("修改失败"), .unreachable = kNetworkFailure});
}

// ---- URLs and forms ------------------------------------------------------------------------------

QString QX_ChatMenuServers::searchgroupSuggestedUrl(const QString &base, const QString &userId) {
    return QX_UrlQuery::checkedUrlWithEndpoint(base, QStringLiteral("searchgroup.json"),
                                               {{"userId", userId, MenuKind::Id},
                                                {"groupType", QStringLiteral("1"), MenuKind::Text},
                                                {"pageNow", QStringLiteral("1"), MenuKind::Text},
                                                {"pageSize", QStringLiteral("10"), MenuKind::Text}});
}

QString QX_ChatMenuServers::searchfriendsSuggestedUrl(const QString &base, const QString &userId) {
    return QX_UrlQuery::checkedUrlWithEndpoint(base, QStringLiteral("searchfriends.json"),
                                               {{"userId", userId, MenuKind::Id},
                                                {"findUserType", QStringLiteral("1"), MenuKind::Text},
                                                {"pageNow", QStringLiteral("1"), MenuKind::Text},
                                                {"pageSize", QStringLiteral("25"), MenuKind::Text}});
}

QString QX_ChatMenuServers::postUrl(const QString &base, const QString &endpoint) {
    return base + endpoint;
}

QX_NetworkHandle::Parameters QX_ChatMenuServers::userexactqueryForm(const QString &userId, const QString &realName,
                                                                   int pageNow, int pageSize) {
    return {{QStringLiteral("userId"), QX_FormParameters::fieldText(userId)},
            {QStringLiteral("areaCode"), QString(QLatin1String(""))},
            {QStringLiteral("school"), QString(QLatin1String(""))},
            {QStringLiteral("department"), QString(QLatin1String(""))},
            {QStringLiteral("professional"), QString(QLatin1String(""))},
            {QStringLiteral("realName"), QX_FormParameters::fieldText(realName)},
            {QStringLiteral("pageNow"), QString::number(pageNow)},
            {QStringLiteral("pageSize"), QString::number(pageSize)}};
}

QX_NetworkHandle::Parameters QX_ChatMenuServers::searchfriendsPageForm(const QString &userId, int pageNow) {
    return {{QStringLiteral("userId"), QX_FormParameters::fieldText(userId)},
            {QStringLiteral("findUserType"), QStringLiteral("1")},
            {QStringLiteral("pageNow"), QString::number(pageNow)},
            {QStringLiteral("pageSize"), QStringLiteral("25")}};
}

QX_NetworkHandle::Parameters QX_ChatMenuServers::getphonenumqueryForm(const QString &userId,
                                                                     const QStringList &numbers) {
    return {{QStringLiteral("userId"), QX_FormParameters::fieldText(userId)},
            {QStringLiteral("userNameList"), numbers.join(QLatin1Char(','))}};
}

QX_NetworkHandle::Parameters QX_ChatMenuServers::settingForm(const QString &userId, bool newMessage,
                                                            bool textingMsg, bool unfamiliarMsg) {
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    return {{QStringLiteral("userId"), QX_FormParameters::fieldText(userId)},
            {QStringLiteral("newMessage"), flag(newMessage)},
            {QStringLiteral("textingMsg"), flag(textingMsg)},
            {QStringLiteral("unfamiliarMsg"), flag(unfamiliarMsg)}};
}

QX_NetworkHandle::Parameters QX_ChatMenuServers::blackListForm(const QString &userId) {
    return {{QStringLiteral("userId"), QX_FormParameters::fieldText(userId)},
            {QStringLiteral("userType"), QStringLiteral("1")}};
}
