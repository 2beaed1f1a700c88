#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// One sell post as its detail reply's "data" holds it; keys without a field are dropped, a
// missing key leaves a null text.
struct QX_TradeSellDetailEntity {
    QString sellId;
    QString accountId;  // the publisher's user id
    QString commodityName;
    QString price;
    QString publishTime;
    QString browseCnt;
    QString commodityCategory;
    QString quality;
    QString introduce;
    QString realName;
    QString school;
    QString address;
    QString place;
    QString collectId;  // the signed-in user's collection of this post; empty when not collected
    // Photo objects in display order, each with its "filePath" (the list is kept as it came).
    QJsonArray cimmodityImgList;

    [[nodiscard]] static QX_TradeSellDetailEntity fromReply(const QJsonValue &data);
    // The "filePath" of every photo, in order (an element that is no object gives an empty text,
    // so the carousel keeps one page per element).
    [[nodiscard]] QStringList photoUrls() const;
    // The card's picture: the first photo's "filePath" when that photo is an object with keys,
    // else the empty text.
    [[nodiscard]] QString firstPhotoPath() const;
};
