#include "tools/devserver/lib/PersonalData.h"

#include "tools/devserver/lib/FileStore.h"
#include "tools/devserver/lib/StatusReplies.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <sqlite3.h>

namespace {

// "{{BASE}}" in the texts of a record becomes this server's address.
QJsonObject personalWithBase(QJsonObject record, const QString &base) {
    for (auto it = record.begin(); it != record.end(); ++it) {
        if (it.value().isString()) {
            QString text = it.value().toString();
            text.replace(QStringLiteral("{{BASE}}"), base);
            it.value() = text;
        }
    }
    return record;
}

// The first column of the last row `sql` gives with `value` bound; empty when none or unreadable.
QString personalLookup(const QString &database, const QString &sql, const QString &value) {
    sqlite3 *db = nullptr;
    QString found;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), -1, &statement, nullptr) == SQLITE_OK) {
            const QByteArray bound = value.toUtf8();
            sqlite3_bind_text(statement, 1, bound.constData(), int(bound.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(statement) == SQLITE_ROW) {
                found = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return found;
}

}  // namespace

PersonalData::PersonalData(const QString &dataDir, std::shared_ptr<DevSessions> sessions, FileStore *files,
                           QString referenceDatabase)
    : sessions_(std::move(sessions)), files_(files), referenceDatabase_(std::move(referenceDatabase)) {
    QFile sample(QDir(dataDir).filePath(QStringLiteral("lomira-personal-mobile2/personal-sample.json")));
    if (sample.open(QIODevice::ReadOnly)) {
        const QJsonObject records = QJsonDocument::fromJson(sample.readAll()).object().value(QStringLiteral("records")).toObject();
        for (auto it = records.constBegin(); it != records.constEnd(); ++it) {
            records_.insert(it.key(), it.value().toObject());
        }
    }
}

void PersonalData::install(LoopbackServer &server) {
    server_ = &server;
    const QString module = QString::fromLatin1(kModule);
    for (const char *query : {"querypersonalinformationv161111.json", "querypersonalinformationv160614.json"}) {
        server.route(module, QString::fromLatin1(query),
                     [this](const LoopbackServer::Request &request) { return queryReply(request); });
    }
    server.route(module, QStringLiteral("uploadheadportrait.json"),
                 [this](const LoopbackServer::Request &request) { return uploadReply(request); });
    server.route(module, QStringLiteral("updatepersonmsg.json"),
                 [this](const LoopbackServer::Request &request) { return updatePersonReply(request); });
    server.route(module, QStringLiteral("updatesignature.json"),
                 [this](const LoopbackServer::Request &request) { return updateSignatureReply(request); });
    server.route(module, QStringLiteral("updatepersonalinformationv160519.json"),
                 [this](const LoopbackServer::Request &request) { return updateBasicReply(request); });
}

QJsonObject PersonalData::recordLocked(const QString &userId) const {
    const auto it = records_.constFind(userId);
    if (it != records_.constEnd()) {
        return it.value();
    }
    return QJsonObject{{QStringLiteral("userId"), userId},
                       {QStringLiteral("headPortrait"),
                        QStringLiteral("{{BASE}}/lomira-personal-mobile2/portrait-%1.png").arg(userId)},
                       {QStringLiteral("reserve01"), QStringLiteral("0")},
                       {QStringLiteral("reserve02"), QStringLiteral("0")}};
}

QJsonObject PersonalData::record(const QString &userId) const {
    const std::lock_guard lock(mutex_);
    return recordLocked(userId);
}

LoopbackServer::Reply PersonalData::queryReply(const LoopbackServer::Request &request) const {
    const DevSessions::Actor actor = sessions_->actor(request);
    if (actor.refused) {
        return DevSessions::refusal();
    }
    if (!StatusReplies::isId(actor.userId)) {
        return StatusReplies::refuse(QStringLiteral("参数错误"));
    }
    const QString base = server_ ? server_->baseUrl() : QString();
    return StatusReplies::json({{QStringLiteral("status"), 1},
                         {QStringLiteral("msg"), QStringLiteral("查询成功")},
                         {QStringLiteral("data"), personalWithBase(record(actor.userId), base)}});
}

LoopbackServer::Reply PersonalData::uploadReply(const LoopbackServer::Request &request) {
    const DevSessions::Actor actor = sessions_->actor(request);
    if (actor.refused) {
        return DevSessions::refusal();
    }
    const LoopbackServer::Part *file = request.part(QStringLiteral("file"));
    if (!StatusReplies::isId(actor.userId) || !file || file->data.isEmpty() || !files_) {
        return StatusReplies::refuse(QStringLiteral("上传失败"));
    }
    const std::optional<QString> stored =
        files_->store(QStringLiteral("personal"), QStringLiteral("portrait"), file->fileName, file->data);
    const std::optional<FileStore::Stored> kept = stored ? files_->find(*stored) : std::nullopt;
    if (!kept) {
        return StatusReplies::refuse(QStringLiteral("上传失败"));
    }
    {
        const std::lock_guard lock(mutex_);
        QJsonObject changed = recordLocked(actor.userId);
        changed.insert(QStringLiteral("headPortrait"), kept->address);
        records_.insert(actor.userId, changed);
    }
    // The app shows the portrait from the message of the reply.
    return StatusReplies::done(kept->address);
}

LoopbackServer::Reply PersonalData::change(const LoopbackServer::Request &request,
                                           const std::function<void(QJsonObject &record)> &apply,
                                           const QString &done) {
    const DevSessions::Actor actor = sessions_->actor(request);
    if (actor.refused) {
        return DevSessions::refusal();
    }
    if (!StatusReplies::isId(actor.userId)) {
        return StatusReplies::refuse(QStringLiteral("参数错误"));
    }
    const std::lock_guard lock(mutex_);
    QJsonObject changed = recordLocked(actor.userId);
    apply(changed);
    records_.insert(actor.userId, changed);
    return StatusReplies::done(done);
}

LoopbackServer::Reply PersonalData::updatePersonReply(const LoopbackServer::Request &request) {
    return change(request, [&request](QJsonObject &record) {
        // The jobs screens send the name or the sex alone.
        for (const char *key : {"fullName", "sex"}) {
            if (request.hasFormField(QString::fromLatin1(key))) {
                record.insert(QString::fromLatin1(key), request.formValue(QString::fromLatin1(key)));
            }
        }
    }, QStringLiteral("修改成功"));
}

LoopbackServer::Reply PersonalData::updateSignatureReply(const LoopbackServer::Request &request) {
    return change(request, [&request](QJsonObject &record) {
        record.insert(QStringLiteral("signature"), request.formValue(QStringLiteral("signature")));
    }, QStringLiteral("修改成功"));
}

LoopbackServer::Reply PersonalData::updateBasicReply(const LoopbackServer::Request &request) {
    const auto field = [&request](const char *key) { return request.formValue(QString::fromLatin1(key)); };
    const QString marital = field("maritalStatus");
    const QString maritalName = marital == QLatin1String("1")   ? QStringLiteral("已婚")
                                : marital == QLatin1String("2") ? QStringLiteral("未婚")
                                                                : QString();
    const QJsonObject names{
        {QStringLiteral("certificateTypeName"),
         referenceName(QStringLiteral("com_brevanto_mobile_personal_bean_certificate"), field("certificateType"))},
        {QStringLiteral("politicalStatusName"),
         referenceName(QStringLiteral("com_brevanto_mobile_personal_bean_politics"), field("politicalStatus"))},
        {QStringLiteral("nationName"),
         referenceName(QStringLiteral("com_brevanto_mobile_personal_bean_NationSelectBean"), field("nation"))},
        {QStringLiteral("highestEducationName"),
         referenceName(QStringLiteral("com_brevanto_mobile_personal_bean_educational"), field("highestEducation"))},
        {QStringLiteral("maritalStatusName"), maritalName},
        {QStringLiteral("liveAreaName"), areaName(field("liveAreaCode"))},
        {QStringLiteral("birthPlaceName"), areaName(field("birthPlace"))},
    };
    return change(request, [&field, &names](QJsonObject &record) {
        for (const char *key : {"certificateType", "certificateNumber", "birthDate", "personalPhone", "mail",
                                "politicalStatus", "maritalStatus", "nation", "highestEducation", "liveAreaCode",
                                "liveStreet", "birthPlace", "birthStreet"}) {
            record.insert(QString::fromLatin1(key), field(key));
        }
        for (auto it = names.constBegin(); it != names.constEnd(); ++it) {
            record.insert(it.key(), it.value());
        }
    }, QStringLiteral("保存成功"));
}

QString PersonalData::referenceName(const QString &table, const QString &code) const {
    if (code.isEmpty()) {
        return {};
    }
    // The table name is one of the four fixed names above; the code is bound.
    return personalLookup(referenceDatabase_, QStringLiteral("SELECT display_name FROM %1 WHERE id = ?1").arg(table),
                          code);
}

QString PersonalData::areaName(const QString &code) const {
    if (code.size() < 2) {
        return {};
    }
    // Province, city and district names run together, as the personal module stores them
    // ("北京市市辖区东城区", "陕西省西安市碑林区").
    QStringList prefixes{code.left(2)};
    if (code.size() >= 4) {
        prefixes << code.left(4);
    }
    if (code.size() > 4) {
        prefixes << code;
    }
    QString name;
    for (const QString &prefix : prefixes) {
        name += personalLookup(referenceDatabase_,
                               QStringLiteral("SELECT areaName FROM com_brevanto_mobile_train_bean_AreaInfo WHERE areaCode = ?1"),
                               prefix);
    }
    return name;
}
