/*
 * Sets up the shared search screen for sell posts, with request type "1", its own reload
 * notification and the order filter switched on. The base drives it: makeResultsView creates the
 * list and stores it in view_, showResults then hands replies to that list, and makeDetail builds
 * the screen for a tapped post.
 */
#include "trade/search/QX_TradeSearchSellViewController.h"

#include "trade/detail/QX_TradeSellDetailController.h"

QX_TradeSearchSellViewController::QX_TradeSearchSellViewController(QWidget *parent)
    : QX_TradeSearchShowController(Kind{QStringLiteral("1"), QStringLiteral("reloadSellData"), 0, true}, parent) {}

QX_TradeSearchResultsView *QX_TradeSearchSellViewController::makeResultsView(const QRect &frame,
                                                                               const QStringList &titles,
                                                                               bool isDistance) {
    // The typed pointer is kept because the base only knows the shared view type, while
    // showResults calls a method of this one.
    view_ = new QX_TradeSearchSellView(frame, titles, isDistance, this);
    view_->setDelegate(this);
    view_->setCatalogueDelegate(this);
    return view_;
}

bool QX_TradeSearchSellViewController::showResults(const QX_ListPaging::Ask &ask, const QList<QX_TradeEntity> &entitys,
                                                     qint64 pageCount) {
    return view_->getValueSearchSellEntitys(ask, entitys, pageCount);
}

ViewController *QX_TradeSearchSellViewController::makeDetail(const QString &tradeId) {
    auto *detail = new QX_TradeSellDetailController;
    detail->setSellId(tradeId);
    return detail;
}
