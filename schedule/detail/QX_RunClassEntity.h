#pragma once

#include "core/RecordFill.h"

#include <QJsonObject>
#include <QString>

// One group of an event, from an element of "data" of "findByGroupList.json".
struct QX_RunClassEntity {
    QString groupId;
    QString schoolName;
    QString groupName;
    QString groupCnt;  // members, decimal text

    [[nodiscard]] static QX_RunClassEntity fromReply(const QJsonObject &reply) {
        return {fillText(reply, QStringLiteral("groupId")), fillText(reply, QStringLiteral("schoolName")),
                fillText(reply, QStringLiteral("groupName")), fillText(reply, QStringLiteral("groupCnt"))};
    }

    bool operator==(const QX_RunClassEntity &) const = default;
};
