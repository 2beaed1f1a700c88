#include "launcher/QX_DirectRootServer.h"

#include "core/RecordFill.h"
#include "core/net/QX_NetworkHandle.h"

#include <QJsonArray>
#include <QUrl>

QX_DirectRootScrollEntity QX_DirectRootScrollEntity::fromReply(const QJsonObject &object) {
    QX_DirectRootScrollEntity entity;
    entity.adCode = fillText(object, QStringLiteral("adCode"));
    entity.picPath = fillText(object, QStringLiteral("picPath"));
    entity.linkUrl = fillText(object, QStringLiteral("linkUrl"));
    return entity;
}

QList<QX_DirectRootScrollEntity> QX_DirectRootServer::advertsFromReply(const QJsonValue &reply) {
    QList<QX_DirectRootScrollEntity> adverts;
    const QJsonArray list = reply.toObject().value(QStringLiteral("data")).toArray();
    for (const QJsonValue &element : list) {
        adverts.append(QX_DirectRootScrollEntity::fromReply(element.toObject()));
    }
    return adverts;
}

void QX_DirectRootServer::requestDirectRootDataWithUrl(const QString &url, Success success,
                                                       Failed failed) {
    // The URL is escaped here; characters already escaped stay as they are.
    const QString escaped = QString::fromUtf8(QUrl(url, QUrl::TolerantMode).toEncoded());
    network()->JSONDataWithUrl(
        escaped,
        [this, success, failed](const QJsonValue &reply) {
            if (!reply.isObject()) {
                if (failed) {
                    failed();
                }
                return;
            }
            scrollDetailArray_.append(advertsFromReply(reply));
            if (success) {
                success(scrollDetailArray_);
            }
        },
        [failed] {
            if (failed) {
                failed();
            }
        });
}
