#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"
#include "trade/service/QX_TradeEntity.h"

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
// table of posts (hidden until the first answer), one row list, the page counter and the page
// count, the pull controls and the row tap. The counter moves on only once the asked page has
// come, so that a failed pull-up asks for the same page again; while a page is on its way a
// second pull-up asks for nothing.
class QX_TradeSearchResultsView : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    static const QStringList kCatalogues;
    static const QStringList kDistances;
    static const QStringList kCompares;

    // Shows a received page: appended, or replacing the rows with the counter back at 1.
    // `page` is the page number the request asked for.
    void showPage(const QList<QX_TradeEntity> &entitys, bool isAddMore, qint64 pageCount, qint64 page);
    // Empties the row list, shows the table and reloads it.
    void cleanRows();
    // A request of a page failed: a later pull-up may ask for it again.
    void pageFailed();

    void setCellDelegate(QX_TradeSearchCellDidSelectDelegate *delegate) { cellDelegate_ = delegate; }

    void loadTradeRefreshData();
    void loadMoreTradeRefreshData();

    [[nodiscard]] QX_TradeCatalogueButtonsView *catalogueButtonsView() const { return catalogueButtonsView_; }
    [[nodiscard]] TableView *resultTable() const { return table_; }
    [[nodiscard]] const QList<QX_TradeEntity> &entitys() const { return entitys_; }
    [[nodiscard]] qint64 pageNow() const { return pageNow_; }
    [[nodiscard]] qint64 pageCount() const { return pageCount_; }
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
    virtual void pageAsked(qint64 page) = 0;

private:
    Look look_;
    QRect defaultFrame_;
    bool isDistance_ = false;
    QStringList titles_;
    QStringList changeDatas_;
    QX_TradeCatalogueButtonsView *catalogueButtonsView_ = nullptr;
    TableView *table_ = nullptr;
    QList<QX_TradeEntity> entitys_;
    qint64 pageNow_ = 1;
    qint64 pageCount_ = 0;
    bool pageOnItsWay_ = false;
    WeakDelegate<QX_TradeSearchCellDidSelectDelegate> cellDelegate_;
};
