#pragma once

#include <QString>
#include <QStringList>

// A change of the social graph that the chat module made and the messaging server must learn at
// once (friendships as roster items of both people, circles as rooms with their members), or a
// request the person it waits for must hear of. Ids are
// the app's user ids; the circle is named by its messaging group id.
struct ChatChange {
    enum class Kind {
        Befriended,     // `user` and `other` are friends now
        Unfriended,     // `user` and `other` are no longer friends
        CircleMade,     // a new circle with `members`, owned by `owner`
        Joined,         // `user` joined (a request agreed, an invitation accepted)
        Left,           // `user` left of their own accord
        Removed,        // `user` was removed by the owner
        OwnerChanged,   // `owner` owns the circle now, `user` owned it before
        Renamed,        // the circle is called `circleName` now
        Dissolved,      // the circle is gone; `members` were its members
        Requested,      // a request waits for `user` to answer it in the inbox; `other` sent it
    };
    Kind kind = Kind::Befriended;
    QString user;
    QString other;
    QString groupId;      // the circle's messaging group id
    QString circleId;     // the chat module's circle id
    QString circleName;
    QString circleType;   // "1" an ordinary circle, "3" an event's
    QString owner;
    QStringList members;  // the circle's members after the change (for Dissolved: before it)
    QString requestId;    // Requested: the inbox row's "messageId"
    QString requestType;  // Requested: "0" a friend request, "1" a request to join, "2" an invitation
};
