#pragma once

#include "tools/devserver/lib/DevSessions.h"
#include "tools/devserver/lib/LoopbackServer.h"

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>

class FileStore;

// The personal module "lomira-personal-mobile2" of the development server: each user's personal
// record, kept in memory for the run. It starts from data/lomira-personal-mobile2/
// personal-sample.json; a user without a sample record gets a bare one. The two record queries
// answer it (portrait addresses on this server), the portrait upload keeps the picture in the file
// store and makes it the record's portrait, and the three updates change what the next query
// answers. Display names of the codes an update sends (certificate type, political status,
// nation, education, areas) come from the reference database the app ships.
//
// The acting user is the session's ("cert"); a request naming another user is refused.
class PersonalData final {
public:
    static constexpr const char *kModule = "lomira-personal-mobile2";

    // `files` keeps uploaded portraits (none: uploads are refused); `referenceDatabase` is the
    // app's external.db.
    PersonalData(const QString &dataDir, std::shared_ptr<DevSessions> sessions, FileStore *files,
                 QString referenceDatabase);

    void install(LoopbackServer &server);

    // The record of `userId` as a query answers it ("{{BASE}}" not yet replaced).
    [[nodiscard]] QJsonObject record(const QString &userId) const;

private:
    [[nodiscard]] LoopbackServer::Reply queryReply(const LoopbackServer::Request &request) const;
    [[nodiscard]] LoopbackServer::Reply uploadReply(const LoopbackServer::Request &request);
    [[nodiscard]] LoopbackServer::Reply updatePersonReply(const LoopbackServer::Request &request);
    [[nodiscard]] LoopbackServer::Reply updateSignatureReply(const LoopbackServer::Request &request);
    [[nodiscard]] LoopbackServer::Reply updateBasicReply(const LoopbackServer::Request &request);
    // Checks the session, applies `apply` to the acting user's record and answers `done`.
    [[nodiscard]] LoopbackServer::Reply change(const LoopbackServer::Request &request,
                                               const std::function<void(QJsonObject &record)> &apply,
                                               const QString &done);
    // The record of `userId` (a bare one when there is none yet); the mutex is held.
    [[nodiscard]] QJsonObject recordLocked(const QString &userId) const;
    [[nodiscard]] QString referenceName(const QString &table, const QString &code) const;
    [[nodiscard]] QString areaName(const QString &code) const;

    std::shared_ptr<DevSessions> sessions_;
    FileStore *files_ = nullptr;
    QString referenceDatabase_;
    LoopbackServer *server_ = nullptr;
    mutable std::mutex mutex_;
    QHash<QString, QJsonObject> records_;
};
