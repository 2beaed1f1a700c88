#pragma once

#include <QJsonObject>
#include <QString>

// One row of the organisation list: an organisation the server derives from one status of the
// user's status timeline. Only the name (`school`) is used.
struct QX_RunUnitEntity {
    QString statusId;
    QString school;
    QString statusTime;

    [[nodiscard]] static QX_RunUnitEntity fromReply(const QJsonObject &reply);
    bool operator==(const QX_RunUnitEntity &other) const = default;
};
