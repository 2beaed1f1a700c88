#pragma once

#include <QJsonObject>
#include <QString>

// One file of a homework, from the file list of a published homework or from the reply of a
// photo upload (which has no "fileId"). "fileId" becomes the decimal text of its integer value;
// the other keys are kept only when their value is present (a null leaves the field empty).
struct QX_RunHomeworkFileEntity {
    QString fileName;
    QString uploadTime;
    QString fileSize;     // bytes as the server gives them
    QString fileId;
    QString browseCnt;
    QString filePath;
    QString downloadCnt;

    // The row counts views and downloads only when they came as texts.
    bool browseCntIsText = false;
    bool downloadCntIsText = false;

    [[nodiscard]] static QX_RunHomeworkFileEntity fromReply(const QJsonObject &reply);
    bool operator==(const QX_RunHomeworkFileEntity &) const = default;
};
