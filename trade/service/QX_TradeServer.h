#pragma once

#include "core/net/QX_FormParameters.h"
#include "core/net/QX_NetworkHandle.h"
#include "launcher/QX_DirectRoot.h"
#include "trade/detail/QX_TradeBuyDetailEntity.h"
#include "trade/detail/QX_TradeSellDetailEntity.h"
#include "trade/service/QX_TradeEntity.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

// The requests of the trade home lists, the two post details and collecting a post. The
// screens build the URLs; the service sends them through its own handle and calls back on the
// main thread. A list reply reaches `success` only when it is usable (isUsableListReply): a
// refused or misshapen page is a failed one, so the rows shown stay; a detail reply that is a
// JSON object reaches `success` whatever its "status" (the screens judge it), any other is a
// failed request; a collect or uncollect reply reaches
// `success` with its "msg" only for "status" 1. Failure callbacks take nothing.
//
// One object serves one request (`defaultTradeServer` makes a new one each time): the caller
// keeps it until its answer has come, and destroying it drops the answer.
class QX_TradeServer final : public QX_DirectRoot {
public:
    using Failed = std::function<void()>;
    using ListSuccess = std::function<void(const QList<QX_TradeEntity> &rows, qint64 pageCount)>;
    using SellDetailSuccess = std::function<void(const QX_TradeSellDetailEntity &post, qint64 status)>;
    using BuyDetailSuccess = std::function<void(const QX_TradeBuyDetailEntity &post, qint64 status)>;
    using CollectSuccess = std::function<void(const QString &msg)>;

    [[nodiscard]] static std::unique_ptr<QX_TradeServer> defaultTradeServer();

    // GET of a list page: the rows of "data"."list" in order and the top-level "page"."pageCount"
    // (0 when missing; a "page" inside "data" is not read).
    void requestTradeDataWithUrl(const QString &url, ListSuccess success, Failed failed);
    void requestSellDetailDataWithUrl(const QString &url, SellDetailSuccess success, Failed failed);
    void requestBuyDetailDataWithUrl(const QString &url, BuyDetailSuccess success, Failed failed);
    // Form POSTs of "addcollection.json" and "delcollection.json". A reply whose "status" is not
    // 1 did not collect or uncollect anything: it reaches `failed` as a failed request does, so
    // the screen says so rather than showing nothing.
    void uploadSellCollectWithUrl(const QString &url, const QX_FormParameters &parameter, CollectSuccess success,
                                  Failed failed);
    void uploadCancelSellCollectWithUrl(const QString &url, const QX_FormParameters &parameter,
                                        CollectSuccess success, Failed failed);

    // The parsed parts of the replies, for the service and the fuzz target.
    [[nodiscard]] static QList<QX_TradeEntity> rowsOfListReply(const QJsonValue &reply);
    [[nodiscard]] static qint64 pageCountOfListReply(const QJsonValue &reply);
    // Whether a list reply has the shapes the lists read: an object whose "page" and "data",
    // where present, are objects and whose "data"."list", where present, is a list.
    [[nodiscard]] static bool hasListShape(const QJsonValue &reply);
    // The same, and its "status", where it has one, accepts: a page the lists may show.
    [[nodiscard]] static bool isUsableListReply(const QJsonValue &reply);
    // A count of a reply as an integer: a number truncated, a text by its integer value, else 0.
    [[nodiscard]] static qint64 integerOf(const QJsonValue &value);

    // The city button's text for an area name: nothing for a blank name, the name itself below
    // 4 characters, else its first 3 characters and "...".
    [[nodiscard]] static QString getLocalButtonString(const QString &name);

    // Whether the object's request has been answered (or failed).
    [[nodiscard]] bool isFinished() const { return finished_; }

private:
    [[nodiscard]] QX_NetworkHandle::Success answered(std::function<void(const QJsonValue &reply)> handle);
    [[nodiscard]] QX_NetworkHandle::Fail failure(Failed failed);
    void collectRequest(const QString &url, const QX_FormParameters &parameter, CollectSuccess success,
                        Failed failed);

    bool finished_ = false;
};
