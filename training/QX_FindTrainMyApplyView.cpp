/*
 * Passes the pulls and taps of the shared list on to the delegate of the booked courses; table,
 * rows and paging stay in the base class.
 */
#include "training/QX_FindTrainMyApplyView.h"

QX_FindTrainMyApplyView::QX_FindTrainMyApplyView(const QRect &frame, QWidget *parent)
    : QX_FindTrainMyListView(frame, QStringLiteral("myApplyCell"), parent) {}

void QX_FindTrainMyApplyView::reportRefresh() {
    if (QX_FindTrainMyApplyViewDelegate *delegate = delegate_.get()) {
        delegate->refreshMyApplyData();
    }
}

void QX_FindTrainMyApplyView::reportMore(const QX_ListPaging::Ask &ask) {
    if (QX_FindTrainMyApplyViewDelegate *delegate = delegate_.get()) {
        delegate->refreshMyApplyMoreDataWithPageNow(ask);
    } else {
        // Without a delegate nobody will answer this ask, so it is reported as failed at once and
        // does not stay open in the paging.
        paging().pageFailed(ask);
    }
}

void QX_FindTrainMyApplyView::reportSelect(const QX_FindTrainMyEntity &entity) {
    if (QX_FindTrainMyApplyViewDelegate *delegate = delegate_.get()) {
        delegate->didSelectMyApplyCellEntity(entity);
    }
}
