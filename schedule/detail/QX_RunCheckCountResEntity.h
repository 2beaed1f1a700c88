#pragma once

#include "core/RecordFill.h"

#include <QJsonObject>
#include <QString>

// One member's answer to a roll call, from "data"."list" of "findByAttencePageList.json".
struct QX_RunCheckCountResEntity {
    QString eventRosterId;  // sent back as "attenceId" when the owner flips the mark
    QString headPortrait;
    QString studentName;
    QString studentNo;
    QString groupName;
    QString status;      // "1" present, "0" absent
    QString isRegister;  // integer value 0: not registered

    [[nodiscard]] static QX_RunCheckCountResEntity fromReply(const QJsonObject &reply) {
        return {fillText(reply, QStringLiteral("eventRosterId")), fillText(reply, QStringLiteral("headPortrait")),
                fillText(reply, QStringLiteral("studentName")),   fillText(reply, QStringLiteral("studentNo")),
                fillText(reply, QStringLiteral("groupName")),     fillText(reply, QStringLiteral("status")),
                fillText(reply, QStringLiteral("isRegister"))};
    }

    bool operator==(const QX_RunCheckCountResEntity &) const = default;
};
