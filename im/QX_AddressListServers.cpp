#include "im/QX_AddressListServers.h"

#include "core/RecordFill.h"
#include "core/net/QX_NetworkHandle.h"
#include "core/net/QX_ReplyEnvelope.h"
#include "im/QX_EMIsShieldDB.h"
#include "im/QX_IMStoreSupport.h"
#include "im/QX_MessageFormat.h"

#include <QJsonArray>
#include <QJsonObject>

QX_AddressListServers::QX_AddressListServers() = default;
QX_AddressListServers::~QX_AddressListServers() = default;

QX_NetworkHandle *QX_AddressListServers::afHandle() {
    if (!afHandle_) {
        afHandle_ = std::make_unique<QX_NetworkHandle>();
    }
    return afHandle_.get();
}

void QX_AddressListServers::requestAddressListWithUrl(const QString &url, Succeed succeed, Failed failed) {
    afHandle()->JSONDataWithUrl(
        url,
        [this, succeed, failed](const QJsonValue &reply) {
            const QX_ReplyEnvelope envelope(reply);
            if (!envelope.isSuccess()) {
                if (failed) {
                    failed();
                }
                return;
            }
            QList<QX_UserBookEntity> entities;
            QStringList friendIds;
            for (const QJsonValue &element : envelope.dataArray()) {
                QX_UserBookEntity entity = QX_UserBookEntity::fromReply(element.toObject());
                entity.isFriends = QStringLiteral("1");
                entities.append(entity);
                friendIds.append(entity.userId);
            }
            // A list the phone could not keep (a full disk) is a failed load: the book stays as it
            // was, and the address data says so instead of going on as if it were current.
            if (!saveDataWithDataMutArray(entities)) {
                if (failed) {
                    failed();
                }
                return;
            }
            // The reply is the whole friend list: whoever is missing from it is no friend any
            // more. A reply without a list says nothing about anybody. A mark the phone could
            // not keep fails the load as the list does: the book would list them as friends.
            if (envelope.data().isArray() && !QX_EMUserBookDB::defaultUserBookDB()->markFriendsNotIn(friendIds)) {
                if (failed) {
                    failed();
                }
                return;
            }
            if (succeed) {
                succeed(loadDataWithUserBookDBWithFriendFlage(false));
            }
        },
        [failed] {
            if (failed) {
                failed();
            }
        });
}

bool QX_AddressListServers::saveDataWithDataMutArray(const QList<QX_UserBookEntity> &entities) {
    QX_EMUserBookDB *book = QX_EMUserBookDB::defaultUserBookDB();
    book->createTableAction();
    return book->replaceUserBookEntities(entities);
}

QX_FriendList QX_AddressListServers::friendList(const QX_EMUserBookDB::GroupedBook &groups) {
    return {QX_EMUserBookDB::sortAllKeysWithKeysArray(groups.keys()), groups};
}

QX_FriendList QX_AddressListServers::loadDataWithUserBookDBWithFriendFlage(bool flag) {
    return friendList(QX_EMUserBookDB::defaultUserBookDB()->selectFriendWithUserBookModelWithAndIsFriendMark(
        flag ? QStringLiteral("0") : QStringLiteral("1")));
}

QX_FriendList QX_AddressListServers::loadDataWithSearchString(const QString &text) {
    if (text.isEmpty()) {
        return loadDataWithUserBookDBWithFriendFlage(false);
    }
    return friendList(QX_EMUserBookDB::defaultUserBookDB()->selectUserBookModelWithLikeString(text));
}

QX_EMIsShieldEntity QX_AddressListServers::shieldRowFromElement(const QJsonObject &element) {
    QX_EMIsShieldEntity row;
    const QString account = fillText(element, QStringLiteral("easemobUserName"));
    row.easemobUserName = QX_MessageFormat::userIdForAccount(account);
    row.headPortrait = fillText(element, QStringLiteral("headPortrait"));
    row.isShield = fillText(element, QStringLiteral("isShield"));
    row.realName = fillText(element, QStringLiteral("realName"));
    return row;
}

void QX_AddressListServers::requestedShieldDataWithShieldURLString(const QString &url, const QVariantMap &parameters,
                                                                   ShieldSucceed succeed, Failed failed) {
    afHandle()->postJSONWithUrl(
        url, parameters,
        [succeed, failed](const QJsonValue &reply) {
            const QX_ReplyEnvelope envelope(reply);
            if (!envelope.isSuccess()) {
                if (failed) {
                    failed();
                }
                return;
            }
            // The reply is the whole shield list: the store becomes it, so a person no longer
            // shielded on the server is not hidden any more. A reply without a list keeps it.
            if (reply.toObject().size() >= 2 && envelope.data().isArray()) {
                QList<QX_EMIsShieldEntity> rows;
                for (const QJsonValue &element : envelope.dataArray()) {
                    rows.append(shieldRowFromElement(element.toObject()));
                }
                QX_EMIsShieldDB *store = QX_EMIsShieldDB::defaultEMIsShieldDB();
                store->createTableAction();
                // A list the phone could not keep is a failed load: the shield list stays as it
                // was, and the address data says so instead of going on as if it were current.
                if (!store->replaceAllIsShieldEntities(rows)) {
                    if (failed) {
                        failed();
                    }
                    return;
                }
            }
            if (succeed) {
                succeed();
            }
        },
        [failed] {
            if (failed) {
                failed();
            }
        });
}
