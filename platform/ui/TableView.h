#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WeakDelegate.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

class TableView;
class TableViewCell;
class TableSectionIndexView;

// A trailing swipe action of a row (right to left swipe reveals the buttons, first action
// right-most). Tapping one closes the swipe and runs the handler with the row.
struct TableSwipeAction {
    QString title;
    QColor color{255, 59, 48};
    std::function<void(const IndexPath &)> handler;
};

// One change of a table's rows, told once (see TableView::changeRows). `deleted` are places before
// the change, `inserted` places after it; a move takes the row at `from` (a place before) to `to`
// (a place after); `redrawn` are places after the change whose rows the data source asks to be
// drawn again there, as reloadRows does (a moved row's new place among them: it has new content).
struct TableRowMove {
    IndexPath from;
    IndexPath to;
};
struct TableRowChanges {
    QList<IndexPath> deleted;
    QList<IndexPath> inserted;
    QList<TableRowMove> moved;
    QList<IndexPath> redrawn;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    [[nodiscard]] virtual int numberOfSections(TableView *tableView) {
        Q_UNUSED(tableView)
        return 1;
    }
    [[nodiscard]] virtual int numberOfRows(TableView *tableView, int section) = 0;
    // Return tableView->dequeueReusableCell(identifier) or a new cell with that identifier.
    [[nodiscard]] virtual TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) = 0;
    [[nodiscard]] virtual bool canEditRow(TableView *tableView, const IndexPath &path) {
        Q_UNUSED(tableView) Q_UNUSED(path)
        return false;
    }
    // The swipe's delete button ("删除" unless the delegate renames it) was tapped.
    virtual void commitEditingStyle(TableView *tableView, const IndexPath &path) {
        Q_UNUSED(tableView) Q_UNUSED(path)
    }
    // The titles of the section index at the right edge (the address book's A to Z); empty: no
    // index. Asked on reloadData() and reloadSectionIndexTitles().
    [[nodiscard]] virtual QStringList sectionIndexTitles(TableView *tableView) {
        Q_UNUSED(tableView)
        return {};
    }
    // A finger touched the index title `title` at `index` (again on every other title it is
    // dragged to): the section the table moves to the top, negative for none. By default the
    // section with the title's position.
    [[nodiscard]] virtual int sectionForSectionIndexTitle(TableView *tableView, const QString &title,
                                                          int index) {
        Q_UNUSED(tableView) Q_UNUSED(title)
        return index;
    }
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    // Negative: the table's rowHeight().
    [[nodiscard]] virtual int heightForRow(TableView *tableView, const IndexPath &path) {
        Q_UNUSED(tableView) Q_UNUSED(path)
        return -1;
    }
    // Negative: the table's sectionHeaderHeight() / sectionFooterHeight().
    [[nodiscard]] virtual double heightForHeader(TableView *tableView, int section) {
        Q_UNUSED(tableView) Q_UNUSED(section)
        return -1;
    }
    [[nodiscard]] virtual double heightForFooter(TableView *tableView, int section) {
        Q_UNUSED(tableView) Q_UNUSED(section)
        return -1;
    }
    // A new view each time the section's header/footer comes into view (the table owns it and
    // deletes it when it scrolls out or the table reloads). Null: an empty band.
    [[nodiscard]] virtual QWidget *viewForHeader(TableView *tableView, int section) {
        Q_UNUSED(tableView) Q_UNUSED(section)
        return nullptr;
    }
    [[nodiscard]] virtual QWidget *viewForFooter(TableView *tableView, int section) {
        Q_UNUSED(tableView) Q_UNUSED(section)
        return nullptr;
    }
    virtual void willDisplayCell(TableView *tableView, TableViewCell *cell, const IndexPath &path) {
        Q_UNUSED(tableView) Q_UNUSED(cell) Q_UNUSED(path)
    }
    virtual void didSelectRow(TableView *tableView, const IndexPath &path) {
        Q_UNUSED(tableView) Q_UNUSED(path)
    }
    virtual void didDeselectRow(TableView *tableView, const IndexPath &path) {
        Q_UNUSED(tableView) Q_UNUSED(path)
    }
    // Trailing swipe actions; empty: a single delete action when the data source can edit the row.
    [[nodiscard]] virtual QList<TableSwipeAction> trailingSwipeActions(TableView *tableView,
                                                                       const IndexPath &path) {
        Q_UNUSED(tableView) Q_UNUSED(path)
        return {};
    }
    [[nodiscard]] virtual QString titleForDeleteConfirmation(TableView *tableView,
                                                             const IndexPath &path) {
        Q_UNUSED(tableView) Q_UNUSED(path)
        return QStringLiteral("删除");
    }
};

// A list of rows in sections. Only the cells on screen exist as widgets; a cell that scrolls out
// goes to a reuse pool by identifier and the data source gets it back from
// dequeueReusableCell().
//
// Row heights come from the delegate (or rowHeight()) and are kept per row: reloadData() asks
// every row's height again (a 10,000-row table asks 10,000 heights, creates only the cells that
// fit), reloadSections() those of its sections, reloadRows() those of its rows, insertRows() only
// those of the new rows; deleteRows() asks none.
//
// insertRows/deleteRows/moveRow/changeRows/reloadRows change the table in place: the content
// offset stays, the cells on screen whose rows did not change stay as they are (moved to their
// rows' new places, a moved row's cell too), and the data source is asked only for the cells of
// new and redrawn rows that are on screen, and of rows that the change brought into view.
//
// Layout of the content, top to bottom: tableHeaderView, then per section header, rows, footer,
// then tableFooterView. Plain style keeps a section's header pinned at the top while its rows
// scroll under it; grouped style scrolls headers with the rows and has a grey background.
//
// Section index: when the data source gives index titles, a strip at the right edge shows them
// (the cells' content leaves room for it); touching a title, or dragging the finger over the
// strip, brings the section the data source names to the top.
//
// Selection: a tap on a row selects it (single selection) and calls didSelectRow; in editing
// mode with allowsMultipleSelectionDuringEditing taps toggle rows and each cell shows a check
// mark circle. Swiping a row to the left reveals its trailing actions.
//
// A swipe belongs to its row: a swipe under way and an open swipe move with their row when rows
// are inserted, deleted or moved around it and when the row itself moves (the finger keeps moving
// the row it pressed, the buttons stay on the row they were opened on), and an open swipe stays
// open when its row is redrawn or leaves the screen (it shows again when the row comes back
// without a drag, which closes it). Deleting the row or reloadData() ends both; reloadSections()
// closes an open swipe and ends one under way in those sections.
//
// A press belongs to its row too: it taps only the row it went down on, and only when that row is
// still under the finger as it lifts (a row that moved away, was deleted or was reloaded with the
// whole table is not tapped, nor the row that came under the finger instead). A press that went
// down while a swipe was open only closes it, also when the swipe closed before the finger
// lifted (its row deleted or moved away under it): a tap meant for "删除" never opens a row.
class TableView : public ScrollView {
    Q_OBJECT
public:
    enum class Style { Plain, Grouped };
    enum class ScrollPosition { None, Top, Middle, Bottom };
    enum class SeparatorStyle { None, SingleLine };

    explicit TableView(Style style = Style::Plain, QWidget *parent = nullptr);
    ~TableView() override;

    [[nodiscard]] Style style() const { return style_; }
    void setDataSource(TableViewDataSource *dataSource);
    [[nodiscard]] TableViewDataSource *dataSource() const { return dataSource_.get(); }
    void setDelegate(TableViewDelegate *delegate);
    [[nodiscard]] TableViewDelegate *delegate() const { return delegate_.get(); }

    void setRowHeight(int height);
    [[nodiscard]] int rowHeight() const { return rowHeight_; }
    void setSectionHeaderHeight(double height);
    [[nodiscard]] double sectionHeaderHeight() const { return headerHeight_; }
    void setSectionFooterHeight(double height);
    [[nodiscard]] double sectionFooterHeight() const { return footerHeight_; }

    void setSeparatorStyle(SeparatorStyle style);
    [[nodiscard]] SeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorColor(const QColor &color);
    [[nodiscard]] QColor separatorColor() const { return separatorColor_; }
    void setBackgroundColor(const QColor &color);

    // Owned by the table; its height is kept, its width follows the table.
    void setTableHeaderView(QWidget *view);
    [[nodiscard]] QWidget *tableHeaderView() const { return tableHeader_; }
    void setTableFooterView(QWidget *view);
    [[nodiscard]] QWidget *tableFooterView() const { return tableFooter_; }

    // A pooled cell with that identifier (prepared for reuse), or null.
    [[nodiscard]] TableViewCell *dequeueReusableCell(const QString &identifier);
    // With a factory registered, dequeueReusableCell(identifier, path) never returns null; a cell
    // the factory makes belongs to the table at once (hidden until placed), even when it is asked
    // for outside a layout pass.
    void registerCell(const QString &identifier, std::function<TableViewCell *()> factory);
    [[nodiscard]] TableViewCell *dequeueReusableCell(const QString &identifier, const IndexPath &path);

    void reloadData();
    void reloadRows(const QList<IndexPath> &paths);
    // The number of sections must not have changed (else the whole table reloads).
    void reloadSections(const QList<int> &sections);
    // The data source must already report the new counts (else the whole table reloads). Inserted
    // paths are the rows' places after the insertion, deleted ones their places before.
    void insertRows(const QList<IndexPath> &paths);
    void deleteRows(const QList<IndexPath> &paths);
    // Both as one change: `deleted` are places before it, `inserted` places after it, and the data
    // source reports the counts after both. The table lays out once, so no row is asked for that
    // only the deletion would have brought into view. A row that moves is better told as a move.
    void deleteAndInsertRows(const QList<IndexPath> &deleted, const QList<IndexPath> &inserted);
    // The row at `from` (its place before) now stands at `to` (its place after): it keeps its cell,
    // its selection, its swipe (open or under way) and a finger's press, at its new place.
    void moveRow(const IndexPath &from, const IndexPath &to);
    // Deletions, insertions, moves and redrawn rows as one change, laid out once; the data source
    // reports the counts after it. A change that does not add up (a place out of range, a row
    // both deleted and moved, two rows for one place) reloads the whole table.
    void changeRows(const TableRowChanges &changes);

    [[nodiscard]] int numberOfSections() const;
    [[nodiscard]] int numberOfRows(int section) const;

    // Geometry in content coordinates.
    [[nodiscard]] QRect rectForRow(const IndexPath &path) const;
    [[nodiscard]] QRect rectForHeader(int section) const;
    [[nodiscard]] QRect rectForFooter(int section) const;
    [[nodiscard]] QRect rectForSection(int section) const;
    // The row at a point of the content; invalid ({-1, -1}) when none.
    [[nodiscard]] IndexPath indexPathForRowAt(const QPoint &contentPoint) const;
    [[nodiscard]] IndexPath indexPathForCell(const TableViewCell *cell) const;

    void scrollToRow(const IndexPath &path, ScrollPosition position, bool animated);

    // Cells on screen; cellForRow gives null for a row that is not on screen.
    [[nodiscard]] QList<TableViewCell *> visibleCells() const;
    [[nodiscard]] QList<IndexPath> indexPathsForVisibleRows() const;
    [[nodiscard]] TableViewCell *cellForRow(const IndexPath &path) const;
    // The header/footer view of a section on screen, or null.
    [[nodiscard]] QWidget *headerView(int section) const;
    [[nodiscard]] QWidget *footerView(int section) const;

    // Selection.
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    void setAllowsMultipleSelectionDuringEditing(bool allows) { multiEditing_ = allows; }
    [[nodiscard]] bool allowsMultipleSelectionDuringEditing() const { return multiEditing_; }
    void selectRow(const IndexPath &path, bool animated, ScrollPosition position);
    void deselectRow(const IndexPath &path, bool animated);
    [[nodiscard]] IndexPath indexPathForSelectedRow() const;  // invalid when none
    [[nodiscard]] QList<IndexPath> indexPathsForSelectedRows() const;  // sorted

    // Editing mode (multi-selection when allowed).
    void setEditing(bool editing, bool animated = false);
    [[nodiscard]] bool isEditing() const { return editing_; }

    // Swipe actions: open on a row as a left swipe of its cell does, and close.
    void showSwipeActions(const IndexPath &path);
    void hideSwipeActions();
    [[nodiscard]] IndexPath swipedRow() const { return swiped_; }
    // The titles of the open swipe's buttons, right-most first.
    [[nodiscard]] QStringList swipeActionTitles() const;
    // Runs the open swipe's action with that title; false when there is none.
    bool tapSwipeAction(const QString &title);

    // Section index.
    void reloadSectionIndexTitles();
    [[nodiscard]] QStringList sectionIndexTitles() const { return indexTitles_; }
    void setSectionIndexColor(const QColor &color);
    [[nodiscard]] QColor sectionIndexColor() const { return indexColor_; }
    void setSectionIndexBackgroundColor(const QColor &color);
    [[nodiscard]] QColor sectionIndexBackgroundColor() const { return indexBackground_; }
    // The strip (null until the data source gives titles) and where a title stands on it, in the
    // strip's coordinates (empty when there is no such title).
    [[nodiscard]] QWidget *sectionIndexView() const;
    [[nodiscard]] QRect rectForSectionIndexTitle(int index) const;

    // How many cell widgets the table has created in its life (visible + pooled + dropped).
    [[nodiscard]] int createdCellCount() const { return createdCells_; }
    // How many row heights and cells the table has asked its delegate and data source for.
    [[nodiscard]] int heightQueryCount() const { return heightQueries_; }
    [[nodiscard]] int cellRequestCount() const { return cellRequests_; }

signals:
    void rowSelected(const IndexPath &path);

protected:
    void layoutContent() override;
    void tapAt(const QPoint &point) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void notePressInside(const QPoint &globalPos, QWidget *target) override;
    void paintEvent(QPaintEvent *event) override;

private:
    friend class TableViewCell;
    friend class TableSectionIndexView;
    void dropSwipeCandidate();
    struct Section {
        int headerHeight = 0;
        int footerHeight = 0;
        int top = 0;               // content y of the header
        std::vector<int> rowTops;  // content y of each row, relative to the section's first row
        std::vector<int> heights;
        int rowsHeight = 0;
    };
    void ensureLayout() const;
    void rebuildLayout() const;
    void fillSection(int section) const;
    void recomputeTops() const;
    [[nodiscard]] int askHeight(const IndexPath &path) const;
    [[nodiscard]] bool countsMatchDataSource();
    // The rows' heights, the cells on screen, the selection, the swipe and the press follow the
    // change; false (nothing changed) when it does not add up.
    [[nodiscard]] bool applyRowChanges(const TableRowChanges &changes);
    // Lays the table out after a change (or reloads it when the data source's counts do not
    // match).
    void finishRowChange();
    // Opens the swipe of swiped_ on its cell, made anew (a row redrawn or come back on screen).
    void reopenSwipe();
    void recycle(TableViewCell *cell);
    void enqueue(TableViewCell *cell);
    void recycleAll();
    void dropHeaders();
    void dropHeaderAndFooter(int section);
    void placeSectionIndex();
    void sectionIndexTouched(int index);
    [[nodiscard]] int indexRoom() const;
    void placeCell(TableViewCell *cell, const IndexPath &path);
    [[nodiscard]] QList<TableSwipeAction> actionsFor(const IndexPath &path);
    void applySelectionToCell(TableViewCell *cell, const IndexPath &path);
    [[nodiscard]] int contentTopOfSections() const;

    Style style_;
    WeakDelegate<TableViewDataSource> dataSource_;
    WeakDelegate<TableViewDelegate> delegate_;
    int rowHeight_ = 44;
    double headerHeight_ = -1;  // negative: style default (plain 0 without a view, grouped 18)
    double footerHeight_ = -1;
    SeparatorStyle separatorStyle_ = SeparatorStyle::SingleLine;
    QColor separatorColor_{200, 199, 204};
    QColor background_;
    QPointer<QWidget> tableHeader_;
    QPointer<QWidget> tableFooter_;

    mutable std::vector<Section> sections_;
    mutable bool layoutDirty_ = true;
    mutable int heightQueries_ = 0;
    int createdCells_ = 0;
    int cellRequests_ = 0;

    std::map<IndexPath, TableViewCell *> visible_;
    QHash<QString, QList<TableViewCell *>> pool_;
    QHash<QString, std::function<TableViewCell *()>> factories_;
    std::map<int, QPointer<QWidget>> headers_;
    std::map<int, QPointer<QWidget>> footers_;

    QList<IndexPath> selected_;
    bool allowsSelection_ = true;
    bool multiEditing_ = false;
    bool editing_ = false;

    QStringList indexTitles_;
    TableSectionIndexView *indexView_ = nullptr;
    QColor indexColor_{0, 122, 255};
    QColor indexBackground_{Qt::transparent};

    IndexPath swiped_{-1, -1};
    QList<TableSwipeAction> swipeActions_;
    // Horizontal swipe tracking on a row.
    IndexPath swipeCandidate_{-1, -1};
    // The row the finger went down on (followed through row changes) and whether a swipe was open
    // then: what a tap may act on.
    IndexPath pressedRow_{-1, -1};
    bool pressedWithSwipeOpen_ = false;
    QPoint swipeStart_;
    int swipeSlide_ = 0;  // how far the finger has slid the row so far (<= 0)
    bool swiping_ = false;
    bool inLayout_ = false;
};
