/*
 * Gives the shared results list its ask-to-buy rows: which cell to create, how to fill it and how
 * tall it is. The rows and the paging stay in the base class; its refresh and page requests are
 * passed on to the delegate here, and go nowhere while none is set.
 */
#include "trade/search/QX_TradeSearchBuyView.h"

#include "trade/home/QX_TradeBuyCell.h"

QX_TradeSearchBuyView::QX_TradeSearchBuyView(const QRect &frame, const QStringList &titles, bool isDistance,
                                                   QWidget *parent)
    : QX_TradeSearchResultsView(frame, titles, isDistance,
                                Look{QStringLiteral("BuyID"), QX_TradeBuyCell::kHeight, false}, parent) {}

TableViewCell *QX_TradeSearchBuyView::makeCell() const { return new QX_TradeBuyCell(QStringLiteral("BuyID")); }

void QX_TradeSearchBuyView::fillCell(TableViewCell *cell, const QX_TradeEntity &entity) {
    // The base registers makeCell as the factory for this identifier, so the cells it hands back
    // are of this type.
    static_cast<QX_TradeBuyCell *>(cell)->getValueTradeBuyCellWithBuyEntity(entity);
}

void QX_TradeSearchBuyView::refreshAsked() {
    if (delegate_) {
        delegate_->refreshSearchBuyData();
    }
}

void QX_TradeSearchBuyView::pageAsked(const QX_ListPaging::Ask &ask) {
    if (delegate_) {
        delegate_->refreshSearchBuyDataWithPageNow(ask);
    }
}
