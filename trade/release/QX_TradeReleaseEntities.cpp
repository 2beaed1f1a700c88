/*
 * Builds the trade records from JSON replies, field by field and without reporting errors. A value
 * that is no object is read as an empty one, so a malformed reply yields a record of defaults
 * instead of a failure. The sell post builds its photos through the photo record's own parser and
 * then renumbers them, while coordinates of posts and places go through one tolerant conversion.
 */
#include "trade/release/QX_TradeReleaseEntities.h"

#include "core/RecordFill.h"
#include "platform/foundation/TextNumber.h"
#include "uikit/NSString_Common.h"

#include <QJsonArray>

namespace {
// A coordinate arrives as a number or as numeric text; anything else is 0.
double coordinateOf(const QJsonValue &value) {
    if (value.isDouble()) {
        return value.toDouble();
    }
    if (value.isString()) {
        bool ok = false;
        // Surrounding blanks are accepted, so " 31.2 " gives 31.2. Text that is not wholly a
        // number, such as "31.2N", fails the conversion and gives 0, which cannot be told from a
        // real coordinate of 0.
        const double parsed = value.toString().trimmed().toDouble(&ok);
        return ok ? parsed : 0.0;
    }
    return 0.0;
}
}  // namespace

QX_TradeReleaseImgEntity QX_TradeReleaseImgEntity::fromReply(const QJsonValue &object) {
    const QJsonObject o = object.toObject();
    QX_TradeReleaseImgEntity photo;
    const QJsonValue index = o.value(QStringLiteral("index"));
    // A number is truncated, so 2.9 becomes 2; any other type goes through its text form.
    photo.index = static_cast<qint32>(index.isDouble() ? TextNumber::truncatedValue(index.toDouble())
                                                       : TextNumber::integerValue(fillText(index)));
    photo.filePath = fillText(o, QStringLiteral("filePath"));
    photo.imgId = fillText(o, QStringLiteral("imgId"));
    return photo;
}

QX_TradeReleaseSellEntity QX_TradeReleaseSellEntity::fromReply(const QJsonValue &data) {
    const QJsonObject o = data.toObject();
    QX_TradeReleaseSellEntity post;
    post.commodityName = fillText(o, QStringLiteral("commodityName"));
    post.price = fillText(o, QStringLiteral("price"));
    // The reply carries a code, but the form shows and compares the display name. Without this
    // step isModifyMySell() would see a change in an untouched post.
    post.commodityCategory =
        NSString_Common::getCatalogueNumStringToChineseString(fillText(o, QStringLiteral("commodityCategory")));
    post.quality = fillText(o, QStringLiteral("quality"));
    post.school = fillText(o, QStringLiteral("school"));
    post.address = fillText(o, QStringLiteral("address"));
    post.introduce = fillText(o, QStringLiteral("introduce"));
    post.place = fillText(o, QStringLiteral("place"));
    post.latitude = coordinateOf(o.value(QStringLiteral("latitude")));
    post.longitude = coordinateOf(o.value(QStringLiteral("longitude")));
    const QJsonArray photos = o.value(QStringLiteral("cimmodityImgList")).toArray();
    // A missing key, a value that is no array and an empty array all end here, leaving the list
    // absent.
    if (!photos.isEmpty()) {
        QList<QX_TradeReleaseImgEntity> list;
        for (qsizetype i = 0; i < photos.size(); ++i) {
            QX_TradeReleaseImgEntity photo = QX_TradeReleaseImgEntity::fromReply(photos.at(i));
            // Replaces the index read from the reply. Positions thus run from 0 without gaps or
            // duplicates, even if the server sent 5, 5, 9.
            photo.index = static_cast<qint32>(i);
            list.append(photo);
        }
        post.cimmodityImgList = list;
    }
    return post;
}

// Unlike the sell post, the category is stored as the reply gives it, with no conversion from code
// to name.
QX_TradeReleaseBuyEntity QX_TradeReleaseBuyEntity::fromReply(const QJsonValue &data) {
    const QJsonObject o = data.toObject();
    QX_TradeReleaseBuyEntity post;
    post.commodityName = fillText(o, QStringLiteral("commodityName"));
    post.price = fillText(o, QStringLiteral("price"));
    post.commodityCategory = fillText(o, QStringLiteral("commodityCategory"));
    post.school = fillText(o, QStringLiteral("school"));
    post.address = fillText(o, QStringLiteral("address"));
    post.place = fillText(o, QStringLiteral("place"));
    post.commodityDetails = fillText(o, QStringLiteral("commodityDetails"));
    post.latitude = coordinateOf(o.value(QStringLiteral("latitude")));
    post.longitude = coordinateOf(o.value(QStringLiteral("longitude")));
    return post;
}

QX_TradeSchoolAddsEntity QX_TradeSchoolAddsEntity::fromReply(const QJsonValue &object) {
    const QJsonObject o = object.toObject();
    QX_TradeSchoolAddsEntity place;
    place.name = fillText(o, QStringLiteral("name"));
    place.address = fillText(o, QStringLiteral("address"));
    // Kept as raw JSON and converted only when latitude() or longitude() is called. A location
    // that is no object becomes an empty one.
    place.location = o.value(QStringLiteral("location")).toObject();
    place.street_id = fillText(o, QStringLiteral("street_id"));
    place.telephone = fillText(o, QStringLiteral("telephone"));
    place.detail = TextNumber::integerValue(fillText(o, QStringLiteral("detail")));
    place.uid = fillText(o, QStringLiteral("uid"));
    return place;
}

// A location without this key gives 0, the same as unreadable text.
double QX_TradeSchoolAddsEntity::latitude() const { return coordinateOf(location.value(QStringLiteral("lat"))); }

double QX_TradeSchoolAddsEntity::longitude() const { return coordinateOf(location.value(QStringLiteral("lng"))); }
