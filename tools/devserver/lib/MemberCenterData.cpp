/*
 * Answers the HTTP calls about an event's groups, members, roll calls, notices and scores from
 * data held in memory. The constructor seeds the events from a JSON file, install() ties endpoint
 * names to handlers, and requests then come in through serve(), which runs one handler at a time
 * under the mutex. A handler usually finds its event, checks who is asking, then changes or reads
 * the lists and returns a reply with status 1 for success or 0 for a refusal. Changes last as long
 * as the object, as nothing is written back to the seed file. Events missing from the seed can
 * still be made on demand from the event source, and membership changes are gathered during a
 * handler and reported once the lock is free.
 */
#include "tools/devserver/lib/MemberCenterData.h"

#include "im/QX_RollCallLive.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

LoopbackServer::Reply memberCentreJson(const QJsonObject &body) {
    LoopbackServer::Reply reply;
    reply.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return reply;
}

LoopbackServer::Reply memberCentreOk(const QJsonValue &data = QJsonValue(), const QString &msg = QStringLiteral("成功")) {
    QJsonObject body{{QStringLiteral("status"), 1}, {QStringLiteral("msg"), msg}};
    if (!data.isUndefined()) {
        body.insert(QStringLiteral("data"), data);
    }
    return memberCentreJson(body);
}

// A refusal is an ordinary reply whose body has status 0, so a caller has to look at the body to
// tell it from a success.
LoopbackServer::Reply memberCentreRefuse(const QString &msg) {
    return memberCentreJson({{QStringLiteral("status"), 0}, {QStringLiteral("msg"), msg}});
}

// Empty parts are dropped, so "3,,5," gives 3 and 5, and an empty parameter gives an empty list
// rather than one blank id.
QStringList memberCentreIds(const QString &joined) {
    return joined.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

QStringList memberCentreStrings(const QJsonValue &list) {
    QStringList out;
    for (const QJsonValue &value : list.toArray()) {
        out.append(value.toString());
    }
    return out;
}

// A score figure as a text: at most two decimals, no trailing zeros ("82", "6.5", "81.67").
QString memberCentreFigure(double value) {
    QString text = QString::number(value, 'f', 2);
    // 82 is first written "82.00" and loses "0", "0" and "." in turn. The loop asks for a point
    // each time round, so it stops at "82", and a figure such as 100 keeps its own zeros.
    while (text.contains(QLatin1Char('.')) && (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.')))) {
        text.chop(1);
    }
    return text;
}

// Reads the system clock directly, so a clock given to setClock() does not move the times written
// into roll calls and notices.
QString memberCentreNow(const char *format) {
    return QDateTime::currentDateTime().toString(QLatin1String(format));
}

}  // namespace

MemberCenterData::MemberCenterData(const QString &dataDir, QHash<QString, QJsonObject> people)
    : people_(std::move(people)) {
    QFile file(dataDir + QStringLiteral("/lomira-schedule-mobile2/member-centre-state.json"));
    // Without the file the object still works: people_ is already set, and event() can make events
    // from the event source.
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    // Text that is not valid JSON parses to an empty object, which leaves events_ empty just as a
    // missing file does.
    const QJsonObject seed = QJsonDocument::fromJson(file.readAll()).object();
    for (const QJsonValue &value : seed.value(QLatin1String("events")).toArray()) {
        const QJsonObject object = value.toObject();
        Event event;
        event.eventId = object.value(QLatin1String("eventId")).toString();
        event.ownerId = object.value(QLatin1String("ownerId")).toString();
        for (const QJsonValue &groupValue : object.value(QLatin1String("groups")).toArray()) {
            const QJsonObject g = groupValue.toObject();
            // The values are positional and must follow the field order of Group: id, name,
            // school, members, pending. createGroup() builds its Group in the same order.
            event.groups.append({g.value(QLatin1String("groupId")).toString(), g.value(QLatin1String("groupName")).toString(),
                                 g.value(QLatin1String("schoolName")).toString(),
                                 memberCentreStrings(g.value(QLatin1String("members"))),
                                 memberCentreStrings(g.value(QLatin1String("pending")))});
        }
        for (const QJsonValue &notice : object.value(QLatin1String("notices")).toArray()) {
            event.notices.append(notice.toObject());
        }
        for (const QJsonValue &score : object.value(QLatin1String("scores")).toArray()) {
            event.scores.append(score.toObject());
        }
        // Events are keyed by their own id, so if the seed lists an id twice the later entry
        // replaces the earlier one.
        events_.insert(event.eventId, event);
    }
}

void MemberCenterData::install(LoopbackServer &server) {
    // The keys are the endpoint names exactly as requests carry them, odd spellings included;
    // correcting one here would leave its callers without a route. The table holds only member
    // function pointers, so one static copy serves every instance.
    static const QHash<QString, Handler> handlers{
        {QStringLiteral("findByGroupList.json"), &MemberCenterData::groups},
        {QStringLiteral("findByMemberList.json"), &MemberCenterData::members},
        {QStringLiteral("queryconfirmpersonspage.json"), &MemberCenterData::pendingMembers},
        {QStringLiteral("findByMemberPageList.json"), &MemberCenterData::searchPeople},
        {QStringLiteral("insertMemberByGroupInfo.json"), &MemberCenterData::addMembers},
        {QStringLiteral("upadteMemberList.json"), &MemberCenterData::removeMembers},
        {QStringLiteral("deleteGroupInfo.json"), &MemberCenterData::deleteGroup},
        {QStringLiteral("insertGroupInfo.json"), &MemberCenterData::createGroup},
        {QStringLiteral("updategroupnamebyid.json"), &MemberCenterData::renameGroup},
        {QStringLiteral("insertAttenceByowner.json"), &MemberCenterData::startRollCall},
        {QStringLiteral("insertEventSignInfo.json"), &MemberCenterData::signIn},
        {QStringLiteral("insertAttenceBymember.json"), &MemberCenterData::answerRollCall},
        {QStringLiteral("findByAttencePageList.json"), &MemberCenterData::rollCallResults},
        {QStringLiteral("upadteAttenceInfo.json"), &MemberCenterData::flipResult},
        {QStringLiteral("findEventNoticeByeventIdList.json"), &MemberCenterData::notices},
        {QStringLiteral("insertEventNoticeInfo.json"), &MemberCenterData::addNotice},
        {QStringLiteral("deleteEventNoticeInfo.json"), &MemberCenterData::deleteNotice},
        {QStringLiteral("findScorePageList.json"), &MemberCenterData::scores},
        {QStringLiteral("findByAttenceHistoryDateList.json"), &MemberCenterData::history},
    };
    {
        // server_ is read under this lock in serve(), so it is also set under it. The lock is let
        // go before the routes are added.
        const std::lock_guard<std::mutex> lock(mutex_);
        server_ = &server;
    }
    const QString module = QString::fromLatin1(kModule);
    for (auto it = handlers.constBegin(); it != handlers.constEnd(); ++it) {
        const Handler handler = it.value();
        server.route(module, it.key(),
                     [this, handler](const LoopbackServer::Request &request) { return serve(handler, request); });
    }
}

// startRollCall() calls this callback with mutex_ held. The mutex is not recursive, so the
// callback must not call back into a method here that locks, such as forgetEvent(), or it would
// deadlock.
void MemberCenterData::setRollCallStarted(RollCallStarted started) {
    const std::lock_guard<std::mutex> lock(mutex_);
    rollCallStarted_ = std::move(started);
}

// The source is asked for an event's owner and attendees from inside handlers, with mutex_ held,
// so it too must not call the locking methods of this object.
void MemberCenterData::setEventSource(EventSource source) {
    const std::lock_guard<std::mutex> lock(mutex_);
    eventSource_ = std::move(source);
}

// Unlike the other callbacks this one is run by serve() after the lock is released, so it may call
// back into this object.
void MemberCenterData::setMembersChanged(MembersChanged changed) {
    const std::lock_guard<std::mutex> lock(mutex_);
    membersChanged_ = std::move(changed);
}

void MemberCenterData::setClock(Clock clock) {
    const std::lock_guard<std::mutex> lock(mutex_);
    clock_ = std::move(clock);
}

// Time source for the roll call window. Both the start of a roll call and the later checks use it,
// so their difference stays meaningful when a clock of one's own is set. It takes no lock and
// relies on the caller holding mutex_.
qint64 MemberCenterData::nowMs() const {
    return clock_ ? clock_() : QDateTime::currentMSecsSinceEpoch();
}

// Common path of the installed routes. It holds the lock while the handler runs, which is why
// handlers and their helpers use the shared fields without locking, and must not call the setters
// or forgetEvent().
LoopbackServer::Reply MemberCenterData::serve(Handler handler, const LoopbackServer::Request &request) {
    LoopbackServer::Reply reply;
    QList<MembersChange> changes;
    MembersChanged tell;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Read afresh for each request, so the picture links built by member() and
        // rollCallResults() follow the server's current address.
        baseUrl_ = server_ ? server_->baseUrl() : QString();
        membersChanges_.clear();
        reply = (this->*handler)(request);
        // The changes and the callback are copied out while locked, so that the loop below touches
        // only locals and another request can run meanwhile without disturbing them.
        changes.swap(membersChanges_);
        tell = membersChanged_;
    }
    // The callbacks finish before the reply is returned, so whoever listens has been told of a
    // change by the time the client sees its answer.
    for (const MembersChange &change : std::as_const(changes)) {
        if (tell) {
            tell(change.eventId, change.joined, change.left);
        }
    }
    return reply;
}

// Roll calls are kept apart from events and point to them by id, so they have to be removed here
// as well. If the event source still names an owner for the id, event() will later make the event
// anew, with no groups, notices or scores.
void MemberCenterData::forgetEvent(const QString &eventId) {
    const std::lock_guard<std::mutex> lock(mutex_);
    events_.remove(eventId);
    for (auto it = rollCalls_.begin(); it != rollCalls_.end();) {
        // erase() already returns the following element, so the iterator is advanced by hand only
        // when the entry is kept.
        it = it->eventId == eventId ? rollCalls_.erase(it) : std::next(it);
    }
}

// The account a request acts for: userId if it is filled in, otherwise accountId. The result is
// empty when both are, and the permission checks compare it with the event's owner and members.
QString MemberCenterData::actor(const LoopbackServer::Request &request) {
    const QString userId = request.value(QStringLiteral("userId"));
    return userId.isEmpty() ? request.value(QStringLiteral("accountId")) : userId;
}

// Looks up an event and, if it is unknown, makes an empty one when the event source gives it an
// owner. Returns null for an empty id or one that neither place knows. The pointer leads into
// events_, so use it within the current handler and do not hold it across another insertion.
MemberCenterData::Event *MemberCenterData::event(const QString &eventId) {
    auto it = events_.find(eventId);
    if (it == events_.end() && eventSource_ && !eventId.isEmpty()) {
        const QString ownerId = eventSource_(eventId).ownerId;
        if (!ownerId.isEmpty()) {
            Event made;
            made.eventId = eventId;
            made.ownerId = ownerId;
            it = events_.insert(eventId, made);
        }
    }
    return it == events_.end() ? nullptr : &*it;
}

// Someone in two groups counts once, and people still pending in a group are not counted.
QSet<QString> MemberCenterData::membersOf(const Event &event) {
    QSet<QString> out;
    for (const Group &g : event.groups) {
        out.unite(QSet<QString>(g.members.cbegin(), g.members.cend()));
    }
    return out;
}

// Call this after a change, with the membersOf() result taken before it. Since whole-event sets
// are compared, moving a person from one group to another gives no change, while going from {a, b}
// to {b, c} notes c as joined and a as left. The note is only queued; serve() delivers it.
void MemberCenterData::noteMembers(const Event &event, const QSet<QString> &before) {
    const QSet<QString> now = membersOf(event);
    QStringList joined = (now - before).values();
    QStringList left = (before - now).values();
    if (joined.isEmpty() && left.isEmpty()) {
        return;
    }
    // A set has no fixed order, so sorting gives listeners the same lists for the same change.
    joined.sort();
    left.sort();
    membersChanges_.append({event.eventId, joined, left});
}

MemberCenterData::Group *MemberCenterData::group(Event &event, const QString &groupId) {
    for (Group &g : event.groups) {
        if (g.groupId == groupId) {
            return &g;
        }
    }
    return nullptr;
}

// Builds one person's row. An account that is not in people_ still gets a row, with empty name,
// number and picture, so the row count matches the ids given.
QJsonObject MemberCenterData::member(const QString &accountId, const Group &g, const QString &rosterId) const {
    const QJsonObject person = people_.value(accountId);
    return {{QStringLiteral("accountId"), accountId},
            {QStringLiteral("headPortrait"),
             person.value(QLatin1String("imager")).toString().replace(QStringLiteral("{{BASE}}"), baseUrl_)},
            {QStringLiteral("realName"), person.value(QLatin1String("realName")).toString()},
            {QStringLiteral("studentNo"), person.value(QLatin1String("studentNo")).toString()},
            {QStringLiteral("className"), g.groupName},
            {QStringLiteral("eventRosterId"), rosterId}};
}

// ---- groups and members --------------------------------------------------------------------------

LoopbackServer::Reply MemberCenterData::groups(const LoopbackServer::Request &request) {
    Event *e = event(request.value(QStringLiteral("eventId")));
    if (!e) {
        return memberCentreRefuse(QStringLiteral("事件不存在"));
    }
    // The request has to come from the owner, a group member or someone the event source lists as
    // attending.
    if (!isOwnerOrMember(*e, actor(request))) {
        return memberCentreRefuse(QStringLiteral("您不是该事件的成员"));
    }
    QJsonArray rows;
    for (const Group &g : std::as_const(e->groups)) {
        rows.append(QJsonObject{{QStringLiteral("groupId"), g.groupId},
                                {QStringLiteral("schoolName"), g.schoolName},
                                {QStringLiteral("groupName"), g.groupName},
                                {QStringLiteral("groupCnt"), QString::number(g.members.size())}});
    }
    return memberCentreOk(rows);
}

LoopbackServer::Reply MemberCenterData::members(const LoopbackServer::Request &request) {
    Event *e = event(request.value(QStringLiteral("eventId")));
    Group *g = e ? group(*e, request.value(QStringLiteral("groupId"))) : nullptr;
    if (!g) {
        return memberCentreRefuse(QStringLiteral("分组不存在"));
    }
    QJsonArray rows;
    for (const QString &id : std::as_const(g->members)) {
        // The row id joins group and account, so account 7 in group 12 becomes "12-7". It differs
        // from the ids that roll calls give their answers, which are what flipResult() expects.
        rows.append(member(id, *g, g->groupId + QLatin1Char('-') + id));
    }
    return memberCentreOk(rows);
}

LoopbackServer::Reply MemberCenterData::pendingMembers(const LoopbackServer::Request &request) {
    Event *e = event(request.value(QStringLiteral("eventId")));
    Group *g = e ? group(*e, request.value(QStringLiteral("groupId"))) : nullptr;
    if (!g) {
        return memberCentreRefuse(QStringLiteral("分组不存在"));
    }
    QJsonArray rows;
    for (const QString &id : std::as_const(g->pending)) {
        // Pending people have no roster entry yet, so the id is left empty. They become members
        // when addMembers() is called with their account ids.
        rows.append(member(id, *g, QString()));
    }
    return memberCentreOk(QJsonObject{{QStringLiteral("list"), rows}});
}

// Finds people who could be added, so the owner and present group members are left out. Pending
// people are not left out. An empty word finds nobody; without that check it would match every
// name, since each text contains the empty one.
LoopbackServer::Reply MemberCenterData::searchPeople(const LoopbackServer::Request &request) {
    Event *e = event(request.value(QStringLiteral("eventId")));
    if (!e) {
        return memberCentreRefuse(QStringLiteral("事件不存在"));
    }
    const QString word = request.value(QStringLiteral("keyWord")).trimmed();
    QJsonArray all;
    for (auto it = people_.constBegin(); it != people_.constEnd(); ++it) {
        bool inEvent = it.key() == e->ownerId;
        for (const Group &g : std::as_const(e->groups)) {
            inEvent = inEvent || g.members.contains(it.key());
        }
        const QJsonObject &person = it.value();
        // A name matches on any part, but a student number only as a whole. The third form is the
        // account id plus 100000, so the word "100023" finds account 23.
        const bool matches = person.value(QLatin1String("realName")).toString().contains(word) ||
                             person.value(QLatin1String("studentNo")).toString() == word ||
                             QString::number(it.key().toLongLong() + 100000) == word;
        if (!inEvent && !word.isEmpty() && matches) {
            all.append(member(it.key(), Group{}, QString()));
        }
    }
    bool ok = false;
    const int pageNow = std::max(1, request.value(QStringLiteral("pageNow")).toInt(&ok));
    // A missing or unreadable number converts to 0 and is raised to 1, which keeps the start index
    // below from going negative.
    const int pageSize = std::max(1, request.value(QStringLiteral("pageSize")).toInt());
    QJsonArray rows;
    // Pages count from 1. With 35 hits, page 2 of size 20 starts at index 20 and stops at 34, and
    // page 3 is empty. The totalCount sent below is the full 35, not the rows on the page.
    for (int i = (pageNow - 1) * pageSize; i < std::min<int>(all.size(), pageNow * pageSize); ++i) {
        rows.append(all.at(i));
    }
    return memberCentreJson({{QStringLiteral("status"), 1},
                             {QStringLiteral("msg"), QStringLiteral("成功")},
                             {QStringLiteral("page"), QJsonObject{{QStringLiteral("pageNo"), pageNow},
                                                                 {QStringLiteral("pageSize"), pageSize},
                                                                 {QStringLiteral("totalCount"), int(all.size())}}},
                             {QStringLiteral("data"), QJsonObject{{QStringLiteral("list"), rows}}}});
}

LoopbackServer::Reply MemberCenterData::addMembers(const LoopbackServer::Request &request) {
    Event *e = event(request.value(QStringLiteral("eventId")));
    Group *target = e ? group(*e, request.value(QStringLiteral("groupId"))) : nullptr;
    if (!target) {
        return memberCentreRefuse(QStringLiteral("分组不存在"));
    }
    if (e->ownerId != actor(request)) {
        return memberCentreRefuse(QStringLiteral("只有创建者可以添加成员"));
    }
    const QStringList ids = memberCentreIds(request.value(QStringLiteral("accountIds")));
    if (ids.isEmpty()) {
        return memberCentreRefuse(QStringLiteral("还没有选择成员"));
    }
    // Has to be taken before the loop edits the groups, or noteMembers() would compare the new
    // state with itself and find nothing.
    const QSet<QString> before = membersOf(*e);
    // Confirming, adding and moving all end with the person in the target group only.
    for (const QString &id : ids) {
        // The target group is cleared too, so an id that is already there, or is sent twice, ends
        // up in it once.
        for (Group &g : e->groups) {
            g.members.removeAll(id);
            g.pending.removeAll(id);
        }
        target->members.append(id);
    }
    noteMembers(*e, before);
    return memberCentreOk(QJsonValue(), QStringLiteral("添加成功"));
}

LoopbackServer::Reply MemberCenterData::removeMembers(const LoopbackServer::Request &request) {
    Event *e = event(request.value(QStringLiteral("eventId")));
    Group *g = e ? group(*e, request.value(QStringLiteral("groupId"))) : nullptr;
    if (!g || e->ownerId != actor(request)) {
        return memberCentreRefuse(QStringLiteral("不能移除成员"));
    }
    // The event's members are compared, not the group's: someone removed here who is also in
    // another group has not left the event and is not reported.
    const QSet<QString> before = membersOf(*e);
    for (const QString &id : memberCentreIds(request.value(QStringLiteral("accountIds")))) {
        g->members.removeAll(id);
    }
    noteMembers(*e, before);
    return memberCentreOk();
}

LoopbackServer::Reply MemberCenterData::deleteGroup(const LoopbackServer::Request &request) {
    const QString groupId = request.value(QStringLiteral("groupId"));
    // The request names only the group, so the events held are searched for it and the first match
    // decides. The owner can be checked only then, once the event is known.
    for (Event &e : events_) {
        for (qsizetype i = 0; i < e.groups.size(); ++i) {
            if (e.groups.at(i).groupId == groupId) {
                if (e.ownerId != actor(request)) {
                    return memberCentreRefuse(QStringLiteral("只有创建者可以删除分组"));
                }
                const QSet<QString> before = membersOf(e);
                // The return just below ends both loops, so shifting the later groups down by one
                // does not upset the index.
                e.groups.removeAt(i);
                noteMembers(e, before);
                return memberCentreOk();
            }
        }
    }
    return memberCentreRefuse(QStringLiteral("分组不存在"));
}

LoopbackServer::Reply MemberCenterData::createGroup(const LoopbackServer::Request &request) {
    Event *e = event(request.value(QStringLiteral("eventId")));
    if (!e || e->ownerId != actor(request)) {
        return memberCentreRefuse(QStringLiteral("只有创建者可以创建分组"));
    }
    const QString name = request.value(QStringLiteral("groupName")).trimmed();
    if (name.isEmpty()) {
        return memberCentreRefuse(QStringLiteral("名称不能为空"));
    }
    // nextId_ is one counter shared with roll calls, their answers and notices, so ids handed out
    // here do not repeat among them. The new group starts with no members and none pending.
    e->groups.append({QString::number(nextId_++), name, request.value(QStringLiteral("unitName")), {}, {}});
    return memberCentreOk(QJsonValue(), QStringLiteral("创建成功"));
}

LoopbackServer::Reply MemberCenterData::renameGroup(const LoopbackServer::Request &request) {
    const QString groupId = request.value(QStringLiteral("groupId"));
    for (Event &e : events_) {
        // As in deleteGroup(), the event is found through the group id, and only its owner may go
        // on.
        if (Group *g = group(e, groupId)) {
            if (e.ownerId != actor(request)) {
                return memberCentreRefuse(QStringLiteral("只有创建者可以修改名称"));
            }
            g->groupName = request.value(QStringLiteral("groupName"));
            return memberCentreOk(QJsonValue(), QStringLiteral("修改成功"));
        }
    }
    return memberCentreRefuse(QStringLiteral("分组不存在"));
}

// ---- roll call and sign-in -----------------------------------------------------------------------

LoopbackServer::Reply MemberCenterData::startRollCall(const LoopbackServer::Request &request) {
    Event *e = event(request.value(QStringLiteral("eventId")));
    const QString uuid = request.value(QStringLiteral("uuid"));
    if (!e || e->ownerId != actor(request)) {
        return memberCentreRefuse(QStringLiteral("只有创建者可以点名"));
    }
    // A used id is refused because inserting it again would replace the earlier roll call and its
    // answers.
    if (uuid.isEmpty() || rollCalls_.contains(uuid)) {
        return memberCentreRefuse(QStringLiteral("点名编号无效"));
    }
    // The counter value is the start order, which signIn() uses to find the latest roll call,
    // while nowMs() is the time from which the live window runs.
    RollCall call{uuid, e->eventId, request.value(QStringLiteral("eventTimeId")),
                  memberCentreNow("yyyy-MM-dd HH:mm"), {}, nextId_++, nowMs()};
    for (const Group &g : std::as_const(e->groups)) {
        for (const QString &id : g.members) {
            // Everyone begins with status "0", counted as absent until an answer makes it "1". The
            // fresh id names this one answer, so flipResult() can find it without the uuid.
            call.answers.insert(id, {QString::number(nextId_++), QStringLiteral("0"), QStringLiteral("1")});
        }
    }
    rollCalls_.insert(uuid, call);
    if (rollCallStarted_) {
        // The owner is left out of those to be notified, having started the roll call, but keeps
        // an answer in it if they are in a group.
        QStringList reach = call.answers.keys();
        reach.removeAll(e->ownerId);
        rollCallStarted_(uuid, reach);
    }
    return memberCentreOk(QJsonValue(), QStringLiteral("点名已开始"));
}

// The groups are tried first, and the event source is asked only if they do not hold the person.
// Being the owner is not enough here; isOwnerOrMember() adds that.
bool MemberCenterData::isMember(const Event &event, const QString &userId) const {
    return membersOf(event).contains(userId) || (eventSource_ && eventSource_(event.eventId).attendees.contains(userId));
}

bool MemberCenterData::isOwnerOrMember(const Event &event, const QString &userId) const {
    // The empty check comes first so that a request without a user cannot match an event whose
    // owner id is empty.
    return !userId.isEmpty() && (userId == event.ownerId || isMember(event, userId));
}

LoopbackServer::Reply MemberCenterData::signIn(const LoopbackServer::Request &request) {
    Event *e = event(request.value(QStringLiteral("eventId")));
    const QString me = actor(request);
    if (!e || !isMember(*e, me)) {
        return memberCentreRefuse(QStringLiteral("您不是该事件的成员"));
    }
    // The sign-in is recorded whether or not a roll call is running, and the reply is a success in
    // both cases.
    signIns_.append({{QStringLiteral("accountId"), me},
                     {QStringLiteral("eventId"), e->eventId},
                     {QStringLiteral("eventTimeId"), request.value(QStringLiteral("eventTimeId"))}});
    // The sign-in is the member's answer to the latest roll call of the event that reaches them,
    // while that roll call is live: one that ended keeps whom it counted.
    RollCall *latest = nullptr;
    for (RollCall &call : rollCalls_) {
        // Compares the start order rather than the time, so two roll calls begun in the same
        // millisecond still have a clear latest one: of 40 and 57, 57 wins.
        if (call.eventId == e->eventId && call.answers.contains(me) && (!latest || call.started > latest->started)) {
            latest = &call;
        }
    }
    // If the latest one is over, nothing is marked and older ones are not tried. An answer exactly
    // kRollCallLiveMs after the start still counts, the same limit as in answerRollCall().
    if (latest && nowMs() - latest->startedMs <= kRollCallLiveMs) {
        latest->answers[me].status = QStringLiteral("1");
    }
    return memberCentreOk(QJsonValue(), QStringLiteral("签到成功"));
}

LoopbackServer::Reply MemberCenterData::answerRollCall(const LoopbackServer::Request &request) {
    auto call = rollCalls_.find(request.value(QStringLiteral("uuid")));
    const QString me = actor(request);
    // Being called is what counts, not present membership, so someone taken out of the group since
    // the start can still answer.
    if (call == rollCalls_.end() || !call->answers.contains(me)) {
        return memberCentreRefuse(QStringLiteral("不在本次点名中"));
    }
    // A phone that got the roll call late (it was off) answers after the roll call: no answer.
    if (nowMs() - call->startedMs > kRollCallLiveMs) {
        return memberCentreRefuse(QStringLiteral("点名已结束"));
    }
    call->answers[me].status = QStringLiteral("1");
    return memberCentreOk();
}

// Joins the current groups with the answers fixed at the start, and so lists only people found in
// both. Someone who has left the groups drops out of the rows and the counts, though their answer
// is kept.
LoopbackServer::Reply MemberCenterData::rollCallResults(const LoopbackServer::Request &request) {
    auto call = rollCalls_.constFind(request.value(QStringLiteral("uuid")));
    if (call == rollCalls_.constEnd()) {
        return memberCentreRefuse(QStringLiteral("点名不存在"));
    }
    Event *e = event(call->eventId);
    const QString groupId = request.value(QStringLiteral("groupId"));
    QJsonArray rows;
    int present = 0;
    int absent = 0;
    // With no event the loop runs over an empty list, and the reply is a success with no rows and
    // zero counts.
    for (const Group &g : e ? e->groups : QList<Group>()) {
        if (!groupId.isEmpty() && g.groupId != groupId) {
            continue;
        }
        for (const QString &id : g.members) {
            if (!call->answers.contains(id)) {
                continue;
            }
            const Answer answer = call->answers.value(id);
            (answer.status == QLatin1String("1") ? present : absent) += 1;
            const QJsonObject person = people_.value(id);
            rows.append(QJsonObject{{QStringLiteral("eventRosterId"), answer.rosterId},
                                    {QStringLiteral("headPortrait"), person.value(QLatin1String("imager")).toString().replace(
                                                                         QStringLiteral("{{BASE}}"), baseUrl_)},
                                    {QStringLiteral("studentName"), person.value(QLatin1String("realName")).toString()},
                                    {QStringLiteral("studentNo"), person.value(QLatin1String("studentNo")).toString()},
                                    {QStringLiteral("groupName"), g.groupName},
                                    {QStringLiteral("status"), answer.status},
                                    {QStringLiteral("isRegister"), answer.isRegister}});
        }
    }
    // The counts cover the rows listed, so they shrink with a group filter: 3 present and 2 absent
    // give registerCnt 5. The rows go out together, hence the fixed page 1 of 1.
    return memberCentreJson({{QStringLiteral("status"), 1},
                             {QStringLiteral("msg"), QStringLiteral("成功")},
                             {QStringLiteral("registerCnt"), present + absent},
                             {QStringLiteral("page"), QJsonObject{{QStringLiteral("pageNo"), 1},
                                                                 {QStringLiteral("pageCount"), 1}}},
                             {QStringLiteral("data"), QJsonObject{{QStringLiteral("list"), rows},
                                                                 {QStringLiteral("normalCnt"), present},
                                                                 {QStringLiteral("absenceCnt"), absent},
                                                                 {QStringLiteral("beginDate"), call->beginDate}}}});
}

// Here attenceId is the eventRosterId that rollCallResults() sent out. The live window is not
// checked, so the owner can correct a roll call that has ended, and flipping twice restores the
// first value.
LoopbackServer::Reply MemberCenterData::flipResult(const LoopbackServer::Request &request) {
    const QString rosterId = request.value(QStringLiteral("attenceId"));
    for (RollCall &call : rollCalls_) {
        for (Answer &answer : call.answers) {
            if (answer.rosterId != rosterId) {
                continue;
            }
            Event *e = event(call.eventId);
            if (!e || e->ownerId != actor(request)) {
                return memberCentreRefuse(QStringLiteral("只有创建者可以修改"));
            }
            answer.status = answer.status == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
            return memberCentreOk();
        }
    }
    return memberCentreRefuse(QStringLiteral("记录不存在"));
}

// Gives one row for each roll call of the event, in the order rollCalls_ is walked. The count
// takes in every answer marked "1", including those of people who have since left the groups, so
// it can be higher than the one in rollCallResults().
LoopbackServer::Reply MemberCenterData::history(const LoopbackServer::Request &request) {
    const QString eventId = request.value(QStringLiteral("eventId"));
    QJsonArray rows;
    for (const RollCall &call : std::as_const(rollCalls_)) {
        if (call.eventId != eventId) {
            continue;
        }
        int present = 0;
        for (const Answer &answer : call.answers) {
            present += answer.status == QLatin1String("1") ? 1 : 0;
        }
        // beginDate is "yyyy-MM-dd HH:mm", so its first ten characters are the day, from which the
        // Chinese weekday name is worked out.
        const QDate day = QDate::fromString(call.beginDate.left(10), QStringLiteral("yyyy-MM-dd"));
        rows.append(QJsonObject{{QStringLiteral("eventTimeId"), call.eventTimeId},
                                {QStringLiteral("eventId"), call.eventId},
                                {QStringLiteral("checkDate"), call.beginDate},
                                {QStringLiteral("weeks"), QLocale(QLocale::Chinese).dayName(day.dayOfWeek())},
                                {QStringLiteral("aCnt"), QString::number(present)}});
    }
    return memberCentreOk(rows);
}

// ---- notices and scores --------------------------------------------------------------------------

LoopbackServer::Reply MemberCenterData::notices(const LoopbackServer::Request &request) {
    Event *e = event(request.value(QStringLiteral("eventId")));
    if (!e) {
        return memberCentreRefuse(QStringLiteral("事件不存在"));
    }
    // The board is for the event's people: its owner, its groups' members and whoever has it in
    // their schedule; not for someone taken out of its groups.
    if (!isOwnerOrMember(*e, actor(request))) {
        return memberCentreRefuse(QStringLiteral("您不是该事件的成员"));
    }
    QJsonArray rows;
    for (const QJsonObject &notice : std::as_const(e->notices)) {
        rows.append(notice);
    }
    return memberCentreOk(rows);
}

LoopbackServer::Reply MemberCenterData::addNotice(const LoopbackServer::Request &request) {
    Event *e = event(request.value(QStringLiteral("eventId")));
    if (!e || e->ownerId != actor(request)) {
        return memberCentreRefuse(QStringLiteral("只有创建者可以发布公告"));
    }
    const QString text = request.value(QStringLiteral("noticeContent"));
    // Trimming is only for the test; the notice is stored as typed, outer spaces included.
    if (text.trimmed().isEmpty()) {
        return memberCentreRefuse(QStringLiteral("公告内容不能为空"));
    }
    // New notices go to the front, and notices() sends the list as it stands, so the latest comes
    // first.
    e->notices.prepend({{QStringLiteral("id"), QString::number(nextId_++)},
                        {QStringLiteral("noticeContent"), text},
                        {QStringLiteral("createTime"), memberCentreNow("yyyy-MM-dd HH:mm:ss")}});
    return memberCentreOk();
}

LoopbackServer::Reply MemberCenterData::deleteNotice(const LoopbackServer::Request &request) {
    const QString id = request.value(QStringLiteral("eventNoticeId")).trimmed();
    for (Event &e : events_) {
        for (qsizetype i = 0; i < e.notices.size(); ++i) {
            if (e.notices.at(i).value(QLatin1String("id")).toString() != id) {
                continue;
            }
            // The request carries no event id, so the owner is checked once the notice has led to
            // its event.
            if (e.ownerId != actor(request)) {
                return memberCentreRefuse(QStringLiteral("只有创建者可以删除公告"));
            }
            e.notices.removeAt(i);
            return memberCentreOk();
        }
    }
    return memberCentreRefuse(QStringLiteral("公告不存在"));
}

LoopbackServer::Reply MemberCenterData::scores(const LoopbackServer::Request &request) {
    Event *e = event(request.value(QStringLiteral("eventId")));
    if (!e) {
        return memberCentreRefuse(QStringLiteral("事件不存在"));
    }
    const QString me = actor(request);
    if (!isOwnerOrMember(*e, me)) {
        return memberCentreRefuse(QStringLiteral("您不是该事件的成员"));
    }
    // The group filter applies to the owner alone. A missing or unknown groupId leaves this null,
    // and the owner then gets the scores of the whole event.
    const Group *only = e->ownerId == me ? group(*e, request.value(QStringLiteral("groupId"))) : nullptr;
    QJsonArray rows;
    QList<double> finals;
    for (const QJsonObject &score : std::as_const(e->scores)) {
        const QString id = score.value(QLatin1String("membeAccountId")).toString();
        // The owner sees a group's scores; anyone else sees only their own.
        if ((e->ownerId == me && only && !only->members.contains(id)) || (e->ownerId != me && id != me)) {
            continue;
        }
        // Works on a copy, so the names added here go into the reply and not into the stored
        // score.
        QJsonObject row = score;
        row.insert(QStringLiteral("realName"), people_.value(id).value(QLatin1String("realName")).toString());
        row.insert(QStringLiteral("studentNo"), people_.value(id).value(QLatin1String("studentNo")).toString());
        rows.append(row);
        // The final score is expected as text; a value that does not read as a number counts as 0
        // in the figures.
        finals.append(score.value(QLatin1String("scoreFinal")).toString().toDouble());
    }
    // The figures go out as texts, as the analysis screen reads them; "scoreSamp" is the mean
    // square deviation of the final scores.
    double max = 0;
    double min = 0;
    double sum = 0;
    for (qsizetype i = 0; i < finals.size(); ++i) {
        // The first score sets both limits. If min simply began at 0, scores of 70 and 90 would
        // report a lowest of 0.
        max = i == 0 ? finals.at(i) : std::max(max, finals.at(i));
        min = i == 0 ? finals.at(i) : std::min(min, finals.at(i));
        sum += finals.at(i);
    }
    // The figures cover only the rows sent, so a member who sees one score gets it back as
    // highest, lowest and average. With no rows the division is skipped and the figures go out as
    // "0".
    const double avg = finals.isEmpty() ? 0 : sum / double(finals.size());
    double squares = 0;
    for (const double value : std::as_const(finals)) {
        squares += (value - avg) * (value - avg);
    }
    // Divides by the number of scores, not one less. For 80 and 90 the average is 85, the squares
    // add up to 50, half of that is 25, and the root sent is "5".
    const double deviation = finals.isEmpty() ? 0 : std::sqrt(squares / double(finals.size()));
    return memberCentreOk(QJsonObject{{QStringLiteral("list"), rows},
                                      {QStringLiteral("scoreMax"), memberCentreFigure(max)},
                                      {QStringLiteral("scoreMin"), memberCentreFigure(min)},
                                      {QStringLiteral("scoreAvg"), memberCentreFigure(avg)},
                                      {QStringLiteral("scoreSamp"), memberCentreFigure(deviation)}});
}
