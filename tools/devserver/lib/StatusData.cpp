/*
 * Keeps each user's study, training and work statuses in memory and serves the endpoints that
 * list, show, save, hide and delete them, along with the experiences attached to work statuses.
 * The constructor fills the store from a sample file, and install binds the endpoints to the reply
 * methods. A reply first settles the acting user, then checks its input where it has rules for it,
 * and then reads or changes that user's list. The lists and id counters are shared between
 * requests and guarded by mutex_, which some helpers take themselves and others expect to be held
 * already. Changes live in memory and are not written back to the sample file.
 */
#include "tools/devserver/lib/StatusData.h"

#include "tools/devserver/lib/StatusReplies.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

namespace {

// Year first with padded month and day, so that comparing two dates as text also orders them in
// time; the sorting by time relies on this.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// The form fields of each kind's add and update, with the detail key each is kept under.
struct FieldMap {
    const char *form;
    const char *detail;
    bool required;
};
// The form and the stored detail may name the same value differently: schoolName is kept as name
// and positionName as postName, and the detail reply sends the stored names.
const QList<FieldMap> kStudyFields{{"schoolName", "name", true},        {"dept", "dept", false},
                                   {"professional", "professional", false}, {"className", "className", true},
                                   {"studentNo", "studentNo", true},      {"positionName", "postName", false},
                                   {"postLevel", "postLevel", true}};
const QList<FieldMap> kTrainingFields{{"position1Name", "name", true},
                                      {"position4Name", "position4Name", true},
                                      {"memberId", "memberId", true},
                                      {"content", "trainContent", false}};
const QList<FieldMap> kWorkFields{{"companyName", "companyName", true}, {"memberId", "memberId", true},
                                  {"industry", "industry", true},       {"dept", "dept", true},
                                  {"jobName", "workName", false},       {"responsibilities", "responsibilities", false}};

// Kinds "3" and "4", full-time and part-time work, share one set of fields, reached as the
// fallback for whatever is not "1" or "2".
const QList<FieldMap> &fieldsOf(const QString &kind) {
    if (kind == QLatin1String("1")) {
        return kStudyFields;
    }
    if (kind == QLatin1String("2")) {
        return kTrainingFields;
    }
    return kWorkFields;
}

// Work kinds differ from the others in two ways: their name is kept under companyName, and they
// alone are given experiences through the endpoints.
bool isWork(const QString &kind) {
    return kind == QLatin1String("3") || kind == QLatin1String("4");
}

// "yyyy-MM-dd" of a real day, as the app's date sheets write it.
bool isDay(const QString &text) {
    // A well-formed but impossible day such as "2023-02-30" is refused, and the length check holds
    // the text to the padded ten characters that sorting by text needs.
    return text.size() == 10 && QDate::fromString(text, kDateFormat).isValid();
}

// An empty list is a success too: status 1 with an empty data array.
LoopbackServer::Reply listOf(const QJsonArray &rows) {
    return StatusReplies::json(
        {{QStringLiteral("status"), 1}, {QStringLiteral("msg"), QStringLiteral("查询成功")}, {QStringLiteral("data"), rows}});
}

}  // namespace

// Loads the sample statuses, whose dates are given as days before today, so the sample keeps its
// age whatever day the server starts. With today at 2024-03-10, a daysAgo of 3 becomes 2024-03-07.
// today_ is fixed here and later age checks use it, so ages do not advance while the object lives.
StatusData::StatusData(const QString &dataDir, std::shared_ptr<DevSessions> sessions, const QDate &today)
    : sessions_(std::move(sessions)), today_(today) {
    QFile sample(QDir(dataDir).filePath(QStringLiteral("lomira-personal-mobile2/statuses-sample.json")));
    // Without the sample file the store simply starts empty; text that is not a JSON object
    // likewise yields no users.
    if (!sample.open(QIODevice::ReadOnly)) {
        return;
    }
    const QJsonObject users = QJsonDocument::fromJson(sample.readAll()).object();
    for (auto user = users.constBegin(); user != users.constEnd(); ++user) {
        for (const QJsonValue &value : user.value().toArray()) {
            // The bookkeeping keys are taken out of this copy one by one, so that what remains at
            // the end is exactly the status's detail. A missing daysAgo counts as 0, and a missing
            // hidden as shown.
            QJsonObject o = value.toObject();
            Status s;
            s.kind = o.take(QStringLiteral("kind")).toString();
            s.created = today_.addDays(-o.take(QStringLiteral("daysAgo")).toInt());
            s.time = s.created.toString(kDateFormat);
            s.shown = !o.take(QStringLiteral("hidden")).toBool();
            for (const QJsonValue &e : o.take(QStringLiteral("experiences")).toArray()) {
                const QJsonObject experience = e.toObject();
                // Experience ids come from one counter for all users and statuses, which lets an
                // experience be found later by its id without naming its status.
                s.experiences.append({QString::number(nextExperience_++),
                                      today_.addDays(-experience.value(QStringLiteral("daysAgo")).toInt()).toString(kDateFormat),
                                      experience.value(QStringLiteral("content")).toString()});
            }
            s.detail = o;
            add(user.key(), s);
        }
    }
}

// The handlers keep a pointer to this object, so it has to outlive the server's use of the routes.
// One method serves several endpoints, told apart by the kind and by the name of the id parameter;
// an empty id name makes saveReply add instead of update.
void StatusData::install(LoopbackServer &server) {
    const QString module = QString::fromLatin1(kModule);
    const auto route = [&server, &module](const char *endpoint, LoopbackServer::Handler handler) {
        server.route(module, QString::fromLatin1(endpoint), std::move(handler));
    };
    route("querystatuslist.json", [this](const Request &r) { return listReply(r); });
    route("delstatusbyid.json", [this](const Request &r) { return deleteReply(r); });
    route("updatedisplay.json", [this](const Request &r) { return displayReply(r); });
    route("querystudystatusdetails.json", [this](const Request &r) { return detailReply(r, "1", "studyId"); });
    route("querytrainstatusdetails.json", [this](const Request &r) { return detailReply(r, "2", "trainId"); });
    route("queryworkfullstatusdetails.json", [this](const Request &r) { return detailReply(r, "3", "workFullId"); });
    route("queryworkpartstatusdetails.json", [this](const Request &r) { return detailReply(r, "4", "workPartId"); });
    route("addstudystatusandupdatecircleversion5.json", [this](const Request &r) { return saveReply(r, "1", {}); });
    route("updatestudystatusandupdatecircleversion5.json",
          [this](const Request &r) { return saveReply(r, "1", "studyId"); });
    route("addtrainstatusandupdatecircleversion5.json", [this](const Request &r) { return saveReply(r, "2", {}); });
    route("updatetrainstatusandupdatecircleversion5.json",
          [this](const Request &r) { return saveReply(r, "2", "trainId"); });
    route("addworkfullstatusversion5.json", [this](const Request &r) { return saveReply(r, "3", {}); });
    route("updateworkfullstatusversion5.json", [this](const Request &r) { return saveReply(r, "3", "workFullId"); });
    route("addworkpartstatusversion5.json", [this](const Request &r) { return saveReply(r, "4", {}); });
    route("updateworkpartstatusversion5.json", [this](const Request &r) { return saveReply(r, "4", "workPartId"); });
    route("queryworkexpresslist.json", [this](const Request &r) { return experienceListReply(r); });
    route("addworkexpress.json", [this](const Request &r) { return experienceSaveReply(r, false); });
    route("updateworkexpress.json", [this](const Request &r) { return experienceSaveReply(r, true); });
    route("delworkexpressbyid.json", [this](const Request &r) { return experienceDeleteReply(r); });
}

// Gives the status its id and files it in the user's list, overwriting any id it came with. It
// takes mutex_ itself, so callers call it without holding the lock.
QString StatusData::add(const QString &userId, Status status) {
    const std::lock_guard lock(mutex_);
    status.id = QString::number(nextStatus_++);
    // Statuses saved through a form arrive without a creation day and get today's, while those
    // from the sample bring their own.
    if (!status.created.isValid()) {
        status.created = today_;
    }
    for (Experience &e : status.experiences) {
        if (e.id.isEmpty()) {
            e.id = QString::number(nextExperience_++);
        }
    }
    QList<Status> &list = statuses_[userId];
    // Being stable, the sort leaves statuses of the same day in the order they were added.
    list.append(status);
    // The timeline runs from the newest status down.
    std::stable_sort(list.begin(), list.end(), [](const Status &a, const Status &b) { return a.time > b.time; });
    return status.id;
}

// Returns a copy made under the lock, so callers can go through it without holding mutex_; a user
// with no statuses gets an empty list.
QList<StatusData::Status> StatusData::statuses(const QString &userId) const {
    const std::lock_guard lock(mutex_);
    return statuses_.value(userId);
}

QString StatusData::nameOf(const Status &status) {
    return status.detail.value(isWork(status.kind) ? QStringLiteral("companyName") : QStringLiteral("name")).toString();
}

// Reduces the shown statuses that have a name to id, name and month: a time of "2024-03-15" is cut
// to "2024-03". The order stays newest first.
QList<StatusData::Unit> StatusData::units(const QString &userId) const {
    QList<Unit> out;
    for (const Status &s : statuses(userId)) {
        if (s.shown && !nameOf(s).isEmpty()) {
            out.append({s.id, nameOf(s), s.time.left(7)});
        }
    }
    return out;
}

// The caller must hold mutex_ and keep it for as long as it uses the result, which points into the
// stored list; adding, sorting or removing can leave it pointing at another entry or at none. An
// empty kind matches all kinds. The search stays within the user's own list, so another user's id
// is not found.
StatusData::Status *StatusData::findLocked(const QString &userId, const QString &id, const QString &kind) {
    auto it = statuses_.find(userId);
    if (it == statuses_.end()) {
        return nullptr;
    }
    for (Status &s : it.value()) {
        if (s.id == id && (kind.isEmpty() || s.kind == kind)) {
            return &s;
        }
    }
    return nullptr;
}

// Shares the search of the other overload; the cast is confined here and the result is const
// again.
const StatusData::Status *StatusData::findLocked(const QString &userId, const QString &id, const QString &kind) const {
    return const_cast<StatusData *>(this)->findLocked(userId, id, kind);
}

// Returns the user the request acts for, or an empty string after filling *refusal. Callers test
// for the empty string and send the refusal on unchanged, so both have to be set together on each
// failing path.
QString StatusData::actingUser(const Request &request, Reply *refusal) const {
    const DevSessions::Actor actor = sessions_->actor(request);
    if (actor.refused) {
        *refusal = DevSessions::refusal();
        return {};
    }
    if (!StatusReplies::isId(actor.userId)) {
        *refusal = StatusReplies::refuse(QStringLiteral("参数错误"));
        return {};
    }
    return actor.userId;
}

QJsonObject StatusData::entryOf(const Status &s) const {
    QString content;
    if (s.kind == QLatin1String("1")) {
        // The education level's code: the app shows its name.
        content = s.detail.value(QStringLiteral("postLevel")).toString();
    } else if (s.kind == QLatin1String("2")) {
        content = s.detail.value(QStringLiteral("position4Name")).toString();
    } else {
        content = s.detail.value(QStringLiteral("workName")).toString();
        // The job name is optional in the work form while the industry is required, so the
        // industry stands in when no job name was given.
        if (content.isEmpty()) {
            content = s.detail.value(QStringLiteral("industry")).toString();
        }
    }
    // Age is counted from the creation day and not from the status's own time, so a status entered
    // today for a past year can still be deleted. An age of exactly kDeletableDays is still
    // deletable. deleteReply applies the same test, and the two must stay in step or the list
    // would offer a deletion that is refused.
    const bool kept = s.created.daysTo(today_) > kDeletableDays;
    return QJsonObject{{QStringLiteral("sId"), s.id},
                       {QStringLiteral("displayConfig"), s.shown ? QStringLiteral("1") : QStringLiteral("0")},
                       {QStringLiteral("statusCategory"), s.kind},
                       {QStringLiteral("logContent"), content},
                       {QStringLiteral("deleteFlag"), kept ? QStringLiteral("0") : QStringLiteral("1")},
                       {QStringLiteral("statuTime"), s.time},
                       {QStringLiteral("name"), nameOf(s)}};
}

StatusData::Reply StatusData::listReply(const Request &request) const {
    Reply refusal;
    const QString user = actingUser(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    QJsonArray rows;
    for (const Status &s : statuses(user)) {
        rows.append(entryOf(s));
    }
    return listOf(rows);
}

// The kind is part of the search, so a training status's id sent to the study endpoint is answered
// as not existing.
StatusData::Reply StatusData::detailReply(const Request &request, const QString &kind, const QString &idKey) const {
    Reply refusal;
    const QString user = actingUser(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    const std::lock_guard lock(mutex_);
    const Status *s = findLocked(user, request.value(idKey), kind);
    if (!s) {
        return StatusReplies::refuse(QStringLiteral("状态不存在"));
    }
    // The id and time are added to a copy; the stored detail holds neither.
    QJsonObject data = s->detail;
    data.insert(QStringLiteral("sId"), s->id);
    data.insert(QStringLiteral("statusTime"), s->time);
    return StatusReplies::json({{QStringLiteral("status"), 1},
                                {QStringLiteral("msg"), QStringLiteral("查询成功")},
                                {QStringLiteral("data"), data}});
}

// Handles both adding and updating. The day and the required fields are checked before the store
// is touched, so a refused request changes nothing.
StatusData::Reply StatusData::saveReply(const Request &request, const QString &kind, const QString &idKey) {
    Reply refusal;
    const QString user = actingUser(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    const QString time = request.value(QStringLiteral("statusTime"));
    if (!isDay(time)) {
        return StatusReplies::refuse(QStringLiteral("参数错误"));
    }
    QJsonObject detail;
    for (const FieldMap &field : fieldsOf(kind)) {
        const QString value = request.value(QString::fromLatin1(field.form));
        // The trimmed text serves the check alone; the value is stored as sent. An optional field
        // that is left empty is still stored, as empty text.
        if (field.required && value.trimmed().isEmpty()) {
            return StatusReplies::refuse(QStringLiteral("参数错误"));
        }
        detail.insert(QString::fromLatin1(field.detail), value);
    }
    if (idKey.isEmpty()) {
        Status s;
        s.kind = kind;
        s.time = time;
        s.detail = detail;
        // The lock is not yet held here because add takes it itself.
        add(user, s);
        return StatusReplies::done(QStringLiteral("保存成功"));
    }
    {
        const std::lock_guard lock(mutex_);
        Status *s = findLocked(user, request.value(idKey), kind);
        if (!s) {
            return StatusReplies::refuse(QStringLiteral("状态不存在"));
        }
        s->time = time;
        // The detail is replaced as a whole, so keys outside the form's fields are dropped. Id,
        // kind, creation day, display setting and experiences stay as they were.
        s->detail = detail;
        QList<Status> &list = statuses_[user];
        // The new time may move the status within the timeline, so the list is sorted again; s
        // must not be used after this, as it may then point at a different status.
        std::stable_sort(list.begin(), list.end(), [](const Status &a, const Status &b) { return a.time > b.time; });
    }
    return StatusReplies::done(QStringLiteral("修改成功"));
}

StatusData::Reply StatusData::deleteReply(const Request &request) {
    Reply refusal;
    const QString user = actingUser(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    // Held from the search to the removal, so that the entry checked is still the one removed.
    const std::lock_guard lock(mutex_);
    const Status *s = findLocked(user, request.value(QStringLiteral("statusId")));
    if (!s) {
        return StatusReplies::refuse(QStringLiteral("状态不存在"));
    }
    if (s->created.daysTo(today_) > kDeletableDays) {
        return StatusReplies::refuse(QStringLiteral("个人状态创建7天后不可删除"));
    }
    QList<Status> &list = statuses_[user];
    // Comparing addresses removes exactly the entry that was found; its experiences go with it.
    list.removeIf([&](const Status &other) { return &other == s; });
    return StatusReplies::done(QStringLiteral("删除成功"));
}

StatusData::Reply StatusData::displayReply(const Request &request) {
    Reply refusal;
    const QString user = actingUser(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    const QString display = request.value(QStringLiteral("isDisplay"));
    // Other values are refused here, so the comparison below can treat anything but "1" as hidden.
    if (display != QLatin1String("0") && display != QLatin1String("1")) {
        return StatusReplies::refuse(QStringLiteral("参数错误"));
    }
    const std::lock_guard lock(mutex_);
    Status *s = findLocked(user, request.value(QStringLiteral("statusId")));
    if (!s) {
        return StatusReplies::refuse(QStringLiteral("状态不存在"));
    }
    s->shown = display == QLatin1String("1");
    return StatusReplies::done(QStringLiteral("修改成功"));
}

StatusData::Reply StatusData::experienceListReply(const Request &request) const {
    Reply refusal;
    const QString user = actingUser(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    const std::lock_guard lock(mutex_);
    const Status *s = findLocked(user, request.value(QStringLiteral("workId")));
    // A study or training status is answered like a missing one, since experiences belong to work.
    if (!s || !isWork(s->kind)) {
        return StatusReplies::refuse(QStringLiteral("状态不存在"));
    }
    QJsonArray rows;
    for (const Experience &e : s->experiences) {
        rows.append(QJsonObject{{QStringLiteral("eId"), e.id}, {QStringLiteral("time"), e.time},
                                {QStringLiteral("content"), e.content}});
    }
    return listOf(rows);
}

// Adding needs the work status's id in workId, while updating goes by the experience's id in expId
// alone. The day and the content are required in both cases.
StatusData::Reply StatusData::experienceSaveReply(const Request &request, bool update) {
    Reply refusal;
    const QString user = actingUser(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    const QString time = request.value(QStringLiteral("workTime"));
    const QString content = request.value(QStringLiteral("content"));
    if (!isDay(time) || content.trimmed().isEmpty()) {
        return StatusReplies::refuse(QStringLiteral("参数错误"));
    }
    const std::lock_guard lock(mutex_);
    if (!update) {
        Status *s = findLocked(user, request.value(QStringLiteral("workId")));
        if (!s || !isWork(s->kind)) {
            return StatusReplies::refuse(QStringLiteral("状态不存在"));
        }
        // The experience goes to the end of the status's list whatever its day, and
        // experienceListReply sends the list in that stored order.
        s->experiences.append({QString::number(nextExperience_++), time, content});
        return StatusReplies::done(QStringLiteral("保存成功"));
    }
    const QString id = request.value(QStringLiteral("expId"));
    // Ids come from a single counter, so the first match among the user's statuses is the right
    // one and the search can stop there. Another user's experience is not reached.
    for (Status &s : statuses_[user]) {
        for (Experience &e : s.experiences) {
            if (e.id == id) {
                e.time = time;
                e.content = content;
                return StatusReplies::done(QStringLiteral("修改成功"));
            }
        }
    }
    return StatusReplies::refuse(QStringLiteral("经验不存在"));
}

StatusData::Reply StatusData::experienceDeleteReply(const Request &request) {
    Reply refusal;
    const QString user = actingUser(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    const QString id = request.value(QStringLiteral("expId"));
    const std::lock_guard lock(mutex_);
    for (Status &s : statuses_[user]) {
        const qsizetype before = s.experiences.size();
        s.experiences.removeIf([&id](const Experience &e) { return e.id == id; });
        // A shorter list is the sign that the id was found here; if no status's list shrinks, the
        // experience is reported as missing.
        if (s.experiences.size() != before) {
            return StatusReplies::done(QStringLiteral("删除成功"));
        }
    }
    return StatusReplies::refuse(QStringLiteral("经验不存在"));
}
