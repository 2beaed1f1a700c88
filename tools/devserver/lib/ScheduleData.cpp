/*
 * Keeps an in-memory schedule for each user of the development server and answers the app's
 * requests about weeks, event details, saving, deleting and the course catalogue. The event
 * handlers check the request, take the store's mutex, seed the sample events on first use and then
 * read or change the lists. Methods whose names end in Locked expect that mutex to be held
 * already. Calls out to the chat circles and the units source are made after it is released, and a
 * second mutex lets only one circle be made at a time.
 */
#include "tools/devserver/lib/ScheduleData.h"

#include "platform/foundation/WallClockText.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QTime>
#include <algorithm>
#include <optional>

namespace {

// The format in which this file writes period times. It has a fixed width with the biggest unit
// first, so the texts sort like the times they hold and their first ten characters are the date.
const QString kScheduleDateTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kScheduleDate = QStringLiteral("yyyy-MM-dd");

// Type "1" and unlisted types fall through to the last colour. The result is stored in the event
// when it is made, not worked out again for each answer.
QString scheduleColorOfType(const QString &type) {
    if (type == QLatin1String("2")) {
        return QStringLiteral("#5ADBEE");
    }
    if (type == QLatin1String("3")) {
        return QStringLiteral("#94D201");
    }
    if (type == QLatin1String("4")) {
        return QStringLiteral("#F67A7A");
    }
    return QStringLiteral("#FFCB41");
}

// Reads day and time as local time, so the milliseconds depend on the time zone the server runs
// in.
QString scheduleStamp(const QDate &day, const QTime &time) {
    return QString::number(QDateTime(day, time).toMSecsSinceEpoch());
}

// The stamps of one reply's occurrences. Each local time asks the C library about the time zone
// (which reads the zone file again each time), two for every occurrence of a busy week: a day's
// local midnight is made once, and the time of day added to it where the day keeps one offset.
class ScheduleStamps final {
public:
    // On a day with one offset 08:00 is simply midnight plus 28,800,000 ms. On a day when the
    // clock changes that sum could be an hour off, so each time goes through scheduleStamp
    // instead.
    QString of(const QDate &day, const QTime &time) {
        auto found = midnights_.constFind(day);
        if (found == midnights_.cend()) {
            const QDateTime midnight = day.startOfDay();
            // The shortcut needs the same UTC offset at this midnight and the next, and a day that
            // really starts at 00:00. Where a zone skips midnight, startOfDay gives a later time,
            // and adding the time of day to it would come out too late.
            const bool oneOffset = midnight.offsetFromUtc() == day.addDays(1).startOfDay().offsetFromUtc() &&
                                   midnight.time() == QTime(0, 0);
            found = midnights_.insert(day, oneOffset ? std::optional<qint64>(midnight.toMSecsSinceEpoch()) : std::nullopt);
        }
        return *found ? QString::number(**found + time.msecsSinceStartOfDay()) : scheduleStamp(day, time);
    }

private:
    // An empty value marks a day known to need the slow way, while a missing key is a day not
    // looked at yet.
    QHash<QDate, std::optional<qint64>> midnights_;
};

// One period stands for many occurrences: the begin joins the first day with the start time, the
// end joins the last day with the finish time, and `days` lists weekdays from 0 for Sunday to 6
// for Saturday. "1,3" with 08:00 to 09:35 over a semester means each Monday and Wednesday at those
// hours, not one long block.
ScheduleData::Period scheduleWeekly(const QDate &from, const QDate &to, const QString &days, const QTime &begin,
                                    const QTime &end, const QString &place) {
    ScheduleData::Period p;
    p.eventPlace = place;
    p.beginDate = QDateTime(from, begin).toString(kScheduleDateTime);
    p.endDate = QDateTime(to, end).toString(kScheduleDateTime);
    p.cycleValue = days;
    return p;
}

// The empty cycle is what marks a single occurrence; `occurrences` then goes by the begin date
// alone.
ScheduleData::Period scheduleOnce(const QDate &day, const QTime &begin, const QTime &end, const QString &place) {
    return scheduleWeekly(day, day, QString(), begin, end, place);
}

// An all-day period over consecutive days (one day when `to` equals `from`).
ScheduleData::Period scheduleAllDay(const QDate &from, const QDate &to, const QString &place) {
    QStringList days;
    // Seven days already name every weekday, so a longer span adds nothing. dayOfWeek() counts
    // Sunday as 7, which % 7 turns into 0: Friday to Saturday gives "5,6", Saturday to Sunday
    // "6,0".
    for (QDate d = from; d <= to && days.size() < 7; d = d.addDays(1)) {
        days << QString::number(d.dayOfWeek() % 7);
    }
    // A single day gets an empty cycle and so becomes a one-time period. Begin and end times are
    // filled in all the same, so the period can be read like any other.
    ScheduleData::Period p =
        scheduleWeekly(from, to, from == to ? QString() : days.join(QLatin1Char(',')), QTime(0, 0), QTime(23, 59), place);
    p.isAllDay = QStringLiteral("1");
    return p;
}

// A period time as the app sends it ("yyyy-MM-dd HH:mm", seconds optional), stored with seconds.
QString scheduleStoredTime(const QString &text) {
    // fromString needs the whole text to match, so "08:00" after the date passes the first format
    // and gets ":00" added, while a text with seconds passes only the second. Text that fits
    // neither gives an empty string, which insertEventReply turns into an error.
    const QString trimmed = text.trimmed();
    for (const QString &format : {QStringLiteral("yyyy-MM-dd HH:mm"), kScheduleDateTime}) {
        const QDateTime time = QDateTime::fromString(trimmed, format);
        if (time.isValid()) {
            return time.toString(kScheduleDateTime);
        }
    }
    return QString();
}

// Takes an empty text, for a period that does not repeat, or single digits 0 to 6 joined by
// commas. "1,3" passes; "7", "1, 3" and "1," fail, the last because split keeps the empty part
// after the comma. A repeated digit passes and does no harm, since `occurrences` only asks whether
// a day is listed.
bool scheduleIsCycle(const QString &text) {
    if (text.isEmpty()) {
        return true;
    }
    for (const QString &code : text.split(QLatin1Char(','))) {
        if (code.size() != 1 || code.at(0) < QLatin1Char('0') || code.at(0) > QLatin1Char('6')) {
            return false;
        }
    }
    return true;
}

struct ScheduleCourseSeed {
    const char *name;
    const char *unit;
    const char *teacher;
};

// The order matters: the constructor counts ids and course numbers up along this table, so a row
// put in the middle shifts those of the rows after it.
const ScheduleCourseSeed kScheduleCourses[] = {
    {"人工智能导论", "计算机学院", "赵磊"},         {"Python程序设计", "计算机学院", "孙悦"},
    {"机器学习基础", "计算机学院", "赵磊"},         {"数据库系统原理", "计算机学院", "钱伟"},
    {"计算机网络", "计算机学院", "周涛"},           {"软件工程", "软件学院", "吴敏"},
    {"编译原理", "计算机学院", "郑凯"},             {"Web前端开发", "软件学院", "王芳"},
    {"移动应用开发", "软件学院", "冯晨"},           {"线性代数", "数学学院", "陈刚"},
    {"概率论与数理统计", "数学学院", "褚丽"},       {"离散数学", "数学学院", "卫东"},
    {"大学物理", "物理学院", "蒋涛"},               {"电路分析", "电子信息学院", "沈阳"},
    {"模拟电子技术", "电子信息学院", "韩梅"},       {"数字信号处理", "电子信息学院", "杨帆"},
    {"嵌入式系统设计", "电子信息学院", "朱红"},     {"大学英语写作", "外国语学院", "秦岚"},
    {"商务英语口语", "外国语学院", "尤佳"},         {"日语入门", "外国语学院", "许诺"},
    {"中国近现代史纲要", "马克思主义学院", "何平"}, {"思想道德与法治", "马克思主义学院", "吕静"},
    {"管理学原理", "经济管理学院", "施展"},         {"市场营销学", "经济管理学院", "张弛"},
    {"会计学基础", "经济管理学院", "孔琳"},         {"微观经济学", "经济管理学院", "曹阳"},
    {"创新创业基础", "创新创业学院", "严明"},       {"大学生职业生涯规划", "学生工作处", "华蕾"},
    {"心理健康教育", "学生工作处", "金鑫"},         {"摄影基础", "艺术学院", "魏然"},
    {"音乐鉴赏", "艺术学院", "陶然"},               {"书法艺术", "艺术学院", "姜山"},
    {"影视作品赏析", "艺术学院", "戚薇"},           {"篮球", "体育学院", "谢峰"},
    {"羽毛球", "体育学院", "邹宇"},                 {"太极拳", "体育学院", "喻文"},
    {"游泳", "体育学院", "柏林"},                   {"有机化学", "化学学院", "水清"},
    {"环境科学概论", "环境学院", "窦青"},           {"生物信息学", "生命科学学院", "章华"},
    {"数学建模", "数学学院", "云飞"},               {"算法设计与分析", "计算机学院", "苏航"},
    {"信息安全导论", "网络空间安全学院", "潘越"},   {"云计算技术", "计算机学院", "葛亮"},
    {"物联网工程", "电子信息学院", "奚源"},         {"大数据分析", "计算机学院", "范哲"},
};

// The two sample accounts have fixed names; for other ids the name is built from the id, so a user
// never seen before has one too.
QString scheduleUserName(const QString &userId) {
    if (userId == QLatin1String("10001")) {
        return QStringLiteral("林晓");
    }
    if (userId == QLatin1String("10002")) {
        return QStringLiteral("周远");
    }
    return QStringLiteral("用户") + userId;
}

}  // namespace

ScheduleData::ScheduleData(const QDate &today) : today_(today) {
    // dayOfWeek() % 7 is the number of days since Sunday, 0 on a Sunday itself, so from a
    // Wednesday this steps back three days.
    const QDate sunday = today_.addDays(-(today_.dayOfWeek() % 7));
    // The semester is laid around the day given at construction: it starts 41 days before this
    // week's Sunday, so today falls inside it. It lasts 18 full weeks, as 125 days added to a
    // Monday end on a Sunday.
    semesterStart_ = sunday.addDays(-6 * 7 + 1);  // a Monday
    semesterEnd_ = semesterStart_.addDays(18 * 7 - 1);
    int id = 9001;
    int number = 1;
    for (const ScheduleCourseSeed &seed : kScheduleCourses) {
        Course course;
        course.eventId = QString::number(id++);
        // Pads the number to four digits: the first course is KC0001 with id 9001, the second
        // KC0002 with id 9002.
        course.courseNo = QStringLiteral("KC%1").arg(number++, 4, 10, QLatin1Char('0'));
        course.eventName = QString::fromUtf8(seed.name);
        course.eventUnit = QString::fromUtf8(seed.unit);
        course.realName = QString::fromUtf8(seed.teacher);
        courses_.append(course);
    }
}

// Accepts the digits 0 to 9 only, not the digits of other scripts. The handlers use it for event
// and period ids too. Empty text needs its own test because all_of is true for an empty range.
bool ScheduleData::isUserId(const QString &text) {
    if (text.isEmpty()) {
        return false;
    }
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// Only the body is filled in, so the app tells a refusal from a success by the "status" field, 0
// or 1, not by the other parts of the reply.
LoopbackServer::Reply ScheduleData::json(const QJsonObject &body) {
    LoopbackServer::Reply reply;
    reply.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return reply;
}

void ScheduleData::install(LoopbackServer &server) {
    // The handlers below capture `this`, so the object has to stay alive and in place for as long
    // as the server may call them.
    const QString module = QString::fromLatin1(kModule);
    server.route(module, QStringLiteral("eventInfoListByWeek.json"),
                 [this](const LoopbackServer::Request &request) { return weekReply(request); });
    server.route(module, QStringLiteral("queryEventListPage.json"),
                 [this](const LoopbackServer::Request &request) { return courseListReply(request); });
    server.route(module, QStringLiteral("insertEventApply.json"),
                 [this](const LoopbackServer::Request &request) { return applyReply(request); });
    server.route(module, QStringLiteral("insertEventInfo.json"),
                 [this](const LoopbackServer::Request &request) { return insertEventReply(request); });
    server.route(module, QStringLiteral("queryEventInfoById.json"),
                 [this](const LoopbackServer::Request &request) { return eventByIdReply(request); });
    server.route(module, QStringLiteral("queryEventTimeByTimeId.json"),
                 [this](const LoopbackServer::Request &request) { return eventTimeByIdReply(request); });
    server.route(module, QStringLiteral("deleteEventInfo.json"),
                 [this](const LoopbackServer::Request &request) { return deleteEventReply(request); });
    server.route(module, QStringLiteral("queryteachschool.json"),
                 [this](const LoopbackServer::Request &request) { return unitsReply(request); });
}

// ---- Store ------------------------------------------------------------------------------------

void ScheduleData::seedLocked(const QString &userId) {
    // The sample accounts first: their shared events show in each other's weeks.
    seedUserLocked(QStringLiteral("10001"));
    seedUserLocked(QStringLiteral("10002"));
    // For a sample account this does nothing, as its id is in seeded_ by now.
    seedUserLocked(userId);
}

// Joins the user's own list with the events of others that name the user as a member. The pointers
// lead into events_, so they are good only while the mutex is held and no list is changed.
QList<const ScheduleData::Event *> ScheduleData::visibleLocked(const QString &userId) const {
    QList<const Event *> out;
    for (auto it = events_.cbegin(); it != events_.cend(); ++it) {
        for (const Event &e : it.value()) {
            if (it.key() == userId || e.members.contains(userId)) {
                out.append(&e);
            }
        }
    }
    return out;
}

// Searches the lists of all users and returns null when nothing matches. It does not seed, so a
// sample event is found only after some call has seeded its user.
const ScheduleData::Event *ScheduleData::findLocked(const QString &eventId) const {
    for (auto it = events_.cbegin(); it != events_.cend(); ++it) {
        for (const Event &e : it.value()) {
            if (e.eventId == eventId) {
                return &e;
            }
        }
    }
    return nullptr;
}

// Gives an empty text for an unknown event and "0" for a system course, so the answer is not
// always the user in whose list the event lies.
QString ScheduleData::ownerOf(const QString &eventId) {
    const std::lock_guard lock(mutex_);
    const Event *event = findLocked(eventId);
    return event ? event->accountId : QString();
}

QString ScheduleData::typeOf(const QString &eventId) {
    const std::lock_guard lock(mutex_);
    const Event *event = findLocked(eventId);
    return event ? event->eventType : QString();
}

// False for an unknown event too. The flag is set when saveEvent creates an event; the seeding
// code does not set it.
bool ScheduleData::madeByUser(const QString &eventId) {
    const std::lock_guard lock(mutex_);
    const Event *event = findLocked(eventId);
    return event && event->made;
}

// as_const picks the const overload, without which this method would call itself without end. The
// cast takes back only the const added here.
ScheduleData::Event *ScheduleData::findLocked(const QString &eventId) {
    return const_cast<Event *>(std::as_const(*this).findLocked(eventId));
}

// Writes *period only when it returns an event, so callers must test the result before they read
// it. Going through visibleLocked keeps the search to events the user may see.
const ScheduleData::Event *ScheduleData::eventOfPeriodLocked(const QString &userId, const QString &eventTimeId,
                                                            const Period **period) const {
    for (const Event *shown : visibleLocked(userId)) {
        for (const Period &p : shown->periods) {
            if (p.eventTimeId == eventTimeId) {
                *period = &p;
                return shown;
            }
        }
    }
    return nullptr;
}

// Goes through all lists without stopping at the first match. The key of a list is added only
// where it differs from accountId, as for a system course, which lies in a user's list but belongs
// to "0". For a shared event the result is its members without the owner.
QStringList ScheduleData::attendeesOf(const QString &eventId) {
    const std::lock_guard lock(mutex_);
    QStringList out;
    for (auto it = events_.cbegin(); it != events_.cend(); ++it) {
        for (const Event &e : it.value()) {
            if (e.eventId != eventId) {
                continue;
            }
            if (it.key() != e.accountId) {
                out.append(it.key());
            }
            out.append(e.members);
        }
    }
    return out;
}

void ScheduleData::joinEvent(const QString &eventId, const QStringList &userIds) {
    const std::lock_guard lock(mutex_);
    Event *event = findLocked(eventId);
    // For an unknown event the loop gets an empty list, so its body does not run with a null
    // pointer.
    for (const QString &userId : event ? userIds : QStringList()) {
        // Skips texts that are not user ids, the owner and present members, so joining twice
        // changes nothing and attendeesOf does not return a user twice for it.
        if (isUserId(userId) && userId != event->accountId && !event->members.contains(userId)) {
            event->members.append(userId);
        }
    }
}

// Ids that are not members are ignored. The event itself stays in its owner's list; it only stops
// being visible to those who left.
void ScheduleData::leaveEvent(const QString &eventId, const QStringList &userIds) {
    const std::lock_guard lock(mutex_);
    if (Event *event = findLocked(eventId)) {
        event->members.removeIf([&userIds](const QString &member) { return userIds.contains(member); });
    }
}

QString ScheduleData::circleOf(const QString &eventId) {
    const std::lock_guard lock(mutex_);
    const Event *event = findLocked(eventId);
    return event ? event->circleId : QString();
}

// The functions are copied out under this mutex before they are called, so they can be replaced
// while a call is still running.
void ScheduleData::setEventCircles(EventCircles circles) {
    const std::lock_guard lock(mutex_);
    circles_ = std::move(circles);
}

// Gives an event its chat circle on first need: decide and copy under the store's lock, make the
// circle without it, then store the ids under it again. circleMutex_ is held throughout, so two
// requests for one event cannot both find it without a circle and make two. The caller must not
// hold mutex_, which is taken here.
void ScheduleData::ensureCircle(const QString &eventId) {
    const std::lock_guard making(circleMutex_);
    decltype(EventCircles::make) make;
    Event wanting;
    {
        const std::lock_guard lock(mutex_);
        const Event *event = findLocked(eventId);
        // Self-study has nobody to talk to, and a system course no chat ("群组不支持群聊").
        if (!circles_.make || !event || !event->circleId.isEmpty() || event->isSystem == QLatin1String("1") ||
            event->eventType == QLatin1String("3") || !isUserId(event->accountId)) {
            return;
        }
        make = circles_.make;
        // A copy, not the pointer, because the event may be changed or deleted by another request
        // while `make` runs.
        wanting = *event;
    }
    // Making it tells the messaging server, which takes a while: not under the store's lock.
    const std::optional<EventCircle> circle = make(wanting.accountId, wanting.eventName, wanting.members);
    const std::lock_guard lock(mutex_);
    // Looked up anew, as the earlier pointer may be stale: the lists could change while the lock
    // was free.
    Event *event = circle ? findLocked(eventId) : nullptr;
    if (event) {
        event->circleId = circle->circleId;
        event->easemobGroupId = circle->easemobGroupId;
    }
}

// Fills a user's list once with sample events placed around this week. As seeded_ keeps the id, a
// sample event that was deleted does not come back with the next request.
void ScheduleData::seedUserLocked(const QString &userId) {
    if (seeded_.contains(userId)) {
        return;
    }
    seeded_.insert(userId);
    events_.insert(userId, {});
    const QString me = scheduleUserName(userId);
    const QDate from = semesterStart_;
    const QDate to = semesterEnd_;
    const QDate sunday = today_.addDays(-(today_.dayOfWeek() % 7));
    // Week 0 is the current one and weekday 0 its Sunday: day(1, 4) is Thursday of next week, 11
    // days after this Sunday, and day(-1, 5) is Friday of last week, two days before it.
    auto day = [&sunday](int week, int weekday) { return sunday.addDays(week * 7 + weekday); };
    // Stores one sample event in the user's list. A system course lies there too but carries
    // accountId "0" and no account name, which is why saveEvent treats it as not the user's to
    // change.
    auto add = [&](const char *name, const char *type, const char *unit, const QString &realName, const char *remind,
                   QList<Period> periods, bool system = false, bool isPublic = false) {
        Event e;
        e.accountId = system ? QStringLiteral("0") : userId;
        e.accountName = system ? QString() : me;
        e.realName = realName;
        e.eventName = QString::fromUtf8(name);
        e.eventType = QString::fromLatin1(type);
        e.color = scheduleColorOfType(e.eventType);
        e.eventUnit = QString::fromUtf8(unit);
        e.remindWay = QString::fromLatin1(remind);
        e.isSystem = system ? QStringLiteral("1") : QStringLiteral("0");
        e.isPublic = isPublic ? QStringLiteral("1") : QStringLiteral("0");
        e.periods = std::move(periods);
        addEventLocked(userId, e);
    };
    const QString teacherWang = QStringLiteral("王建国");
    const QString teacherChen = QStringLiteral("陈静");
    const QString teacherLiu = QStringLiteral("刘洋");

    // Weekly courses of the semester.
    add("高等数学", "2", "数学学院", teacherWang, "15",
        {scheduleWeekly(from, to, QStringLiteral("1,3"), QTime(8, 0), QTime(9, 35), QStringLiteral("教学楼A201"))}, true);
    add("大学英语", "2", "外国语学院", teacherChen, "15",
        {scheduleWeekly(from, to, QStringLiteral("2,4"), QTime(10, 0), QTime(11, 35), QStringLiteral("外语楼305"))}, true);
    // One event may have several periods with their own days, hours and places; each gets its own
    // eventTimeId. This course belongs to the user and is public, unlike the system courses around
    // it.
    add("数据结构", "2", "计算机学院", me, "30",
        {scheduleWeekly(from, to, QStringLiteral("2"), QTime(14, 0), QTime(15, 35), QStringLiteral("计算机楼B102")),
         scheduleWeekly(from, to, QStringLiteral("5"), QTime(8, 0), QTime(9, 35), QStringLiteral("实验中心301"))},
        false, true);
    add("操作系统", "2", "计算机学院", teacherLiu, "",
        {scheduleWeekly(from, to, QStringLiteral("3"), QTime(10, 0), QTime(11, 35), QStringLiteral("计算机楼B204"))}, true);
    add("体育（篮球）", "2", "体育学院", QStringLiteral("谢峰"), "",
        {scheduleWeekly(from, to, QStringLiteral("4"), QTime(15, 50), QTime(17, 25), QStringLiteral("体育馆"))}, true);
    // Meetings: one repeats weekly, one overlaps a course every Wednesday.
    add("班会", "1", "计算机学院", me, "10",
        {scheduleWeekly(from, to, QStringLiteral("1"), QTime(16, 0), QTime(17, 0), QStringLiteral("行政楼101"))});
    add("学院例会", "1", "计算机学院", me, "30",
        {scheduleWeekly(from, to, QStringLiteral("3"), QTime(10, 30), QTime(12, 0), QStringLiteral("行政楼会议室"))});
    add("项目组讨论", "1", "创新实验室", me, "",
        {scheduleWeekly(from, to, QStringLiteral("5"), QTime(14, 0), QTime(15, 0), QStringLiteral("创新实验室"))});
    // Overlaps the project discussion above for half an hour each Friday, from 14:30 to 15:00.
    add("实验报告批改", "1", "计算机学院", me, "",
        {scheduleWeekly(from, to, QStringLiteral("5"), QTime(14, 30), QTime(16, 0), QStringLiteral("办公室"))});
    // Study, evenings and weekends.
    add("英语听力", "3", "", me, "5",
        {scheduleWeekly(from, to, QStringLiteral("2,4"), QTime(7, 0), QTime(7, 40), QStringLiteral("宿舍"))});
    add("读书计划", "3", "", me, "",
        {scheduleWeekly(from, to, QStringLiteral("6"), QTime(9, 0), QTime(11, 0), QStringLiteral("图书馆")),
         scheduleWeekly(from, to, QStringLiteral("0"), QTime(14, 0), QTime(17, 0), QStringLiteral("图书馆"))});
    add("健身", "4", "", me, "",
        {scheduleWeekly(from, to, QStringLiteral("2,4"), QTime(18, 30), QTime(19, 30), QStringLiteral("体育馆"))});
    add("夜跑", "4", "跑步社", me, "",
        {scheduleWeekly(from, to, QStringLiteral("1,3,5"), QTime(21, 0), QTime(21, 45), QStringLiteral("东操场"))});
    // This week: a talk that overlaps English and a mentor meeting inside the talk (a chain of
    // three), and three all-day items on Saturday.
    add("学术讲座", "4", "计算机学院", QStringLiteral("李教授"), "30",
        {scheduleOnce(day(0, 4), QTime(10, 30), QTime(12, 0), QStringLiteral("报告厅"))}, false, true);
    add("导师见面", "1", "计算机学院", me, "",
        {scheduleOnce(day(0, 4), QTime(11, 45), QTime(12, 30), QStringLiteral("办公室"))});
    add("社团招新", "4", "学生会", me, "",
        {scheduleAllDay(day(0, 6), day(0, 6), QStringLiteral("中心广场"))}, false, true);
    add("志愿者服务", "4", "青年志愿者协会", me, "",
        {scheduleAllDay(day(0, 6), day(0, 6), QStringLiteral("社区服务中心"))});
    add("家长开放日", "1", "计算机学院", me, "",
        {scheduleAllDay(day(0, 6), day(0, 6), QStringLiteral("学院楼"))});
    add("实习申报截止", "1", "教务处", me, "60",
        {scheduleAllDay(day(0, 2), day(0, 2), QStringLiteral("教务系统"))});
    // Other weeks.
    add("校运动会", "4", "体育学院", me, "",
        {scheduleAllDay(day(1, 4), day(1, 5), QStringLiteral("东操场"))}, false, true);
    add("期中监考", "1", "教务处", me, "60",
        {scheduleOnce(day(2, 2), QTime(14, 0), QTime(16, 0), QStringLiteral("教学楼A101"))});
    add("课程设计答辩", "2", "计算机学院", me, "30",
        {scheduleAllDay(day(3, 1), day(3, 1), QStringLiteral("计算机楼B102"))});
    add("学术会议", "4", "计算机学会", me, "",
        {scheduleAllDay(day(-1, 5), day(-1, 6), QStringLiteral("国际会议中心"))});
    add("教学检查", "1", "教务处", me, "15",
        {scheduleOnce(day(-1, 2), QTime(8, 0), QTime(9, 30), QStringLiteral("教学楼A201"))});

    // Events shared by the two sample accounts: each owns two and has joined the other two.
    const QString other = userId == QLatin1String("10001") ? QStringLiteral("10002") : QStringLiteral("10001");
    // A shared event is stored once, in its owner's list, and the other account sees it through
    // `members`. The ids are fixed instead of drawn from nextEventId_, so that counter has to stay
    // clear of "31" to "34".
    auto share = [&](const char *id, const char *name, const char *type, const char *unit, QList<Period> periods) {
        Event e;
        e.eventId = QString::fromLatin1(id);
        e.accountId = userId;
        e.accountName = me;
        e.realName = me;
        e.eventName = QString::fromUtf8(name);
        e.eventType = QString::fromLatin1(type);
        e.color = scheduleColorOfType(e.eventType);
        e.eventUnit = QString::fromUtf8(unit);
        e.periods = std::move(periods);
        e.members = {other};
        addEventLocked(userId, e);
    };
    if (userId == QLatin1String("10001")) {
        share("31", "软件工程实践", "2", "计算机学院",
              {scheduleWeekly(from, to, QStringLiteral("4"), QTime(19, 0), QTime(20, 30), QStringLiteral("计算机楼B305"))});
        // Its chat is the event circle of the chat module's sample.
        events_[userId].last().circleId = QStringLiteral("1");
        // last() is the event shared just above, so no other may be added in between. With its
        // circleId set, ensureCircle leaves this event alone.
        events_[userId].last().easemobGroupId = QStringLiteral("1000000000001");
    } else if (userId == QLatin1String("10002")) {
        share("32", "羽毛球训练", "4", "羽毛球协会",
              {scheduleWeekly(from, to, QStringLiteral("6"), QTime(15, 0), QTime(17, 0), QStringLiteral("体育馆二楼"))});
        share("33", "教研室会议", "1", "计算机学院",
              {scheduleWeekly(from, to, QStringLiteral("1"), QTime(12, 30), QTime(13, 30), QStringLiteral("行政楼203"))});
        share("34", "算法讨论课", "2", "计算机学院",
              {scheduleWeekly(from, to, QStringLiteral("2"), QTime(16, 0), QTime(17, 35), QStringLiteral("计算机楼A110"))});
    }
}

// Ids are given out only where they are missing: an event or period that brings its own keeps it.
// Keeping such ids unique is up to the caller.
QString ScheduleData::addEventLocked(const QString &userId, Event event) {
    if (event.eventId.isEmpty()) {
        event.eventId = QString::number(nextEventId_++);
    }
    for (Period &period : event.periods) {
        if (period.eventTimeId.isEmpty()) {
            period.eventTimeId = QString::number(nextPeriodId_++);
        }
    }
    // Copied before the move below, after which the fields of `event` can no longer be relied on.
    const QString id = event.eventId;
    events_[userId].append(std::move(event));
    return id;
}

// Returns a copy of the user's own list. Events of others that the user has joined are not in it,
// though they do show in `occurrences`.
QList<ScheduleData::Event> ScheduleData::events(const QString &userId) {
    const std::lock_guard lock(mutex_);
    seedLocked(userId);
    return events_.value(userId);
}

QString ScheduleData::addEvent(const QString &userId, Event event) {
    const std::lock_guard lock(mutex_);
    // Seeding has to come first: seedUserLocked sets the user's list to empty, which would drop an
    // event added before it.
    seedLocked(userId);
    return addEventLocked(userId, std::move(event));
}

// Overwrites the stored event as a whole, with its members and circle, so the caller should start
// from a copy of the present one. Periods without an id get one. Only the user's own list is
// searched, so a mere member gets false.
bool ScheduleData::updateEvent(const QString &userId, const Event &event) {
    const std::lock_guard lock(mutex_);
    seedLocked(userId);
    for (Event &stored : events_[userId]) {
        if (stored.eventId == event.eventId) {
            stored = event;
            for (Period &period : stored.periods) {
                if (period.eventTimeId.isEmpty()) {
                    period.eventTimeId = QString::number(nextPeriodId_++);
                }
            }
            return true;
        }
    }
    return false;
}

// Takes the event out of the user's own list only, so a member's call returns false. Unlike
// deleteEventReply it calls none of the circle functions.
bool ScheduleData::removeEvent(const QString &userId, const QString &eventId) {
    const std::lock_guard lock(mutex_);
    seedLocked(userId);
    return events_[userId].removeIf([&](const Event &e) { return e.eventId == eventId; }) > 0;
}

// The event stays even when its last period goes; it then has no occurrences. False means that the
// event or the periods were not found in the user's list.
bool ScheduleData::removePeriods(const QString &userId, const QString &eventId, const QStringList &eventTimeIds) {
    const std::lock_guard lock(mutex_);
    seedLocked(userId);
    for (Event &stored : events_[userId]) {
        if (stored.eventId == eventId) {
            return stored.periods.removeIf([&](const Period &p) { return eventTimeIds.contains(p.eventTimeId); }) > 0;
        }
    }
    return false;
}

// Turns the periods of the visible events into one row for each day they fall on, from `from` to
// `to` with both included. Rows hold copies of the event's data, so sorting and building the array
// need no lock.
QJsonArray ScheduleData::occurrences(const QString &userId, const QDate &from, const QDate &to) {
    struct Row {
        QString runDate;
        bool allDay = false;
        QString beginTime;
        QJsonObject json;
    };
    QList<Row> rows;
    // Stored times begin with "yyyy-MM-dd", so their dates compare as text: a period wholly before
    // or after the asked days (most of a semester's) is passed over before its times are read.
    const QString firstAsked = from.toString(kScheduleDate);
    const QString lastAsked = to.toString(kScheduleDate);
    ScheduleStamps stamps;
    {
        const std::lock_guard lock(mutex_);
        seedLocked(userId);
        for (const Event *shown : visibleLocked(userId)) {
            const Event &e = *shown;
            for (const Period &p : e.periods) {
                // A one-time period counts on its begin date alone, even if its end date is later;
                // `last` below follows the same rule.
                const QStringView lastDay = QStringView(p.cycleValue.isEmpty() ? p.beginDate : p.endDate).left(10);
                if (QStringView(p.beginDate).left(10) > QStringView(lastAsked) || lastDay < QStringView(firstAsked)) {
                    continue;
                }
                const std::optional<WallClockText> begin = readWallClockText(p.beginDate);
                const std::optional<WallClockText> end = readWallClockText(p.endDate);
                if (!begin || !end) {
                    continue;
                }
                const QStringList cycle = p.cycleValue.split(QLatin1Char(','), Qt::SkipEmptyParts);
                // Cuts the period down to the asked days. With Monday to Sunday asked and a period
                // that starts on Wednesday, the loop runs from Wednesday; where the two ranges do
                // not meet, `last` lies before `first` and it does not run.
                const QDate first = std::max(from, begin->date);
                const QDate last = cycle.isEmpty() ? std::min(to, begin->date) : std::min(to, end->date);
                for (QDate d = first; d <= last; d = d.addDays(1)) {
                    // The cycle codes count Sunday as 0, so its 7 is turned into 0 before the
                    // comparison. With "1,3" only Mondays and Wednesdays get past this test.
                    if (!cycle.isEmpty() && !cycle.contains(QString::number(d.dayOfWeek() % 7))) {
                        continue;
                    }
                    Row row;
                    row.runDate = d.toString(kScheduleDate);
                    row.allDay = p.isAllDay == QLatin1String("1");
                    row.beginTime = begin->time.toString(QStringLiteral("HH:mm"));
                    // The run date and the stamps belong to the single day `d`, while beginDate,
                    // endDate and cycleValue repeat the whole period as stored, so a row carries
                    // both the occurrence and the rule behind it.
                    row.json = QJsonObject{
                        {"eventId", e.eventId},
                        {"eventTimeId", p.eventTimeId},
                        {"eventName", e.eventName},
                        {"eventType", e.eventType},
                        {"color", e.color},
                        {"runDate", row.runDate},
                        {"beginTime", row.beginTime},
                        {"endTime", end->time.toString(QStringLiteral("HH:mm"))},
                        {"isAllDay", p.isAllDay},
                        {"eventPlace", p.eventPlace},
                        {"eventUnit", e.eventUnit},
                        {"realName", e.realName},
                        {"remindWay", e.remindWay},
                        {"beginDate", p.beginDate},
                        {"endDate", p.endDate},
                        {"cycleValue", p.cycleValue},
                        {"accountId", e.accountId},
                        {"isSystem", e.isSystem},
                        {"begingStamp", stamps.of(d, begin->time)},
                        {"endStamp", stamps.of(d, end->time)},
                    };
                    rows.append(row);
                }
            }
        }
    }
    // Orders by day, then all-day rows first, then by begin time. The texts have a fixed width, so
    // "09:00" sorts before "10:00" as it should. Being stable, the sort keeps rows equal in all
    // three in the order they were collected.
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        if (a.runDate != b.runDate) {
            return a.runDate < b.runDate;
        }
        if (a.allDay != b.allDay) {
            return a.allDay;
        }
        return a.beginTime < b.beginTime;
    });
    QJsonArray out;
    for (const Row &row : rows) {
        out.append(row.json);
    }
    return out;
}

int ScheduleData::courseCount() const {
    const std::lock_guard lock(mutex_);
    return int(courses_.size());
}

// Matches a course when its name or number contains the keywords, in either letter case, or when
// its id equals them; blank keywords match all courses. totalCount is the number of matches, not
// the length of the page returned.
QJsonObject ScheduleData::coursePage(const QString &userId, int pageNow, int pageSize, const QString &keywords) {
    const std::lock_guard lock(mutex_);
    const QString word = keywords.trimmed();
    QList<Course> matching;
    for (const Course &course : courses_) {
        if (word.isEmpty() || course.eventName.contains(word, Qt::CaseInsensitive) ||
            course.courseNo.contains(word, Qt::CaseInsensitive) || course.eventId == word) {
            matching.append(course);
        }
    }
    // value() gives an empty set for a user without applications and, unlike operator[], adds no
    // entry to the map.
    const QSet<QString> applied = applied_.value(userId);
    QJsonArray list;
    // Pages count from 1, so page 2 of size 20 starts at index 20. The page number is widened
    // before the multiplication, so on a 64-bit platform a large one does not overflow; a page
    // past the end is an empty list.
    const qsizetype start = qsizetype(qMax(0, pageNow - 1)) * qMax(0, pageSize);
    for (qsizetype i = start; i < matching.size() && i < start + pageSize; ++i) {
        const Course &c = matching[i];
        list.append(QJsonObject{{"eventId", c.eventId},
                                {"courseNo", c.courseNo},
                                {"eventName", c.eventName},
                                {"eventUnit", c.eventUnit},
                                {"realName", c.realName},
                                {"isApply", applied.contains(c.eventId) ? QStringLiteral("1") : QStringLiteral("0")}});
    }
    return QJsonObject{{"list", list}, {"totalCount", int(matching.size())}, {"pageNow", pageNow}};
}

// ---- Handlers ---------------------------------------------------------------------------------

LoopbackServer::Reply ScheduleData::weekReply(const LoopbackServer::Request &request) {
    const QString userId = request.value(QStringLiteral("userId"));
    const QDate from = QDate::fromString(request.value(QStringLiteral("startDate")), kScheduleDate);
    const QDate to = QDate::fromString(request.value(QStringLiteral("endDate")), kScheduleDate);
    // The span may cover at most 63 days, both ends counted, which limits the rows a period can
    // add to one reply. A date that does not parse is invalid and is caught before the two are
    // compared.
    if (!isUserId(userId) || !from.isValid() || !to.isValid() || from > to || from.daysTo(to) > 62) {
        return json({{"status", 0}, {"msg", QStringLiteral("参数错误")}});
    }
    return json({{"status", 1}, {"msg", QStringLiteral("查询成功")}, {"data", occurrences(userId, from, to)}});
}

LoopbackServer::Reply ScheduleData::courseListReply(const LoopbackServer::Request &request) {
    const QString userId = request.value(QStringLiteral("userId"));
    bool pageOk = false;
    bool sizeOk = false;
    const int pageNow = request.value(QStringLiteral("pageNow")).toInt(&pageOk);
    const int pageSize = request.value(QStringLiteral("pageSize")).toInt(&sizeOk);
    // The size is capped at 1000 rows. The keywords are not checked, since blank ones simply match
    // every course.
    if (!isUserId(userId) || !pageOk || !sizeOk || pageNow < 1 || pageSize < 1 || pageSize > 1000) {
        return json({{"status", 0}, {"msg", QStringLiteral("参数错误")}});
    }
    return json({{"status", 1},
                 {"msg", QStringLiteral("查询成功")},
                 {"data", coursePage(userId, pageNow, pageSize, request.value(QStringLiteral("keywords")))}});
}

LoopbackServer::Reply ScheduleData::applyReply(const LoopbackServer::Request &request) {
    const QString userId = request.value(QStringLiteral("userId"));
    const QString eventId = request.value(QStringLiteral("eventId"));
    if (!isUserId(userId)) {
        return json({{"status", 0}, {"msg", QStringLiteral("参数错误")}});
    }
    const std::lock_guard lock(mutex_);
    const bool known = std::any_of(courses_.cbegin(), courses_.cend(),
                                   [&](const Course &course) { return course.eventId == eventId; });
    // Tested before applied_[userId] is touched, so an unknown course leaves no empty entry for
    // the user.
    if (!known) {
        return json({{"status", 0}, {"msg", QStringLiteral("课程不存在")}});
    }
    // Applications are kept apart from the events: applying changes "isApply" in coursePage but
    // adds nothing to the user's week. A second application for the same course is refused and
    // changes nothing.
    QSet<QString> &mine = applied_[userId];
    if (mine.contains(eventId)) {
        return json({{"status", 0}, {"msg", QStringLiteral("该课程已申请")}});
    }
    mine.insert(eventId);
    return json({{"status", 1}, {"msg", QStringLiteral("申请成功")}});
}

// ---- Event editing ----------------------------------------------------------------------------

void ScheduleData::setUnitsSource(UnitsSource source) {
    const std::lock_guard lock(mutex_);
    unitsSource_ = std::move(source);
}

// Lists the periods under "eventTimeEntity", the same key that insertEventReply reads, so the app
// gets an event in the shape in which it sends one. Members and circle are left out.
QJsonObject ScheduleData::eventDetailJson(const Event &event) {
    QJsonArray periods;
    for (const Period &p : event.periods) {
        periods.append(QJsonObject{{"accountId", event.accountId},
                                   {"eventTimeId", p.eventTimeId},
                                   {"eventId", event.eventId},
                                   {"isAllDay", p.isAllDay},
                                   {"eventPlace", p.eventPlace},
                                   {"beginDate", p.beginDate},
                                   {"endDate", p.endDate},
                                   {"cycleValue", p.cycleValue}});
    }
    return QJsonObject{{"accountId", event.accountId}, {"accountName", event.accountName},
                       {"eventName", event.eventName}, {"eventId", event.eventId},
                       {"eventType", event.eventType}, {"color", event.color},
                       {"eventUnit", event.eventUnit}, {"remindWay", event.remindWay},
                       {"remark", event.remark},       {"isPublic", event.isPublic},
                       {"eventTimeEntity", periods}};
}

// Checks the whole request before anything is stored, lets saveEvent change the store, and deals
// with the chat circle only after that lock is released. `created` and `renamed` carry the work
// left over out of saveEvent; both stay empty when it refuses.
LoopbackServer::Reply ScheduleData::insertEventReply(const LoopbackServer::Request &request) {
    const QJsonDocument document = QJsonDocument::fromJson(request.value(QStringLiteral("jsonString")).toUtf8());
    const QJsonObject body = document.object();
    const QString userId = body.value(QStringLiteral("accountId")).toString();
    const auto text = [&body](const char *key) { return body.value(QLatin1String(key)).toString(); };
    const QString type = text("eventType");
    // Text that is not a JSON object gives an empty object, so the fields above can be read before
    // this test refuses the request.
    if (!document.isObject() || !isUserId(userId) || text("eventName").trimmed().isEmpty() ||
        !QStringList{"1", "2", "3", "4"}.contains(type)) {
        return json({{"status", 0}, {"msg", QStringLiteral("参数错误")}});
    }
    QList<Period> incoming;
    for (const QJsonValue &value : body.value(QStringLiteral("eventTimeEntity")).toArray()) {
        const QJsonObject object = value.toObject();
        Period p;
        p.eventTimeId = object.value(QStringLiteral("eventTimeId")).toString();
        // Only the text "1" counts as all-day. A JSON number 1 reads as an empty string here and
        // so becomes "0".
        p.isAllDay = object.value(QStringLiteral("isAllDay")).toString() == QLatin1String("1") ? QStringLiteral("1")
                                                                                             : QStringLiteral("0");
        p.eventPlace = object.value(QStringLiteral("eventPlace")).toString();
        p.beginDate = scheduleStoredTime(object.value(QStringLiteral("beginDate")).toString());
        p.endDate = scheduleStoredTime(object.value(QStringLiteral("endDate")).toString());
        p.cycleValue = object.value(QStringLiteral("cycleValue")).toString();
        // One bad period refuses the whole request, so an event is not saved with only some of its
        // periods.
        if (p.beginDate.isEmpty() || p.endDate.isEmpty() || !scheduleIsCycle(p.cycleValue)) {
            return json({{"status", 0}, {"msg", QStringLiteral("时段时间有误")}});
        }
        incoming.append(p);
    }
    // This holds for changes as well as new events: a request that only names periods to remove is
    // refused.
    if (incoming.isEmpty()) {
        return json({{"status", 0}, {"msg", QStringLiteral("请输入时段")}});
    }
    const QStringList removed = text("delEventTimeids").split(QLatin1Char(','), Qt::SkipEmptyParts);
    QString created;
    Renamed renamed;
    const LoopbackServer::Reply reply = saveEvent(userId, body, incoming, removed, &created, &renamed);
    // ensureCircle takes the store's mutex itself, so it can run only now that saveEvent has
    // released it.
    if (!created.isEmpty()) {
        ensureCircle(created);
    }
    if (!renamed.circleId.isEmpty()) {
        // The event's circle carries the event's name: it is renamed on the chat module (and the
        // messaging server) with it, outside the store's lock.
        decltype(EventCircles::rename) rename;
        {
            const std::lock_guard lock(mutex_);
            rename = circles_.rename;
        }
        // The function may be unset; then only the event's own name has changed.
        if (rename) {
            rename(renamed.circleId, renamed.name);
        }
    }
    return reply;
}

// Creates an event when the body has no eventId and otherwise changes the user's own one. It
// relies on insertEventReply for checking name, type and periods. *created is set for a new event,
// *renamed when an event that has a circle gets another name.
LoopbackServer::Reply ScheduleData::saveEvent(const QString &userId, const QJsonObject &body, QList<Period> incoming,
                                              const QStringList &removed, QString *created, Renamed *renamed) {
    const auto text = [&body](const char *key) { return body.value(QLatin1String(key)).toString(); };
    const std::lock_guard lock(mutex_);
    seedLocked(userId);
    const QString eventId = text("eventId");
    if (eventId.isEmpty()) {
        Event event;
        event.accountId = userId;
        event.accountName = text("accountName").isEmpty() ? scheduleUserName(userId) : text("accountName");
        event.realName = scheduleUserName(userId);
        event.eventName = text("eventName").trimmed();
        event.eventType = text("eventType");
        event.color = scheduleColorOfType(event.eventType);
        event.eventUnit = text("eventUnit");
        event.remindWay = text("remindWay");
        event.remark = text("remark");
        event.isPublic = text("isPublic") == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
        // Ids sent with a new event are dropped, so addEventLocked hands out fresh ones and no
        // period shares the id of a stored one.
        for (Period &p : incoming) {
            p.eventTimeId.clear();
        }
        event.periods = incoming;
        event.made = true;
        *created = addEventLocked(userId, event);
        return json({{"status", 1}, {"msg", QStringLiteral("保存成功")}, {"data", QJsonObject{{"eventId", *created}}}});
    }
    for (Event &stored : events_[userId]) {
        if (stored.eventId != eventId) {
            continue;
        }
        // In the user's own list a foreign accountId is that of a system course, which can be
        // deleted but not edited. An event the user has only joined is not in this list and ends
        // in the last answer below.
        if (stored.accountId != userId) {
            return json({{"status", 0}, {"msg", QStringLiteral("无权修改该事件")}});
        }
        const QString name = text("eventName").trimmed();
        // Compared before the name is overwritten, since the old one is gone afterwards.
        if (name != stored.eventName && !stored.circleId.isEmpty()) {
            *renamed = {stored.circleId, name};
        }
        // Type and colour are not taken over from the request; they stay as they were when the
        // event was made.
        stored.eventName = name;
        stored.eventUnit = text("eventUnit");
        stored.remindWay = text("remindWay");
        stored.remark = text("remark");
        stored.isPublic = text("isPublic") == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
        // Removal comes before the merge, so a period that is both sent and listed as removed
        // finds no match and is kept out by the last test of the loop.
        stored.periods.removeIf([&](const Period &p) { return removed.contains(p.eventTimeId); });
        // A known id replaces the stored period; one without an id, or with an unknown id not
        // listed as removed, is appended under a new number. With 5 and 6 stored, 5 removed, and
        // 5, 6 and one without an id sent, 5 goes, 6 is replaced and the last is added. Stored
        // periods the request does not mention stay.
        for (Period &p : incoming) {
            auto it = std::find_if(stored.periods.begin(), stored.periods.end(),
                                   [&](const Period &q) { return !p.eventTimeId.isEmpty() && q.eventTimeId == p.eventTimeId; });
            if (it != stored.periods.end()) {
                *it = p;
            } else if (p.eventTimeId.isEmpty() || !removed.contains(p.eventTimeId)) {
                p.eventTimeId = QString::number(nextPeriodId_++);
                stored.periods.append(p);
            }
        }
        return json({{"status", 1}, {"msg", QStringLiteral("保存成功")}, {"data", QJsonObject{{"eventId", eventId}}}});
    }
    return json({{"status", 0}, {"msg", QStringLiteral("事件不存在")}});
}

// Searches only what the user may see, so an event of strangers gets the same answer as an unknown
// id. isPublic plays no part in this.
LoopbackServer::Reply ScheduleData::eventByIdReply(const LoopbackServer::Request &request) {
    const QString userId = request.value(QStringLiteral("userId"));
    const QString eventId = request.value(QStringLiteral("eventId"));
    if (!isUserId(userId) || !isUserId(eventId)) {
        return json({{"status", 0}, {"msg", QStringLiteral("参数错误")}});
    }
    const std::lock_guard lock(mutex_);
    seedLocked(userId);
    for (const Event *shown : visibleLocked(userId)) {
        const Event &event = *shown;
        if (event.eventId == eventId) {
            return json({{"status", 1}, {"msg", QStringLiteral("查询成功")}, {"data", eventDetailJson(event)}});
        }
    }
    return json({{"status", 0}, {"msg", QStringLiteral("事件不存在")}});
}

// Finds the period twice: first for the event's id, then, once ensureCircle has run without the
// lock, for the data. Pointers from the first search cannot be used after its lock is released.
LoopbackServer::Reply ScheduleData::eventTimeByIdReply(const LoopbackServer::Request &request) {
    const QString userId = request.value(QStringLiteral("userId"));
    const QString eventTimeId = request.value(QStringLiteral("eventTimeId"));
    if (!isUserId(userId) || !isUserId(eventTimeId)) {
        return json({{"status", 0}, {"msg", QStringLiteral("参数错误")}});
    }
    QString eventId;
    {
        const std::lock_guard lock(mutex_);
        seedLocked(userId);
        const Period *period = nullptr;
        const Event *shown = eventOfPeriodLocked(userId, eventTimeId, &period);
        // An empty id is harmless in the next step, as ensureCircle returns when it finds no
        // event.
        eventId = shown ? shown->eventId : QString();
    }
    // The detail hands out the event's circle: an event of the sample gets it now.
    ensureCircle(eventId);
    const std::lock_guard lock(mutex_);
    const Period *period = nullptr;
    const Event *shown = eventOfPeriodLocked(userId, eventTimeId, &period);
    if (!shown) {
        // A period of an event someone else still has: the user was taken out of its people.
        for (auto it = events_.cbegin(); it != events_.cend(); ++it) {
            for (const Event &other : it.value()) {
                for (const Period &p : other.periods) {
                    // Asks only whether the period exists at all, so a user who was never a member
                    // gets this answer too.
                    if (p.eventTimeId == eventTimeId) {
                        return json({{"status", 0}, {"msg", QStringLiteral("您不是该事件的成员")}});
                    }
                }
            }
        }
        return json({{"status", 0}, {"msg", QStringLiteral("时段不存在")}});
    }
    const Event &e = *shown;
    const Period &p = *period;
    const QDateTime begin = QDateTime::fromString(p.beginDate, kScheduleDateTime);
    const QDateTime end = QDateTime::fromString(p.endDate, kScheduleDateTime);
    // Built from the period, not from one chosen occurrence: the run date and both stamps use the
    // begin date, with the end time set on that same day. For a course of a whole semester
    // endStamp is therefore on the first day, while endDate gives the last one.
    const QJsonObject data{
        {"eventType", e.eventType},
        {"endTime", end.time().toString(QStringLiteral("HH:mm"))},
        {"realName", e.realName},
        {"begingStamp", scheduleStamp(begin.date(), begin.time())},
        {"endStamp", scheduleStamp(begin.date(), end.time())},
        {"isSystem", e.isSystem},
        {"runDate", begin.date().toString(kScheduleDate)},
        {"easemobGroupId", e.easemobGroupId},
        {"eventTimeId", p.eventTimeId},
        {"eventId", e.eventId},
        {"eventName", e.eventName},
        {"circleId", e.circleId},
        {"color", e.color},
        {"isAllDay", p.isAllDay},
        {"eventPlace", p.eventPlace},
        {"cycleValue", p.cycleValue},
        {"beginDate", begin.date().toString(kScheduleDate)},
        {"endDate", end.date().toString(kScheduleDate)},
        {"accountId", e.accountId},
        {"beginTime", begin.time().toString(QStringLiteral("HH:mm"))},
        {"eventUnit", e.eventUnit},
    };
    return json({{"status", 1}, {"msg", QStringLiteral("查询成功")}, {"data", data}});
}

LoopbackServer::Reply ScheduleData::deleteEventReply(const LoopbackServer::Request &request) {
    const QString userId = request.value(QStringLiteral("userId"));
    const QString eventId = request.value(QStringLiteral("eventId"));
    if (!isUserId(userId) || !isUserId(eventId)) {
        return json({{"status", 0}, {"msg", QStringLiteral("参数错误")}});
    }
    QString circleId;
    std::function<void(const QString &)> dissolve;
    std::function<void(const QString &)> deleted;
    // The lambda is called at once, so the lock it takes is released before the circle functions
    // run. The circle's id and the functions are copied out of it, as the event itself is gone by
    // then.
    const LoopbackServer::Reply reply = [&] {
        const std::lock_guard lock(mutex_);
        seedLocked(userId);
        QList<Event> &mine = events_[userId];
        for (qsizetype i = 0; i < mine.size(); ++i) {
            if (mine.at(i).eventId != eventId) {
                continue;
            }
            // A system course is the user's own copy: it may leave the schedule.
            if (mine.at(i).accountId != userId && mine.at(i).isSystem != QLatin1String("1")) {
                return json({{"status", 0}, {"msg", QStringLiteral("无权删除该事件")}});
            }
            circleId = mine.at(i).circleId;
            dissolve = circles_.dissolve;
            // Reported only when an owner deletes the event; with a system course the user merely
            // drops a copy.
            if (mine.at(i).accountId == userId) {
                deleted = circles_.deleted;
            }
            // The circle's id has to be read before this. Returning right after also means the
            // loop does not go on with shifted indexes.
            mine.removeAt(i);
            return json({{"status", 1}, {"msg", QStringLiteral("删除成功")}});
        }
        // Not in the user's own list: a joined event is visible and may not be deleted, while one
        // the user cannot see is reported as missing.
        for (const Event *shown : visibleLocked(userId)) {
            if (shown->eventId == eventId) {
                return json({{"status", 0}, {"msg", QStringLiteral("无权删除该事件")}});
            }
        }
        return json({{"status", 0}, {"msg", QStringLiteral("事件不存在")}});
    }();
    // The id and both functions are set only when an event was removed, so a refused request calls
    // neither of them.
    if (!circleId.isEmpty() && dissolve) {
        dissolve(circleId);
    }
    if (deleted) {
        deleted(eventId);
    }
    return reply;
}

LoopbackServer::Reply ScheduleData::unitsReply(const LoopbackServer::Request &request) {
    const QString userId = request.value(QStringLiteral("userId"));
    if (!isUserId(userId)) {
        return json({{"status", 0}, {"msg", QStringLiteral("参数错误")}});
    }
    // Copied under the lock but called without it, so a slow source does not hold up other
    // requests and one that calls back into this store does not wait on its own lock.
    UnitsSource source;
    {
        const std::lock_guard lock(mutex_);
        source = unitsSource_;
    }
    QJsonArray rows;
    // Without a source the reply is still a success, with an empty list.
    for (const Unit &unit : source ? source(userId) : QList<Unit>()) {
        rows.append(QJsonObject{{"statusId", unit.statusId}, {"school", unit.name}, {"statusTime", unit.time}});
    }
    return json({{"status", 1}, {"msg", QStringLiteral("查询成功")}, {"data", rows}});
}
