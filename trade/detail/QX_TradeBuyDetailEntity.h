#pragma once

#include <QJsonValue>
#include <QString>

// One ask-to-buy post as its detail reply's "data" holds it; keys without a field are dropped, a
// missing key leaves a null text.
struct QX_TradeBuyDetailEntity {
    QString buyId;
    QString userId;  // the publisher's user id
    QString commodityName;
    QString price;
    QString publishTime;
    QString browseCnt;
    QString commodityCategory;
    QString commodityDetails;
    QString realName;
    QString school;
    QString address;
    QString place;
    QString collectId;

    [[nodiscard]] static QX_TradeBuyDetailEntity fromReply(const QJsonValue &data);
};
