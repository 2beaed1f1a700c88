#include "tools/devserver/lib/TradeReleaseData.h"

#include "tools/devserver/lib/StaticMapImage.h"
#include "tools/devserver/lib/StatusReplies.h"

#include <QJsonArray>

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

// The lists filter by area code while the forms send the school's area name: a post takes the area
// code of the sample posts of the same school, or keeps what it was sent.
QString areaCodeOf(const TradeData::Post &post, const QList<TradeData::Post> &sells, const QList<TradeData::Post> &buys) {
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
    server.route(QString::fromLatin1(StaticMapImage::kModule), QStringLiteral("place/v2/search"),
                 [](const Request &r) { return placeSearchReply(r); });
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
        changed.place = areaCodeOf(changed, sells, buys);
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

TradeReleaseData::Reply TradeReleaseData::placeSearchReply(const Request &request) {
    static const QStringList kBuildings = {
        QStringLiteral("主楼"),     QStringLiteral("图书馆"),   QStringLiteral("东门"),     QStringLiteral("西门"),
        QStringLiteral("南门"),     QStringLiteral("北门"),     QStringLiteral("体育馆"),   QStringLiteral("学生活动中心"),
        QStringLiteral("康桥苑"),   QStringLiteral("梧桐苑"),   QStringLiteral("东南餐厅"), QStringLiteral("西南餐厅"),
        QStringLiteral("教学主楼"), QStringLiteral("中心楼"),   QStringLiteral("科学馆"),   QStringLiteral("工程馆"),
        QStringLiteral("宪梓堂"),   QStringLiteral("思源活动中心"), QStringLiteral("兴庆校区"), QStringLiteral("雁塔校区"),
        QStringLiteral("曲江校区"), QStringLiteral("创新港"),   QStringLiteral("校医院"),   QStringLiteral("东花园")};
    QJsonArray results;
    if (request.queryValue(QStringLiteral("q")).trimmed() == QStringLiteral("西安交通大学")) {
        for (qsizetype i = 0; i < kBuildings.size(); ++i) {
            results.append(QJsonObject{
                {QStringLiteral("name"), QStringLiteral("西安交通大学-%1").arg(kBuildings.at(i))},
                {QStringLiteral("address"), QStringLiteral("陕西省西安市碑林区咸宁西路28号%1").arg(kBuildings.at(i))},
                {QStringLiteral("location"), QJsonObject{{QStringLiteral("lat"), 34.2466 + 0.0005 * double(i)},
                                                         {QStringLiteral("lng"), 108.9836 + 0.0004 * double(i)}}},
                {QStringLiteral("uid"), QStringLiteral("xjtu-%1").arg(i)}});
        }
    }
    const qsizetype total = results.size();
    while (results.size() > 20) {
        results.removeLast();
    }
    return StatusReplies::json({{QStringLiteral("status"), 0},
                                {QStringLiteral("message"), QStringLiteral("ok")},
                                {QStringLiteral("total"), int(total)},
                                {QStringLiteral("results"), results}});
}
