#pragma once

#include "platform/ui/CollectionView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"
#include "trade/service/QX_TradeEntity.h"
#include "uikit/QX_ListPaging.h"

#include <QList>
#include <QWidget>

class QLineEdit;
class QX_ImageButton;

// What the trade home view asks of its screen. List index 0 is the sell posts, 1 the
// ask-to-buy posts.
class QX_TradeRootViewDelegate {
public:
    virtual ~QX_TradeRootViewDelegate() = default;
    virtual void localButtonClick() {}
    virtual void searchBarClickWithSegmentIndex(qint64 index) { Q_UNUSED(index) }
    // Pull-down: page 1 of the list again, replacing its rows.
    virtual void loadedRefreshDataWithSegmentIndex(qint64 index) { Q_UNUSED(index) }
    // Pull-up or a tap on the footer: the page `ask` of the list's paging (appended; the first page
    // again while none came).
    virtual void loadMoreTradeRefreshDataWithSegmentIndex(qint64 index, const QX_ListPaging::Ask &ask) {
        Q_UNUSED(index) Q_UNUSED(ask)
    }
    virtual void didSelectCellForRowTradeID(const QString &tradeId, bool isMyTrade, qint64 index) {
        Q_UNUSED(tradeId) Q_UNUSED(isMyTrade) Q_UNUSED(index)
    }
};

class QX_TradeRootViewCollectionViewDelegate {
public:
    virtual ~QX_TradeRootViewCollectionViewDelegate() = default;
    // A category tile: its code "1" to "8" and the shown list.
    virtual void tradeCatalogueSearchWithTitle(const QString &code, qint64 index) { Q_UNUSED(code) Q_UNUSED(index) }
};

// The content of the trade home below its navigation bar: the city button and a search bar that
// never takes focus, then a table whose header holds the eight category tiles and whose rows are
// the shown list. It keeps both lists' rows and paging; a pull-up asks for the next page while the
// list's page number is below its page count, and the page number moves on when that page has
// arrived; after the last page the footer says there is no more, and after a page that did not
// come (the first included) that it failed, asking again at the next pull or tap.
class QX_TradeRootView final : public QWidget,
                               public TableViewDataSource,
                               public TableViewDelegate,
                               public CollectionViewDataSource,
                               public CollectionViewDelegate {
    Q_OBJECT
public:
    struct Tile {
        QString code;
        QString title;
        QString imageName;
    };
    // The eight tiles in order; their codes are their positions from 1.
    [[nodiscard]] static const QList<Tile> &tiles();

    explicit QX_TradeRootView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(QX_TradeRootViewDelegate *delegate) { delegate_ = delegate; }
    void setCollectionDelegate(QX_TradeRootViewCollectionViewDelegate *delegate) { collectionDelegate_ = delegate; }

    // The paging of list `index`: every request of a page asks it first.
    [[nodiscard]] QX_ListPaging &paging(qint64 index) { return index == 1 ? buyPaging_ : sellPaging_; }
    // The reply to `ask` of list `index`: rows replacing (page 1) or appended, with its page count.
    // False when the list was asked again since (the rows are dropped).
    bool getValueTradeCellDataWith(const QX_ListPaging::Ask &ask, const QList<QX_TradeEntity> &rows, qint64 pageCount,
                                   qint64 index);
    // `ask` of list `index` did not come: the rows stay and the footer of the shown list says so.
    // False for an older load's failure.
    bool pageFailed(const QX_ListPaging::Ask &ask, qint64 index);
    // Shows list `index` as it stands.
    void refreshTradeTableViewWith(qint64 index, bool isAddMore);
    // A search bar as the trade screens show it: white, rounded, placeholder "点击搜索".
    [[nodiscard]] static QLineEdit *setupSearchBar(QWidget *parent);

    void loadTradeRefreshData();
    void loadMoreTradeRefreshData();

    [[nodiscard]] qint64 segmentIndex() const { return segmentIndex_; }
    [[nodiscard]] const QList<QX_TradeEntity> &tradeSellArr() const { return tradeSellArr_; }
    [[nodiscard]] const QList<QX_TradeEntity> &tradeBuyArr() const { return tradeBuyArr_; }
    [[nodiscard]] const QList<QX_TradeEntity> &tradeArr() const { return tradeArr_; }
    [[nodiscard]] qint64 sellPageNow() const { return sellPaging_.pageNow(); }
    [[nodiscard]] qint64 buyPageNow() const { return buyPaging_.pageNow(); }
    [[nodiscard]] qint64 sellPageCount() const { return sellPaging_.pageCount(); }
    [[nodiscard]] qint64 buyPageCount() const { return buyPaging_.pageCount(); }
    [[nodiscard]] TableView *tradeTable() const { return tradeTable_; }
    [[nodiscard]] QX_ImageButton *localBtn() const { return localBtn_; }
    [[nodiscard]] QLineEdit *searchBar() const { return searchBar_; }
    [[nodiscard]] CollectionView *tileView() const { return tileView_; }

    // Table.
    [[nodiscard]] int numberOfRows(TableView *tableView, int section) override;
    [[nodiscard]] TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] int heightForRow(TableView *tableView, const IndexPath &path) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;
    // Tiles.
    [[nodiscard]] int numberOfItems(CollectionView *view, int section) override;
    [[nodiscard]] CollectionViewCell *cellForItem(CollectionView *view, const IndexPath &path) override;
    void didSelectItem(CollectionView *view, const IndexPath &path) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupTopBar();
    void setupTable();
    void showPaging();
    [[nodiscard]] QWidget *tileHeader();

    qint64 segmentIndex_ = 0;
    QList<QX_TradeEntity> tradeSellArr_;
    QList<QX_TradeEntity> tradeBuyArr_;
    QList<QX_TradeEntity> tradeArr_;
    QX_ListPaging sellPaging_;
    QX_ListPaging buyPaging_;
    WeakDelegate<QX_TradeRootViewDelegate> delegate_;
    WeakDelegate<QX_TradeRootViewCollectionViewDelegate> collectionDelegate_;
    QX_ImageButton *localBtn_ = nullptr;
    QLineEdit *searchBar_ = nullptr;
    TableView *tradeTable_ = nullptr;
    CollectionView *tileView_ = nullptr;
};
