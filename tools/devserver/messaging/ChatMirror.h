#pragma once

#include "tools/devserver/lib/ChatChange.h"
#include "tools/devserver/messaging/MessagingComponent.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <mutex>

// Carries the chat module's changes to the messaging server through the messaging component, as
// the app's server does for the phones: friendships as roster items on both sides, circles as
// rooms whose members are affiliated and have the room in their roster (under the circle's name),
// the system's notice to a member who was removed, and the system's notices in a circle's room
// when its members, name or owner changed ("circleUserEdit"), and the system's command to the
// person a new request waits for. The component alone owns the rooms: a circle's owner is an
// ordinary member there, so no phone can change a room behind the server.
class ChatMirror final {
public:
    // `names`: user id -> the name a roster item shows.
    ChatMirror(MessagingComponent &component, QHash<QString, QString> names);

    // Carries out one change; false when the messaging server refused or did not answer a step
    // (the other steps are still tried). A notice for a circle's room that could not be posted is
    // kept (and said so on standard error), and posted before the next change is carried out or
    // when retryNotices() is called, in the order they were made.
    bool apply(const ChatChange &change);
    // Posts the kept notices, oldest first, up to the first that still cannot be posted; how many
    // are still kept.
    int retryNotices();

    // A user's messaging account: the user id plus 100000.
    [[nodiscard]] static QString accountOf(const QString &userId);

private:
    [[nodiscard]] QStringList accounts(const QStringList &userIds) const;
    [[nodiscard]] QString nameOf(const QString &userId) const;
    [[nodiscard]] static QString noticeText(const QString &msgType, const QString &description);
    [[nodiscard]] static QString noticeExt(const ChatChange &change, const QJsonObject &more = {});
    bool noticeRemoved(const ChatChange &change);
    bool noticeCircleEdit(const ChatChange &change, const QString &description);

    struct KeptNotice {
        QString groupId;
        QString text;
        QString extJson;
    };
    bool postNotice(const KeptNotice &notice);

    MessagingComponent &component_;
    QHash<QString, QString> names_;
    std::mutex keptMutex_;
    QList<KeptNotice> kept_;  // notices not posted yet, oldest first
};
