/*
 * Plays the chat module from memory: people, friendships, per-pair settings, circles, privacy
 * switches and an inbox of requests, first filled from JSON samples. install() routes endpoint
 * names to member functions through serve(), which takes the mutex, checks the session, runs the
 * handler and collects the changes it announced. tell() hands those changes to the observer once
 * the mutex is free. The event circle calls follow the same order of lock, announce, swap and tell
 * without a request. Handlers run with the mutex held, so they must not call the public methods
 * that lock it again.
 */
#include "tools/devserver/lib/ChatData.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>

namespace {

// A file that cannot be opened, is not JSON or has no object at its top gives an empty object. The
// loops over its lists then run zero times, so an absent sample leaves the data empty instead of
// stopping the server.
QJsonObject chatReadSeed(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Takes ids that a sample may write either as strings or as numbers. The 'f' format with no
// decimals matters for long ids: 1000000000021 stays "1000000000021", where the default format
// would give "1e+12". Other kinds of value, a missing key among them, become an empty string.
QString chatText(const QJsonValue &value) {
    if (value.isString()) {
        return value.toString();
    }
    if (value.isDouble()) {
        return QString::number(value.toDouble(), 'f', 0);
    }
    return {};
}

LoopbackServer::Reply chatJson(const QJsonObject &body) {
    LoopbackServer::Reply reply;
    reply.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return reply;
}

// A default-made QJsonValue is null, not undefined, so a call without data still sends "data":
// null. The key is left out when the caller passes an undefined value.
LoopbackServer::Reply chatOk(const QJsonValue &data = QJsonValue(), const QString &msg = QStringLiteral("成功")) {
    QJsonObject body{{QStringLiteral("status"), 1}, {QStringLiteral("msg"), msg}};
    if (!data.isUndefined()) {
        body.insert(QStringLiteral("data"), data);
    }
    return chatJson(body);
}

// A refusal is an ordinary JSON reply whose status field is 0 and whose msg says why. Nothing else
// about the reply differs from a success, so a caller has to look at the body.
LoopbackServer::Reply chatRefuse(const QString &msg) {
    return chatJson({{QStringLiteral("status"), 0}, {QStringLiteral("msg"), msg}});
}

// User "12" becomes "100012". An id that is not a number converts to 0 and so gives "100000".
QString chatAccount(const QString &userId) {
    return QString::number(userId.toLongLong() + 100000);
}

// A missing, non-numeric, zero or negative parameter gives the fallback. The callers pass positive
// fallbacks, so chatPage() gets page numbers and sizes of at least 1 and does not divide by zero.
int chatNumber(const LoopbackServer::Request &request, const char *name, int fallback) {
    bool ok = false;
    const int value = request.value(QLatin1String(name)).toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

// One page of a list, with the page record the app reads.
QJsonObject chatPage(const QJsonArray &all, int pageNow, int pageSize, QJsonArray *rows) {
    // Pages count from 1. With 25 entries and a page size of 10, page 3 copies indexes 20 to 24,
    // and page 4 would start at 30, past the end, so it adds no rows.
    const int count = all.size();
    for (int i = (pageNow - 1) * pageSize; i < std::min(count, pageNow * pageSize); ++i) {
        rows->append(all.at(i));
    }
    // totalCount is the length of the whole list, not of this page. The page count rounds up: 25
    // entries at 10 a page give (25 + 9) / 10 = 3, and an empty list still reports one page.
    return {{QStringLiteral("pageNo"), pageNow},
            {QStringLiteral("pageSize"), pageSize},
            {QStringLiteral("totalCount"), count},
            {QStringLiteral("pageCount"), std::max(1, (count + pageSize - 1) / pageSize)}};
}

}  // namespace

// The loading order matters. Shields are checked against people_, so the people come first;
// pictures are given out after the person sample has added its people and circles; the
// verification switches are copied last, over whatever the person records said. If no session
// store is passed in, one is made over the same data directory.
ChatData::ChatData(const QString &dataDir, std::shared_ptr<DevSessions> sessions)
    : sessions_(sessions ? std::move(sessions) : std::make_shared<DevSessions>(dataDir)) {
    const QJsonObject seed = chatReadSeed(dataDir + QStringLiteral("/lomira-chat-mobile2/sample-state.json"));
    for (const QJsonValue &value : seed.value(QLatin1String("people")).toArray()) {
        const QJsonObject person = value.toObject();
        people_.insert(person.value(QLatin1String("userId")).toString(), person);
    }
    for (const QJsonValue &value : seed.value(QLatin1String("friendships")).toArray()) {
        const QJsonArray pair = value.toArray();
        // A pair with fewer than two entries reads as empty strings, which befriend() ignores.
        // Nothing is announced here: the existing graph is available from currentGraph().
        befriend(pair.at(0).toString(), pair.at(1).toString());
    }
    for (const QJsonValue &value : seed.value(QLatin1String("circles")).toArray()) {
        const QJsonObject object = value.toObject();
        Circle circle;
        circle.circleId = chatText(object.value(QLatin1String("circleId")));
        circle.name = object.value(QLatin1String("circleName")).toString();
        circle.icon = object.value(QLatin1String("circleIcon")).toString();
        circle.introduce = object.value(QLatin1String("circleIntroduce")).toString();
        circle.easemobGroupId = chatText(object.value(QLatin1String("easemobGroupId")));
        circle.ownerId = chatText(object.value(QLatin1String("ownerId")));
        circle.circleType = chatText(object.value(QLatin1String("circleType")));
        circle.isEventCircle = chatText(object.value(QLatin1String("isEventCircle")));
        for (const QJsonValue &member : object.value(QLatin1String("members")).toArray()) {
            // Unlike the ids above, members are read with toString(), which turns a JSON number
            // into an empty string, so the sample has to write member ids in quotes.
            circle.members.append(member.toString());
        }
        circles_.insert(circle.circleId, circle);
    }
    for (const QJsonValue &value : seed.value(QLatin1String("privacy")).toArray()) {
        const QJsonObject object = value.toObject();
        Privacy privacy;
        // The argument of toInt() is used when the key is missing or its value is not a number:
        // reminders on, verification off, messages from strangers accepted.
        privacy.isMessageRemind = object.value(QLatin1String("isMessageRemind")).toInt(1);
        privacy.isVerify = object.value(QLatin1String("isVerify")).toInt(0);
        privacy.isReceveStranger = object.value(QLatin1String("isReceveStranger")).toInt(1);
        privacy_.insert(object.value(QLatin1String("userId")).toString(), privacy);
    }
    seedHubShields(seed);
    seedRequests(seed);
    loadPersonSample(dataDir);
    giveSamplePictures(dataDir);
    // The verification switch of the privacy settings is what a friend request meets.
    for (auto it = privacy_.constBegin(); it != privacy_.constEnd(); ++it) {
        // Copied because sendCheck() and personFor() read isVerify from the person record, not
        // from privacy_. privacySetting() makes the same copy when the user changes the switch, so
        // both places have to be kept in step. An entry for an unknown person is passed over.
        auto person = people_.find(it.key());
        if (person != people_.end()) {
            person->insert(QStringLiteral("isVerify"), QString::number(it.value().isVerify));
        }
    }
}

// A sample person or circle without a picture of its own gets the one drawn for it
// (scripts/gen-portraits), when there is one.
void ChatData::giveSamplePictures(const QString &dataDir) {
    // File names are built from ids, so person "12" is looked for as portrait-12.png. A record
    // that already names a picture is left alone, and one without a matching file keeps its empty
    // field.
    const QDir data(dataDir);
    for (auto it = people_.begin(); it != people_.end(); ++it) {
        const QString name = QStringLiteral("lomira-personal-mobile2/portrait-") + it.key() + QStringLiteral(".png");
        if (it->value(QLatin1String("imager")).toString().isEmpty() && QFileInfo::exists(data.filePath(name))) {
            // {{BASE}} stays in the stored value because the server's address is not known while
            // the samples load. The methods that build replies put baseUrl_ in its place.
            it->insert(QStringLiteral("imager"), QStringLiteral("{{BASE}}/") + name);
        }
    }
    for (auto it = circles_.begin(); it != circles_.end(); ++it) {
        const QString name = QStringLiteral("lomira-chat-mobile2/circle-") + it.key() + QStringLiteral(".png");
        if (it->icon.isEmpty() && QFileInfo::exists(data.filePath(name))) {
            it->icon = QStringLiteral("{{BASE}}/") + name;
        }
    }
}

void ChatData::seedHubShields(const QJsonObject &seed) {
    for (const QJsonValue &value : seed.value(QLatin1String("shields")).toArray()) {
        const QJsonArray pair = value.toArray();
        const QString owner = pair.at(0).toString();
        const QString shielded = pair.at(1).toString();
        // A shield has a direction: the first person of the pair shields the second, not the other
        // way round. Pairs that name an unknown person or the same person twice are skipped. The
        // result goes into the same settings that strangerShield() changes and shieldList() reads.
        if (people_.contains(owner) && people_.contains(shielded) && owner != shielded) {
            settings_[{owner, shielded}].shield = QStringLiteral("1");
        }
    }
}

// Builds a snapshot under the mutex, so the caller can walk it without a lock and does not see
// later edits.
QHash<QString, QJsonObject> ChatData::people() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    QHash<QString, QJsonObject> out;
    for (auto it = people_.constBegin(); it != people_.constEnd(); ++it) {
        out.insert(it.key(), it.value());
    }
    return out;
}

// Built once, at the first call. install() registers each row, so a new endpoint needs a handler
// and a row here. The keys are the routed names exactly as requests must spell them,
// "exitcirle.json" and "stangerseting.json" included. Two names may share one handler, as the two
// friendSettings rows do.
const QHash<QString, ChatData::Handler> &ChatData::handlers() {
    static const QHash<QString, Handler> table{
        {QStringLiteral("userbookinfo.json"), &ChatData::userBook},
        {QStringLiteral("grouplist.json"), &ChatData::groupList},
        {QStringLiteral("queryshield.json"), &ChatData::shieldList},
        {QStringLiteral("queryfrienddetails.json"), &ChatData::friendDetails},
        {QStringLiteral("searchfriends.json"), &ChatData::searchFriends},
        {QStringLiteral("frienddeleversion6.json"), &ChatData::deleteFriend},
        {QStringLiteral("friendsset.json"), &ChatData::friendSettings},
        {QStringLiteral("friendssetversion6.json"), &ChatData::friendSettings},
        {QStringLiteral("blackfriendversion6.json"), &ChatData::blackOff},
        {QStringLiteral("stangerseting.json"), &ChatData::strangerShield},
        {QStringLiteral("doubt.json"), &ChatData::doubt},
        {QStringLiteral("reportfriends.json"), &ChatData::report},
        {QStringLiteral("sendcheckmsg.json"), &ChatData::sendCheck},
        {QStringLiteral("applyjoingroup.json"), &ChatData::applyJoin},
        {QStringLiteral("invitenewfriends.json"), &ChatData::invite},
        {QStringLiteral("groupinfo.json"), &ChatData::groupInfo},
        {QStringLiteral("queryothercircle.json"), &ChatData::otherCircle},
        {QStringLiteral("groupmemberlist.json"), &ChatData::memberList},
        {QStringLiteral("updategroupinfo.json"), &ChatData::circlePins},
        {QStringLiteral("updategroupimage.json"), &ChatData::circleImage},
        {QStringLiteral("delcircle.json"), &ChatData::dissolve},
        {QStringLiteral("exitcirle.json"), &ChatData::exitCircle},
        {QStringLiteral("transfergroup.json"), &ChatData::transfer},
        {QStringLiteral("queryuserstatus.json"), &ChatData::userStatus},
        {QStringLiteral("setting.json"), &ChatData::privacySetting},
        {QStringLiteral("searchgroup.json"), &ChatData::searchGroup},
        {QStringLiteral("userexactquery.json"), &ChatData::exactQuery},
        {QStringLiteral("getphonenumquery.json"), &ChatData::phoneQuery},
        {QStringLiteral("editfriends.json"), &ChatData::editFriends},
        {QStringLiteral("creategroup.json"), &ChatData::createGroup},
        {QStringLiteral("systemmessagetesting.json"), &ChatData::inboxList},
        {QStringLiteral("systemtesting.json"), &ChatData::inboxAnswer},
    };
    return table;
}

// The server is kept as a plain pointer, which serve() later asks for the base address, so it must
// outlive the requests served here. The routes capture this object, so it must not be destroyed
// while they can still be called. The pointer is set before the first route exists.
void ChatData::install(LoopbackServer &server) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        server_ = &server;
    }
    const QString module = QString::fromLatin1(kModule);
    for (auto it = handlers().constBegin(); it != handlers().constEnd(); ++it) {
        const Handler handler = it.value();
        server.route(module, it.key(),
                     [this, handler](const LoopbackServer::Request &request) { return serve(handler, request); });
    }
}

// Runs one request. The handler works on the shared state under the mutex, and its announced
// changes are swapped into a local list before the mutex is released. Telling the observer comes
// after that, so the reply is ready but not yet returned while the observer works.
LoopbackServer::Reply ChatData::serve(Handler handler, const LoopbackServer::Request &request) {
    LoopbackServer::Reply reply;
    QList<ChatChange> changes;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Read again at each request, so picture addresses in the reply match the server as it is
        // now.
        baseUrl_ = server_ ? server_->baseUrl() : QString();
        announced_.clear();
        reply = checkSession(request);
        // checkSession() returns a reply with an empty body to let the request go on; a body means
        // refusal. In that case the handler does not run and no change is told.
        if (!reply.body.isEmpty()) {
            return reply;
        }
        reply = (this->*handler)(request);
        changes.swap(announced_);
    }
    // tell() reports failure just for a new circle the observer turned down. The handler's success
    // reply is then thrown away and a refusal goes out in its place.
    return tell(changes) ? reply : chatRefuse(QStringLiteral("创建圈子失败，请稍后再试"));
}

// Copies the observer under the mutex but calls it without, so the observer may call back into
// methods that lock, such as currentGraph(), without a deadlock. The changes go out in the order
// they were announced. A circle being made is already stored while the observer is asked about it.
bool ChatData::tell(const QList<ChatChange> &changes) {
    ChangeObserver observer;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        observer = changeObserver_;
    }
    bool allTaken = true;
    for (const ChatChange &change : changes) {
        // The test for an observer comes first, since calling an empty std::function throws; with
        // none set, everything counts as taken. A false answer matters for CircleMade alone, where
        // the circle is taken out again. For the other kinds the change stays in place and the
        // answer is ignored.
        if (observer && !observer(change) && change.kind == ChatChange::Kind::CircleMade) {
            const std::lock_guard<std::mutex> lock(mutex_);
            circles_.remove(change.circleId);
            allTaken = false;
        }
    }
    return allTaken;
}

// The caller must hold the mutex. The next number lies above both the last one given out and the
// highest circle id stored, so a dissolved circle's id is not used again. With a last id of 7 and
// a stored circle 20, the result is circle "21" and group "1000000000021". An id that is not a
// number counts as 0.
ChatData::CircleIds ChatData::nextCircleIdsLocked() {
    qint64 next = lastCircleId_ + 1;
    for (const Circle &circle : std::as_const(circles_)) {
        next = std::max(next, circle.circleId.toLongLong() + 1);
    }
    lastCircleId_ = next;
    if (!circleIdsPath_.isEmpty()) {
        // QSaveFile replaces the old file on commit(), so an interrupted write leaves the earlier
        // number readable. A failure is reported on stderr and the new id is still handed out, as
        // lastCircleId_ keeps ids distinct within this run.
        QSaveFile kept(circleIdsPath_);
        if (!kept.open(QIODevice::WriteOnly) || kept.write(QByteArray::number(next) + '\n') < 0 || !kept.commit()) {
            std::fprintf(stderr, "devserver: cannot keep the last circle id in %s\n", qUtf8Printable(circleIdsPath_));
        }
    }
    return {QString::number(next), QString::number(1000000000000LL + next)};
}

// Call this before circles are made if their ids are to go on from an earlier run. The stored
// number is taken only when it is higher than the current one, so a late call cannot move the
// count back. A missing or unreadable file changes nothing; the next new circle writes it.
void ChatData::keepCircleIdsIn(const QString &path) {
    const std::lock_guard<std::mutex> lock(mutex_);
    circleIdsPath_ = path;
    QFile kept(path);
    if (kept.open(QIODevice::ReadOnly)) {
        bool ok = false;
        const qint64 last = kept.readAll().trimmed().toLongLong(&ok);
        if (ok && last > lastCircleId_) {
            lastCircleId_ = last;
        }
    }
}

// Returns no ids in two cases: the owner is unknown, or the observer turned the circle down, after
// which tell() has already removed it. An id used up by a refused circle is not given out again.
std::optional<ChatData::CircleIds> ChatData::makeEventCircle(const QString &ownerId, const QString &name,
                                                             const QStringList &members) {
    QList<ChatChange> changes;
    Circle circle;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!people_.contains(ownerId)) {
            return std::nullopt;
        }
        const CircleIds ids = nextCircleIdsLocked();
        circle.circleId = ids.circleId;
        circle.easemobGroupId = ids.easemobGroupId;
        circle.name = name;
        circle.ownerId = ownerId;
        // The type is passed on in the change, while isEventCircle is what renameEventCircle() and
        // dissolveEventCircle() test before they touch a circle.
        circle.circleType = QStringLiteral("3");
        circle.isEventCircle = QStringLiteral("1");
        circle.members = {ownerId};
        // The owner is already the first member, so naming the owner again adds nothing. For owner
        // 5 and the list 5, 7, 7 and an unknown 99, the members end up as 5 and 7.
        for (const QString &member : members) {
            if (people_.contains(member) && !circle.members.contains(member)) {
                circle.members.append(member);
            }
        }
        circles_.insert(circle.circleId, circle);
        // announced_ is shared by the methods that change circles and by serve(). Under the mutex
        // each of them empties it, fills it and swaps it out before unlocking, so one call's
        // changes do not mix with another's.
        announced_.clear();
        announce(ChatChange::Kind::CircleMade, circle, ownerId);
        changes.swap(announced_);
    }
    if (!tell(changes)) {
        return std::nullopt;
    }
    // The ids come from the local copy. The stored circle can no longer be relied on here, because
    // the mutex was free while the observer ran.
    return CircleIds{circle.circleId, circle.easemobGroupId};
}

void ChatData::joinEventCircle(const QString &circleId, const QStringList &userIds) {
    // Each person added gets a Joined change of their own, carrying the member list of that
    // moment: when two people join, the first change does not list the second. Unknown people and
    // those already inside are passed over without a change.
    changeCircle(circleId, [this, &userIds](Circle &circle) {
        for (const QString &user : userIds) {
            if (people_.contains(user) && !circle.members.contains(user)) {
                circle.members.append(user);
                announce(ChatChange::Kind::Joined, circle, user);
            }
        }
    });
}

void ChatData::leaveEventCircle(const QString &circleId, const QStringList &userIds) {
    changeCircle(circleId, [this, &userIds](Circle &circle) {
        for (const QString &user : userIds) {
            // The owner stays even when named in the list. removeAll() returns how many entries it
            // took out, so somebody who was no member causes no change. The change is Removed, not
            // Left, with the owner as the other person.
            if (user != circle.ownerId && circle.members.removeAll(user) > 0) {
                announce(ChatChange::Kind::Removed, circle, user, circle.ownerId);
            }
        }
    });
}

void ChatData::renameEventCircle(const QString &circleId, const QString &name) {
    changeCircle(circleId, [this, &name](Circle &circle) {
        // Ordinary circles, blank names and an unchanged name are passed over, so repeating the
        // call sends no second Renamed. The name is trimmed for the test but stored as given.
        if (circle.isEventCircle == QLatin1String("1") && !name.trimmed().isEmpty() && circle.name != name) {
            circle.name = name;
            announce(ChatChange::Kind::Renamed, circle, circle.ownerId);
        }
    });
}

// Does its own locking instead of using changeCircle(), because it has to erase the entry and not
// just edit it. An ordinary circle or an unknown id is left alone without a change.
void ChatData::dissolveEventCircle(const QString &circleId) {
    QList<ChatChange> changes;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        auto circle = circles_.find(circleId);
        if (circle == circles_.end() || circle->isEventCircle != QLatin1String("1")) {
            return;
        }
        announced_.clear();
        // Announced before the erase: the change copies the ids, the name and the members from the
        // stored circle, and the iterator is no longer valid afterwards.
        announce(ChatChange::Kind::Dissolved, *circle);
        circles_.erase(circle);
        changes.swap(announced_);
    }
    tell(changes);
}

// Runs an edit on the stored circle with the mutex held. The edit must not call a method that
// locks, nor keep the reference after it returns. It reports what it did through announce(), and
// the changes are told once the mutex is free. An unknown id means the edit does not run.
void ChatData::changeCircle(const QString &circleId, const std::function<void(Circle &)> &change) {
    QList<ChatChange> changes;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        auto circle = circles_.find(circleId);
        if (circle == circles_.end()) {
            return;
        }
        announced_.clear();
        change(*circle);
        changes.swap(announced_);
    }
    tell(changes);
}

// Replaces the earlier observer. A tell() already under way works with the copy it took, so the
// old observer can still be called for a short time after this returns. What existed before is not
// announced to the new one; currentGraph() supplies that.
void ChatData::setChangeObserver(ChangeObserver observer) {
    const std::lock_guard<std::mutex> lock(mutex_);
    changeObserver_ = std::move(observer);
}

// For changes between two people; the circle fields stay empty. The change is just queued here,
// with the mutex held, and leaves through tell().
void ChatData::announce(ChatChange::Kind kind, const QString &user, const QString &other) {
    ChatChange change;
    change.kind = kind;
    change.user = user;
    change.other = other;
    announced_.append(change);
}

// Copies the circle as it stands at the call, so the place of the call decides what the observer
// sees. After a join or a removal, call it once the member list is edited; for Dissolved, call it
// before the circle is erased.
void ChatData::announce(ChatChange::Kind kind, const Circle &circle, const QString &user, const QString &other) {
    ChatChange change;
    change.kind = kind;
    change.user = user;
    change.other = other;
    change.groupId = circle.easemobGroupId;
    change.circleId = circle.circleId;
    change.circleName = circle.name;
    change.circleType = circle.circleType;
    change.owner = circle.ownerId;
    change.members = circle.members;
    announced_.append(change);
}

// Describes the present state in the form of the changes that would have produced it, so an
// observer's code for Befriended and CircleMade can also build the starting state. Friendships
// come first, then circles.
QList<ChatChange> ChatData::currentGraph() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    QList<ChatChange> graph;
    QList<QPair<QString, QString>> pairs(friendships_.cbegin(), friendships_.cend());
    // The friendships are sorted so that their order is repeatable and does not hang on how the
    // container stores them.
    std::sort(pairs.begin(), pairs.end());
    for (const auto &pair : std::as_const(pairs)) {
        // A friendship is stored in both directions, and this keeps one of them. The comparison is
        // between strings: of "9" and "10", the pair that starts with "10" is the one reported.
        if (pair.first < pair.second) {
            ChatChange change;
            change.kind = ChatChange::Kind::Befriended;
            change.user = pair.first;
            change.other = pair.second;
            graph.append(change);
        }
    }
    for (const Circle &circle : circles_) {
        // The user field stays empty here, whereas a circle made while running also names its
        // creator there. An observer should therefore take the owner from the owner field.
        ChatChange change;
        change.kind = ChatChange::Kind::CircleMade;
        change.groupId = circle.easemobGroupId;
        change.circleId = circle.circleId;
        change.circleName = circle.name;
        change.circleType = circle.circleType;
        change.owner = circle.ownerId;
        change.members = circle.members;
        graph.append(change);
    }
    return graph;
}

// ---- people --------------------------------------------------------------------------------------

bool ChatData::areFriends(const QString &a, const QString &b) const {
    // One lookup is enough because befriend() and deleteFriend() write both directions together.
    return friendships_.contains({a, b});
}

// Stores both directions, so a friendship looks the same from either side; an empty id or a person
// paired with themselves is ignored. It announces nothing, which lets the constructor use it for
// the samples. Handlers have to announce Befriended themselves.
void ChatData::befriend(const QString &a, const QString &b) {
    if (a.isEmpty() || b.isEmpty() || a == b) {
        return;
    }
    friendships_.insert({a, b});
    friendships_.insert({b, a});
}

// Settings have a direction: what the owner set for the other person says nothing about the
// reverse. For a pair without an entry, value() returns a default Setting and adds nothing, unlike
// the operator[] used by the methods that write.
ChatData::Setting ChatData::setting(const QString &owner, const QString &other) const {
    return settings_.value({owner, other});
}

// A person as one viewer sees them: the stored fields plus the viewer's own remark, pins and
// shield. An unknown id gives an empty object, which friendDetails() takes as the sign to refuse.
QJsonObject ChatData::personFor(const QString &viewer, const QString &userId) const {
    QJsonObject person = people_.value(userId);
    if (person.isEmpty()) {
        return {};
    }
    const Setting mine = setting(viewer, userId);
    QJsonObject out;
    // Just these keys are copied from the record, so another field, such as studentNo, stays out
    // of the reply until it is added here. Values go out as strings; a missing one becomes an
    // empty string.
    for (const char *key : {"userId", "name", "realName", "userName", "sex", "school", "signature", "isVerify"}) {
        out.insert(QLatin1String(key), person.value(QLatin1String(key)).toString());
    }
    const QString image = person.value(QLatin1String("imager")).toString().replace(QStringLiteral("{{BASE}}"), baseUrl_);
    // The same picture goes out under two names, as the shield does further down; keep both in
    // step when either changes.
    out.insert(QStringLiteral("image"), image);
    out.insert(QStringLiteral("imager"), image);
    if (out.value(QLatin1String("isVerify")).toString().isEmpty()) {
        out.insert(QStringLiteral("isVerify"), QStringLiteral("0"));
    }
    out.insert(QStringLiteral("nickName"), QString());
    out.insert(QStringLiteral("remarkName"), mine.remarkName);
    out.insert(QStringLiteral("isFriends"), areFriends(viewer, userId) ? QStringLiteral("1") : QStringLiteral("0"));
    out.insert(QStringLiteral("stick"), mine.stick);
    out.insert(QStringLiteral("disturb"), mine.disturb);
    out.insert(QStringLiteral("blacklist"), mine.blacklist);
    out.insert(QStringLiteral("shield"), mine.shield);
    out.insert(QStringLiteral("isShield"), mine.shield);
    out.insert(QStringLiteral("queryNum"), QStringLiteral("0"));
    return out;
}

// A member number (user id + 100000), a phone number or a user id.
QString ChatData::personIdForSearch(const QString &value) const {
    // Compares whole values, not parts, with the account number, the userName and the studentNo,
    // so user 12 is found as "100012". The search stops at the first match and returns an empty id
    // when there is none.
    for (auto it = people_.constBegin(); it != people_.constEnd(); ++it) {
        if (chatAccount(it.key()) == value || it.value().value(QLatin1String("userName")).toString() == value ||
            it.value().value(QLatin1String("studentNo")).toString() == value) {
            return it.key();
        }
    }
    return {};
}

LoopbackServer::Reply ChatData::userBook(const LoopbackServer::Request &request) {
    const QString me = request.value(QStringLiteral("userId"));
    const bool blackList = request.value(QStringLiteral("userType")) == QLatin1String("1");
    QJsonArray rows;
    for (auto it = people_.constBegin(); it != people_.constEnd(); ++it) {
        const bool black = setting(me, it.key()).blacklist == QLatin1String("1");
        // The two lists do not overlap. A friend put on the black list leaves the friends list and
        // shows up under userType "1", and the black list may also hold people who are not
        // friends.
        if (blackList ? black : (areFriends(me, it.key()) && !black)) {
            rows.append(personFor(me, it.key()));
        }
    }
    return chatOk(rows);
}

LoopbackServer::Reply ChatData::shieldList(const LoopbackServer::Request &request) {
    const QString me = request.value(QStringLiteral("userId"));
    QJsonArray rows;
    for (auto it = settings_.constBegin(); it != settings_.constEnd(); ++it) {
        // The key is owner then other, so this keeps the shields the user set and not those others
        // set against the user. Lifted shields stay in settings_ with "0" and are skipped here.
        if (it.key().first != me || it.value().shield != QLatin1String("1")) {
            continue;
        }
        const QJsonObject person = people_.value(it.key().second);
        rows.append(QJsonObject{{QStringLiteral("easemobUserName"), chatAccount(it.key().second)},
                                {QStringLiteral("headPortrait"),
                                 person.value(QLatin1String("imager")).toString().replace(QStringLiteral("{{BASE}}"), baseUrl_)},
                                {QStringLiteral("isShield"), QStringLiteral("1")},
                                {QStringLiteral("realName"), person.value(QLatin1String("realName")).toString()}});
    }
    return chatOk(rows);
}

LoopbackServer::Reply ChatData::friendDetails(const LoopbackServer::Request &request) {
    const QJsonObject person =
        personFor(request.value(QStringLiteral("userId")), request.value(QStringLiteral("friendId")));
    return person.isEmpty() ? chatRefuse(QStringLiteral("用户不存在")) : chatOk(person);
}

LoopbackServer::Reply ChatData::searchFriends(const LoopbackServer::Request &request) {
    const QString me = request.value(QStringLiteral("userId"));
    const QString value = request.value(QStringLiteral("searchValue"));
    // An empty search with findUserType "1" asks for suggestions and gets a paged list. With text,
    // or with another type, the request falls through to the exact search below, whose reply has
    // no page record.
    if (request.value(QStringLiteral("findUserType")) == QLatin1String("1") && value.isEmpty()) {
        // People you may know: everyone else who is not a friend yet.
        QJsonArray all;
        for (auto it = people_.constBegin(); it != people_.constEnd(); ++it) {
            if (it.key() != me && !areFriends(me, it.key())) {
                all.append(personFor(me, it.key()));
            }
        }
        QJsonArray rows;
        // chatPage() fills rows through the pointer, so it has to run before the reply is put
        // together from rows.
        const QJsonObject page = chatPage(all, chatNumber(request, "pageNow", 1), chatNumber(request, "pageSize", 25), &rows);
        return chatJson({{QStringLiteral("status"), 1}, {QStringLiteral("msg"), QStringLiteral("成功")},
                         {QStringLiteral("data"), rows}, {QStringLiteral("page"), page}});
    }
    // The exact search gives one row at most. Finding nobody is a success with an empty list, not
    // a refusal.
    const QString id = personIdForSearch(value);
    QJsonArray rows;
    if (!id.isEmpty()) {
        rows.append(personFor(me, id));
    }
    return chatOk(rows);
}

// Removes both directions but leaves settings_ alone, so the remark, the pins and the black mark
// are still there if the two become friends again.
LoopbackServer::Reply ChatData::deleteFriend(const LoopbackServer::Request &request) {
    const QString me = request.value(QStringLiteral("userId"));
    const QString other = request.value(QStringLiteral("friendId"));
    if (!areFriends(me, other)) {
        return chatRefuse(QStringLiteral("对方不是您的好友"));
    }
    friendships_.remove({me, other});
    friendships_.remove({other, me});
    announce(ChatChange::Kind::Unfriended, me, other);
    return chatOk();
}

LoopbackServer::Reply ChatData::friendSettings(const LoopbackServer::Request &request) {
    const QString me = request.value(QStringLiteral("userId"));
    const QString other = request.value(QStringLiteral("friendId"));
    if (!people_.contains(other)) {
        return chatRefuse(QStringLiteral("用户不存在"));
    }
    // The check above comes first because operator[] creates the entry; an unknown person would
    // otherwise leave one behind.
    Setting &mine = settings_[{me, other}];
    // Pairs each parameter name with the field it sets. A parameter that is missing or is neither
    // "0" nor "1" leaves its field as it was, so a request with just isStick=1 pins the person and
    // keeps the disturb and black list settings.
    for (const auto &[key, field] : {std::pair{"isStick", &Setting::stick}, std::pair{"isDisturb", &Setting::disturb},
                                     std::pair{"isBlack", &Setting::blacklist}}) {
        if (request.value(QLatin1String(key)) == QLatin1String("0") ||
            request.value(QLatin1String(key)) == QLatin1String("1")) {
            mine.*field = request.value(QLatin1String(key));
        }
    }
    return chatOk();
}

// This can just take somebody off the black list; putting them on goes through friendSettings()
// with isBlack=1.
LoopbackServer::Reply ChatData::blackOff(const LoopbackServer::Request &request) {
    settings_[{request.value(QStringLiteral("userId")), request.value(QStringLiteral("friendId"))}].blacklist =
        QStringLiteral("0");
    return chatOk();
}

// Sets or lifts the shield with the same call: type "1" sets it, and anything else, a missing type
// included, lifts it.
LoopbackServer::Reply ChatData::strangerShield(const LoopbackServer::Request &request) {
    settings_[{request.value(QStringLiteral("userId")), request.value(QStringLiteral("friendId"))}].shield =
        request.value(QStringLiteral("type")) == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
    return chatOk();
}

LoopbackServer::Reply ChatData::doubt(const LoopbackServer::Request &request) {
    auto it = circles_.find(request.value(QStringLiteral("circleId")));
    if (it == circles_.end() || !it->members.contains(request.value(QStringLiteral("doubtUserId")))) {
        return chatRefuse(QStringLiteral("该成员不在圈子中"));
    }
    // A member without an entry starts from 0, so the first doubt gives 1. memberList() shows the
    // number as doubtCnt.
    ++it->doubts[request.value(QStringLiteral("doubtUserId"))];
    return chatOk();
}

LoopbackServer::Reply ChatData::report(const LoopbackServer::Request &request) {
    if (request.value(QStringLiteral("reportReason")).isEmpty()) {
        return chatRefuse(QStringLiteral("请选择举报理由"));
    }
    QJsonObject entry;
    // Parameters that were not sent are stored as empty strings, so the entries have the same keys
    // whether a person or a circle is reported. Only the reason is required.
    for (const char *key : {"userId", "groupId", "friendId", "reportReason", "context"}) {
        entry.insert(QLatin1String(key), request.value(QLatin1String(key)));
    }
    reports_.append(entry);
    return chatOk();
}

// A friend request: people who do not ask for verification become friends at once.
LoopbackServer::Reply ChatData::sendCheck(const LoopbackServer::Request &request) {
    const QString me = request.value(QStringLiteral("userId"));
    // Empty parts are dropped: "7,,9" gives 7 and 9, and a list of commas alone counts as no
    // choice.
    const QStringList targets = request.value(QStringLiteral("friendIdList")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (targets.isEmpty()) {
        return chatRefuse(QStringLiteral("请选择好友"));
    }
    // Every target is checked before the first one is acted on. One unknown id therefore refuses
    // the whole request, with no friendship made and no request sent for the others.
    for (const QString &target : targets) {
        if (!people_.contains(target)) {
            return chatRefuse(QStringLiteral("用户不存在"));
        }
    }
    for (const QString &target : targets) {
        // With verification on, the target gets an inbox row of type "0" and the friendship waits
        // for inboxAnswer(). Without it, the two become friends here, and a target who is a friend
        // already is passed over so that Befriended is not announced twice.
        if (people_.value(target).value(QLatin1String("isVerify")).toString() == QLatin1String("1")) {
            requestNow(QStringLiteral("0"), me, target, QString(), request.value(QStringLiteral("content")));
        } else if (!areFriends(me, target)) {
            befriend(me, target);
            announce(ChatChange::Kind::Befriended, me, target);
        }
    }
    return chatOk();
}

// Changes no membership. The request lands in the owner's inbox as type "1", and the sender joins
// when the owner agrees in inboxAnswer().
LoopbackServer::Reply ChatData::applyJoin(const LoopbackServer::Request &request) {
    auto it = circles_.find(request.value(QStringLiteral("circleId")));
    if (it == circles_.end()) {
        return chatRefuse(QStringLiteral("圈子不存在"));
    }
    if (it->members.contains(request.value(QStringLiteral("userId")))) {
        return chatRefuse(QStringLiteral("您已经在该圈子中"));
    }
    requestNow(QStringLiteral("1"), request.value(QStringLiteral("userId")), it->ownerId, it->circleId,
               request.value(QStringLiteral("context")));
    return chatOk();
}

LoopbackServer::Reply ChatData::invite(const LoopbackServer::Request &request) {
    auto it = circles_.find(request.value(QStringLiteral("groupId")));
    const QString me = request.value(QStringLiteral("userId"));
    // Being a member is enough to invite; the inviter need not own the circle.
    if (it == circles_.end() || !it->members.contains(me)) {
        return chatRefuse(QStringLiteral("您不在该圈子中"));
    }
    // Each invitee answers in the inbox.
    for (const QString &target :
         request.value(QStringLiteral("friendIdList")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Unknown people and members are skipped without a word, so the reply is a success even
        // when nobody was left to invite.
        if (people_.contains(target) && !it->members.contains(target)) {
            requestNow(QStringLiteral("2"), me, target, it->circleId, request.value(QStringLiteral("content")));
        }
    }
    return chatOk();
}

// ---- circles -------------------------------------------------------------------------------------

QJsonObject ChatData::circleFor(const QString &viewer, const Circle &circle) const {
    // The pair holds the pin first and the do-not-disturb setting second, in the order
    // circlePins() writes them. A viewer who has set neither gets "0" for both.
    const auto pin = circle.pins.value(viewer, {QStringLiteral("0"), QStringLiteral("0")});
    QString icon = QString(circle.icon).replace(QStringLiteral("{{BASE}}"), baseUrl_);
    // An uploaded picture takes the place of the sample's icon. The address must match the route
    // circleImage() adds, so circle 21 is served as circleicon21.jpg.
    if (circleIcons_.contains(circle.circleId)) {
        icon = baseUrl_ + QStringLiteral("/lomira-chat-mobile2/circleicon") + circle.circleId + QStringLiteral(".jpg");
    }
    // Some values go out under more than one key, such as the icon and the type. idType tells the
    // viewer's part in the circle: "1" for the owner, tested first because the owner is normally a
    // member too, "2" for a member and "0" for somebody outside.
    return {{QStringLiteral("circleId"), circle.circleId},
            {QStringLiteral("circleName"), circle.name},
            {QStringLiteral("circleIcon"), icon},
            {QStringLiteral("groupImage"), icon},
            {QStringLiteral("circleIntroduce"), circle.introduce},
            {QStringLiteral("easemobGroupId"), circle.easemobGroupId},
            {QStringLiteral("oldUserId"), circle.ownerId},
            {QStringLiteral("groupType"), circle.circleType},
            {QStringLiteral("circleType"), circle.circleType},
            {QStringLiteral("isEventCircle"), circle.isEventCircle},
            {QStringLiteral("idType"), circle.ownerId == viewer                ? QStringLiteral("1")
                                       : circle.members.contains(viewer)       ? QStringLiteral("2")
                                                                               : QStringLiteral("0")},
            {QStringLiteral("cnt"), QString::number(circle.members.size())},
            {QStringLiteral("stick"), pin.first},
            {QStringLiteral("disturb"), pin.second},
            {QStringLiteral("realName"), circle.nicks.value(viewer)}};
}

LoopbackServer::Reply ChatData::groupList(const LoopbackServer::Request &request) {
    const QString me = request.value(QStringLiteral("userId"));
    QJsonArray rows;
    for (const Circle &circle : std::as_const(circles_)) {
        if (circle.members.contains(me)) {
            rows.append(circleFor(me, circle));
        }
    }
    return chatOk(rows);
}

LoopbackServer::Reply ChatData::groupInfo(const LoopbackServer::Request &request) {
    const QString me = request.value(QStringLiteral("userId"));
    // Answers members only; otherCircle() gives the same record to somebody outside.
    auto it = circles_.constFind(request.value(QStringLiteral("groupId")));
    if (it == circles_.constEnd() || !it->members.contains(me)) {
        return chatRefuse(QStringLiteral("您不在该圈子中"));
    }
    return chatOk(circleFor(me, *it));
}

LoopbackServer::Reply ChatData::otherCircle(const LoopbackServer::Request &request) {
    auto it = circles_.constFind(request.value(QStringLiteral("circleId")));
    if (it == circles_.constEnd()) {
        return chatRefuse(QStringLiteral("圈子不存在"));
    }
    // A viewer who is no member gets idType "0" here.
    return chatOk(circleFor(request.value(QStringLiteral("userId")), *it));
}

LoopbackServer::Reply ChatData::memberList(const LoopbackServer::Request &request) {
    const QString me = request.value(QStringLiteral("userId"));
    auto it = circles_.constFind(request.value(QStringLiteral("groupId")));
    if (it == circles_.constEnd()) {
        return chatRefuse(QStringLiteral("圈子不存在"));
    }
    QJsonArray rows;
    // A row mixes what belongs to the circle, such as the nickname and the doubts, with what
    // belongs to the viewer, such as the remark, the friendship and the shield. A member without a
    // person record still gets a row, with the personal fields blank.
    for (const QString &member : it->members) {
        const QJsonObject person = people_.value(member);
        rows.append(QJsonObject{
            {QStringLiteral("userId"), member},
            {QStringLiteral("realName"), person.value(QLatin1String("realName")).toString()},
            {QStringLiteral("imager"),
             person.value(QLatin1String("imager")).toString().replace(QStringLiteral("{{BASE}}"), baseUrl_)},
            {QStringLiteral("school"), person.value(QLatin1String("school")).toString()},
            {QStringLiteral("sno"), person.value(QLatin1String("studentNo")).toString()},
            {QStringLiteral("circleNick"), it->nicks.value(member)},
            {QStringLiteral("remarkName"), setting(me, member).remarkName},
            {QStringLiteral("isFriends"), areFriends(me, member) ? QStringLiteral("1") : QStringLiteral("0")},
            {QStringLiteral("idType"), member == it->ownerId ? QStringLiteral("1") : QStringLiteral("2")},
            {QStringLiteral("doubtCnt"), QString::number(it->doubts.value(member))},
            {QStringLiteral("groupType"), it->circleType},
            {QStringLiteral("shield"), setting(me, member).shield}});
    }
    return chatOk(rows);
}

LoopbackServer::Reply ChatData::circlePins(const LoopbackServer::Request &request) {
    const QString me = request.value(QStringLiteral("userId"));
    auto it = circles_.find(request.value(QStringLiteral("groupId")));
    if (it == circles_.end() || !it->members.contains(me)) {
        return chatRefuse(QStringLiteral("您不在该圈子中"));
    }
    // Both values are written together, so a parameter left out sets its switch back to "0".
    // friendSettings() differs here: it leaves fields alone that were not sent.
    it->pins[me] = {request.value(QStringLiteral("chartTop")) == QLatin1String("1") ? QStringLiteral("1")
                                                                                   : QStringLiteral("0"),
                    request.value(QStringLiteral("chartMsgDisturb")) == QLatin1String("1") ? QStringLiteral("1")
                                                                                          : QStringLiteral("0")};
    return chatOk();
}

LoopbackServer::Reply ChatData::circleImage(const LoopbackServer::Request &request) {
    auto it = circles_.find(request.value(QStringLiteral("groupId")));
    // Ownership is judged by who is signed in, not by the userId parameter, so a request without a
    // session cannot change the picture.
    if (it == circles_.end() || !sessionOwns(*it)) {
        return chatRefuse(QStringLiteral("只有圈主可以修改圈子头像"));
    }
    const LoopbackServer::Part *file = request.part(QStringLiteral("file"));
    if (!file || file->data.isEmpty()) {
        return chatRefuse(QStringLiteral("没有图片"));
    }
    circleIcons_.insert(it->circleId, file->data);
    // The route goes through serve() like the others, so fetching the picture also takes the mutex
    // and meets the session check. Its handler looks the bytes up at each request, so it serves a
    // later upload as soon as that is stored.
    if (server_) {
        // The picture is served from then on; the route may be added from a handler.
        server_->route(QString::fromLatin1(kModule), QStringLiteral("circleicon") + it->circleId + QStringLiteral(".jpg"),
                       [this](const LoopbackServer::Request &iconRequest) { return serve(&ChatData::circleIconFile, iconRequest); });
    }
    return chatOk();
}

// Gets the circle id back out of the file name: "circleicon21.jpg" loses its first 10 and last 4
// characters and leaves "21". The fixed parts must stay the same as in circleImage() and
// circleFor(). The reply is labelled as a JPEG whatever format was uploaded.
LoopbackServer::Reply ChatData::circleIconFile(const LoopbackServer::Request &request) {
    QString id = request.endpoint.mid(QStringLiteral("circleicon").size());
    id.chop(QStringLiteral(".jpg").size());
    if (!circleIcons_.contains(id)) {
        return LoopbackServer::notFound();
    }
    LoopbackServer::Reply reply;
    reply.contentType = "image/jpeg";
    reply.body = circleIcons_.value(id);
    return reply;
}

// Ends ordinary and event circles alike, unlike dissolveEventCircle(). Requests that name the
// circle stay in the inbox, and inboxAnswer() refuses to agree to them once it is gone.
LoopbackServer::Reply ChatData::dissolve(const LoopbackServer::Request &request) {
    auto it = circles_.find(request.value(QStringLiteral("circleId")));
    if (it == circles_.end() || !sessionOwns(*it)) {
        return chatRefuse(QStringLiteral("只有圈主可以解散圈子"));
    }
    announce(ChatChange::Kind::Dissolved, *it);
    circles_.erase(it);
    return chatOk();
}

LoopbackServer::Reply ChatData::exitCircle(const LoopbackServer::Request &request) {
    const QString me = request.value(QStringLiteral("userId"));
    auto it = circles_.find(request.value(QStringLiteral("groupId")));
    if (it == circles_.end() || !it->members.contains(me)) {
        return chatRefuse(QStringLiteral("您不在该圈子中"));
    }
    // The endpoint serves two actions: type "1" takes another member out, and anything else means
    // the user leaves.
    if (request.value(QStringLiteral("type")) == QLatin1String("1")) {
        const QString member = request.value(QStringLiteral("friendId"));
        // Removing takes the signed-in owner, and the member must be somebody other than the user
        // and actually inside the circle.
        if (!sessionOwns(*it) || member == me || !it->members.contains(member)) {
            return chatRefuse(QStringLiteral("不能移除该成员"));
        }
        it->members.removeAll(member);
        // Announced after the removal, so the member list in the change no longer holds the
        // person; the user field still names them, and the other field names who removed them.
        announce(ChatChange::Kind::Removed, *it, member, me);
        return chatOk();
    }
    // An owner cannot leave, as the circle would keep an ownerId that is not among its members.
    // They have to transfer or dissolve it first.
    if (it->ownerId == me) {
        return chatRefuse(QStringLiteral("圈主不能退出圈子"));
    }
    it->members.removeAll(me);
    announce(ChatChange::Kind::Left, *it, me);
    return chatOk();
}

LoopbackServer::Reply ChatData::transfer(const LoopbackServer::Request &request) {
    auto it = circles_.find(request.value(QStringLiteral("groupId")));
    const QString newOwner = request.value(QStringLiteral("newUserId"));
    if (it == circles_.end() || !sessionOwns(*it) || !it->members.contains(newOwner)) {
        return chatRefuse(QStringLiteral("不能转让给该成员"));
    }
    // Kept aside because the next line overwrites it, and the change has to name both the old
    // owner and the new one. The old owner stays in the circle as a member.
    const QString before = it->ownerId;
    it->ownerId = newOwner;
    announce(ChatChange::Kind::OwnerChanged, *it, before);
    return chatOk();
}

// ---- privacy and search --------------------------------------------------------------------------

LoopbackServer::Reply ChatData::userStatus(const LoopbackServer::Request &request) {
    // A user without an entry gets the defaults of Privacy, and reading adds no entry. The values
    // go out as numbers here, while personFor() sends isVerify as a string.
    const Privacy privacy = privacy_.value(request.value(QStringLiteral("userId")));
    return chatOk(QJsonObject{{QStringLiteral("isMessageRemind"), privacy.isMessageRemind},
                              {QStringLiteral("isVerify"), privacy.isVerify},
                              {QStringLiteral("isReceveStranger"), privacy.isReceveStranger}});
}

LoopbackServer::Reply ChatData::privacySetting(const LoopbackServer::Request &request) {
    Privacy &privacy = privacy_[request.value(QStringLiteral("userId"))];
    // The three switches are replaced together: a parameter that is missing or not a number turns
    // its switch off, and any other number than 0 turns it on.
    privacy.isMessageRemind = request.value(QStringLiteral("newMessage")).toInt() ? 1 : 0;
    privacy.isVerify = request.value(QStringLiteral("textingMsg")).toInt() ? 1 : 0;
    privacy.isReceveStranger = request.value(QStringLiteral("unfamiliarMsg")).toInt() ? 1 : 0;
    // Keeps the person record in step with the switch; without this, sendCheck() would go on
    // treating friend requests by the old choice.
    auto person = people_.find(request.value(QStringLiteral("userId")));
    if (person != people_.end()) {
        person->insert(QStringLiteral("isVerify"), QString::number(privacy.isVerify));
    }
    return chatOk(QJsonValue(), QStringLiteral("修改成功"));
}

LoopbackServer::Reply ChatData::searchGroup(const LoopbackServer::Request &request) {
    const QString me = request.value(QStringLiteral("userId"));
    const QString text = request.value(QStringLiteral("groupValue"));
    QJsonArray all;
    for (const Circle &circle : std::as_const(circles_)) {
        // Without text the list offers circles the user is not in. With text the user's own
        // circles can match too, by a part of the name, by the circle id, or by the id plus
        // 1000000000, so circle 21 is also found as "1000000021".
        const bool matches = text.isEmpty() ? !circle.members.contains(me)
                                            : (circle.name.contains(text) || circle.circleId == text ||
                                               QString::number(circle.circleId.toLongLong() + 1000000000) == text);
        if (matches) {
            all.append(circleFor(me, circle));
        }
    }
    QJsonArray rows;
    // Accepts two names for the page number; pageNow wins when it is a positive number, then
    // pageNo, then page 1.
    const int pageNow = chatNumber(request, "pageNow", chatNumber(request, "pageNo", 1));
    const QJsonObject page = chatPage(all, pageNow, chatNumber(request, "pageSize", 10), &rows);
    QJsonObject body{{QStringLiteral("status"), 1}, {QStringLiteral("msg"), QStringLiteral("成功")},
                     {QStringLiteral("data"), rows}, {QStringLiteral("page"), page}};
    return chatJson(body);
}

LoopbackServer::Reply ChatData::exactQuery(const LoopbackServer::Request &request) {
    const QString me = request.value(QStringLiteral("userId"));
    const QString name = request.value(QStringLiteral("realName"));
    QJsonArray all;
    for (auto it = people_.constBegin(); it != people_.constEnd(); ++it) {
        // Matches any part of the real name, so "an" finds "Dan". An empty name finds nobody,
        // where contains() alone would match everyone, and the user is left out.
        if (it.key() != me && !name.isEmpty() && it.value().value(QLatin1String("realName")).toString().contains(name)) {
            all.append(personFor(me, it.key()));
        }
    }
    QJsonArray rows;
    const QJsonObject page =
        chatPage(all, chatNumber(request, "pageNow", 1), chatNumber(request, "pageSize", 20), &rows);
    return chatJson({{QStringLiteral("status"), 1}, {QStringLiteral("msg"), QStringLiteral("成功")},
                     {QStringLiteral("data"), rows}, {QStringLiteral("page"), page}});
}

LoopbackServer::Reply ChatData::phoneQuery(const LoopbackServer::Request &request) {
    const QString me = request.value(QStringLiteral("userId"));
    const QStringList numbers = request.value(QStringLiteral("userNameList")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    QJsonArray rows;
    for (auto it = people_.constBegin(); it != people_.constEnd(); ++it) {
        // A number has to equal the stored userName in full. Numbers that belong to nobody are
        // left out of the reply without a sign, and the rows follow the order of people_, not that
        // of the list sent.
        if (it.key() != me && numbers.contains(it.value().value(QLatin1String("userName")).toString())) {
            rows.append(personFor(me, it.key()));
        }
    }
    return chatOk(rows);
}

// ---- sessions ------------------------------------------------------------------------------------

void ChatData::addSession(const QString &cert, const QString &userId) {
    sessions_->add(cert, userId);
}

// There are three outcomes. A refused session ends the request; a signed-in one sets the actor; a
// request that is neither goes on with an empty actor. sessionOwns() then says no, so the owner's
// actions are closed to it while the rest still answers.
LoopbackServer::Reply ChatData::checkSession(const LoopbackServer::Request &request) {
    const DevSessions::Actor actor = sessions_->actor(request);
    if (actor.refused) {
        // Cleared so that the actor of an earlier request does not linger.
        sessionActor_.clear();
        return DevSessions::refusal();
    }
    sessionActor_ = actor.signedIn ? actor.userId : QString();
    return {};
}

bool ChatData::sessionOwns(const Circle &circle) const {
    // The test for an empty actor is needed because a circle whose ownerId is empty would
    // otherwise match a request without a session.
    return !sessionActor_.isEmpty() && circle.ownerId == sessionActor_;
}

// ---- the person and circle sample ------------------------------------------------------------------

// <data>/lomira-chat-mobile2/person-sample.json: more people (names across the alphabet, one
// under "#"), friendships, each user's remarks, pins and black list, circles owned and joined by
// the two sample accounts, and a crowd circle of generated members.
void ChatData::loadPersonSample(const QString &dataDir) {
    const QJsonObject sample = chatReadSeed(dataDir + QStringLiteral("/lomira-chat-mobile2/person-sample.json"));
    for (const QJsonValue &value : sample.value(QLatin1String("people")).toArray()) {
        const QJsonObject person = value.toObject();
        // A person with an id that is already loaded replaces the earlier record, and circles
        // further down do the same.
        people_.insert(person.value(QLatin1String("userId")).toString(), person);
    }
    for (const QJsonValue &value : sample.value(QLatin1String("friendships")).toArray()) {
        const QJsonArray pair = value.toArray();
        befriend(pair.at(0).toString(), pair.at(1).toString());
    }
    for (const QJsonValue &value : sample.value(QLatin1String("settings")).toArray()) {
        const QJsonObject object = value.toObject();
        Setting &setting = settings_[{object.value(QLatin1String("owner")).toString(),
                                      object.value(QLatin1String("other")).toString()}];
        // The remark is set in any case, so an entry without one clears it. The fields below are
        // written only when their key is present, which keeps, for instance, a shield that
        // seedHubShields() set for the same pair.
        setting.remarkName = object.value(QLatin1String("remarkName")).toString();
        for (const auto &[key, field] : {std::pair{"stick", &Setting::stick}, std::pair{"disturb", &Setting::disturb},
                                         std::pair{"blacklist", &Setting::blacklist},
                                         std::pair{"shield", &Setting::shield}}) {
            if (object.contains(QLatin1String(key))) {
                setting.*field = object.value(QLatin1String(key)).toString();
            }
        }
    }
    for (const QJsonValue &value : sample.value(QLatin1String("circles")).toArray()) {
        const QJsonObject object = value.toObject();
        Circle circle;
        circle.circleId = chatText(object.value(QLatin1String("circleId")));
        circle.name = object.value(QLatin1String("circleName")).toString();
        circle.introduce = object.value(QLatin1String("circleIntroduce")).toString();
        circle.easemobGroupId = chatText(object.value(QLatin1String("easemobGroupId")));
        circle.ownerId = chatText(object.value(QLatin1String("ownerId")));
        circle.circleType = chatText(object.value(QLatin1String("circleType")));
        circle.isEventCircle = chatText(object.value(QLatin1String("isEventCircle")));
        for (const QJsonValue &member : object.value(QLatin1String("members")).toArray()) {
            circle.members.append(member.toString());
        }
        // Keys are user ids, values the nicknames those users carry in this circle. No icon is
        // read in this loop, so giveSamplePictures() looks for a drawn one for these circles.
        const QJsonObject nicks = object.value(QLatin1String("nicks")).toObject();
        for (auto it = nicks.constBegin(); it != nicks.constEnd(); ++it) {
            circle.nicks.insert(it.key(), it.value().toString());
        }
        // A crowd: `count` generated members "<prefix>01", "<prefix>02"... from `firstUserId` on.
        const QJsonObject crowd = object.value(QLatin1String("crowd")).toObject();
        const int count = crowd.value(QLatin1String("count")).toInt();
        const qint64 first = crowd.value(QLatin1String("firstUserId")).toInteger();
        const QString prefix = crowd.value(QLatin1String("prefix")).toString();
        // Runs only with a positive first id. A count of 3 from 500 with prefix "P" makes users
        // 500, 501 and 502, named P01, P02 and P03; numbers are padded to two digits and grow past
        // them, so the hundredth is P100. A generated person replaces a record that already has
        // the same id.
        for (int i = 0; i < count && first > 0; ++i) {
            const QString userId = QString::number(first + i);
            const QString name = prefix + QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
            people_.insert(userId, QJsonObject{{QStringLiteral("userId"), userId},
                                               {QStringLiteral("name"), name},
                                               {QStringLiteral("realName"), name},
                                               {QStringLiteral("userName"), QString::number(13900000000LL + first + i)},
                                               {QStringLiteral("sex"), i % 2 ? QStringLiteral("女") : QStringLiteral("男")},
                                               {QStringLiteral("school"), QStringLiteral("星河大学")},
                                               {QStringLiteral("signature"), QString()},
                                               {QStringLiteral("imager"), QString()}});
            circle.members.append(userId);
        }
        circles_.insert(circle.circleId, circle);
    }
}

// ---- the one-field edits -------------------------------------------------------------------------

// editType 0 circle name and 3 introduction (the owner's), 1 the user's nickname in the circle
// (any member's), 2 the user's remark for a person.
LoopbackServer::Reply ChatData::editFriends(const LoopbackServer::Request &request) {
    const QString me = request.value(QStringLiteral("userId"));
    const QString content = request.value(QStringLiteral("content"));
    const QString editType = request.value(QStringLiteral("editType"));
    // Handled before the circle lookup because a remark belongs to a pair of people and needs no
    // groupId. An empty text is accepted and clears the remark.
    if (editType == QLatin1String("2")) {
        const QString other = request.value(QStringLiteral("friendId"));
        if (!people_.contains(other) || other == me) {
            return chatRefuse(QStringLiteral("用户不存在"));
        }
        settings_[{me, other}].remarkName = content;
        return chatOk(QJsonValue(), QStringLiteral("修改成功"));
    }
    auto it = circles_.find(request.value(QStringLiteral("groupId")));
    if (it == circles_.end() || !it->members.contains(me)) {
        return chatRefuse(QStringLiteral("您不在该圈子中"));
    }
    // Comes before the ownership check, since members may set their own nickname.
    if (editType == QLatin1String("1")) {
        it->nicks.insert(me, content);
        return chatOk(QJsonValue(), QStringLiteral("修改成功"));
    }
    // Unknown types are turned away before ownership is looked at, so they get the parameter error
    // whoever asks.
    if (editType != QLatin1String("0") && editType != QLatin1String("3")) {
        return chatRefuse(QStringLiteral("参数错误"));
    }
    // Two conditions have met by now: the userId sent is a member, and the signed-in person owns
    // the circle.
    if (!sessionOwns(*it)) {
        return chatRefuse(QStringLiteral("只有圈主可以修改圈子资料"));
    }
    if (editType == QLatin1String("0")) {
        // Just the name must not be blank; the introduction may be emptied. A new name is
        // announced so that the observer learns of it, while a new introduction is stored without
        // a change.
        if (content.trimmed().isEmpty()) {
            return chatRefuse(QStringLiteral("圈子名称不能为空"));
        }
        it->name = content;
        announce(ChatChange::Kind::Renamed, *it, me);
    } else {
        it->introduce = content;
    }
    return chatOk(QJsonValue(), QStringLiteral("修改成功"));
}

LoopbackServer::Reply ChatData::createGroup(const LoopbackServer::Request &request) {
    const QString me = request.value(QStringLiteral("userId"));
    const QString name = request.value(QStringLiteral("groupName"));
    if (!people_.contains(me)) {
        return chatRefuse(QStringLiteral("用户不存在"));
    }
    if (name.trimmed().isEmpty()) {
        return chatRefuse(QStringLiteral("圈子名称不能为空"));
    }
    // Taken after the checks, so a refused request uses up no id. The mutex that this call needs
    // is already held by serve().
    const CircleIds ids = nextCircleIdsLocked();
    Circle circle;
    circle.circleId = ids.circleId;
    circle.easemobGroupId = ids.easemobGroupId;
    circle.name = name;
    circle.ownerId = me;
    circle.circleType = request.value(QStringLiteral("circleType")).isEmpty() ? QStringLiteral("1")
                                                                              : request.value(QStringLiteral("circleType"));
    // Marks the circle as not belonging to an event, whatever type was sent, so
    // renameEventCircle() and dissolveEventCircle() pass it over.
    circle.isEventCircle = QStringLiteral("0");
    // The creator starts alone; others come in through invitations and join requests.
    circle.members = {me};
    circles_.insert(circle.circleId, circle);
    announce(ChatChange::Kind::CircleMade, circle, me);
    // This reply goes out only if the observer takes the new circle. Otherwise tell() removes it
    // again and serve() sends a refusal instead.
    return chatOk(circleFor(me, circle), QStringLiteral("创建成功"));
}

// ---- the request inbox ---------------------------------------------------------------------------

// "requests" of the seed: {"type", "from", "to", "circleId", "content", "state"}.
void ChatData::seedRequests(const QJsonObject &seed) {
    for (const QJsonValue &value : seed.value(QLatin1String("requests")).toArray()) {
        const QJsonObject object = value.toObject();
        // Uses addRequest() and not requestNow(), as sample rows must not be announced as news.
        // The fields below are then corrected on last(), the row just appended.
        addRequest(chatText(object.value(QLatin1String("type"))), chatText(object.value(QLatin1String("from"))),
                   chatText(object.value(QLatin1String("to"))), chatText(object.value(QLatin1String("circleId"))),
                   object.value(QLatin1String("content")).toString());
        const QString state = chatText(object.value(QLatin1String("state")));
        // Without a state in the sample, the row keeps the one a new request starts with.
        if (!state.isEmpty()) {
            requests_.last().state = state;
        }
        if (object.contains(QLatin1String("sendTime"))) {
            requests_.last().sendTime = object.value(QLatin1String("sendTime")).toString();
        }
    }
}

// Appends a row and tells nobody. Ids count up, and rows are kept in the order they were added,
// which inboxList() relies on for showing the newest first. There is no check for an equal
// request, so asking twice gives two rows.
void ChatData::addRequest(const QString &type, const QString &from, const QString &to, const QString &circleId,
                          const QString &content) {
    Request entry;
    entry.messageId = QString::number(nextRequest_++);
    entry.messageType = type;
    entry.from = from;
    entry.to = to;
    entry.circleId = circleId;
    entry.content = content;
    entry.sendTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    requests_.append(entry);
}

// Adds the row first, because the change carries the id that addRequest() has just given it. The
// receiver is the change's user and the sender its other person. The group id stays empty even for
// circle requests; those are named by circleId.
void ChatData::requestNow(const QString &type, const QString &from, const QString &to, const QString &circleId,
                          const QString &content) {
    addRequest(type, from, to, circleId, content);
    ChatChange change;
    change.kind = ChatChange::Kind::Requested;
    change.user = to;
    change.other = from;
    change.circleId = circleId;
    change.requestId = requests_.last().messageId;
    change.requestType = type;
    announced_.append(change);
}

// The newest first.
LoopbackServer::Reply ChatData::inboxList(const LoopbackServer::Request &request) {
    const QString me = request.value(QStringLiteral("userId"));
    QJsonArray rows;
    // Walks backwards through the order of arrival. The sendTime text plays no part in the order,
    // so a sample row with an old time still stands where it was added.
    for (auto it = requests_.crbegin(); it != requests_.crend(); ++it) {
        if (it->to != me) {
            continue;
        }
        const QJsonObject sender = people_.value(it->from);
        QJsonObject row{
            {QStringLiteral("messageId"), it->messageId},
            {QStringLiteral("messageType"), it->messageType},
            {QStringLiteral("messageState"), it->state == QLatin1String("-1") ? QJsonValue(-1) : QJsonValue(it->state)},
            {QStringLiteral("messageContext"), it->content},
            {QStringLiteral("name"), sender.value(QLatin1String("name")).toString()},
            {QStringLiteral("userId"), it->from},
            {QStringLiteral("userImage"),
             sender.value(QLatin1String("imager")).toString().replace(QStringLiteral("{{BASE}}"), baseUrl_)},
            {QStringLiteral("userSex"), sender.value(QLatin1String("sex")).toString()},
            {QStringLiteral("userName"), sender.value(QLatin1String("userName")).toString()},
            {QStringLiteral("institution"), sender.value(QLatin1String("school")).toString()},
            {QStringLiteral("sendTime"), it->sendTime}};
        // The circle's fields are added for join requests and invitations while the circle exists.
        // Once it is dissolved the row is still listed, but without them.
        const auto circle = circles_.constFind(it->circleId);
        if (it->messageType != QLatin1String("0") && circle != circles_.constEnd()) {
            // Taken from circleFor() so that an uploaded picture replaces the sample's icon here
            // too.
            const QJsonObject shown = circleFor(me, *circle);
            row.insert(QStringLiteral("circleId"), circle->circleId);
            row.insert(QStringLiteral("circleName"), circle->name);
            row.insert(QStringLiteral("circleImage"), shown.value(QLatin1String("circleIcon")).toString());
            row.insert(QStringLiteral("easemobGroupId"), circle->easemobGroupId);
            row.insert(QStringLiteral("circleOwnId"), circle->ownerId);
            row.insert(QStringLiteral("circleIntroduce"), circle->introduce);
            row.insert(QStringLiteral("membership"), QStringLiteral("%1人").arg(circle->members.size()));
        }
        rows.append(row);
    }
    return chatOk(rows);
}

// operationType "0" agree, "1" refuse (pending requests only), "2" delete the row.
LoopbackServer::Reply ChatData::inboxAnswer(const LoopbackServer::Request &request) {
    const QString me = request.value(QStringLiteral("userId"));
    const QString operation = request.value(QStringLiteral("operationType"));
    // The row must be addressed to the user as well as carry the id, so somebody else's request is
    // answered as if it did not exist.
    auto it = std::find_if(requests_.begin(), requests_.end(), [&](const Request &entry) {
        return entry.messageId == request.value(QStringLiteral("messageId")) && entry.to == me;
    });
    if (it == requests_.end()) {
        return chatRefuse(QStringLiteral("该申请不存在"));
    }
    // Deleting comes before the check of the state, so answered and waiting rows can both go.
    // Deleting a waiting request counts as no answer: nobody joins or becomes a friend, and no
    // change is announced.
    if (operation == QLatin1String("2")) {
        requests_.erase(it);
        return chatOk(QJsonValue(), QStringLiteral("删除成功"));
    }
    if (operation != QLatin1String("0") && operation != QLatin1String("1")) {
        return chatRefuse(QStringLiteral("参数错误"));
    }
    // A request is answered once. Without this check a refused one could be agreed to later, or a
    // second agreement could bring back a member who has since left.
    if (it->state != QLatin1String("-1")) {
        return chatRefuse(QStringLiteral("该申请已处理"));
    }
    if (operation == QLatin1String("0")) {
        if (it->messageType == QLatin1String("0")) {
            // Two people may have become friends in another way while the request waited. The
            // request is then closed without a second Befriended.
            if (!areFriends(it->from, it->to)) {
                befriend(it->from, it->to);
                announce(ChatChange::Kind::Befriended, it->to, it->from);
            }
        } else {
            auto circle = circles_.find(it->circleId);
            // Leaves before the state is set, so a request for a dissolved circle keeps waiting
            // and can still be refused or deleted. Refusing does not look the circle up at all.
            if (circle == circles_.end()) {
                return chatRefuse(QStringLiteral("圈子不存在"));
            }
            // A join request brings the sender in, an invitation the user.
            const QString joining = it->messageType == QLatin1String("1") ? it->from : it->to;
            // Somebody who is inside already, perhaps through another request, is not added twice
            // and causes no Joined, but this request is still closed.
            if (!circle->members.contains(joining)) {
                circle->members.append(joining);
                announce(ChatChange::Kind::Joined, *circle, joining);
            }
        }
    }
    // Set last, so the early return above leaves the request open. The state uses the same digits
    // as the operation: "0" agreed, "1" refused.
    it->state = operation == QLatin1String("0") ? QStringLiteral("0") : QStringLiteral("1");
    return chatOk(QJsonValue(), QStringLiteral("操作成功"));
}
