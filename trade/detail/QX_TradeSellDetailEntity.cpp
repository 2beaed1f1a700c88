/*
 * Turns the "data" value of a sell post's reply into a plain record and reads photo paths out of
 * its photo list. The photo objects stay as raw JSON and are only looked into when photoUrls or
 * firstPhotoPath is called.
 */
#include "trade/detail/QX_TradeSellDetailEntity.h"

#include "core/RecordFill.h"

namespace {
const QString kTradePhotoPathKey = QStringLiteral("filePath");
}

QX_TradeSellDetailEntity QX_TradeSellDetailEntity::fromReply(const QJsonValue &data) {
    // A value that is not an object becomes an empty object, so a malformed reply yields a record
    // of missing texts and no photos instead of an error.
    const QJsonObject object = data.toObject();
    QX_TradeSellDetailEntity post;
    post.sellId = fillText(object, QStringLiteral("sellId"));
    post.accountId = fillText(object, QStringLiteral("accountId"));
    post.commodityName = fillText(object, QStringLiteral("commodityName"));
    post.price = fillText(object, QStringLiteral("price"));
    post.publishTime = fillText(object, QStringLiteral("publishTime"));
    post.browseCnt = fillText(object, QStringLiteral("browseCnt"));
    post.commodityCategory = fillText(object, QStringLiteral("commodityCategory"));
    post.quality = fillText(object, QStringLiteral("quality"));
    post.introduce = fillText(object, QStringLiteral("introduce"));
    post.realName = fillText(object, QStringLiteral("realName"));
    post.school = fillText(object, QStringLiteral("school"));
    post.address = fillText(object, QStringLiteral("address"));
    post.place = fillText(object, QStringLiteral("place"));
    post.collectId = fillText(object, QStringLiteral("collectId"));
    // The key's spelling is what is looked up in the reply; with a different spelling the lookup
    // would find nothing and the list would be empty.
    post.cimmodityImgList = object.value(QStringLiteral("cimmodityImgList")).toArray();
    return post;
}

QStringList QX_TradeSellDetailEntity::photoUrls() const {
    QStringList urls;
    urls.reserve(cimmodityImgList.size());
    for (const QJsonValue &photo : cimmodityImgList) {
        // Appended even when no path was found, so position n here is still photo n of the list
        // and a tapped index picks the right picture.
        urls << fillText(photo.toObject(), kTradePhotoPathKey);
    }
    return urls;
}

// Later photos are not tried: for [{}, {"filePath": "b.jpg"}] the fallback text is returned,
// although photoUrls lists b.jpg. A first photo that has keys but no path gets the fallback too.
QString QX_TradeSellDetailEntity::firstPhotoPath() const {
    if (cimmodityImgList.isEmpty()) {
        return QString(QLatin1String(""));
    }
    const QJsonObject first = cimmodityImgList.first().toObject();
    if (first.isEmpty()) {
        return QString(QLatin1String(""));
    }
    const QString path = fillText(first, kTradePhotoPathKey);
    return path.isNull() ? QString(QLatin1String("")) : path;
}
