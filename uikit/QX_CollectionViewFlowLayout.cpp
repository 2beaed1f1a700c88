/*
 * Takes the base flow layout's elements for a rectangle, adds the headers missing for sections
 * whose cells are in it, then moves each header to its pinned position. Positions depend on the
 * scroll offset, so the layout is invalidated on every bounds change.
 */
#include "uikit/QX_CollectionViewFlowLayout.h"

#include "platform/ui/CollectionView.h"

#include <QSet>
#include <cmath>

QList<LayoutAttributes> QX_CollectionViewFlowLayout::layoutAttributesForElementsInRect(
    const QRect &rect) const {
    QList<LayoutAttributes> attributes = CollectionViewFlowLayout::layoutAttributesForElementsInRect(rect);
    const auto &sections = sectionLayouts();

    // Every section with an item in the rectangle gets its header, even when the header itself
    // has scrolled out of it.
    QSet<int> missing;
    for (const LayoutAttributes &element : attributes) {
        if (element.category == LayoutAttributes::Category::Cell) {
            missing.insert(element.indexPath.section);
        }
    }
    for (const LayoutAttributes &element : attributes) {
        if (element.category == LayoutAttributes::Category::Header) {
            missing.remove(element.indexPath.section);
        }
    }
    // A QSet has no fixed order; sorting appends the added headers by section.
    QList<int> ordered(missing.begin(), missing.end());
    std::sort(ordered.begin(), ordered.end());
    for (int section : ordered) {
        if (section < 0 || section >= int(sections.size())) {
            continue;
        }
        const LayoutAttributes &header = sections[size_t(section)].header;
        // A section with an empty header frame gets none.
        if (header.frame.isEmpty()) {
            continue;
        }
        LayoutAttributes added = header;
        added.category = LayoutAttributes::Category::Header;
        added.indexPath = IndexPath{section, 0};
        attributes.append(added);
    }

    const CollectionView *view = collectionView();
    // Without a view the offset counts as 0.
    const double offsetY = view ? view->contentOffset().y() : 0;
    for (LayoutAttributes &element : attributes) {
        if (element.category != LayoutAttributes::Category::Header) {
            continue;
        }
        const int section = element.indexPath.section;
        if (section < 0 || section >= int(sections.size())) {
            continue;
        }
        const auto &items = sections[size_t(section)].items;
        const int h = element.frame.height();
        const int top = element.frame.y();
        // Bottom edge of the section's last item; a section without items ends at the header's
        // bottom plus the top inset.
        const double lastBottom = items.empty()
                                      ? double(element.frame.y() + h + sectionInset.top())
                                      : double(items.back().frame.y() + items.back().frame.height());
        // The header's lowest allowed top. With the last item ending at 500, a bottom inset of 10
        // and a height of 40 it is 470; at offset 480 and a bar of 64 the header wants 544 but
        // stops at 470.
        const double lower = lastBottom + sectionInset.bottom() - h;
        const double pinned = std::min(lower, std::max(offsetY + naviHeight_, double(top)));
        element.frame.moveTop(int(std::lround(pinned)));
        // Raised above elements of lower zIndex that scroll beneath it.
        element.zIndex = 7;
    }
    return attributes;
}

// Without a new layout on each scroll the headers would keep their old pinned place.
bool QX_CollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(const QRect &) const {
    return true;
}
