#include "platform/ui/CollectionViewFlowLayout.h"

#include "platform/ui/CollectionView.h"

void CollectionViewFlowLayout::prepareLayout() {
    sections_.clear();
    contentSize_ = QSize();
    CollectionView *view = collectionView();
    if (!view) {
        return;
    }
    CollectionViewDelegate *dg = view->delegate();
    const bool vertical = scrollDirection == ScrollDirection::Vertical;
    const int extent = vertical ? view->width() : view->height();  // across the scroll direction
    int pos = 0;  // along the scroll direction
    const int sectionCount = view->numberOfSections();
    sections_.resize(sectionCount);
    for (int s = 0; s < sectionCount; ++s) {
        SectionLayout &sec = sections_[s];
        bool useLayout = true;
        QMargins inset = dg ? dg->insetForSection(view, s, &useLayout) : QMargins();
        if (useLayout) {
            inset = sectionInset;
        }
        int lineSpacing = dg ? dg->minimumLineSpacingForSection(view, s) : -1;
        if (lineSpacing < 0) {
            lineSpacing = minimumLineSpacing;
        }
        int itemSpacing = dg ? dg->minimumInteritemSpacingForSection(view, s) : -1;
        if (itemSpacing < 0) {
            itemSpacing = minimumInteritemSpacing;
        }
        QSize header = dg ? dg->referenceSizeForHeader(view, s) : QSize();
        if (!header.isValid()) {
            header = headerReferenceSize;
        }
        QSize footer = dg ? dg->referenceSizeForFooter(view, s) : QSize();
        if (!footer.isValid()) {
            footer = footerReferenceSize;
        }
        const int sectionStart = pos;
        // An unset reference size (QSize(), -1 x -1) means no header/footer.
        const int headerLen = qMax(0, vertical ? header.height() : header.width());
        sec.header.category = LayoutAttributes::Category::Header;
        sec.header.indexPath = {s, 0};
        sec.header.frame = vertical ? QRect(0, pos, extent, headerLen) : QRect(pos, 0, headerLen, extent);
        sec.header.hidden = headerLen <= 0;
        pos += headerLen;
        pos += vertical ? inset.top() : inset.left();

        const int lead = vertical ? inset.left() : inset.top();
        const int available = extent - lead - (vertical ? inset.right() : inset.bottom());
        const int count = view->numberOfItems(s);
        sec.items.resize(count);
        int i = 0;
        double previousGap = -1;
        while (i < count) {
            // Gather one line.
            std::vector<QSize> sizes;
            int used = 0;
            int thickness = 0;
            int j = i;
            for (; j < count; ++j) {
                QSize size = dg ? dg->sizeForItem(view, {s, j}) : QSize();
                if (!size.isValid()) {
                    size = itemSize;
                }
                const int len = vertical ? size.width() : size.height();
                const int needed = sizes.empty() ? len : used + itemSpacing + len;
                if (!sizes.empty() && needed > available) {
                    break;
                }
                used = needed;
                sizes.push_back(size);
                thickness = qMax(thickness, vertical ? size.height() : size.width());
            }
            const int n = int(sizes.size());
            double gap = itemSpacing;
            if (n > 1 && j < count) {
                int lens = 0;
                for (const QSize &sz : sizes) {
                    lens += vertical ? sz.width() : sz.height();
                }
                gap = double(available - lens) / (n - 1);
                previousGap = gap;
            } else if (n > 1 && previousGap >= 0) {
                gap = previousGap;  // the last line keeps the columns of the lines above
            }
            double across = lead;
            for (int k = 0; k < n; ++k) {
                const QSize sz = sizes[k];
                const int len = vertical ? sz.width() : sz.height();
                const int other = vertical ? sz.height() : sz.width();
                const int centred = pos + (thickness - other) / 2;
                LayoutAttributes &a = sec.items[i + k];
                a.category = LayoutAttributes::Category::Cell;
                a.indexPath = {s, i + k};
                a.frame = vertical ? QRect(int(across), centred, sz.width(), sz.height())
                                   : QRect(centred, int(across), sz.width(), sz.height());
                across += len + gap;
            }
            pos += thickness;
            i = j;
            if (i < count) {
                pos += lineSpacing;
            }
        }
        pos += vertical ? inset.bottom() : inset.right();
        const int footerLen = qMax(0, vertical ? footer.height() : footer.width());
        sec.footer.category = LayoutAttributes::Category::Footer;
        sec.footer.indexPath = {s, 0};
        sec.footer.frame = vertical ? QRect(0, pos, extent, footerLen) : QRect(pos, 0, footerLen, extent);
        sec.footer.hidden = footerLen <= 0;
        pos += footerLen;
        sec.frame = vertical ? QRect(0, sectionStart, extent, pos - sectionStart)
                             : QRect(sectionStart, 0, pos - sectionStart, extent);
    }
    contentSize_ = vertical ? QSize(extent, pos) : QSize(pos, extent);
}

QSize CollectionViewFlowLayout::collectionViewContentSize() const {
    return contentSize_;
}

QList<LayoutAttributes> CollectionViewFlowLayout::layoutAttributesForElementsInRect(const QRect &rect) const {
    QList<LayoutAttributes> out;
    for (const SectionLayout &sec : sections_) {
        if (!sec.frame.intersects(rect) && !(sec.frame.isEmpty() && rect.contains(sec.frame.topLeft()))) {
            continue;
        }
        if (!sec.header.hidden && sec.header.frame.intersects(rect)) {
            out.append(sec.header);
        }
        for (const LayoutAttributes &a : sec.items) {
            if (a.frame.intersects(rect)) {
                out.append(a);
            }
        }
        if (!sec.footer.hidden && sec.footer.frame.intersects(rect)) {
            out.append(sec.footer);
        }
    }
    return out;
}

LayoutAttributes CollectionViewFlowLayout::layoutAttributesForItem(const IndexPath &path) const {
    if (path.section >= 0 && path.section < int(sections_.size()) && path.row >= 0 &&
        path.row < int(sections_[path.section].items.size())) {
        return sections_[path.section].items[path.row];
    }
    LayoutAttributes none;
    none.indexPath = path;
    none.hidden = true;
    return none;
}
