/*
 * Holds one public resource as text fields filled from a JSON object, plus a tick that exists only
 * on the client. The list and the set of ticked resources both store these records by value, so a
 * change to one copy does not reach the other.
 */
#pragma once

#include "core/RecordFill.h"

#include <QJsonObject>
#include <QString>

// One public resource, from one element of the public-resource list ("data"."list").
struct QX_RunSelectShareResEntity {
    // The key by which ticks are matched and by which resources are attached to the event.
    QString resourceId;
    QString teacherName;
    QString school;
    QString courseName;
    QString introduce;
    QString fileCode;
    QString fileName;  // with its extension: the file kind
    QString filePath;
    QString fileSize;
    QString fileSource;
    QString uploadTime;
    QString convertStatus;
    // A fresh record starts unticked; the view sets this again from its ticked records whenever
    // rows arrive.
    bool isSelect = false;  // ticked in the list; not part of the reply

    [[nodiscard]] static QX_RunSelectShareResEntity fromReply(const QJsonObject &reply) {
        QX_RunSelectShareResEntity e;
        e.resourceId = fillText(reply, QStringLiteral("resourceId"));
        e.teacherName = fillText(reply, QStringLiteral("teacherName"));
        e.school = fillText(reply, QStringLiteral("school"));
        e.courseName = fillText(reply, QStringLiteral("courseName"));
        e.introduce = fillText(reply, QStringLiteral("introduce"));
        e.fileCode = fillText(reply, QStringLiteral("fileCode"));
        e.fileName = fillText(reply, QStringLiteral("fileName"));
        e.filePath = fillText(reply, QStringLiteral("filePath"));
        e.fileSize = fillText(reply, QStringLiteral("fileSize"));
        e.fileSource = fillText(reply, QStringLiteral("fileSource"));
        e.uploadTime = fillText(reply, QStringLiteral("uploadTime"));
        e.convertStatus = fillText(reply, QStringLiteral("convertStatus"));
        return e;
    }
    // Compares isSelect too, so a ticked and an unticked copy of one resource are unequal. Compare
    // resourceId to find the same resource.
    bool operator==(const QX_RunSelectShareResEntity &) const = default;
};
