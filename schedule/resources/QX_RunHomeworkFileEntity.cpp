/*
 * Turns one JSON object from the server into a homework file record, for listed files as well as
 * fresh uploads.
 */
#include "schedule/resources/QX_RunHomeworkFileEntity.h"

#include "core/RecordFill.h"
#include "schedule/resources/QX_RunResourcesEntity.h"

QX_RunHomeworkFileEntity QX_RunHomeworkFileEntity::fromReply(const QJsonObject &reply) {
    QX_RunHomeworkFileEntity e;
    e.fileName = fillText(reply, QStringLiteral("fileName"));
    e.uploadTime = fillText(reply, QStringLiteral("uploadTime"));
    e.fileSize = fillText(reply, QStringLiteral("fileSize"));
    // Without the key the id stays empty, which the homework screen reads as a photo not yet
    // published.
    if (reply.contains(QStringLiteral("fileId"))) {
        e.fileId = QString::number(runResIntegerValue(reply.value(QStringLiteral("fileId"))));
    }
    e.browseCnt = fillText(reply, QStringLiteral("browseCnt"));
    // Taken from the raw JSON value, since browseCnt is text either way: "12" sets the flag, a
    // bare 12 does not.
    e.browseCntIsText = reply.value(QStringLiteral("browseCnt")).isString();
    e.filePath = fillText(reply, QStringLiteral("filePath"));
    e.downloadCnt = fillText(reply, QStringLiteral("downloadCnt"));
    e.downloadCntIsText = reply.value(QStringLiteral("downloadCnt")).isString();
    return e;
}
