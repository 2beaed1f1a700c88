#include "tools/devserver/lib/DataDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QRegularExpression>

namespace {

// Module and endpoint come from the request: only plain names may reach the file system.
bool isPlainName(const QString &name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9._-]*$"));
    return plain.match(name).hasMatch() && !name.contains(QStringLiteral(".."));
}

std::optional<QByteArray> readFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

QString asText(const QJsonValue &value) {
    if (value.isString()) {
        return value.toString();
    }
    if (value.isDouble()) {
        return QString::number(value.toDouble(), 'g', 17);
    }
    if (value.isBool()) {
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    }
    return {};
}

bool requestHas(const LoopbackServer::Request &request, const QString &field) {
    return request.hasFormField(field) || request.part(field) || request.hasQueryItem(field);
}

LoopbackServer::Reply badData(const QString &file) {
    const QJsonObject body{{QStringLiteral("status"), 0},
                           {QStringLiteral("msg"), QStringLiteral("bad data file ") + file}};
    return {500, "application/json", QJsonDocument(body).toJson(QJsonDocument::Compact), {}};
}

QByteArray withBase(QByteArray body, const QString &baseUrl) {
    return body.replace("{{BASE}}", baseUrl.toUtf8());
}

} // namespace

DataDirectory::DataDirectory(QString root) : root_(std::move(root)) {}

// Files other than replies (pictures, documents, pages) are served in pieces, with Range; texts
// with "{{BASE}}" filled in.
std::optional<LoopbackServer::Reply> DataDirectory::fileReply(const LoopbackServer::Request &request,
                                                              const QString &path, const QString &baseUrl) {
    if (!QFileInfo(path).isFile()) {
        return std::nullopt;
    }
    const auto mime = QMimeDatabase().mimeTypeForFile(QFileInfo(path), QMimeDatabase::MatchExtension);
    if (mime.inherits(QStringLiteral("text/plain"))) {
        const auto text = readFile(path);
        if (!text) {
            return std::nullopt;
        }
        return LoopbackServer::bytesReply(request, withBase(*text, baseUrl), mime.name().toUtf8());
    }
    return LoopbackServer::fileReply(request, path, mime.name().toUtf8());
}

std::optional<LoopbackServer::Reply> DataDirectory::reply(const LoopbackServer::Request &request,
                                                          const QString &baseUrl) const {
    if (!isPlainName(request.module)) {
        return std::nullopt;
    }
    const QDir dir(QDir(root_).filePath(request.module));
    if (request.endpoint.contains(QLatin1Char('/')) || !isPlainName(request.endpoint)) {
        // A nested path ("upload/…", pages and pictures in folders) is a file below the module's
        // folder, and never one outside it.
        const auto path = LoopbackServer::pathInFolder(dir.path(), request.endpoint);
        if (!path) {
            return LoopbackServer::notFound();
        }
        return fileReply(request, *path, baseUrl);
    }
    const auto stem = request.endpoint.endsWith(QStringLiteral(".json"))
                          ? request.endpoint.chopped(5)
                          : QString();

    if (!stem.isEmpty()) {
        const auto casesName = stem + QStringLiteral(".cases.json");
        if (const auto cases = readFile(dir.filePath(casesName))) {
            const auto document = QJsonDocument::fromJson(*cases);
            if (!document.isArray()) {
                return badData(casesName);
            }
            for (const auto &entry : document.array()) {
                const auto item = entry.toObject();
                const auto when = item.value(QStringLiteral("when")).toObject();
                bool matches = true;
                for (auto it = when.begin(); it != when.end() && matches; ++it) {
                    matches = requestHas(request, it.key()) &&
                              request.value(it.key()) == asText(it.value());
                }
                if (!matches) {
                    continue;
                }
                const auto replyValue = item.value(QStringLiteral("reply"));
                QByteArray body;
                if (replyValue.isString()) {
                    const auto file = replyValue.toString();
                    const auto content = isPlainName(file) ? readFile(dir.filePath(file))
                                                           : std::nullopt;
                    if (!content) {
                        return badData(casesName);
                    }
                    body = *content;
                } else {
                    body = (replyValue.isObject() ? QJsonDocument(replyValue.toObject())
                                                  : QJsonDocument(replyValue.toArray()))
                               .toJson(QJsonDocument::Compact);
                }
                LoopbackServer::Reply reply;
                reply.status = item.value(QStringLiteral("status")).toInt(200);
                reply.contentType = item.value(QStringLiteral("contentType"))
                                        .toString(QStringLiteral("application/json;charset=UTF-8"))
                                        .toUtf8();
                reply.body = withBase(body, baseUrl);
                return reply;
            }
        }
    }

    const auto path = dir.filePath(request.endpoint);
    if (stem.isEmpty()) {
        return fileReply(request, path, baseUrl);
    }
    const auto body = readFile(path);
    if (!body) {
        return std::nullopt;
    }
    LoopbackServer::Reply reply;
    reply.contentType = "application/json;charset=UTF-8";
    const auto metaName = stem + QStringLiteral(".meta.json");
    if (const auto meta = readFile(dir.filePath(metaName))) {
        const auto document = QJsonDocument::fromJson(*meta);
        if (!document.isObject()) {
            return badData(metaName);
        }
        const auto object = document.object();
        reply.status = object.value(QStringLiteral("status")).toInt(200);
        reply.contentType = object.value(QStringLiteral("contentType"))
                                .toString(QString::fromUtf8(reply.contentType))
                                .toUtf8();
    }
    reply.body = withBase(*body, baseUrl);
    return reply;
}
