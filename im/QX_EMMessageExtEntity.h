#pragma once

#include <QString>
#include <QVariantMap>

// The sender's extension of one received message, kept so that names and avatars can be shown
// later without the message. Every field may be absent (a null text).
struct QX_EMMessageExtEntity {
    QString keyString;  // fromId followed directly by fromToId
    QString fromId;
    QString fromName;
    QString fromImage;
    QString fromToId;
    QString groupName;
    QString groupImage;
    QString groupRealName;
    QString attribute;
    QString string1;
    QString string2;
    QString string3;
    QString string4;
    QString string5;

    // Fills the fields from a message extension: keys equal to field names set them, the key is
    // derived, and a non-empty "attribute" ("fromId;fromImage;;account;name;groupImage;groupName")
    // overrides the sender and circle fields. Other keys are ignored.
    void setValuesForKeysWithDictionary(const QVariantMap &ext);
    [[nodiscard]] static QX_EMMessageExtEntity fromExt(const QVariantMap &ext);

    bool operator==(const QX_EMMessageExtEntity &) const = default;
};
