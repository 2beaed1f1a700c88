/*
 * Turns scrolling goals into finger drags on the scroll views. The pull gestures first bring the
 * table near or to one end with scrollInStrokes(), then drag past that end, and spin() after the
 * gesture lets its effects run before the caller looks. Misuse or a view that will not move is
 * reported as a test failure, not by a return value.
 */
#include "ScrollGestures.h"

#include "Ui.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

#include <QtGlobal>

namespace ui {

void scrollInStrokes(ScrollView *view, const QPoint &offset) {
    for (int stroke = 0; stroke < 50 && view->contentOffset() != offset; ++stroke) {
        const QPoint from = view->contentOffset();
        // Each axis is limited on its own: in a view 600 high a move of 1000 goes as strokes of
        // 400, 400 and 200. The floor of 20 keeps a tiny view from getting strokes of almost
        // nothing.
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

void scrollIntoView(QWidget *widget) {
    if (!widget) {
        ADD_FAILURE() << "scrollIntoView: no widget";
        return;
    }
    bool held = false;
    // The position is worked out afresh for each scroll view, since scrolling an inner one has
    // already moved the widget within the outer ones.
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        auto *view = qobject_cast<ScrollView *>(w);
        if (!view) {
            continue;
        }
        held = true;
        // The widget in the view's content coordinates, and the offset that shows it whole.
        const QRect rect(widget->mapTo(view, QPoint(0, 0)) + view->contentOffset(), widget->size());
        QPoint offset = view->contentOffset();
        // QRect::bottom() is the last row inside, hence the + 1. At offset 0 in a view 500 high, a
        // widget at 600 to 699 needs offset 200.
        if (rect.bottom() + 1 > offset.y() + view->height()) {
            offset.setY(rect.bottom() + 1 - view->height());
        }
        // Checked after the bottom edge so that the top wins when the widget is taller than the
        // view; left wins over right in the same way.
        if (rect.top() < offset.y()) {
            offset.setY(rect.top());
        }
        if (rect.right() + 1 > offset.x() + view->width()) {
            offset.setX(rect.right() + 1 - view->width());
        }
        if (rect.left() < offset.x()) {
            offset.setX(rect.left());
        }
        const QPoint min = view->minimumContentOffset();
        const QPoint max = view->maximumContentOffset();
        offset = QPoint(qBound(min.x(), offset.x(), max.x()), qBound(min.y(), offset.y(), max.y()));
        if (offset != view->contentOffset()) {
            scrollInStrokes(view, offset);
        }
    }
    if (!held) {
        ADD_FAILURE() << "scrollIntoView: no scroll view holds the widget";
    }
}

bool showsAboveKeyboard(const QWidget *widget, int top) {
    if (!widget || !widget->isVisible()) {
        return false;
    }
    const QWidget *window = widget->window();
    const QRect keys = Keyboard::shared().frameIn(window);
    // The first row that is not free, so a widget may end exactly on it. Only the vertical extent
    // is checked.
    const int bottom = keys.isEmpty() ? window->height() : keys.top();
    const QRect shown(widget->mapTo(window, QPoint(0, 0)), widget->size());
    return shown.top() >= top && shown.bottom() + 1 <= bottom;
}

void pullDown(TableView *table) {
    scrollInStrokes(table, table->minimumContentOffset());
    dragScrollView(table, table->minimumContentOffset() - QPoint(0, RefreshHeader::kHeight + 20));
    spin();
}

void pullDownBy(TableView *table, int distance) {
    scrollInStrokes(table, table->minimumContentOffset());
    dragScrollView(table, table->minimumContentOffset() - QPoint(0, distance));
    spin();
}

void pullUpFromFooter(TableView *table) {
    scrollInStrokes(table, table->maximumContentOffset());
    LoadMoreFooter *footer = table->loadMoreFooter();
    if (!footer || !footer->isVisible()) {
        ADD_FAILURE() << "pullUpFromFooter: no footer in view";
        return;
    }
    const QPoint start(footer->width() / 2, LoadMoreFooter::kHeight / 2);
    drag(footer, start, start - QPoint(0, 120), 12);
    spin();
}

void pullUp(TableView *table) {
    const QPoint end = table->maximumContentOffset();
    // Starting 100 points short of the end gives the next drag real travel; a list with less range
    // than that starts from its top.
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
    // Ten moves of 10 points make the further hundred, so the table sees a continuing drag after
    // whatever whileHeld changed.
    for (int step = 0; step < 10; ++step) {
        moveFingerBy(QPoint(0, -10));
    }
    release();
    spin();
}

}  // namespace ui
