#pragma once

#include <QJsonObject>
#include <QString>

// One entry of the points history, filled by key from an element of "pageData"; keys without a
// field are dropped.
struct QX_MineIntegralEntity {
    QString creditDetail;  // what the points were given for
    QString createTime;
    QString credit;        // shown as it came, sign included
    QString detailId;

    [[nodiscard]] static QX_MineIntegralEntity fromReply(const QJsonObject &data);

    friend bool operator==(const QX_MineIntegralEntity &, const QX_MineIntegralEntity &) = default;
};
