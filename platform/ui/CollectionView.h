/*
 * Declares a scrolling view that shows sections of items, and the two interfaces it gets its
 * answers from. The data source gives counts and widgets, the delegate gives sizes and hears about
 * taps, and the layout turns these into frames. Register the factories before the data source is
 * asked for views, because dequeuing an unregistered identifier gives null. Between passes a
 * reusable widget is either shown, in visible_, or waiting in pool_.
 */
#pragma once

#include "platform/ui/CollectionViewLayout.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WeakDelegate.h"

#include <QHash>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <memory>

class CollectionView;
class CollectionViewCell;
class CollectionReusableView;
class CollectionViewLayout;

// Supplies the counts and the widgets. cellForItem() is called during a layout pass for an item
// that has come into view without a widget, so it runs often while scrolling.
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    [[nodiscard]] virtual int numberOfSections(CollectionView *view) {
        Q_UNUSED(view)
        return 1;
    }
    // CollectionView::numberOfItems() asks this only for sections from 0 to numberOfSections() -
    // 1.
    [[nodiscard]] virtual int numberOfItems(CollectionView *view, int section) = 0;
    // Return view->dequeueReusableCell(identifier, path) for a registered identifier.
    [[nodiscard]] virtual CollectionViewCell *cellForItem(CollectionView *view,
                                                          const IndexPath &path) = 0;
    // kind: CollectionView::kHeaderKind or kFooterKind. Null: nothing drawn there.
    [[nodiscard]] virtual CollectionReusableView *viewForSupplementaryElement(
        CollectionView *view, const QString &kind, const IndexPath &path) {
        Q_UNUSED(view) Q_UNUSED(kind) Q_UNUSED(path)
        return nullptr;
    }
};

// Delegate, including the per-section values of the flow layout. A size left invalid (QSize())
// or a negative number means "use the layout's property".
class CollectionViewDelegate : public ScrollViewDelegate {
public:
    // Called after a tap on an item, once the selection has changed; selectItem() and
    // deselectItem() do not call it. With multiple selection it also reports taps that deselect,
    // so check indexPathsForSelectedItems() to tell the two apart.
    virtual void didSelectItem(CollectionView *view, const IndexPath &path) {
        Q_UNUSED(view) Q_UNUSED(path)
    }
    [[nodiscard]] virtual QSize sizeForItem(CollectionView *view, const IndexPath &path) {
        Q_UNUSED(view) Q_UNUSED(path)
        return {};
    }
    // Margins of 0 are a valid answer, so no value is left to mean "not set"; the flag says it
    // instead. An override has to write the flag as well as return its margins.
    [[nodiscard]] virtual QMargins insetForSection(CollectionView *view, int section,
                                                   bool *useLayout) {
        Q_UNUSED(view) Q_UNUSED(section)
        *useLayout = true;
        return {};
    }
    // Here 0 is a real spacing, with lines touching; only a negative number falls back to the
    // layout.
    [[nodiscard]] virtual int minimumLineSpacingForSection(CollectionView *view, int section) {
        Q_UNUSED(view) Q_UNUSED(section)
        return -1;
    }
    [[nodiscard]] virtual int minimumInteritemSpacingForSection(CollectionView *view, int section) {
        Q_UNUSED(view) Q_UNUSED(section)
        return -1;
    }
    [[nodiscard]] virtual QSize referenceSizeForHeader(CollectionView *view, int section) {
        Q_UNUSED(view) Q_UNUSED(section)
        return {};
    }
    [[nodiscard]] virtual QSize referenceSizeForFooter(CollectionView *view, int section) {
        Q_UNUSED(view) Q_UNUSED(section)
        return {};
    }
};

// A collection laid out by a CollectionViewLayout (owned). Only the elements whose frames meet
// the visible rect exist as widgets; they are reused by identifier, which must be registered.
class CollectionView : public ScrollView {
    Q_OBJECT
public:
    static constexpr const char *kHeaderKind = "header";
    static constexpr const char *kFooterKind = "footer";

    explicit CollectionView(CollectionViewLayout *layout, QWidget *parent = nullptr);
    ~CollectionView() override;

    [[nodiscard]] CollectionViewLayout *collectionViewLayout() const { return layout_.get(); }
    void setCollectionViewLayout(CollectionViewLayout *layout);  // takes ownership

    void setDataSource(CollectionViewDataSource *dataSource);
    [[nodiscard]] CollectionViewDataSource *dataSource() const { return dataSource_.get(); }
    // Hides the base's setter and calls it too. Setting the delegate through a ScrollView pointer
    // would leave delegate_ unchanged, if that setter is not virtual.
    void setDelegate(CollectionViewDelegate *delegate);
    [[nodiscard]] CollectionViewDelegate *delegate() const { return delegate_.get(); }
    void setBackgroundColor(const QColor &color);

    // The factory makes a new cell each time it is called; the view becomes its parent and reuses
    // it afterwards.
    void registerCell(const QString &identifier, std::function<CollectionViewCell *()> factory);
    void registerSupplementaryView(const QString &kind, const QString &identifier,
                                   std::function<CollectionReusableView *()> factory);
    // Meant to be called from cellForItem(). The returned cell is out of the pool, so it should be
    // handed back to the view, which can recycle it later.
    [[nodiscard]] CollectionViewCell *dequeueReusableCell(const QString &identifier,
                                                          const IndexPath &path);
    [[nodiscard]] CollectionReusableView *dequeueReusableSupplementaryView(
        const QString &kind, const QString &identifier, const IndexPath &path);

    // Drops all shown views and builds the visible ones again; the selection stays, path by path.
    void reloadData();
    void reloadItems(const QList<IndexPath> &paths);
    // Applies a pending invalidateLayout() now.
    void layoutIfNeeded();

    [[nodiscard]] int numberOfSections() const;
    [[nodiscard]] int numberOfItems(int section) const;

    // Cells that have a widget now, those partly in view among them, in path order.
    [[nodiscard]] QList<CollectionViewCell *> visibleCells() const;
    [[nodiscard]] QList<IndexPath> indexPathsForVisibleItems() const;
    [[nodiscard]] CollectionViewCell *cellForItem(const IndexPath &path) const;
    [[nodiscard]] CollectionReusableView *supplementaryView(const QString &kind,
                                                            const IndexPath &path) const;
    // Takes content coordinates; for a point in the view add contentOffset() first, as tapAt()
    // does.
    [[nodiscard]] IndexPath indexPathForItemAt(const QPoint &contentPoint) const;
    [[nodiscard]] LayoutAttributes layoutAttributesForItem(const IndexPath &path) const;

    enum class ScrollPosition { Top, CenteredVertically, Bottom, Left, CenteredHorizontally, Right };
    // Does nothing for an item whose frame is not valid, and keeps the target within the
    // scrollable range.
    void scrollToItem(const IndexPath &path, ScrollPosition position, bool animated);

    void selectItem(const IndexPath &path);
    void deselectItem(const IndexPath &path);
    [[nodiscard]] QList<IndexPath> indexPathsForSelectedItems() const;
    // Turning this off leaves the present selection as it is; the next selectItem() reduces it to
    // one.
    void setAllowsMultipleSelection(bool allows) { multiSelection_ = allows; }

    // Counts widgets made by the factories, not reuses, so it shows whether recycling works: it
    // should stop growing after some scrolling.
    [[nodiscard]] int createdViewCount() const { return created_; }

protected:
    void layoutContent() override;
    void tapAt(const QPoint &point) override;

private:
    // Gives the layout access to scheduleInvalidate().
    friend class CollectionViewLayout;
    using Key = std::pair<int, IndexPath>;  // category, path
    void scheduleInvalidate();
    void prepare();
    void recycle(CollectionReusableView *view);

    std::unique_ptr<CollectionViewLayout> layout_;
    WeakDelegate<CollectionViewDataSource> dataSource_;
    WeakDelegate<CollectionViewDelegate> delegate_;
    QHash<QString, std::function<CollectionReusableView *()>> factories_;  // "kind/id"
    // Hidden views ready for reuse, by the same keys as factories_. They remain children of this
    // view, which deletes them with itself.
    QHash<QString, QList<CollectionReusableView *>> pool_;
    // The widgets on show, ordered by category and then path. Rebuilt bit by bit in
    // layoutContent(), so unchanged elements keep their widget.
    std::map<Key, CollectionReusableView *> visible_;
    // Without duplicates, in the order of selection; may name items that have no widget.
    QList<IndexPath> selected_;
    // The view's size when the layout was last prepared; a different size makes the next pass
    // prepare again.
    QSize preparedSize_;
    int created_ = 0;
    bool prepared_ = false;
    // True while a queued pass is still wanted; layoutIfNeeded() clears it to cancel that pass.
    bool invalidatePending_ = false;
    bool multiSelection_ = false;
    // Guards layoutContent() against being entered again from its own callbacks.
    bool inLayout_ = false;
};
