#include "schedule/detail/QX_RunResImgDataEntity.h"

#include "core/RecordFill.h"

QX_RunResImgDataEntity QX_RunResImgDataEntity::fromReply(const QJsonObject &reply) {
    QX_RunResImgDataEntity e;
    e.fileName = fillText(reply, QStringLiteral("fileName"));
    e.filePath = fillText(reply, QStringLiteral("filePath"));
    e.fileSize = fillText(reply, QStringLiteral("fileSize"));
    return e;
}
