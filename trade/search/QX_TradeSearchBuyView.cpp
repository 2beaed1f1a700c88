#include "trade/search/QX_TradeSearchBuyView.h"

#include "trade/home/QX_TradeBuyCell.h"

QX_TradeSearchBuyView::QX_TradeSearchBuyView(const QRect &frame, const QStringList &titles, bool isDistance,
                                                   QWidget *parent)
    : QX_TradeSearchResultsView(frame, titles, isDistance,
                                Look{QStringLiteral("BuyID"), QX_TradeBuyCell::kHeight, false}, parent) {}

void QX_TradeSearchBuyView::getValueSearchBuyEntitys(const QList<QX_TradeEntity> &entitys, bool isAddMore,
                                                           qint64 pageCount, qint64 page) {
    showPage(entitys, isAddMore, pageCount, page);
}

TableViewCell *QX_TradeSearchBuyView::makeCell() const { return new QX_TradeBuyCell(QStringLiteral("BuyID")); }

void QX_TradeSearchBuyView::fillCell(TableViewCell *cell, const QX_TradeEntity &entity) {
    static_cast<QX_TradeBuyCell *>(cell)->getValueTradeBuyCellWithBuyEntity(entity);
}

void QX_TradeSearchBuyView::refreshAsked() {
    if (delegate_) {
        delegate_->refreshSearchBuyData();
    }
}

void QX_TradeSearchBuyView::pageAsked(qint64 page) {
    if (delegate_) {
        delegate_->refreshSearchBuyDataWithPageNow(page);
    }
}
