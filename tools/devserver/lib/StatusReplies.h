#pragma once

#include "tools/devserver/lib/LoopbackServer.h"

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

}  // namespace StatusReplies
