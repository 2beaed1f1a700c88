#pragma once

#include "tools/devserver/lib/DevSessions.h"
#include "tools/devserver/lib/LoopbackServer.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <memory>
#include <mutex>

// The skill and hobby tags and the points history of the personal module
// "lomira-personal-mobile2" on the development server, kept in memory for the run. They start
// from data/lomira-personal-mobile2/tags-points-sample.json. Adds and deletes of tags change what
// the next list answers; the history is read page by page, counted by the server.
//
// The acting user is the session's ("cert"); a tag id of another user is refused as unknown.
class TagPointsData final {
public:
    // The longest tag text (name, "#" and colour) the server keeps.
    static constexpr int kMaxTagText = 40;

    TagPointsData(const QString &dataDir, std::shared_ptr<DevSessions> sessions);

    void install(LoopbackServer &server);

    struct Tag {
        QString id;
        QString text;  // name "#" colour

        // The name: the text before its last "#" (a name may hold "#" itself, as "C#入门").
        [[nodiscard]] QString name() const {
            const qsizetype colour = text.lastIndexOf(QLatin1Char('#'));
            return colour < 0 ? text : text.left(colour);
        }
    };
    enum class Kind { Skill, Hobby };
    [[nodiscard]] QList<Tag> tags(const QString &userId, Kind kind) const;
    [[nodiscard]] int creditCount(const QString &userId) const;

private:
    using Reply = LoopbackServer::Reply;
    using Request = LoopbackServer::Request;

    [[nodiscard]] Reply listReply(const Request &request, Kind kind) const;
    [[nodiscard]] Reply addReply(const Request &request, Kind kind);
    [[nodiscard]] Reply deleteReply(const Request &request, Kind kind);
    [[nodiscard]] Reply creditReply(const Request &request) const;

    std::shared_ptr<DevSessions> sessions_;
    mutable std::mutex mutex_;
    QHash<QString, QList<Tag>> skills_;
    QHash<QString, QList<Tag>> hobbies_;
    QHash<QString, QList<QJsonObject>> credits_;  // newest first
    int nextTag_ = 1;
};
