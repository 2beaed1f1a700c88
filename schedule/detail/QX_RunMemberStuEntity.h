#pragma once

#include "core/RecordFill.h"

#include <QJsonObject>
#include <QString>

// A member of a group, a member awaiting confirmation, or a person found by the member search.
struct QX_RunMemberStuEntity {
    QString accountId;  // the person's user id; what "accountIds" carries
    QString headPortrait;
    QString realName;
    QString studentNo;
    QString className;
    QString eventRosterId;

    [[nodiscard]] static QX_RunMemberStuEntity fromReply(const QJsonObject &reply) {
        return {fillText(reply, QStringLiteral("accountId")), fillText(reply, QStringLiteral("headPortrait")),
                fillText(reply, QStringLiteral("realName")),  fillText(reply, QStringLiteral("studentNo")),
                fillText(reply, QStringLiteral("className")), fillText(reply, QStringLiteral("eventRosterId"))};
    }

    bool operator==(const QX_RunMemberStuEntity &) const = default;
};
