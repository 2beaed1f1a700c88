// Replies of the trade service: a list page, both post details and the collect and uncollect
// answers; with what the rows, the details' views and the cards make of the records they give.
#include "FuzzApp.h"
#include "FuzzReplies.h"

#include "trade/detail/QX_TradeBuyDetailView.h"
#include "trade/detail/QX_TradeSellDetailController.h"
#include "trade/detail/QX_TradeSellDetailView.h"
#include "trade/home/QX_TradeBuyCell.h"
#include "trade/home/QX_TradeSellCell.h"
#include "trade/service/QX_TradeServer.h"

#include <QLabel>

namespace {

// The raw fields are touched before the cells are filled, so a field that no label shows is still
// read. Both cell kinds take the same record, whichever kind of post it is.
void tradeTouchRow(const QX_TradeEntity &row) {
    FuzzReplies::touch(QStringList{row.commodityCategory, row.commodityId, row.commodityName, row.distance, row.picPath,
                                   row.price, row.publishTime, row.school, row.userId});
    QX_TradeSellCell sell;
    sell.getValueTradeSellCellWithSellEntity(row);
    FuzzReplies::touch(sell.priceLabel()->text() + sell.timeLabel()->text());
    QX_TradeBuyCell buy;
    buy.getValueTradeBuyCellWithBuyEntity(row);
    FuzzReplies::touch(buy.timeLabel()->text());
    // The school text comes straight from the reply, so the helper must cope with an empty or very
    // long name.
    FuzzReplies::touch(QX_TradeServer::getLocalButtonString(row.school));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::unique_ptr<QX_TradeServer> server = QX_TradeServer::defaultTradeServer();
    const QString url = FuzzReplies::url();
    const auto failed = [] { FuzzReplies::touch(QStringLiteral("failed")); };
    const auto collected = [](const QString &msg) { FuzzReplies::touch(msg); };
    // Shared by both detail views: 375 wide, from y 64 down to 667 (64 + 603). Their reply
    // callbacks capture it by value and so hold their own copy.
    const QRect frame(0, 64, 375, 603);
    const std::vector<FuzzOperation> operations = {
        {"list", [&] {
             // The page count arrives here already as a number, and is touched even when the list
             // has no rows.
             server->requestTradeDataWithUrl(url, [](const QList<QX_TradeEntity> &rows, qint64 pageCount) {
                 FuzzReplies::touch(QString::number(pageCount));
                 for (const QX_TradeEntity &row : rows) {
                     tradeTouchRow(row);
                 }
             }, failed);
         }},
        {"sellDetail", [&] {
             // The status is touched but not tested: the view is filled whatever it says, so a
             // post that came with a failure status goes through the same formatting.
             server->requestSellDetailDataWithUrl(url, [frame](const QX_TradeSellDetailEntity &post, qint64 status) {
                 FuzzReplies::touch(QString::number(status));
                 QX_TradeSellDetailView view(frame, false);
                 // The second argument is a constant, the same "12" the collect request sends as
                 // its userId, so only the post differs between inputs.
                 view.getValueToLabelWithEntity(post, QStringLiteral("12"));
                 FuzzReplies::touch(view.priceLabel()->text() + view.timeLabel()->text());
                 FuzzReplies::touch(post.photoUrls());
                 // routeFor is called on the class, so the route is built from the reply's id
                 // without making a controller.
                 FuzzReplies::touch(post.firstPhotoPath() + QX_TradeSellDetailController::routeFor(post.sellId));
             }, failed);
         }},
        {"buyDetail", [&] {
             server->requestBuyDetailDataWithUrl(url, [frame](const QX_TradeBuyDetailEntity &post, qint64 status) {
                 FuzzReplies::touch(QString::number(status));
                 QX_TradeBuyDetailView view(frame, false);
                 view.getValueToLabelWithBuyEntity(post, QStringLiteral("12"));
                 FuzzReplies::touch(view.priceLabel()->text() + view.titleLabel()->text());
             }, failed);
         }},
        {"collect", [&] {
             // Collect and uncollect send constant fields and share one success callback, which
             // gets just the message.
             server->uploadSellCollectWithUrl(url, {{"userId", "12"}, {"typeId", "1"}, {"commodityId", "57"}},
                                              collected, failed);
         }},
        {"uncollect", [&] {
             server->uploadCancelSellCollectWithUrl(url, {{"collectionId", "88"}}, collected, failed);
         }},
    };
    FuzzReplies::run(data, size, operations);
    // Zero lets libFuzzer keep the input in its corpus when it reaches new code, also when the
    // reply could not be read.
    return 0;
}
