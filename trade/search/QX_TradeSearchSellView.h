#pragma once

#include "platform/ui/WeakDelegate.h"
#include "trade/search/QX_TradeSearchResultsView.h"

class QX_TradeSearchSellViewDelegate {
public:
    virtual ~QX_TradeSearchSellViewDelegate() = default;
    virtual void refreshSearchSellData() {}
    virtual void refreshSearchSellDataWithPageNow(qint64 pageNow) { Q_UNUSED(pageNow) }
};

class QX_TradeSearchSellCellDidSelectDelegate {
public:
    virtual ~QX_TradeSearchSellCellDidSelectDelegate() = default;
    virtual void didSelectCellForRowTradeID(const QString &tradeId, bool isMyTrade) {
        Q_UNUSED(tradeId)
        Q_UNUSED(isMyTrade)
    }
};

// The sell posts found by a trade search: the filter bar over their rows.
class QX_TradeSearchSellView final : public QX_TradeSearchResultsView {
    Q_OBJECT
public:
    QX_TradeSearchSellView(const QRect &frame, const QStringList &titles, bool isDistance,
                             QWidget *parent = nullptr);

    void setDelegate(QX_TradeSearchSellViewDelegate *delegate) { delegate_ = delegate; }
    void setCellDelegate(QX_TradeSearchSellCellDidSelectDelegate *delegate) { cellDelegate_ = delegate; }
    void setCatalogueDelegate(QX_TradeCatalogueButtonsViewDelegate *delegate) { setFilterDelegate(delegate); }

    void getValueSearchSellEntitys(const QList<QX_TradeEntity> &entitys, bool isAddMore, qint64 pageCount,
                                     qint64 page);
    void cleanValueSellSearchView() { cleanRows(); }

    [[nodiscard]] const QList<QX_TradeEntity> &sellEntitys() const { return entitys(); }
    [[nodiscard]] TableView *catalogueSellTab() const { return resultTable(); }
    [[nodiscard]] qint64 sellPageCount() const { return pageCount(); }

protected:
    TableViewCell *makeCell() const override;
    void fillCell(TableViewCell *cell, const QX_TradeEntity &entity) override;
    void refreshAsked() override;
    void pageAsked(qint64 page) override;
    void rowSelected(const QString &commodityId) override;

private:
    WeakDelegate<QX_TradeSearchSellViewDelegate> delegate_;
    WeakDelegate<QX_TradeSearchSellCellDidSelectDelegate> cellDelegate_;
};
