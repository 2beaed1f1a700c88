#pragma once

#include "core/RecordFill.h"

#include <QJsonObject>
#include <QString>

// One date on which an event held roll calls.
struct QX_RunRecodeTimeEntity {
    QString eventTimeId;
    QString eventId;
    QString checkDate;  // its first ten characters ("yyyy-MM-dd") are shown
    QString weeks;
    QString aCnt;

    [[nodiscard]] static QX_RunRecodeTimeEntity fromReply(const QJsonObject &reply) {
        return {fillText(reply, QStringLiteral("eventTimeId")), fillText(reply, QStringLiteral("eventId")),
                fillText(reply, QStringLiteral("checkDate")),   fillText(reply, QStringLiteral("weeks")),
                fillText(reply, QStringLiteral("aCnt"))};
    }

    bool operator==(const QX_RunRecodeTimeEntity &) const = default;
};
