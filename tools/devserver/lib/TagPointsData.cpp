/*
 * Answers the tag and points requests from memory: the constructor fills lists per user from the
 * sample, and install() ties the routes to the handlers. Each handler first asks the sessions for
 * the record owner and, when that comes back empty, returns the refusal filled in for it. Skills
 * and hobbies share their handlers; the Kind picks the hash and, through tagFields(), the field
 * names. Once requests run, mutex_ guards the hashes and the id counter. The queries copy their
 * list out under it and build the reply after releasing it.
 */
#include "tools/devserver/lib/TagPointsData.h"

#include "tools/devserver/lib/StatusReplies.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString kTagModule = QStringLiteral("lomira-personal-mobile2");
constexpr qint64 kDefaultPageSize = 10;
constexpr qint64 kLargestPageSize = 100;

// The field names of one kind: the list's text and id, the form's text and id.
struct TagFields {
    QString text;
    QString id;
};

TagFields tagFields(TagPointsData::Kind kind) {
    return kind == TagPointsData::Kind::Skill ? TagFields{QStringLiteral("skill"), QStringLiteral("skillId")}
                                              : TagFields{QStringLiteral("hobby"), QStringLiteral("hobbyId")};
}

// A positive page number or size from a query item; `fallback` when absent or no number.
qint64 pageValue(const QString &text, qint64 fallback) {
    // isId() lets through at most 18 digits, so the conversion below cannot overflow. A sign, a
    // space or a longer number gives the fallback, and so does zero: "007" is 7, "0" and "-3" are
    // the fallback.
    if (!StatusReplies::isId(text)) {
        return fallback;
    }
    const qint64 value = text.toLongLong();
    return value > 0 ? value : fallback;
}

}  // namespace

TagPointsData::TagPointsData(const QString &dataDir, std::shared_ptr<DevSessions> sessions)
    : sessions_(std::move(sessions)) {
    QFile sample(QDir(dataDir).filePath(kTagModule + QStringLiteral("/tags-points-sample.json")));
    // Without the sample the object still works: every user starts with empty lists, and tags can
    // be added.
    if (!sample.open(QIODevice::ReadOnly)) {
        return;
    }
    const QJsonObject users = QJsonDocument::fromJson(sample.readAll()).object();
    for (auto user = users.constBegin(); user != users.constEnd(); ++user) {
        const QJsonObject o = user.value().toObject();
        // Ids come from one counter for all users and both kinds, in reading order: a first user
        // with two skills gets 1 and 2, and the hobbies go on from 3. An id therefore names one
        // tag in the whole run.
        const auto tagsOf = [this](const QJsonValue &texts) {
            QList<Tag> out;
            for (const QJsonValue &text : texts.toArray()) {
                out.append({QString::number(nextTag_++), text.toString()});
            }
            return out;
        };
        skills_.insert(user.key(), tagsOf(o.value(QStringLiteral("skills"))));
        hobbies_.insert(user.key(), tagsOf(o.value(QStringLiteral("hobbies"))));
        // The entries keep the order of the sample; nothing sorts them later, so this order is the
        // one the pages show.
        QList<QJsonObject> credits;
        for (const QJsonValue &entry : o.value(QStringLiteral("credits")).toArray()) {
            credits.append(entry.toObject());
        }
        credits_.insert(user.key(), credits);
    }
}

void TagPointsData::install(LoopbackServer &server) {
    for (const Kind kind : {Kind::Skill, Kind::Hobby}) {
        const QString noun = kind == Kind::Skill ? QStringLiteral("skill") : QStringLiteral("hobby");
        // The handlers capture `this`, so this object has to outlive the server's use of the
        // routes. `kind` is captured by value because the loop variable is gone when a request
        // arrives.
        server.route(kTagModule, QStringLiteral("query%1.json").arg(noun),
                     [this, kind](const Request &r) { return listReply(r, kind); });
        server.route(kTagModule, QStringLiteral("add%1.json").arg(noun),
                     [this, kind](const Request &r) { return addReply(r, kind); });
        server.route(kTagModule, QStringLiteral("del%1.json").arg(noun),
                     [this, kind](const Request &r) { return deleteReply(r, kind); });
    }
    server.route(kTagModule, QStringLiteral("queryusercreditdetail.json"),
                 [this](const Request &r) { return creditReply(r); });
}

QList<TagPointsData::Tag> TagPointsData::tags(const QString &userId, Kind kind) const {
    const std::lock_guard lock(mutex_);
    // value() gives an empty list for an unknown user and, unlike operator[], adds no entry to the
    // hash.
    return (kind == Kind::Skill ? skills_ : hobbies_).value(userId);
}

int TagPointsData::creditCount(const QString &userId) const {
    const std::lock_guard lock(mutex_);
    return static_cast<int>(credits_.value(userId).size());
}

TagPointsData::Reply TagPointsData::listReply(const Request &request, Kind kind) const {
    Reply refusal;
    const QString user = sessions_->recordOwner(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    const TagFields fields = tagFields(kind);
    QJsonArray list;
    // tags() takes mutex_ itself, so this method must not hold it here: the mutex is not
    // recursive.
    for (const Tag &tag : tags(user, kind)) {
        list.append(QJsonObject{{fields.text, tag.text}, {fields.id, tag.id}});
    }
    return StatusReplies::json(
        {{QStringLiteral("status"), 1}, {QStringLiteral("msg"), QStringLiteral("查询成功")}, {QStringLiteral("data"), list}});
}

TagPointsData::Reply TagPointsData::addReply(const Request &request, Kind kind) {
    Reply refusal;
    const QString user = sessions_->recordOwner(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    const QString text = request.formValue(tagFields(kind).text);
    // Blank text is refused, but accepted text is stored untrimmed, and the limit counts the
    // spaces around it too. The length is in UTF-16 units, so a character outside the basic plane
    // counts as two.
    if (text.trimmed().isEmpty() || text.size() > kMaxTagText) {
        return StatusReplies::refuse(QStringLiteral("参数错误"));
    }
    const std::lock_guard lock(mutex_);
    const Tag tag{QString::number(nextTag_++), text};
    (kind == Kind::Skill ? skills_ : hobbies_)[user].append(tag);
    // The new id goes out as a number here, while the list query gives the same id as text.
    return StatusReplies::json({{QStringLiteral("status"), 1},
                                {QStringLiteral("msg"), QStringLiteral("添加成功")},
                                {QStringLiteral("data"), tag.id.toLongLong()}});
}

TagPointsData::Reply TagPointsData::deleteReply(const Request &request, Kind kind) {
    Reply refusal;
    const QString user = sessions_->recordOwner(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    const QString id = request.formValue(tagFields(kind).id);
    const std::lock_guard lock(mutex_);
    // Only the acting user's list of this kind is searched, so another user's id, or a hobby's id
    // sent as a skill, ends in the same refusal as an unknown one.
    QList<Tag> &list = (kind == Kind::Skill ? skills_ : hobbies_)[user];
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).id == id) {
            list.removeAt(i);
            return StatusReplies::done(QStringLiteral("删除成功"));
        }
    }
    return StatusReplies::refuse(QStringLiteral("标签不存在"));
}

TagPointsData::Reply TagPointsData::creditReply(const Request &request) const {
    Reply refusal;
    const QString user = sessions_->recordOwner(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    const qint64 pageNow = pageValue(request.value(QStringLiteral("pageNow")), 1);
    // The size is between 1 and 100 after this, which the divisions by pageSize below rely on.
    const qint64 pageSize =
        std::min(pageValue(request.value(QStringLiteral("pageSize")), kDefaultPageSize), kLargestPageSize);
    QList<QJsonObject> credits;
    {
        const std::lock_guard lock(mutex_);
        credits = credits_.value(user);
    }
    const qint64 total = credits.size();
    // With 23 entries and a size of 10 there are (23 + 9) / 10 = 3 pages, and page 3 holds the
    // indexes 20 to 22. The page check must precede the multiplication: an 18-digit page number
    // times the size would overflow 64 bits.
    QJsonArray page;
    // A page past the last one holds nothing; the counts still tell how many there are.
    if (pageNow <= (total + pageSize - 1) / pageSize) {
        const qint64 first = (pageNow - 1) * pageSize;
        for (qint64 i = first; i < std::min(total, first + pageSize); ++i) {
            page.append(credits.at(i));
        }
    }
    return StatusReplies::json({{QStringLiteral("status"), 1},
                                {QStringLiteral("msg"), QStringLiteral("查询成功")},
                                {QStringLiteral("data"),
                                 QJsonObject{{QStringLiteral("totalRecords"), total},
                                             {QStringLiteral("totalPages"), (total + pageSize - 1) / pageSize},
                                             {QStringLiteral("pageData"), page}}}});
}
