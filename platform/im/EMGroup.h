#pragma once

#include <QString>
#include <QStringList>
#include <memory>

enum EMGroupLeaveReason {
    EMGroupLeaveReasonBeRemoved = 0,
    EMGroupLeaveReasonUserLeave = 1,
    EMGroupLeaveReasonDestroyed = 2,
};

// A snapshot of a group as the service holds it when it is handed out.
struct EMGroup {
    QString groupId;
    QString subject;
    QString description;
    QString owner;
    QStringList members;  // the owner included
};

using EMGroupPtr = std::shared_ptr<EMGroup>;
