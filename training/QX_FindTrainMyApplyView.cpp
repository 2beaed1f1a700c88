#include "training/QX_FindTrainMyApplyView.h"

QX_FindTrainMyApplyView::QX_FindTrainMyApplyView(const QRect &frame, QWidget *parent)
    : QX_FindTrainMyListView(frame, QStringLiteral("myApplyCell"), parent) {}

void QX_FindTrainMyApplyView::reportRefresh() {
    if (QX_FindTrainMyApplyViewDelegate *delegate = delegate_.get()) {
        delegate->refreshMyApplyData();
    }
}

void QX_FindTrainMyApplyView::reportMore(qint64 page) {
    if (QX_FindTrainMyApplyViewDelegate *delegate = delegate_.get()) {
        delegate->refreshMyApplyMoreDataWithPageNow(page);
    } else {
        moreDataFailed();
    }
}

void QX_FindTrainMyApplyView::reportSelect(const QX_FindTrainMyEntity &entity) {
    if (QX_FindTrainMyApplyViewDelegate *delegate = delegate_.get()) {
        delegate->didSelectMyApplyCellEntity(entity);
    }
}
