#pragma once

#include "tools/devserver/lib/ChatChange.h"
#include "tools/devserver/lib/DevSessions.h"
#include "tools/devserver/lib/LoopbackServer.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// The chat module of the development server with state: people, friendships and each user's
// settings for a friend (remark, pin, do-not-disturb, black list, shield), circles with their
// members, friend and circle requests, and the privacy switches. It starts from
// <data>/lomira-chat-mobile2/sample-state.json (and the person and circle sample beside it) and
// keeps every change for the run, so a write shows in the next read.
//
// The acting user comes from the session: the "cert" header names the user it was issued to at
// login (the certificates of the entry module's login replies, or addSession). A request whose
// "userId" is someone else, or whose certificate is unknown, is refused. A request without a
// certificate acts as its "userId" for reading and ordinary changes, but the changes that only a
// circle's owner may make (dissolve, transfer, rename, new introduction, new icon, member
// removal) need the session of the owner.
class ChatData final {
public:
    static constexpr const char *kModule = "lomira-chat-mobile2";

    // `sessions`: the server's sessions, shared with the other modules (its own when none).
    explicit ChatData(const QString &dataDir, std::shared_ptr<DevSessions> sessions = {});

    // Answers the chat module's endpoints on `server` (which must outlive this object's use).
    void install(LoopbackServer &server);

    // The people of the sample (user id -> record), for the member centre.
    [[nodiscard]] QHash<QString, QJsonObject> people() const;

    // Requests carrying `cert` in their "cert" header act as `userId`.
    void addSession(const QString &cert, const QString &userId);

    // Told of every change the messaging server must learn, after the request that made it was
    // served and before its reply goes, so the reply finds the messaging server up to date. Runs on
    // the server's thread that served the request, outside this object's lock. It answers whether
    // the messaging server took the change; a new circle whose room it did not take is undone and
    // its request refused (a circle without a room of the server's own is a dead one).
    using ChangeObserver = std::function<bool(const ChatChange &change)>;
    void setChangeObserver(ChangeObserver observer);
    // The graph as it stands, as the changes that would build it from nothing: every friendship
    // and every circle with its members (the start of a run tells the messaging server all of it).
    [[nodiscard]] QList<ChatChange> currentGraph() const;

    // The circles of the schedule's events ("isEventCircle" "1", type "3"): one is made for an
    // event, owned by the event's owner, its first member, with the event's other people; the
    // people the event's owner adds to its groups join it and those taken out of every group
    // leave it (removed by the owner); it is dissolved with the event. Each change reaches the
    // messaging server as a request's changes do; a circle whose room the messaging server did
    // not take is not kept, and none is made for an owner who is no person of the sample.
    struct CircleIds {
        QString circleId;
        QString easemobGroupId;
    };
    [[nodiscard]] std::optional<CircleIds> makeEventCircle(const QString &ownerId, const QString &name,
                                                           const QStringList &members);
    void joinEventCircle(const QString &circleId, const QStringList &userIds);
    void leaveEventCircle(const QString &circleId, const QStringList &userIds);
    // Keeps the highest circle id handed out in `path` (a file of the run folder), and starts above
    // the one it holds: a room is named by its circle's id, and the messaging server keeps the
    // rooms of a run folder used again (and what was said there, or the mark of a room destroyed,
    // which takes no new room of that name), so no circle of a later run gets the id of an
    // earlier one.
    void keepCircleIdsIn(const QString &path);

    // The event was renamed: its circle takes the name (with the circle's notice of it).
    void renameEventCircle(const QString &circleId, const QString &name);
    // The event is gone, and its circle with it (an ordinary circle is left alone).
    void dissolveEventCircle(const QString &circleId);

private:
    struct Setting {
        QString remarkName;
        QString stick = QStringLiteral("0");
        QString disturb = QStringLiteral("0");
        QString blacklist = QStringLiteral("0");
        QString shield = QStringLiteral("0");
    };
    struct Circle {
        QString circleId;
        QString name;
        QString icon;
        QString introduce;
        QString easemobGroupId;
        QString ownerId;
        QString circleType;
        QString isEventCircle;
        QStringList members;
        QHash<QString, QString> nicks;
        QHash<QString, QPair<QString, QString>> pins;  // member -> (stick, disturb)
        QHash<QString, int> doubts;
    };
    struct Privacy {
        int isMessageRemind = 1;
        int isVerify = 0;
        int isReceveStranger = 1;
    };
    struct Request {
        QString messageId;
        QString messageType;  // "0" friend request, "1" join request, "2" invitation
        QString from;
        QString to;           // who answers it: the person asked, the circle's owner, the invitee
        QString circleId;
        QString content;
        QString state = QStringLiteral("-1");  // -1 pending, "0" agreed, "1" refused
        QString sendTime;
    };
    using Handler = LoopbackServer::Reply (ChatData::*)(const LoopbackServer::Request &request);

    // The messaging hub's sample: each sample account shields one person, so that the sign-in's
    // shield list is not empty ("shields": [[owner, shielded], ...] of the seed).
    void giveSamplePictures(const QString &dataDir);
    void seedHubShields(const QJsonObject &seed);

    [[nodiscard]] static const QHash<QString, Handler> &handlers();
    LoopbackServer::Reply serve(Handler handler, const LoopbackServer::Request &request);

    [[nodiscard]] QJsonObject personFor(const QString &viewer, const QString &userId) const;
    [[nodiscard]] QJsonObject circleFor(const QString &viewer, const Circle &circle) const;
    [[nodiscard]] bool areFriends(const QString &a, const QString &b) const;
    [[nodiscard]] Setting setting(const QString &owner, const QString &other) const;
    void befriend(const QString &a, const QString &b);
    // Keeps a change for the observer; the request being served hands them over when it is done.
    void announce(ChatChange::Kind kind, const QString &user, const QString &other = {});
    void announce(ChatChange::Kind kind, const Circle &circle, const QString &user = {}, const QString &other = {});
    [[nodiscard]] QString personIdForSearch(const QString &value) const;

    LoopbackServer::Reply userBook(const LoopbackServer::Request &request);
    LoopbackServer::Reply groupList(const LoopbackServer::Request &request);
    LoopbackServer::Reply shieldList(const LoopbackServer::Request &request);
    LoopbackServer::Reply friendDetails(const LoopbackServer::Request &request);
    LoopbackServer::Reply searchFriends(const LoopbackServer::Request &request);
    LoopbackServer::Reply deleteFriend(const LoopbackServer::Request &request);
    LoopbackServer::Reply friendSettings(const LoopbackServer::Request &request);
    LoopbackServer::Reply blackOff(const LoopbackServer::Request &request);
    LoopbackServer::Reply strangerShield(const LoopbackServer::Request &request);
    LoopbackServer::Reply doubt(const LoopbackServer::Request &request);
    LoopbackServer::Reply report(const LoopbackServer::Request &request);
    LoopbackServer::Reply sendCheck(const LoopbackServer::Request &request);
    LoopbackServer::Reply applyJoin(const LoopbackServer::Request &request);
    LoopbackServer::Reply invite(const LoopbackServer::Request &request);
    LoopbackServer::Reply groupInfo(const LoopbackServer::Request &request);
    LoopbackServer::Reply otherCircle(const LoopbackServer::Request &request);
    LoopbackServer::Reply memberList(const LoopbackServer::Request &request);
    LoopbackServer::Reply circlePins(const LoopbackServer::Request &request);
    LoopbackServer::Reply circleImage(const LoopbackServer::Request &request);
    LoopbackServer::Reply circleIconFile(const LoopbackServer::Request &request);
    LoopbackServer::Reply dissolve(const LoopbackServer::Request &request);
    LoopbackServer::Reply exitCircle(const LoopbackServer::Request &request);
    LoopbackServer::Reply transfer(const LoopbackServer::Request &request);
    LoopbackServer::Reply userStatus(const LoopbackServer::Request &request);
    LoopbackServer::Reply privacySetting(const LoopbackServer::Request &request);
    LoopbackServer::Reply searchGroup(const LoopbackServer::Request &request);
    LoopbackServer::Reply exactQuery(const LoopbackServer::Request &request);
    LoopbackServer::Reply phoneQuery(const LoopbackServer::Request &request);
    // The request inbox: the requests a user answers, and the answers (agree, refuse, delete).
    LoopbackServer::Reply inboxList(const LoopbackServer::Request &request);
    LoopbackServer::Reply inboxAnswer(const LoopbackServer::Request &request);
    void seedRequests(const QJsonObject &seed);
    void addRequest(const QString &type, const QString &from, const QString &to, const QString &circleId,
                    const QString &content);
    // Stores a request made now, and tells the person who answers it.
    void requestNow(const QString &type, const QString &from, const QString &to, const QString &circleId,
                    const QString &content);

    // ---- sessions, the person and circle sample, and the one-field edits ----
    void loadPersonSample(const QString &dataDir);
    // The refusal for a request whose session does not fit it; an empty reply body when it fits.
    [[nodiscard]] LoopbackServer::Reply checkSession(const LoopbackServer::Request &request);
    // The session's user owns the circle (a request without a session owns nothing).
    [[nodiscard]] bool sessionOwns(const Circle &circle) const;
    LoopbackServer::Reply editFriends(const LoopbackServer::Request &request);
    LoopbackServer::Reply createGroup(const LoopbackServer::Request &request);
    // The ids of a new circle. A circle taken back (its room could not be made) leaves its id
    // behind: that room is not the next circle's either.
    [[nodiscard]] CircleIds nextCircleIdsLocked();
    // Hands the changes to the observer, outside the lock, and takes back each new circle whose
    // room the messaging server did not take; false when one was taken back.
    bool tell(const QList<ChatChange> &changes);
    // Changes a circle under the lock (nothing when there is no such circle) and tells what it
    // announced.
    void changeCircle(const QString &circleId, const std::function<void(Circle &)> &change);

    mutable std::mutex mutex_;
    LoopbackServer *server_ = nullptr;
    QString baseUrl_;
    QMap<QString, QJsonObject> people_;             // user id -> the person's own fields
    QSet<QPair<QString, QString>> friendships_;     // both orders
    QHash<QPair<QString, QString>, Setting> settings_;  // (owner, other)
    QMap<QString, Circle> circles_;                 // by circle id
    QHash<QString, QByteArray> circleIcons_;        // uploaded pictures by circle id
    QHash<QString, Privacy> privacy_;
    QList<Request> requests_;
    QList<QJsonObject> reports_;
    int nextRequest_ = 1;
    qint64 lastCircleId_ = 0;           // the highest circle id handed out, kept or not
    QString circleIdsPath_;             // where it is kept for the next run (keepCircleIdsIn)
    std::shared_ptr<DevSessions> sessions_;
    QString sessionActor_;              // the user of the request being served; empty without a session
    ChangeObserver changeObserver_;
    QList<ChatChange> announced_;       // by the request being served
};
