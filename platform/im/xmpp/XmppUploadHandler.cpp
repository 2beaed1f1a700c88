/*
 * Moves attachment files between local disk and the messaging server over HTTP. An upload first
 * asks the session for a slot with an iq request, then PUTs the file to the slot's address; the
 * GET address travels back through callbacks into the message body. An empty address stands for
 * failure along that path and becomes an error only at its end. Uploads and downloads pass the
 * same host check. Replies still running are remembered so that the destructor can stop them,
 * while download tasks are children of the handler.
 */
#include "platform/im/xmpp/XmppUploadHandler.h"

#include "platform/im/xmpp/XmppSession.h"
#include "platform/net/DownloadTask.h"
#include "platform/net/HttpClient.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

const QString kUploadNs = QStringLiteral("urn:xmpp:http:upload:0");

// The one error for a missing file, an absent upload service, a refused slot and a failed PUT:
// uploadFile() reports them all as an empty address, so the cause is not known here.
EMError uploadFailed() {
    return EMError{EMErrorFileInvalid, QStringLiteral("upload failed")};
}

}  // namespace

XmppUploadHandler::XmppUploadHandler(XmppSession &session) : session_(session) {}

// abort() emits finished() at once, so the connections are cut first; otherwise the callers'
// `done` would run in the middle of destruction. Entries whose reply has already been deleted read
// as null and are skipped.
XmppUploadHandler::~XmppUploadHandler() {
    for (const QPointer<QNetworkReply> &reply : std::as_const(replies_)) {
        if (reply) {
            reply->disconnect();
            reply->abort();
            reply->deleteLater();
        }
    }
}

// The host must match exactly, so a subdomain of it is refused too. An empty string is no valid
// URL, which lets callers pass a missing address without testing it first.
bool XmppUploadHandler::isFetchable(const QString &url) const {
    const QUrl u(url);
    return u.isValid() && (u.scheme() == QLatin1String("http") || u.scheme() == QLatin1String("https")) &&
           u.host() == session_.settings().host;
}

// `done` gets the GET address, or an empty string on failure. It may run before this call returns,
// when there is no such file or no upload service.
void XmppUploadHandler::uploadFile(const QString &path, std::function<void(qint64, qint64)> progress,
                                   std::function<void(const QString &url)> done) {
    const QFileInfo info(path);
    if (!info.isFile() || session_.settings().uploadService.isEmpty()) {
        done(QString());
        return;
    }
    XmlElement iq(QStringLiteral("iq"));
    iq.setAttr(QStringLiteral("type"), QStringLiteral("get"));
    iq.setAttr(QStringLiteral("to"), session_.settings().uploadService);
    XmlElement &request = iq.addChild(QStringLiteral("request"), kUploadNs);
    request.setAttr(QStringLiteral("filename"), info.fileName());
    request.setAttr(QStringLiteral("size"), QString::number(info.size()));
    // The slot is granted for this type; the upload must name the same one.
    const QString mimeType = QMimeDatabase().mimeTypeForFile(info).name();
    request.setAttr(QStringLiteral("content-type"), mimeType);
    // The answer may come after the handler is gone, and then nothing is called.
    QPointer<XmppUploadHandler> self(this);
    session_.sendIq(iq, [self, path, mimeType, progress, done](const XmlElement &reply, bool ok) {
        if (!self) return;
        // A refusal or the empty reply of an ended session leaves `slot` null, so both addresses
        // stay empty and fail the check below. The GET address is checked before anything is sent,
        // since download() would refuse a foreign one later.
        const XmlElement *slot = ok ? reply.child(QStringLiteral("slot"), kUploadNs) : nullptr;
        const XmlElement *put = slot ? slot->child(QStringLiteral("put")) : nullptr;
        const XmlElement *get = slot ? slot->child(QStringLiteral("get")) : nullptr;
        const QString putUrl = put ? put->attr(QStringLiteral("url")) : QString();
        const QString getUrl = get ? get->attr(QStringLiteral("url")) : QString();
        if (!self->isFetchable(putUrl) || !self->isFetchable(getUrl)) {
            done(QString());
            return;
        }
        // The PUT reads from the file after this function has returned, so it lives on the heap
        // and is handed to the reply as its child, to be deleted with it.
        auto *file = new QFile(path);
        if (!file->open(QIODevice::ReadOnly)) {
            delete file;
            done(QString());
            return;
        }
        QNetworkRequest request{QUrl(putUrl)};
        request.setHeader(QNetworkRequest::ContentLengthHeader, file->size());
        request.setHeader(QNetworkRequest::ContentTypeHeader, mimeType.toUtf8());
        // Only the headers the protocol allows a slot to ask for.
        for (const XmlElement &h : put->children()) {
            // simplified() turns line breaks in the value into spaces, so a slot cannot slip a
            // further header in through it.
            const QString name = h.attr(QStringLiteral("name"));
            if (name.compare(QLatin1String("Authorization"), Qt::CaseInsensitive) == 0 ||
                name.compare(QLatin1String("Cookie"), Qt::CaseInsensitive) == 0 ||
                name.compare(QLatin1String("Expires"), Qt::CaseInsensitive) == 0)
                request.setRawHeader(name.toLatin1(), h.text().simplified().toUtf8());
        }
        QNetworkReply *netReply = HttpClient::sharedManager()->put(request, file);
        file->setParent(netReply);
        self->replies_.append(netReply);
        QObject::connect(netReply, &QNetworkReply::uploadProgress, self, [progress](qint64 sent, qint64 total) {
            if (progress) progress(sent, total);
        });
        QObject::connect(netReply, &QNetworkReply::finished, self, [netReply, getUrl, done] {
            // Without an HTTP answer the attribute is empty and the status reads 0, which counts
            // as failure like anything outside 200 to 299.
            const int status = netReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const bool good = netReply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
            netReply->deleteLater();
            done(good ? getUrl : QString());
        });
    });
}

// Works in sequence: the thumbnail, if there is one, then the main file, then `done`. Progress
// covers the main file alone.
void XmppUploadHandler::uploadAttachments(const EMMessagePtr &message, EMTransport::Progress progress,
                                          EMTransport::SendDone done) {
    QString thumbnail;
    if (auto *image = message->bodyAs<EMImageMessageBody>()) thumbnail = image->thumbnailLocalPath;
    if (auto *video = message->bodyAs<EMVideoMessageBody>()) thumbnail = video->thumbnailLocalPath;
    const QString path = message->fileBody()->localPath;
    if (message->fileBody()->fileLength == 0) message->fileBody()->fileLength = QFileInfo(path).size();
    auto sendMain = [this, message, path, progress, done]() {
        // Shared by the copies of the progress callback. Starting at -1 lets 0 % be reported.
        auto lastPercent = std::make_shared<int>(-1);
        uploadFile(
            path,
            [progress, lastPercent](qint64 sent, qint64 total) {
                if (!progress || total <= 0) return;
                // Whole percents, each told once in a row: 512 of 2048 bytes gives 25, and 520 of
                // 2048 gives 25 again and is not reported.
                const int percent = int(sent * 100 / total);
                // 100 % is told once the message itself is through.
                if (percent != *lastPercent && percent < 100) {
                    *lastPercent = percent;
                    progress(percent);
                }
            },
            [message, progress, done](const QString &url) {
                if (url.isEmpty()) {
                    if (done) done(uploadFailed());
                    return;
                }
                message->fileBody()->remotePath = url;
                if (done) done(std::nullopt);
            });
    };
    if (thumbnail.isEmpty() || !QFileInfo(thumbnail).isFile()) {
        sendMain();
        return;
    }
    // A thumbnail that cannot be uploaded leaves the receiver without one; the message still goes.
    uploadFile(thumbnail, {}, [message, sendMain](const QString &url) {
        if (auto *image = message->bodyAs<EMImageMessageBody>()) image->thumbnailRemotePath = url;
        if (auto *video = message->bodyAs<EMVideoMessageBody>()) video->thumbnailRemotePath = url;
        sendMain();
    });
}

void XmppUploadHandler::download(const QString &url, const QString &target, EMTransport::Progress progress,
                                 EMTransport::FetchDone done) {
    if (!isFetchable(url)) {
        if (done) done(EMError{EMErrorFileNotFound, QStringLiteral("attachment not found")});
        return;
    }
    // A download that stopped half-way goes on from where it stopped. The partial file is made
    // here, so that one that cannot be written fails before anything is asked of the server.
    const QString partial = target + QStringLiteral(".part");
    // Append mode keeps the bytes already there, where a truncating open would lose the point to
    // resume from. The file is closed again before the task starts.
    if (QFile file(partial); !file.open(QIODevice::ReadWrite | QIODevice::Append)) {
        if (done) done(EMError{EMErrorFileInvalid, QStringLiteral("cannot write")});
        return;
    }
    auto *task = new DownloadTask(url, partial, this);
    auto lastPercent = std::make_shared<int>(-1);
    task->setProgressHandler([progress, lastPercent](const DownloadTask::Progress &p) {
        if (!progress || p.expectedLength <= 0) return;
        const int percent = int(p.bytesOnDisk * 100 / p.expectedLength);
        // 100 % is told once the file has its name.
        if (percent != *lastPercent && percent < 100) {
            *lastPercent = percent;
            progress(percent);
        }
    });
    task->setCompletion([task, partial, target, progress, done](DownloadTask::Error failure) {
        task->setCompletion({});
        task->deleteLater();
        EMErrorOpt error;
        if (failure != DownloadTask::Error::None) {
            error = EMError{EMErrorFileNotFound, QStringLiteral("download failed")};
        } else {
            // QFile::rename() does not overwrite, so an older target has to go first. After a
            // failed download neither file is touched here, and the partial one remains for the
            // next attempt.
            QFile::remove(target);
            if (!QFile::rename(partial, target)) error = EMError{EMErrorFileInvalid, QStringLiteral("cannot write")};
        }
        if (!error && progress) progress(100);
        if (done) done(error);
    });
    // Started last, once both handlers are set.
    task->resume();
}
