#pragma once

#include "platform/im/EMGroup.h"
#include "platform/im/xmpp/XmlElement.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

class XmppArchiveQuery;
class XmppLookBack;
class XmppSession;

// Circles as multi-user rooms (XEP-0045) named by the circle's messaging group id. The app's
// server creates, changes and dissolves them and puts each member's circles into the member's
// roster; this client joins the rooms of its roster, raises the group events from what the
// room tells (joined, removed by an affiliation change or a ban, room destroyed), delivers room
// messages, and catches up on each room's archive after joining.
//
// A nickname is only a label here (who speaks is the real address the room gives), so the
// client takes any free one: its account first, and on a conflict (someone holds or reserved
// that nickname) another one at once. A room of the roster the client is not in (its join
// refused, kicked out, left by the room) is joined again, at once and then after growing waits.
class XmppRoomHandler final {
public:
    explicit XmppRoomHandler(XmppSession &session);

    // The roster says the account belongs to these rooms (names from the roster items).
    void setRooms(const QHash<QString, QString> &rooms, bool announceNew);
    void roomAdded(const QString &groupId, const QString &name);
    // The roster no longer lists the room: the room's answer to whether it still exists tells a
    // removal from the circle's end, and `decided` runs once that is decided (at once when the
    // room is not known here). A check that a sign-out ended decides nothing (`decided` does not
    // run): the roster keeps the room, and the next session asks again.
    void roomRemoved(const QString &groupId, const std::function<void()> &decided);
    // (Re)joins every room; after a new stream.
    void joinAll();
    // The stream was resumed (the rooms hold us still): the page before a first look that is still
    // asked for is asked again at once (an answer to the ask before may never come).
    void streamResumed();

    bool handlePresence(const XmlElement &presence);
    bool handleMessage(const XmlElement &message);
    // The app's server listed a circle of ours again: the circle changed there (its name, its
    // owner, its members). Raises the group-list update.
    void roomsChanged();
    // The room's archive read again from its position, with the page before a first look it still
    // owes, unless a read of it is under way or the room is not joined (its join reads it): a
    // message of it could not be kept (XmppSession::messageNotKept).
    void readArchiveAgain(const QString &groupId);

    [[nodiscard]] QList<EMGroupPtr> joinedGroups() const;
    [[nodiscard]] EMGroupPtr group(const QString &groupId) const;

private:
    struct Room {
        QString name;
        QString nick;  // the nickname asked for or held; the account's unless it was taken
        bool joined = false;
        int retryMs = 0;      // the wait before the next join after this one fails
        quint64 attempt = 0;  // counts joins, so a retry scheduled before a later join is dropped
        std::optional<quint64> rejoinFor;  // the join a scheduled retry follows, if one waits
        bool announce = false;  // raise "joined" once the room lets us in
        bool nonAnonymous = false;  // the room gives every occupant's real address
        bool caughtUp = false;      // this stay has read the room's archive to its end
        qint64 pageOrder = 0;       // the place in its archive of what the page read goes on from
        bool checkingRemoval = false;  // the roster dropped the room: whether it still exists is asked
        QHash<QString, QString> senders;  // nickname -> the account the occupant speaks as
        QSet<QString> occupants;          // accounts of the people in the room
    };
    void join(const QString &groupId);
    // Joins again after `retryMs` (growing with each failure) unless a join happened meanwhile.
    // One retry waits per join: a room that lets us go again before it is joined again keeps the
    // retry already waiting, and its wait.
    void rejoinLater(const QString &groupId);
    // One page of a read of the room's archive that began at `mark` (XmppSession::archiveReadMark),
    // after `after`, page by page to its end; a first run (no position) reads its newest page only,
    // and then the commands of the page before it (lookBack). `order`: the place of `after` in the
    // archive's order, from which the page's messages are counted (EMMessage::archiveOrder).
    void catchUp(const QString &groupId, const QString &after, bool firstRun, quint64 mark, qint64 order);
    // The page before a first look at the room's archive (XmppLookBack): its commands are read as
    // history too, and stand before the look's first message, as the account's own.
    XmppLookBack &lookBack(const QString &groupId);
    // A read of the room's archive begins: the page before a first look that its position still
    // owes is asked with it; one asked on a stream before, or before the room let us go, which may
    // never be answered there, is asked again at once when `again`.
    void askOwedLookBack(const QString &groupId, bool again);
    void left(const QString &groupId, int reason);
    [[nodiscard]] EMGroupPtr snapshot(const QString &groupId, const Room &room) const;
    // The account an occupant speaks as, from the real address the room gives for it: a person's
    // own account; for a service of our own server (the app's server's component, which posts the
    // circles' system notices) the account its nickname names. Empty when neither.
    [[nodiscard]] QString speakerOf(const QString &realBare, const QString &nick) const;

    XmppSession &session_;
    QObject retries_;  // the context of scheduled joins: they die with the handler
    QHash<QString, Room> rooms_;
    // The read of each room's archive (asking one page at a time until it is answered).
    QHash<QString, std::shared_ptr<XmppArchiveQuery>> reads_;
    // The page before a first look at each room's archive, once it was asked for.
    QHash<QString, std::shared_ptr<XmppLookBack>> lookBacks_;
    QSet<QString> firstRunRooms_;
};
