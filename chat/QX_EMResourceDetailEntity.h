#pragma once

#include <QJsonObject>
#include <QString>

// The detail of a teaching resource as the chat area knows it; keys it lacks are ignored.
struct QX_EMResourceDetailEntity {
    QString fileId;
    QString filePath;
    QString introduce;
    QString courseId;
    QString createUser;
    QString courseName;
    QString createTime;
    QString videoUrl;
    QString title;
    QString messageType;

    [[nodiscard]] static QX_EMResourceDetailEntity fromJson(const QJsonObject &object);
};
