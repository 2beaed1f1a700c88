/*
 * Computes a set of training courses once and answers the course endpoints from it: search,
 * detail, and each user's bookings and collections. install() binds the endpoints to handlers; a
 * handler first resolves the user through the session table and returns the refusal if there is
 * none, then reads or changes the shared data and builds its JSON on rowObject(). Searching works
 * on a copy of the course list, while the other handlers hold mutex_ as long as they touch the
 * courses or the per-user tables. Bookings and collections live in memory and end with the object.
 */
#include "tools/devserver/lib/TrainData.h"

#include "tools/devserver/lib/JobData.h"
#include "tools/devserver/lib/StatusReplies.h"

#include <QJsonArray>

#include <algorithm>

namespace {

constexpr const char *kTrainTopics[] = {"初级会计实务",   "Java开发工程师", "雅思7分冲刺",   "平面设计入门",
                                   "考研英语强化",   "Python数据分析", "教师资格证面试", "网页前端开发",
                                   "日语N2直通车",   "室内设计实战",   "普通话水平测试", "新媒体运营"};
constexpr const char *kTrainTeachers[] = {"王老师", "李静", "张明远", "刘芳", "陈晓东", "赵敏"};
// Indexed by Course::classType, which runs from 1 to 4. The empty entry at 0 keeps code and index
// equal.
constexpr const char *kTrainClassTypes[] = {"", "全日制", "周末班", "晚班", "业余班"};
constexpr const char *kTrainCourseTypes[] = {"职业技能", "语言培训", "学历提升", "资格认证"};
// The organisations: companies of the jobs module.
constexpr int kTrainOrganisations[] = {503, 505, 501, 502, 512, 508};
// Six of every eight courses are in 西安市's districts; the others in other cities.
constexpr const char *kTrainXianDistricts[] = {"610113", "610103", "610112", "610104", "610102", "610116"};
constexpr const char *kTrainOtherAreas[] = {"610402", "110101", "610302", "310115"};
constexpr const char *kTrainSampleAccounts[] = {"10001", "10002"};
// Days from today within which each start-time code ("1" 一周之内 … "4" 一个月内) starts.
constexpr int kTrainWithinDays[] = {0, 7, 14, 21, 30};

using StatusReplies::answer;
using StatusReplies::positive;
using StatusReplies::timeText;

// One page (1-based) of a list with "page" beside the rows.
LoopbackServer::Reply trainPageReply(const QList<QJsonObject> &rows, const QString &pageNow, const QString &pageSize) {
    // The size divides in the page count below, so it must be at least 1.
    const int size = positive(pageSize, 10, TrainData::kPageSizeLimit);
    const int page = positive(pageNow, 1, 100000);
    const int total = int(rows.size());
    QJsonArray data;
    // Page 2 of 40 rows at size 10 takes the rows 10 to 19. The bounds are computed in 64 bits so
    // that the products cannot overflow an int. A page past the end leaves the array empty but
    // still reports the true counts.
    for (qint64 i = qint64(page - 1) * size; i < total && i < qint64(page) * size; ++i) {
        data.append(rows.at(int(i)));
    }
    // The page count rounds up: 41 rows at size 10 give (41 + 9) / 10 = 5 pages, and no rows give
    // 0.
    return StatusReplies::json({{QStringLiteral("status"), 1},
                                {QStringLiteral("msg"), QString()},
                                {QStringLiteral("page"), QJsonObject{{QStringLiteral("pageCount"), (total + size - 1) / size},
                                                                     {QStringLiteral("totalCount"), total}}},
                                {QStringLiteral("data"), data}});
}

}  // namespace

// The clock is read through now_, not through the parameter, which has been moved from by then;
// this relies on now_ being declared before start_. Apart from the dates, the fields are derived
// from the index i and not from a random source, so a course keeps its id and price from run to
// run. No lock is taken because no other thread can know the object yet.
TrainData::TrainData(std::shared_ptr<DevSessions> sessions, int count, Now now)
    : sessions_(std::move(sessions)), now_(std::move(now)), start_(now_()) {
    const QDate today = start_.date();
    for (int i = 0; i < count; ++i) {
        Course c;
        c.courseId = QString::number(7001 + i);
        const int topics = int(std::size(kTrainTopics));
        // The topics repeat after twelve courses, and a repeat gets a number to stay distinct: i =
        // 12 has the first topic again with 12 / 12 + 1 = 2 in its suffix.
        c.courseName = QString::fromUtf8(kTrainTopics[i % topics]) +
                       (i >= topics ? QStringLiteral("（%1期）").arg(i / topics + 1) : QString());
        c.companyId = QString::number(kTrainOrganisations[i % int(std::size(kTrainOrganisations))]);
        c.companyName = JobData::companyNameOf(c.companyId);
        c.companyTel = JobData::companyTelephoneOf(c.companyId);
        // Adding i / 8 shifts the district by one in each group of eight: i = 0 takes entry 0,
        // while i = 8 takes (1 + 8) % 6 = 3. The indexes 6 and 7 of a group share one entry of the
        // other areas.
        c.areaCode = i % 8 < 6 ? QString::fromLatin1(kTrainXianDistricts[(i / 8 + i) % 6])
                               : QString::fromLatin1(kTrainOtherAreas[(i / 8) % int(std::size(kTrainOtherAreas))]);
        // Prices stay from 600 to 4799 and wrap round, so they do not simply rise with the index:
        // i = 11 costs 4670, i = 12 costs 840.
        c.price = 600 + (i * 370) % 4200;
        c.classType = 1 + i % 4;
        // Every seventh course (from the fourth) started before the run; the others start over
        // the next two months.
        c.ended = i % 7 == 3;
        // Course i = 3 began 8 days ago; i = 1 begins in 2 + 5 = 7 days. Courses that have not
        // ended begin 2 to 59 days after the run's start, which gives the start-time filter
        // something to find on both sides of its 30-day limit.
        c.beginTime = QDateTime(today.addDays(c.ended ? -(5 + i) : 2 + (i * 5) % 58), QTime(9, 0));
        c.hasVideo = i % 3 == 0;
        c.hasContact = i % 2 == 0;
        c.views = 12 + (i * 53) % 300;
        c.teacherName = QString::fromUtf8(kTrainTeachers[i % int(std::size(kTrainTeachers))]);
        c.courseType = QString::fromUtf8(kTrainCourseTypes[i % int(std::size(kTrainCourseTypes))]);
        c.industry = QStringLiteral("教育培训");
        // Every fifth course has no enrolment figure, so clients also meet the empty value.
        c.enrollment = i % 5 == 4 ? QString() : QString::number(20 + (i % 4) * 10);
        c.classHour = QString::number(24 + (i % 6) * 8);
        c.classroom = QStringLiteral("%1教室%2").arg(c.companyName.left(2)).arg(101 + i % 9);
        // The arguments are passed in one arg() call, which replaces the markers in a single pass.
        // A percent sign inside an inserted name is therefore not taken for a marker, as it could
        // be with chained calls.
        c.courseDetail = QStringLiteral("%1：由%2主讲，%3授课，共%4课时。课程注重实操，配套讲义与练习，"
                                        "结课后可获得结业证书。")
                             .arg(c.courseName, c.teacherName, QString::fromUtf8(kTrainClassTypes[c.classType]), c.classHour);
        courses_.append(c);
    }
}

// The server is kept as a plain pointer and the handlers capture this, so both objects must live
// as long as requests are being answered.
void TrainData::install(LoopbackServer &server) {
    server_ = &server;
    const auto on = [&](const char *endpoint, LoopbackServer::Handler handler) {
        server.route(QString::fromLatin1(kModule), QString::fromLatin1(endpoint), std::move(handler));
    };
    on("searchtrain.json", [this](const Request &r) { return searchReply(r); });
    on("querycoursedetails.json", [this](const Request &r) { return detailReply(r); });
    // Bookings and collections have the same record type and list format; the flag picks the
    // table.
    on("queryenroll.json", [this](const Request &r) { return keptListReply(r, true); });
    on("querycollect.json", [this](const Request &r) { return keptListReply(r, false); });
    on("addoperate.json", [this](const Request &r) { return addReply(r); });
    on("deloperate.json", [this](const Request &r) { return removeReply(r); });
}

// Both parts are inserted in one pass, so a percent sign in the base URL cannot disturb the course
// id. Course 7001 gets a path ending in "trial-7001.mp4".
QString TrainData::videoPath(const QString &baseUrl, const QString &courseId) {
    return QStringLiteral("%1/lomira-mobile2/upload/train/trial-%2.mp4").arg(baseUrl, courseId);
}

// Returns a copy taken under the lock, so callers can walk it while detailReply() counts views.
// The mutex is not recursive: neither this method nor search(), which calls it, may be used with
// mutex_ held.
QList<TrainData::Course> TrainData::courses() const {
    const std::lock_guard lock(mutex_);
    return courses_;
}

QList<TrainData::Course> TrainData::search(const QString &keyWord, const QString &city, const QString &price,
                                           const QString &classType, const QString &classTime) const {
    const QString keyword = keyWord.trimmed();
    const QString area = city.trimmed();
    bool typeOk = false;
    // Text that is not a number clears the flag, and the filter is then skipped rather than
    // matched against 0.
    const int type = classType.toInt(&typeOk);
    bool timeOk = false;
    const int time = classTime.toInt(&timeOk);
    // The clock is read anew for each search while the start dates stay fixed, so during a long
    // run courses move into nearer windows and finally into the past.
    const QDate today = now_().date();
    QList<Course> found;
    for (const Course &c : courses()) {
        if (!keyword.isEmpty() && !c.courseName.contains(keyword, Qt::CaseInsensitive) &&
            !c.companyName.contains(keyword, Qt::CaseInsensitive)) {
            continue;
        }
        // Area codes nest by prefix: "6101" finds "610113" and "610103" but not "610402", and a
        // full six-digit code finds just its own district.
        if (!area.isEmpty() && !c.areaCode.startsWith(area)) {
            continue;
        }
        if (typeOk && type >= 1 && type <= 4 && c.classType != type) {
            continue;
        }
        if (timeOk && time >= 1 && time <= 5) {
            // Codes 1 to 4 are windows that contain one another: a course starting in 10 days fits
            // 2, 3 and 4 but not 1. Code 5 means more than 30 days ahead. The lower bound of 0
            // drops courses whose start has passed since the run began, as their ended flag does
            // not change.
            const qint64 days = today.daysTo(c.beginTime.date());
            const bool fits = time == 5 ? days > 30 : days >= 0 && days <= kTrainWithinDays[time];
            // Ended courses are left out only when a start time is asked for; other searches still
            // list them.
            if (c.ended || !fits) {
                continue;
            }
        }
        found.append(c);
    }
    if (price == QLatin1String("1") || price == QLatin1String("2")) {
        const bool rising = price == QLatin1String("1");
        // The sort is stable so that equal prices keep their creation order. Each page request
        // runs the search again, and a changing order would repeat or lose rows between pages.
        std::stable_sort(found.begin(), found.end(), [rising](const Course &a, const Course &b) {
            return rising ? a.price < b.price : a.price > b.price;
        });
    }
    return found;
}

// The fields shared by the search rows, the details and the kept lists. Numbers are sent as
// strings. "tid" is the course id here; keptListReply() replaces it with the record's own id.
QJsonObject TrainData::rowObject(const Course &c) const {
    return QJsonObject{{QStringLiteral("tid"), c.courseId},
                       {QStringLiteral("courseId"), c.courseId},
                       {QStringLiteral("courseName"), c.courseName},
                       {QStringLiteral("companyName"), c.companyName},
                       {QStringLiteral("companyId"), c.companyId},
                       {QStringLiteral("coursePrice"), QString::number(c.price)},
                       {QStringLiteral("classType"), QString::fromUtf8(kTrainClassTypes[c.classType])},
                       {QStringLiteral("isOverdue"), c.ended ? QStringLiteral("1") : QStringLiteral("0")},
                       {QStringLiteral("picPath"), QString()},
                       {QStringLiteral("browseCnt"), QString::number(c.views)}};
}

// The pointer leads into courses_ and must not be used after the lock is released: the list is
// implicitly shared with the copies courses() hands out, and a later change may move it to new
// storage.
const TrainData::Course *TrainData::courseLocked(const QString &courseId) const {
    for (const Course &c : courses_) {
        if (c.courseId == courseId) {
            return &c;
        }
    }
    return nullptr;
}

// Returns null both for a user without any record and for a course that user has not kept. The
// pointer is good only until the table changes or the lock is released.
const TrainData::Kept *TrainData::keptLocked(const QHash<QString, QList<Kept>> &kept, const QString &user,
                                             const QString &courseId) const {
    const auto found = kept.constFind(user);
    if (found == kept.constEnd()) {
        return nullptr;
    }
    for (const Kept &k : found.value()) {
        if (k.courseId == courseId) {
            return &k;
        }
    }
    return nullptr;
}

TrainData::Reply TrainData::searchReply(const Request &request) const {
    Reply refusal;
    // The user is needed only to admit the request; the rows are the same for everybody. No lock
    // is taken here because search() takes it.
    if (StatusReplies::actingUser(*sessions_, request, &refusal).isEmpty()) {
        return refusal;
    }
    const QList<Course> found =
        search(request.value(QStringLiteral("keyWord")), request.value(QStringLiteral("city")),
               request.value(QStringLiteral("coursePrice")), request.value(QStringLiteral("classType")),
               request.value(QStringLiteral("classTime")));
    QList<QJsonObject> rows;
    for (const Course &c : found) {
        rows.append(rowObject(c));
    }
    return trainPageReply(rows, request.value(QStringLiteral("pageNow")), request.value(QStringLiteral("pageSize")));
}

TrainData::Reply TrainData::detailReply(const Request &request) {
    Reply refusal;
    const QString user = StatusReplies::actingUser(*sessions_, request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    const std::lock_guard lock(mutex_);
    const QString courseId = request.value(QStringLiteral("courseId"));
    // Searches through a mutable iterator instead of courseLocked(), because the view count is
    // changed next.
    auto found = std::find_if(courses_.begin(), courses_.end(), [&](const Course &c) { return c.courseId == courseId; });
    if (found == courses_.end()) {
        return StatusReplies::refuse(QStringLiteral("课程不存在"));
    }
    // Counted before the row is built, so the answer already includes this view.
    ++found->views;
    const Course &c = *found;
    const Kept *collection = keptLocked(collections_, user, c.courseId);
    // The contact is the other sample account, so each of the two can reach the other.
    const QString contact =
        user == QLatin1String(kTrainSampleAccounts[1]) ? QString::fromLatin1(kTrainSampleAccounts[0]) : QString::fromLatin1(kTrainSampleAccounts[1]);
    QJsonObject detail = rowObject(c);
    const QString base = server_ ? server_->baseUrl() : QStringLiteral("http://127.0.0.1");
    detail.insert(QStringLiteral("videoPath"), c.hasVideo ? videoPath(base, c.courseId) : QString());
    detail.insert(QStringLiteral("videoName"), c.hasVideo ? QStringLiteral("%1试听").arg(c.courseName) : QString());
    detail.insert(QStringLiteral("contactAccountId"), c.hasContact ? contact : QString());
    detail.insert(QStringLiteral("companyTel"), c.companyTel);
    detail.insert(QStringLiteral("courseDetail"), c.courseDetail);
    detail.insert(QStringLiteral("teacherName"), c.teacherName);
    detail.insert(QStringLiteral("beginTime"), timeText(c.beginTime));
    detail.insert(QStringLiteral("industry"), c.industry);
    detail.insert(QStringLiteral("courseType"), c.courseType);
    detail.insert(QStringLiteral("enrollment"), c.enrollment);
    detail.insert(QStringLiteral("classHour"), c.classHour);
    detail.insert(QStringLiteral("classroom"), c.classroom);
    // Both states belong to the asking user. The collection's id is sent along because
    // removeReply() needs it, not the course id.
    detail.insert(QStringLiteral("isEnroll"), keptLocked(bookings_, user, c.courseId) ? QStringLiteral("1") : QStringLiteral("0"));
    detail.insert(QStringLiteral("isCollect"), collection ? QStringLiteral("1") : QStringLiteral("0"));
    detail.insert(QStringLiteral("collectId"), collection ? collection->id : QString());
    return answer(detail);
}

TrainData::Reply TrainData::keptListReply(const Request &request, bool bookings) const {
    Reply refusal;
    const QString user = sessions_->recordOwner(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    const std::lock_guard lock(mutex_);
    QList<QJsonObject> rows;
    // value() gives an empty list for a user without records, which leads to an empty page and
    // adds nothing to the table.
    for (const Kept &k : (bookings ? bookings_ : collections_).value(user)) {
        if (const Course *c = courseLocked(k.courseId)) {
            QJsonObject row = rowObject(*c);
            // insert() replaces the course id that rowObject() put under this key.
            row.insert(QStringLiteral("tid"), k.id);
            row.insert(QStringLiteral("time"), timeText(k.when));
            rows.append(row);
        }
    }
    return trainPageReply(rows, request.value(QStringLiteral("pageNow")), request.value(QStringLiteral("pageSize")));
}

// Type "2" adds a collection and "3" a booking. The duplicate check and the insertion happen under
// one lock, so two simultaneous requests cannot both add the same course.
TrainData::Reply TrainData::addReply(const Request &request) {
    Reply refusal;
    const QString user = sessions_->recordOwner(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    const QString type = request.value(QStringLiteral("type"));
    if (type != QLatin1String("2") && type != QLatin1String("3")) {
        return StatusReplies::refuse(QStringLiteral("参数错误"));
    }
    const std::lock_guard lock(mutex_);
    const QString courseId = request.value(QStringLiteral("courseId"));
    const Course *course = courseLocked(courseId);
    if (!course) {
        return StatusReplies::refuse(QStringLiteral("课程不存在"));
    }
    const bool booking = type == QLatin1String("3");
    QHash<QString, QList<Kept>> &kept = booking ? bookings_ : collections_;
    if (keptLocked(kept, user, courseId)) {
        return StatusReplies::refuse(booking ? QStringLiteral("您已经预约过了") : QStringLiteral("您已经收藏过了"));
    }
    // An ended course cannot be booked but can still be collected.
    if (booking && course->ended) {
        return StatusReplies::refuse(QStringLiteral("课程已结束，不能预约"));
    }
    // Bookings and collections draw from one counter, so an id never names a record in both
    // tables.
    const QString id = QString::number(nextId_++);
    // Newest first is the order keptListReply() shows. The index operator creates the user's list
    // on the first addition.
    kept[user].prepend(Kept{id, courseId, now_()});
    // A collection's answer carries its id, by which it is removed again.
    return StatusReplies::json({{QStringLiteral("status"), 1},
                                {QStringLiteral("msg"), booking ? QStringLiteral("预约成功") : id},
                                {QStringLiteral("data"), QJsonObject{}}});
}

// Looks only among the user's own collections, so a booking's id or another user's collection id
// is refused like an unknown one. An unchanged list size tells that nothing matched.
TrainData::Reply TrainData::removeReply(const Request &request) {
    Reply refusal;
    const QString user = sessions_->recordOwner(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    const QString id = request.value(QStringLiteral("oId"));
    const std::lock_guard lock(mutex_);
    QList<Kept> &kept = collections_[user];
    const qsizetype before = kept.size();
    kept.removeIf([&](const Kept &k) { return k.id == id; });
    if (kept.size() == before) {
        return StatusReplies::refuse(QStringLiteral("收藏不存在"));
    }
    return StatusReplies::done(QStringLiteral("取消成功"));
}
