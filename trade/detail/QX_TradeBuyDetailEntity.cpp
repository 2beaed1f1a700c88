/*
 * Copies the "data" value of an ask-to-buy detail reply into an entity, each text from the key of
 * the same name. A value that is not a JSON object reads as an empty one, so the caller still gets
 * an entity rather than an error. Price, time and category stay raw texts here; the view gives
 * them their shown form.
 */
#include "trade/detail/QX_TradeBuyDetailEntity.h"

#include "core/RecordFill.h"

#include <QJsonObject>

QX_TradeBuyDetailEntity QX_TradeBuyDetailEntity::fromReply(const QJsonValue &data) {
    const QJsonObject object = data.toObject();
    QX_TradeBuyDetailEntity post;
    post.buyId = fillText(object, QStringLiteral("buyId"));
    post.userId = fillText(object, QStringLiteral("userId"));
    post.commodityName = fillText(object, QStringLiteral("commodityName"));
    post.price = fillText(object, QStringLiteral("price"));
    post.publishTime = fillText(object, QStringLiteral("publishTime"));
    post.browseCnt = fillText(object, QStringLiteral("browseCnt"));
    post.commodityCategory = fillText(object, QStringLiteral("commodityCategory"));
    post.commodityDetails = fillText(object, QStringLiteral("commodityDetails"));
    post.realName = fillText(object, QStringLiteral("realName"));
    post.school = fillText(object, QStringLiteral("school"));
    post.address = fillText(object, QStringLiteral("address"));
    post.place = fillText(object, QStringLiteral("place"));
    post.collectId = fillText(object, QStringLiteral("collectId"));
    return post;
}
