#include "tools/devserver/lib/DevSessions.h"

#include "tools/devserver/lib/StatusReplies.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

DevSessions::DevSessions(const QString &dataDir) {
    const QDir entry(QDir(dataDir).filePath(QStringLiteral("lomira-entry-mobile")));
    for (const QString &name : entry.entryList({QStringLiteral("applogin*.json")}, QDir::Files)) {
        QFile file(entry.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QJsonObject data =
            QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("data")).toObject();
        const QString cert = data.value(QLatin1String("cert")).toString();
        const QJsonValue user = data.value(QLatin1String("userId"));
        add(cert, user.isDouble() ? QString::number(qint64(user.toDouble())) : user.toString());
    }
}

void DevSessions::add(const QString &cert, const QString &userId) {
    if (cert.isEmpty() || userId.isEmpty()) {
        return;
    }
    const std::lock_guard lock(mutex_);
    users_.insert(cert, userId);
}

DevSessions::Actor DevSessions::actor(const LoopbackServer::Request &request, const QString &userField) const {
    Actor actor;
    const QString claimed = request.value(userField);
    if (!request.hasHeader("cert")) {
        actor.userId = claimed;
        return actor;
    }
    QString user;
    {
        const std::lock_guard lock(mutex_);
        user = users_.value(QString::fromUtf8(request.header("cert")));
    }
    if (user.isEmpty() || (!claimed.isEmpty() && claimed != user)) {
        actor.refused = true;
        return actor;
    }
    actor.signedIn = true;
    actor.userId = user;
    return actor;
}

bool DevSessions::hasUser(const QString &userId) const {
    const std::lock_guard lock(mutex_);
    return !userId.isEmpty() && std::find(users_.cbegin(), users_.cend(), userId) != users_.cend();
}

LoopbackServer::Reply DevSessions::refusal() {
    LoopbackServer::Reply reply;
    reply.body = QJsonDocument(QJsonObject{{QStringLiteral("status"), 0},
                                           {QStringLiteral("msg"), QStringLiteral("登录已失效，请重新登录")}})
                     .toJson(QJsonDocument::Compact);
    return reply;
}

QString DevSessions::recordOwner(const LoopbackServer::Request &request, LoopbackServer::Reply *refusal) const {
    const Actor who = actor(request);
    if (who.refused) {
        *refusal = DevSessions::refusal();
        return {};
    }
    if (!StatusReplies::isId(who.userId)) {
        *refusal = StatusReplies::refuse(QStringLiteral("参数错误"));
        return {};
    }
    return who.userId;
}
