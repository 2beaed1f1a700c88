#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"
#include "trade/service/QX_TradeEntity.h"

#include <QList>
#include <QWidget>

class QPushButton;

// What the collections view asks of its screen. Tab 0 is the collected sell posts, 1 the
// collected ask-to-buy posts.
class QX_TradeMyCollectViewDelegate {
public:
    virtual ~QX_TradeMyCollectViewDelegate() = default;
    virtual void leadButtonClickWithLeadIndex(qint64 index) { Q_UNUSED(index) }
    virtual void refreshMyCollectDataCurrentIndex(qint64 index) { Q_UNUSED(index) }
    virtual void refreshMyCollectDataWithPageNow(qint64 page, qint64 index) { Q_UNUSED(page) Q_UNUSED(index) }
    virtual void myCollectCellDidSelectTradeID(const QString &tradeId, qint64 index) {
        Q_UNUSED(tradeId) Q_UNUSED(index)
    }
};

// The two tabs of the collections, "出售" and "求购", each its own table sliding in over 0.3
// seconds. Each tab keeps its rows, its page count and its page counter; a pull-up asks for the
// next page while the counter is below the page count, one request per page (a second pull while
// it is on its way asks nothing), and the counter moves on only once that page has come; after
// the last page the tab's footer says there is no more.
class QX_TradeMyCollectView final : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit QX_TradeMyCollectView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(QX_TradeMyCollectViewDelegate *delegate) { delegate_ = delegate; }

    void getValueMyCollectViewSells(const QList<QX_TradeEntity> &rows, qint64 pageCount, bool isAddMore);
    void getValueMyCollectViewBuys(const QList<QX_TradeEntity> &rows, qint64 pageCount, bool isAddMore);
    void leadButtonClick(qint64 index);
    void loadTradeRefreshData();
    void loadMoreCollectData(qint64 index);
    // The sell table goes (the screen is left from the ask-to-buy tab).
    void removeSellTable();
    // The screen loads a tab's first page again: a page still on its way belongs to the old rows.
    // Returns the load's generation; an answer of an older one is not shown (isCurrent).
    quint64 listReloading(qint64 index);
    [[nodiscard]] quint64 generation(qint64 index) const { return tab(index).generation; }
    [[nodiscard]] bool isCurrent(qint64 index, quint64 generation) const { return tab(index).generation == generation; }
    // The page asked by the tab's last pull-up failed: the next pull asks for it again.
    void pageFailed(qint64 index) { tab(index).pageOnItsWay = false; }
    // A request of the tab's load `generation` failed or was refused: a pull-up's page is asked
    // again by the next pull; a first page leaves a tab without rows saying that it failed, tried
    // again by a tap on the text or a pull-down. An answer of an older load changes nothing.
    void requestFailed(qint64 index, bool isAddMore, quint64 generation);
    // The tab's first page has come: it no longer says its load failed.
    void firstPageCame(qint64 index);

    [[nodiscard]] qint64 currentIndex() const { return currentIndex_; }
    [[nodiscard]] const QList<QX_TradeEntity> &sellArray() const { return tab(0).rows; }
    [[nodiscard]] const QList<QX_TradeEntity> &buyArray() const { return tab(1).rows; }
    [[nodiscard]] qint64 pageNow(qint64 index) const { return tab(index).pageNow; }
    [[nodiscard]] qint64 pageCount(qint64 index) const { return tab(index).pageCount; }
    [[nodiscard]] TableView *sellTableView() const { return tab(0).table; }
    [[nodiscard]] TableView *buyTableView() const { return tab(1).table; }
    [[nodiscard]] QWidget *lineView() const { return lineView_; }
    [[nodiscard]] QPushButton *tabButton(qint64 index) const { return index == 1 ? buyButton_ : sellButton_; }

    [[nodiscard]] int numberOfRows(TableView *tableView, int section) override;
    [[nodiscard]] TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] int heightForRow(TableView *tableView, const IndexPath &path) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

private:
    struct Tab {
        QList<QX_TradeEntity> rows;
        qint64 pageNow = 1;
        qint64 pageCount = 0;
        quint64 generation = 0;
        bool pageOnItsWay = false;
        TableView *table = nullptr;
    };
    [[nodiscard]] const Tab &tab(qint64 index) const { return index == 1 ? buy_ : sell_; }
    [[nodiscard]] Tab &tab(qint64 index) { return index == 1 ? buy_ : sell_; }
    [[nodiscard]] qint64 indexOf(const TableView *table) const { return table == buy_.table ? 1 : 0; }
    void rowsArrived(qint64 index, const QList<QX_TradeEntity> &rows, qint64 pageCount, bool isAddMore);
    TableView *makeTable(qint64 index, int x);

    QRect defaultFrame_;
    qint64 currentIndex_ = 0;
    Tab sell_;
    Tab buy_;
    QPushButton *sellButton_ = nullptr;
    QPushButton *buyButton_ = nullptr;
    QWidget *lineView_ = nullptr;
    WeakDelegate<QX_TradeMyCollectViewDelegate> delegate_;
};
