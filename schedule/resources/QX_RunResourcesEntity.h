#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// One courseware file of an event, also the record the resource detail query gives. Every field
// is text as the server sent it (a missing key leaves it empty), with three keys read first:
// "sourseFileId" and "eventSourseId" become the decimal text of their integer value (57, "57"
// and null give "57", "57" and "0"), and "fileName" loses everything up to and including its
// first "【公共资源】".
struct QX_RunResourcesEntity {
    QString accountId;
    QString browseCnt;     // times opened; the row counts it only when it came as text
    QString downloadCnt;   // times downloaded
    QString downloadPath;  // full address of the file on the server
    QString fileName;      // its extension decides the kind
    QString fileSize;      // bytes, or a ready text holding "KB", "MB" or "G"
    QString uploadTime;    // begins with "yyyy-MM-dd"
    QString eventName;
    QString thumbnailPath;
    QString courseId;
    QString titleCnt;
    QString title;
    QString titleId;
    QString isDownload;
    QString filePath;
    QString homeworkCnt;
    QString isOfficeFile;
    QString msgTitle;
    QString msgType;
    QString introduce;
    QString fileSource;
    QString eventSourseId;  // the link between the event and the file
    QString sourseFileId;   // 1 or more: attached from the public resources

    // "浏览%@次" shows the count only for a text: a count sent as a number reads "浏览0次".
    bool browseCntIsText = false;

    [[nodiscard]] static QX_RunResourcesEntity fromReply(const QJsonObject &reply);
    bool operator==(const QX_RunResourcesEntity &) const = default;
};

// The integer value of a reply value, as the records write ids with "%ld": a number truncated,
// a text by the app's one integer rule, anything else 0.
[[nodiscard]] qint64 runResIntegerValue(const QJsonValue &value);
