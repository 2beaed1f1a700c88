#pragma once

#include <QJsonObject>
#include <QString>

// One public course of the course search.
struct QX_RunningCouseEntity {
    QString eventId;
    QString eventName;
    QString eventUnit;
    QString realName;
    QString isApply;  // "1" once the user has applied

    [[nodiscard]] static QX_RunningCouseEntity fromReply(const QJsonObject &reply);
    bool operator==(const QX_RunningCouseEntity &other) const = default;
};
