#pragma once

#include "tools/devserver/lib/DevSessions.h"
#include "tools/devserver/lib/LoopbackServer.h"

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <mutex>

class FileStore;

// The honours of the personal module "lomira-personal-mobile2" on the development server, kept in
// memory for the run. They start from data/lomira-personal-mobile2/honours-sample.json, whose
// pictures are put into the file store at start (a picture named "missing" gets an address the
// store does not serve). Uploads ("uploadhonor.json") are kept in the file store and answered
// with their full address; an honour takes as "attachment" only the paths its user uploaded in
// this run. Adds, updates and deletes change what the next query answers.
//
// The acting user is the session's ("cert"); ids of honours and pictures of another user are
// refused as unknown.
class HonourData final {
public:
    HonourData(const QString &dataDir, std::shared_ptr<DevSessions> sessions, FileStore *files);

    void install(LoopbackServer &server);

    struct Picture {
        QString id;
        QString path;  // in the file store
    };
    struct Honour {
        QString id;
        QString name;
        QString units;
        QString time;
        QString level;
        QString ranking;
        QList<Picture> pictures;
    };
    // The honours of `userId` in the order a list answers them.
    [[nodiscard]] QList<Honour> honours(const QString &userId) const;
    // The same as the list reply's objects (picture addresses on this server).
    [[nodiscard]] QJsonArray honourObjects(const QString &userId) const;

private:
    using Reply = LoopbackServer::Reply;
    using Request = LoopbackServer::Request;

    [[nodiscard]] Reply listReply(const Request &request) const;
    [[nodiscard]] Reply detailReply(const Request &request) const;
    [[nodiscard]] Reply saveReply(const Request &request, bool update);
    [[nodiscard]] Reply deleteReply(const Request &request);
    [[nodiscard]] Reply uploadReply(const Request &request);
    [[nodiscard]] Reply deletePictureReply(const Request &request);
    // The acting user of a request, or empty (the reply to give in `refusal`).
    [[nodiscard]] QString actingUser(const Request &request, Reply *refusal) const;
    [[nodiscard]] QJsonObject honourObject(const Honour &honour) const;
    // The index of the honour `id` of `userId`, -1 when the user has none of that id; mutex held.
    [[nodiscard]] qsizetype indexLocked(const QString &userId, const QString &id) const;

    std::shared_ptr<DevSessions> sessions_;
    FileStore *files_ = nullptr;
    LoopbackServer *server_ = nullptr;
    mutable std::mutex mutex_;
    QHash<QString, QList<Honour>> honours_;
    QHash<QString, QSet<QString>> uploads_;  // user -> paths uploaded in this run, not yet attached
    int nextHonour_ = 1;
    int nextPicture_ = 1;
};
