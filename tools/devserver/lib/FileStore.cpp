#include "tools/devserver/lib/FileStore.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

namespace {

const QString kFileStoreUpload = QStringLiteral("upload/");

LoopbackServer::Reply fileStoreJson(const QJsonObject &body) {
    LoopbackServer::Reply reply;
    reply.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return reply;
}

LoopbackServer::Reply fileStoreRefuse(const QString &msg) {
    return fileStoreJson({{QStringLiteral("status"), 0}, {QStringLiteral("msg"), msg}});
}

// The form's folder names become folders on disk: letters, digits, "_" and "-" only.
bool fileStoreIsFolderName(const QString &name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]{1,40}$"));
    return plain.match(name).hasMatch();
}

// The name the file is kept under: the last piece of the name the app sent, without characters
// that a path or a header would read differently; "file" when nothing usable is left.
QString fileStoreName(const QString &sent) {
    QString name = sent.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    name.remove(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f\"%?#]")));
    name = name.trimmed().left(120);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        return QStringLiteral("file");
    }
    return name;
}

}  // namespace

FileStore::FileStore(QString folder, std::shared_ptr<DevSessions> sessions)
    : folder_(std::move(folder)), sessions_(std::move(sessions)) {
    QDir().mkpath(folder_);
}

void FileStore::install(LoopbackServer &server) {
    {
        const std::lock_guard lock(mutex_);
        server_ = &server;
    }
    const QString module = QString::fromLatin1(kModule);
    server.route(module, QStringLiteral("appuploadfile.json"),
                 [this](const LoopbackServer::Request &request) { return uploadReply(request); });
    server.routeTree(module, kFileStoreUpload,
                     [this](const LoopbackServer::Request &request) { return fileReply(request); });
}

QString FileStore::addressOf(const QString &filePath) const {
    const QString base = server_ ? server_->baseUrl() : QStringLiteral("http://127.0.0.1");
    return base + QLatin1Char('/') + QString::fromLatin1(kModule) + QLatin1Char('/') + kFileStoreUpload +
           QString::fromLatin1(QUrl::toPercentEncoding(filePath, "/"));
}

std::optional<FileStore::Stored> FileStore::find(const QString &pathOrAddress) const {
    QString filePath = pathOrAddress;
    if (pathOrAddress.contains(QLatin1String("://"))) {
        const std::lock_guard lock(mutex_);
        const QString prefix = addressOf(QString());
        if (!pathOrAddress.startsWith(prefix)) {
            return std::nullopt;
        }
        filePath = QUrl::fromPercentEncoding(pathOrAddress.mid(prefix.size()).toUtf8());
    }
    const std::optional<QString> local = LoopbackServer::pathInFolder(folder_, filePath);
    if (!local || !QFileInfo(*local).isFile()) {
        return std::nullopt;
    }
    const std::lock_guard lock(mutex_);
    return Stored{filePath, addressOf(filePath), QFileInfo(*local).size()};
}

std::optional<QString> FileStore::store(const QString &projectName, const QString &fileType,
                                        const QString &fileName, const QByteArray &data) {
    int number = 0;
    {
        const std::lock_guard lock(mutex_);
        number = next_++;
    }
    const QString filePath = projectName + QLatin1Char('/') + fileType + QLatin1Char('/') +
                             QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('/') +
                             QString::number(number) + QLatin1Char('/') + fileStoreName(fileName);
    const std::optional<QString> local = LoopbackServer::pathInFolder(folder_, filePath);
    if (!local || !QDir().mkpath(QFileInfo(*local).path())) {
        return std::nullopt;
    }
    // Written whole or not at all: a file that is served is never half there.
    QSaveFile file(*local);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        return std::nullopt;
    }
    return filePath;
}

LoopbackServer::Reply FileStore::uploadReply(const LoopbackServer::Request &request) {
    if (sessions_ && sessions_->actor(request).refused) {
        return DevSessions::refusal();
    }
    const QString projectName = request.value(QStringLiteral("projectName"));
    const QString fileType = request.value(QStringLiteral("fileType"));
    const LoopbackServer::Part *file = request.part(QStringLiteral("file"));
    if (!fileStoreIsFolderName(projectName) || !fileStoreIsFolderName(fileType)) {
        return fileStoreRefuse(QStringLiteral("参数错误"));
    }
    if (!file || file->fileName.isEmpty() || file->data.isEmpty()) {
        return fileStoreRefuse(QStringLiteral("没有上传的文件"));
    }
    const std::optional<QString> filePath = store(projectName, fileType, file->fileName, file->data);
    if (!filePath) {
        return fileStoreRefuse(QStringLiteral("文件保存失败"));
    }
    return fileStoreJson({{QStringLiteral("status"), 1},
                          {QStringLiteral("msg"), QStringLiteral("上传成功")},
                          {QStringLiteral("data"),
                           QJsonObject{{QStringLiteral("fileName"), filePath->section(QLatin1Char('/'), -1)},
                                       {QStringLiteral("filePath"), *filePath},
                                       {QStringLiteral("fileSize"), QString::number(file->data.size())}}}});
}

LoopbackServer::Reply FileStore::fileReply(const LoopbackServer::Request &request) const {
    return LoopbackServer::folderFileReply(request, folder_, request.endpoint.mid(kFileStoreUpload.size()));
}
