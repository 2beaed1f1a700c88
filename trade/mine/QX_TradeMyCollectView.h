#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"
#include "trade/service/QX_TradeEntity.h"
#include "uikit/QX_ListPaging.h"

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
    // The page `ask` of tab `index`'s paging, after the tab's rows.
    virtual void refreshMyCollectDataWithPageNow(const QX_ListPaging::Ask &ask, qint64 index) {
        Q_UNUSED(ask) Q_UNUSED(index)
    }
    virtual void myCollectCellDidSelectTradeID(const QString &tradeId, qint64 index) {
        Q_UNUSED(tradeId) Q_UNUSED(index)
    }
};

// The two tabs of the collections, "出售" and "求购", each its own table sliding in over 0.3
// seconds. Each tab keeps its rows and its paging: a pull-up asks for the page after the rows
// shown while the server counts more, one page at a time (none while the tab's page 1 is on its
// way); a page counts once it has come, a page that did not come is asked again, a pull-down that
// fails leaves the tab as it was; after the last page the tab's footer says there is no more.
class QX_TradeMyCollectView final : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit QX_TradeMyCollectView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(QX_TradeMyCollectViewDelegate *delegate) { delegate_ = delegate; }

    // The rows of tab 0's (sells) or tab 1's (buys) `ask` came, with the server's count of pages:
    // they replace the tab's rows (page 1) or follow them. False for an answer of a list asked
    // again since (the rows are dropped).
    bool getValueMyCollectViewSells(const QList<QX_TradeEntity> &rows, qint64 pageCount, const QX_ListPaging::Ask &ask);
    bool getValueMyCollectViewBuys(const QList<QX_TradeEntity> &rows, qint64 pageCount, const QX_ListPaging::Ask &ask);
    void leadButtonClick(qint64 index);
    void loadTradeRefreshData();
    void loadMoreCollectData(qint64 index);
    // The sell table goes (the screen is left from the ask-to-buy tab).
    void removeSellTable();
    // The paging every request of tab `index`'s pages asks first (page 1: askAgain, the same list
    // every time).
    [[nodiscard]] QX_ListPaging &paging(qint64 index) { return tab(index).paging; }
    [[nodiscard]] bool isCurrent(qint64 index, const QX_ListPaging::Ask &ask) const {
        return tab(index).paging.isCurrent(ask);
    }
    // Tab `index`'s `ask` did not come or was refused: a further page is asked again by the next
    // pull, the footer saying it failed; a first page leaves a tab without rows saying that it
    // failed, tried again by a tap on the text or a pull-down; a tab with rows keeps them. False
    // for an answer of a list asked again since, which changes nothing.
    bool pageFailed(qint64 index, const QX_ListPaging::Ask &ask);

    [[nodiscard]] qint64 currentIndex() const { return currentIndex_; }
    [[nodiscard]] const QList<QX_TradeEntity> &sellArray() const { return tab(0).rows; }
    [[nodiscard]] const QList<QX_TradeEntity> &buyArray() const { return tab(1).rows; }
    // The last page tab `index` shows (0 before the first) and the server's count of its pages.
    [[nodiscard]] qint64 pageNow(qint64 index) const { return tab(index).paging.pageNow(); }
    [[nodiscard]] qint64 pageCount(qint64 index) const { return tab(index).paging.pageCount(); }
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
        QX_ListPaging paging;
        TableView *table = nullptr;
    };
    [[nodiscard]] const Tab &tab(qint64 index) const { return index == 1 ? buy_ : sell_; }
    [[nodiscard]] Tab &tab(qint64 index) { return index == 1 ? buy_ : sell_; }
    [[nodiscard]] qint64 indexOf(const TableView *table) const { return table == buy_.table ? 1 : 0; }
    bool rowsArrived(qint64 index, const QList<QX_TradeEntity> &rows, qint64 pageCount, const QX_ListPaging::Ask &ask);
    // Tab `index`'s footer and failure as its paging says.
    void showPaging(qint64 index);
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
