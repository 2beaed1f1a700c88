#pragma once

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>
#include <optional>

#include "tools/devserver/lib/LoopbackServer.h"

// The schedule module of the development server ("lomira-schedule-mobile2"): every user's
// events, kept in memory for the run, and the public course list. A user's semester is made the
// first time the user asks: teaching, management, study and activity events around the current
// week (weekly courses, overlapping meetings, all-day days, single and repeating periods), so the
// app opens on a filled week and paging shows other weeks. Events can be added, changed and
// removed while the server runs; the week query answers from the store.
class ScheduleData final {
public:
    static constexpr const char *kModule = "lomira-schedule-mobile2";

    // One period of an event: "yyyy-MM-dd HH:mm:ss" begin and end; with repeat days (codes
    // "0" Sunday … "6" Saturday joined by ",") it occurs on those weekdays between the two dates,
    // from the begin time to the end time; without, once on the begin date.
    struct Period {
        QString eventTimeId;
        QString isAllDay = QStringLiteral("0");
        QString eventPlace;
        QString beginDate;
        QString endDate;
        QString cycleValue;
    };
    struct Event {
        QString eventId;
        QString accountId;
        QString accountName;
        QString realName;
        QString eventName;
        QString eventType;  // "1" 管理, "2" 授课, "3" 自学, "4" 活动
        QString color;
        QString eventUnit;
        QString remindWay;
        QString remark;
        QString isPublic = QStringLiteral("0");
        QString isSystem = QStringLiteral("0");
        QList<Period> periods;
        // Other users who have the event in their schedule (students of a course, members of an
        // activity); only the owner changes or deletes it.
        QStringList members;
        QString circleId;        // the event's circle on the chat module, when it has one
        QString easemobGroupId;  // that circle's messaging group
        bool made = false;       // made by a user in this run (not the sample's)
    };
    struct Course {
        QString eventId;
        QString courseNo;
        QString eventName;
        QString eventUnit;
        QString realName;
    };

    // `today` places the semester: it started six weeks before today's week.
    explicit ScheduleData(const QDate &today = QDate::currentDate());

    // Answers the schedule module's endpoints on `server`.
    void install(LoopbackServer &server);

    // The store. User ids are decimal texts; a user's events are made on first use. The two
    // sample accounts ("10001" 林晓 and "10002" 周明) also share four events, each owned by one
    // and joined by the other: "31" 软件工程实践 (teaching, 10001), "32" 羽毛球训练 (activity,
    // 10002), "33" 教研室会议 (management, 10002) and "34" 算法讨论课 (teaching, 10002).
    [[nodiscard]] QList<Event> events(const QString &userId);
    // The owner ("accountId") of an event of any user; "" when there is no such event.
    [[nodiscard]] QString ownerOf(const QString &eventId);
    // The type ("1"…"4") of an event of any user; "" when there is no such event.
    [[nodiscard]] QString typeOf(const QString &eventId);
    // Whether a user made the event in this run (an event of the sample was not made so).
    [[nodiscard]] bool madeByUser(const QString &eventId);
    // The people of an event besides its owner: those who joined it, and the user whose schedule
    // holds a copy of a system course.
    [[nodiscard]] QStringList attendeesOf(const QString &eventId);
    // People join or leave an event (its owner puts them into its groups, or takes them out of
    // every group): it shows in their schedules, or no longer. The owner neither joins nor leaves.
    void joinEvent(const QString &eventId, const QStringList &userIds);
    void leaveEvent(const QString &eventId, const QStringList &userIds);
    // The event's circle on the chat module ("circleId"); "" when it has none.
    [[nodiscard]] QString circleOf(const QString &eventId);

    // An event's chat circle: the chat module's circle id and its messaging group id. An event
    // with people (not a self-study event, not a system course) gets one (`make`) when it is
    // created, or, for an event of the sample, the first time its period detail is asked for (the
    // sample's circle lists stay short); owned by the event's owner, with its other people. It is
    // renamed (`rename`) with the event, and goes (`dissolve`) when its owner deletes the event.
    struct EventCircle {
        QString circleId;
        QString easemobGroupId;
    };
    struct EventCircles {
        std::function<std::optional<EventCircle>(const QString &ownerId, const QString &eventName,
                                                 const QStringList &members)>
            make;
        std::function<void(const QString &circleId, const QString &name)> rename;
        std::function<void(const QString &circleId)> dissolve;
        // The owner deleted the event (after its circle was dissolved).
        std::function<void(const QString &eventId)> deleted;
    };
    void setEventCircles(EventCircles circles);
    // Adds an event; missing event and period ids are given. Returns the event id.
    QString addEvent(const QString &userId, Event event);
    // Replaces the event with the same id; false when there is none.
    bool updateEvent(const QString &userId, const Event &event);
    bool removeEvent(const QString &userId, const QString &eventId);
    bool removePeriods(const QString &userId, const QString &eventId, const QStringList &eventTimeIds);

    // The week query's rows between two dates (both included): by date, all-day first, then by
    // begin time.
    [[nodiscard]] QJsonArray occurrences(const QString &userId, const QDate &from, const QDate &to);
    // The course list's "data": {"list": [...], "totalCount": n, "pageNow": p}.
    [[nodiscard]] QJsonObject coursePage(const QString &userId, int pageNow, int pageSize, const QString &keywords);
    [[nodiscard]] int courseCount() const;

    // The handlers (they run on the server's threads).
    [[nodiscard]] LoopbackServer::Reply weekReply(const LoopbackServer::Request &request);
    [[nodiscard]] LoopbackServer::Reply courseListReply(const LoopbackServer::Request &request);
    [[nodiscard]] LoopbackServer::Reply applyReply(const LoopbackServer::Request &request);
    // "insertEventInfo.json": the form field "jsonString" creates an event (empty "eventId") or
    // changes one of the user's own events: periods with an id are replaced, periods without one
    // added, the ids of "delEventTimeids" removed.
    [[nodiscard]] LoopbackServer::Reply insertEventReply(const LoopbackServer::Request &request);
    [[nodiscard]] LoopbackServer::Reply eventByIdReply(const LoopbackServer::Request &request);
    [[nodiscard]] LoopbackServer::Reply eventTimeByIdReply(const LoopbackServer::Request &request);
    [[nodiscard]] LoopbackServer::Reply deleteEventReply(const LoopbackServer::Request &request);
    [[nodiscard]] LoopbackServer::Reply unitsReply(const LoopbackServer::Request &request);

    // The organisations the user's statuses name (the same three for every user here).
    // The organisations the event editor offers a user ("queryteachschool.json"): the server
    // derives them from the user's statuses on the personal module, which main.cpp hands in as
    // this source. Without one a user has none.
    struct Unit {
        QString statusId;
        QString name;
        QString time;  // "yyyy-MM"
    };
    using UnitsSource = std::function<QList<Unit>(const QString &userId)>;
    void setUnitsSource(UnitsSource source);

private:
    [[nodiscard]] static bool isUserId(const QString &text);
    [[nodiscard]] static LoopbackServer::Reply json(const QJsonObject &body);
    void seedLocked(const QString &userId);
    void seedUserLocked(const QString &userId);
    [[nodiscard]] const Event *findLocked(const QString &eventId) const;
    [[nodiscard]] Event *findLocked(const QString &eventId);
    // The period of the user's own or joined events, with its event; null when there is none.
    [[nodiscard]] const Event *eventOfPeriodLocked(const QString &userId, const QString &eventTimeId,
                                                   const Period **period) const;
    // Gives the event its circle (setEventCircles) when it should have one and has none yet.
    void ensureCircle(const QString &eventId);
    // "insertEventInfo.json" once its form is read: the new event's id goes to `created`.
    // A change that renamed an event with a circle gives the circle and its new name.
    struct Renamed {
        QString circleId;
        QString name;
    };
    [[nodiscard]] LoopbackServer::Reply saveEvent(const QString &userId, const QJsonObject &body,
                                                  QList<Period> incoming, const QStringList &removed,
                                                  QString *created, Renamed *renamed);
    // The user's own events and the events the user joined.
    [[nodiscard]] QList<const Event *> visibleLocked(const QString &userId) const;
    // The event's "data" as "queryEventInfoById.json" gives it.
    [[nodiscard]] static QJsonObject eventDetailJson(const Event &event);
    QString addEventLocked(const QString &userId, Event event);

    mutable std::mutex mutex_;
    std::mutex circleMutex_;  // one circle made at a time, so an event never gets two
    UnitsSource unitsSource_;
    EventCircles circles_;
    QDate today_;
    QDate semesterStart_;
    QDate semesterEnd_;
    QHash<QString, QList<Event>> events_;
    QSet<QString> seeded_;
    QList<Course> courses_;
    QHash<QString, QSet<QString>> applied_;
    int nextEventId_ = 501;
    int nextPeriodId_ = 3001;
};
