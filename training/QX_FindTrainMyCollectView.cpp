/*
 * Passes the pulls and taps of the shared list on to the delegate of the collected courses, while
 * the base class does the table and paging work.
 */
#include "training/QX_FindTrainMyCollectView.h"

QX_FindTrainMyCollectView::QX_FindTrainMyCollectView(const QRect &frame, QWidget *parent)
    : QX_FindTrainMyListView(frame, QStringLiteral("myCollectCell"), parent) {}

void QX_FindTrainMyCollectView::reportRefresh() {
    if (QX_FindTrainMyCollectViewDelegate *delegate = delegate_.get()) {
        delegate->refreshMyCollectData();
    }
}

void QX_FindTrainMyCollectView::reportMore(const QX_ListPaging::Ask &ask) {
    if (QX_FindTrainMyCollectViewDelegate *delegate = delegate_.get()) {
        delegate->refreshMyCollectMoreDataWithPageNow(ask);
    } else {
        // An ask that reaches no delegate gets no answer, so it is closed as failed here; the
        // paging can then offer the page again.
        paging().pageFailed(ask);
    }
}

void QX_FindTrainMyCollectView::reportSelect(const QX_FindTrainMyEntity &entity) {
    if (QX_FindTrainMyCollectViewDelegate *delegate = delegate_.get()) {
        delegate->didSelectMyCollectCellEntity(entity);
    }
}
