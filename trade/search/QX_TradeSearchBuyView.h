#pragma once

#include "platform/ui/WeakDelegate.h"
#include "trade/search/QX_TradeSearchResultsView.h"

class QX_TradeSearchBuyViewDelegate {
public:
    virtual ~QX_TradeSearchBuyViewDelegate() = default;
    virtual void refreshSearchBuyData() {}
    // The page `ask` of the view's paging (the first page again while none came).
    virtual void refreshSearchBuyDataWithPageNow(const QX_ListPaging::Ask &ask) { Q_UNUSED(ask) }
};

using QX_TradeSearchBuyCellDidSelectDelegate = QX_TradeSearchCellDidSelectDelegate;

// The ask-to-buy posts found by a trade search: the filter bar over their rows.
class QX_TradeSearchBuyView final : public QX_TradeSearchResultsView {
    Q_OBJECT
public:
    QX_TradeSearchBuyView(const QRect &frame, const QStringList &titles, bool isDistance,
                             QWidget *parent = nullptr);

    void setDelegate(QX_TradeSearchBuyViewDelegate *delegate) { delegate_ = delegate; }
    void setCatalogueDelegate(QX_TradeCatalogueButtonsViewDelegate *delegate) { setFilterDelegate(delegate); }

    // The reply to `ask`; false when the search was asked again since.
    bool getValueSearchBuyEntitys(const QX_ListPaging::Ask &ask, const QList<QX_TradeEntity> &entitys,
                                     qint64 pageCount) {
        return showPage(ask, entitys, pageCount);
    }

    [[nodiscard]] const QList<QX_TradeEntity> &buyEntitys() const { return entitys(); }
    [[nodiscard]] TableView *catalogueBuyTab() const { return resultTable(); }
    [[nodiscard]] qint64 buyPageCount() const { return pageCount(); }

protected:
    TableViewCell *makeCell() const override;
    void fillCell(TableViewCell *cell, const QX_TradeEntity &entity) override;
    void refreshAsked() override;
    void pageAsked(const QX_ListPaging::Ask &ask) override;

private:
    WeakDelegate<QX_TradeSearchBuyViewDelegate> delegate_;
};
