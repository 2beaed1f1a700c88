#pragma once

#include "core/RecordFill.h"

#include <QJsonObject>
#include <QString>

// One notice of an event's notice board.
struct QX_RunPublicNoticeEntity {
    QString id;  // sent back as "eventNoticeId" to delete it
    QString noticeContent;
    QString createTime;  // its first ten characters are the date shown

    [[nodiscard]] static QX_RunPublicNoticeEntity fromReply(const QJsonObject &reply) {
        return {fillText(reply, QStringLiteral("id")), fillText(reply, QStringLiteral("noticeContent")),
                fillText(reply, QStringLiteral("createTime"))};
    }

    bool operator==(const QX_RunPublicNoticeEntity &) const = default;
};
