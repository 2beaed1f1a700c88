/*
 * Sends the requests for trade lists, post details and collections, and turns each JSON reply into
 * a typed callback. Every request hands the network handle two wrappers, one from `answered` and
 * one from `failure`, and whichever runs calls the caller back and then marks the object as
 * finished. The reply kinds judge "status" differently: a list refuses a bad one, a detail passes
 * it on, and a collect request needs success. The static parsing functions use no object state, so
 * they also work without a request.
 */
#include "trade/service/QX_TradeServer.h"

#include "core/net/QX_NetworkHandle.h"
#include "core/net/QX_ReplyEnvelope.h"
#include "platform/foundation/TextNumber.h"
#include "uikit/QX_ObjectJudge.h"

#include <QJsonArray>
#include <QJsonObject>

// A boolean, null, object, array or missing value gives 0, so callers can pass the result of a
// failed lookup without checking it first. The number 3.7 gives 3.
qint64 QX_TradeServer::integerOf(const QJsonValue &value) {
    if (value.isDouble()) {
        return TextNumber::truncatedValue(value.toDouble());
    }
    return value.isString() ? TextNumber::integerValue(value.toString()) : 0;
}

std::unique_ptr<QX_TradeServer> QX_TradeServer::defaultTradeServer() { return std::make_unique<QX_TradeServer>(); }

// Each `toObject` on a value of another type gives an empty object, so a missing "data" carries
// through the chain as an undefined value and needs no check at each level.
QList<QX_TradeEntity> QX_TradeServer::rowsOfListReply(const QJsonValue &reply) {
    const QJsonValue list = reply.toObject().value(QStringLiteral("data")).toObject().value(QStringLiteral("list"));
    return QX_ReplyEnvelope::records<QX_TradeEntity>(list);
}

// Uses the same tolerant chain: without "page" the lookup ends in an undefined value, which
// `integerOf` turns into 0.
qint64 QX_TradeServer::pageCountOfListReply(const QJsonValue &reply) {
    return integerOf(reply.toObject().value(QStringLiteral("page")).toObject().value(QStringLiteral("pageCount")));
}

bool QX_TradeServer::hasListShape(const QJsonValue &reply) {
    if (!reply.isObject()) {
        return false;
    }
    const QJsonObject object = reply.toObject();
    const QJsonValue page = object.value(QStringLiteral("page"));
    const QJsonValue data = object.value(QStringLiteral("data"));
    // Undefined means that the key is absent, which is allowed. JSON null is a type of its own, so
    // {"page": null} is refused while {} passes.
    if ((!page.isUndefined() && !page.isObject()) || (!data.isUndefined() && !data.isObject())) {
        return false;
    }
    // With "data" absent this looks into an empty object and finds nothing, so the reply still
    // counts as well shaped and simply has no rows.
    const QJsonValue list = data.toObject().value(QStringLiteral("list"));
    return list.isUndefined() || list.isArray();
}

// The shape is tested first, so a misshapen reply is refused even when its "status" says success.
// The test is for the key, so a "status" of null still goes to the envelope.
bool QX_TradeServer::isUsableListReply(const QJsonValue &reply) {
    if (!hasListShape(reply)) {
        return false;
    }
    // A page without a status is read as it comes; one with a status only as the envelope judges it.
    return !reply.toObject().contains(QStringLiteral("status")) || QX_ReplyEnvelope(reply).isSuccess();
}

// Wraps a reply handler so that the object is marked finished after it. The wrapper keeps a bare
// `this` and writes to it after `handle` returns, so a callback must not destroy the service it
// was called from.
QX_NetworkHandle::Success QX_TradeServer::answered(std::function<void(const QJsonValue &reply)> handle) {
    // The object counts as finished only once the caller's callback has returned: a caller that
    // sends its next request from inside the callback must not drop this one while it runs.
    return [this, handle = std::move(handle)](const QJsonValue &reply) {
        handle(reply);
        finished_ = true;
    };
}

// Keeps the same order as `answered`: the callback first, then the flag, so `isFinished` is still
// false inside the callback. An empty callback is allowed, and the flag is set all the same.
QX_NetworkHandle::Fail QX_TradeServer::failure(Failed failed) {
    return [this, failed = std::move(failed)] {
        if (failed) {
            failed();
        }
        finished_ = true;
    };
}

// An unusable reply calls `failed` from within the `answered` wrapper, not through `failure`, so
// the caller hears of it once and the object still ends up finished. Both callbacks may be empty.
void QX_TradeServer::requestTradeDataWithUrl(const QString &url, ListSuccess success, Failed failed) {
    network()->JSONDataWithUrl(url, answered([success, failed](const QJsonValue &reply) {
                                   if (!isUsableListReply(reply)) {
                                       if (failed) {
                                           failed();
                                       }
                                   } else if (success) {
                                       success(rowsOfListReply(reply), pageCountOfListReply(reply));
                                   }
                               }),
                               failure(failed));
}

namespace {

// A detail reply that is a JSON object goes to `success` with its post and its "status", whatever
// that says (the screens judge it); any other is a failed request, not a removed post.
template <class Post>
std::function<void(const QJsonValue &)> tradeDetailReply(std::function<void(const Post &, qint64)> success,
                                                         std::function<void()> failed) {
    // The callbacks are moved into the returned handler, because it runs long after this function
    // has returned.
    return [success = std::move(success), failed = std::move(failed)](const QJsonValue &reply) {
        if (!reply.isObject()) {
            if (failed) {
                failed();
            }
            return;
        }
        const QX_ReplyEnvelope envelope(reply);
        if (success) {
            success(Post::fromReply(envelope.data()), envelope.status());
        }
    };
}

}  // namespace

// `failed` is copied into both wrappers, while `success` is moved because it is used once. Moving
// `failed` into either would be wrong, since C++ leaves the order in which arguments are evaluated
// open and the other could receive an empty callback.
void QX_TradeServer::requestSellDetailDataWithUrl(const QString &url, SellDetailSuccess success, Failed failed) {
    network()->JSONDataWithUrl(url, answered(tradeDetailReply<QX_TradeSellDetailEntity>(std::move(success), failed)),
                               failure(failed));
}

void QX_TradeServer::requestBuyDetailDataWithUrl(const QString &url, BuyDetailSuccess success, Failed failed) {
    network()->JSONDataWithUrl(url, answered(tradeDetailReply<QX_TradeBuyDetailEntity>(std::move(success), failed)),
                               failure(failed));
}

void QX_TradeServer::uploadSellCollectWithUrl(const QString &url, const QX_FormParameters &parameter,
                                              CollectSuccess success, Failed failed) {
    collectRequest(url, parameter, std::move(success), std::move(failed));
}

void QX_TradeServer::uploadCancelSellCollectWithUrl(const QString &url, const QX_FormParameters &parameter,
                                                    CollectSuccess success, Failed failed) {
    collectRequest(url, parameter, std::move(success), std::move(failed));
}

// Collecting and uncollecting share this path and differ only in the URL and form that the caller
// supplies. A refused reply and a failed request look the same to the caller, as `failed` carries
// no reason.
void QX_TradeServer::collectRequest(const QString &url, const QX_FormParameters &parameter, CollectSuccess success,
                                    Failed failed) {
    network()->postJSONWithUrl(url, parameter, answered([success, failed](const QJsonValue &reply) {
                                   const QX_ReplyEnvelope envelope(reply);
                                   if (envelope.isSuccess()) {
                                       if (success) {
                                           success(envelope.msg());
                                       }
                                   } else if (failed) {
                                       failed();
                                   }
                               }),
                               failure(failed));
}

// The length counts UTF-16 units: "abc" stays as it is, while "abcd" becomes "abc...".
QString QX_TradeServer::getLocalButtonString(const QString &name) {
    if (!QX_ObjectJudge::isExistWithString(name)) {
        return {};
    }
    if (name.size() < 4) {
        return name;
    }
    return QStringLiteral("%1...").arg(name.left(3));
}
