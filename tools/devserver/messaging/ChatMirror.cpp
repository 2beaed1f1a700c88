#include "tools/devserver/messaging/ChatMirror.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The system account that speaks for the maker's server.
const QString kMirrorSystem = QStringLiteral("100000");

QString mirrorCompact(const QJsonObject &object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

}  // namespace

ChatMirror::ChatMirror(MakerComponent &maker, QHash<QString, QString> names) : maker_(maker), names_(std::move(names)) {}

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
                   ? maker_.makeFriends(user, other, names_.value(change.user), names_.value(change.other))
                   : maker_.endFriendship(user, other);
    }
    case Kind::CircleMade:
        return !change.groupId.isEmpty() && maker_.createCircle(change.groupId, change.circleName, accounts(change.members));
    case Kind::Joined:
        return !user.isEmpty() && maker_.addCircleMember(change.groupId, change.circleName, user);
    case Kind::Left:
        return !user.isEmpty() && maker_.removeCircleMember(change.groupId, user);
    case Kind::Removed: {
        if (user.isEmpty()) {
            return false;
        }
        const bool removed = maker_.removeCircleMember(change.groupId, user);
        return noticeRemoved(change) && removed;
    }
    case Kind::OwnerChanged:
        // Ownership is the chat module's: the room keeps its members as they are.
        return true;
    case Kind::Renamed:
        return maker_.renameCircle(change.groupId, change.circleName, accounts(change.members));
    case Kind::Dissolved:
        return maker_.dissolveCircle(change.groupId, accounts(change.members));
    }
    return false;
}

// The notice a removed member's phone reads as "removed from that circle" (it closes the circle's
// chat when it is open): a system text whose attribute names the circle as its target.
bool ChatMirror::noticeRemoved(const ChatChange &change) {
    const QString description = QStringLiteral("您已被移出圈子“%1”").arg(change.circleName);
    const QString body = QStringLiteral("xtxx@xtxx;") +
                         mirrorCompact({{QStringLiteral("msgType"), QStringLiteral("removeUser")},
                                        {QStringLiteral("title"), QStringLiteral("系统通知")},
                                        {QStringLiteral("description"), description}});
    const QJsonObject ext{{QStringLiteral("fromId"), QStringLiteral("0")},
                          {QStringLiteral("fromName"), QStringLiteral("Brevanto")},
                          {QStringLiteral("fromImage"), QString()},
                          {QStringLiteral("attribute"), QStringLiteral("0;;;%1;Brevanto;;").arg(change.groupId)}};
    return maker_.sendSystemText(kMirrorSystem, accountOf(change.user), body, mirrorCompact(ext));
}
