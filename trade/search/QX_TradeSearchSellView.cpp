/*
 * Gives the shared results list its sell rows and asks for the third filter, the order. The base
 * keeps the rows and the paging; this class creates and fills the cells and turns the base's
 * refresh and page requests into delegate calls, which are skipped while no delegate is set.
 */
#include "trade/search/QX_TradeSearchSellView.h"

#include "trade/home/QX_TradeSellCell.h"

QX_TradeSearchSellView::QX_TradeSearchSellView(const QRect &frame, const QStringList &titles, bool isDistance,
                                                   QWidget *parent)
    : QX_TradeSearchResultsView(frame, titles, isDistance,
                                Look{QStringLiteral("SellID"), QX_TradeSellCell::kHeight, true}, parent) {}

TableViewCell *QX_TradeSearchSellView::makeCell() const { return new QX_TradeSellCell(QStringLiteral("SellID")); }

void QX_TradeSearchSellView::fillCell(TableViewCell *cell, const QX_TradeEntity &entity) {
    // The cast relies on makeCell being the factory registered for this view's cell identifier.
    static_cast<QX_TradeSellCell *>(cell)->getValueTradeSellCellWithSellEntity(entity);
}

void QX_TradeSearchSellView::refreshAsked() {
    if (delegate_) {
        delegate_->refreshSearchSellData();
    }
}

void QX_TradeSearchSellView::pageAsked(const QX_ListPaging::Ask &ask) {
    if (delegate_) {
        delegate_->refreshSearchSellDataWithPageNow(ask);
    }
}
