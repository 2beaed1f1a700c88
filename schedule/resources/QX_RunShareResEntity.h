/*
 * Holds one course as four text values copied out of a JSON object by key, so a record stays
 * usable after the reply is gone.
 */
#pragma once

#include "core/RecordFill.h"

#include <QJsonObject>
#include <QString>

// One course of the public-resource browser.
struct QX_RunShareResEntity {
    QString courseId;
    QString courseName;
    QString school;
    QString teacherName;

    [[nodiscard]] static QX_RunShareResEntity fromReply(const QJsonObject &reply) {
        QX_RunShareResEntity e;
        e.courseId = fillText(reply, QStringLiteral("courseId"));
        e.courseName = fillText(reply, QStringLiteral("courseName"));
        e.school = fillText(reply, QStringLiteral("school"));
        e.teacherName = fillText(reply, QStringLiteral("teacherName"));
        return e;
    }
    // Two courses are equal only if all four texts match, not merely their ids.
    bool operator==(const QX_RunShareResEntity &) const = default;
};
