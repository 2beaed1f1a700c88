/*
 * Sends the list and change requests of the user's own trade corner and turns each reply into the
 * one result object that the success callback receives. The three lists share listRequest and
 * differ in the fill function and the reply test they pass to it; the two row changes share
 * changeRequest. The callback gets a reference to the member itself, so whatever must outlast the
 * next answer has to be copied.
 */
#include "trade/service/QX_TradeMyCenterServer.h"

#include "core/net/QX_ReplyEnvelope.h"
#include "trade/service/QX_TradeServer.h"

namespace {
// The page object's counts: the reply holds "page" at its top level, beside "data".
void fillPage(QX_TradeMyCenterServer::DataDict &dataDict, const QJsonObject &reply) {
    // A missing or non-object "page" becomes an empty object here, so the counts need no check of
    // their own.
    const QJsonObject page = reply.value(QStringLiteral("page")).toObject();
    dataDict.pageCount = QString::number(QX_TradeServer::integerOf(page.value(QStringLiteral("pageCount"))));
    dataDict.totalCount = QString::number(QX_TradeServer::integerOf(page.value(QStringLiteral("totalCount"))));
}

QJsonValue listOf(const QJsonObject &reply) {
    // Each toObject() turns a missing or mistyped level into an empty object, so a reply without
    // "data" gives an undefined value instead of failing.
    return reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("list"));
}
}  // namespace

qint64 QX_TradeMyCenterServer::DataDict::changeStatus() const {
    // Read from `entries`, which only fillChange sets; after a list answer there is no change
    // status to read.
    return QX_ReplyEnvelope(entries).status();
}

QString QX_TradeMyCenterServer::DataDict::changeMsg() const { return QX_ReplyEnvelope(entries).msg(); }

std::unique_ptr<QX_TradeMyCenterServer> QX_TradeMyCenterServer::defaultTradeMyCenterServer() {
    return std::make_unique<QX_TradeMyCenterServer>();
}

void QX_TradeMyCenterServer::fillMySellList(DataDict &dataDict, const QJsonValue &reply) {
    // Emptied first because the lists share one object: a buy page arriving after a sell page must
    // not leave the old sell rows beside it.
    dataDict = {};
    const QJsonObject object = reply.toObject();
    fillPage(dataDict, object);
    dataDict.mySellArr = QX_ReplyEnvelope::records<QX_TradeMySellEntity>(listOf(object));
}

void QX_TradeMyCenterServer::fillMyBuyList(DataDict &dataDict, const QJsonValue &reply) {
    dataDict = {};
    const QJsonObject object = reply.toObject();
    fillPage(dataDict, object);
    dataDict.myBuyArr = QX_ReplyEnvelope::records<QX_TradeMyBuyEntity>(listOf(object));
}

void QX_TradeMyCenterServer::fillMyCollectList(DataDict &dataDict, const QJsonValue &reply) {
    dataDict = {};
    const QJsonObject object = reply.toObject();
    // Kept for this list alone, since its request checks just the shape and lets a refused page
    // through to the screen.
    dataDict.status = QString::number(QX_ReplyEnvelope(object).status());
    fillPage(dataDict, object);
    dataDict.dataArr = QX_ReplyEnvelope::records<QX_TradeEntity>(listOf(object));
}

void QX_TradeMyCenterServer::fillChange(DataDict &dataDict, const QJsonValue &reply) {
    dataDict = {};
    // A reply that is not an object leaves `entries` empty.
    dataDict.entries = reply.toObject();
}

void QX_TradeMyCenterServer::requestMySellDataWithUrl(const QString &url, Success success, Failed failed) {
    listRequest(url, &fillMySellList, &QX_TradeServer::isUsableListReply, std::move(success), std::move(failed));
}

void QX_TradeMyCenterServer::requestMyBuyDataWithUrl(const QString &url, Success success, Failed failed) {
    listRequest(url, &fillMyBuyList, &QX_TradeServer::isUsableListReply, std::move(success), std::move(failed));
}

void QX_TradeMyCenterServer::requestMyCollectDataWithUrl(const QString &url, Success success, Failed failed) {
    // The collections screen judges the status itself (its refusal texts differ by tab).
    listRequest(url, &fillMyCollectList, &QX_TradeServer::hasListShape, std::move(success), std::move(failed));
}

void QX_TradeMyCenterServer::changeMySellStatesWithUrl(const QString &url, const QX_FormParameters &parameters,
                                                       Success success, Failed failed) {
    changeRequest(url, parameters, std::move(success), std::move(failed));
}

void QX_TradeMyCenterServer::changeMyBuyStatesWithUrl(const QString &url, const QX_FormParameters &parameters,
                                                      Success success, Failed failed) {
    changeRequest(url, parameters, std::move(success), std::move(failed));
}

void QX_TradeMyCenterServer::listRequest(const QString &url, void (*fill)(DataDict &, const QJsonValue &),
                                         bool (*usable)(const QJsonValue &), Success success, Failed failed) {
    // `failed` is copied into the reply handler and also passed as the last argument, because a
    // rejected reply and a failed request both end in it. Moving it into the handler could leave
    // the other argument empty, as the order in which arguments are evaluated is not fixed.
    network()->JSONDataWithUrl(
        url,
        [this, fill, usable, success = std::move(success), failed](const QJsonValue &reply) {
            // Tested before the fill, so a rejected reply leaves the result object as the previous
            // answer left it.
            if (!usable(reply)) {
                if (failed) {
                    failed();
                }
                return;
            }
            fill(dataDict_, reply);
            if (success) {
                success(dataDict_);
            }
        },
        failed);
}

void QX_TradeMyCenterServer::changeRequest(const QString &url, const QX_FormParameters &parameters,
                                           Success success, Failed failed) {
    // Emptied already when sending, unlike in listRequest, so `dataDict` does not show an earlier
    // answer as the outcome of this change.
    dataDict_ = {};
    network()->postJSONWithUrl(
        url, parameters,
        [this, success = std::move(success)](const QJsonValue &reply) {
            // No test comes before this: a refusal delivered as a reply reaches `success` too, and
            // the caller has to look at changeStatus().
            fillChange(dataDict_, reply);
            if (success) {
                success(dataDict_);
            }
        },
        std::move(failed));
}
