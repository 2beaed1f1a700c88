#pragma once

#include "schedule/resources/QX_RunHomeworkFileEntity.h"
#include "schedule/resources/QX_RunResourcesEntity.h"

#include <QString>
#include <QtGlobal>

// The download state of one file row. The row and its download manager share one record: the
// manager writes the state, the address and the local path into it.
struct QX_MPSessionEntity {
    enum State : qint32 {
        kNotStarted = 0,
        kRunning = 1,
        kPaused = 2,
        kComplete = 3,
        kFailed = 4,
    };

    qint32 mpDownloadState = kNotStarted;
    QX_RunResourcesEntity courseware;   // the courseware file the row shows
    QX_RunHomeworkFileEntity homework;  // the homework file the row shows
    QString urlString;                  // the address being downloaded
    // Before the first download the file's address (percent-escaped) as the row's owner sets it;
    // once a download is prepared, the local file.
    QString downLoadPath;
    quint64 totalLength = 0;            // expected full size in bytes
    qint64 process = 0;                 // the downloaded fraction cut to an integer
};
