#include "tools/devserver/lib/HonourData.h"

#include "tools/devserver/lib/FileStore.h"
#include "tools/devserver/lib/StatusReplies.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

const QString kHonourUploadMarker = QStringLiteral("upload/");

}  // namespace

HonourData::HonourData(const QString &dataDir, std::shared_ptr<DevSessions> sessions, FileStore *files)
    : sessions_(std::move(sessions)), files_(files) {
    const QDir folder(QDir(dataDir).filePath(QStringLiteral("lomira-personal-mobile2")));
    QFile sample(folder.filePath(QStringLiteral("honours-sample.json")));
    if (!sample.open(QIODevice::ReadOnly)) {
        return;
    }
    const QJsonObject users = QJsonDocument::fromJson(sample.readAll()).object();
    for (auto user = users.constBegin(); user != users.constEnd(); ++user) {
        QList<Honour> list;
        for (const QJsonValue &value : user.value().toArray()) {
            const QJsonObject o = value.toObject();
            Honour h{QString::number(nextHonour_++),
                     o.value(QStringLiteral("grantName")).toString(),
                     o.value(QStringLiteral("grantUnits")).toString(),
                     o.value(QStringLiteral("grantTime")).toString(),
                     o.value(QStringLiteral("grantLevel")).toString(),
                     o.value(QStringLiteral("ranking")).toString(),
                     {}};
            for (const QJsonValue &name : o.value(QStringLiteral("pictures")).toArray()) {
                QFile picture(folder.filePath(name.toString()));
                const bool missing = name.toString() == QStringLiteral("missing");
                const QByteArray data = picture.open(QIODevice::ReadOnly) ? picture.readAll() : QByteArray("x");
                const std::optional<QString> path =
                    files_ ? files_->store(QStringLiteral("personal"), QStringLiteral("honor"),
                                           missing ? QStringLiteral("gone.png") : name.toString(), data)
                           : std::nullopt;
                if (!path) {
                    continue;
                }
                if (missing) {
                    // A picture the store no longer has: its address answers 404.
                    if (const std::optional<QString> local = LoopbackServer::pathInFolder(files_->folder(), *path)) {
                        QFile::remove(*local);
                    }
                }
                h.pictures.append({QString::number(nextPicture_++), *path});
            }
            list.append(h);
        }
        honours_.insert(user.key(), list);
    }
}

QJsonObject HonourData::honourObject(const Honour &h) const {
    QJsonArray pictures;
    for (const Picture &p : h.pictures) {
        const std::optional<FileStore::Stored> kept = files_ ? files_->find(p.path) : std::nullopt;
        // A picture whose file is gone keeps the address it had, which now answers 404.
        const QString address =
            kept ? kept->address
                 : (server_ ? server_->baseUrl() : QString()) + QLatin1Char('/') + QString::fromLatin1(FileStore::kModule) +
                       QLatin1Char('/') + kHonourUploadMarker + p.path;
        pictures.append(QJsonObject{{QStringLiteral("grantPic"), address}, {QStringLiteral("grantPicId"), p.id}});
    }
    return QJsonObject{{QStringLiteral("grantId"), h.id},       {QStringLiteral("grantName"), h.name},
                       {QStringLiteral("grantUnits"), h.units}, {QStringLiteral("grantTime"), h.time},
                       {QStringLiteral("grantLevel"), h.level}, {QStringLiteral("ranking"), h.ranking},
                       {QStringLiteral("grantPicList"), pictures}};
}

QJsonArray HonourData::honourObjects(const QString &userId) const {
    QJsonArray objects;
    for (const Honour &honour : honours(userId)) {
        objects.append(honourObject(honour));
    }
    return objects;
}

void HonourData::install(LoopbackServer &server) {
    server_ = &server;
    const QString module = QStringLiteral("lomira-personal-mobile2");
    server.route(module, QStringLiteral("querygrant.json"), [this](const Request &r) { return listReply(r); });
    server.route(module, QStringLiteral("querygrantbyid.json"), [this](const Request &r) { return detailReply(r); });
    server.route(module, QStringLiteral("addhonor.json"), [this](const Request &r) { return saveReply(r, false); });
    server.route(module, QStringLiteral("updategrant.json"), [this](const Request &r) { return saveReply(r, true); });
    server.route(module, QStringLiteral("delhonor.json"), [this](const Request &r) { return deleteReply(r); });
    server.route(module, QStringLiteral("uploadhonor.json"), [this](const Request &r) { return uploadReply(r); });
    server.route(module, QStringLiteral("delhonorpic.json"), [this](const Request &r) { return deletePictureReply(r); });
}

QList<HonourData::Honour> HonourData::honours(const QString &userId) const {
    const std::lock_guard lock(mutex_);
    return honours_.value(userId);
}

QString HonourData::actingUser(const Request &request, Reply *refusal) const {
    return StatusReplies::actingUser(*sessions_, request, refusal);
}

qsizetype HonourData::indexLocked(const QString &userId, const QString &id) const {
    const QList<Honour> list = honours_.value(userId);
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).id == id) {
            return i;
        }
    }
    return -1;
}

HonourData::Reply HonourData::listReply(const Request &request) const {
    Reply refusal;
    const QString user = actingUser(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    QJsonArray list;
    for (const Honour &h : honours(user)) {
        list.append(honourObject(h));
    }
    return StatusReplies::json({{QStringLiteral("status"), 1},
                       {QStringLiteral("msg"), QStringLiteral("查询成功")},
                       {QStringLiteral("data"), QJsonObject{{QStringLiteral("list"), list}}}});
}

HonourData::Reply HonourData::detailReply(const Request &request) const {
    Reply refusal;
    const QString user = actingUser(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    const std::lock_guard lock(mutex_);
    const qsizetype at = indexLocked(user, request.value(QStringLiteral("grantId")));
    if (at < 0) {
        return StatusReplies::refuse(QStringLiteral("收获不存在"));
    }
    return StatusReplies::json({{QStringLiteral("status"), 1},
                       {QStringLiteral("msg"), QStringLiteral("查询成功")},
                       {QStringLiteral("data"), honourObject(honours_.value(user).at(at))}});
}

HonourData::Reply HonourData::saveReply(const Request &request, bool update) {
    Reply refusal;
    const QString user = actingUser(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    const QString name = request.formValue(QStringLiteral("grantName")).trimmed();
    const QString units = request.formValue(QStringLiteral("grantUnits")).trimmed();
    if (name.isEmpty() || units.isEmpty() || request.formValue(QStringLiteral("grantTime")).isEmpty()) {
        return StatusReplies::refuse(QStringLiteral("参数错误"));
    }
    const std::lock_guard lock(mutex_);
    QList<Honour> &list = honours_[user];
    qsizetype at = -1;
    if (update) {
        at = indexLocked(user, request.formValue(QStringLiteral("grantId")));
        if (at < 0) {
            return StatusReplies::refuse(QStringLiteral("收获不存在"));
        }
    }
    // Only this user's own uploads of this run may become pictures of the honour.
    QList<Picture> added;
    const QString attachment = request.formValue(QStringLiteral("attachment"));
    QSet<QString> &own = uploads_[user];
    for (const QString &sent : attachment.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString path = QUrl::fromPercentEncoding(sent.toUtf8());
        if (!own.contains(sent) || !(files_ && files_->find(path))) {
            return StatusReplies::refuse(QStringLiteral("附件无效"));
        }
        added.append({QString(), path});
    }
    for (Picture &p : added) {
        p.id = QString::number(nextPicture_++);
    }
    for (const QString &path : attachment.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        own.remove(path);
    }
    Honour h = update ? list.at(at) : Honour{QString::number(nextHonour_++), {}, {}, {}, {}, {}, {}};
    h.name = name;
    h.units = units;
    h.time = request.formValue(QStringLiteral("grantTime"));
    h.level = request.formValue(QStringLiteral("grantLevel"));
    h.ranking = request.formValue(QStringLiteral("ranking"));
    h.pictures += added;
    if (update) {
        list[at] = h;
    } else {
        list.prepend(h);
    }
    return StatusReplies::done(update ? QStringLiteral("修改成功") : QStringLiteral("添加成功"));
}

HonourData::Reply HonourData::deleteReply(const Request &request) {
    Reply refusal;
    const QString user = actingUser(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    const std::lock_guard lock(mutex_);
    const qsizetype at = indexLocked(user, request.formValue(QStringLiteral("honorId")));
    if (at < 0) {
        return StatusReplies::refuse(QStringLiteral("收获不存在"));
    }
    honours_[user].removeAt(at);
    return StatusReplies::done(QStringLiteral("删除成功"));
}

HonourData::Reply HonourData::uploadReply(const Request &request) {
    Reply refusal;
    const QString user = actingUser(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    const LoopbackServer::Part *file = request.part(QStringLiteral("file"));
    if (!file || file->data.isEmpty() || !files_) {
        return StatusReplies::refuse(QStringLiteral("上传失败"));
    }
    const std::optional<QString> path =
        files_->store(QStringLiteral("personal"), QStringLiteral("honor"), file->fileName, file->data);
    const std::optional<FileStore::Stored> kept = path ? files_->find(*path) : std::nullopt;
    const qsizetype marker = kept ? kept->address.indexOf(kHonourUploadMarker) : -1;
    if (marker < 0) {
        return StatusReplies::refuse(QStringLiteral("上传失败"));
    }
    {
        const std::lock_guard lock(mutex_);
        // What the app will send back: the part of the address after "upload/".
        uploads_[user].insert(kept->address.mid(marker + kHonourUploadMarker.size()));
    }
    return StatusReplies::done(kept->address);
}

HonourData::Reply HonourData::deletePictureReply(const Request &request) {
    Reply refusal;
    const QString user = actingUser(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    const QString picId = request.formValue(QStringLiteral("picId"));
    const std::lock_guard lock(mutex_);
    for (Honour &h : honours_[user]) {
        for (qsizetype i = 0; i < h.pictures.size(); ++i) {
            if (h.pictures.at(i).id == picId) {
                h.pictures.removeAt(i);
                return StatusReplies::done(QStringLiteral("删除成功"));
            }
        }
    }
    return StatusReplies::refuse(QStringLiteral("图片不存在"));
}
