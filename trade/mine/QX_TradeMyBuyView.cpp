/*
 * Holds the rows of the own ask-to-buy list and joins three parties: the base list with its table
 * and paging, the cells, whose delegate it is, and the screen, which makes the requests. A button
 * tap goes from the cell through this view to the screen; a delete is first put to the user.
 * Answers come back as rows, which are stored here and drawn by the table.
 */
#include "trade/mine/QX_TradeMyBuyView.h"

#include <QLabel>

QX_TradeMyBuyView::QX_TradeMyBuyView(const QRect &frame, QWidget *parent)
    : QX_TradeOwnPostsView(frame,
                           {QStringLiteral("MyBuyCellID"), [] { return new QX_TradeMyBuyCell(QStringLiteral("MyBuyCellID")); },
                            QX_TradeMyBuyCell::kHeight, QStringLiteral("确定删除"), QStringLiteral("确定")},
                           parent) {}

// The function given to pageCame holds references to this call's arguments, so it may run only
// before this method returns.
bool QX_TradeMyBuyView::getValueMyBuyDataWithDataArr(const QList<QX_TradeMyBuyEntity> &rows, qint64 pageCount,
                                                     const QX_ListPaging::Ask &ask) {
    // A page without rows counts like any page.
    return pageCame(ask, pageCount, [this, &rows, &ask] {
        // Page 1 replaces the rows, a later page goes after them: 10 rows and a page of 4 make 14.
        if (ask.isFirst()) {
            myBuyArray_ = rows;
        } else {
            myBuyArray_.append(rows);
        }
    });
}

// Swaps the rows without touching the paging, as after a delete. The table has to be reloaded at
// once, since its cells still carry the old row numbers.
void QX_TradeMyBuyView::changeMyBuyWith(const QList<QX_TradeMyBuyEntity> &rows) {
    myBuyArray_ = rows;
    table()->reloadData();
}

void QX_TradeMyBuyView::refreshMyBuyCellForBuyId(const QString &id, const QString &time) {
    const int row = rowOfId(id);
    if (row < 0) {
        return;
    }
    if (auto *cell = qobject_cast<QX_TradeMyBuyCell *>(table()->cellForRow({0, row}))) {
        // Only the label changes. The stored entity keeps its old publish time, which comes back
        // if the row is filled again before a reload.
        cell->timeLabel()->setText(time);
    }
}

void QX_TradeMyBuyView::deleteMyBuyIndexPathRow(qint64 row) { askDelete(row); }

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

QString QX_TradeMyBuyView::rowId(int row) const {
    // An index out of range gives an empty id, where at() alone would fail.
    return row >= 0 && row < myBuyArray_.size() ? myBuyArray_.at(row).buyId : QString();
}

void QX_TradeMyBuyView::fillCell(TableViewCell *cell, const IndexPath &path) {
    // The cast is unchecked and relies on the factory in the constructor, which makes cells of
    // this type. Path and delegate are set on each fill, because a reused cell still has the path
    // of its former row.
    auto *row = static_cast<QX_TradeMyBuyCell *>(cell);
    row->setIndexPath(path);
    row->setDelegate(this);
    row->getValueMyBuyEntity(myBuyArray_.at(path.row));
}

void QX_TradeMyBuyView::rowSelected(int row) {
    if (QX_TradeMyBuyViewCellDidSelectDelegate *delegate = cellSelectDelegate_.get()) {
        delegate->didSelectMyBuyViewCellBuyID(myBuyArray_.at(row).buyId);
    }
}

void QX_TradeMyBuyView::refreshAsked() {
    if (QX_TradeMyBuyViewDelegate *delegate = delegate_.get()) {
        delegate->refreshMyBuyData();
    }
}

void QX_TradeMyBuyView::pageAsked(const QX_ListPaging::Ask &ask) {
    if (QX_TradeMyBuyViewDelegate *delegate = delegate_.get()) {
        delegate->refreshMyBuyDataWithPageNow(ask);
    }
}

void QX_TradeMyBuyView::deleteConfirmed(qint64 row) {
    if (QX_TradeMyBuyViewDelegate *delegate = delegate_.get()) {
        delegate->deleteMyBuyStatusIndexPathRow(row);
    }
}
