#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// The records of releasing and editing trade posts. Each is filled by key from a reply object;
// keys without a field are ignored, a missing key leaves a null text (or 0 for a number).

// One photo of a post: its place in the strip, the address of the stored photo (an absolute URL
// holding "upload/") and, for a photo stored with a post, the server's attachment id.
struct QX_TradeReleaseImgEntity {
    qint32 index = 0;
    QString filePath;
    QString imgId;

    [[nodiscard]] static QX_TradeReleaseImgEntity fromReply(const QJsonValue &object);
    friend bool operator==(const QX_TradeReleaseImgEntity &, const QX_TradeReleaseImgEntity &) = default;
};

// The content of the sell form, or a sell post loaded for editing. `commodityCategory` holds the
// category's display name, not its code.
struct QX_TradeReleaseSellEntity {
    QString commodityName;
    QString price;
    QString commodityCategory;
    QString quality;
    QString school;
    QString address;
    QString introduce;
    QString place;
    double latitude = 0;
    double longitude = 0;
    // Absent when the post has no photos; the form's photos otherwise, in display order.
    std::optional<QList<QX_TradeReleaseImgEntity>> cimmodityImgList;

    // The post of an edit load's "data": the category turned from code to name, the photos
    // numbered 0, 1, ... in reply order whatever they carried. A "data" that is no object gives
    // an empty record.
    [[nodiscard]] static QX_TradeReleaseSellEntity fromReply(const QJsonValue &data);
    friend bool operator==(const QX_TradeReleaseSellEntity &, const QX_TradeReleaseSellEntity &) = default;
};

// The content of the ask-to-buy form, or an ask-to-buy post loaded for editing.
struct QX_TradeReleaseBuyEntity {
    QString commodityName;
    QString price;
    QString commodityCategory;
    QString school;
    QString address;
    QString place;
    QString commodityDetails;
    double latitude = 0;
    double longitude = 0;

    [[nodiscard]] static QX_TradeReleaseBuyEntity fromReply(const QJsonValue &data);
    friend bool operator==(const QX_TradeReleaseBuyEntity &, const QX_TradeReleaseBuyEntity &) = default;
};

// One place of the map service's place search.
struct QX_TradeSchoolAddsEntity {
    QString name;
    QString address;
    QJsonObject location;  // "lat" and "lng"
    QString street_id;
    QString telephone;
    qint64 detail = 0;
    QString uid;

    [[nodiscard]] static QX_TradeSchoolAddsEntity fromReply(const QJsonValue &object);
    [[nodiscard]] double latitude() const;
    [[nodiscard]] double longitude() const;
    friend bool operator==(const QX_TradeSchoolAddsEntity &, const QX_TradeSchoolAddsEntity &) = default;
};
