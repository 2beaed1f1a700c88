#pragma once

#include "tools/devserver/lib/DevSessions.h"
#include "tools/devserver/lib/LoopbackServer.h"

#include <QString>
#include <memory>
#include <mutex>
#include <optional>

// The common file module "lomira-file-common" of the development server: the files the app
// uploads ("appuploadfile.json", multipart, one part "file" and the fields "projectName" and
// "fileType") are kept for the run in a folder (the run folder's, or a temporary one) and served
// back from "lomira-file-common/upload/<filePath>" with Range answered. The upload answers
// data {fileName, filePath, fileSize}; `filePath` is relative to the module's "upload/" folder,
// "<projectName>/<fileType>/<yyyyMMdd>/<n>/<file name>", so that its last piece is the file's
// own name. Other modules that record an uploaded file (event resources, homework) ask the store
// for its address and size, and take nothing else as an uploaded file.
class FileStore final {
public:
    static constexpr const char *kModule = "lomira-file-common";

    // `folder` is made when missing; `sessions` says who uploads (an unknown certificate is refused).
    FileStore(QString folder, std::shared_ptr<DevSessions> sessions);

    void install(LoopbackServer &server);

    [[nodiscard]] const QString &folder() const { return folder_; }

    struct Stored {
        QString filePath;  // as the upload answered it
        QString address;   // the full address the file is served at
        qint64 size = 0;
    };
    // The stored file that `pathOrAddress` names: the upload's `filePath`, or the full address of
    // this store's file (as lists hand it out). Nothing for anything else.
    [[nodiscard]] std::optional<Stored> find(const QString &pathOrAddress) const;

    // Keeps `data` as a new file; the stored path. Nothing when it cannot be written.
    [[nodiscard]] std::optional<QString> store(const QString &projectName, const QString &fileType,
                                               const QString &fileName, const QByteArray &data);

    [[nodiscard]] LoopbackServer::Reply uploadReply(const LoopbackServer::Request &request);
    [[nodiscard]] LoopbackServer::Reply fileReply(const LoopbackServer::Request &request) const;

private:
    [[nodiscard]] QString addressOf(const QString &filePath) const;

    QString folder_;
    std::shared_ptr<DevSessions> sessions_;
    LoopbackServer *server_ = nullptr;
    mutable std::mutex mutex_;
    int next_ = 1;
};
