// Replies of the user's trade corner and of the trade search: the own sell and ask-to-buy lists,
// the collections, the change answers of the own posts, both searches and the schools of an area
// (the reply body read as the area code); with what the own-post rows, the list rows and the
// search results view make of the records they give.
#include "FuzzApp.h"
#include "FuzzReplies.h"

#include "trade/home/QX_TradeBuyCell.h"
#include "trade/home/QX_TradeSellCell.h"
#include "trade/mine/QX_TradeMyBuyCell.h"
#include "trade/mine/QX_TradeMySellCell.h"
#include "trade/search/QX_TradeSearchSellView.h"
#include "trade/service/QX_TradeMyCenterServer.h"
#include "trade/service/QX_TradeSearchServer.h"

#include <QLabel>

namespace {

using DataDict = QX_TradeMyCenterServer::DataDict;

// Both counts are touched as the strings the reply gave, with no number made of them here; only
// the search operation converts one, for its view.
void touchPage(const QString &pageCount, const QString &totalCount) {
    FuzzReplies::touch(QStringList{pageCount, totalCount});
}

// Shared by the collections and the search. Each record fills both a sell cell and an ask-to-buy
// cell, whichever kind of post it describes, so both formatters meet the same values. The cells
// are locals, so they are built and torn down once per row.
void touchRows(const QList<QX_TradeEntity> &rows) {
    for (const QX_TradeEntity &row : rows) {
        QX_TradeSellCell sell;
        sell.getValueTradeSellCellWithSellEntity(row);
        FuzzReplies::touch(sell.priceLabel()->text() + sell.timeLabel()->text());
        QX_TradeBuyCell buy;
        buy.getValueTradeBuyCellWithBuyEntity(row);
        FuzzReplies::touch(buy.timeLabel()->text() + row.commodityId + row.userId);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    return 0;
}

// The servers and the table are made afresh for each input, and no request goes out until the
// table is handed to FuzzReplies::run. The operations capture the servers, the url and the input
// by reference, so none of them may be called after this function returns.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::unique_ptr<QX_TradeMyCenterServer> mine = QX_TradeMyCenterServer::defaultTradeMyCenterServer();
    std::unique_ptr<QX_TradeSearchServer> search = QX_TradeSearchServer::defaultTradeSearchServer();
    const QString url = FuzzReplies::url();
    const auto failed = [] { FuzzReplies::touch(QStringLiteral("failed")); };
    // The message is touched whole, then cut to its first ten characters: one of 25 gives 10,
    // while one of 4 or an empty one comes through unchanged.
    const auto changed = [](const DataDict &dataDict) {
        FuzzReplies::touch(QString::number(dataDict.changeStatus()) + dataDict.changeMsg());
        FuzzReplies::touch(dataDict.changeMsg().left(10));
    };
    const std::vector<FuzzOperation> operations = {
        {"mySells", [&] {
             mine->requestMySellDataWithUrl(url, [](const DataDict &dataDict) {
                 touchPage(dataDict.pageCount, dataDict.totalCount);
                 for (const QX_TradeMySellEntity &row : dataDict.mySellArr) {
                     QX_TradeMySellCell cell;
                     cell.getValueMySellEntity(row);
                     FuzzReplies::touch(row.onSaleId + row.commodityStatus);
                     // The status goes in as the reply spelled it, so the button choice also meets
                     // values that no real post carries.
                     for (const QX_TradeMySellCell::Button &button :
                          QX_TradeMySellCell::buttonsForStatus(row.commodityStatus)) {
                         FuzzReplies::touch(button.title);
                     }
                 }
             }, failed);
         }},
        {"myBuys", [&] {
             mine->requestMyBuyDataWithUrl(url, [](const DataDict &dataDict) {
                 touchPage(dataDict.pageCount, dataDict.totalCount);
                 for (const QX_TradeMyBuyEntity &row : dataDict.myBuyArr) {
                     QX_TradeMyBuyCell cell;
                     cell.getValueMyBuyEntity(row);
                     FuzzReplies::touch(row.buyId + row.browseCnt);
                 }
             }, failed);
         }},
        {"myCollects", [&] {
             mine->requestMyCollectDataWithUrl(url, [](const DataDict &dataDict) {
                 touchPage(dataDict.pageCount, dataDict.totalCount);
                 FuzzReplies::touch(dataDict.status);
                 touchRows(dataDict.dataArr);
             }, failed);
         }},
        {"sellChange", [&] {
             // The request's fields are constants; what varies between inputs is the answer, which
             // the callback shared with the ask-to-buy change reads.
             mine->changeMySellStatesWithUrl(url, {{"userId", "12"}, {"buyId", "31"}, {"commodityStatus", "0"}},
                                             changed, failed);
         }},
        {"buyChange", [&] {
             mine->changeMyBuyStatesWithUrl(url, {{"userId", "12"}, {"buyId", "41"}}, changed, failed);
         }},
        {"search", [&] {
             search->requestSearchDataWithUrl(
                 url,
                 [](const QX_TradeSearchServer::DataDict &dataDict) {
                     touchPage(dataDict.pageCount, dataDict.totalCount);
                     // A view is made for each reply, so no rows carry over from an earlier one.
                     // mid(0, 3) takes at most the first three catalogues.
                     QX_TradeSearchSellView view(QRect(0, 64, 375, 603), QX_TradeSearchResultsView::kCatalogues.mid(0, 3),
                                                 false);
                     // The value from askFirst() is handed back together with the rows, as one
                     // call. toLongLong() gives 0 for a page count that is empty, not a number or
                     // out of range: "12" becomes 12, "abc" becomes 0.
                     view.getValueSearchSellEntitys(view.paging().askFirst(), dataDict.dataArr,
                                                    dataDict.pageCount.toLongLong());
                     // Counted from the view rather than from the reply, so what is touched is the
                     // list the view holds after the fill.
                     FuzzReplies::touch(QString::number(view.sellEntitys().size()));
                     touchRows(dataDict.dataArr);
                 },
                 [](const QString &text) { FuzzReplies::touch(text); });
         }},
        {"schools", [&] {
             // The area code comes from the city the user chose; here it is the reply body.
             const QString place =
                 QString::fromUtf8(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2)).left(64);
             // No request is made here, unlike in the other operations. The cut to 64 comes after
             // the UTF-8 decoding, so it counts UTF-16 units and not input bytes.
             FuzzReplies::touch(QX_TradeSearchServer::loadSchoolNameFromSqliteWithPlace(place));
         }},
    };
    FuzzReplies::run(data, size, operations);
    return 0;
}
