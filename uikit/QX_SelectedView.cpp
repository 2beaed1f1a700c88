/*
 * Shows a bottom sheet with up to three linked lists or a date picker, and hands the choice to
 * callbacks as text. In the list form, rows_, tables_ and scrollViews_ share one index, and a
 * list's scroll offset is its selection. Scroll callbacks snap a list to a whole row, then
 * calculationContentOffsetWithScrollView refills the lists that depend on it. Completing reads the
 * offsets, calls the callbacks and then removes the sheet; a tap on the dimmed area removes it
 * without calling them. The geometry set in the constructors is replaced by placeOverWindow when
 * the sheet is shown.
 */
#include "uikit/QX_SelectedView.h"

#include "platform/ui/Application.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/ScreenBound.h"
#include "platform/ui/Window.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitPickerToolbar.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/UIView_Common.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPaintEvent>

namespace {

constexpr int kNavigationBarHeight = UIView_Common::kNavigationBarHeight;
constexpr int kHeaderHeight = 40;
constexpr int kDatePickerHeight = 200;
// The list's first row sits this far down in its scroll area, so that a list at offset n × 40
// shows row n at 80-120 of the list area, centred on the clear band (90-110).
constexpr int kTableTop = 80;
// Added below the rows so that the last one can reach the clear band. The last of n rows needs
// offset (n − 1) × 40, and content of n × 40 + 200 allows that in a scroll area up to 240 high.
constexpr int kExtraContent = 200;

QX_SelectedView::AreaCodeResolver &areaCodeResolver() {
    static QX_SelectedView::AreaCodeResolver resolver;
    return resolver;
}

// The rows of one list: white, 40 points each, text centred.
class ListRowsView final : public QWidget {
public:
    explicit ListRowsView(QWidget *parent) : QWidget(parent) {
        // Tells Qt that paintEvent covers every pixel itself, which is why it must begin by
        // filling the exposed area with white.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void setRows(const QStringList &rows) {
        rows_ = rows;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override {
        QPainter painter(this);
        painter.fillRect(event->rect(), Qt::white);
        painter.setFont(QX_KitScreen::systemFont(17));
        painter.setPen(Qt::black);
        // Draws just the rows that the exposed area touches: from y 85 to 130 these are 85 / 40 =
        // 2 to 130 / 40 = 3. Without rows, last is −1 and the loop does not run.
        const int first = qMax(0, event->rect().top() / QX_SelectedView::kRowHeight);
        const int last = qMin(int(rows_.size()) - 1, event->rect().bottom() / QX_SelectedView::kRowHeight);
        for (int row = first; row <= last; ++row) {
            const QRect cell(0, row * QX_SelectedView::kRowHeight, width(), QX_SelectedView::kRowHeight);
            painter.drawText(cell.adjusted(8, 0, -8, 0), Qt::AlignCenter,
                             painter.fontMetrics().elidedText(rows_.at(row), Qt::ElideRight,
                                                              cell.width() - 16));
        }
    }

private:
    QStringList rows_;
};

// The white veils above and below the clear band; touches go through them to the lists.
class BandMask final : public QWidget {
public:
    explicit BandMask(const QRect &frame, QWidget *parent) : QWidget(parent) {
        setGeometry(frame);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(255, 255, 255, 191));
    }
};

// A list of the sheet. As on a phone's wheel, a tap on a row in view turns the list to that row.
class ListScrollView final : public ScrollView {
public:
    ListScrollView(std::function<void(int row)> tapped, QWidget *parent)
        : ScrollView(parent), tapped_(std::move(tapped)) {}

    // Turns a point in the view into a row. With the list at offset 40, a tap at y 130 gives 130 +
    // 40 − 80 = 90, so row 2. The sign is tested before dividing, because −10 / 40 is 0 in C++ and
    // would select the first row. A row past the end is left to the callback to reject.
    void tapAt(const QPoint &point) override {
        const int y = point.y() + contentOffset().y() - kTableTop;
        if (y >= 0 && tapped_) {
            tapped_(y / QX_SelectedView::kRowHeight);
        }
    }

private:
    std::function<void(int row)> tapped_;
};

QX_KitButton *makeDimmingButton(QWidget *parent, const QRect &frame) {
    auto *button = new QX_KitButton(parent);
    button->setObjectName(QStringLiteral("sheetDimming"));
    button->setGeometry(frame);
    button->setBackgroundColor(QColor(0, 0, 0, 77));
    // A tap on the dimmed area leaves; the keys leave with Escape and pass over it.
    Overlay::passOver(button);
    return button;
}

}  // namespace

// Sets one resolver for all sheets. It is looked up when a choice is completed, so a change also
// applies to a sheet that is already open.
void QX_SelectedView::setAreaCodeResolver(AreaCodeResolver resolver) {
    areaCodeResolver() = std::move(resolver);
}

// Merges rows of up to three titles into a tree, keeping the order in which titles first appear.
// The rows {A, B, C} and {A, B, D} give one A holding one B, which holds C and D. An empty or
// absent title ends its row at that level, and a row without a first title is skipped.
QList<QX_SelectedView::Item> QX_SelectedView::areaTree(const QList<QStringList> &rows) {
    QList<Item> tree;
    // Finds or appends an item and returns a reference into the list. Appending to the same list
    // again may move its items, so the reference is good until then; the loop below only appends
    // to deeper lists while it holds one.
    auto childNamed = [](QList<Item> &items, const QString &title) -> Item & {
        for (Item &item : items) {
            if (item.title == title) {
                return item;
            }
        }
        items.append(Item{title, {}});
        return items.last();
    };
    for (const QStringList &row : rows) {
        if (row.isEmpty() || row.at(0).isEmpty()) {
            continue;
        }
        Item &province = childNamed(tree, row.at(0));
        if (row.size() < 2 || row.at(1).isEmpty()) {
            continue;
        }
        Item &city = childNamed(province.children, row.at(1));
        if (row.size() < 3 || row.at(2).isEmpty()) {
            continue;
        }
        childNamed(city.children, row.at(2));
    }
    return tree;
}

QX_SelectedView::QX_SelectedView(quint64 viewType, quint64 moveType, const QList<Item> &datasource,
                                 const QStringList &currentSelected, QWidget *parent)
    : QWidget(parent) {
    setGeometry(0, 0, QX_KitScreen::width(), QX_KitScreen::height() - kNavigationBarHeight);
    layoutRemoveButton();
    addListTableViewsWithViewType(viewType, moveType, datasource, currentSelected);
    holdTheKeyboard();
}

// Wraps each string in an item without children and delegates to the tree form. The lambda is
// called on the spot, so capturing datasource by reference is enough.
QX_SelectedView::QX_SelectedView(quint64 viewType, quint64 moveType, const QStringList &datasource,
                                 const QStringList &currentSelected, QWidget *parent)
    : QX_SelectedView(viewType, moveType,
                      [&datasource] {
                          QList<Item> items;
                          for (const QString &text : datasource) {
                              items.append(Item{text, {}});
                          }
                          return items;
                      }(),
                      currentSelected, parent) {}

// The date form has a toolbar and a picker in place of the panel, title and completion button,
// which is why the methods shared by both forms test those pointers before use.
QX_SelectedView::QX_SelectedView(const QString &titleText, const QDateTime &date,
                                 QX_KitDatePicker::Mode datePickerMode, QWidget *parent)
    : QWidget(parent), dateForm_(true) {
    setGeometry(0, 0, QX_KitScreen::width(), QX_KitScreen::height() - kNavigationBarHeight);
    layoutRemoveButton();
    setUpDatePickerWithDatePickerMode(datePickerMode, date);
    setUpToolBarWithTitle(titleText);
    holdTheKeyboard();
}

void QX_SelectedView::holdTheKeyboard() {
    // Enter completes as the completion button does (never while a list still moves), Escape
    // leaves as a tap on the dimmed area does.
    Overlay::install(this, {[this] {
                                if (dateForm_ || (completeButton_ && completeButton_->isEnabled())) {
                                    completeButtonAction();
                                }
                            },
                            [this] { removeAction(); }});
}

void QX_SelectedView::layoutRemoveButton() {
    const int w = QX_KitScreen::width();
    const int h = QX_KitScreen::height();
    backButton_ = makeDimmingButton(this, QRect(0, 0, w, h - kNavigationBarHeight - kPanelHeight));
    connect(backButton_, &QAbstractButton::clicked, this, &QX_SelectedView::removeAction);
}

// Builds the panel first and fills it last. viewType 0, 1 or 2 gives one, two or three lists;
// another value gives a panel without lists. moveType is kept for
// calculationContentOffsetWithScrollView, where it decides which lists follow which.
void QX_SelectedView::addListTableViewsWithViewType(quint64 viewType, quint64 moveType,
                                                    const QList<Item> &datasource,
                                                    const QStringList &current) {
    viewTypes_ = viewType;
    moveTypes_ = moveType;
    allDatasourceArray_ = datasource;

    const int w = QX_KitScreen::width();
    const int h = QX_KitScreen::height();
    backGroundView_ = new QWidget(this);
    backGroundView_->setObjectName(QStringLiteral("sheetPanel"));
    backGroundView_->setGeometry(0, h - kNavigationBarHeight - kPanelHeight, w, kPanelHeight);
    backGroundView_->setAutoFillBackground(true);
    QPalette white = backGroundView_->palette();
    white.setColor(QPalette::Window, Qt::white);
    backGroundView_->setPalette(white);

    titleLabel_ = new QLabel(backGroundView_);
    titleLabel_->setObjectName(QStringLiteral("sheetTitle"));
    titleLabel_->setGeometry(10, 0, w / 2, 39);
    titleLabel_->setAutoFillBackground(true);
    titleLabel_->setFont(QX_KitScreen::systemFont(16));
    QPalette titlePalette = titleLabel_->palette();
    titlePalette.setColor(QPalette::Window, Qt::white);
    titlePalette.setColor(QPalette::WindowText, QX_KitScreen::accentBlue());
    titleLabel_->setPalette(titlePalette);

    completeButton_ = new QX_KitButton(backGroundView_);
    completeButton_->setObjectName(QStringLiteral("sheetComplete"));
    completeButton_->setGeometry(w - 60, 0, 50, 39);
    completeButton_->setFont(QX_KitScreen::systemFont(16));
    completeButton_->setTitleColor(QX_KitScreen::accentBlue());
    completeButton_->setTitleColor(QX_KitScreen::rgb(52, 141, 254, 0.4),
                                   QX_KitButton::State::Disabled);
    connect(completeButton_, &QAbstractButton::clicked, this, &QX_SelectedView::completeButtonAction);

    auto *line = new QWidget(backGroundView_);
    line->setGeometry(0, 39, w, 1);
    line->setAutoFillBackground(true);
    QPalette linePalette = line->palette();
    linePalette.setColor(QPalette::Window, QX_KitScreen::separatorGrey());
    line->setPalette(linePalette);

    auto *listArea = new QWidget(backGroundView_);
    listArea->setObjectName(QStringLiteral("sheetListArea"));
    // As high as the whole panel although it starts 40 points down, so its lowest 40 points fall
    // outside the panel and are clipped.
    listArea->setGeometry(0, kHeaderHeight, w, kPanelHeight);

    int lists = 0;
    if (viewType == 0) {
        lists = 1;
    } else if (viewType == 1) {
        lists = 2;
    } else if (viewType == 2) {
        lists = 3;
    }
    if (lists > 0) {
        listViewWidth_ = double(w) / lists;
        // The first index is the number of lists minus one, the second the list's position: the
        // middle one of three lists has scroll tag 331 and table tag 311.
        static const int kScrollTags[3][3] = {{100, 0, 0}, {220, 221, 0}, {330, 331, 332}};
        static const int kTableTags[3][3] = {{110, 0, 0}, {210, 211, 0}, {310, 311, 312}};
        for (int i = 0; i < lists; ++i) {
            auto *scrollView = new ListScrollView(
                [this, i](int row) {
                    // A tap can land in the empty space below the last row, which has no row to
                    // turn to.
                    if (row < rows_[i].size()) {
                        scrollListToRow(i, row, true);
                    }
                },
                listArea);
            // Both edges are rounded, not the width, so neighbouring columns meet without a gap or
            // overlap. A width of 320 in three lists gives edges 0, 107, 213 and 320, so columns
            // of 107, 106 and 107.
            const int x = qRound(i * listViewWidth_);
            const int columnWidth = qRound((i + 1) * listViewWidth_) - x;
            scrollView->setGeometry(x, 0, columnWidth, kPanelHeight);
            auto *table = new ListRowsView(scrollView->contentView());
            setScrollView(scrollView, kScrollTags[lists - 1][i], table, kTableTags[lists - 1][i]);
            scrollViews_[i] = scrollView;
            tables_[i] = table;
            setRows(i, {});
        }
    }
    // Created after the lists so that the veils stack above them. They leave y 90 to 110 uncovered
    // and stop 10 points short of the right edge.
    new BandMask(QRect(0, 0, w - 10, 90), listArea);
    new BandMask(QRect(0, 110, w - 10, 130), listArea);

    // Has to come last: it fills and scrolls the lists made above.
    setListTableViewWithViewType(current);
}

void QX_SelectedView::setScrollView(ScrollView *scrollView, int scrollTag, QWidget *table,
                                    int tableTag) {
    scrollView->setObjectName(QStringLiteral("sheetList%1").arg(scrollTag));
    // Kept as a dynamic property, which scrollViewWithTag and tableViewWithTag read back.
    scrollView->setProperty("tag", scrollTag);
    scrollView->setDelegate(this);
    scrollView->setBounces(false);
    scrollView->setShowsVerticalScrollIndicator(false);
    table->setObjectName(QStringLiteral("sheetTable%1").arg(tableTag));
    table->setProperty("tag", tableTag);
}

QStringList QX_SelectedView::titlesOf(const QList<Item> &items) {
    QStringList titles;
    titles.reserve(items.size());
    for (const Item &item : items) {
        titles.append(item.title);
    }
    return titles;
}

// Returns null when no title matches. The result points into items, so it is valid as long as that
// list lives and stays unchanged.
const QX_SelectedView::Item *QX_SelectedView::lastItemTitled(const QList<Item> &items,
                                                             const QString &title) const {
    // With repeated keys the last one wins, as when several one-key dictionaries are merged.
    const Item *found = nullptr;
    for (const Item &item : items) {
        if (item.title == title) {
            found = &item;
        }
    }
    return found;
}

// Fills the lists from left to right, because the rows of a dependent list come from the row
// chosen before it. The first entry of current selects in the first list and the last entry in the
// last list; with three lists the second entry selects in the middle.
void QX_SelectedView::setListTableViewWithViewType(const QStringList &current) {
    const bool hasCurrent = !current.isEmpty();
    // A value that is not in the list gives −1 from indexOf and so falls back to row 0.
    auto rowOf = [](const QStringList &rows, const QString &value) {
        return qMax(0, int(rows.indexOf(value)));
    };
    if (viewTypes_ == 0) {
        setRows(0, titlesOf(allDatasourceArray_));
        if (hasCurrent) {
            scrollListToRow(0, rowOf(rows_[0], current.first()), true);
        }
    } else if (viewTypes_ == 1) {
        setRows(0, titlesOf(allDatasourceArray_));
        // Recorded before scrolling. When the animation ends on this row,
        // calculationContentOffsetWithScrollView sees no change and leaves the second list at its
        // preselected row instead of sending it to the top.
        currentListOneIndex_ = hasCurrent ? rowOf(rows_[0], current.first()) : 0;
        scrollListToRow(0, int(currentListOneIndex_), true);
        const Item *first = lastItemTitled(allDatasourceArray_, rows_[0].value(int(currentListOneIndex_)));
        setRows(1, first ? titlesOf(first->children) : QStringList());
        if (hasCurrent) {
            scrollListToRow(1, rowOf(rows_[1], current.last()), true);
        }
    } else if (viewTypes_ == 2) {
        setRows(0, titlesOf(allDatasourceArray_));
        // Remembered ahead of the scroll for the same reason as in the two-list form: arriving at
        // this row must not count as a new choice.
        currentThreeOneIndex_ = hasCurrent ? rowOf(rows_[0], current.first()) : 0;
        scrollListToRow(0, int(currentThreeOneIndex_), true);
        const Item *province =
            lastItemTitled(allDatasourceArray_, rows_[0].value(int(currentThreeOneIndex_)));
        const QList<Item> cities = province ? province->children : QList<Item>();
        setRows(1, titlesOf(cities));
        const Item *city = nullptr;
        if (hasCurrent) {
            city = lastItemTitled(cities, current.value(1));
        } else if (!cities.isEmpty()) {
            city = &cities.first();
        }
        setRows(2, city ? titlesOf(city->children) : QStringList());
        currentThreeTwoIndex_ = hasCurrent ? rowOf(rows_[1], current.value(1)) : 0;
        scrollListToRow(1, int(currentThreeTwoIndex_), true);
        if (hasCurrent) {
            scrollListToRow(2, rowOf(rows_[2], current.last()), true);
        }
    }
}

// Replaces a list's rows and resizes its table and content; a list that was not built is ignored.
// Five rows make a table 200 high at y 80 and content 400 high. The content size limits how far
// the list can scroll, so rows have to be set before scrollListToRow is called.
void QX_SelectedView::setRows(int list, const QStringList &rows) {
    if (list < 0 || list >= 3 || !scrollViews_[list]) {
        return;
    }
    rows_[list] = rows;
    // The cast relies on addListTableViewsWithViewType, which puts ListRowsView objects into
    // tables_.
    auto *table = static_cast<ListRowsView *>(tables_[list]);
    const int columnWidth = scrollViews_[list]->width();
    table->setRows(rows);
    table->setGeometry(0, kTableTop, columnWidth, int(rows.size()) * kRowHeight);
    scrollViews_[list]->setContentSize(
        QSize(columnWidth, int(rows.size()) * kRowHeight + kExtraContent));
}

// Row 3 means offset 120, limited to what the content allows. If the list already stands there no
// scroll is started. The list index is not checked, so callers must pass 0 to 2.
void QX_SelectedView::scrollListToRow(int list, int row, bool animated) {
    ScrollView *scrollView = scrollViews_[list];
    if (!scrollView) {
        return;
    }
    const int maxOffset = qMax(0, scrollView->maximumContentOffset().y());
    const QPoint target(0, qBound(0, row * kRowHeight, maxOffset));
    if (target != scrollView->contentOffset()) {
        scrollView->setContentOffset(target, animated);
    }
}

int QX_SelectedView::listOf(const ScrollView *scrollView) const {
    for (int i = 0; i < 3; ++i) {
        if (scrollViews_[i] && scrollViews_[i] == scrollView) {
            return i;
        }
    }
    return -1;
}

// Moves a list to the nearest row, a remainder of exactly 20 going back. Offset 95 leaves 15 and
// returns to 80; offset 105 leaves 25 and goes on to 120. An offset already on a row starts no
// scroll.
void QX_SelectedView::SetOnlyMakeContentOffsetWithScrollView(ScrollView *scrollView) {
    const int y = scrollView->contentOffset().y();
    const int r = y % kRowHeight;
    int target = y;
    if (r >= 1 && r <= 20) {
        target = y - r;
    } else if (r >= 21) {
        target = y + (kRowHeight - r);
    }
    if (target != y) {
        scrollView->setContentOffset(QPoint(scrollView->contentOffset().x(), target), true);
    }
}

// Refills the lists that depend on the one that moved. With two lists and moveType 1, the first
// drives the second. With three, moveType 1 links first to second, 3 links second to third, and 2
// links both pairs. An unchanged row returns early, so settling on the same row does not reset the
// choices in the dependent lists.
void QX_SelectedView::calculationContentOffsetWithScrollView(ScrollView *scrollView) {
    const int list = listOf(scrollView);
    if (list < 0) {
        return;
    }
    const qint64 index = qMax(0, scrollView->contentOffset().y()) / kRowHeight;
    if (viewTypes_ == 1 && moveTypes_ == 1 && list == 0) {
        if (index == currentListOneIndex_) {
            return;
        }
        currentListOneIndex_ = index;
        const Item *item = lastItemTitled(allDatasourceArray_, rows_[0].value(int(index)));
        setRows(1, item ? titlesOf(item->children) : QStringList());
        scrollListToRow(1, 0, true);
    } else if (viewTypes_ == 2 && (moveTypes_ == 1 || moveTypes_ == 2) && list == 0) {
        if (index == currentThreeOneIndex_) {
            return;
        }
        currentThreeOneIndex_ = index;
        const Item *province = lastItemTitled(allDatasourceArray_, rows_[0].value(int(index)));
        const QList<Item> cities = province ? province->children : QList<Item>();
        setRows(1, titlesOf(cities));
        // The second list is about to go to its first row, so the third shows the children of the
        // first city to match.
        if (moveTypes_ == 2) {
            setRows(2, cities.isEmpty() ? QStringList() : titlesOf(cities.first().children));
        }
        listTwoRefreshAndScrollToPosition();
        if (moveTypes_ == 2) {
            listThressRefreshAndScrollToPosition();
        }
    } else if (viewTypes_ == 2 && (moveTypes_ == 2 || moveTypes_ == 3) && list == 1) {
        if (index == currentThreeTwoIndex_) {
            return;
        }
        currentThreeTwoIndex_ = index;
        // The parent's title comes from the remembered row of the first list, not from its current
        // offset.
        getDatasourceWithKey(rows_[0].value(int(currentThreeOneIndex_)), index);
        listThressRefreshAndScrollToPosition();
    }
}

// Sets the second list's rows again along with the third's. An index outside the cities leaves the
// third list as it was.
void QX_SelectedView::getDatasourceWithKey(const QString &key, qint64 index) {
    const Item *province = lastItemTitled(allDatasourceArray_, key);
    const QList<Item> cities = province ? province->children : QList<Item>();
    setRows(1, titlesOf(cities));
    if (index >= 0 && index < cities.size()) {
        setRows(2, titlesOf(cities.at(int(index)).children));
    }
}

// rows_[1] already holds the new rows; setting them again repeats the layout before the list goes
// back to its first row.
void QX_SelectedView::listTwoRefreshAndScrollToPosition() {
    setRows(1, rows_[1]);
    scrollListToRow(1, 0, true);
}

void QX_SelectedView::listThressRefreshAndScrollToPosition() {
    setRows(2, rows_[2]);
    scrollListToRow(2, 0, true);
}

// Blocks completion while a list moves, so neither the button nor Enter can take a row that is
// passing by. The callbacks for the end of a movement allow it again.
void QX_SelectedView::scrollViewDidScroll(ScrollView *) {
    if (completeButton_) {
        completeButton_->setEnabled(false);
    }
}

void QX_SelectedView::scrollViewWillBeginDragging(ScrollView *scrollView) {
    if (completeButton_) {
        completeButton_->setEnabled(true);
    }
    SetOnlyMakeContentOffsetWithScrollView(scrollView);
    calculationContentOffsetWithScrollView(scrollView);
}

// The row is worked out right after the snap is requested, so it may still be the old side's: at
// offset 105 it is row 2 while the snap heads for 120. scrollViewDidEndScrollingAnimation then
// repeats the calculation with row 3.
void QX_SelectedView::scrollViewDidEndDragging(ScrollView *scrollView, bool) {
    SetOnlyMakeContentOffsetWithScrollView(scrollView);
    calculationContentOffsetWithScrollView(scrollView);
    if (completeButton_) {
        completeButton_->setEnabled(true);
    }
}

// The button is enabled before snapping, so that movement reported by the snap can disable it
// again until the animation ends.
void QX_SelectedView::scrollViewDidEndDecelerating(ScrollView *scrollView) {
    if (completeButton_) {
        completeButton_->setEnabled(true);
    }
    SetOnlyMakeContentOffsetWithScrollView(scrollView);
    calculationContentOffsetWithScrollView(scrollView);
}

// Does not snap: this ends a scroll the sheet itself aimed at a row, so only the dependent lists
// remain to be updated.
void QX_SelectedView::scrollViewDidEndScrollingAnimation(ScrollView *scrollView) {
    if (completeButton_) {
        completeButton_->setEnabled(true);
    }
    calculationContentOffsetWithScrollView(scrollView);
}

int QX_SelectedView::listCount() const {
    int count = 0;
    for (ScrollView *scrollView : scrollViews_) {
        count += scrollView ? 1 : 0;
    }
    return count;
}

QStringList QX_SelectedView::rowsOfList(int list) const {
    return (list >= 0 && list < 3) ? rows_[list] : QStringList();
}

ScrollView *QX_SelectedView::scrollViewOfList(int list) const {
    return (list >= 0 && list < 3) ? scrollViews_[list] : nullptr;
}

ScrollView *QX_SelectedView::scrollViewWithTag(int tag) const {
    for (ScrollView *scrollView : scrollViews_) {
        if (scrollView && scrollView->property("tag").toInt() == tag) {
            return scrollView;
        }
    }
    return nullptr;
}

QWidget *QX_SelectedView::tableViewWithTag(int tag) const {
    for (QWidget *table : tables_) {
        if (table && table->property("tag").toInt() == tag) {
            return table;
        }
    }
    return nullptr;
}

// Derived from the offset, rounded down to a whole row; −1 means there is no such list. An empty
// list still gives row 0, so callers compare the result with the number of rows.
int QX_SelectedView::chosenRowOfList(int list) const {
    ScrollView *scrollView = scrollViewOfList(list);
    return scrollView ? qMax(0, scrollView->contentOffset().y()) / kRowHeight : -1;
}

QString QX_SelectedView::chosenTextOfList(int list) const {
    const int row = chosenRowOfList(list);
    // The test for row >= 0 comes first because it also rules out an invalid list index before
    // rows_ is read.
    return (row >= 0 && row < rows_[list].size()) ? rows_[list].at(row) : QString();
}

// Affects the list form; the date form takes its title when its toolbar is built.
void QX_SelectedView::setViewTitleWithTitleString(const QString &title,
                                                  const QString &completedButtonTitle) {
    if (titleLabel_) {
        titleLabel_->setText(title);
    }
    if (completeButton_) {
        completeButton_->setTitle(completedButtonTitle);
    }
}

// Both frames are in the sheet's present coordinates and may reach outside it. In a 320 × 504
// sheet, a button frame starting at y −64 gives a shift of 64: the sheet moves up by 64 and
// becomes 568 high, while its children move down by 64 inside it and so stay in place on screen.
void QX_SelectedView::setBackGroundViewFrame(const QRect &backGroundViewFrame,
                                             const QRect &backButtonFrame) {
    // A widget shows and takes touches only inside its own rectangle, so the sheet grows to hold
    // the panel and the dimming button wherever they go (over the whole window, the panel reaches
    // below the sheet's first frame).
    QRect needed = rect().united(backButtonFrame);
    if (backGroundView_) {
        needed = needed.united(backGroundViewFrame);
    }
    const QPoint shift = -needed.topLeft();  // children keep their place on screen
    if (needed != rect()) {
        // Moves the direct children that get no new frame below, such as a toolbar or date picker;
        // the panel and the button are placed explicitly afterwards.
        for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            child->move(child->pos() + shift);
        }
        setGeometry(QRect(pos() - shift, needed.size()));
    }
    if (backGroundView_) {
        backGroundView_->setGeometry(backGroundViewFrame.translated(shift));
    }
    backButton_->setGeometry(backButtonFrame.translated(shift));
}

void QX_SelectedView::setUpDatePickerWithDatePickerMode(QX_KitDatePicker::Mode mode,
                                                       const QDateTime &date) {
    const int w = QX_KitScreen::width();
    const int h = QX_KitScreen::height();
    datePicker_ = new QX_KitDatePicker(mode, this);
    datePicker_->setObjectName(QStringLiteral("sheetDatePicker"));
    datePicker_->setGeometry(0, h - kNavigationBarHeight - kDatePickerHeight, w, kDatePickerHeight);
    datePicker_->setLocale(QLocale(QStringLiteral("zh_CN")));
    // An invalid date leaves the picker at the date it starts with.
    if (date.isValid()) {
        // The day and time the date reads in its own zone, whatever the device's: a row's date
        // comes as read in GMT (NSDate_Common::stringToDate), and in a zone behind GMT its local
        // time is the evening before.
        datePicker_->setDate(QDateTime(date.date(), date.time()));
    }
}

void QX_SelectedView::setUpToolBarWithTitle(const QString &title) {
    const int w = QX_KitScreen::width();
    const int h = QX_KitScreen::height();
    toolbar_ = new QX_KitPickerToolbar(title, this);
    toolbar_->setGeometry(0, h - kNavigationBarHeight - kPanelHeight, w, kHeaderHeight);
    connect(toolbar_, &QX_KitPickerToolbar::done, this, &QX_SelectedView::completeButtonAction);
}

// Reads the choice, calls the callbacks and then removes the sheet. One list gives its text, and
// nothing is reported if it has no rows. Two or three lists give texts joined by commas, such as
// "A,B,C", and a dependent list without rows adds no part, leaving "A,B".
void QX_SelectedView::completeButtonAction() {
    if (removed_) {
        return;
    }
    // A block may remove or even delete the sheet; nothing here touches it afterwards.
    QPointer<QX_SelectedView> self(this);
    if (!dateForm_) {
        if (viewTypes_ == 0) {
            const QString text = chosenTextOfList(0);
            if (!rows_[0].isEmpty() && outString_) {
                // Calls a copy, since the callback may delete the sheet and with it the stored
                // function while that is still running.
                auto block = outString_;
                block(text);
            }
        } else if (viewTypes_ == 1) {
            QString result = chosenTextOfList(0);
            const int row = chosenRowOfList(1);
            if (row >= 0 && row < rows_[1].size()) {
                result += QStringLiteral(",") + rows_[1].at(row);
            }
            if (outString_) {
                auto block = outString_;
                block(result);
            }
        } else if (viewTypes_ == 2) {
            QStringList parts;
            for (int list = 0; list < 3; ++list) {
                const int row = chosenRowOfList(list);
                if (row >= 0 && row < rows_[list].size()) {
                    parts.append(rows_[list].at(row));
                }
            }
            const QString result = parts.join(QStringLiteral(","));
            // Copied before the first callback runs, because the sheet and its outCode_ may be
            // gone afterwards. The resolver used below is not a member, so it can still be
            // reached.
            auto codeBlock = outCode_;
            if (outString_) {
                auto block = outString_;
                block(result);
            }
            if (codeBlock) {
                const AreaCodeResolver &resolver = areaCodeResolver();
                codeBlock(resolver ? resolver(result) : QString());
            }
        }
    } else if (outString_ && datePicker_) {
        // " +0000" is literal text: the time is the device's local time.
        const QString text =
            datePicker_->date().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
            QStringLiteral(" +0000");
        auto block = outString_;
        block(text);
    }
    if (self) {
        removeAction();
    }
}

void QX_SelectedView::setVisible(bool visible) {
    // Placement comes before the base call because setParent hides a widget; QWidget::setVisible
    // then shows it in its new parent. A sheet already removed and waiting for deletion is not
    // placed again.
    if (visible && !removed_) {
        placeOverWindow();
    }
    QWidget::setVisible(visible);
}

// Moves the sheet onto the opener's window, or the key window if it has no parent, and lays it out
// to fill that window. This runs at each show and replaces frames given to setBackGroundViewFrame,
// apart from the panel's height, which is read back and kept.
void QX_SelectedView::placeOverWindow() {
    QWidget *opener = parentWidget();
    QWidget *window = opener ? opener->window() : Application::shared().keyWindow();
    if (!window || window == this) {
        return;
    }
    // Taken on the first show, while the parent is still the opener; once the sheet is moved, its
    // parent is the window and no longer tells which screen it came from.
    if (!openedIn_) {
        // It belongs to the screen that opened it, also when that placed it on the window.
        openedIn_ = ScreenBound::screenOf(opener);
        if (openedIn_ != window) {
            ScreenBound::bind(this, openedIn_, [this] { removeAction(); });
        }
    }
    if (parentWidget() != window) {
        setParent(window);
    }
    setGeometry(window->rect());
    const int w = width();
    const int h = height();
    const int panel = backGroundView_ ? backGroundView_->height() : kPanelHeight;
    backButton_->setGeometry(0, 0, w, h - panel);
    if (backGroundView_) {
        backGroundView_->setGeometry(0, h - panel, w, panel);
    }
    if (toolbar_) {
        toolbar_->setGeometry(0, h - kPanelHeight, w, kHeaderHeight);
    }
    if (datePicker_) {
        datePicker_->setGeometry(0, h - kDatePickerHeight, w, kDatePickerHeight);
    }
    raise();
}

// Also the way to cancel, as it calls no callback. removed_ makes repeated calls harmless while
// deletion is pending. Deletion waits for the event loop because this can run inside a click
// signal from the sheet's own button, which must outlive that signal.
void QX_SelectedView::removeAction() {
    if (removed_) {
        return;
    }
    removed_ = true;
    hide();
    deleteLater();
}
