#include "im/QX_EMGroupServers.h"

#include "core/net/QX_NetworkHandle.h"
#include "core/net/QX_ReplyEnvelope.h"
#include "im/QX_EMGroupDB.h"
#include "im/QX_IMStoreSupport.h"
#include "im/QX_PersonNames.h"

#include <QJsonArray>
#include <QJsonObject>

QX_EMGroupServers::QX_EMGroupServers() = default;
QX_EMGroupServers::~QX_EMGroupServers() = default;

QX_NetworkHandle *QX_EMGroupServers::afHandle() {
    if (!afHandle_) {
        afHandle_ = std::make_unique<QX_NetworkHandle>();
    }
    return afHandle_.get();
}

QX_EMGroupDB *QX_EMGroupServers::groupDB() {
    if (!groupDB_) {
        groupDB_ = QX_EMGroupDB::defaultEMGroupDB();
        groupDB_->createTableAction();
    }
    return groupDB_;
}

void QX_EMGroupServers::requestGroupListWithUrl(const QString &url, Succeed succeed, Failed failed) {
    afHandle()->JSONDataWithUrl(
        url,
        [this, succeed, failed](const QJsonValue &reply) {
            // The stored circles are replaced only by a list the server vouches for (status 1):
            // a refused or damaged reply keeps them.
            const QX_ReplyEnvelope envelope(reply);
            if (!envelope.isSuccess()) {
                if (failed) {
                    failed();
                }
                return;
            }
            if (envelope.data().isArray()) {
                QList<QX_EMGroupEntity> circles;
                for (const QJsonValue &element : envelope.dataArray()) {
                    const QX_EMGroupEntity circle = QX_EMGroupEntity::fromReply(element.toObject());
                    if (QX_IMStoreSupport::hasText(circle.easemobGroupId)) {
                        circles.append(circle);
                    }
                }
                // A list the phone could not keep is a failed load: the circles stay as they
                // were, and the address data says so instead of going on as if they were current.
                if (!groupDB()->replaceAllGroupModels(circles)) {
                    if (failed) {
                        failed();
                    }
                    return;
                }
                QX_PersonNames::shared()->circlesStored();
            }
            if (succeed) {
                succeed(groupDB()->getAllgroupListModelToArray());
            }
        },
        [failed] {
            if (failed) {
                failed();
            }
        });
}

QList<QX_EMGroupEntity> QX_EMGroupServers::loadAllGroupData() {
    return groupDB()->getAllgroupListModelToArray();
}

QList<QX_EMGroupEntity> QX_EMGroupServers::loadGroupDataWithKeyString(const QString &text) {
    return groupDB()->selectgroupListModelWithLikeString(text);
}
