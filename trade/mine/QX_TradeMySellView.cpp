/*
 * Keeps the rows of the user's own sell posts and connects the shared list behaviour of its base
 * class to this screen's delegates. Arriving pages go through the base's paging, which decides
 * whether the rows are taken, and cell taps are passed on by row or index path. mySellArray_ is
 * what row counts, ids and cell contents are read from, so a change to it needs a table reload
 * before the table asks again.
 */
#include "trade/mine/QX_TradeMySellView.h"

#include <QLabel>

QX_TradeMySellView::QX_TradeMySellView(const QRect &frame, QWidget *parent)
    : QX_TradeOwnPostsView(frame,
                           {QStringLiteral("MyCellID"), [] { return new QX_TradeMySellCell(QStringLiteral("MyCellID")); },
                            QX_TradeMySellCell::kHeight, QStringLiteral("确定删除？"), QStringLiteral("删除")},
                           parent) {}

bool QX_TradeMySellView::getValueMySellDataWithDataArr(const QList<QX_TradeMySellEntity> &rows, qint64 pageCount,
                                                       const QX_ListPaging::Ask &ask) {
    // A page without rows leaves the shown rows, and the pages shown, as they are.
    if (rows.isEmpty()) {
        return pageEnded(ask, pageCount);
    }
    // The lambda holds references to the arguments, so it may run only during this call. Ten rows
    // of page 1 replace the array, and ten of page 2 then make it 20.
    return pageCame(ask, pageCount, [this, &rows, &ask] {
        if (ask.isFirst()) {
            mySellArray_ = rows;
        } else {
            mySellArray_.append(rows);
        }
    });
}

void QX_TradeMySellView::changeMySellWith(const QList<QX_TradeMySellEntity> &rows) {
    // Only the rows are exchanged here; the pages shown and the page count stay as they were.
    mySellArray_ = rows;
    table()->reloadData();
}

void QX_TradeMySellView::refreshMySellCellForSellId(const QString &id, const QString &time) {
    const int row = rowOfId(id);
    if (row < 0) {
        return;
    }
    // The cast gives null when there is no cell for the row, and then nothing is written.
    if (auto *cell = qobject_cast<QX_TradeMySellCell *>(table()->cellForRow({0, row}))) {
        cell->timeLabel()->setText(time);
    }
}

void QX_TradeMySellView::takeOffMySellIndexPathRow(qint64 row) {
    if (QX_TradeMySellViewDelegate *delegate = delegate_.get()) {
        delegate->takeOffMySellStatusIndexPathRow(row);
    }
}

// The delegate is not told yet: it hears of the deletion through deleteConfirmed, after the
// question is answered.
void QX_TradeMySellView::deleteMySellIndexPathRow(qint64 row) { askDelete(row); }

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

QString QX_TradeMySellView::rowId(int row) const {
    // With three rows, both -1 and 3 give a null string instead of reading outside the array.
    return row >= 0 && row < mySellArray_.size() ? mySellArray_.at(row).onSaleId : QString();
}

void QX_TradeMySellView::fillCell(TableViewCell *cell, const IndexPath &path) {
    // The static_cast relies on the constructor's factory, which makes only QX_TradeMySellCell
    // objects. Path and delegate are set on every fill, as a reused cell still carries those of
    // its former row.
    auto *row = static_cast<QX_TradeMySellCell *>(cell);
    row->setIndexPath(path);
    row->setDelegate(this);
    row->getValueMySellEntity(mySellArray_.at(path.row));
}

void QX_TradeMySellView::rowSelected(int row) {
    if (QX_TradeMySellViewCellDidSelectDelegate *delegate = cellSelectDelegate_.get()) {
        // The row is not range-checked here, so it must lie below rowCount().
        delegate->didSelectMySellViewCellSellID(mySellArray_.at(row).onSaleId);
    }
}

void QX_TradeMySellView::refreshAsked() {
    if (QX_TradeMySellViewDelegate *delegate = delegate_.get()) {
        delegate->refreshMySellData();
    }
}

void QX_TradeMySellView::pageAsked(const QX_ListPaging::Ask &ask) {
    if (QX_TradeMySellViewDelegate *delegate = delegate_.get()) {
        delegate->refreshMySellDataWithPageNow(ask);
    }
}

void QX_TradeMySellView::deleteConfirmed(qint64 row) {
    if (QX_TradeMySellViewDelegate *delegate = delegate_.get()) {
        delegate->deleteMySellStatusIndexPathRow(row);
    }
}
