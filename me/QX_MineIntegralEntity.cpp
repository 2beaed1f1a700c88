#include "me/QX_MineIntegralEntity.h"

#include "core/RecordFill.h"

QX_MineIntegralEntity QX_MineIntegralEntity::fromReply(const QJsonObject &data) {
    QX_MineIntegralEntity e;
    e.creditDetail = fillText(data, QStringLiteral("creditDetail"));
    e.createTime = fillText(data, QStringLiteral("createTime"));
    e.credit = fillText(data, QStringLiteral("credit"));
    e.detailId = fillText(data, QStringLiteral("detailId"));
    return e;
}
