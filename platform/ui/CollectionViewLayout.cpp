#include "platform/ui/CollectionViewLayout.h"

#include "platform/ui/CollectionView.h"

CollectionView *CollectionViewLayout::collectionView() const {
    return collectionView_;
}

void CollectionViewLayout::invalidateLayout() {
    if (collectionView_) {
        collectionView_->scheduleInvalidate();
    }
}
