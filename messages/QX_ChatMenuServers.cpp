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

QString menuText(const QString &value) {
    return value.isNull() ? QString(QLatin1String("")) : value;
}

template <class Record>
QList<Record> menuRecords(const QJsonArray &list) {
    QList<Record> records;
    for (const QJsonValue &element : list) {
        records.append(Record::fromReply(element.toObject()));
    }
    return records;
}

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

// A field of a form the caller built; missing reads as empty.
QString menuFormValue(const QX_NetworkHandle::Parameters &parameters, const QString &key) {
    for (const auto &field : parameters.fields()) {
        if (field.first == key) {
            return field.second;
        }
    }
    return QString();
}

}  // namespace

QX_ChatMenuServers::QX_ChatMenuServers() = default;

QX_ChatMenuServers::~QX_ChatMenuServers() = default;

QX_NetworkHandle *QX_ChatMenuServers::network() {
    if (!network_) {
        network_ = std::make_unique<QX_NetworkHandle>();
    }
    return network_.get();
}

void QX_ChatMenuServers::send(Verb verb, const QString &url, const QX_NetworkHandle::Parameters &parameters,
                              Reply reply, std::function<void()> failed) {
    // A reply that is no envelope at all (not a JSON object) counts as a failed request.
    auto success = [reply = std::move(reply), failed](const QJsonValue &json) {
        if (!json.isObject()) {
            if (failed) {
                failed();
            }
        } else if (reply) {
            reply(QX_ReplyEnvelope(json), json.toObject());
        }
    };
    if (verb == Verb::Get) {
        network()->JSONDataWithUrl(url, std::move(success), std::move(failed));
    } else {
        network()->postJSONWithUrl(url, parameters, std::move(success), std::move(failed));
    }
}

void QX_ChatMenuServers::sendJudged(Verb verb, const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                    Reply reply, Failed failed, const QString &refused,
                                    const QString &unreachable) {
    send(verb, url, parameters,
         [reply = std::move(reply), failed, refused](const QX_ReplyEnvelope &envelope, const QJsonObject &whole) {
             if (!envelope.isSuccess()) {
                 if (failed) {
                     failed(refused);
                 }
             } else if (reply) {
                 reply(envelope, whole);
             }
         },
         [failed, unreachable] {
             if (failed) {
                 failed(unreachable);
             }
         });
}

// ---- lists ---------------------------------------------------------------------------------------

void QX_ChatMenuServers::dataRequestWithUrl(const QString &url, GroupList success, Failed failed) {
    sendJudged(Verb::Get, url, {},
               [success](const QX_ReplyEnvelope &envelope, const QJsonObject &) {
                   if (success) {
                       success(menuRecords<QX_EMGroupEntity>(envelope.dataArray()));
                   }
               },
               failed, QString(), QString());
}

void QX_ChatMenuServers::getDataWithFriendURLString(const QString &url, bool flag, FriendList success,
                                                    Failed failed) {
    Q_UNUSED(flag)
    sendJudged(Verb::Get, url, {},
               [success](const QX_ReplyEnvelope &envelope, const QJsonObject &) {
                   if (success) {
                       success(menuRecords<QX_UserBookEntity>(envelope.dataArray()));
                   }
               },
               failed, QString(), QString());
}

void QX_ChatMenuServers::requestNameSearchWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                                  NameSearch success, Failed failed) {
    sendJudged(Verb::Post, url, parameters,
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
               failed, QString(), QString());
}

void QX_ChatMenuServers::requestBlackDataWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                                 FriendList success, Failed failed) {
    sendJudged(Verb::Post, url, parameters,
               [success](const QX_ReplyEnvelope &envelope, const QJsonObject &) {
                   if (success) {
                       success(menuRecords<QX_UserBookEntity>(envelope.dataArray()));
                   }
               },
               failed, QString(), QString());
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
    sendJudged(
        Verb::Post, url, parameters,
        [success, failed, contactPairs](const QX_ReplyEnvelope &envelope, const QJsonObject &) {
            const QList<QX_UserBookEntity> users = menuRecords<QX_UserBookEntity>(envelope.dataArray());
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
        failed, kRequestFailure, kNetworkFailure);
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
    sendJudged(Verb::Post, ipChatAddress + QStringLiteral("queryuserstatus.json?"),
               {{QStringLiteral("userId"), menuText(userId)}},
               [success](const QX_ReplyEnvelope &envelope, const QJsonObject &) {
                   const QJsonObject data = envelope.dataObject();
                   storeSetMessage({menuSwitchText(data.value(QLatin1String("isMessageRemind"))),
                                    menuSwitchText(data.value(QLatin1String("isVerify"))),
                                    menuSwitchText(data.value(QLatin1String("isReceveStranger")))});
                   if (success) {
                       success(QStringLiteral("请求成功"));
                   }
               },
               failed, QStringLiteral("请求失败"), kNetworkFailure);
}

void QX_ChatMenuServers::setMsgActionWithURLStr(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                                TextSuccess success, Failed failed) {
    const QStringList sent{menuSwitchText(QJsonValue(menuFormValue(parameters, QStringLiteral("newMessage")))),
                           menuSwitchText(QJsonValue(menuFormValue(parameters, QStringLiteral("textingMsg")))),
                           menuSwitchText(QJsonValue(menuFormValue(parameters, QStringLiteral("unfamiliarMsg"))))};
    sendJudged(Verb::Post, url, parameters,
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
               failed, QStringLiteral("修改失败"), kNetworkFailure);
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
    return {{QStringLiteral("userId"), menuText(userId)},
            {QStringLiteral("areaCode"), QString(QLatin1String(""))},
            {QStringLiteral("school"), QString(QLatin1String(""))},
            {QStringLiteral("department"), QString(QLatin1String(""))},
            {QStringLiteral("professional"), QString(QLatin1String(""))},
            {QStringLiteral("realName"), menuText(realName)},
            {QStringLiteral("pageNow"), QString::number(pageNow)},
            {QStringLiteral("pageSize"), QString::number(pageSize)}};
}

QX_NetworkHandle::Parameters QX_ChatMenuServers::searchfriendsPageForm(const QString &userId, int pageNow) {
    return {{QStringLiteral("userId"), menuText(userId)},
            {QStringLiteral("findUserType"), QStringLiteral("1")},
            {QStringLiteral("pageNow"), QString::number(pageNow)},
            {QStringLiteral("pageSize"), QStringLiteral("25")}};
}

QX_NetworkHandle::Parameters QX_ChatMenuServers::getphonenumqueryForm(const QString &userId,
                                                                     const QStringList &numbers) {
    return {{QStringLiteral("userId"), menuText(userId)},
            {QStringLiteral("userNameList"), numbers.join(QLatin1Char(','))}};
}

QX_NetworkHandle::Parameters QX_ChatMenuServers::settingForm(const QString &userId, bool newMessage,
                                                            bool textingMsg, bool unfamiliarMsg) {
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    return {{QStringLiteral("userId"), menuText(userId)},
            {QStringLiteral("newMessage"), flag(newMessage)},
            {QStringLiteral("textingMsg"), flag(textingMsg)},
            {QStringLiteral("unfamiliarMsg"), flag(unfamiliarMsg)}};
}

QX_NetworkHandle::Parameters QX_ChatMenuServers::blackListForm(const QString &userId) {
    return {{QStringLiteral("userId"), menuText(userId)}, {QStringLiteral("userType"), QStringLiteral("1")}};
}
