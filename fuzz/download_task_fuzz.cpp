// A file download's answer from the server: the status, Content-Range, Content-Length and
// Content-Disposition as the download task reads them to continue a partial file, and the file
// name the HTTP client takes from them to place the finished file (which must stay inside the
// folder it was asked to download into).
//
// Input (text):
//   <status>\n<bytes already on disk>\n<header line>\n...\n\n<body>
// A status that does not read is 200; the partial file holds at most 4096 bytes; header lines
// are "Name: value".
#include "FuzzApp.h"
#include "FuzzBytes.h"
#include "FuzzNetwork.h"

#include "platform/foundation/Container.h"
#include "platform/foundation/TextNumber.h"
#include "platform/net/DownloadTask.h"
#include "platform/net/HttpClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

namespace {

FuzzAnswer downloadAnswer(const QByteArray &input, qint64 *partial) {
    FuzzAnswer answer;
    const qsizetype headEnd = input.indexOf("\n\n");
    const QByteArray head = headEnd < 0 ? input : input.left(headEnd);
    answer.body = headEnd < 0 ? QByteArray() : input.mid(headEnd + 2);
    const QList<QByteArray> lines = head.split('\n');
    const qint64 status = TextNumber::integerValue(QString::fromLatin1(lines.value(0)));
    answer.status = status >= 100 && status <= 599 ? int(status) : 200;
    *partial = qBound(qint64(0), TextNumber::integerValue(QString::fromLatin1(lines.value(1))), qint64(4096));
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(':');
        if (colon > 0) {
            answer.headers.append({lines.at(i).left(colon).trimmed(), lines.at(i).mid(colon + 1).trimmed()});
        }
    }
    answer.chunk = 97;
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
    const FuzzAnswer answer = downloadAnswer(fuzzBytes(data, size), &partial);
    const QString url = QStringLiteral("http://files.brevanto.invalid/course/%E8%AF%BE%E4%BB%B6.pdf");

    // A ranged download that continues a partial file.
    const QString folder = Container::caches() + QStringLiteral("/downloads");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/partial.pdf");
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(QByteArray(partial, 'x'));
        }
    }
    FuzzNetwork::setAnswers({answer, answer});
    {
        DownloadTask task(url, path);
        task.setProgressHandler([](const DownloadTask::Progress &progress) { (void)progress.fraction; });
        task.setResponseHandler([](qint64 expected) { (void)expected; });
        task.resume();
        FuzzApp::settle();
        (void)task.suggestedFileName();
        (void)task.bytesOnDisk();
        // A second run after whatever the first one ended with.
        task.resume();
        FuzzApp::settle();
        task.cancel();
        FuzzApp::settle();
    }

    // A whole-file download placed under the server's name.
    FuzzNetwork::setAnswers({answer});
    HttpClient client;
    const QString target = Container::caches() + QStringLiteral("/placed");
    client.download(
        url, target,
        [&target](const QString &placed) {
            const QString folder = QFileInfo(target).canonicalFilePath();
            if (QFileInfo(placed).canonicalPath() != folder) {
                // A name from the server put the file outside the folder asked for.
                std::abort();
            }
        },
        [](bool) {});
    FuzzApp::settle();
    return 0;
}
