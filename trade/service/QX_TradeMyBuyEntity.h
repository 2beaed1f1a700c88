#pragma once

#include <QJsonObject>
#include <QString>

// One row of the signed-in user's own ask-to-buy posts. Every value comes as text; keys the row
// has no field for are dropped, fields without a key stay empty.
struct QX_TradeMyBuyEntity {
    QString buyId;  // the ask-to-buy post's id
    QString commodityName;
    QString price;  // carried, not shown in the list
    QString browseCnt;
    QString publishTime;  // "yyyy-MM-dd HH:mm…"
    QString commodityStatus;

    [[nodiscard]] static QX_TradeMyBuyEntity fromReply(const QJsonObject &object);
    friend bool operator==(const QX_TradeMyBuyEntity &, const QX_TradeMyBuyEntity &) = default;
};
