/*
 * Serves a marketplace of sell and buy posts from memory, with the collections users make of them.
 * The constructor reads the sample, puts its photos into the file store and sorts the posts newest
 * first; install() then routes the requests here. Handlers check the acting user first, then work
 * on the shared lists under mutex_. The list and search queries copy the matching posts out and
 * hand them to pageReply(), which cuts the page after the lock is released. The detail query and
 * the collection changes hold the lock to their end, since they look up and alter records in one
 * step.
 */
#include "tools/devserver/lib/TradeData.h"

#include "tools/devserver/lib/FileStore.h"
#include "tools/devserver/lib/StatusReplies.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// Gives empty text for a missing key and also for a value that is not a JSON string: a price
// written as the number 20 reads as empty, "20" reads as "20".
QString tradeText(const QJsonObject &o, const char *key) { return o.value(QLatin1String(key)).toString(); }

// A page number or size as the app sends it; `fallback` for anything that is not a small number.
int tradePositive(const QString &value, int fallback) {
    bool ok = false;
    const int n = value.toInt(&ok);
    // A number above 100000 is replaced by the fallback, not cut to the limit: with a fallback of
    // 10, "100000" stays and "100001" becomes 10.
    return ok && n > 0 && n <= 100000 ? n : fallback;
}

}  // namespace

TradeData::TradeData(const QString &dataDir, std::shared_ptr<DevSessions> sessions, FileStore *files, QDate today)
    : sessions_(std::move(sessions)), files_(files) {
    const QDir folder(QDir(dataDir).filePath(QString::fromLatin1(kModule)));
    QFile sample(folder.filePath(QStringLiteral("trade-sample.json")));
    if (!sample.open(QIODevice::ReadOnly)) {
        // With no sample the lists stay empty, and posts can still come in through changePosts().
        return;
    }
    const QJsonObject root = QJsonDocument::fromJson(sample.readAll()).object();
    // Posts may share a photo file; this map lets it be stored once and its path reused.
    QHash<QString, QString> stored;  // sample photo file -> its path in the file store
    // Both kinds are read alike except for the description, which sell posts keep under
    // "introduce" and buy posts under "commodityDetails".
    const auto read = [&](const QJsonArray &list, bool sell) {
        QList<Post> posts;
        for (const QJsonValue &value : list) {
            const QJsonObject o = value.toObject();
            Post post;
            post.id = tradeText(o, "id");
            post.userId = tradeText(o, "userId");
            post.name = tradeText(o, "commodityName");
            post.price = tradeText(o, "price");
            post.category = tradeText(o, "commodityCategory");
            post.quality = tradeText(o, "quality");
            post.details = tradeText(o, sell ? "introduce" : "commodityDetails");
            post.realName = tradeText(o, "realName");
            post.school = tradeText(o, "school");
            post.address = tradeText(o, "address");
            post.place = tradeText(o, "place");
            post.distance = tradeText(o, "distance");
            // The numbers pass through text because coordinatesOf() takes text; 17 significant
            // digits bring a double back unchanged. Missing keys read as 0 and 0, which
            // coordinatesOf() turns into no coordinates.
            post.coordinates =
                Post::coordinatesOf(QString::number(o.value(QLatin1String("latitude")).toDouble(), 'g', 17),
                                    QString::number(o.value(QLatin1String("longitude")).toDouble(), 'g', 17));
            // "daysAgo" 2 with "time" "09:30" gives the date two days before `today`, then
            // "09:30:00". Year first and zero-padded, such texts sort as text in order of time,
            // which the sorts by publishTime depend on.
            post.publishTime = QStringLiteral("%1 %2:00").arg(
                today.addDays(-o.value(QLatin1String("daysAgo")).toInt()).toString(QStringLiteral("yyyy-MM-dd")),
                tradeText(o, "time"));
            for (const QJsonValue &name : o.value(QLatin1String("photos")).toArray()) {
                const QString file = name.toString();
                // Without a file store, or when the file cannot be opened or stored, the photo is
                // left out and the post is kept.
                if (!stored.contains(file) && files_) {
                    QFile photo(folder.filePath(file));
                    if (photo.open(QIODevice::ReadOnly)) {
                        if (const std::optional<QString> path =
                                files_->store(QStringLiteral("trade"), QStringLiteral("image"), file, photo.readAll())) {
                            stored.insert(file, *path);
                        }
                    }
                }
                if (stored.contains(file)) {
                    post.photos.append(stored.value(file));
                    // The path is appended first, so the size is already the photo's position
                    // counted from 1: the second photo of post "12" gets the id "122". A photo
                    // left out above takes no number. Both lists must stay in step, as
                    // detailReply() pairs them by index.
                    post.photoIds.append(post.id + QString::number(post.photos.size()));
                }
            }
            posts.append(post);
        }
        // Newest first; posts of the same time keep the sample's order. listReply() and an
        // unordered search do not sort again and answer in this order.
        std::stable_sort(posts.begin(), posts.end(),
                         [](const Post &a, const Post &b) { return a.publishTime > b.publishTime; });
        return posts;
    };
    sells_ = read(root.value(QLatin1String("sell")).toArray(), true);
    buys_ = read(root.value(QLatin1String("buy")).toArray(), false);
    // Withdrawn sell posts stay in sells_; the search and the detail query look their ids up here.
    // Buy posts are not checked against this set, since it is meant for sell ids alone.
    for (const QJsonValue &id : root.value(QLatin1String("removed")).toArray()) {
        removed_.insert(id.toString());
    }
    for (const QJsonValue &value : root.value(QLatin1String("collections")).toArray()) {
        const QJsonObject o = value.toObject();
        collections_.append(
            {QString::number(nextCollection_++), tradeText(o, "userId"), tradeText(o, "typeId"), tradeText(o, "commodityId")});
    }
}

void TradeData::install(LoopbackServer &server) {
    server_ = &server;
    const QString module = QString::fromLatin1(kModule);
    // The handlers capture `this`, so this object has to outlive the server's use of the routes.
    // The flag of detailReply() selects sell posts; that of searchReply() selects filtering by
    // distance instead of by school.
    server.route(module, QStringLiteral("querycommoditylist.json"), [this](const Request &r) { return listReply(r); });
    server.route(module, QStringLiteral("queryselldetails.json"), [this](const Request &r) { return detailReply(r, true); });
    server.route(module, QStringLiteral("querybuydetails.json"), [this](const Request &r) { return detailReply(r, false); });
    server.route(module, QStringLiteral("querycommodityseach.json"), [this](const Request &r) { return searchReply(r, false); });
    server.route(module, QStringLiteral("querycommodityseachv7.json"), [this](const Request &r) { return searchReply(r, true); });
    server.route(module, QStringLiteral("addcollection.json"), [this](const Request &r) { return addCollectionReply(r); });
    server.route(module, QStringLiteral("delcollection.json"), [this](const Request &r) { return deleteCollectionReply(r); });
}

QList<TradeData::Collection> TradeData::collections() const {
    // The caller gets a copy taken under the lock, so later requests do not alter it.
    const std::lock_guard lock(mutex_);
    return collections_;
}

void TradeData::changePosts(const std::function<void(QList<Post> &sells, QList<Post> &buys)> &change) {
    // `change` runs with mutex_ held, so no request sees a half-made change; it should be short
    // and must not call anything that takes mutex_ again. Nothing is sorted afterwards: where
    // `change` puts a new post is where listReply() shows it, so newer posts belong in front.
    const std::lock_guard lock(mutex_);
    change(sells_, buys_);
}

QString TradeData::actingUser(const Request &request, Reply *refusal) const {
    return StatusReplies::actingUser(*sessions_, request, refusal);
}

QString TradeData::photoAddress(const QString &path) const {
    // The address is looked up for each reply and is empty without a file store or for a path the
    // store does not know. No mutex_ is taken here, because detailReply() calls this while holding
    // it.
    const std::optional<FileStore::Stored> kept = files_ ? files_->find(path) : std::nullopt;
    return kept ? kept->address : QString();
}

QJsonObject TradeData::rowObject(const Post &post, bool sell) const {
    // Only a sell post with photos gets a picture, its first one. The emptiness test has to come
    // before first(), which must not be called on an empty list.
    return QJsonObject{{QStringLiteral("commodityCategory"), post.category},
                       {QStringLiteral("commodityId"), post.id},
                       {QStringLiteral("commodityName"), post.name},
                       {QStringLiteral("distance"), post.distance},
                       {QStringLiteral("picPath"), sell && !post.photos.isEmpty() ? photoAddress(post.photos.first()) : QString()},
                       {QStringLiteral("price"), post.price},
                       {QStringLiteral("publishTime"), post.publishTime},
                       {QStringLiteral("school"), post.school},
                       {QStringLiteral("userId"), post.userId}};
}

TradeData::Reply TradeData::listReply(const Request &request) const {
    Reply refusal;
    if (actingUser(request, &refusal).isEmpty()) {
        return refusal;
    }
    const QString type = request.value(QStringLiteral("typeId"));
    // "1" asks for sell posts and "2" for buy posts; anything else, a missing type included, is
    // refused.
    if (type != QLatin1String("1") && type != QLatin1String("2")) {
        return StatusReplies::refuse(QStringLiteral("参数错误"));
    }
    const bool sell = type == QLatin1String("1");
    const QString place = request.value(QStringLiteral("place"));
    const int page = tradePositive(request.value(QStringLiteral("pageNow")), 1);
    const int size = tradePositive(request.value(QStringLiteral("pageSize")), 10);
    // Matches are copied so that the lock can go before the rows are built and photo addresses
    // looked up.
    QList<Post> matching;
    {
        const std::lock_guard lock(mutex_);
        for (const Post &post : sell ? sells_ : buys_) {
            // An area holds the areas below it: province 61 holds city 6101.
            if (place.isEmpty() || post.place.startsWith(place)) {
                matching.append(post);
            }
        }
    }
    return pageReply(matching, sell, page, size);
}

TradeData::Reply TradeData::pageReply(const QList<Post> &matching, bool sell, int page, int size) const {
    const qsizetype total = matching.size();
    QJsonArray list;
    // With 23 matches and a size of 10, page 3 takes the indexes 20 to 22 and page 4 gives an
    // empty list, while the counts still say 3 pages and 23 posts. The product is widened first
    // because a page and size near 100000 exceed a 32-bit int. Callers must pass a size of at
    // least 1, as pageCount divides by it; tradePositive() sees to that.
    for (qsizetype i = qsizetype(page - 1) * size; i < total && i < qsizetype(page) * size; ++i) {
        list.append(rowObject(matching.at(i), sell));
    }
    return StatusReplies::json(
        {{QStringLiteral("status"), 1},
         {QStringLiteral("msg"), QStringLiteral("查询成功")},
         {QStringLiteral("page"), QJsonObject{{QStringLiteral("pageCount"), int((total + size - 1) / size)},
                                              {QStringLiteral("totalCount"), int(total)},
                                              {QStringLiteral("pageNow"), page}}},
         {QStringLiteral("data"), QJsonObject{{QStringLiteral("list"), list}}}});
}

TradeData::Reply TradeData::searchReply(const Request &request, bool byDistance) const {
    Reply refusal;
    if (actingUser(request, &refusal).isEmpty()) {
        return refusal;
    }
    const QString type = request.value(QStringLiteral("type"));
    if (type != QLatin1String("1") && type != QLatin1String("2")) {
        return StatusReplies::refuse(QStringLiteral("参数错误"));
    }
    const bool sell = type == QLatin1String("1");
    const QString place = request.value(QStringLiteral("place"));
    const QString school = request.value(QStringLiteral("school"));
    const QString category = request.value(QStringLiteral("commodityCategory"));
    // A key word of spaces alone becomes empty and filters nothing.
    const QString keyWord = request.value(QStringLiteral("keyWord")).trimmed();
    const QString order = request.value(QStringLiteral("orderBy"));
    // Distance codes "1", "2", "3" stand for 1, 3 and 5 km; anything else for 1 km.
    const QString code = request.value(QStringLiteral("distance"));
    const double radius = code == QLatin1String("2") ? 3.0 : code == QLatin1String("3") ? 5.0 : 1.0;
    const int page = tradePositive(request.value(QStringLiteral("pageNow")), 1);
    const int size = tradePositive(request.value(QStringLiteral("pageSize")), 10);
    QList<Post> matching;
    {
        const std::lock_guard lock(mutex_);
        // A post has to pass every filter that is set; an empty filter lets all posts through.
        for (const Post &post : sell ? sells_ : buys_) {
            if (sell && removed_.contains(post.id)) {
                continue;
            }
            if (!place.isEmpty() && !post.place.startsWith(place)) {
                continue;
            }
            if (byDistance) {
                // The sample's distance stands for the post's distance from the user.
                bool ok = false;
                // The limit itself is included: code "2" keeps a post at 3.0 and drops one at 3.1.
                // A post whose distance is no number is dropped as well. In this mode the school
                // of the request is ignored.
                const double km = post.distance.toDouble(&ok);
                if (!ok || km > radius) {
                    continue;
                }
            } else if (!school.isEmpty() && post.school != school) {
                continue;
            }
            // The category must be equal, while the key word may stand anywhere in the name, in
            // either case; the description is not searched.
            if ((!category.isEmpty() && post.category != category) ||
                (!keyWord.isEmpty() && !post.name.contains(keyWord, Qt::CaseInsensitive))) {
                continue;
            }
            matching.append(post);
        }
    }
    // Prices are text, and compared as text "9" would rank above "10", so they are compared as
    // numbers. A price that is no number counts as 0.
    const auto price = [](const Post &post) { return post.price.toDouble(); };
    // "1" puts the dearest first, "2" the cheapest, "3" the newest; any other value leaves the
    // stored order. The sorts are stable, so posts of equal price keep that order too.
    if (order == QLatin1String("1")) {
        std::stable_sort(matching.begin(), matching.end(), [&](const Post &a, const Post &b) { return price(a) > price(b); });
    } else if (order == QLatin1String("2")) {
        std::stable_sort(matching.begin(), matching.end(), [&](const Post &a, const Post &b) { return price(a) < price(b); });
    } else if (order == QLatin1String("3")) {
        std::stable_sort(matching.begin(), matching.end(),
                         [](const Post &a, const Post &b) { return a.publishTime > b.publishTime; });
    }
    return pageReply(matching, sell, page, size);
}

std::optional<TradeData::Post::Coordinates> TradeData::Post::coordinatesOf(const QString &latitude,
                                                                         const QString &longitude) {
    bool latitudeOk = false;
    bool longitudeOk = false;
    const double lat = latitude.trimmed().toDouble(&latitudeOk);
    const double lng = longitude.trimmed().toDouble(&longitudeOk);
    if (!latitudeOk || !longitudeOk || !(lat >= -90 && lat <= 90) || !(lng >= -180 && lng <= 180) ||
        (lat == 0 && lng == 0)) {
        return std::nullopt;
    }
    return Coordinates{lat, lng};
}

TradeData::Reply TradeData::detailReply(const Request &request, bool sell) {
    Reply refusal;
    const QString user = actingUser(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    const QString id = request.value(sell ? QStringLiteral("sellId") : QStringLiteral("buyId"));
    // Held to the end of the method, because `post` points into the list and changePosts() could
    // move or remove the element.
    const std::lock_guard lock(mutex_);
    QList<Post> &posts = sell ? sells_ : buys_;
    const auto post = std::find_if(posts.begin(), posts.end(), [&](const Post &p) { return p.id == id; });
    // A withdrawn sell post gets the same answer as an unknown id.
    if (post == posts.end() || (sell && removed_.contains(id))) {
        return StatusReplies::refuse(QStringLiteral("该商品已被删除或下架"));
    }
    // Counted before the reply is built, so the answer includes this view: a post seen 4 times
    // answers "5". Refused requests have returned by now and do not count.
    ++post->views;
    QJsonObject data{{QStringLiteral("commodityName"), post->name},
                     {QStringLiteral("price"), post->price},
                     {QStringLiteral("publishTime"), post->publishTime},
                     {QStringLiteral("browseCnt"), QString::number(post->views)},
                     {QStringLiteral("commodityCategory"), post->category},
                     {QStringLiteral("realName"), post->realName},
                     {QStringLiteral("school"), post->school},
                     {QStringLiteral("address"), post->address},
                     {QStringLiteral("place"), post->place},
                     {QStringLiteral("collectId"), collectionOfLocked(user, sell ? "1" : "2", post->id)}};
    // Without a known position both keys are absent from the reply, not sent as zero.
    if (post->coordinates) {
        data.insert(QStringLiteral("latitude"), post->coordinates->latitude);
        data.insert(QStringLiteral("longitude"), post->coordinates->longitude);
    }
    // The two kinds name the same things differently: the author is "accountId" for a sell post
    // and "userId" for a buy post, and the description key differs likewise. Only sell posts carry
    // photos and a quality.
    if (sell) {
        QJsonArray photos;
        for (qsizetype i = 0; i < post->photos.size(); ++i) {
            photos.append(QJsonObject{{QStringLiteral("filePath"), photoAddress(post->photos.at(i))},
                                      {QStringLiteral("imgId"), post->photoIds.value(i)}});
        }
        data.insert(QStringLiteral("sellId"), post->id);
        data.insert(QStringLiteral("accountId"), post->userId);
        data.insert(QStringLiteral("quality"), post->quality);
        data.insert(QStringLiteral("introduce"), post->details);
        data.insert(QStringLiteral("cimmodityImgList"), photos);
    } else {
        data.insert(QStringLiteral("buyId"), post->id);
        data.insert(QStringLiteral("userId"), post->userId);
        data.insert(QStringLiteral("commodityDetails"), post->details);
    }
    return StatusReplies::json(
        {{QStringLiteral("status"), 1}, {QStringLiteral("msg"), QStringLiteral("查询成功")}, {QStringLiteral("data"), data}});
}

QString TradeData::collectionOfLocked(const QString &userId, const QString &typeId, const QString &postId) const {
    // The caller holds mutex_. The type is part of the match because a sell and a buy post may
    // have the same id. Empty text means the user has not collected the post.
    for (const Collection &c : collections_) {
        if (c.userId == userId && c.typeId == typeId && c.postId == postId) {
            return c.id;
        }
    }
    return QString(QLatin1String(""));
}

TradeData::Reply TradeData::addCollectionReply(const Request &request) {
    Reply refusal;
    const QString user = actingUser(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    const QString type = request.value(QStringLiteral("typeId"));
    const QString postId = request.value(QStringLiteral("commodityId"));
    // One lock covers the lookup, the duplicate check and the append, so two equal requests at
    // once cannot both add a collection.
    const std::lock_guard lock(mutex_);
    // The last branch is a temporary, so the whole expression yields a list of its own, kept alive
    // by the reference; Qt's implicit sharing makes that cheap. A type other than "1" or "2" gives
    // an empty list and ends in the refusal below.
    const QList<Post> &posts = type == QLatin1String("1") ? sells_ : type == QLatin1String("2") ? buys_ : QList<Post>();
    if (std::none_of(posts.begin(), posts.end(), [&](const Post &p) { return p.id == postId; })) {
        return StatusReplies::refuse(QStringLiteral("该商品已被删除或下架"));
    }
    if (!collectionOfLocked(user, type, postId).isEmpty()) {
        return StatusReplies::refuse(QStringLiteral("您已经收藏过了"));
    }
    const QString id = QString::number(nextCollection_++);
    collections_.append({id, user, type, postId});
    // The new collection's id travels in "msg", and "data" stays an empty object.
    return StatusReplies::done(id);
}

TradeData::Reply TradeData::deleteCollectionReply(const Request &request) {
    // The request names only the collection; whose it is comes from the session.
    Reply refusal;
    const QString user = actingUser(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    const QString id = request.value(QStringLiteral("collectionId"));
    const std::lock_guard lock(mutex_);
    // The owner is part of the search, so another user's collection is answered like an unknown
    // one and stays in place.
    const auto found = std::find_if(collections_.begin(), collections_.end(),
                                    [&](const Collection &c) { return c.id == id && c.userId == user; });
    if (id.isEmpty() || found == collections_.end()) {
        return StatusReplies::refuse(QStringLiteral("收藏不存在"));
    }
    collections_.erase(found);
    return StatusReplies::done(QStringLiteral("取消收藏成功"));
}
