#include "tools/devserver/lib/TradeReleaseData.h"

#include "tools/devserver/lib/StatusReplies.h"

namespace {
// The fields both saves carry; empty required fields are refused as the app never sends them.
bool readBuy(const LoopbackServer::Request &request, TradeData::Post &post) {
    post.name = request.value(QStringLiteral("commodityTitle")).trimmed();
    post.category = request.value(QStringLiteral("commodityCategory"));
    post.price = request.value(QStringLiteral("price")).trimmed();
    post.realName = request.value(QStringLiteral("realName"));
    post.details = request.value(QStringLiteral("commodityDetails")).trimmed();
    post.school = request.value(QStringLiteral("school"));
    post.address = request.value(QStringLiteral("address"));
    post.place = request.value(QStringLiteral("place"));
    return !post.name.isEmpty() && !post.price.isEmpty() && !post.school.isEmpty();
}

int largestId(const QList<TradeData::Post> &posts) {
    int largest = 0;
    for (const TradeData::Post &post : posts) {
        largest = qMax(largest, post.id.toInt());
    }
    return largest;
}
}  // namespace

TradeReleaseData::TradeReleaseData(TradeData &trade, Now now) : trade_(trade), now_(std::move(now)) {}

void TradeReleaseData::install(LoopbackServer &server) {
    const QString module = QString::fromLatin1(TradeData::kModule);
    server.route(module, QStringLiteral("addbuy.json"), [this](const Request &r) { return addBuyReply(r); });
    server.route(module, QStringLiteral("updatebuy.json"), [this](const Request &r) { return updateBuyReply(r); });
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
    post.publishTime = now_().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    post.distance = QStringLiteral("0");
    trade_.changePosts([&](QList<TradeData::Post> &sells, QList<TradeData::Post> &buys) {
        post.id = QString::number(qMax(largestId(sells), largestId(buys)) + 1);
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
    trade_.changePosts([&](QList<TradeData::Post> &, QList<TradeData::Post> &buys) {
        for (TradeData::Post &post : buys) {
            if (post.id == buyId && post.userId == user) {
                changed.id = post.id;
                changed.userId = post.userId;
                changed.publishTime = post.publishTime;
                changed.distance = post.distance;
                changed.views = post.views;
                post = changed;
                updated = true;
            }
        }
    });
    return updated ? StatusReplies::done(QString()) : StatusReplies::refuse(QStringLiteral("修改失败"));
}
