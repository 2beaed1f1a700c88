/*
 * Shows the elements of a layout through a small set of reused widgets. layoutContent() is the
 * centre: it prepares the layout when that is stale, asks it which elements meet the visible rect,
 * recycles the widgets that left and gets the missing ones from the data source, which can dequeue
 * them from the pool that recycling fills. Reloads and invalidations clear prepared_ and end in
 * that same pass. The selection is kept as index paths apart from the widgets, so it outlives
 * scrolling and reloading.
 */
#include "platform/ui/CollectionView.h"

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/RefreshHeader.h"

#include <QPainter>
#include <QTimer>

namespace {
// Categories are the first half of a visible_ key: 0 for cells, 1 for headers, 2 for footers.
// Cells therefore come first when the map is walked.
constexpr int kCellCategory = 0;
// Factories and pools share this key, for example "cell/photo" or "header/photo", so one
// identifier can serve several kinds.
QString poolKey(const QString &kind, const QString &identifier) {
    return kind + QLatin1Char('/') + identifier;
}
int categoryOf(LayoutAttributes::Category c) {
    return c == LayoutAttributes::Category::Cell ? kCellCategory
                                                 : (c == LayoutAttributes::Category::Header ? 1 : 2);
}
}  // namespace

CollectionView::CollectionView(CollectionViewLayout *layout, QWidget *parent) : ScrollView(parent) {
    setObjectName(QStringLiteral("collectionView"));
    setAttribute(Qt::WA_StyledBackground);
    setCollectionViewLayout(layout);
}

CollectionView::~CollectionView() = default;

void CollectionView::setCollectionViewLayout(CollectionViewLayout *layout) {
    layout_.reset(layout);
    if (layout_) {
        // The layout needs its way back to the view before reloadData(), which may prepare it at
        // once.
        layout_->collectionView_ = this;
    }
    reloadData();
}

void CollectionView::setDataSource(CollectionViewDataSource *dataSource) {
    dataSource_ = dataSource;
    reloadData();
}

void CollectionView::setDelegate(CollectionViewDelegate *delegate) {
    delegate_ = delegate;
    // The base keeps its own pointer for the scrolling events; both have to name the same object.
    ScrollView::setDelegate(delegate);
    // The delegate can supply sizes and spacings, so a new one makes the prepared layout stale.
    reloadData();
}

void CollectionView::setBackgroundColor(const QColor &color) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
    setAutoFillBackground(true);
}

void CollectionView::registerCell(const QString &identifier, std::function<CollectionViewCell *()> factory) {
    // Wrapped to return the base type, so cells and supplementary views fit in one table.
    // Registering the same identifier again replaces the factory.
    factories_.insert(poolKey(QStringLiteral("cell"), identifier),
                      [factory = std::move(factory)]() -> CollectionReusableView * { return factory(); });
}

void CollectionView::registerSupplementaryView(const QString &kind, const QString &identifier,
                                               std::function<CollectionReusableView *()> factory) {
    factories_.insert(poolKey(kind, identifier), std::move(factory));
}

// Takes a pooled cell if there is one, otherwise makes one with the registered factory; an
// unregistered identifier gives null. The cell leaves the pool here, and layoutContent() later
// sets its selected state and frame.
CollectionViewCell *CollectionView::dequeueReusableCell(const QString &identifier, const IndexPath &path) {
    Q_UNUSED(path)
    const QString key = poolKey(QStringLiteral("cell"), identifier);
    auto &pool = pool_[key];
    if (!pool.isEmpty()) {
        auto *view = pool.takeLast();
        // The cell may have been selected for its previous path; layoutContent() sets the right
        // state from selected_ afterwards.
        static_cast<CollectionViewCell *>(view)->setSelected(false);
        view->prepareForReuse();
        return static_cast<CollectionViewCell *>(view);
    }
    auto it = factories_.find(key);
    if (it == factories_.end()) {
        return nullptr;
    }
    auto *cell = static_cast<CollectionViewCell *>((*it)());
    if (cell) {
        // recycle() builds the pool key from these two values, so they must match the key the
        // factory was found under.
        cell->reuseIdentifier_ = identifier;
        cell->kind_ = QStringLiteral("cell");
        cell->setParent(this);
        ++created_;
    }
    return cell;
}

// Works as dequeueReusableCell() does, but with the kind as part of the key and no selected state
// to clear.
CollectionReusableView *CollectionView::dequeueReusableSupplementaryView(const QString &kind,
                                                                         const QString &identifier,
                                                                         const IndexPath &path) {
    Q_UNUSED(path)
    const QString key = poolKey(kind, identifier);
    auto &pool = pool_[key];
    if (!pool.isEmpty()) {
        auto *view = pool.takeLast();
        view->prepareForReuse();
        return view;
    }
    auto it = factories_.find(key);
    if (it == factories_.end()) {
        return nullptr;
    }
    CollectionReusableView *view = (*it)();
    if (view) {
        view->reuseIdentifier_ = identifier;
        view->kind_ = kind;
        view->setParent(this);
        ++created_;
    }
    return view;
}

int CollectionView::numberOfSections() const {
    auto *ds = dataSource_.get();
    // A negative count from the data source is taken as 0, as it is for the items below.
    return ds ? qMax(0, ds->numberOfSections(const_cast<CollectionView *>(this))) : 0;
}

int CollectionView::numberOfItems(int section) const {
    auto *ds = dataSource_.get();
    // The section is checked first, so the data source is not asked about one it does not have.
    return ds && section >= 0 && section < numberOfSections()
               ? qMax(0, ds->numberOfItems(const_cast<CollectionView *>(this), section))
               : 0;
}

// Hides a view and puts it in the pool for its kind and identifier. The caller must take it out of
// visible_, or it would be shown and pooled at once.
void CollectionView::recycle(CollectionReusableView *view) {
    view->hide();
    if (view->reuseIdentifier_.isEmpty()) {
        // Without an identifier no dequeue could find the view again. Deletion is deferred, so
        // code still running in it can finish.
        view->deleteLater();
        return;
    }
    pool_[poolKey(view->kind_, view->reuseIdentifier_)].append(view);
}

// Recycles every shown view and asks the data source anew for what is visible. selected_ is left
// alone, so the same paths are selected afterwards even if the items behind them have moved.
void CollectionView::reloadData() {
    for (auto &[key, view] : visible_) {
        recycle(view);
    }
    visible_.clear();
    prepared_ = false;
    layoutContent();
}

void CollectionView::reloadItems(const QList<IndexPath> &paths) {
    for (const IndexPath &p : paths) {
        // Items without a shown cell need nothing here: their cells are requested when they scroll
        // in.
        auto it = visible_.find({kCellCategory, p});
        if (it != visible_.end()) {
            recycle(it->second);
            visible_.erase(it);
        }
    }
    // The reloaded items may have changed size, which can move everything after them.
    prepared_ = false;
    layoutContent();
}

// Marks the layout stale and runs one pass from the event loop, however many calls come before it:
// three invalidations in a row give a single layoutContent().
void CollectionView::scheduleInvalidate() {
    // Done even when a pass is already pending, because a prepare() in between may have set it to
    // true again.
    prepared_ = false;
    if (invalidatePending_) {
        return;
    }
    invalidatePending_ = true;
    QPointer<CollectionView> self(this);
    QTimer::singleShot(0, this, [self] {
        // layoutIfNeeded() may have done the work already and cleared the flag; the timer then has
        // nothing left to do.
        if (self && self->invalidatePending_) {
            self->invalidatePending_ = false;
            self->layoutContent();
        }
    });
}

void CollectionView::layoutIfNeeded() {
    invalidatePending_ = false;
    layoutContent();
}

void CollectionView::prepare() {
    if (!layout_) {
        return;
    }
    layout_->prepareLayout();
    // Set before setContentSize(), so that a layout pass started from there finds the layout
    // prepared for this size.
    prepared_ = true;
    preparedSize_ = size();
    setContentSize(layout_->collectionViewContentSize());
}

void CollectionView::layoutContent() {
    // Preparing and the calls to the data source can lead back here. Such a nested call is
    // dropped, not queued, since the running pass still uses the maps below.
    if (inLayout_) {
        return;
    }
    inLayout_ = true;
    const QRect visibleRect(contentOffset(), size());
    // Three things make the layout stale: an invalidation or reload, a new widget size, and a
    // layout that depends on the visible rect, which decides for itself on every pass.
    if (!prepared_ || preparedSize_ != size() || (layout_ && layout_->shouldInvalidateLayoutForBoundsChange(visibleRect))) {
        prepare();
    }
    ScrollView::layoutContent();
    // Read again, because the new content size and the base's own layout come after the first
    // reading and the offset may have moved.
    const QRect rect(contentOffset(), size());
    std::map<Key, LayoutAttributes> wanted;
    if (layout_ && dataSource_.get()) {
        for (const LayoutAttributes &a : layout_->layoutAttributesForElementsInRect(rect)) {
            // A layout may return more than was asked for; elements outside the rect get no
            // widget.
            if (!a.hidden && a.frame.intersects(rect)) {
                wanted[{categoryOf(a.category), a.indexPath}] = a;
            }
        }
    }
    // Leaving views are recycled before new ones are requested, so a cell that scrolls out at the
    // top can come back at the bottom in the same pass.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (!wanted.count(it->first)) {
            recycle(it->second);
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    CollectionViewDataSource *ds = dataSource_.get();
    for (const auto &[key, attrs] : wanted) {
        auto it = visible_.find(key);
        CollectionReusableView *view = it != visible_.end() ? it->second : nullptr;
        if (!view) {
            if (key.first == kCellCategory) {
                // ds is not null here: wanted stays empty without a data source.
                view = ds->cellForItem(this, key.second);
                if (auto *cell = qobject_cast<CollectionViewCell *>(view)) {
                    cell->setSelected(selected_.contains(key.second));
                }
            } else {
                view = ds->viewForSupplementaryElement(
                    this, QString::fromLatin1(key.first == 1 ? kHeaderKind : kFooterKind), key.second);
            }
            if (!view) {
                continue;
            }
            // A data source may hand back a view it kept itself instead of dequeuing it. If that
            // view still lay in a pool, a later dequeue would give it out a second time.
            for (auto &list : pool_) {
                list.removeAll(view);
            }
            if (view->parentWidget() != this) {
                view->setParent(this);
            }
            visible_[key] = view;
        }
        // Frames are in content coordinates and widgets in the view's. A frame with top 250 at
        // offset 200 is placed at 50.
        view->setGeometry(attrs.frame.translated(-contentOffset()));
        view->show();
    }
    // Stacking: cells, then supplementary views by zIndex.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<std::pair<int, CollectionReusableView *>> order;
        for (const auto &[key, view] : visible_) {
            if ((key.first == kCellCategory) == (pass == 0)) {
                // Every key still in visible_ is also in wanted, as the others were recycled
                // above, so the lookup finds the real zIndex.
                order.emplace_back(wanted[key].zIndex, view);
            }
        }
        // The last view raised ends on top. A stable sort leaves views of equal zIndex in path
        // order, so their stacking does not change between passes.
        std::stable_sort(order.begin(), order.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (auto &[z, view] : order) {
            view->raise();
        }
    }
    if (refreshHeader()) {
        refreshHeader()->raise();
    }
    inLayout_ = false;
}

QList<CollectionViewCell *> CollectionView::visibleCells() const {
    QList<CollectionViewCell *> out;
    for (const auto &[key, view] : visible_) {
        if (key.first == kCellCategory) {
            out.append(static_cast<CollectionViewCell *>(view));
        }
    }
    return out;
}

QList<IndexPath> CollectionView::indexPathsForVisibleItems() const {
    QList<IndexPath> out;
    for (const auto &[key, view] : visible_) {
        if (key.first == kCellCategory) {
            out.append(key.second);
        }
    }
    return out;
}

// Null for an item that has no widget now, which says nothing about whether the item exists.
CollectionViewCell *CollectionView::cellForItem(const IndexPath &path) const {
    auto it = visible_.find({kCellCategory, path});
    return it == visible_.end() ? nullptr : static_cast<CollectionViewCell *>(it->second);
}

CollectionReusableView *CollectionView::supplementaryView(const QString &kind, const IndexPath &path) const {
    // Any kind other than the header's is looked up as a footer.
    const int category = kind == QLatin1String(kHeaderKind) ? 1 : 2;
    auto it = visible_.find({category, path});
    return it == visible_.end() ? nullptr : it->second;
}

// Answers for off-screen items too, since it asks the layout and not the widgets; scrollToItem()
// depends on that. Prepares a stale layout first.
LayoutAttributes CollectionView::layoutAttributesForItem(const IndexPath &path) const {
    if (!layout_) {
        return {};
    }
    if (!prepared_) {
        const_cast<CollectionView *>(this)->prepare();
    }
    return layout_->layoutAttributesForItem(path);
}

// Searches the layout's elements in the one-pixel rect at the point, so headers and footers are
// passed over. {-1, -1} means no item.
IndexPath CollectionView::indexPathForItemAt(const QPoint &contentPoint) const {
    if (!layout_) {
        return {-1, -1};
    }
    for (const LayoutAttributes &a :
         layout_->layoutAttributesForElementsInRect(QRect(contentPoint, QSize(1, 1)))) {
        if (a.category == LayoutAttributes::Category::Cell && !a.hidden && a.frame.contains(contentPoint)) {
            return a.indexPath;
        }
    }
    return {-1, -1};
}

void CollectionView::scrollToItem(const IndexPath &path, ScrollPosition position, bool animated) {
    const QRect f = layoutAttributesForItem(path).frame;
    if (!f.isValid()) {
        return;
    }
    QPoint o = contentOffset();
    switch (position) {
    case ScrollPosition::Top:
        o.setY(f.top());
        break;
    case ScrollPosition::CenteredVertically:
        o.setY(f.center().y() - height() / 2);
        break;
    case ScrollPosition::Bottom:
        // With an item from 500 to 599 in a view 400 high, Bottom gives 599 + 1 - 400 = 200, Top
        // gives 500 and CenteredVertically 549 - 200 = 349.
        o.setY(f.bottom() + 1 - height());
        break;
    case ScrollPosition::Left:
        o.setX(f.left());
        break;
    case ScrollPosition::CenteredHorizontally:
        o.setX(f.center().x() - width() / 2);
        break;
    case ScrollPosition::Right:
        o.setX(f.right() + 1 - width());
        break;
    }
    const QPoint min = minimumContentOffset();
    const QPoint max = maximumContentOffset();
    // Items near an end cannot reach the wanted position: 500 becomes 350 if that is the largest
    // offset.
    setContentOffset(QPoint(qBound(min.x(), o.x(), max.x()), qBound(min.y(), o.y(), max.y())), animated);
}

void CollectionView::selectItem(const IndexPath &path) {
    if (!multiSelection_) {
        // Only cells with a widget need telling; the others get their state from selected_ when
        // they are next shown.
        for (const IndexPath &p : selected_) {
            if (auto *c = cellForItem(p)) {
                c->setSelected(false);
            }
        }
        selected_.clear();
    }
    if (!selected_.contains(path)) {
        selected_.append(path);
    }
    if (auto *c = cellForItem(path)) {
        c->setSelected(true);
    }
}

void CollectionView::deselectItem(const IndexPath &path) {
    selected_.removeAll(path);
    if (auto *c = cellForItem(path)) {
        c->setSelected(false);
    }
}

QList<IndexPath> CollectionView::indexPathsForSelectedItems() const {
    QList<IndexPath> out = selected_;
    // selected_ is in the order of selection; callers get a copy sorted by path.
    std::sort(out.begin(), out.end());
    return out;
}

void CollectionView::tapAt(const QPoint &point) {
    // The tap is in view coordinates: y 30 at offset 200 is content y 230.
    const IndexPath path = indexPathForItemAt(point + contentOffset());
    if (!path.isValid()) {
        return;
    }
    // A second tap deselects only with multiple selection; otherwise the item stays selected.
    if (multiSelection_ && selected_.contains(path)) {
        deselectItem(path);
    } else {
        selectItem(path);
    }
    // Told last, so the delegate sees the new selection. It is also called for a tap that
    // deselected the item.
    if (auto *d = delegate_.get()) {
        d->didSelectItem(this, path);
    }
}
