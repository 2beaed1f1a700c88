/*
 * Reads one own sell post from a reply object, each field from the key of its own name and as
 * text, so commodityStatus is to be compared with "1" or "0" as a string.
 */
#include "trade/service/QX_TradeMySellEntity.h"

#include "core/RecordFill.h"

QX_TradeMySellEntity QX_TradeMySellEntity::fromReply(const QJsonObject &object) {
    QX_TradeMySellEntity row;
    row.onSaleId = fillText(object, QStringLiteral("onSaleId"));
    row.commodityName = fillText(object, QStringLiteral("commodityName"));
    row.price = fillText(object, QStringLiteral("price"));
    row.picPath = fillText(object, QStringLiteral("picPath"));
    row.browseCnt = fillText(object, QStringLiteral("browseCnt"));
    row.publishTime = fillText(object, QStringLiteral("publishTime"));
    row.commodityStatus = fillText(object, QStringLiteral("commodityStatus"));
    return row;
}
