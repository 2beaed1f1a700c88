#pragma once

#include <QJsonObject>
#include <QString>

// One row of the signed-in user's own sell posts. Every value comes as text; keys the row has
// no field for are dropped, fields without a key stay empty.
struct QX_TradeMySellEntity {
    QString onSaleId;  // the sell post's id
    QString commodityName;
    QString price;  // decimal text
    QString picPath;
    QString browseCnt;
    QString publishTime;      // "yyyy-MM-dd HH:mm…"
    QString commodityStatus;  // "1" on sale, "0" taken off

    [[nodiscard]] static QX_TradeMySellEntity fromReply(const QJsonObject &object);
    friend bool operator==(const QX_TradeMySellEntity &, const QX_TradeMySellEntity &) = default;
};
