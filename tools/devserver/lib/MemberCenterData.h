#pragma once

#include "tools/devserver/lib/LoopbackServer.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>

// The member centre of the schedule module on the development server, with state: the groups of
// each event with their members and the people awaiting confirmation, roll calls and their
// answers, sign-ins, the notice board and scores. It starts from
// <data>/lomira-schedule-mobile2/member-centre-state.json (people's names from the chat module's
// sample) and keeps every change for the run. Only an event's owner changes its groups, members,
// notices and roll-call marks. A member's own sign-in answers the event's latest roll call that
// reaches them, so the owner's results count it. Score figures are texts, as the app reads them.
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
    };
    struct Event {
        QString eventId;
        QString ownerId;
        QList<Group> groups;
        QList<QJsonObject> notices;
        QList<QJsonObject> scores;
    };
    using Handler = LoopbackServer::Reply (MemberCenterData::*)(const LoopbackServer::Request &request);

    LoopbackServer::Reply serve(Handler handler, const LoopbackServer::Request &request);

    [[nodiscard]] Event *event(const QString &eventId);
    [[nodiscard]] Group *group(Event &event, const QString &groupId);
    [[nodiscard]] QJsonObject member(const QString &accountId, const Group &group, const QString &rosterId) const;
    [[nodiscard]] static QString actor(const LoopbackServer::Request &request);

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
};
