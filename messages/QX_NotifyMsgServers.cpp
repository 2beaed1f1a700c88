/*
 * Talks to the server for the request inbox and records the outcome of an agreed request on the
 * phone. Both request methods wrap the caller's handlers in reply envelope handlers and send them
 * through one network handle, so a failure text takes the same path for loading and for answering.
 * Storing is a separate step that the caller takes after the server has accepted the agreement; it
 * writes to the circle store or the user book and then tells the rest of the program about the new
 * member or friend.
 */
#include "messages/QX_NotifyMsgServers.h"

#include "core/net/QX_ReplyEnvelope.h"
#include "core/net/QX_UrlQuery.h"
#include "im/QX_EMGroupDB.h"
#include "im/QX_EMGroupEntity.h"
#include "im/QX_EMUserBookDB.h"
#include "im/QX_FriendFlagNotice.h"
#include "im/QX_PersonNames.h"
#include "im/QX_UserBookEntity.h"
#include "platform/foundation/TextNumber.h"

#include <QJsonArray>

const QString QX_NotifyMsgServers::kRequestFailure = QStringLiteral("数据请求失败！");
const QString QX_NotifyMsgServers::kUpdateNotice = QStringLiteral("updatenotifymsg");
const QString QX_NotifyMsgServers::kAgreed = QStringLiteral("已同意");

namespace {

// A refusal without a "msg" still tells the user something.
QX_NotifyMsgServers::Failed notifyMsgWithFallbackText(QX_NotifyMsgServers::Failed failed) {
    // The caller's handler may be empty, hence the test. A text of blanks, such as "  ", is
    // replaced by kRequestFailure; any other text is passed on untrimmed.
    return [failed = std::move(failed)](const QString &text) {
        if (failed) {
            failed(text.trimmed().isEmpty() ? QX_NotifyMsgServers::kRequestFailure : text);
        }
    };
}

}  // namespace

QX_NotifyMsgServers::QX_NotifyMsgServers() = default;
QX_NotifyMsgServers::~QX_NotifyMsgServers() = default;

// Made on first use and then kept, so later requests of this service share the one handle.
QX_NetworkHandle *QX_NotifyMsgServers::network() {
    if (!network_) {
        network_ = std::make_unique<QX_NetworkHandle>();
    }
    return network_.get();
}

void QX_NotifyMsgServers::requestNotufyMsgDataWithUrl(const QString &url, ListSuccess success, Failed failed) {
    const QX_ReplyEnvelope::Handlers handlers = QX_ReplyEnvelope::handlers(
        kRequestFailure,
        [success = std::move(success)](const QX_ReplyEnvelope &envelope) {
            QStringList ids;
            QList<QX_NotifyMsgEntity> records;
            for (const QJsonValue &value : envelope.dataArray()) {
                // An entry that is no object is left out of both lists, which keeps them in step:
                // a reply of request a, the number 7 and request b gives two ids and two records,
                // with b at index 1 in each.
                if (!value.isObject()) {
                    continue;
                }
                const QX_NotifyMsgEntity record = QX_NotifyMsgEntity::fromReply(value.toObject());
                ids.append(record.messageId);
                records.append(record);
            }
            if (success) {
                success(ids, records);
            }
        },
        notifyMsgWithFallbackText(std::move(failed)));
    network()->JSONDataWithUrl(url, handlers.success, handlers.fail);
}

void QX_NotifyMsgServers::requestNotifyTestWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                                   TextSuccess success, Failed failed) {
    const QX_ReplyEnvelope::Handlers handlers = QX_ReplyEnvelope::handlers(
        kRequestFailure,
        [success = std::move(success)](const QX_ReplyEnvelope &envelope) {
            if (success) {
                success(envelope.msg());
            }
        },
        notifyMsgWithFallbackText(std::move(failed)));
    network()->postJSONWithUrl(url, parameters, handlers.success, handlers.fail);
}

QString QX_NotifyMsgServers::listUrl(const QString &base, const QString &userId, int type) {
    return QX_UrlQuery::checkedUrlWithEndpoint(base, QStringLiteral("systemmessagetesting.json"),
                                               {{QStringLiteral("userId"), userId, QX_UrlQuery::Kind::Id},
                                                {QStringLiteral("type"), QString::number(type), QX_UrlQuery::Kind::Id}});
}

QString QX_NotifyMsgServers::operationUrl(const QString &base) {
    // The name is appended as it stands, so the base has to end with its own slash.
    return base + QStringLiteral("systemtesting.json");
}

// Agreeing, refusing and deleting send this same form and differ in operationType alone.
QX_NetworkHandle::Parameters QX_NotifyMsgServers::operationForm(const QString &userId, const QString &messageId,
                                                                const QString &operationType) {
    return {{QStringLiteral("userId"), userId},
            {QStringLiteral("messageId"), messageId},
            {QStringLiteral("operationType"), operationType}};
}

// Safe to repeat for the same request: a circle already stored is not inserted again, and a person
// already flagged as a friend returns true without a write or a second notice.
bool QX_NotifyMsgServers::storeAgreedRequest(const QX_NotifyMsgEntity &request) {
    if (request.concernsCircle()) {
        QX_EMGroupDB *circles = QX_EMGroupDB::defaultEMGroupDB();
        QX_EMGroupEntity circle = circles->getOnegroupListModelWithGroupId(request.circleId);
        bool kept = true;
        // An empty groupId means the store has no row for this circle, so one is built from the
        // request. Otherwise the stored row stays unchanged and kept remains true.
        if (circle.groupId.isEmpty()) {
            circle = {};
            circle.groupName = request.circleName;
            circle.groupId = request.circleId;
            circle.easemobGroupId = request.easemobGroupId;
            circle.groupImage = request.circleImage;
            circle.oldUserId = request.circleOwnId;
            circle.circleIntroduce = request.circleIntroduce;
            circle.disturb = QStringLiteral("0");
            kept = circles->insertGroupModel(circle);
        }
        // The circle has somebody new (the one who asked to join, or the user herself): their
        // names are nobody else's from now on, whether or not the phone could keep the circle.
        if (TextNumber::integerValue(request.messageType) == 1) {
            // Either way circle.easemobGroupId is set by now, from the stored row or from the
            // request. A join request names the new member, so the name and image can be handed
            // over directly.
            QX_PersonNames::shared()->memberJoined(circle.easemobGroupId, request.userId, request.name,
                                                   request.userImage);
        } else {
            QX_PersonNames::shared()->membersChanged(circle.easemobGroupId);
        }
        return kept;
    }
    QX_EMUserBookDB *book = QX_EMUserBookDB::defaultUserBookDB();
    QX_UserBookEntity known = book->getOneUserBookModelWithUserId(request.userId);
    // Nothing changes for someone who is a friend already, so the screens are not told again.
    if (!known.userId.isEmpty() && known.isFriends == QLatin1String("1")) {
        return true;
    }
    bool kept = false;
    if (!known.userId.isEmpty()) {
        // A former friend or a circle's member the book already holds becomes a friend again,
        // keeping what the book knew of them.
        known.isFriends = QStringLiteral("1");
        kept = book->replaceUserBookEntities({known});
    } else {
        QX_UserBookEntity person;
        person.realName = request.name;
        person.userId = request.userId;
        person.image = request.userImage;
        // The book gets the icon name, not the server's text: "男" is stored as "man".
        person.sex = request.sexImageName();
        person.isFriends = QStringLiteral("1");
        person.disturb = QStringLiteral("0");
        kept = book->insertUserBookEntity(person);
    }
    if (!kept) {
        return false;
    }
    // Reached after a successful write, for a returning friend as for a new one, so screens that
    // read the book on this notice find the flag already set.
    QX_FriendFlagNotice::post(request.userId, QStringLiteral("1"));
    return true;
}
