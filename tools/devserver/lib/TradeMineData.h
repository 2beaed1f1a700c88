#pragma once

#include "tools/devserver/lib/LoopbackServer.h"
#include "tools/devserver/lib/TradeData.h"

// The user's own corner of the trade module on the development server, over TradeData's posts:
// the own sell and ask-to-buy lists ("queryonsale.json", "querybuy.json"), the collections
// ("querycollection.json"), and the row actions: taking a sell post off sale or putting it back
// ("selloff.json"; a post taken off answers its detail as removed), deleting and refreshing
// either kind. The acting user is the session's ("cert"); an action on a post that is not that
// user's is refused.
class TradeMineData final {
public:
    explicit TradeMineData(TradeData &trade) : trade_(trade) {}
    void install(LoopbackServer &server);

    using Reply = LoopbackServer::Reply;
    using Request = LoopbackServer::Request;
    [[nodiscard]] Reply ownListReply(const Request &request, bool sell) const;
    [[nodiscard]] Reply collectionReply(const Request &request) const;
    [[nodiscard]] Reply sellOffReply(const Request &request);
    [[nodiscard]] Reply deleteReply(const Request &request, bool sell);
    [[nodiscard]] Reply refreshReply(const Request &request, bool sell);

private:
    // The acting user's post of that id, or null (with the refusal in `refusal`); mutex held.
    TradeData::Post *ownPostLocked(const Request &request, bool sell, const QString &id, QString *user,
                                   Reply *refusal);

    TradeData &trade_;
};
