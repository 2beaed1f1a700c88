#pragma once

#include "core/RecordFill.h"

#include <QJsonObject>
#include <QString>

// One homework title of an event, from one object of the homework-title list.
struct QX_RunResHomeworkEntity {
    QString sourseFileId;
    QString filePath;
    QString eventId;
    QString titleId;       // the homework's id
    QString title;         // its name
    QString descriptions;  // "description" of the reply
    QString cnt;
    QString uploadTime;    // publish time; rows show its first ten characters

    [[nodiscard]] static QX_RunResHomeworkEntity fromReply(const QJsonObject &reply) {
        return {fillText(reply, QStringLiteral("sourseFileId")), fillText(reply, QStringLiteral("filePath")),
                fillText(reply, QStringLiteral("eventId")),      fillText(reply, QStringLiteral("titleId")),
                fillText(reply, QStringLiteral("title")),        fillText(reply, QStringLiteral("description")),
                fillText(reply, QStringLiteral("cnt")),          fillText(reply, QStringLiteral("uploadTime"))};
    }
    bool operator==(const QX_RunResHomeworkEntity &) const = default;
};
