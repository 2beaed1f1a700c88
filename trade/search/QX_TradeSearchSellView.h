#pragma once

#include "platform/ui/WeakDelegate.h"
#include "trade/search/QX_TradeSearchResultsView.h"

class QX_TradeSearchSellViewDelegate {
public:
    virtual ~QX_TradeSearchSellViewDelegate() = default;
    virtual void refreshSearchSellData() {}
    // The page `ask` of the view's paging (the first page again while none came).
    virtual void refreshSearchSellDataWithPageNow(const QX_ListPaging::Ask &ask) { Q_UNUSED(ask) }
};

using QX_TradeSearchSellCellDidSelectDelegate = QX_TradeSearchCellDidSelectDelegate;

// The sell posts found by a trade search: the filter bar over their rows.
class QX_TradeSearchSellView final : public QX_TradeSearchResultsView {
    Q_OBJECT
public:
    QX_TradeSearchSellView(const QRect &frame, const QStringList &titles, bool isDistance,
                             QWidget *parent = nullptr);

    void setDelegate(QX_TradeSearchSellViewDelegate *delegate) { delegate_ = delegate; }
    void setCatalogueDelegate(QX_TradeCatalogueButtonsViewDelegate *delegate) { setFilterDelegate(delegate); }

    // The reply to `ask`; false when the search was asked again since.
    bool getValueSearchSellEntitys(const QX_ListPaging::Ask &ask, const QList<QX_TradeEntity> &entitys,
                                     qint64 pageCount) {
        return showPage(ask, entitys, pageCount);
    }

    [[nodiscard]] const QList<QX_TradeEntity> &sellEntitys() const { return entitys(); }
    [[nodiscard]] TableView *catalogueSellTab() const { return resultTable(); }
    [[nodiscard]] qint64 sellPageCount() const { return pageCount(); }

protected:
    TableViewCell *makeCell() const override;
    void fillCell(TableViewCell *cell, const QX_TradeEntity &entity) override;
    void refreshAsked() override;
    void pageAsked(const QX_ListPaging::Ask &ask) override;

private:
    WeakDelegate<QX_TradeSearchSellViewDelegate> delegate_;
};
