#pragma once

#include "platform/ui/CollectionViewLayout.h"

#include <QMargins>
#include <vector>

// Lines of items, left to right then top to bottom (vertical) or top to bottom then left to
// right (horizontal, one section after another). Per-section values may come from the
// collection's delegate (CollectionViewDelegate's flow methods); otherwise the properties here.
// Items of a full line are spread so the line fills the width between the section insets; the
// last line keeps the spacing of the line above (columns stay aligned) or the minimum spacing,
// starting at the left.
class CollectionViewFlowLayout : public CollectionViewLayout {
public:
    enum class ScrollDirection { Vertical, Horizontal };

    QSize itemSize{50, 50};
    int minimumLineSpacing = 10;
    int minimumInteritemSpacing = 10;
    QMargins sectionInset;
    QSize headerReferenceSize;  // height used (vertical) / width used (horizontal)
    QSize footerReferenceSize;
    ScrollDirection scrollDirection = ScrollDirection::Vertical;

    void prepareLayout() override;
    [[nodiscard]] QSize collectionViewContentSize() const override;
    [[nodiscard]] QList<LayoutAttributes> layoutAttributesForElementsInRect(
        const QRect &rect) const override;
    [[nodiscard]] LayoutAttributes layoutAttributesForItem(const IndexPath &path) const override;

protected:
    // The attributes computed by prepareLayout(), for subclasses that adjust them.
    struct SectionLayout {
        LayoutAttributes header;
        LayoutAttributes footer;
        std::vector<LayoutAttributes> items;
        QRect frame;  // the whole section including header and footer
    };
    [[nodiscard]] const std::vector<SectionLayout> &sectionLayouts() const { return sections_; }

private:
    std::vector<SectionLayout> sections_;
    QSize contentSize_;
};
