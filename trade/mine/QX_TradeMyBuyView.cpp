#include "trade/mine/QX_TradeMyBuyView.h"

#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "uikit/UITableView_EmptyData.h"

#include <QPointer>

namespace {
const QString kMyBuyCellId = QStringLiteral("MyBuyCellID");
}  // namespace

QX_TradeMyBuyView::QX_TradeMyBuyView(const QRect &frame, QWidget *parent) : QWidget(parent), defaultFrame_(frame) {
    setGeometry(frame);
    myBuyTab_ = new TableView(TableView::Style::Plain, this);
    myBuyTab_->setGeometry(0, 0, frame.width(), frame.height());
    myBuyTab_->registerCell(kMyBuyCellId, [] { return new QX_TradeMyBuyCell(kMyBuyCellId); });
    // An empty footer of no height: no separator lines follow the last row.
    auto *footer = new QWidget;
    footer->resize(frame.width(), 0);
    myBuyTab_->setTableFooterView(footer);
    myBuyTab_->setDataSource(this);
    myBuyTab_->setDelegate(this);
    QPointer<QX_TradeMyBuyView> self(this);
    myBuyTab_->setRefreshHeader(new RefreshHeader([self] {
        if (self) {
            self->loadMyBuyRefreshData();
        }
    }));
    myBuyTab_->setLoadMoreFooter(new LoadMoreFooter([self] {
        if (self) {
            self->loadMoreMyBuyRefreshData();
        }
    }));
}

void QX_TradeMyBuyView::getValueMyBuyDataWithDataArr(const QList<QX_TradeMyBuyEntity> &rows, qint64 pageCount,
                                                       bool isAddMore) {
    buyPageCount_ = pageCount;
    if (isAddMore) {
        myBuyArray_.append(rows);
        // The page the pull-up asked for has come.
        ++buyPageNow_;
    } else {
        myBuyArray_ = rows;
        buyPageNow_ = 1;
    }
    myBuyTab_->reloadData();
}

void QX_TradeMyBuyView::changeMyBuyWith(const QList<QX_TradeMyBuyEntity> &rows) {
    myBuyArray_ = rows;
    myBuyTab_->reloadData();
}

void QX_TradeMyBuyView::refreshMyBuyCellForIndexPath(const IndexPath &path, const QString &time) {
    if (auto *cell = qobject_cast<QX_TradeMyBuyCell *>(myBuyTab_->cellForRow(path))) {
        cell->timeLabel()->setText(time);
    }
}

void QX_TradeMyBuyView::loadMyBuyRefreshData() {
    if (LoadMoreFooter *footer = myBuyTab_->loadMoreFooter()) {
        footer->endLoading();
    }
    if (QX_TradeMyBuyViewDelegate *delegate = delegate_.get()) {
        delegate->refreshMyBuyData();
    }
    if (RefreshHeader *header = myBuyTab_->refreshHeader()) {
        header->endRefreshing();
    }
}

void QX_TradeMyBuyView::loadMoreMyBuyRefreshData() {
    if (RefreshHeader *header = myBuyTab_->refreshHeader()) {
        header->endRefreshing();
    }
    QX_TradeMyBuyViewDelegate *delegate = delegate_.get();
    if (buyPageNow_ != buyPageCount_ && delegate) {
        delegate->refreshMyBuyDataWithPageNow(buyPageNow_ + 1);
    }
    if (LoadMoreFooter *footer = myBuyTab_->loadMoreFooter()) {
        footer->endLoading();
    }
}

void QX_TradeMyBuyView::deleteMyBuyIndexPathRow(qint64 row) {
    deleteRow_ = row;
    // The row deleted is the one stored now, whatever happens to the list meanwhile.
    QPointer<QX_TradeMyBuyView> self(this);
    deleteConfirm_.show([self] {
        if (!self) {
            return;
        }
        if (QX_TradeMyBuyViewDelegate *delegate = self->delegate_.get()) {
            delegate->deleteMyBuyStatusIndexPathRow(self->deleteRow_);
        }
    });
}

void QX_TradeMyBuyView::refreshMyBuyIndexPath(const IndexPath &path) {
    if (QX_TradeMyBuyViewDelegate *delegate = delegate_.get()) {
        delegate->refreshMyBuyStatusIndexPath(path);
    }
}

void QX_TradeMyBuyView::updateMybuyIndexPathRow(qint64 row) {
    if (QX_TradeMyBuyViewDelegate *delegate = delegate_.get()) {
        delegate->updateMyBuyStatusIndexPathRow(row);
    }
}

int QX_TradeMyBuyView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(section)
    UITableView_EmptyData::tableViewDisplayWitMsg(tableView, QStringLiteral("暂无数据"), quint64(myBuyArray_.size()));
    return int(myBuyArray_.size());
}

TableViewCell *QX_TradeMyBuyView::cellForRow(TableView *tableView, const IndexPath &path) {
    auto *cell = static_cast<QX_TradeMyBuyCell *>(tableView->dequeueReusableCell(kMyBuyCellId, path));
    cell->setIndexPath(path);
    cell->setDelegate(this);
    cell->getValueMyBuyEntity(myBuyArray_.at(path.row));
    return cell;
}

int QX_TradeMyBuyView::heightForRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView)
    Q_UNUSED(path)
    return QX_TradeMyBuyCell::kHeight;
}

void QX_TradeMyBuyView::didSelectRow(TableView *tableView, const IndexPath &path) {
    tableView->deselectRow(path, true);
    if (path.row < 0 || path.row >= myBuyArray_.size()) {
        return;
    }
    if (QX_TradeMyBuyViewCellDidSelectDelegate *delegate = cellSelectDelegate_.get()) {
        delegate->didSelectMyBuyViewCellBuyID(myBuyArray_.at(path.row).buyId);
    }
}
