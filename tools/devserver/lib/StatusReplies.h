#pragma once

#include "tools/devserver/lib/DevSessions.h"
#include "tools/devserver/lib/LoopbackServer.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// The reply envelope of the profile modules ({"status", "msg", "data"}) and the id rule their
// requests are checked by, kept in one place so every module answers alike.
namespace StatusReplies {

inline LoopbackServer::Reply json(const QJsonObject &body) {
    LoopbackServer::Reply reply;
    reply.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return reply;
}

inline LoopbackServer::Reply refuse(const QString &msg) {
    return json({{QStringLiteral("status"), 0}, {QStringLiteral("msg"), msg}});
}

// An accepted reply carrying `data`.
inline LoopbackServer::Reply answer(const QJsonValue &data) {
    return json({{QStringLiteral("status"), 1}, {QStringLiteral("msg"), QString()}, {QStringLiteral("data"), data}});
}

// A request's count (a page, a page size): a positive number up to `limit`, else `fallback`.
inline int positive(const QString &text, int fallback, int limit) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value > 0 ? qMin(value, limit) : fallback;
}

// A time as the modules write it.
inline QString timeText(const QDateTime &time) { return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

inline LoopbackServer::Reply done(const QString &msg) {
    return json({{QStringLiteral("status"), 1}, {QStringLiteral("msg"), msg}, {QStringLiteral("data"), QJsonObject{}}});
}

// A record id: 1 to 18 decimal digits, so it fits a 64-bit number.
inline bool isId(const QString &text) {
    if (text.isEmpty() || text.size() > 18) {
        return false;
    }
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

// The acting user of a request (the session's, see DevSessions::actor), or empty with the reply
// to give in `refusal`: the session refusal, or "参数错误" for a user that is no id.
inline QString actingUser(const DevSessions &sessions, const LoopbackServer::Request &request,
                          LoopbackServer::Reply *refusal) {
    const DevSessions::Actor actor = sessions.actor(request);
    if (actor.refused) {
        *refusal = DevSessions::refusal();
        return {};
    }
    if (!isId(actor.userId)) {
        *refusal = refuse(QStringLiteral("参数错误"));
        return {};
    }
    return actor.userId;
}
}  // namespace StatusReplies
