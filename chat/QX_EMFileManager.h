#pragma once

#include "platform/im/EMClient.h"
#include "platform/im/EMMessage.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class EMClient;

// Received file and video attachments, and the phone's files listed by kind for the file centre.
//
// A downloaded attachment arrives under a name of the messaging client's choosing; it is then
// moved to Documents/ChatFiles/<message>/<display name>, so it keeps the name its sender gave it
// and shows up in the file centre. The display name comes from the sender: only its last path
// component is used, names that are empty, "." or "..", or hold control characters are replaced
// by "未知", and each message has its own folder, so one attachment never overwrites another's
// file. A move that fails is reported as a failed download.
class QX_EMFileManager final : public QObject {
    Q_OBJECT
public:
    using Succeed = std::function<void(const EMMessagePtr &message)>;
    using Failed = std::function<void(const QString &text)>;
    using Progress = std::function<void(int percent)>;

    // What a failed download says: "文件下载失败！".
    static const QString kDownloadFailed;

    explicit QX_EMFileManager(QObject *parent = nullptr);

    // The client that downloads (the shared one when none is set).
    void setClient(EMClient *client) { client_ = client; }

    void asyncDownloadMessageAttachments(const EMMessagePtr &message, Succeed succeed, Failed failed,
                                         Progress progress = {});

    // Where the attachment of a file (video) message lives once named: the body's own file when it
    // already carries that name (or the user sent it from this device), else its place under
    // ChatFiles. A file may or may not exist there.
    [[nodiscard]] QString getNewPathIfRealExsistWithFileMessage(const EMMessagePtr &message) const;
    [[nodiscard]] QString getNewPathIfRealExsistWithVideoMessage(const EMMessagePtr &message) const;
    // A copy of the attachment in the folder of the forward's target (beside the attachment's own
    // folder), never overwriting a file there; the copy's path, or empty when it failed.
    [[nodiscard]] QString getNewPathIfRealExsistWithFileMessageWithMessgeToId(const EMMessagePtr &message,
                                                                              const QString &toId) const;
    [[nodiscard]] QString getNewPathIfRealExsistWithVideoMessageWithMessgeToId(const EMMessagePtr &message,
                                                                               const QString &toId) const;

    // Every file under Documents by kind ("文档", "视频", "音乐", "图片", "其他"; extensions
    // compared exactly), one file per name in each kind; "没有可用文件！" to `failed` when
    // Documents holds nothing.
    QMap<QString, QStringList> getAllFileNameAndTypeWithDownLoadFailed(const Failed &failed);
    // NO when the list already holds a file of the same name.
    [[nodiscard]] static bool addFlageWithArray(const QStringList &array, const QString &path);

    // The kind titles in the file centre's order, and the kind of an extension ("" for none).
    [[nodiscard]] static QStringList kindTitles();
    [[nodiscard]] static QString kindOfExtension(const QString &extension);
    // Documents/ChatFiles.
    [[nodiscard]] static QString chatFilesFolder();
    // The name an attachment is stored under.
    [[nodiscard]] static QString attachmentFileName(const EMFileMessageBody &body);

    [[nodiscard]] QString localFilePath() const { return localFilePath_; }
    [[nodiscard]] QMap<QString, QStringList> fileDict() const { return fileDict_; }

private:
    [[nodiscard]] static QString namedPath(const EMMessagePtr &message, const EMFileMessageBody *body);
    [[nodiscard]] EMClient *client() const;

    QPointer<EMClient> client_;
    QString localFilePath_;
    QMap<QString, QStringList> fileDict_;
};
