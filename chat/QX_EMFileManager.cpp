/*
 * Downloads file and video attachments, gives each a path built from its message id and display
 * name, copies them for forwarding, and sorts the Documents tree into kinds by extension. The
 * lookups and the end of a download both go through namedPath, so a file is moved to the very
 * place that later lookups return. Asking for a path neither creates a folder nor moves a file;
 * only the download does that. Outcomes are told to the caller through the callbacks or, for the
 * copies, through an empty path.
 */
#include "chat/QX_EMFileManager.h"

#include "im/QX_ForwardFileCopy.h"
#include "platform/foundation/Container.h"
#include "platform/im/EMChatManager.h"
#include "platform/im/EMClient.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

const QString QX_EMFileManager::kDownloadFailed = QStringLiteral("文件下载失败！");

namespace {

QString fileManagerMessageFolder(const QString &messageId) {
    // Anything but an ASCII letter, a digit, "-" or "_" becomes "_", so an id cannot add a path
    // separator or a dot: "a/b.1" gives "a_b_1". The test against 0x80 is needed because
    // isLetterOrNumber accepts letters of other scripts too. An empty id gives "message", and long
    // ones are cut to 96 characters.
    QString stem;
    stem.reserve(messageId.size());
    for (const QChar c : messageId) {
        stem += (c.isLetterOrNumber() && c.unicode() < 0x80) || c == QLatin1Char('-') || c == QLatin1Char('_')
                    ? c
                    : QLatin1Char('_');
    }
    return stem.isEmpty() ? QStringLiteral("message") : stem.left(96);
}

// Null stands for both a null message and one of another kind. namedPath tests the body before it
// reads the message, so a null message ends as an empty path and is not dereferenced.
const EMFileMessageBody *fileManagerBody(const EMMessagePtr &message, EMMessageBodyType type) {
    if (!message || message->bodyType() != type) {
        return nullptr;
    }
    return message->fileBody();
}

// Moves a file, also across file systems; the target must not exist.
bool fileManagerMove(const QString &from, const QString &to) {
    // Neither rename nor copy overwrites an existing target; both return false. Once the copy is
    // complete the move counts as done, even if the source cannot be removed.
    if (QFile::rename(from, to)) {
        return true;
    }
    if (!QFile::copy(from, to)) {
        return false;
    }
    QFile::remove(from);
    return true;
}

}  // namespace

QX_EMFileManager::QX_EMFileManager(QObject *parent) : QObject(parent) {}

EMClient *QX_EMFileManager::client() const {
    // The set client is held weakly, so after its destruction the shared one takes over. The
    // result can still be null, which the download checks.
    return client_ ? client_.data() : EMClient::sharedClient();
}

QString QX_EMFileManager::chatFilesFolder() {
    return Container::documents() + QStringLiteral("/ChatFiles");
}

QString QX_EMFileManager::attachmentFileName(const EMFileMessageBody &body) {
    const QString safe = QX_ForwardFileCopy::safeFileName(body.displayName);
    if (!safe.isEmpty()) {
        return safe;
    }
    // A refused name keeps a plain extension of its own, so the file still opens as its kind.
    static const QRegularExpression plainSuffix(QStringLiteral("^[A-Za-z0-9]{1,10}$"));
    // section returns the whole text when there is no dot, hence the separate contains test:
    // without it a refused name "pdf" would become "未知.pdf". A refused name ending in ".pdf" keeps
    // that ending, while ".." has an empty last section and becomes plain "未知".
    const QString suffix = body.displayName.section(QLatin1Char('.'), -1);
    const bool hasSuffix = body.displayName.contains(QLatin1Char('.')) && plainSuffix.match(suffix).hasMatch();
    return hasSuffix ? QStringLiteral("未知.") + suffix : QStringLiteral("未知");
}

QString QX_EMFileManager::namedPath(const EMMessagePtr &message, const EMFileMessageBody *body) {
    if (!body) {
        return {};
    }
    const QString name = attachmentFileName(*body);
    const QFileInfo local(body->localPath);
    // A sent message keeps its file whatever its name, because that is the user's own original and
    // must not be moved. A received one keeps it only if the name already fits: with message id
    // "m-7", a file "8f2c" shown as "plan.pdf" is given ChatFiles/m-7/plan.pdf instead.
    if (!body->localPath.isEmpty() && local.isFile() &&
        (message->direction == EMMessageDirectionSend || local.fileName() == name)) {
        return body->localPath;
    }
    return chatFilesFolder() + QLatin1Char('/') + fileManagerMessageFolder(message->messageId) + QLatin1Char('/') + name;
}

QString QX_EMFileManager::getNewPathIfRealExsistWithFileMessage(const EMMessagePtr &message) const {
    return namedPath(message, fileManagerBody(message, EMMessageBodyTypeFile));
}

QString QX_EMFileManager::getNewPathIfRealExsistWithVideoMessage(const EMMessagePtr &message) const {
    return namedPath(message, fileManagerBody(message, EMMessageBodyTypeVideo));
}

QString QX_EMFileManager::getNewPathIfRealExsistWithFileMessageWithMessgeToId(const EMMessagePtr &message,
                                                                              const QString &toId) const {
    const EMFileMessageBody *body = fileManagerBody(message, EMMessageBodyTypeFile);
    // The name is passed apart from the path because a sent file may be called something else on
    // disk than in its message. The wrong kind of message returns an empty path without trying a
    // copy.
    return body ? QX_ForwardFileCopy::copyAttachment(getNewPathIfRealExsistWithFileMessage(message),
                                                     attachmentFileName(*body), toId)
                : QString();
}

QString QX_EMFileManager::getNewPathIfRealExsistWithVideoMessageWithMessgeToId(const EMMessagePtr &message,
                                                                               const QString &toId) const {
    const EMFileMessageBody *body = fileManagerBody(message, EMMessageBodyTypeVideo);
    return body ? QX_ForwardFileCopy::copyAttachment(getNewPathIfRealExsistWithVideoMessage(message),
                                                     attachmentFileName(*body), toId)
                : QString();
}

void QX_EMFileManager::asyncDownloadMessageAttachments(const EMMessagePtr &message, Succeed succeed, Failed failed,
                                                       Progress progress) {
    EMClient *messaging = client();
    const bool kind = message && (message->bodyType() == EMMessageBodyTypeFile ||
                                  message->bodyType() == EMMessageBodyTypeVideo);
    // This refusal calls `failed` before the method returns, so a caller must be ready for the
    // callback by the time it makes the call.
    if (!messaging || !kind) {
        if (failed) {
            failed(kDownloadFailed);
        }
        return;
    }
    // The manager or the client may be gone when the download ends, so both are held weakly. The
    // caller's callbacks move into the closure and namedPath is static, so naming the file and
    // reporting the outcome work without the manager.
    QPointer<QX_EMFileManager> self(this);
    QPointer<EMClient> guard(messaging);
    messaging->chatManager()->downloadMessageAttachment(
        message, std::move(progress),
        [self, guard, succeed = std::move(succeed), failed = std::move(failed)](const EMMessagePtr &m,
                                                                               const EMErrorOpt &error) {
            EMFileMessageBody *body = m ? m->fileBody() : nullptr;
            // A report without an error is not enough: the file must really be on disk, since the
            // steps below move it.
            if (error || !body || !QFileInfo(body->localPath).isFile()) {
                if (failed) {
                    failed(kDownloadFailed);
                }
                return;
            }
            if (self) {
                self->localFilePath_ = body->localPath;
            }
            const QString target = namedPath(m, body);
            if (target != body->localPath) {
                // The move needs a free target, so an existing file is dealt with first. mkpath
                // also succeeds when the message's folder is already there. If either step fails,
                // the body keeps its old path.
                if (QFileInfo(target).isFile()) {
                    // This message's attachment was named before: keep that file, drop the copy.
                    QFile::remove(body->localPath);
                } else if (!QDir().mkpath(QFileInfo(target).absolutePath()) ||
                           !fileManagerMove(body->localPath, target)) {
                    if (failed) {
                        failed(kDownloadFailed);
                    }
                    return;
                }
                // After the move the old path no longer names a file, so the body must be changed
                // before the message is handed to updateMessage.
                body->localPath = target;
                if (guard) {
                    guard->chatManager()->updateMessage(m);
                }
            }
            if (succeed) {
                succeed(m);
            }
        });
}

QStringList QX_EMFileManager::kindTitles() {
    return {QStringLiteral("文档"), QStringLiteral("视频"), QStringLiteral("音乐"), QStringLiteral("图片"),
            QStringLiteral("其他")};
}

QString QX_EMFileManager::kindOfExtension(const QString &extension) {
    static const QHash<QString, QString> kinds = {
        {QStringLiteral("pdf"), QStringLiteral("文档")},  {QStringLiteral("txt"), QStringLiteral("文档")},
        {QStringLiteral("docx"), QStringLiteral("文档")}, {QStringLiteral("ppt"), QStringLiteral("文档")},
        {QStringLiteral("xls"), QStringLiteral("文档")},  {QStringLiteral("xlsx"), QStringLiteral("文档")},
        {QStringLiteral("mp4"), QStringLiteral("视频")},  {QStringLiteral("mp3"), QStringLiteral("音乐")},
        {QStringLiteral("jpeg"), QStringLiteral("图片")}, {QStringLiteral("png"), QStringLiteral("图片")},
        {QStringLiteral("jpg"), QStringLiteral("图片")},  {QStringLiteral("ver"), QStringLiteral("其他")},
        {QStringLiteral("zip"), QStringLiteral("其他")},
    };
    // An unlisted extension gives an empty text, which makes the scan skip the file; so does
    // "PDF", as the lookup respects case.
    return kinds.value(extension);
}

bool QX_EMFileManager::addFlageWithArray(const QStringList &array, const QString &path) {
    // Only the last path component counts: "/a/x.pdf" blocks "/b/x.pdf". A path without one, such
    // as "/a/", has nothing to compare and is accepted.
    const QString name = path.section(QLatin1Char('/'), -1);
    if (name.isEmpty()) {
        return true;
    }
    for (const QString &listed : array) {
        if (listed.section(QLatin1Char('/'), -1) == name) {
            return false;
        }
    }
    return true;
}

QMap<QString, QStringList> QX_EMFileManager::getAllFileNameAndTypeWithDownLoadFailed(const Failed &failed) {
    QMap<QString, QStringList> listing;
    // Each kind gets its key up front, so one without files is present with an empty list.
    for (const QString &title : kindTitles()) {
        listing.insert(title, {});
    }
    const QString documents = Container::documents();
    QStringList subPaths;
    QDirIterator it(documents, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        subPaths << QDir(documents).relativeFilePath(it.filePath());
    }
    // The iterator promises no order, and the first of several equal names is the one kept;
    // sorting makes that choice stable, so "a/x.pdf" wins over "b/x.pdf". Folders are listed too,
    // so Documents holding just an empty folder does not count as empty.
    std::sort(subPaths.begin(), subPaths.end());
    if (subPaths.isEmpty() && failed) {
        failed(QStringLiteral("没有可用文件！"));
    }
    for (const QString &subPath : std::as_const(subPaths)) {
        const QString extension = subPath.section(QLatin1Char('.'), -1);
        const QString kind = kindOfExtension(extension);
        if (kind.isEmpty()) {
            continue;
        }
        const QString full = documents + QLatin1Char('/') + subPath;
        // A folder named "old.zip" passes the extension test and is dropped here. Testing the
        // extension first spares a disk query for the other entries.
        if (!QFileInfo(full).isFile()) {
            continue;
        }
        // kindOfExtension yields only titles inserted above, so this adds no new key.
        QStringList &list = listing[kind];
        if (addFlageWithArray(list, full)) {
            list.append(full);
        }
    }
    fileDict_ = listing;
    return listing;
}
