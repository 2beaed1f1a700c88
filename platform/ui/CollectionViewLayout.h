#pragma once

#include "platform/ui/IndexPath.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

class CollectionView;

// Where one element of a collection goes, in content coordinates.
struct LayoutAttributes {
    enum class Category { Cell, Header, Footer };
    Category category = Category::Cell;
    IndexPath indexPath;
    QRect frame;
    int zIndex = 0;  // headers pinned over cells use a higher value
    bool hidden = false;
};

// Computes the geometry of a collection. The view calls prepareLayout() after reloadData or
// invalidateLayout(), then contentSize() and layoutAttributesForElementsInRect() for what is on
// screen. On every scroll it asks shouldInvalidateLayoutForBoundsChange(visible rect); when it
// answers true, prepareLayout() and the attributes are asked again, so a layout can move its
// headers with the content offset (pinned headers).
class CollectionViewLayout {
public:
    virtual ~CollectionViewLayout() = default;

    [[nodiscard]] CollectionView *collectionView() const;

    virtual void prepareLayout() {}
    [[nodiscard]] virtual QSize collectionViewContentSize() const = 0;
    [[nodiscard]] virtual QList<LayoutAttributes> layoutAttributesForElementsInRect(
        const QRect &rect) const = 0;
    [[nodiscard]] virtual LayoutAttributes layoutAttributesForItem(const IndexPath &path) const = 0;
    [[nodiscard]] virtual bool shouldInvalidateLayoutForBoundsChange(const QRect &newBounds) const {
        Q_UNUSED(newBounds)
        return false;
    }
    // Marks the layout stale; the view lays out again from the event loop (or at once when asked).
    void invalidateLayout();

private:
    friend class CollectionView;
    QPointer<CollectionView> collectionView_;
};
