#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"
#include "trade/service/QX_TradeEntity.h"
#include "uikit/QX_ListPaging.h"

#include <QList>
#include <QRect>
#include <QStringList>
#include <QWidget>

class QX_TradeCatalogueButtonsView;
class QX_TradeCatalogueButtonsViewDelegate;

// Told which post's row was tapped; a search's rows are never the user's own posts.
class QX_TradeSearchCellDidSelectDelegate {
public:
    virtual ~QX_TradeSearchCellDidSelectDelegate() = default;
    virtual void didSelectCellForRowTradeID(const QString &tradeId, bool isMyTrade) {
        Q_UNUSED(tradeId)
        Q_UNUSED(isMyTrade)
    }
};

// What the sell and the ask-to-buy search results views share: the filter bar over a paged
// table of posts (hidden until the first answer), one row list and its paging, the pull controls and the row tap. A page counts
// only once it has come, so that a failed pull-up asks for the same page again; while a page is
// on its way a second pull-up asks for nothing. A first page that failed leaves the list saying
// so ("加载失败，点击或下拉重试"), asked again by a tap or a pull-down.
class QX_TradeSearchResultsView : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    static const QStringList kCatalogues;
    static const QStringList kDistances;
    static const QStringList kCompares;

    // The paging every request of a page asks first.
    [[nodiscard]] QX_ListPaging &paging() { return paging_; }
    // Shows the reply to `ask`: appended, or replacing the rows for the first page. False when the
    // search was asked again since (the rows are dropped).
    bool showPage(const QX_ListPaging::Ask &ask, const QList<QX_TradeEntity> &entitys, qint64 pageCount);
    // The reply to `ask` says the search finds no post at all: the rows go.
    bool cleanRows(const QX_ListPaging::Ask &ask);
    // `ask` did not come: the rows stay, the list says so and the next pull or tap asks again.
    bool pageFailed(const QX_ListPaging::Ask &ask);

    void setCellDelegate(QX_TradeSearchCellDidSelectDelegate *delegate) { cellDelegate_ = delegate; }

    void loadTradeRefreshData();
    void loadMoreTradeRefreshData();

    [[nodiscard]] QX_TradeCatalogueButtonsView *catalogueButtonsView() const { return catalogueButtonsView_; }
    [[nodiscard]] TableView *resultTable() const { return table_; }
    [[nodiscard]] const QList<QX_TradeEntity> &entitys() const { return entitys_; }
    [[nodiscard]] qint64 pageNow() const { return paging_.pageNow(); }
    [[nodiscard]] qint64 pageCount() const { return paging_.pageCount(); }
    [[nodiscard]] bool isDistance() const { return isDistance_; }
    [[nodiscard]] QStringList titles() const { return titles_; }
    [[nodiscard]] QStringList changeDatas() const { return changeDatas_; }

    [[nodiscard]] int numberOfRows(TableView *tableView, int section) override;
    [[nodiscard]] TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] int heightForRow(TableView *tableView, const IndexPath &path) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

protected:
    struct Look {
        QString cellId;
        int rowHeight = 0;
        bool hasOrder = false;  // a third filter, the order
    };
    QX_TradeSearchResultsView(const QRect &frame, const QStringList &titles, bool isDistance, const Look &look,
                              QWidget *parent);
    void setFilterDelegate(QX_TradeCatalogueButtonsViewDelegate *delegate);

    virtual TableViewCell *makeCell() const = 0;
    virtual void fillCell(TableViewCell *cell, const QX_TradeEntity &entity) = 0;
    virtual void refreshAsked() = 0;
    virtual void pageAsked(const QX_ListPaging::Ask &ask) = 0;

private:
    void showPaging();

    Look look_;
    QRect defaultFrame_;
    bool isDistance_ = false;
    QStringList titles_;
    QStringList changeDatas_;
    QX_TradeCatalogueButtonsView *catalogueButtonsView_ = nullptr;
    TableView *table_ = nullptr;
    QList<QX_TradeEntity> entitys_;
    QX_ListPaging paging_;
    WeakDelegate<QX_TradeSearchCellDidSelectDelegate> cellDelegate_;
};
