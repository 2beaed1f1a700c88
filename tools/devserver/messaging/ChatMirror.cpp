#include "tools/devserver/messaging/ChatMirror.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

// The system account that speaks for the app's server.
const QString kMirrorSystem = QStringLiteral("100000");

QString mirrorCompact(const QJsonObject &object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

}  // namespace

ChatMirror::ChatMirror(MessagingComponent &component, QHash<QString, QString> names) : component_(component), names_(std::move(names)) {}

QString ChatMirror::accountOf(const QString &userId) {
    bool ok = false;
    const qlonglong id = userId.toLongLong(&ok);
    return ok && id > 0 ? QString::number(id + 100000) : QString();
}

QStringList ChatMirror::accounts(const QStringList &userIds) const {
    QStringList out;
    for (const QString &userId : userIds) {
        const QString account = accountOf(userId);
        if (!account.isEmpty()) {
            out.append(account);
        }
    }
    return out;
}

int ChatMirror::retryNotices() {
    std::lock_guard lock(keptMutex_);
    while (!kept_.isEmpty()) {
        const KeptNotice notice = kept_.first();
        if (!component_.postToCircle(notice.groupId, kMirrorSystem, notice.text, notice.extJson)) break;
        kept_.removeFirst();
        std::fprintf(stderr, "devserver: a kept system notice was posted in circle %s\n", qUtf8Printable(notice.groupId));
    }
    return int(kept_.size());
}

bool ChatMirror::postNotice(const KeptNotice &notice) {
    // The notices of a circle keep their order: a new one waits behind those still kept.
    if (retryNotices() == 0 && component_.postToCircle(notice.groupId, kMirrorSystem, notice.text, notice.extJson)) {
        return true;
    }
    std::lock_guard lock(keptMutex_);
    kept_.append(notice);
    std::fprintf(stderr, "devserver: a system notice could not be posted in circle %s; kept to be posted again\n",
                 qUtf8Printable(notice.groupId));
    return false;
}

bool ChatMirror::apply(const ChatChange &change) {
    using Kind = ChatChange::Kind;
    const QString user = accountOf(change.user);
    switch (change.kind) {
    case Kind::Befriended:
    case Kind::Unfriended: {
        const QString other = accountOf(change.other);
        if (user.isEmpty() || other.isEmpty()) {
            return false;
        }
        return change.kind == Kind::Befriended
                   ? component_.makeFriends(user, other, names_.value(change.user), names_.value(change.other))
                   : component_.endFriendship(user, other);
    }
    case Kind::CircleMade:
        return !change.groupId.isEmpty() && component_.createCircle(change.groupId, change.circleName, accounts(change.members));
    case Kind::Joined: {
        if (user.isEmpty() || !component_.addCircleMember(change.groupId, change.circleName, user)) {
            return false;
        }
        QStringList others = change.members;
        others.removeAll(change.user);
        const bool relisted = component_.relistCircle(change.groupId, change.circleName, accounts(others));
        return noticeCircleEdit(change, QStringLiteral("%1加入了圈子").arg(nameOf(change.user))) && relisted;
    }
    case Kind::Left: {
        if (user.isEmpty()) {
            return false;
        }
        const bool removed = component_.removeCircleMember(change.groupId, user);
        const bool relisted = component_.relistCircle(change.groupId, change.circleName, accounts(change.members));
        return noticeCircleEdit(change, QStringLiteral("%1退出了圈子").arg(nameOf(change.user))) && removed && relisted;
    }
    case Kind::Removed: {
        if (user.isEmpty()) {
            return false;
        }
        const bool removed = component_.removeCircleMember(change.groupId, user);
        const bool told = noticeRemoved(change);
        const bool relisted = component_.relistCircle(change.groupId, change.circleName, accounts(change.members));
        return noticeCircleEdit(change, QStringLiteral("%1被移出了圈子").arg(nameOf(change.user))) && removed && told &&
               relisted;
    }
    case Kind::OwnerChanged: {
        // Ownership is the chat module's: the room keeps its members as they are, and is listed
        // again so that the members' phones read who owns it now.
        const bool relisted = component_.relistCircle(change.groupId, change.circleName, accounts(change.members));
        return noticeCircleEdit(change, QStringLiteral("%1将圈主转让给了%2").arg(nameOf(change.user), nameOf(change.owner))) &&
               relisted;
    }
    case Kind::Renamed: {
        const bool renamed = component_.renameCircle(change.groupId, change.circleName, accounts(change.members));
        return noticeCircleEdit(change, QStringLiteral("圈子名称已改为“%1”").arg(change.circleName)) && renamed;
    }
    case Kind::Dissolved:
        return component_.dissolveCircle(change.groupId, accounts(change.members));
    case Kind::Requested:
        // The app shows a new command message as the red dot of its request inbox.
        return !user.isEmpty() &&
               component_.sendSystemCommand(kMirrorSystem, user,
                                            mirrorCompact({{QStringLiteral("msg"), QStringLiteral("验证消息")},
                                                           {QStringLiteral("messageType"), change.requestType},
                                                           {QStringLiteral("messageId"), change.requestId}}));
    }
    return false;
}

QString ChatMirror::nameOf(const QString &userId) const {
    const QString name = names_.value(userId);
    return name.isEmpty() ? accountOf(userId) : name;
}

// The extension of the system's notices: the system speaks ("fromId" 0), and the attribute names
// the circle as its target.
QString ChatMirror::noticeExt(const ChatChange &change, const QJsonObject &more) {
    QJsonObject ext{{QStringLiteral("fromId"), QStringLiteral("0")},
                    {QStringLiteral("fromName"), QStringLiteral("Brevanto")},
                    {QStringLiteral("fromImage"), QString()},
                    {QStringLiteral("attribute"), QStringLiteral("0;;;%1;Brevanto;;").arg(change.groupId)}};
    for (auto it = more.constBegin(); it != more.constEnd(); ++it) {
        ext.insert(it.key(), it.value());
    }
    return mirrorCompact(ext);
}

QString ChatMirror::noticeText(const QString &msgType, const QString &description) {
    return QStringLiteral("xtxx@xtxx;") + mirrorCompact({{QStringLiteral("msgType"), msgType},
                                                          {QStringLiteral("title"), QStringLiteral("系统通知")},
                                                          {QStringLiteral("description"), description}});
}

// The system's word to a removed member, kept in the system's chat: a system text whose attribute
// names the circle as its target. (The room itself tells the member's phone that the membership
// ended; the phone closes the circle's chat on that.)
bool ChatMirror::noticeRemoved(const ChatChange &change) {
    return component_.sendSystemText(kMirrorSystem, accountOf(change.user),
                                 noticeText(QStringLiteral("removeUser"),
                                            QStringLiteral("您已被移出圈子“%1”").arg(change.circleName)),
                                 noticeExt(change));
}

// What the circle's members read in its chat when its people, name or owner changed: a system
// notice posted into the room, carrying the circle as it is now (a phone that does not know the
// circle yet keeps it from the notice).
bool ChatMirror::noticeCircleEdit(const ChatChange &change, const QString &description) {
    const QJsonObject circle{{QStringLiteral("easemobGroupId"), change.groupId},
                             {QStringLiteral("groupId"), change.circleId},
                             {QStringLiteral("image"), QString()},
                             {QStringLiteral("groupType"), change.circleType},
                             {QStringLiteral("groupName"), change.circleName},
                             {QStringLiteral("masterUserId"), change.owner}};
    return postNotice({change.groupId, noticeText(QStringLiteral("circleUserEdit"), description),
                       noticeExt(change, {{QStringLiteral("circle"), mirrorCompact(circle)}})});
}
