/*
 * Turns one JSON row from the server into a QX_RunResourcesEntity. fromReply copies the plain keys
 * with fillText, sends the two id keys through runResFillId and trims the file name.
 * runResIntegerValue is the shared number rule: the ids here use it, and so do the page numbers in
 * QX_RunResourcesServer. That class fills its detail record field by field without fromReply, so a
 * change made here does not reach it.
 */
#include "schedule/resources/QX_RunResourcesEntity.h"

#include "core/RecordFill.h"
#include "platform/foundation/TextNumber.h"

#include <cmath>
#include <limits>

namespace {
const QString kRunResPublicMark = QStringLiteral("【公共资源】");

// The field takes the value as "%ld" of its integer value; a missing key leaves it empty.
void runResFillId(QString &field, const QJsonObject &reply, const QString &key) {
    if (reply.contains(key)) {
        field = QString::number(runResIntegerValue(reply.value(key)));
    }
}
}  // namespace

// A fraction is cut towards zero, so 57.9 gives 57 and -3.7 gives -3; null, a missing value, an
// array or an object gives 0.
qint64 runResIntegerValue(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::Double: {
        const double d = value.toDouble();
        if (!std::isfinite(d)) {
            return 0;
        }
        // Casting a double outside the qint64 range is undefined behaviour in C++, so large values
        // are pinned first. The bound 9.2e18 lies just below the largest qint64, about 9.223e18.
        if (d >= 9.2e18) {
            return std::numeric_limits<qint64>::max();
        }
        if (d <= -9.2e18) {
            return std::numeric_limits<qint64>::min();
        }
        return qint64(d);
    }
    case QJsonValue::String:
        return TextNumber::integerValue(value.toString());
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return 0;
    }
}

QX_RunResourcesEntity QX_RunResourcesEntity::fromReply(const QJsonObject &reply) {
    QX_RunResourcesEntity e;
    e.accountId = fillText(reply, QStringLiteral("accountId"));
    e.browseCnt = fillText(reply, QStringLiteral("browseCnt"));
    // Taken from the reply itself, because the QString in browseCnt no longer tells which JSON
    // type arrived.
    e.browseCntIsText = reply.value(QStringLiteral("browseCnt")).isString();
    e.downloadCnt = fillText(reply, QStringLiteral("downloadCnt"));
    e.downloadPath = fillText(reply, QStringLiteral("downloadPath"));
    e.fileName = fillText(reply, QStringLiteral("fileName"));
    // In "abc【公共资源】a.mp4" the mark is at 3 and is 6 characters long, so mid(9) leaves "a.mp4".
    const qsizetype mark = e.fileName.indexOf(kRunResPublicMark);
    if (mark >= 0) {
        e.fileName = e.fileName.mid(mark + kRunResPublicMark.size());
    }
    e.fileSize = fillText(reply, QStringLiteral("fileSize"));
    e.uploadTime = fillText(reply, QStringLiteral("uploadTime"));
    e.eventName = fillText(reply, QStringLiteral("eventName"));
    e.thumbnailPath = fillText(reply, QStringLiteral("thumbnailPath"));
    e.courseId = fillText(reply, QStringLiteral("courseId"));
    e.titleCnt = fillText(reply, QStringLiteral("titleCnt"));
    e.title = fillText(reply, QStringLiteral("title"));
    e.titleId = fillText(reply, QStringLiteral("titleId"));
    e.isDownload = fillText(reply, QStringLiteral("isDownload"));
    e.filePath = fillText(reply, QStringLiteral("filePath"));
    e.homeworkCnt = fillText(reply, QStringLiteral("homeworkCnt"));
    e.isOfficeFile = fillText(reply, QStringLiteral("isOfficeFile"));
    e.msgTitle = fillText(reply, QStringLiteral("msgTitle"));
    e.msgType = fillText(reply, QStringLiteral("msgType"));
    e.introduce = fillText(reply, QStringLiteral("introduce"));
    e.fileSource = fillText(reply, QStringLiteral("fileSource"));
    runResFillId(e.eventSourseId, reply, QStringLiteral("eventSourseId"));
    runResFillId(e.sourseFileId, reply, QStringLiteral("sourseFileId"));
    return e;
}
