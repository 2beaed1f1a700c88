/*
 * Reads one own ask-to-buy post from a reply object, each field from the key of its own name and
 * as text, so counts need converting before any arithmetic.
 */
#include "trade/service/QX_TradeMyBuyEntity.h"

#include "core/RecordFill.h"

QX_TradeMyBuyEntity QX_TradeMyBuyEntity::fromReply(const QJsonObject &object) {
    QX_TradeMyBuyEntity row;
    row.buyId = fillText(object, QStringLiteral("buyId"));
    row.commodityName = fillText(object, QStringLiteral("commodityName"));
    row.price = fillText(object, QStringLiteral("price"));
    row.browseCnt = fillText(object, QStringLiteral("browseCnt"));
    row.publishTime = fillText(object, QStringLiteral("publishTime"));
    row.commodityStatus = fillText(object, QStringLiteral("commodityStatus"));
    return row;
}
