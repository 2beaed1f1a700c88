#pragma once

#include "tools/devserver/lib/LoopbackServer.h"
#include "tools/devserver/lib/TradeData.h"

#include <QDateTime>
#include <functional>

// Releasing and editing ask-to-buy posts on the development server's trade module:
// "addbuy.json" puts a new post of the acting user at the top of the ask-to-buy list,
// "updatebuy.json" changes one of the acting user's own posts (another user's post, or an unknown
// one, is refused). The posts live in TradeData for the run.
class TradeReleaseData final {
public:
    using Reply = LoopbackServer::Reply;
    using Request = LoopbackServer::Request;
    using Now = std::function<QDateTime()>;

    explicit TradeReleaseData(TradeData &trade, Now now = [] { return QDateTime::currentDateTime(); });
    void install(LoopbackServer &server);

    [[nodiscard]] Reply addBuyReply(const Request &request);
    [[nodiscard]] Reply updateBuyReply(const Request &request);
    // The map host's place search for the release forms' address chooser: places for the sample
    // school 西安交通大学 (more than one page of 20), none for any other name.
    [[nodiscard]] static Reply placeSearchReply(const Request &request);

private:
    TradeData &trade_;
    Now now_;
};
