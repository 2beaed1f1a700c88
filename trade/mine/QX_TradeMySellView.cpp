#include "trade/mine/QX_TradeMySellView.h"

#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "uikit/UITableView_EmptyData.h"

#include <QPointer>

namespace {
const QString kMySellCellId = QStringLiteral("MyCellID");
}  // namespace

QX_TradeMySellView::QX_TradeMySellView(const QRect &frame, QWidget *parent) : QWidget(parent), defaultFrame_(frame) {
    setGeometry(frame);
    mySellTab_ = new TableView(TableView::Style::Plain, this);
    mySellTab_->setGeometry(0, 0, frame.width(), frame.height());
    mySellTab_->registerCell(kMySellCellId, [] { return new QX_TradeMySellCell(kMySellCellId); });
    // An empty footer of no height: no separator lines follow the last row.
    auto *footer = new QWidget;
    footer->resize(frame.width(), 0);
    mySellTab_->setTableFooterView(footer);
    mySellTab_->setDataSource(this);
    mySellTab_->setDelegate(this);
    QPointer<QX_TradeMySellView> self(this);
    mySellTab_->setRefreshHeader(new RefreshHeader([self] {
        if (self) {
            self->loadMySellRefreshData();
        }
    }));
    mySellTab_->setLoadMoreFooter(new LoadMoreFooter([self] {
        if (self) {
            self->loadMoreMySellRefreshData();
        }
    }));
}

void QX_TradeMySellView::getValueMySellDataWithDataArr(const QList<QX_TradeMySellEntity> &rows, qint64 pageCount,
                                                       bool isAddMore) {
    sellPageCount_ = pageCount;
    if (rows.isEmpty()) {
        return;
    }
    if (isAddMore) {
        mySellArray_.append(rows);
        // The page the pull-up asked for has come.
        ++sellPageNow_;
    } else {
        mySellArray_ = rows;
        sellPageNow_ = 1;
    }
    mySellTab_->reloadData();
}

void QX_TradeMySellView::changeMySellWith(const QList<QX_TradeMySellEntity> &rows) {
    mySellArray_ = rows;
    mySellTab_->reloadData();
}

void QX_TradeMySellView::refreshMySellCellForIndexPath(const IndexPath &path, const QString &time) {
    if (auto *cell = qobject_cast<QX_TradeMySellCell *>(mySellTab_->cellForRow(path))) {
        cell->timeLabel()->setText(time);
    }
}

void QX_TradeMySellView::loadMySellRefreshData() {
    if (LoadMoreFooter *footer = mySellTab_->loadMoreFooter()) {
        footer->endLoading();
    }
    if (QX_TradeMySellViewDelegate *delegate = delegate_.get()) {
        delegate->refreshMySellData();
    }
    if (RefreshHeader *header = mySellTab_->refreshHeader()) {
        header->endRefreshing();
    }
}

void QX_TradeMySellView::loadMoreMySellRefreshData() {
    if (RefreshHeader *header = mySellTab_->refreshHeader()) {
        header->endRefreshing();
    }
    QX_TradeMySellViewDelegate *delegate = delegate_.get();
    if (sellPageNow_ != sellPageCount_ && delegate) {
        delegate->refreshMySellDataWithPageNow(sellPageNow_ + 1);
    }
    if (LoadMoreFooter *footer = mySellTab_->loadMoreFooter()) {
        footer->endLoading();
    }
}

void QX_TradeMySellView::takeOffMySellIndexPathRow(qint64 row) {
    if (QX_TradeMySellViewDelegate *delegate = delegate_.get()) {
        delegate->takeOffMySellStatusIndexPathRow(row);
    }
}

void QX_TradeMySellView::deleteMySellIndexPathRow(qint64 row) {
    deleteRow_ = row;
    // The row deleted is the one stored now, whatever happens to the list meanwhile.
    QPointer<QX_TradeMySellView> self(this);
    deleteConfirm_.show([self] {
        if (!self) {
            return;
        }
        if (QX_TradeMySellViewDelegate *delegate = self->delegate_.get()) {
            delegate->deleteMySellStatusIndexPathRow(self->deleteRow_);
        }
    });
}

void QX_TradeMySellView::refreshMySellIndexPath(const IndexPath &path) {
    if (QX_TradeMySellViewDelegate *delegate = delegate_.get()) {
        delegate->refreshMySellStatusIndexPath(path);
    }
}

void QX_TradeMySellView::updateMySellIndexPathRow(qint64 row) {
    if (QX_TradeMySellViewDelegate *delegate = delegate_.get()) {
        delegate->updateMySellStatusIndexPathRow(row);
    }
}

int QX_TradeMySellView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(section)
    UITableView_EmptyData::tableViewDisplayWitMsg(tableView, QStringLiteral("暂无数据"), quint64(mySellArray_.size()));
    return int(mySellArray_.size());
}

TableViewCell *QX_TradeMySellView::cellForRow(TableView *tableView, const IndexPath &path) {
    auto *cell = static_cast<QX_TradeMySellCell *>(tableView->dequeueReusableCell(kMySellCellId, path));
    cell->setIndexPath(path);
    cell->setDelegate(this);
    cell->getValueMySellEntity(mySellArray_.at(path.row));
    return cell;
}

int QX_TradeMySellView::heightForRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView)
    Q_UNUSED(path)
    return QX_TradeMySellCell::kHeight;
}

void QX_TradeMySellView::didSelectRow(TableView *tableView, const IndexPath &path) {
    tableView->deselectRow(path, true);
    if (path.row < 0 || path.row >= mySellArray_.size()) {
        return;
    }
    if (QX_TradeMySellViewCellDidSelectDelegate *delegate = cellSelectDelegate_.get()) {
        delegate->didSelectMySellViewCellSellID(mySellArray_.at(path.row).onSaleId);
    }
}
