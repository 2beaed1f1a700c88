// The download of a teaching-resource file, as a file row runs it: the server's answer (status,
// Content-Range, Content-Length, body) against the bytes an earlier run left on disk and the size
// "totalLength.plist" holds for the file; the record's states through start, pause, continue
// and cancel; and the row's reading of the folder afterwards (complete, progress, stored size).
//
// Input (text):
//   <status>\n<bytes already on disk>\n<stored full size>\n<header line>\n...\n\n<body>
// A status that does not read is 200; the partial file holds at most 4096 bytes; header lines
// are "Name: value".
#include "FuzzApp.h"
#include "FuzzBytes.h"
#include "FuzzNetwork.h"

#include "platform/foundation/TextNumber.h"
#include "schedule/resources/QX_DonwloadManager.h"
#include "schedule/resources/QX_DownloadSizeStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kResourceDownloadUrl = QStringLiteral("http://files.brevanto.invalid/course/%E8%AF%BE%E4%BB%B6%201.pdf");

FuzzAnswer resourceDownloadAnswer(const QByteArray &input, qint64 *partial, qint64 *stored) {
    FuzzAnswer answer;
    const qsizetype headEnd = input.indexOf("\n\n");
    const QByteArray head = headEnd < 0 ? input : input.left(headEnd);
    answer.body = headEnd < 0 ? QByteArray() : input.mid(headEnd + 2);
    const QList<QByteArray> lines = head.split('\n');
    const qint64 status = TextNumber::integerValue(QString::fromLatin1(lines.value(0)));
    answer.status = status >= 100 && status <= 599 ? int(status) : 200;
    *partial = qBound(qint64(0), TextNumber::integerValue(QString::fromLatin1(lines.value(1))), qint64(4096));
    *stored = TextNumber::integerValue(QString::fromLatin1(lines.value(2)));
    for (qsizetype i = 3; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(':');
        if (colon > 0) {
            answer.headers.append({lines.at(i).left(colon).trimmed(), lines.at(i).mid(colon + 1).trimmed()});
        }
    }
    answer.chunk = 61;
    return answer;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzApp::beginInput();
    qint64 partial = 0;
    qint64 stored = 0;
    const FuzzAnswer answer = resourceDownloadAnswer(fuzzBytes(data, size), &partial, &stored);
    FuzzNetwork::setAnswers({answer, answer, answer});

    QX_DonwloadManager manager;
    manager.createCacheDirectory();
    const QString path = QX_DonwloadManager::localFilePath(kResourceDownloadUrl);
    {
        QFile file(path);
        if (partial > 0 && file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(QByteArray(partial, 'x'));
        }
    }
    if (stored > 0) {
        QX_DownloadSizeStore::setSize(QX_DonwloadManager::cacheDirectory(), QFileInfo(path).fileName(), quint64(stored));
    }

    auto record = std::make_shared<QX_MPSessionEntity>();
    record->downLoadPath = kResourceDownloadUrl;
    manager.setMpSessionModel(record);
    const auto progress = [](double fraction, double onDisk, double expected) { (void)(fraction + onDisk + expected); };
    const auto complete = [](int state, const QString &url) { (void)(state + url.size()); };
    manager.downLoad(kResourceDownloadUrl, progress, complete, QX_MPSessionEntity::kRunning);
    FuzzApp::settle();
    // What a row reads, and the user's taps after whatever happened.
    (void)manager.isCompletion(kResourceDownloadUrl);
    (void)manager.progress(kResourceDownloadUrl);
    (void)manager.fileTotalLength(kResourceDownloadUrl);
    manager.pause(kResourceDownloadUrl);
    manager.start(kResourceDownloadUrl, [](DownloadTask *task) { (void)task; });
    FuzzApp::settle();
    manager.cancel(kResourceDownloadUrl);
    FuzzApp::settle();
    (void)manager.isCompletion(kResourceDownloadUrl);
    manager.deleteLocalFileWithFilePath(kResourceDownloadUrl, [](bool removed) { (void)removed; });
    QX_DownloadSizeStore::flush();
    return 0;
}
