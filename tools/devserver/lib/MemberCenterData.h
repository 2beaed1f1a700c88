#pragma once

#include "tools/devserver/lib/LoopbackServer.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>

// The member centre of the schedule module on the development server, with state: the groups of
// each event with their members and the people awaiting confirmation, roll calls and their
// answers, sign-ins, the notice board and scores. It starts from
// <data>/lomira-schedule-mobile2/member-centre-state.json (people's names from the chat module's
// sample) and keeps every change for the run; any other event the schedule holds (setEventSource)
// starts without groups, notices or scores. Only an event's owner changes its groups, members,
// notices and roll-call marks. A member of its groups, or someone who has the event in their
// schedule, signs in; the sign-in answers the event's latest roll call that reaches them while it
// is live, so the owner's results count it (a later sign-in leaves an ended roll call as it was).
// A phone's answer to a roll call counts only while the roll call is live (kRollCallLiveMs from
// its start, the window the app answers in); a later one is refused with "点名已结束". The notice
// board is read by the event's owner and its people only. Score figures are texts, as the app
// reads them.
class MemberCenterData final {
public:
    static constexpr const char *kModule = "lomira-schedule-mobile2";

    // `people`: user id -> {realName, imager, studentNo...}.
    MemberCenterData(const QString &dataDir, QHash<QString, QJsonObject> people);

    // Answers the member centre's endpoints on `server` (which must outlive this object's use).
    void install(LoopbackServer &server);

    // Told of each roll call an owner starts, with the members to reach (the owner left out), as
    // the server then sends them the roll-call command.
    using RollCallStarted = std::function<void(const QString &uuid, const QStringList &memberIds)>;
    void setRollCallStarted(RollCallStarted started);

    // What the member centre learns of an event it does not hold yet: its owner ("" when there
    // is no such event; "0" for a system course) and the people who have it in their schedules.
    struct EventFacts {
        QString ownerId;
        QStringList attendees;
    };
    using EventSource = std::function<EventFacts(const QString &eventId)>;
    void setEventSource(EventSource source);
    // An event its owner deleted: its groups, notices, scores and roll calls go with it, and its
    // id is one the member centre does not know again.
    void forgetEvent(const QString &eventId);

    // Told of the people who came into the event's groups (they were in none) and of those who are
    // in none any more, after the request that changed them and outside this object's lock.
    using MembersChanged =
        std::function<void(const QString &eventId, const QStringList &joined, const QStringList &left)>;
    void setMembersChanged(MembersChanged changed);

    // The clock roll calls are timed by, in milliseconds since 1970 (the system's by default).
    using Clock = std::function<qint64()>;
    void setClock(Clock clock);

private:
    struct Group {
        QString groupId;
        QString groupName;
        QString schoolName;
        QStringList members;
        QStringList pending;
    };
    struct Answer {
        QString rosterId;
        QString status = QStringLiteral("0");
        QString isRegister = QStringLiteral("0");
    };
    struct RollCall {
        QString uuid;
        QString eventId;
        QString eventTimeId;
        QString beginDate;
        QMap<QString, Answer> answers;  // by member id
        int started = 0;                // order of starting: later roll calls have larger numbers
        qint64 startedMs = 0;           // when it started, by the clock
    };
    struct Event {
        QString eventId;
        QString ownerId;
        QList<Group> groups;
        QList<QJsonObject> notices;
        QList<QJsonObject> scores;
    };
    struct MembersChange {
        QString eventId;
        QStringList joined;
        QStringList left;
    };
    using Handler = LoopbackServer::Reply (MemberCenterData::*)(const LoopbackServer::Request &request);

    LoopbackServer::Reply serve(Handler handler, const LoopbackServer::Request &request);

    // The event, taken on from the event source the first time it is asked for; null when there
    // is no such event.
    [[nodiscard]] Event *event(const QString &eventId);
    // Everyone in the event's groups.
    [[nodiscard]] static QSet<QString> membersOf(const Event &event);
    // Whether the user is in the event's groups or has the event in their schedule (under the lock).
    [[nodiscard]] bool isMember(const Event &event, const QString &userId) const;
    // Whether the user may read the event's board, groups and scores: its owner or one of its
    // people (under the lock).
    [[nodiscard]] bool isOwnerOrMember(const Event &event, const QString &userId) const;
    // Keeps, for the request being served, who came into the event's groups and who left them
    // since `before`.
    void noteMembers(const Event &event, const QSet<QString> &before);
    [[nodiscard]] Group *group(Event &event, const QString &groupId);
    [[nodiscard]] QJsonObject member(const QString &accountId, const Group &group, const QString &rosterId) const;
    [[nodiscard]] static QString actor(const LoopbackServer::Request &request);
    // The clock's time (under the lock).
    [[nodiscard]] qint64 nowMs() const;

    LoopbackServer::Reply groups(const LoopbackServer::Request &request);
    LoopbackServer::Reply members(const LoopbackServer::Request &request);
    LoopbackServer::Reply pendingMembers(const LoopbackServer::Request &request);
    LoopbackServer::Reply searchPeople(const LoopbackServer::Request &request);
    LoopbackServer::Reply addMembers(const LoopbackServer::Request &request);
    LoopbackServer::Reply removeMembers(const LoopbackServer::Request &request);
    LoopbackServer::Reply deleteGroup(const LoopbackServer::Request &request);
    LoopbackServer::Reply createGroup(const LoopbackServer::Request &request);
    LoopbackServer::Reply renameGroup(const LoopbackServer::Request &request);
    LoopbackServer::Reply startRollCall(const LoopbackServer::Request &request);
    LoopbackServer::Reply signIn(const LoopbackServer::Request &request);
    LoopbackServer::Reply answerRollCall(const LoopbackServer::Request &request);
    LoopbackServer::Reply rollCallResults(const LoopbackServer::Request &request);
    LoopbackServer::Reply flipResult(const LoopbackServer::Request &request);
    LoopbackServer::Reply notices(const LoopbackServer::Request &request);
    LoopbackServer::Reply addNotice(const LoopbackServer::Request &request);
    LoopbackServer::Reply deleteNotice(const LoopbackServer::Request &request);
    LoopbackServer::Reply scores(const LoopbackServer::Request &request);
    LoopbackServer::Reply history(const LoopbackServer::Request &request);

    mutable std::mutex mutex_;
    LoopbackServer *server_ = nullptr;
    QString baseUrl_;
    QHash<QString, QJsonObject> people_;
    QMap<QString, Event> events_;
    QMap<QString, RollCall> rollCalls_;  // by uuid
    QList<QJsonObject> signIns_;
    int nextId_ = 100;
    RollCallStarted rollCallStarted_;
    EventSource eventSource_;
    MembersChanged membersChanged_;
    Clock clock_;
    QList<MembersChange> membersChanges_;  // by the request being served
};
