#pragma once

#include <QJsonObject>
#include <QString>

// One row of a trade post list (the home lists, search results, collections). Every value comes
// as text; keys the row has no field for are dropped.
struct QX_TradeEntity {
    QString commodityCategory;  // "1" to "7"
    QString commodityId;        // the sell or ask-to-buy post's id, by the list it is in
    QString commodityName;
    QString distance;
    QString picPath;
    QString price;        // yuan, decimal text
    QString publishTime;  // "yyyy-MM-dd HH:mm…"
    QString school;
    QString userId;

    [[nodiscard]] static QX_TradeEntity fromReply(const QJsonObject &object);
    friend bool operator==(const QX_TradeEntity &, const QX_TradeEntity &) = default;
};
