#include "me/honours/QX_AwardEntity.h"

#include "core/RecordFill.h"

QX_AwardEntity QX_AwardEntity::fromReply(const QJsonObject &data) {
    QX_AwardEntity e;
    const auto f = [&data](const char *key) { return fillText(data, QString::fromLatin1(key)); };
    e.grantId = f("grantId");
    e.grantName = f("grantName");
    e.grantPic = f("grantPic");
    e.grantTime = f("grantTime");
    e.grantUnits = f("grantUnits");
    e.grantLevel = f("grantLevel");
    e.grantPicList = data.value(QStringLiteral("grantPicList")).toArray();
    e.ranking = f("ranking");
    return e;
}

QX_AwardImageEntity QX_AwardImageEntity::fromReply(const QJsonObject &element) {
    QX_AwardImageEntity e;
    e.imgUrlStr = fillText(element, QStringLiteral("grantPic"));
    e.imgId = fillText(element, QStringLiteral("grantPicId"));
    return e;
}
