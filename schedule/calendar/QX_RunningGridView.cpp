/*
 * Computes the square frames of a 7 by 24 slot grid and keeps the views that are not cells above
 * the cells. The layout turns an item number into a column and a row, and finds the items of a
 * rectangle by testing each item's frame against it. The view passes its unit on to the layout and
 * raises its other child widgets again after the base class has laid out the cells.
 */
#include "schedule/calendar/QX_RunningGridView.h"

#include "platform/ui/CollectionViewCell.h"
#include "schedule/calendar/QX_RunningGeometry.h"

namespace {
constexpr int kRunGridColumns = 7;
constexpr int kRunGridRows = 24;
}  // namespace

QSize QX_RunningGridLayout::collectionViewContentSize() const {
    return QX_RunningGeometry::pixelRect(QRectF(0, 0, kRunGridColumns * unit_, kRunGridRows * unit_)).size();
}

LayoutAttributes QX_RunningGridLayout::layoutAttributesForItem(const IndexPath &path) const {
    LayoutAttributes attributes;
    attributes.indexPath = path;
    // Item 23 lands in column 2 (23 mod 7) and row 3 (23 div 7).
    const int column = path.item() % kRunGridColumns;
    const int row = path.item() / kRunGridColumns;
    attributes.frame = QX_RunningGeometry::pixelRect(QRectF(column * unit_, row * unit_, unit_, unit_));
    return attributes;
}

QList<LayoutAttributes> QX_RunningGridLayout::layoutAttributesForElementsInRect(const QRect &rect) const {
    QList<LayoutAttributes> out;
    CollectionView *view = collectionView();
    const int count = view ? view->numberOfItems(0) : 0;
    for (int n = 0; n < count; ++n) {
        LayoutAttributes attributes = layoutAttributesForItem(IndexPath{0, n});
        if (attributes.frame.intersects(rect)) {
            out.append(attributes);
        }
    }
    return out;
}

QX_RunningGridView::QX_RunningGridView(double unit, QWidget *parent)
    : CollectionView(new QX_RunningGridLayout(unit), parent) {}

void QX_RunningGridView::layoutContent() {
    CollectionView::layoutContent();
    // The collection raises its cells as it places them; put everything else back on top, in
    // the order it had.
    const QObjectList children = this->children();
    // The loop walks a copy of the child list, because raise() moves a widget to the end of the
    // parent's own list.
    for (QObject *child : children) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && !qobject_cast<CollectionReusableView *>(widget) && !widget->isWindow()) {
            widget->raise();
        }
    }
}
