/*
 * Turns one JSON object of a trade list into a row, reading each field from the key of its own
 * name through fillText; a new field needs its line here as well as its member in the struct.
 */
#include "trade/service/QX_TradeEntity.h"

#include "core/RecordFill.h"

QX_TradeEntity QX_TradeEntity::fromReply(const QJsonObject &object) {
    QX_TradeEntity row;
    row.commodityCategory = fillText(object, QStringLiteral("commodityCategory"));
    row.commodityId = fillText(object, QStringLiteral("commodityId"));
    row.commodityName = fillText(object, QStringLiteral("commodityName"));
    row.distance = fillText(object, QStringLiteral("distance"));
    row.picPath = fillText(object, QStringLiteral("picPath"));
    row.price = fillText(object, QStringLiteral("price"));
    row.publishTime = fillText(object, QStringLiteral("publishTime"));
    row.school = fillText(object, QStringLiteral("school"));
    row.userId = fillText(object, QStringLiteral("userId"));
    return row;
}
