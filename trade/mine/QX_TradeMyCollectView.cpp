/*
 * Shows the user's collected posts as two tables, sell at index 0 and buy at index 1, side by side
 * under a strip of two buttons. One table fills the space below while the other waits a full width
 * to the side; a button tap slides both and the blue line. Each tab has its own rows and paging,
 * and this view serves both tables as data source and delegate, telling them apart by index.
 * Requests go out through the view's own delegate, and answers come back through the two getValue
 * methods or pageFailed, with the ask they belong to.
 */
#include "trade/mine/QX_TradeMyCollectView.h"

#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/ViewAnimation.h"
#include "trade/home/QX_TradeBuyCell.h"
#include "trade/home/QX_TradeSellCell.h"
#include "trade/mine/QX_TradeMineStyle.h"
#include "uikit/UITableView_EmptyData.h"

#include <QPointer>
#include <QPushButton>

namespace {
// Each id is used both to register a cell type and to dequeue it; cellForRow casts accordingly, so
// the uses must stay in step.
const QString kCollectCellId = QStringLiteral("cellID");
const QString kCollectBuyCellId = QStringLiteral("cellIDBuy");
constexpr int kSlideMs = 300;
}  // namespace

QX_TradeMyCollectView::QX_TradeMyCollectView(const QRect &frame, QWidget *parent)
    : QWidget(parent), defaultFrame_(frame) {
    setGeometry(frame);
    const int width = frame.width();
    // One point stays free between the buttons: at width 375 each is 187 wide and the second
    // starts at 188. An even width leaves one more point free at the right.
    const int half = (width - 1) / 2;
    QWidget *top = QX_TradeMineStyle::whitePanel(this, QRect(0, 0, width, 40));
    const QString style = QStringLiteral("QPushButton { color: black; background: white; border: none; }");
    sellButton_ = new QPushButton(QStringLiteral("出售"), top);
    sellButton_->setGeometry(0, 0, half, 38);
    buyButton_ = new QPushButton(QStringLiteral("求购"), top);
    buyButton_->setGeometry(half + 1, 0, half, 38);
    for (QPushButton *button : {sellButton_, buyButton_}) {
        button->setStyleSheet(style);
        button->setFocusPolicy(Qt::NoFocus);
        button->show();
    }
    connect(sellButton_, &QPushButton::clicked, this, [this] { leadButtonClick(0); });
    connect(buyButton_, &QPushButton::clicked, this, [this] { leadButtonClick(1); });
    lineView_ = new QWidget(top);
    lineView_->setGeometry(0, 38, half, 2);
    lineView_->setAttribute(Qt::WA_StyledBackground);
    lineView_->setStyleSheet(QStringLiteral("background: rgb(52, 141, 254);"));
    lineView_->show();
    sell_.table = makeTable(0, 0);
    // The buy table starts one width to the right, out of sight until its button is tapped.
    buy_.table = makeTable(1, width);
}

TableView *QX_TradeMyCollectView::makeTable(qint64 index, int x) {
    auto *table = new TableView(TableView::Style::Plain, this);
    // The 40 points taken off the height are the button strip above.
    table->setGeometry(x, 40, defaultFrame_.width(), defaultFrame_.height() - 40);
    if (index == 1) {
        table->registerCell(kCollectBuyCellId, [] { return new QX_TradeBuyCell(kCollectBuyCellId); });
    } else {
        table->registerCell(kCollectCellId, [] { return new QX_TradeSellCell(kCollectCellId); });
    }
    // An empty footer of no height: no separator lines follow the last row.
    auto *footer = new QWidget;
    footer->resize(defaultFrame_.width(), 0);
    table->setTableFooterView(footer);
    table->setDataSource(this);
    table->setDelegate(this);
    // The header and footer callbacks hold a guarded pointer, so one that fires after the view is
    // gone does nothing.
    QPointer<QX_TradeMyCollectView> self(this);
    table->setRefreshHeader(new RefreshHeader([self] {
        if (self) {
            self->loadTradeRefreshData();
        }
    }));
    // The footer is bound to its own tab, while the refresh header works on whichever tab is
    // current.
    table->setLoadMoreFooter(new LoadMoreFooter([self, index] {
        if (self) {
            self->loadMoreCollectData(index);
        }
    }));
    table->show();
    return table;
}

bool QX_TradeMyCollectView::getValueMyCollectViewSells(const QList<QX_TradeEntity> &rows, qint64 pageCount,
                                                       const QX_ListPaging::Ask &ask) {
    return rowsArrived(0, rows, pageCount, ask);
}

bool QX_TradeMyCollectView::getValueMyCollectViewBuys(const QList<QX_TradeEntity> &rows, qint64 pageCount,
                                                      const QX_ListPaging::Ask &ask) {
    return rowsArrived(1, rows, pageCount, ask);
}

bool QX_TradeMyCollectView::rowsArrived(qint64 index, const QList<QX_TradeEntity> &rows, qint64 pageCount,
                                        const QX_ListPaging::Ask &ask) {
    Tab &t = tab(index);
    // The paging decides first: an answer it refuses leaves rows and table as they are.
    if (!t.paging.pageCame(ask, pageCount)) {
        return false;
    }
    if (ask.isFirst()) {
        t.rows = rows;
    } else {
        t.rows.append(rows);
    }
    // The sell table is null once removeSellTable() has run; its rows are still stored.
    if (t.table) {
        t.table->reloadData();
    }
    showPaging(index);
    return true;
}

bool QX_TradeMyCollectView::pageFailed(qint64 index, const QX_ListPaging::Ask &ask) {
    if (!tab(index).paging.pageFailed(ask)) {
        return false;
    }
    showPaging(index);
    return true;
}

void QX_TradeMyCollectView::showPaging(qint64 index) {
    QPointer<QX_TradeMyCollectView> self(this);
    tab(index).paging.showOn(tab(index).table, [self, index] {
        // A vanished view and a missing delegate both end as null here, so one test covers them.
        // The request is for the tab given, whichever one is shown by then.
        if (QX_TradeMyCollectViewDelegate *delegate = self ? self->delegate_.get() : nullptr) {
            delegate->refreshMyCollectDataCurrentIndex(index);
        }
    });
}

void QX_TradeMyCollectView::leadButtonClick(qint64 index) {
    // Set before the delegate is called, so that anything it sets off here already works on the
    // new tab.
    currentIndex_ = index;
    if (QX_TradeMyCollectViewDelegate *delegate = delegate_.get()) {
        delegate->leadButtonClickWithLeadIndex(index);
    }
    const int width = defaultFrame_.width();
    // The line starts where the tapped button does: at width 375 that is 188 for the second and 0
    // for the first.
    const int lineX = index == 1 ? (width - 1) / 2 + 1 : 0;
    ViewAnimation::animate(lineView_, "pos", QPoint(lineX, 38), kSlideMs);
    // At width 375, index 1 sends the sell table to -375 and the buy table to 0; index 0 sends
    // them to 0 and 375. The sell table may have been removed, hence the test.
    if (sell_.table) {
        ViewAnimation::animate(sell_.table, "pos", QPoint(index == 1 ? -width : 0, 40), kSlideMs);
    }
    ViewAnimation::animate(buy_.table, "pos", QPoint(index == 1 ? 0 : width, 40), kSlideMs);
}

void QX_TradeMyCollectView::loadTradeRefreshData() {
    TableView *table = tab(currentIndex_).table;
    if (table) {
        // The footer's loading state ends before the refresh is asked for, so the table does not
        // show both at once.
        table->loadMoreFooter()->endLoading();
    }
    if (QX_TradeMyCollectViewDelegate *delegate = delegate_.get()) {
        delegate->refreshMyCollectDataCurrentIndex(currentIndex_);
    }
    if (table) {
        // Ended as soon as the delegate returns, without waiting for an answer.
        table->refreshHeader()->endRefreshing();
    }
}

void QX_TradeMyCollectView::loadMoreCollectData(qint64 index) {
    if (TableView *current = tab(currentIndex_).table) {
        current->refreshHeader()->endRefreshing();
    }
    Tab &t = tab(index);
    // Nothing while a page of the tab (its page 1 too) is on its way, nor after its last page.
    if (QX_TradeMyCollectViewDelegate *delegate = delegate_.get()) {
        // askMore() is called only when a delegate is there, since a page handed out and never
        // fetched would keep the tab waiting.
        if (const QX_ListPaging::Ask ask = t.paging.askMore()) {
            delegate->refreshMyCollectDataWithPageNow(ask, index);
        }
    }
    if (t.table) {
        t.table->loadMoreFooter()->endLoading();
    }
}

void QX_TradeMyCollectView::removeSellTable() {
    // Deleting and clearing belong together: the methods that slide or reload the tables test this
    // pointer to see whether the sell table is left.
    delete sell_.table;
    sell_.table = nullptr;
}

int QX_TradeMyCollectView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(section)
    return int(tab(indexOf(tableView)).rows.size());
}

TableViewCell *QX_TradeMyCollectView::cellForRow(TableView *tableView, const IndexPath &path) {
    const qint64 index = indexOf(tableView);
    const QX_TradeEntity &row = tab(index).rows.at(path.row);
    if (index == 1) {
        // The unchecked cast holds only because makeTable registers this cell type under the same
        // id.
        auto *cell = static_cast<QX_TradeBuyCell *>(tableView->dequeueReusableCell(kCollectBuyCellId, path));
        cell->getValueTradeBuyCellWithBuyEntity(row);
        return cell;
    }
    auto *cell = static_cast<QX_TradeSellCell *>(tableView->dequeueReusableCell(kCollectCellId, path));
    cell->getValueTradeSellCellWithSellEntity(row);
    return cell;
}

int QX_TradeMyCollectView::heightForRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(path)
    return indexOf(tableView) == 1 ? QX_TradeBuyCell::kHeight : QX_TradeSellCell::kHeight;
}

void QX_TradeMyCollectView::didSelectRow(TableView *tableView, const IndexPath &path) {
    // Done before the range test, so that an ignored tap leaves no row highlighted.
    tableView->deselectRow(path, true);
    const qint64 index = indexOf(tableView);
    const QList<QX_TradeEntity> &rows = tab(index).rows;
    // A row number outside the stored rows is dropped here; the delegate gets the post's id and
    // tab, never a row number.
    if (path.row < 0 || path.row >= rows.size()) {
        return;
    }
    if (QX_TradeMyCollectViewDelegate *delegate = delegate_.get()) {
        delegate->myCollectCellDidSelectTradeID(rows.at(path.row).commodityId, index);
    }
}
