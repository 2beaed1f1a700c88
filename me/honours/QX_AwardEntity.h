#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// One honour of the personal module, filled by key; keys without a field are dropped.
struct QX_AwardEntity {
    QString grantId;    // sent back as "grantId" by an update and as "honorId" by a delete
    QString grantName;
    QString grantPic;   // a picture on the honour itself; no screen reads it
    QString grantTime;  // "yyyy-MM-dd" as the editor writes it
    QString grantUnits;
    QString grantLevel;
    // The stored pictures exactly as received: objects with "grantPic" (full URL) and
    // "grantPicId". Anything but a list gives an empty list.
    QJsonArray grantPicList;
    QString ranking;

    [[nodiscard]] static QX_AwardEntity fromReply(const QJsonObject &data);

    friend bool operator==(const QX_AwardEntity &, const QX_AwardEntity &) = default;
};

// One picture of the honour being edited: a stored one carries its id, one uploaded since the
// editor opened has none and reaches the honour only through a save's "attachment".
struct QX_AwardImageEntity {
    QString imgUrlStr;
    QString imgId;

    // From a `grantPicList` element.
    [[nodiscard]] static QX_AwardImageEntity fromReply(const QJsonObject &element);

    friend bool operator==(const QX_AwardImageEntity &, const QX_AwardImageEntity &) = default;
};
