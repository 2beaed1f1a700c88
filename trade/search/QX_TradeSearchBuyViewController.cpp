/*
 * Sets up the shared search screen for ask-to-buy posts, with request type "2", its own reload
 * notification and no order filter. The base calls the overrides to create the list, deliver a
 * reply and build the detail screen. makeResultsView has to run before showResults, which uses the
 * view_ it stores.
 */
#include "trade/search/QX_TradeSearchBuyViewController.h"

#include "trade/detail/QX_TradeBuyDetailController.h"

QX_TradeSearchBuyViewController::QX_TradeSearchBuyViewController(QWidget *parent)
    : QX_TradeSearchShowController(Kind{QStringLiteral("2"), QStringLiteral("reloadBuyData"), 1, false}, parent) {}

QX_TradeSearchResultsView *QX_TradeSearchBuyViewController::makeResultsView(const QRect &frame,
                                                                               const QStringList &titles,
                                                                               bool isDistance) {
    // The screen is parent and both delegates of the view, so pulls and filter choices come back
    // here.
    view_ = new QX_TradeSearchBuyView(frame, titles, isDistance, this);
    view_->setDelegate(this);
    view_->setCatalogueDelegate(this);
    return view_;
}

bool QX_TradeSearchBuyViewController::showResults(const QX_ListPaging::Ask &ask, const QList<QX_TradeEntity> &entitys,
                                                     qint64 pageCount) {
    return view_->getValueSearchBuyEntitys(ask, entitys, pageCount);
}

ViewController *QX_TradeSearchBuyViewController::makeDetail(const QString &tradeId) {
    auto *detail = new QX_TradeBuyDetailController;
    detail->setBuyId(tradeId);
    return detail;
}
