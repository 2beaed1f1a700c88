/*
 * Answers the acting user's own lists, collections and row actions from the posts TradeData holds,
 * which it reaches as a friend class. The read replies resolve the user first, build JSON rows
 * while holding TradeData's mutex, and page them once the lock is released. The row actions take
 * that mutex before anything touches the posts and look the post up through ownPostLocked, so the
 * ownership check and the change happen under one lock. A `sell` flag picks between the sell and
 * the ask-to-buy list throughout, and with it the parameter names and collection type.
 */
#include "tools/devserver/lib/TradeMineData.h"

#include "tools/devserver/lib/StatusReplies.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

namespace {
const QString kTradeModule = QString::fromLatin1(TradeData::kModule);

// Text that is not a number, zero, negatives and values above 100000 give the fallback, so a
// malformed paging field still answers a normal page instead of a refusal.
int minePositive(const QString &value, int fallback) {
    bool ok = false;
    const int n = value.toInt(&ok);
    return ok && n > 0 && n <= 100000 ? n : fallback;
}

// One page of `rows` as the trade lists answer it.
LoopbackServer::Reply pageReply(const QList<QJsonObject> &rows, const LoopbackServer::Request &request) {
    const int page = minePositive(request.value(QStringLiteral("pageNow")), 1);
    const int size = minePositive(request.value(QStringLiteral("pageSize")), 10);
    const qsizetype total = rows.size();
    QJsonArray list;
    // With 25 rows, page 3 of size 10 runs from index 20 to 24. A page past the end gives an empty
    // list while the counts stay true. The products are computed as qsizetype because page and
    // size may both be 100000, and their product does not fit in an int.
    for (qsizetype i = qsizetype(page - 1) * size; i < total && i < qsizetype(page) * size; ++i) {
        list.append(rows.at(i));
    }
    // pageCount rounds up: 25 rows at 10 a page give (25 + 9) / 10 = 3, and no rows give 0.
    return StatusReplies::json(
        {{QStringLiteral("status"), 1},
         {QStringLiteral("msg"), QStringLiteral("查询成功")},
         {QStringLiteral("page"), QJsonObject{{QStringLiteral("pageCount"), int((total + size - 1) / size)},
                                              {QStringLiteral("totalCount"), int(total)},
                                              {QStringLiteral("pageNow"), page}}},
         {QStringLiteral("data"), QJsonObject{{QStringLiteral("list"), list}}}});
}
}  // namespace

// The handlers capture `this`, so this object, and the TradeData it refers to, must outlive the
// server's use of these routes.
void TradeMineData::install(LoopbackServer &server) {
    server.route(kTradeModule, QStringLiteral("queryonsale.json"), [this](const Request &r) { return ownListReply(r, true); });
    server.route(kTradeModule, QStringLiteral("querybuy.json"), [this](const Request &r) { return ownListReply(r, false); });
    server.route(kTradeModule, QStringLiteral("querycollection.json"), [this](const Request &r) { return collectionReply(r); });
    server.route(kTradeModule, QStringLiteral("selloff.json"), [this](const Request &r) { return sellOffReply(r); });
    server.route(kTradeModule, QStringLiteral("delsell.json"), [this](const Request &r) { return deleteReply(r, true); });
    server.route(kTradeModule, QStringLiteral("delbuy.json"), [this](const Request &r) { return deleteReply(r, false); });
    server.route(kTradeModule, QStringLiteral("refreshsell.json"), [this](const Request &r) { return refreshReply(r, true); });
    server.route(kTradeModule, QStringLiteral("refreshbuy.json"), [this](const Request &r) { return refreshReply(r, false); });
}

TradeMineData::Reply TradeMineData::ownListReply(const Request &request, bool sell) const {
    Reply refusal;
    const QString user = trade_.actingUser(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    QList<QJsonObject> rows;
    {
        // The lock covers the reading of both the posts and removed_; the rows are self-contained
        // JSON, so paging needs no lock.
        const std::lock_guard lock(trade_.mutex_);
        for (const TradeData::Post &post : sell ? trade_.sells_ : trade_.buys_) {
            if (post.userId != user) {
                continue;
            }
            QJsonObject row{{QStringLiteral("commodityName"), post.name},
                            {QStringLiteral("price"), post.price},
                            {QStringLiteral("browseCnt"), QString::number(post.views)},
                            {QStringLiteral("publishTime"), post.publishTime}};
            if (sell) {
                row.insert(QStringLiteral("onSaleId"), post.id);
                // The picture comes from the row TradeData builds for its public lists, so both
                // kinds of list show the same one.
                row.insert(QStringLiteral("picPath"), trade_.rowObject(post, true).value(QStringLiteral("picPath")));
                // Being off sale is not a field of the post but membership of its id in removed_.
                // Such a post stays in its owner's list with status "0", from where it can be put
                // back.
                row.insert(QStringLiteral("commodityStatus"),
                           trade_.removed_.contains(post.id) ? QStringLiteral("0") : QStringLiteral("1"));
            } else {
                row.insert(QStringLiteral("buyId"), post.id);
                // Ask-to-buy posts cannot be taken off sale here, so their status is fixed.
                row.insert(QStringLiteral("commodityStatus"), QStringLiteral("1"));
            }
            rows.append(row);
        }
    }
    return pageReply(rows, request);
}

TradeMineData::Reply TradeMineData::collectionReply(const Request &request) const {
    Reply refusal;
    const QString user = trade_.actingUser(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    const QString type = request.value(QStringLiteral("typeId"));
    // The type is checked strictly because it selects the list to search; anything but "1" or "2"
    // would otherwise be read as ask-to-buy.
    if (type != QLatin1String("1") && type != QLatin1String("2")) {
        return StatusReplies::refuse(QStringLiteral("参数错误"));
    }
    const bool sell = type == QLatin1String("1");
    QList<QJsonObject> rows;
    {
        const std::lock_guard lock(trade_.mutex_);
        for (const TradeData::Collection &collection : trade_.collections_) {
            if (collection.userId != user || collection.typeId != type) {
                continue;
            }
            // Rows follow the order of the collections, not of the posts. A collection whose post
            // is not in the list adds no row and is not counted in the total.
            for (const TradeData::Post &post : sell ? trade_.sells_ : trade_.buys_) {
                if (post.id == collection.postId) {
                    rows.append(trade_.rowObject(post, sell));
                }
            }
        }
    }
    return pageReply(rows, request);
}

// Finds the post by id first and compares the owner afterwards. The caller must already hold
// TradeData's mutex, which is not recursive, so actingUser, called from here, must not lock it. On
// null, `refusal` holds the reply to send.
TradeData::Post *TradeMineData::ownPostLocked(const Request &request, bool sell, const QString &id, QString *user,
                                              Reply *refusal) {
    *user = trade_.actingUser(request, refusal);
    if (user->isEmpty()) {
        return nullptr;
    }
    QList<TradeData::Post> &posts = sell ? trade_.sells_ : trade_.buys_;
    const auto post = std::find_if(posts.begin(), posts.end(), [&](const TradeData::Post &p) { return p.id == id; });
    // Someone else's post is as unknown as a missing one: nothing tells the two apart.
    if (post == posts.end() || post->userId != *user) {
        *refusal = StatusReplies::refuse(QStringLiteral("该商品不存在"));
        return nullptr;
    }
    // Points into the list itself, so changes through it reach the stored post. It stays valid
    // only until posts are added to or removed from that list, and only while the lock is held.
    return &*post;
}

TradeMineData::Reply TradeMineData::sellOffReply(const Request &request) {
    const QString status = request.value(QStringLiteral("commodityStatus"));
    if (status != QLatin1String("0") && status != QLatin1String("1")) {
        return StatusReplies::refuse(QStringLiteral("参数错误"));
    }
    const std::lock_guard lock(trade_.mutex_);
    QString user;
    Reply refusal;
    // This route carries the sell post's id as "buyId", whereas deleting and refreshing a sell
    // post read "sellId".
    TradeData::Post *post = ownPostLocked(request, true, request.value(QStringLiteral("buyId")), &user, &refusal);
    if (!post) {
        return refusal;
    }
    // removed_ is a set, so repeating the same status changes nothing and still succeeds. The
    // answer's "msg" is the status just applied.
    if (status == QLatin1String("0")) {
        trade_.removed_.insert(post->id);
    } else {
        trade_.removed_.remove(post->id);
    }
    return StatusReplies::json({{QStringLiteral("status"), 1}, {QStringLiteral("msg"), status}});
}

TradeMineData::Reply TradeMineData::deleteReply(const Request &request, bool sell) {
    const std::lock_guard lock(trade_.mutex_);
    QString user;
    Reply refusal;
    const QString id = request.value(sell ? QStringLiteral("sellId") : QStringLiteral("buyId"));
    if (!ownPostLocked(request, sell, id, &user, &refusal)) {
        return refusal;
    }
    QList<TradeData::Post> &posts = sell ? trade_.sells_ : trade_.buys_;
    posts.removeIf([&id](const TradeData::Post &p) { return p.id == id; });
    const QString type = sell ? QStringLiteral("1") : QStringLiteral("2");
    // Everyone's collections of the post go with it. The type is compared too, so a collection of
    // the other kind that happens to hold the same id is kept.
    trade_.collections_.removeIf(
        [&](const TradeData::Collection &c) { return c.typeId == type && c.postId == id; });
    return StatusReplies::json({{QStringLiteral("status"), 1}, {QStringLiteral("msg"), QStringLiteral("删除成功")}});
}

TradeMineData::Reply TradeMineData::refreshReply(const Request &request, bool sell) {
    const std::lock_guard lock(trade_.mutex_);
    QString user;
    Reply refusal;
    const QString id = request.value(sell ? QStringLiteral("sellId") : QStringLiteral("buyId"));
    TradeData::Post *post = ownPostLocked(request, sell, id, &user, &refusal);
    if (!post) {
        return refusal;
    }
    post->publishTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The refreshed post leads its list, as a new one would.
    QList<TradeData::Post> &posts = sell ? trade_.sells_ : trade_.buys_;
    // Copied before the removal, because removeIf leaves `post` dangling. Refreshing C in A, B, C
    // gives C, A, B, which keeps the list newest first.
    const TradeData::Post moved = *post;
    posts.removeIf([&id](const TradeData::Post &p) { return p.id == id; });
    posts.prepend(moved);
    return StatusReplies::json({{QStringLiteral("status"), 1}, {QStringLiteral("msg"), moved.publishTime}});
}
