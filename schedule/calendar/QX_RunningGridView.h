#pragma once

#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewLayout.h"

// The 7 × 24 slot grid of a week page: item n in day column n mod 7 and hour row n div 7, each
// a square of the grid unit. It does not scroll by itself (the hour area around it does).
// Views that are not cells (the occurrence buttons and the current-time line) stay above the
// cells whenever the grid lays its cells out again.
class QX_RunningGridLayout final : public CollectionViewLayout {
public:
    explicit QX_RunningGridLayout(double unit) : unit_(unit) {}

    [[nodiscard]] QSize collectionViewContentSize() const override;
    [[nodiscard]] QList<LayoutAttributes> layoutAttributesForElementsInRect(const QRect &rect) const override;
    [[nodiscard]] LayoutAttributes layoutAttributesForItem(const IndexPath &path) const override;

private:
    double unit_ = 0;
};

class QX_RunningGridView final : public CollectionView {
    Q_OBJECT
public:
    QX_RunningGridView(double unit, QWidget *parent = nullptr);

protected:
    void layoutContent() override;
};
