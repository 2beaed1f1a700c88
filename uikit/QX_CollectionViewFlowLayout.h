#pragma once

#include "platform/ui/CollectionViewFlowLayout.h"

// A flow layout whose section headers stay pinned below a top bar of height `naviHeight` while
// their section scrolls under it, and are pushed up when the section ends:
// header y = min(section bottom − header height, max(content offset y + naviHeight, natural y)).
// No screen's list is laid out by it.
class QX_CollectionViewFlowLayout : public CollectionViewFlowLayout {
public:
    QX_CollectionViewFlowLayout() = default;

    [[nodiscard]] double naviHeight() const { return naviHeight_; }
    void setNaviHeight(double height) { naviHeight_ = height; }

    [[nodiscard]] QList<LayoutAttributes> layoutAttributesForElementsInRect(
        const QRect &rect) const override;
    [[nodiscard]] bool shouldInvalidateLayoutForBoundsChange(const QRect &newBounds) const override;

private:
    double naviHeight_ = 0;
};
