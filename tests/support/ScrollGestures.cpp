#include "ScrollGestures.h"

#include "Ui.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

#include <QtGlobal>

namespace ui {

void scrollInStrokes(ScrollView *view, const QPoint &offset) {
    for (int stroke = 0; stroke < 50 && view->contentOffset() != offset; ++stroke) {
        const QPoint from = view->contentOffset();
        const int reachX = qMax(20, view->width() * 2 / 3);
        const int reachY = qMax(20, view->height() * 2 / 3);
        dragScrollView(view, from + QPoint(qBound(-reachX, offset.x() - from.x(), reachX),
                                           qBound(-reachY, offset.y() - from.y(), reachY)));
        spin();
        if (view->contentOffset() == from) {
            ADD_FAILURE() << "scrollInStrokes: the view does not move";
            return;
        }
    }
}

void pullDown(TableView *table) {
    scrollInStrokes(table, table->minimumContentOffset());
    dragScrollView(table, table->minimumContentOffset() - QPoint(0, RefreshHeader::kHeight + 20));
    spin();
}

void pullUp(TableView *table) {
    const QPoint end = table->maximumContentOffset();
    scrollInStrokes(table, QPoint(end.x(), qMax(table->minimumContentOffset().y(), end.y() - 100)));
    dragScrollView(table, end + QPoint(0, LoadMoreFooter::kHeight + 20));
    spin();
}

void pullUpHolding(TableView *table, const std::function<void()> &whileHeld) {
    const QPoint end = table->maximumContentOffset();
    scrollInStrokes(table, QPoint(end.x(), qMax(table->minimumContentOffset().y(), end.y() - 100)));
    dragScrollView(table, end + QPoint(0, LoadMoreFooter::kHeight + 20), false);
    if (whileHeld) {
        whileHeld();
    }
    for (int step = 0; step < 10; ++step) {
        moveFingerBy(QPoint(0, -10));
    }
    release();
    spin();
}

}  // namespace ui
