/*
 * Builds the bodies of outgoing messages from local files or raw bytes, and gives each new message
 * its id and times. Raw image data is written to outbox files and the body keeps only their paths,
 * while a body made from a path refers to the caller's file where it lies. The kinds that carry a
 * file share one file part, filled by EMFileMessageBody::initWithLocalPath and found again through
 * fileBody().
 */
#include "platform/im/EMMessage.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ServerClock.h"
#include "platform/foundation/Uuid.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QBuffer>

#include "platform/foundation/Container.h"

namespace {

qint64 lengthOf(const QString &path) {
    const QFileInfo info(path);
    // A missing file or a directory counts as 0 bytes, the same as an empty file.
    return info.isFile() ? info.size() : 0;
}

// Where bodies made from data keep their files until (and after) they are sent.
QString outboxFile(const QString &suffix) {
    const QString dir = Container::appData() + QStringLiteral("/im/outbox");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + Uuid::create() + suffix;
}

QString imageSuffix(const QByteArray &data) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    // The format is read from the content; whatever is neither PNG nor GIF, unrecognised data
    // included, gets ".jpg".
    const QByteArray format = QImageReader::imageFormat(&buffer).toLower();
    if (format == "png") return QStringLiteral(".png");
    if (format == "gif") return QStringLiteral(".gif");
    return QStringLiteral(".jpg");
}

bool writeFile(const QString &path, const QByteArray &data) {
    return AtomicFile::save(path, data);
}

}  // namespace

EMFileMessageBody EMFileMessageBody::initWithLocalPath(const QString &localPath,
                                                       const QString &displayName) {
    EMFileMessageBody body;
    body.localPath = localPath;
    body.displayName = displayName;
    body.fileLength = lengthOf(localPath);
    // The file is already on this device, so there is nothing to download.
    body.downloadStatus = EMDownloadStatusSucceed;
    return body;
}

EMImageMessageBody EMImageMessageBody::initWithData(const QByteArray &data,
                                                    const QByteArray &thumbnailData) {
    EMImageMessageBody body;
    const QString suffix = imageSuffix(data);
    body.localPath = outboxFile(suffix);
    // A failed write shows as an empty localPath. This must come before displayName is taken from
    // the path, so that no name is given for a file that was not written.
    if (!writeFile(body.localPath, data)) body.localPath.clear();
    body.displayName = QFileInfo(body.localPath).fileName();
    body.fileLength = data.size();
    // From the header alone: the picture is the sender's and may be large, and this runs on the
    // main thread as the message is made.
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    body.size = QImageReader(&buffer).size();
    if (!body.size.isValid()) body.size = QSize();
    if (!thumbnailData.isEmpty()) {
        // The thumbnail's format is tested apart from the picture's: a PNG thumbnail of a JPEG
        // picture ends in "_thumb.png".
        body.thumbnailLocalPath = outboxFile(QStringLiteral("_thumb") + imageSuffix(thumbnailData));
        if (!writeFile(body.thumbnailLocalPath, thumbnailData)) body.thumbnailLocalPath.clear();
    }
    body.downloadStatus = EMDownloadStatusSucceed;
    body.thumbnailDownloadStatus = EMDownloadStatusSucceed;
    return body;
}

EMImageMessageBody EMImageMessageBody::initWithLocalPath(const QString &localPath,
                                                         const QString &displayName) {
    EMImageMessageBody body;
    // Assigning through the base reference fills only the file part; the image's own fields keep
    // their defaults until set below.
    static_cast<EMFileMessageBody &>(body) = EMFileMessageBody::initWithLocalPath(localPath, displayName);
    QImageReader reader(localPath);
    body.size = reader.size();
    if (!body.size.isValid()) body.size = QSize();
    body.thumbnailDownloadStatus = EMDownloadStatusSucceed;
    return body;
}

EMVoiceMessageBody EMVoiceMessageBody::initWithLocalPath(const QString &localPath,
                                                         const QString &displayName) {
    EMVoiceMessageBody body;
    // The duration stays 0 until the caller sets it.
    static_cast<EMFileMessageBody &>(body) = EMFileMessageBody::initWithLocalPath(localPath, displayName);
    return body;
}

EMVideoMessageBody EMVideoMessageBody::initWithLocalPath(const QString &localPath,
                                                         const QString &displayName) {
    EMVideoMessageBody body;
    static_cast<EMFileMessageBody &>(body) = EMFileMessageBody::initWithLocalPath(localPath, displayName);
    body.thumbnailDownloadStatus = EMDownloadStatusSucceed;
    return body;
}

// Chat type, direction and status keep their defaults (single chat, send, pending), so a group or
// received message needs them set afterwards.
EMMessage::EMMessage(const QString &conversationId_, const QString &from_, const QString &to_,
                     EMMessageBody body_, EMMessageExt ext_)
    : messageId(Uuid::create()),
      conversationId(conversationId_),
      from(from_),
      to(to_),
      timestamp(ServerClock::nowMs()),
      localTime(Clock::nowMs()),
      ext(std::move(ext_)),
      body(std::move(body_)) {}

EMMessagePtr EMMessage::create(const QString &conversationId, const QString &from,
                               const QString &to, EMMessageBody body, EMMessageExt ext) {
    return std::make_shared<EMMessage>(conversationId, from, to, std::move(body), std::move(ext));
}

EMFileMessageBody *EMMessage::fileBody() {
    // Casting const away is sound because this overload runs only on a non-const message.
    return const_cast<EMFileMessageBody *>(std::as_const(*this).fileBody());
}

const EMFileMessageBody *EMMessage::fileBody() const {
    // get_if matches the exact alternative, never a base class, so each kind is asked for by name
    // and a new file kind needs its own line. The pointer leads into body and dangles once body
    // takes another alternative.
    if (auto *b = std::get_if<EMImageMessageBody>(&body)) return b;
    if (auto *b = std::get_if<EMVoiceMessageBody>(&body)) return b;
    if (auto *b = std::get_if<EMVideoMessageBody>(&body)) return b;
    if (auto *b = std::get_if<EMFileMessageBody>(&body)) return b;
    return nullptr;
}
