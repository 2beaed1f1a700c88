/*
 * Shows rows in sections inside a scroll view, with cell widgets for just the rows on screen.
 * Heights from the delegate or the defaults fill sections_, recomputeTops() turns them into
 * positions and the content size, and layoutContent() compares the rows in view with visible_,
 * recycles cells that left and asks the data source for missing ones. Reloads and row changes
 * bring sections_ up to date first and end in layoutContent(); visible_, selected_, swiped_ and
 * pressedRow_ hold paths into sections_ and must change with it. Mouse input is split between
 * scrolling, taps and a sideways swipe that opens a row's buttons.
 */
#include "platform/ui/TableView.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableViewCell.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace {
// Pixels the finger must travel sideways before a press can turn into a row swipe; until then the
// moves go to the scroll view.
constexpr int kSwipeSlop = 10;
// The section index strip: its width, the most height one title takes, the room kept free above
// and below the titles, the titles' font size.
constexpr int kSectionIndexWidth = 16;
constexpr int kSectionIndexMaxPitch = 16;
constexpr int kSectionIndexMargin = 6;
constexpr int kSectionIndexFontPx = 11;
// A swipe must end beyond this distance to open or close a row; exactly 30 is not enough.
constexpr int kSwipeOpenDistance = 30;
constexpr int kMinActionWidth = 74;
constexpr int kGroupedHeaderHeight = 18;
const IndexPath kNoPath{-1, -1};

// Header and footer heights become whole pixels here, 18.5 giving 19, and a negative result
// becomes 0.
int roundHeight(double h) {
    return qMax(0, int(qRound(h)));
}
}  // namespace

// The strip of index titles at the right edge of a table. The titles stand in one block centred
// vertically; a press anywhere on the strip picks the title level with it (the first or last one
// above or below the block), and so does every move of the pressed finger onto another title.
class TableSectionIndexView final : public QWidget {
public:
    explicit TableSectionIndexView(TableView *table) : QWidget(table), table_(table) {
        setObjectName(QStringLiteral("sectionIndex"));
    }

    // Height of one title: 16 at most, less when the strip is short. With 26 titles in a strip of
    // 220 the room is 220 - 12 = 208, so each gets 8.
    [[nodiscard]] double pitch() const {
        const int count = int(table_->indexTitles_.size());
        if (count == 0) {
            return 0;
        }
        return qMin(double(kSectionIndexMaxPitch), double(qMax(0, height() - 2 * kSectionIndexMargin)) / count);
    }
    // Half of what the block leaves free. 26 titles of 8 in a strip of 220 start at (220 - 208) /
    // 2 = 6.
    [[nodiscard]] double titlesTop() const {
        return (height() - pitch() * int(table_->indexTitles_.size())) / 2.0;
    }
    [[nodiscard]] QRect rectForTitle(int index) const {
        if (index < 0 || index >= int(table_->indexTitles_.size())) {
            return {};
        }
        const double top = titlesTop() + pitch() * index;
        // Both edges are truncated from the running position instead of rounding one height, so a
        // fractional pitch does not add up to a drift over many titles. The height stays at least
        // 1.
        return QRect(0, int(top), width(), qMax(1, int(top + pitch()) - int(top)));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        if (table_->indexBackground_.alpha() > 0) {
            p.fillRect(rect(), table_->indexBackground_);
        }
        QFont font = p.font();
        font.setPixelSize(kSectionIndexFontPx);
        font.setBold(true);
        p.setFont(font);
        p.setPen(table_->indexColor_);
        for (int i = 0; i < int(table_->indexTitles_.size()); ++i) {
            p.drawText(rectForTitle(i), Qt::AlignCenter, table_->indexTitles_[i]);
        }
    }
    void mousePressEvent(QMouseEvent *event) override {
        if (event->button() != Qt::LeftButton) {
            event->ignore();
            return;
        }
        event->accept();
        tracking_ = true;
        // Forgetting the last title lets a new press report its title even when the previous press
        // ended on the same one.
        current_ = -1;
        touch(event->position().y());
    }
    void mouseMoveEvent(QMouseEvent *event) override {
        event->accept();
        if (tracking_) {
            touch(event->position().y());
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override {
        event->accept();
        tracking_ = false;
        current_ = -1;
    }

private:
    void touch(double y) {
        const int count = int(table_->indexTitles_.size());
        const double step = pitch();
        if (count == 0 || step <= 0) {
            return;
        }
        // With titles of 8 starting at 6, y = 30 gives floor(24 / 8) = 3, the fourth title.
        const int index = qBound(0, int(std::floor((y - titlesTop()) / step)), count - 1);
        // Moves within one title are swallowed, so the table jumps once per title and not once per
        // mouse event.
        if (index != current_) {
            current_ = index;
            table_->sectionIndexTouched(index);
        }
    }

    TableView *table_;
    // The title last reported during the current press, -1 when there is none.
    int current_ = -1;
    bool tracking_ = false;
};

TableView::TableView(Style style, QWidget *parent) : ScrollView(parent), style_(style) {
    setObjectName(QStringLiteral("tableView"));
    setAlwaysBounceVertical(true);
    background_ = style == Style::Grouped ? QColor(239, 239, 244) : QColor(Qt::white);
    // An open swipe closes as soon as a scroll drag begins.
    connect(this, &ScrollView::willBeginDragging, this, &TableView::hideSwipeActions);
}

TableView::~TableView() = default;

// Reloads at once, so the data source must be ready to answer for counts and cells when it is
// passed in.
void TableView::setDataSource(TableViewDataSource *dataSource) {
    dataSource_ = dataSource;
    reloadData();
}

void TableView::setDelegate(TableViewDelegate *delegate) {
    delegate_ = delegate;
    // The scroll view is given the same delegate for its own callbacks, so both levels must be
    // switched together.
    ScrollView::setDelegate(delegate);
    reloadData();
}

void TableView::setRowHeight(int height) {
    rowHeight_ = height;
    reloadData();
}

// A negative value stands for the style's default, 18 in a grouped table and 0 in a plain one. A
// delegate's answer for a section wins unless it is negative.
void TableView::setSectionHeaderHeight(double height) {
    headerHeight_ = height;
    reloadData();
}

// A negative value means no footer, unless the delegate gives the section a height.
void TableView::setSectionFooterHeight(double height) {
    footerHeight_ = height;
    reloadData();
}

void TableView::setSeparatorStyle(SeparatorStyle style) {
    separatorStyle_ = style;
    for (auto &[path, cell] : visible_) {
        cell->update();
    }
}

void TableView::setSeparatorColor(const QColor &color) {
    separatorColor_ = color;
    // An invalid or fully transparent colour switches the separators off. Setting a visible colour
    // later leaves the style as it is; setSeparatorStyle() brings them back.
    if (!color.isValid() || color.alpha() == 0) {
        separatorStyle_ = SeparatorStyle::None;
    }
    for (auto &[path, cell] : visible_) {
        cell->update();
    }
}

void TableView::setBackgroundColor(const QColor &color) {
    background_ = color;
    update();
}

namespace {

// A plain view made without a frame is empty on the phone; a widget that was never sized is
// 640 x 480 until shown, which as a header or footer would push everything a screen down.
void adoptEdgeView(QWidget *table, QWidget *view) {
    // Qt sets WA_Resized once a widget has been given a size. A view with a layout is left alone,
    // since its size comes from the layout.
    const bool neverSized = !view->testAttribute(Qt::WA_Resized) && !view->layout();
    view->setParent(table);
    if (neverSized) {
        view->resize(0, 0);
    }
    view->show();
}

}  // namespace

// Takes ownership and deletes the former view at once, so a caller must not keep using it. The
// sections start below the view's height, which recomputeTops() reads; passing null removes the
// header.
void TableView::setTableHeaderView(QWidget *view) {
    if (tableHeader_ == view) {
        return;
    }
    delete tableHeader_;
    tableHeader_ = view;
    if (view) {
        adoptEdgeView(this, view);
    }
    reloadData();
}

// Ownership works as for the header. The view's height is added after the last section, so the
// content ends below it.
void TableView::setTableFooterView(QWidget *view) {
    if (tableFooter_ == view) {
        return;
    }
    delete tableFooter_;
    tableFooter_ = view;
    if (view) {
        adoptEdgeView(this, view);
    }
    reloadData();
}

// Hands out the cell pooled last under this identifier, with swipe, selection and highlight reset
// before prepareForReuse() runs. Returns null when none is waiting, and the caller then has to
// make one.
TableViewCell *TableView::dequeueReusableCell(const QString &identifier) {
    auto it = pool_.find(identifier);
    if (it == pool_.end() || it->isEmpty()) {
        return nullptr;
    }
    // Taking the cell out of the pool keeps it from being handed out for a second row.
    TableViewCell *cell = it->takeLast();
    cell->setSwipeOffset(0);
    cell->setSelected(false);
    cell->setHighlighted(false);
    cell->prepareForReuse();
    return cell;
}

void TableView::registerCell(const QString &identifier, std::function<TableViewCell *()> factory) {
    factories_.insert(identifier, std::move(factory));
}

// Unlike the form without a path, this one turns to the registered factory when the pool is empty.
// It still returns null if no factory is registered or the factory makes nothing; the path has no
// influence.
TableViewCell *TableView::dequeueReusableCell(const QString &identifier, const IndexPath &path) {
    Q_UNUSED(path)
    if (TableViewCell *cell = dequeueReusableCell(identifier)) {
        return cell;
    }
    auto it = factories_.find(identifier);
    if (it == factories_.end() || !*it) {
        return nullptr;
    }
    TableViewCell *cell = (*it)();
    if (!cell) {
        return nullptr;
    }
    // Without an identifier enqueue() would delete the cell rather than pool it, so the cell takes
    // the name it was asked for under. A name it already has is kept.
    if (cell->reuseIdentifier_.isEmpty()) {
        cell->reuseIdentifier_ = identifier;
    }
    // The table owns what it makes: a cell asked for outside a layout pass (to read a row's
    // texts, say) and never placed would otherwise stay a parentless window for the life of the
    // application, out of reach of the pool and of the table's destruction.
    if (cell->parentWidget() != this) {
        cell->setParent(this);
    }
    return cell;
}

// ---- layout cache -------------------------------------------------------------------------

int TableView::askHeight(const IndexPath &path) const {
    ++heightQueries_;
    int h = -1;
    if (auto *d = delegate_.get()) {
        h = d->heightForRow(const_cast<TableView *>(this), path);
    }
    // A negative answer, or no delegate, means the table's own row height; 0 is a real height and
    // is kept.
    return h < 0 ? rowHeight_ : h;
}

void TableView::ensureLayout() const {
    // The geometry queries come through here first, so marking the cache dirty is enough to have
    // it rebuilt on the next question.
    if (layoutDirty_) {
        rebuildLayout();
    }
}

void TableView::rebuildLayout() const {
    // The data source and delegate expect a non-const table, while this runs from const queries.
    auto *self = const_cast<TableView *>(this);
    // Cleared before the callbacks: a data source that asks the table for its row counts from
    // within them would otherwise start the rebuild again without end.
    layoutDirty_ = false;
    sections_.clear();
    TableViewDataSource *ds = dataSource_.get();
    const int count = ds ? qMax(0, ds->numberOfSections(self)) : 0;
    sections_.resize(count);
    for (int s = 0; s < count; ++s) {
        fillSection(s);
    }
    recomputeTops();
}

// Asks for one section's header, footer and row heights. The positions are untouched, so
// recomputeTops() has to follow before anything is placed.
void TableView::fillSection(int section) const {
    auto *self = const_cast<TableView *>(this);
    TableViewDataSource *ds = dataSource_.get();
    TableViewDelegate *dg = delegate_.get();
    Section &sec = sections_[section];
    double hh = dg ? dg->heightForHeader(self, section) : -1;
    if (hh < 0) {
        hh = headerHeight_ >= 0 ? headerHeight_ : (style_ == Style::Grouped ? kGroupedHeaderHeight : 0);
    }
    double fh = dg ? dg->heightForFooter(self, section) : -1;
    if (fh < 0) {
        fh = footerHeight_ >= 0 ? footerHeight_ : 0;
    }
    sec.headerHeight = roundHeight(hh);
    sec.footerHeight = roundHeight(fh);
    const int rows = ds ? qMax(0, ds->numberOfRows(self, section)) : 0;
    sec.heights.resize(rows);
    for (int r = 0; r < rows; ++r) {
        sec.heights[r] = askHeight({section, r});
    }
}

// Turns heights into positions. With no table header, a section with header 20, rows 44 and 60 and
// footer 10 gets rowTops {0, 44, 104} and rowsHeight 104, and the next section starts at 20 + 104
// + 10 = 134.
void TableView::recomputeTops() const {
    int y = tableHeader_ ? tableHeader_->height() : 0;
    for (Section &sec : sections_) {
        sec.top = y;
        // rowTops is relative to the section's first row, not to the content. Its extra last entry
        // is the bottom of the last row, which closes the range for searches.
        sec.rowTops.resize(sec.heights.size() + 1);
        int acc = 0;
        for (size_t r = 0; r < sec.heights.size(); ++r) {
            sec.rowTops[r] = acc;
            acc += sec.heights[r];
        }
        sec.rowTops[sec.heights.size()] = acc;
        sec.rowsHeight = acc;
        y += sec.headerHeight + acc + sec.footerHeight;
    }
    if (tableFooter_) {
        y += tableFooter_->height();
    }
    const_cast<TableView *>(this)->setContentSize(QSize(width(), y));
}

int TableView::contentTopOfSections() const {
    return tableHeader_ ? tableHeader_->height() : 0;
}

int TableView::numberOfSections() const {
    ensureLayout();
    return int(sections_.size());
}

int TableView::numberOfRows(int section) const {
    ensureLayout();
    return section >= 0 && section < int(sections_.size()) ? int(sections_[section].heights.size()) : 0;
}

QRect TableView::rectForRow(const IndexPath &path) const {
    ensureLayout();
    if (path.section < 0 || path.section >= int(sections_.size())) {
        return {};
    }
    const Section &sec = sections_[path.section];
    if (path.row < 0 || path.row >= int(sec.heights.size())) {
        return {};
    }
    // In content coordinates: the section's top, then its header, then the row's own offset.
    // Subtract contentOffset() to get the place in the widget.
    return QRect(0, sec.top + sec.headerHeight + sec.rowTops[path.row], width(), sec.heights[path.row]);
}

QRect TableView::rectForHeader(int section) const {
    ensureLayout();
    if (section < 0 || section >= int(sections_.size())) {
        return {};
    }
    // The header's natural place in the content, not the place a plain table pins it to while
    // scrolling.
    return QRect(0, sections_[section].top, width(), sections_[section].headerHeight);
}

QRect TableView::rectForFooter(int section) const {
    ensureLayout();
    if (section < 0 || section >= int(sections_.size())) {
        return {};
    }
    const Section &sec = sections_[section];
    return QRect(0, sec.top + sec.headerHeight + sec.rowsHeight, width(), sec.footerHeight);
}

QRect TableView::rectForSection(int section) const {
    ensureLayout();
    if (section < 0 || section >= int(sections_.size())) {
        return {};
    }
    const Section &sec = sections_[section];
    return QRect(0, sec.top, width(), sec.headerHeight + sec.rowsHeight + sec.footerHeight);
}

IndexPath TableView::indexPathForRowAt(const QPoint &contentPoint) const {
    ensureLayout();
    const int y = contentPoint.y();
    for (int s = 0; s < int(sections_.size()); ++s) {
        const Section &sec = sections_[s];
        const int rowsTop = sec.top + sec.headerHeight;
        // Points on a header, a footer or the table's own header fall outside the row ranges and
        // end as no row.
        if (y < rowsTop || y >= rowsTop + sec.rowsHeight) {
            continue;
        }
        const int rel = y - rowsTop;
        // Finds the first top beyond the point and steps back one. With rowTops {0, 44, 104} and
        // rel = 50 it stops at index 2, so the row is 1. Where rows of height 0 share a top, the
        // last one with that top wins, which is the row that really covers the point.
        auto it = std::upper_bound(sec.rowTops.begin(), sec.rowTops.end(), rel);
        const int row = int(it - sec.rowTops.begin()) - 1;
        if (row >= 0 && row < int(sec.heights.size())) {
            return {s, row};
        }
    }
    return kNoPath;
}

IndexPath TableView::indexPathForCell(const TableViewCell *cell) const {
    // Searches the cells on screen, so a pooled cell has no path.
    for (const auto &[path, c] : visible_) {
        if (c == cell) {
            return path;
        }
    }
    return kNoPath;
}

// ---- reloading ----------------------------------------------------------------------------

void TableView::recycle(TableViewCell *cell) {
    // An open swipe stays its row's: the row's next cell shows it open again.
    for (auto it = visible_.begin(); it != visible_.end(); ++it) {
        if (it->second == cell) {
            visible_.erase(it);
            break;
        }
    }
    enqueue(cell);
}

// Does not touch visible_, so the caller must already have taken the cell out of it; recycle()
// does both.
void TableView::enqueue(TableViewCell *cell) {
    cell->hide();
    cell->setSwipeOffset(0);
    if (cell->reuseIdentifier().isEmpty()) {
        // A cell without an identifier could not be found again in the pool. deleteLater() keeps
        // it alive until the event loop runs, which matters if this was reached from one of its
        // own events.
        cell->deleteLater();
    } else {
        pool_[cell->reuseIdentifier()].append(cell);
    }
}

void TableView::recycleAll() {
    // recycle() erases from visible_, so the loop starts from begin() each time instead of holding
    // an iterator.
    while (!visible_.empty()) {
        recycle(visible_.begin()->second);
    }
}

// Section headers and footers are not pooled: they are deleted, and the delegate is asked again
// when the section shows. hide() takes them off the screen right away, as deletion waits for the
// event loop. An entry is null where the delegate gave no view.
void TableView::dropHeaders() {
    for (auto &[s, view] : headers_) {
        if (view) {
            view->deleteLater();
            view->hide();
        }
    }
    headers_.clear();
    for (auto &[s, view] : footers_) {
        if (view) {
            view->deleteLater();
            view->hide();
        }
    }
    footers_.clear();
}

// The same for one section, so that reloadSections() leaves the views of the others standing.
void TableView::dropHeaderAndFooter(int section) {
    for (auto *views : {&headers_, &footers_}) {
        auto it = views->find(section);
        if (it != views->end()) {
            if (it->second) {
                it->second->hide();
                it->second->deleteLater();
            }
            views->erase(it);
        }
    }
}

// Compares the cached counts with the data source's and stops at the first difference. Without a
// data source the answer is false.
bool TableView::countsMatchDataSource() {
    TableViewDataSource *ds = dataSource_.get();
    bool consistent = ds && ds->numberOfSections(this) == int(sections_.size());
    for (int s = 0; consistent && s < int(sections_.size()); ++s) {
        consistent = ds->numberOfRows(this, s) == int(sections_[s].heights.size());
    }
    return consistent;
}

// Rebuilds everything, and is also the way out when a partial change does not fit the data.
void TableView::reloadData() {
    // Comes before recycleAll(), because it finds the open row's cell through visible_.
    hideSwipeActions();
    // Every row may be another now: a swipe under way has lost its row (the finger's moves stay
    // the swipe's until it lifts, so they neither scroll nor tap), and so has a press.
    swipeCandidate_ = kNoPath;
    pressedRow_ = kNoPath;
    recycleAll();
    dropHeaders();
    layoutDirty_ = true;
    // The titles are read before cells are placed, since their presence decides through
    // indexRoom() how much room a cell leaves at its right edge.
    if (TableViewDataSource *ds = dataSource_.get()) {
        indexTitles_ = ds->sectionIndexTitles(this);
    } else {
        indexTitles_.clear();
    }
    // Selections of rows that no longer exist go.
    QList<IndexPath> kept;
    ensureLayout();
    for (const IndexPath &p : selected_) {
        // Only the counts are compared, so a selection stays at its path even if other data now
        // stands there.
        if (p.section < int(sections_.size()) && p.row < int(sections_[p.section].heights.size())) {
            kept.append(p);
        }
    }
    selected_ = kept;
    layoutContent();
}

// Asks the heights of the given rows again and recycles their cells; the layout at the end fetches
// new ones. Paths out of range are skipped. Row counts are not checked here, so the data source
// must still have as many rows as before.
void TableView::reloadRows(const QList<IndexPath> &paths) {
    ensureLayout();
    // A row drawn again keeps its open swipe: the new cell opens it as the old one had it.
    bool changed = false;
    for (const IndexPath &p : paths) {
        if (p.section < 0 || p.section >= int(sections_.size()) || p.row < 0 ||
            p.row >= int(sections_[p.section].heights.size())) {
            continue;
        }
        sections_[p.section].heights[p.row] = askHeight(p);
        changed = true;
        auto it = visible_.find(p);
        if (it != visible_.end()) {
            recycle(it->second);
        }
    }
    // One new height shifts all that lies below it, so the positions are computed once after the
    // loop.
    if (changed) {
        recomputeTops();
    }
    layoutContent();
}

void TableView::reloadSections(const QList<int> &sections) {
    ensureLayout();
    TableViewDataSource *ds = dataSource_.get();
    // With another number of sections the given indexes may point at different sections, so all is
    // reloaded.
    if (!ds || ds->numberOfSections(this) != int(sections_.size())) {
        reloadData();
        return;
    }
    hideSwipeActions();
    QList<int> list = sections;
    std::sort(list.begin(), list.end());
    // A section named twice is asked once.
    list.erase(std::unique(list.begin(), list.end()), list.end());
    for (const int s : list) {
        if (s < 0 || s >= int(sections_.size())) {
            continue;
        }
        // Collected first, since recycle() erases from visible_ and would invalidate the loop over
        // it.
        std::vector<TableViewCell *> going;
        for (const auto &[path, cell] : visible_) {
            if (path.section == s) {
                going.push_back(cell);
            }
        }
        for (TableViewCell *cell : going) {
            recycle(cell);
        }
        if (swipeCandidate_.section == s) {
            swipeCandidate_ = kNoPath;
        }
        if (pressedRow_.section == s) {
            pressedRow_ = kNoPath;
        }
        dropHeaderAndFooter(s);
        fillSection(s);
        const int rows = int(sections_[s].heights.size());
        // The section may have become shorter: selections past its new end go, the others keep
        // their paths.
        selected_.removeIf([s, rows](const IndexPath &p) { return p.section == s && p.row >= rows; });
    }
    // The tops of later sections depend on the reloaded ones, so this waits until all heights are
    // in.
    recomputeTops();
    layoutContent();
}

// Paths are places after the change, and the data source must already hold the new rows.
void TableView::insertRows(const QList<IndexPath> &paths) {
    changeRows({.inserted = paths});
}

// Paths are places before the change, even when several rows go at once, so callers need not
// adjust later ones for earlier ones.
void TableView::deleteRows(const QList<IndexPath> &paths) {
    changeRows({.deleted = paths});
}

// Deleted paths count before the change and inserted ones after it, so naming {0, 1} in both lists
// replaces that row.
void TableView::deleteAndInsertRows(const QList<IndexPath> &deleted, const QList<IndexPath> &inserted) {
    changeRows({.deleted = deleted, .inserted = inserted});
}

// from counts before the move and to after it. For rows A B C, moving {0, 0} to {0, 2} gives B C
// A.
void TableView::moveRow(const IndexPath &from, const IndexPath &to) {
    changeRows({.moved = {TableRowMove{from, to}}});
}

void TableView::changeRows(const TableRowChanges &changes) {
    ensureLayout();
    // A change that contradicts itself or the cached rows is refused before any state is altered,
    // so the full reload starts from an intact table.
    if (!applyRowChanges(changes)) {
        reloadData();
        return;
    }
    finishRowChange();
}

// First makes and checks a plan for each section touched, altering nothing; all returns of false
// lie in that part. Then heights, cells, selection, swipe and press move to their new paths.
// Positions stay out of date until finishRowChange() runs.
bool TableView::applyRowChanges(const TableRowChanges &changes) {
    const int sectionCount = int(sections_.size());
    const auto rowsBefore = [this](int section) { return int(sections_[size_t(section)].heights.size()); };
    const auto isRowBefore = [&](const IndexPath &p) {
        return p.section >= 0 && p.section < sectionCount && p.row >= 0 && p.row < rowsBefore(p.section);
    };
    // No upper limit yet: the new row count is known only when the whole plan is gathered, and is
    // checked against the filled places then.
    const auto isPlaceAfter = [&](const IndexPath &p) {
        return p.section >= 0 && p.section < sectionCount && p.row >= 0;
    };
    // Works on a copy, so the caller's list stays as it is; a path named twice counts once.
    const auto sortedOnce = [](QList<IndexPath> paths) {
        std::sort(paths.begin(), paths.end());
        paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
        return paths;
    };
    // For each section the change touches: its rows that leave (deleted or moved away) and its
    // places after the change that an insertion or a move fills, each ascending. The rows that stay
    // keep their order and take the places left, in order.
    struct Plan {
        int before = 0;
        int after = 0;
        std::vector<int> leaving;
        std::vector<int> filled;
        std::map<int, IndexPath> movedTo;    // a row before: its place after
        std::map<int, IndexPath> movedFrom;  // a place after: the row before
    };
    std::map<int, Plan> plans;
    const QList<IndexPath> deleted = sortedOnce(changes.deleted);
    const QList<IndexPath> inserted = sortedOnce(changes.inserted);
    for (const IndexPath &p : deleted) {
        if (!isRowBefore(p)) {
            return false;
        }
        plans[p.section].leaving.push_back(p.row);
    }
    for (const TableRowMove &m : changes.moved) {
        if (!isRowBefore(m.from) || !isPlaceAfter(m.to) || !plans[m.from.section].movedTo.emplace(m.from.row, m.to).second ||
            !plans[m.to.section].movedFrom.emplace(m.to.row, m.from).second) {
            return false;  // a row moved twice, or two rows moved to one place
        }
        plans[m.from.section].leaving.push_back(m.from.row);
        plans[m.to.section].filled.push_back(m.to.row);
    }
    for (const IndexPath &p : inserted) {
        // A place that a move fills cannot take an inserted row as well.
        if (!isPlaceAfter(p) || plans[p.section].movedFrom.count(p.row)) {
            return false;
        }
        plans[p.section].filled.push_back(p.row);
    }
    for (auto &[section, plan] : plans) {
        std::sort(plan.leaving.begin(), plan.leaving.end());
        std::sort(plan.filled.begin(), plan.filled.end());
        if (std::adjacent_find(plan.leaving.begin(), plan.leaving.end()) != plan.leaving.end()) {
            return false;  // a row both deleted and moved
        }
        plan.before = rowsBefore(section);
        // From 5 rows with 2 leaving and 1 place filled, 4 remain.
        plan.after = plan.before - int(plan.leaving.size()) + int(plan.filled.size());
        // filled is ascending, so testing its last entry covers them all. With 4 rows after the
        // change the highest place is 3; a higher one would leave a gap that no row fills.
        if (!plan.filled.empty() && plan.filled.back() >= plan.after) {
            return false;
        }
    }
    // Maps a path from before the change to the one after it, or to no row if the row was deleted.
    // Paths in untouched sections and invalid paths come back unchanged.
    const auto placeAfter = [&](const IndexPath &before) -> IndexPath {
        auto it = before.isValid() ? plans.find(before.section) : plans.end();
        if (it == plans.end()) {
            return before;
        }
        const Plan &plan = it->second;
        // A path past the old end had no row to follow.
        if (before.row >= plan.before) {
            return kNoPath;
        }
        if (auto moved = plan.movedTo.find(before.row); moved != plan.movedTo.end()) {
            return moved->second;
        }
        const auto leaving = std::lower_bound(plan.leaving.begin(), plan.leaving.end(), before.row);
        if (leaving != plan.leaving.end() && *leaving == before.row) {
            return kNoPath;
        }
        // The k-th row that stays takes the k-th place that nothing filled.
        int place = before.row - int(leaving - plan.leaving.begin());
        // Each filled place at or before the candidate pushes it down by one. Take 5 rows with row
        // 1 leaving and places 0 and 3 filled: row 3 starts at 3 - 1 = 2, place 0 pushes it to 3,
        // and place 3 pushes it to 4.
        for (const int filled : plan.filled) {
            if (filled > place) {
                break;
            }
            ++place;
        }
        return {before.section, place};
    };

    // The heights: the rows that stay and the rows that move keep theirs (copied in runs), a new
    // row's is asked.
    std::map<int, std::vector<int>> heights;
    for (const auto &[section, plan] : plans) {
        const std::vector<int> &old = sections_[size_t(section)].heights;
        std::vector<int> &now = heights[section];
        now.resize(size_t(plan.after));
        size_t leave = 0;
        size_t fill = 0;
        int from = 0;
        // place walks the rows after the change and from the rows before it. Each pass either
        // fills one place or copies a run of staying rows.
        for (int place = 0; place < plan.after;) {
            if (fill < plan.filled.size() && plan.filled[fill] == place) {
                const auto moved = plan.movedFrom.find(place);
                // A moved row's height is read from sections_, which keeps the old values until
                // all plans are worked through, so moves between sections work in both directions.
                // An inserted row holds 0 until its height is asked below.
                now[size_t(place)] = moved == plan.movedFrom.end()
                                         ? 0
                                         : sections_[size_t(moved->second.section)].heights[size_t(moved->second.row)];
                ++fill;
                ++place;
                continue;
            }
            // Leaving rows are skipped before the run is measured; otherwise the run would be 0
            // long and the loop would stand still.
            while (leave < plan.leaving.size() && plan.leaving[leave] == from) {
                ++leave;
                ++from;
            }
            // The run ends at the next filled place, the next leaving row or the end. With row 1
            // of 5 leaving and places 0 and 3 filled, row 0 goes to place 1, row 2 to place 2,
            // then rows 3 and 4 together to places 4 and 5.
            int run = plan.after - place;
            if (fill < plan.filled.size()) {
                run = qMin(run, plan.filled[fill] - place);
            }
            if (leave < plan.leaving.size()) {
                run = qMin(run, plan.leaving[leave] - from);
            }
            std::copy_n(old.begin() + from, run, now.begin() + place);
            place += run;
            from += run;
        }
    }
    // Asked under the new path, so the delegate must already answer for the changed data.
    for (const IndexPath &p : inserted) {
        heights[p.section][size_t(p.row)] = askHeight(p);
    }
    QList<IndexPath> redrawn;
    for (const IndexPath &p : changes.redrawn) {
        // Redrawn paths are places after the change and are checked against the new row count;
        // those out of range are dropped.
        const auto plan = plans.find(p.section);
        const int rows = plan != plans.end()                        ? plan->second.after
                         : p.section >= 0 && p.section < sectionCount ? rowsBefore(p.section)
                                                                       : 0;
        if (p.row >= 0 && p.row < rows) {
            redrawn.append(p);
        }
    }

    // The cells on screen go with their rows; those of deleted and redrawn rows go to the pool.
    std::vector<TableViewCell *> going;
    // Built as a second map, because a shifted path could collide with an entry that has not moved
    // yet.
    std::map<IndexPath, TableViewCell *> cells;
    for (const auto &[path, cell] : visible_) {
        const IndexPath now = placeAfter(path);
        if (now.isValid()) {
            cells.emplace(now, cell);
        } else {
            going.push_back(cell);
        }
    }
    // The row stays but its cell leaves, so the next layout asks the data source for a cell again.
    for (const IndexPath &p : std::as_const(redrawn)) {
        if (auto it = cells.find(p); it != cells.end()) {
            going.push_back(it->second);
            cells.erase(it);
        }
    }
    visible_ = std::move(cells);
    QList<IndexPath> selected;
    for (const IndexPath &p : std::as_const(selected_)) {
        if (const IndexPath now = placeAfter(p); now.isValid() && !selected.contains(now)) {
            selected.append(now);
        }
    }
    selected_ = selected;
    // A swipe open or under way and a press go with their row, and end with it (its cell goes back
    // to the pool unshifted).
    for (IndexPath *path : {&swiped_, &swipeCandidate_, &pressedRow_}) {
        *path = placeAfter(*path);
    }
    // With the open row gone its actions must go too, or tapSwipeAction() could still find one to
    // run.
    if (!swiped_.isValid()) {
        swipeActions_.clear();
    }
    for (auto &[section, h] : heights) {
        sections_[size_t(section)].heights = std::move(h);
    }
    // Runs after the copied heights are stored, so the fresh answer replaces the old one.
    for (const IndexPath &p : std::as_const(redrawn)) {
        sections_[size_t(p.section)].heights[size_t(p.row)] = askHeight(p);
    }
    // These cells are no longer in visible_, so enqueue() is enough.
    for (TableViewCell *cell : going) {
        enqueue(cell);
    }
    return true;
}

void TableView::finishRowChange() {
    // The data source decides: a count that does not match what was changed rebuilds all.
    if (!countsMatchDataSource()) {
        reloadData();
        return;
    }
    recomputeTops();
    layoutContent();
}

// ---- placing ------------------------------------------------------------------------------

void TableView::placeCell(TableViewCell *cell, const IndexPath &path) {
    const QRect r = rectForRow(path);
    cell->setTrailingRoom(indexRoom());
    // Cells are direct children of the table, so the offset is subtracted by hand: a row at 500
    // with an offset of 480 sits at 20.
    cell->setGeometry(r.x() - contentOffset().x(), r.y() - contentOffset().y(), width(), r.height());
}

void TableView::applySelectionToCell(TableViewCell *cell, const IndexPath &path) {
    // selected_ holds the selection and a cell merely shows it, which is why a reused cell gets it
    // back here.
    cell->setSelected(selected_.contains(path));
    cell->setEditingState(editing_, editing_ && multiEditing_);
}

// Brings the widgets in line with the scroll offset: cells first, then section headers and
// footers, the table's own header and footer, and the index strip. Rows already on screen are just
// moved.
void TableView::layoutContent() {
    // A callback below, such as cellForRow(), may reach this method again; the nested call returns
    // so that visible_ does not change in the middle of a pass.
    if (inLayout_) {
        return;
    }
    inLayout_ = true;
    ensureLayout();
    // A resize brings the content's width up to date here; the cached heights stay until they are
    // asked again.
    if (contentSize().width() != width()) {
        setContentSize(QSize(width(), contentSize().height()));
    }
    ScrollView::layoutContent();
    const int top = contentOffset().y();
    const int bottom = top + height();
    const int ox = contentOffset().x();

    // Rows on screen.
    std::vector<IndexPath> wanted;
    for (int s = 0; s < int(sections_.size()); ++s) {
        const Section &sec = sections_[s];
        const int rowsTop = sec.top + sec.headerHeight;
        if (rowsTop + sec.rowsHeight <= top || rowsTop >= bottom || sec.heights.empty()) {
            continue;
        }
        const int relTop = top - rowsTop;
        // The closing entry is left out, so stepping back one gives a real row. With rowTops {0,
        // 44, 104} and relTop = 50 the search ends at index 2 and the row is 1. If the section
        // starts below the view's top, the result would be -1 and becomes 0.
        auto first = std::upper_bound(sec.rowTops.begin(), sec.rowTops.end() - 1, relTop);
        int row = qMax(0, int(first - sec.rowTops.begin()) - 1);
        for (; row < int(sec.heights.size()) && rowsTop + sec.rowTops[row] < bottom; ++row) {
            // A row of height 0 is wanted unless its top lies above the view.
            if (sec.heights[row] > 0 || rowsTop + sec.rowTops[row] >= top) {
                wanted.push_back({s, row});
            }
        }
    }
    std::vector<TableViewCell *> leaving;
    for (const auto &[path, cell] : visible_) {
        // wanted was filled section by section and row by row, which gives the ascending order
        // that binary_search() needs.
        if (!std::binary_search(wanted.begin(), wanted.end(), path)) {
            leaving.push_back(cell);
        }
    }
    // Leaving cells reach the pool before new ones are asked for, so cellForRow() can reuse them
    // in this same pass.
    for (TableViewCell *cell : leaving) {
        recycle(cell);
    }
    TableViewDataSource *ds = dataSource_.get();
    bool swipedRowMadeAgain = false;
    for (const IndexPath &path : wanted) {
        auto it = visible_.find(path);
        TableViewCell *cell = it != visible_.end() ? it->second : nullptr;
        if (!cell) {
            if (!ds) {
                break;
            }
            ++cellRequests_;
            cell = ds->cellForRow(this, path);
            if (!cell) {
                // A row without a cell stays blank and is asked for again at the next layout.
                continue;
            }
            // The data source may return a cell that still lies in the pool; left there, it could
            // be dequeued for a second row while on screen.
            for (auto &list : pool_) {
                list.removeAll(cell);
            }
            // A reused cell already has table_ set, so just a cell's first placement is counted.
            if (!cell->table_) {
                ++createdCells_;
            }
            cell->table_ = this;
            if (cell->parentWidget() != this) {
                cell->setParent(this);
            }
            // Entered before the calls below, so cellForRow(path) on the table already finds it
            // from within willDisplayCell().
            visible_[path] = cell;
            applySelectionToCell(cell, path);
            if (swiping_ && path == swipeCandidate_ && swiped_ != swipeCandidate_) {
                cell->setSwipeOffset(swipeSlide_);  // the row was drawn again under the finger
            }
            swipedRowMadeAgain = swipedRowMadeAgain || path == swiped_;
            placeCell(cell, path);
            // Comes before show(), so what the delegate changes is in place when the cell appears.
            if (auto *d = delegate_.get()) {
                d->willDisplayCell(this, cell, path);
            }
            cell->show();
        } else {
            placeCell(cell, path);
        }
    }

    // Section headers and footers on screen; plain style pins the header of the top section.
    TableViewDelegate *dg = delegate_.get();
    // Pinned headers stop below the top inset, not at the widget's upper edge.
    const int pinTop = top + effectiveInset().top();
    for (int s = 0; s < int(sections_.size()); ++s) {
        const Section &sec = sections_[s];
        QRect hr(0, sec.top, width(), sec.headerHeight);
        if (style_ == Style::Plain && sec.headerHeight > 0) {
            const int sectionBottom = sec.top + sec.headerHeight + sec.rowsHeight + sec.footerHeight;
            // For a section from 100 to 400 with a header of 20, pinTop = 50 leaves the header at
            // 100, 250 holds it at 250, and 390 gives min(390, 380) = 380: the section's end
            // pushes it out.
            hr.moveTop(qMin(qMax(sec.top, pinTop), sectionBottom - sec.headerHeight));
        }
        const bool headerOn = sec.headerHeight > 0 && hr.bottom() >= top && hr.top() < bottom;
        auto hit = headers_.find(s);
        if (headerOn) {
            if (hit == headers_.end()) {
                QWidget *view = dg ? dg->viewForHeader(this, s) : nullptr;
                // A null view is stored as well, so a delegate without a header is not asked again
                // on each scroll step while the section stays in view.
                hit = headers_.emplace(s, view).first;
                if (view) {
                    view->setParent(this);
                    view->show();
                }
            }
            if (hit->second) {
                hit->second->setGeometry(hr.x() - ox, hr.y() - top, width(), hr.height());
                hit->second->raise();
            }
        } else if (hit != headers_.end()) {
            if (hit->second) {
                hit->second->hide();
                hit->second->deleteLater();
            }
            headers_.erase(hit);
        }
        // Footers scroll with their section in both styles and are not pinned.
        const QRect fr(0, sec.top + sec.headerHeight + sec.rowsHeight, width(), sec.footerHeight);
        const bool footerOn = sec.footerHeight > 0 && fr.bottom() >= top && fr.top() < bottom;
        auto fit = footers_.find(s);
        if (footerOn) {
            if (fit == footers_.end()) {
                QWidget *view = dg ? dg->viewForFooter(this, s) : nullptr;
                fit = footers_.emplace(s, view).first;
                if (view) {
                    view->setParent(this);
                    view->show();
                }
            }
            if (fit->second) {
                fit->second->setGeometry(fr.x() - ox, fr.y() - top, width(), fr.height());
            }
        } else if (fit != footers_.end()) {
            if (fit->second) {
                fit->second->hide();
                fit->second->deleteLater();
            }
            footers_.erase(fit);
        }
    }
    if (style_ == Style::Plain) {
        // Children added later stack above earlier ones, so the headers are raised again to stay
        // over footers created during the loop.
        for (auto &[s, view] : headers_) {
            if (view) {
                view->raise();
            }
        }
    }
    if (tableHeader_) {
        tableHeader_->setGeometry(-ox, -top, width(), tableHeader_->height());
    }
    if (tableFooter_) {
        int y = contentTopOfSections();
        for (const Section &sec : sections_) {
            y += sec.headerHeight + sec.rowsHeight + sec.footerHeight;
        }
        tableFooter_->setGeometry(-ox, y - top, width(), tableFooter_->height());
    }
    // The order of raising matters: the strip goes over the section headers, then the refresh
    // header over both.
    placeSectionIndex();
    if (refreshHeader()) {
        refreshHeader()->raise();
    }
    inLayout_ = false;
    // Waits until the pass is over, because opening a swipe calls the delegate and data source,
    // and a layout they ask for would be ignored while inLayout_ is set.
    if (swipedRowMadeAgain) {
        reopenSwipe();
    }
}

void TableView::reopenSwipe() {
    // A copy, since swiped_ is overwritten while the path is still needed.
    const IndexPath path = swiped_;
    // With swiped_ cleared, the hideSwipeActions() at the start of showSwipeActions() has nothing
    // to do. The actions are asked anew, and if there are none now the row stays closed.
    swiped_ = kNoPath;
    swipeActions_.clear();
    showSwipeActions(path);
}

// ---- section index ------------------------------------------------------------------------

int TableView::indexRoom() const {
    return indexTitles_.isEmpty() ? 0 : kSectionIndexWidth;
}

void TableView::placeSectionIndex() {
    // Without titles the strip is hidden but kept, ready for a later list.
    if (indexTitles_.isEmpty()) {
        if (indexView_) {
            indexView_->hide();
        }
        return;
    }
    if (!indexView_) {
        indexView_ = new TableSectionIndexView(this);
    }
    // Over the part of the table the content shows in, whatever the offset.
    const QMargins inset = contentInset();
    indexView_->setGeometry(width() - kSectionIndexWidth, inset.top(), kSectionIndexWidth,
                            qMax(0, height() - inset.top() - inset.bottom()));
    indexView_->raise();
    indexView_->show();
    indexView_->update();
}

void TableView::reloadSectionIndexTitles() {
    TableViewDataSource *ds = dataSource_.get();
    const QStringList titles = ds ? ds->sectionIndexTitles(this) : QStringList();
    // Cells change their right-hand room just when the strip appears or goes; swapping one list of
    // titles for another leaves them alone.
    const bool roomChanged = titles.isEmpty() != indexTitles_.isEmpty();
    indexTitles_ = titles;
    if (roomChanged) {
        for (auto &[path, cell] : visible_) {
            cell->setTrailingRoom(indexRoom());
        }
    }
    placeSectionIndex();
}

void TableView::setSectionIndexColor(const QColor &color) {
    indexColor_ = color;
    if (indexView_) {
        indexView_->update();
    }
}

void TableView::setSectionIndexBackgroundColor(const QColor &color) {
    indexBackground_ = color;
    if (indexView_) {
        indexView_->update();
    }
}

// Null while there are no titles, even if a hidden strip exists.
QWidget *TableView::sectionIndexView() const {
    return indexTitles_.isEmpty() ? nullptr : indexView_;
}

QRect TableView::rectForSectionIndexTitle(int index) const {
    return indexView_ && !indexTitles_.isEmpty() ? indexView_->rectForTitle(index) : QRect();
}

void TableView::sectionIndexTouched(int index) {
    TableViewDataSource *ds = dataSource_.get();
    if (!ds || index < 0 || index >= int(indexTitles_.size())) {
        return;
    }
    // The data source's callback might delete the table, so this guard is tested before a member
    // is used again.
    QPointer<TableView> self(this);
    const int section = ds->sectionForSectionIndexTitle(this, indexTitles_[index], index);
    // A negative section from the data source means the title leads nowhere, and the table stays
    // where it is.
    if (!self || section < 0 || section >= numberOfSections()) {
        return;
    }
    hideSwipeActions();
    // Puts the section just below the top inset. Near the end of the content the limit wins, so
    // the last sections may stop lower in the view.
    const int y = qBound(minimumContentOffset().y(), rectForSection(section).top() - effectiveInset().top(),
                         maximumContentOffset().y());
    setContentOffset(QPoint(contentOffset().x(), y));
}

// ---- queries ------------------------------------------------------------------------------

QList<TableViewCell *> TableView::visibleCells() const {
    // visible_ is ordered by path, so the cells come out from top to bottom.
    QList<TableViewCell *> out;
    for (const auto &[path, cell] : visible_) {
        out.append(cell);
    }
    return out;
}

QList<IndexPath> TableView::indexPathsForVisibleRows() const {
    QList<IndexPath> out;
    for (const auto &[path, cell] : visible_) {
        out.append(path);
    }
    return out;
}

// Null for a row that is off screen; the data source is not asked for a cell.
TableViewCell *TableView::cellForRow(const IndexPath &path) const {
    auto it = visible_.find(path);
    return it == visible_.end() ? nullptr : it->second;
}

// Null both for a section out of view and for one whose delegate gave no header.
QWidget *TableView::headerView(int section) const {
    auto it = headers_.find(section);
    return it == headers_.end() ? nullptr : it->second.data();
}

QWidget *TableView::footerView(int section) const {
    auto it = footers_.find(section);
    return it == footers_.end() ? nullptr : it->second.data();
}

void TableView::scrollToRow(const IndexPath &path, ScrollPosition position, bool animated) {
    const QRect r = rectForRow(path);
    // An unknown path gives a null rectangle and is ignored. A row of height 0 still has the
    // table's width, so it can be scrolled to.
    if (r.isNull() && r.height() == 0 && !r.isValid()) {
        return;
    }
    const int viewTop = contentOffset().y() + effectiveInset().top();
    const int viewHeight = height() - effectiveInset().top();
    int y = contentOffset().y();
    switch (position) {
    case ScrollPosition::Top:
        y = r.top() - effectiveInset().top();
        break;
    case ScrollPosition::Middle:
        // Centres on the table's full height: a row at 1000 with height 40 in a table of 600 gives
        // 1020 - 300 = 720.
        y = r.top() + r.height() / 2 - height() / 2;
        break;
    case ScrollPosition::Bottom:
        y = r.top() + r.height() - height();
        break;
    case ScrollPosition::None:
        // Scrolls as little as needed, and not at all for a row wholly in view. With height 600,
        // offset 100 and no inset, a row from 680 to 740 passes the lower edge at 700, so y
        // becomes 740 - 600 = 140.
        if (r.top() < viewTop) {
            y = r.top() - effectiveInset().top();
        } else if (r.top() + r.height() > viewTop + viewHeight) {
            y = r.top() + r.height() - height();
        }
        break;
    }
    // Near the ends of the content a row cannot reach the asked position, and the scroll limits
    // win.
    y = qBound(minimumContentOffset().y(), y, maximumContentOffset().y());
    setContentOffset(QPoint(contentOffset().x(), y), animated);
}

// ---- selection ----------------------------------------------------------------------------

void TableView::selectRow(const IndexPath &path, bool animated, ScrollPosition position) {
    if (rectForRow(path).height() < 0 || path.section < 0 || path.section >= numberOfSections() ||
        path.row < 0 || path.row >= numberOfRows(path.section)) {
        return;
    }
    // Selections add up just while editing with multiple selection; otherwise the new row replaces
    // the old. The delegate is not told here, as tapAt() makes those calls for taps.
    if (!(editing_ && multiEditing_)) {
        for (const IndexPath &p : selected_) {
            if (TableViewCell *c = cellForRow(p)) {
                c->setSelected(false, animated);
            }
        }
        selected_.clear();
    }
    if (!selected_.contains(path)) {
        selected_.append(path);
    }
    if (TableViewCell *c = cellForRow(path)) {
        c->setSelected(true, animated);
    }
    if (position != ScrollPosition::None) {
        scrollToRow(path, position, animated);
    }
}

// Updates the selection and the cell without a delegate call. A row that is not selected or off
// screen does no harm.
void TableView::deselectRow(const IndexPath &path, bool animated) {
    selected_.removeAll(path);
    if (TableViewCell *c = cellForRow(path)) {
        c->setSelected(false, animated);
    }
}

// The first selected row in table order, not the one selected first.
IndexPath TableView::indexPathForSelectedRow() const {
    QList<IndexPath> rows = indexPathsForSelectedRows();
    return rows.isEmpty() ? kNoPath : rows.first();
}

QList<IndexPath> TableView::indexPathsForSelectedRows() const {
    QList<IndexPath> rows = selected_;
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TableView::setEditing(bool editing, bool animated) {
    Q_UNUSED(animated)
    if (editing_ == editing) {
        return;
    }
    hideSwipeActions();
    editing_ = editing;
    // Selections do not carry over between the modes. The cells are updated before selected_ is
    // cleared because the loop reads it.
    for (const IndexPath &p : selected_) {
        if (TableViewCell *c = cellForRow(p)) {
            c->setSelected(false);
        }
    }
    selected_.clear();
    // Cells on screen take the new editing state now; later ones get it when layoutContent()
    // places them.
    for (auto &[path, cell] : visible_) {
        applySelectionToCell(cell, path);
    }
}

void TableView::tapAt(const QPoint &point) {
    // Read and cleared in one step, so one press can lead to one tap at most.
    const IndexPath pressed = std::exchange(pressedRow_, kNoPath);
    // With a swipe open, a tap just closes it. The flag covers a swipe that was open when the
    // finger went down but has closed since, so that this tap does not select a row either.
    if (swiped_.isValid() || std::exchange(pressedWithSwipeOpen_, false)) {
        hideSwipeActions();
        return;
    }
    // Only the row the finger went down on, still under it.
    const IndexPath path = indexPathForRowAt(point + contentOffset());
    if (!path.isValid() || path != pressed) {
        return;
    }
    TableViewDelegate *dg = delegate_.get();
    if (editing_) {
        if (!multiEditing_) {
            return;
        }
        // With multiple selection each tap toggles its row, and the other rows keep their state.
        if (selected_.contains(path)) {
            deselectRow(path, false);
            if (dg) {
                dg->didDeselectRow(this, path);
            }
        } else {
            selectRow(path, false, ScrollPosition::None);
            emit rowSelected(path);
            if (dg) {
                dg->didSelectRow(this, path);
            }
        }
        return;
    }
    if (!allowsSelection_) {
        return;
    }
    // selectRow() clears selected_, so the earlier rows are copied first for the didDeselectRow()
    // calls.
    const QList<IndexPath> previous = selected_;
    selectRow(path, false, ScrollPosition::None);
    for (const IndexPath &p : previous) {
        // Tapping the selected row again brings no deselect call, though rowSelected() and
        // didSelectRow() still follow.
        if (p != path && dg) {
            dg->didDeselectRow(this, p);
        }
    }
    emit rowSelected(path);
    // Read again instead of using dg, because a slot on rowSelected() may have replaced or cleared
    // the delegate.
    if (auto *d = delegate_.get()) {
        d->didSelectRow(this, path);
    }
}

// ---- swipe actions ------------------------------------------------------------------------

QList<TableSwipeAction> TableView::actionsFor(const IndexPath &path) {
    QList<TableSwipeAction> actions;
    if (auto *d = delegate_.get()) {
        actions = d->trailingSwipeActions(this, path);
    }
    // The delegate's own actions take precedence; the single delete action appears when it gives
    // none and the data source lets the row be edited.
    if (actions.isEmpty()) {
        TableViewDataSource *ds = dataSource_.get();
        if (ds && ds->canEditRow(this, path)) {
            QString title = QStringLiteral("删除");
            if (auto *d = delegate_.get()) {
                title = d->titleForDeleteConfirmation(this, path);
            }
            QPointer<TableView> self(this);
            // The handler is given the path when it runs, as rows may have shifted since the
            // actions were made. The QPointer covers a handler copy that outlives the table.
            actions.append(TableSwipeAction{title, QColor(255, 59, 48), [self](const IndexPath &p) {
                                                if (self && self->dataSource_.get()) {
                                                    self->dataSource_->commitEditingStyle(self, p);
                                                }
                                            }});
        }
    }
    return actions;
}

// Opens the actions of a row that has a cell on screen; in editing mode nothing opens. Any other
// open row closes first, so one row at most is open.
void TableView::showSwipeActions(const IndexPath &path) {
    hideSwipeActions();
    if (editing_) {
        return;
    }
    TableViewCell *cell = cellForRow(path);
    if (!cell) {
        return;
    }
    const QList<TableSwipeAction> actions = actionsFor(path);
    if (actions.isEmpty()) {
        // The finger may already have pulled the cell aside, so with nothing to open it slides
        // back.
        cell->setSwipeOffset(0);
        return;
    }
    auto *box = new QWidget(cell);
    box->setObjectName(QStringLiteral("swipeActions"));
    QList<QPushButton *> buttons;
    int total = 0;
    const QFontMetrics fm(font());
    // The first action is the right-most.
    for (int i = actions.size() - 1; i >= 0; --i) {
        auto *button = new QPushButton(actions[i].title, box);
        button->setObjectName(QStringLiteral("swipeAction"));
        button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                             " font-size: 15px; }")
                                  .arg(actions[i].color.name()));
        // Text width plus 30, but at least 74: a text of 30 gives 74, one of 60 gives 90.
        const int w = qMax(kMinActionWidth, fm.horizontalAdvance(actions[i].title) + 30);
        button->setGeometry(total, 0, w, cell->height());
        // Buttons are set from left to right, so the sum is the next one's x and in the end the
        // slide of the cell: widths 74 and 90 shift it by -164.
        total += w;
        const QString title = actions[i].title;
        connect(button, &QPushButton::clicked, this, [this, title] { tapSwipeAction(title); });
        button->show();
    }
    box->resize(total, cell->height());
    // A box from an earlier opening may still hang on this cell; it is replaced so that buttons do
    // not pile up.
    if (cell->actionsView_) {
        cell->actionsView_->deleteLater();
    }
    cell->actionsView_ = box;
    box->show();
    // From here on the row counts as open for layoutContent(), hideSwipeActions() and the mouse
    // handlers.
    swiped_ = path;
    swipeActions_ = actions;
    cell->setSwipeOffset(-total);
}

void TableView::hideSwipeActions() {
    if (!swiped_.isValid()) {
        return;
    }
    // The open row may have scrolled off and have no cell; its state still has to be cleared.
    if (TableViewCell *cell = cellForRow(swiped_)) {
        cell->setSwipeOffset(0);
    }
    swiped_ = kNoPath;
    swipeActions_.clear();
}

QStringList TableView::swipeActionTitles() const {
    QStringList out;
    for (const TableSwipeAction &a : swipeActions_) {
        out.append(a.title);
    }
    return out;
}

// Runs the first open action with this title, so titles must differ within a row for each to be
// reachable. Returns false when no open action matches.
bool TableView::tapSwipeAction(const QString &title) {
    for (const TableSwipeAction &a : swipeActions_) {
        if (a.title == title) {
            // Path and handler are copied because hideSwipeActions() clears swiped_ and the list
            // that a refers into. The row closes before the handler runs, since the handler may
            // change the rows.
            const IndexPath path = swiped_;
            const auto handler = a.handler;
            hideSwipeActions();
            if (handler) {
                handler(path);
            }
            return true;
        }
    }
    return false;
}

void TableView::mousePressEvent(QMouseEvent *event) {
    swiping_ = false;
    swipeSlide_ = 0;
    // Kept in global coordinates, so press, moves and release compare directly wherever the widget
    // stands.
    swipeStart_ = event->globalPosition().toPoint();
    pressedRow_ = event->button() == Qt::LeftButton
                      ? indexPathForRowAt(mapFromGlobal(swipeStart_) + contentOffset())
                      : kNoPath;
    // Remembered for tapAt(), as the swipe may be closed by the time the finger lifts.
    pressedWithSwipeOpen_ = swiped_.isValid();
    swipeCandidate_ = pressedRow_;
    ScrollView::mousePressEvent(event);
}

void TableView::notePressInside(const QPoint &globalPos, QWidget *target) {
    // A press in a scroll view inside a row: this table may scroll with it, but never swipe or tap.
    swiping_ = false;
    swipeCandidate_ = kNoPath;
    pressedRow_ = kNoPath;
    pressedWithSwipeOpen_ = swiped_.isValid();
    ScrollView::notePressInside(globalPos, target);
}

// Gives up a swipe under way. A cell that was just following the finger goes back, while a row
// that was already open stays open.
void TableView::dropSwipeCandidate() {
    if (swiping_ && swiped_ != swipeCandidate_) {
        if (TableViewCell *cell = cellForRow(swipeCandidate_)) {
            cell->setSwipeOffset(0);
        }
    }
    swiping_ = false;
    swipeCandidate_ = kNoPath;
}

void TableView::mouseMoveEvent(QMouseEvent *event) {
    const QPoint delta = event->globalPosition().toPoint() - swipeStart_;
    // A press turns into a swipe if the scroll view has not begun to drag and the travel is more
    // sideways than up or down: (12, 5) qualifies, (12, 15) does not, and (8, 0) falls short of
    // 10.
    if (!swiping_ && !isDragging() && isPressed() && swipeCandidate_.isValid() && !editing_ &&
        qAbs(delta.x()) >= kSwipeSlop && qAbs(delta.x()) > qAbs(delta.y())) {
        if (swiped_ == swipeCandidate_ || !actionsFor(swipeCandidate_).isEmpty()) {
            swiping_ = true;
            if (swiped_ != swipeCandidate_) {
                hideSwipeActions();
            }
        } else {
            // A row without actions stops being a candidate, so the delegate is not asked again on
            // each further move and the scroll view gets the rest.
            swipeCandidate_ = kNoPath;
        }
    }
    if (swiping_) {
        // Travel to the right counts as 0. The value is kept apart from the cell so that
        // layoutContent() can shift a cell made anew in mid-swipe.
        swipeSlide_ = qMin(0, delta.x());
        // A row that is already open does not follow the finger; its release decides whether it
        // closes.
        if (TableViewCell *cell = cellForRow(swipeCandidate_); cell && swiped_ != swipeCandidate_) {
            cell->setSwipeOffset(swipeSlide_);
        }
        event->accept();
        return;
    }
    ScrollView::mouseMoveEvent(event);
}

void TableView::mouseReleaseEvent(QMouseEvent *event) {
    if (GestureRecognizer::isCancelledPress(event)) {
        // A gesture of a row (a long press) took the press: no swipe, no selection.
        dropSwipeCandidate();
        ScrollView::mouseReleaseEvent(event);
        return;
    }
    if (!swiping_) {
        ScrollView::mouseReleaseEvent(event);
        return;
    }
    swiping_ = false;
    // This release is not passed to the scroll view, which saw the press, so the press is ended
    // explicitly.
    cancelPress();
    event->accept();
    const int dx = event->globalPosition().toPoint().x() - swipeStart_.x();
    if (swiped_ == swipeCandidate_) {
        // An open row closes on travel of more than 30 to the right: 31 closes it, 30 leaves it
        // open.
        if (dx > kSwipeOpenDistance) {
            hideSwipeActions();
        }
        return;
    }
    // A closed row opens at -31; at -30 or less travel its cell slides back.
    if (dx < -kSwipeOpenDistance) {
        showSwipeActions(swipeCandidate_);
    } else if (TableViewCell *cell = cellForRow(swipeCandidate_)) {
        cell->setSwipeOffset(0);
    }
}

void TableView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // Rows, headers and the strip are widgets of their own, so just the background is painted
    // here.
    p.fillRect(rect(), background_);
}
