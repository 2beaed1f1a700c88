/*
 * Handles the writing side of the trade module: new posts, edits, photo uploads and removals, plus
 * the place search behind the address chooser. A save reads the form into a fresh Post, fills in
 * what the form does not carry, and writes it inside TradeData::changePosts, which holds the
 * posts' lock. Photos take two steps: an upload is stored and remembered per user in uploads_,
 * then a later sell save names its path and claims it. uploads_ and the photo counter have their
 * own mutex_, and no method here holds it together with the posts' lock. Handlers must not call
 * changePosts from inside its callback, as that lock is not recursive.
 */
#include "tools/devserver/lib/TradeReleaseData.h"

#include "tools/devserver/lib/FileStore.h"
#include "tools/devserver/lib/StaticMapImage.h"
#include "tools/devserver/lib/StatusReplies.h"

#include <QJsonArray>
#include <QUrl>

namespace {
// Gives no value when the pair is unusable, which the updates take as "keep the coordinates the
// post already has".
std::optional<TradeData::Post::Coordinates> coordinatesOf(const LoopbackServer::Request &request) {
    return TradeData::Post::coordinatesOf(request.value(QStringLiteral("latitude")),
                                          request.value(QStringLiteral("longitude")));
}

// The fields both saves carry; empty required fields are refused as the app never sends them.
bool readBuy(const LoopbackServer::Request &request, TradeData::Post &post) {
    // Title and price are trimmed before the check at the end, so text of blanks counts as empty.
    // The post is filled in even when the result is false, so callers must drop it then. Id,
    // owner, time, distance and views are left for the caller to set.
    post.name = request.value(QStringLiteral("commodityTitle")).trimmed();
    post.category = request.value(QStringLiteral("commodityCategory"));
    post.price = request.value(QStringLiteral("price")).trimmed();
    post.realName = request.value(QStringLiteral("realName"));
    post.details = request.value(QStringLiteral("commodityDetails")).trimmed();
    post.school = request.value(QStringLiteral("school"));
    post.address = request.value(QStringLiteral("address"));
    post.place = request.value(QStringLiteral("place"));
    post.coordinates = coordinatesOf(request);
    return !post.name.isEmpty() && !post.price.isEmpty() && !post.school.isEmpty();
}

// The lists filter by area code while the forms send the school's area name: a post takes the area
// code of the sample posts of the same school, or keeps what it was sent.
QString areaCodeOf(const TradeData::Post &post, const QList<TradeData::Post> &sells, const QList<TradeData::Post> &buys) {
    // A place that already is a code wins. Otherwise sell posts are searched before ask-to-buy
    // posts, each from the newest, and the first of the same school with a code decides. Both
    // lists must be read under the posts' lock, so this is called from within changePosts.
    if (StatusReplies::isId(post.place)) {
        return post.place;
    }
    for (const QList<TradeData::Post> *posts : {&sells, &buys}) {
        for (const TradeData::Post &known : *posts) {
            if (known.school == post.school && StatusReplies::isId(known.place)) {
                return known.place;
            }
        }
    }
    return post.place;
}

// Saves send back only what follows this mark in a photo's address, so uploadReply refuses an
// address without it: no later save could name that photo.
const QString kUploadMark = QStringLiteral("upload/");

// The fields of a sell save; empty required fields are refused as the app never sends them.
bool readSell(const LoopbackServer::Request &request, TradeData::Post &post) {
    // Unlike readBuy this reads no contact name; the callers set realName themselves, from the
    // account for a new post and from the stored post for an edit. Photos are checked apart, in
    // photosOf.
    post.name = request.value(QStringLiteral("commodityName")).trimmed();
    post.price = request.value(QStringLiteral("price")).trimmed();
    post.category = request.value(QStringLiteral("commodityCategory"));
    post.quality = request.value(QStringLiteral("quality"));
    post.school = request.value(QStringLiteral("school"));
    post.address = request.value(QStringLiteral("address"));
    post.details = request.value(QStringLiteral("introduce")).trimmed();
    post.place = request.value(QStringLiteral("place"));
    post.coordinates = coordinatesOf(request);
    return !post.name.isEmpty() && !post.price.isEmpty() && !post.school.isEmpty();
}

// An id that is not a number counts as 0, and an empty list gives 0. Callers take the larger
// result of both lists plus one, so sell and ask-to-buy posts share one numbering: 12 and 15 lead
// to 16.
int largestId(const QList<TradeData::Post> &posts) {
    int largest = 0;
    for (const TradeData::Post &post : posts) {
        largest = qMax(largest, post.id.toInt());
    }
    return largest;
}
}  // namespace

// `now` is called without a check whenever a post is added, so it must hold a callable. It
// supplies the publish time of new posts.
TradeReleaseData::TradeReleaseData(TradeData &trade, Now now) : trade_(trade), now_(std::move(now)) {}

// The name lookup is optional: until setAuthorNames is called, every user's name is empty here.
QString TradeReleaseData::authorNameOf(const QString &userId) const {
    return authorName_ ? authorName_(userId).trimmed() : QString();
}

// The handlers capture `this`, so this object must outlive the server's use of the routes.
void TradeReleaseData::install(LoopbackServer &server) {
    const QString module = QString::fromLatin1(TradeData::kModule);
    server.route(module, QStringLiteral("addbuy.json"), [this](const Request &r) { return addBuyReply(r); });
    server.route(module, QStringLiteral("updatebuy.json"), [this](const Request &r) { return updateBuyReply(r); });
    server.route(module, QStringLiteral("uploadTradeImg.json"), [this](const Request &r) { return uploadReply(r); });
    server.route(module, QStringLiteral("addsell.json"), [this](const Request &r) { return addSellReply(r); });
    server.route(module, QStringLiteral("updatesell.json"), [this](const Request &r) { return updateSellReply(r); });
    server.route(module, QStringLiteral("delattachment.json"), [this](const Request &r) { return deleteAttachmentReply(r); });
    // Registered under the map module rather than the trade module, since the forms ask the map
    // host for places.
    server.route(QString::fromLatin1(StaticMapImage::kModule), QStringLiteral("place/v2/search"),
                 [this](const Request &r) { return placeSearchReply(r); });
}

TradeReleaseData::Reply TradeReleaseData::addBuyReply(const Request &request) {
    Reply refusal;
    const QString user = trade_.actingUserOf(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    TradeData::Post post;
    if (!readBuy(request, post)) {
        return StatusReplies::refuse(QStringLiteral("发布失败"));
    }
    post.userId = user;
    // The form's contact name is kept when it sent one; a blank one falls back to the account's
    // name.
    if (post.realName.trimmed().isEmpty()) {
        post.realName = authorNameOf(user);
    }
    post.publishTime = now_().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    post.distance = QStringLiteral("0");
    // Choosing the id, looking up the area code and inserting share one hold of the lock, so two
    // saves at the same time cannot pick the same id. The new post goes to the front because the
    // lists are kept newest first.
    trade_.changePosts([&](QList<TradeData::Post> &sells, QList<TradeData::Post> &buys) {
        post.id = QString::number(qMax(largestId(sells), largestId(buys)) + 1);
        post.place = areaCodeOf(post, sells, buys);
        buys.prepend(post);
    });
    return StatusReplies::done(post.id);
}

TradeReleaseData::Reply TradeReleaseData::updateBuyReply(const Request &request) {
    Reply refusal;
    const QString user = trade_.actingUserOf(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    const QString buyId = request.value(QStringLiteral("buyId"));
    TradeData::Post changed;
    if (!StatusReplies::isId(buyId) || !readBuy(request, changed)) {
        return StatusReplies::refuse(QStringLiteral("修改失败"));
    }
    bool updated = false;
    trade_.changePosts([&](QList<TradeData::Post> &sells, QList<TradeData::Post> &buys) {
        // The list still holds the post as it was, so with an unchanged school its own earlier
        // code can be the one found.
        changed.place = areaCodeOf(changed, sells, buys);
        for (TradeData::Post &post : buys) {
            if (post.id == buyId && post.userId == user) {
                // The stored post is replaced as a whole, so what the form does not carry must be
                // copied over first; otherwise an edit would clear the id, owner, publish time,
                // distance and views. The post also keeps its position in the list.
                changed.id = post.id;
                changed.userId = post.userId;
                changed.publishTime = post.publishTime;
                changed.distance = post.distance;
                changed.views = post.views;
                if (!changed.coordinates) {
                    changed.coordinates = post.coordinates;
                }
                post = changed;
                updated = true;
            }
        }
    });
    // An unknown id and another user's post both leave `updated` false and get the same refusal.
    return updated ? StatusReplies::done(QString()) : StatusReplies::refuse(QStringLiteral("修改失败"));
}

TradeReleaseData::Reply TradeReleaseData::uploadReply(const Request &request) {
    Reply refusal;
    const QString user = trade_.actingUserOf(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    FileStore *files = trade_.files();
    const LoopbackServer::Part *file = request.part(QStringLiteral("file"));
    // The store pointer is tested as well, so a server set up without a file store refuses uploads
    // instead of failing on null.
    if (!file || file->data.isEmpty() || !files) {
        return StatusReplies::refuse(QStringLiteral("上传失败"));
    }
    const std::optional<QString> path =
        files->store(QStringLiteral("trade"), QStringLiteral("image"), file->fileName, file->data);
    // Storing yields only a path, so the file is looked up again for the address the app needs.
    const std::optional<FileStore::Stored> kept = path ? files->find(*path) : std::nullopt;
    if (!kept || !kept->address.contains(kUploadMark)) {
        return StatusReplies::refuse(QStringLiteral("上传失败"));
    }
    {
        // The store path is remembered rather than the address, because photosOf compares paths.
        // Until a save claims it, it may be used by this user only.
        const std::lock_guard lock(mutex_);
        uploads_[user].insert(*path);
    }
    return StatusReplies::done(kept->address);
}

// Accepts all of the sent photos or none: a path that is neither the post's own nor uploaded by
// this user, is not in the store, or is named twice makes the whole result empty. An empty
// "filePath" gives an empty list instead, which both callers refuse as well. Nothing is claimed
// here; that is left to takeUploads.
std::optional<QStringList> TradeReleaseData::photosOf(const Request &request, const QString &user,
                                                      const QStringList &own) {
    FileStore *files = trade_.files();
    QStringList paths;
    const std::lock_guard lock(mutex_);
    const QSet<QString> uploaded = uploads_.value(user);
    // Split before decoding, so a comma encoded as %2C stays part of its path. Empty pieces are
    // skipped: "a,,b" gives a and b.
    for (const QString &sent : request.value(QStringLiteral("filePath")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // The app sends what follows "upload/" in the address, which is the store's own path.
        const QString path = QUrl::fromPercentEncoding(sent.toUtf8());
        if ((!own.contains(path) && !uploaded.contains(path)) || !files || !files->find(path) || paths.contains(path)) {
            return std::nullopt;
        }
        paths << path;
    }
    return paths;
}

// Claims the photos for a post, after which they are accepted only as that post's own. Paths that
// were not pending, such as photos the post already had, are passed over.
void TradeReleaseData::takeUploads(const QString &user, const QStringList &paths) {
    const std::lock_guard lock(mutex_);
    QSet<QString> &uploaded = uploads_[user];
    for (const QString &path : paths) {
        uploaded.remove(path);
    }
}

QString TradeReleaseData::newPhotoId() {
    const std::lock_guard lock(mutex_);
    // The counter is padded to five digits behind a 9: 1 gives "900001" and 42 gives "900042". It
    // runs on across users and posts, so an id is not given out twice in a run.
    return QStringLiteral("9%1").arg(nextPhoto_++, 5, 10, QLatin1Char('0'));
}

TradeReleaseData::Reply TradeReleaseData::addSellReply(const Request &request) {
    Reply refusal;
    const QString user = trade_.actingUserOf(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    TradeData::Post post;
    // Checked before the fields are read but not claimed until both checks pass, so a refused save
    // leaves the uploads available for another try.
    const std::optional<QStringList> photos = photosOf(request, user, {});
    if (!readSell(request, post) || !photos || photos->isEmpty()) {
        return StatusReplies::refuse(QStringLiteral("发布失败"));
    }
    takeUploads(user, *photos);
    post.userId = user;
    post.realName = authorNameOf(user);
    post.publishTime = now_().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    post.distance = QStringLiteral("0");
    post.photos = *photos;
    // One id per photo, in the same order; deleting an attachment relies on both lists matching
    // index by index.
    for (qsizetype i = 0; i < photos->size(); ++i) {
        post.photoIds << newPhotoId();
    }
    trade_.changePosts([&](QList<TradeData::Post> &sells, QList<TradeData::Post> &buys) {
        post.id = QString::number(qMax(largestId(sells), largestId(buys)) + 1);
        post.place = areaCodeOf(post, sells, buys);
        sells.prepend(post);
    });
    return StatusReplies::done(post.id);
}

TradeReleaseData::Reply TradeReleaseData::updateSellReply(const Request &request) {
    Reply refusal;
    const QString user = trade_.actingUserOf(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    const QString sellId = request.value(QStringLiteral("sellId"));
    TradeData::Post changed;
    if (!StatusReplies::isId(sellId) || !readSell(request, changed)) {
        return StatusReplies::refuse(QStringLiteral("修改失败"));
    }
    // The post as it is now, to know which of the sent photos are its own.
    std::optional<TradeData::Post> current;
    // Used only to read: the post is copied out so that its photos can be checked after the lock
    // is released. `current` stays empty for an unknown id or another user's post.
    trade_.changePosts([&](QList<TradeData::Post> &sells, QList<TradeData::Post> &) {
        for (const TradeData::Post &post : sells) {
            if (post.id == sellId && post.userId == user) {
                current = post;
            }
        }
    });
    const std::optional<QStringList> photos = current ? photosOf(request, user, current->photos) : std::nullopt;
    if (!photos || photos->isEmpty()) {
        return StatusReplies::refuse(QStringLiteral("修改失败"));
    }
    takeUploads(user, *photos);
    QStringList photoIds;
    for (const QString &path : *photos) {
        // A photo the post already had keeps its attachment id, and a new one gets a fresh id.
        // With photos a, b as 900001, 900002 and "b,c" sent, the ids become 900002 and the next
        // free one. value() gives an empty id, rather than failing, if the id list were shorter.
        const qsizetype at = current->photos.indexOf(path);
        photoIds << (at >= 0 ? current->photoIds.value(at) : newPhotoId());
    }
    bool updated = false;
    // Id and owner are matched again because the lock was released since the copy was made, and
    // the post may have been deleted meanwhile.
    trade_.changePosts([&](QList<TradeData::Post> &sells, QList<TradeData::Post> &buys) {
        changed.place = areaCodeOf(changed, sells, buys);
        for (TradeData::Post &post : sells) {
            if (post.id == sellId && post.userId == user) {
                changed.id = post.id;
                changed.userId = post.userId;
                // The sell form carries no contact name, so it is kept along with the other fields
                // an edit must not clear.
                changed.realName = post.realName;
                changed.publishTime = post.publishTime;
                changed.distance = post.distance;
                changed.views = post.views;
                changed.photos = *photos;
                changed.photoIds = photoIds;
                // An edit that sent no usable pair keeps the place saved earlier.
                if (!changed.coordinates) {
                    changed.coordinates = post.coordinates;
                }
                post = changed;
                updated = true;
            }
        }
    });
    return updated ? StatusReplies::done(QString()) : StatusReplies::refuse(QStringLiteral("修改失败"));
}

TradeReleaseData::Reply TradeReleaseData::deleteAttachmentReply(const Request &request) {
    Reply refusal;
    const QString user = trade_.actingUserOf(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    const QString attachmentId = request.value(QStringLiteral("attachmentId"));
    bool removed = false;
    trade_.changePosts([&](QList<TradeData::Post> &sells, QList<TradeData::Post> &) {
        for (TradeData::Post &post : sells) {
            const qsizetype at = post.photoIds.indexOf(attachmentId);
            // The owner is part of the match, so another user's attachment id is answered like an
            // unknown one. The test for an empty id keeps a missing parameter from matching a
            // photo whose id is empty.
            if (at >= 0 && post.userId == user && !attachmentId.isEmpty()) {
                // Both lists lose the same index, which keeps each remaining photo beside its id.
                post.photoIds.removeAt(at);
                post.photos.removeAt(at);
                removed = true;
            }
        }
    });
    return removed ? StatusReplies::done(QString()) : StatusReplies::refuse(QStringLiteral("附件不存在"));
}

TradeReleaseData::Reply TradeReleaseData::placeSearchReply(const Request &request) {
    // 西安交通大学's own buildings; any other school of the posts has the buildings most have.
    static const QStringList kXjtuBuildings = {
        QStringLiteral("主楼"),     QStringLiteral("图书馆"),   QStringLiteral("东门"),     QStringLiteral("西门"),
        QStringLiteral("南门"),     QStringLiteral("北门"),     QStringLiteral("体育馆"),   QStringLiteral("学生活动中心"),
        QStringLiteral("康桥苑"),   QStringLiteral("梧桐苑"),   QStringLiteral("东南餐厅"), QStringLiteral("西南餐厅"),
        QStringLiteral("教学主楼"), QStringLiteral("中心楼"),   QStringLiteral("科学馆"),   QStringLiteral("工程馆"),
        QStringLiteral("宪梓堂"),   QStringLiteral("思源活动中心"), QStringLiteral("兴庆校区"), QStringLiteral("雁塔校区"),
        QStringLiteral("曲江校区"), QStringLiteral("创新港"),   QStringLiteral("校医院"),   QStringLiteral("东花园")};
    static const QStringList kCampusBuildings = {
        QStringLiteral("主楼"),       QStringLiteral("图书馆"),     QStringLiteral("东门"),   QStringLiteral("西门"),
        QStringLiteral("南门"),       QStringLiteral("北门"),       QStringLiteral("体育馆"), QStringLiteral("学生活动中心"),
        QStringLiteral("第一教学楼"), QStringLiteral("第二教学楼"), QStringLiteral("实验楼"), QStringLiteral("校医院"),
        QStringLiteral("第一食堂"),   QStringLiteral("第二食堂")};
    // The name is taken from the query string and compared whole with the posts' school; part of a
    // name finds nothing. No session is asked for here, unlike in the other handlers.
    const QString school = request.queryValue(QStringLiteral("q")).trimmed();
    // Where the school's posts say it is: its oldest post with an address and coordinates (the
    // sample's full street address, not one a form sent).
    std::optional<TradeData::Post> known;
    // changePosts serves as the locked way to read the posts. Sell posts are tried first, and
    // walking backwards meets the oldest first; the match is copied for use after the lock is
    // released.
    trade_.changePosts([&](QList<TradeData::Post> &sells, QList<TradeData::Post> &buys) {
        for (const QList<TradeData::Post> *posts : {&sells, &buys}) {
            for (auto post = posts->crbegin(); post != posts->crend() && !known; ++post) {
                if (!school.isEmpty() && post->school == school && !post->address.isEmpty() && post->coordinates) {
                    known = *post;
                }
            }
        }
    });
    QJsonArray results;
    if (known) {
        const QStringList &buildings = school == QStringLiteral("西安交通大学") ? kXjtuBuildings : kCampusBuildings;
        for (qsizetype i = 0; i < buildings.size(); ++i) {
            // Each place is shifted a little from the school's point so that no two coincide:
            // index 2 lies 0.001 degrees north and 0.0008 east of it. The uid joins the post's id
            // and the index, so it repeats between searches that find the same post.
            results.append(QJsonObject{
                {QStringLiteral("name"), QStringLiteral("%1-%2").arg(school, buildings.at(i))},
                {QStringLiteral("address"), known->address + buildings.at(i)},
                {QStringLiteral("location"),
                 QJsonObject{{QStringLiteral("lat"), known->coordinates->latitude + 0.0005 * double(i)},
                             {QStringLiteral("lng"), known->coordinates->longitude + 0.0004 * double(i)}}},
                {QStringLiteral("uid"), QStringLiteral("place-%1-%2").arg(known->id).arg(i)}});
        }
    }
    // Counted before the cut to 20, so the answer can tell that there are more: the longer list
    // gives a total of 24 with 20 results, the shorter one 14 and 14.
    const qsizetype total = results.size();
    while (results.size() > 20) {
        results.removeLast();
    }
    // Success is status 0 in this reply, whereas the trade replies built in TradeMineData use 1.
    // An unknown school is also a success, with total 0 and no results.
    return StatusReplies::json({{QStringLiteral("status"), 0},
                                {QStringLiteral("message"), QStringLiteral("ok")},
                                {QStringLiteral("total"), int(total)},
                                {QStringLiteral("results"), results}});
}
