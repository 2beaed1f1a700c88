/*
 * Shows one chooser's search history as a titled list with a clear button. The view is its own
 * table's data source and delegate: the table asks it for row counts, cells and heights out of
 * searchHisArray_, and taps and scrolling are passed on to the view's delegate, if there is one.
 * Clearing goes to the store first and touches the rows in memory only once the store has agreed.
 */
#include "core/QX_SearchHistoryView.h"

#include "core/QX_SearchHisDB.h"
#include "platform/ui/NoticeView.h"
#include "platform/ui/TableViewCell.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>
#include <QPushButton>

namespace {
const QString kCellIdentifier = QStringLiteral("searchMake");
constexpr int kSearchHistoryRowHeight = 40;
// Leaves next to no band above and below the rows; the list's own setting and the two delegate
// answers share it.
constexpr double kBandHeight = 0.01;
const QString kClearFailed = QStringLiteral("清除记录失败");
constexpr double kClearFailedSeconds = 2.0;
}  // namespace

// The frame is stored before the subviews are built, because the list takes its height from
// frames_.
QX_SearchHistoryView::QX_SearchHistoryView(const QRect &frame, const QString &deleteType, QWidget *parent)
    : QWidget(parent), frames_(frame), deletTypes_(deleteType) {
    setGeometry(frame);
    setSubViewsAction();
}

// Called once, from the constructor. Widths come from the screen, not from the frame: at a screen
// width of 320 the title is (320 - 16) / 3 = 101 wide and the button starts at 232, ending 8 short
// of the right edge. The subviews are children of this view, so Qt deletes them with it.
void QX_SearchHistoryView::setSubViewsAction() {
    const int width = QX_KitScreen::width();
    // Without this a plain child widget does not paint its Window colour, and the white set below
    // would not show.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    iconView_ = new QLabel(this);
    iconView_->setGeometry(8, 10, 18, 18);
    iconView_->setScaledContents(true);
    iconView_->setPixmap(QX_KitScreen::imageNamed(QStringLiteral("shijian")));

    titleLabel_ = new QLabel(QStringLiteral("搜索历史"), this);
    titleLabel_->setGeometry(34, 10, (width - 16) / 3, 20);
    titleLabel_->setFont(QX_KitScreen::systemFont(16));
    QPalette titlePalette = titleLabel_->palette();
    titlePalette.setColor(QPalette::WindowText, QX_KitScreen::rgb(102, 102, 102));
    titleLabel_->setPalette(titlePalette);

    clearButton_ = new QPushButton(QStringLiteral("清除记录"), this);
    clearButton_->setGeometry(width - 88, 10, 80, 20);
    clearButton_->setFlat(true);
    clearButton_->setStyleSheet(QStringLiteral("QPushButton { color: white; background-color: rgb(52, 141, 254);"
                                               " border: none; border-radius: 8px; }"));
    connect(clearButton_, &QPushButton::clicked, this, [this] { clearButtonAction(); });

    searchList_ = new TableView(TableView::Style::Grouped, this);
    searchList_->setGeometry(0, 40, width, frames_.height() - 30);
    searchList_->setRowHeight(kSearchHistoryRowHeight);
    searchList_->setSectionHeaderHeight(kBandHeight);
    searchList_->setSectionFooterHeight(kBandHeight);
    // Should the table ask for rows at once, searchHisArray_ is already constructed and empty, so
    // it is told 0.
    searchList_->setDataSource(this);
    searchList_->setDelegate(this);
}

// Only stores the rows; the table is not told. Until the caller reloads it, the table may still
// hold indexes of the earlier rows, which is why cellForRow and didSelectRow check the range.
void QX_SearchHistoryView::setSearchHisArray(const QList<QX_SearchHistoryEntity> &rows) {
    searchHisArray_ = rows;
}

void QX_SearchHistoryView::clearButtonAction() {
    // The list shows what is kept: rows the disk did not let go of stay, and the user is told.
    if (!QX_SearchHisDB::defaultSearchHistoryDB()->deleteSearchHistoryAllObjectWithDeleteType(deletTypes_)) {
        NoticeView::showText(window(), kClearFailed, kClearFailedSeconds);
        return;
    }
    // Emptied before the reload, since the table counts its rows through numberOfRows, which reads
    // this list.
    searchHisArray_.clear();
    searchList_->reloadData();
}

int QX_SearchHistoryView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return int(searchHisArray_.size());
}

TableViewCell *QX_SearchHistoryView::cellForRow(TableView *tableView, const IndexPath &path) {
    // Looked up under the same identifier a new cell is created with; with different ones no cell
    // made here would be found for reuse.
    TableViewCell *cell = tableView->dequeueReusableCell(kCellIdentifier);
    if (!cell) {
        cell = new TableViewCell(kCellIdentifier, TableViewCell::Style::Default);
    }
    if (path.row >= 0 && path.row < searchHisArray_.size()) {
        cell->textLabel()->setText(searchHisArray_.at(path.row).searchSchoolName);
    }
    return cell;
}

int QX_SearchHistoryView::heightForRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView) Q_UNUSED(path)
    return kSearchHistoryRowHeight;
}

double QX_SearchHistoryView::heightForHeader(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return kBandHeight;
}

double QX_SearchHistoryView::heightForFooter(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return kBandHeight;
}

void QX_SearchHistoryView::didSelectRow(TableView *tableView, const IndexPath &path) {
    if (path.row < 0 || path.row >= searchHisArray_.size()) {
        return;
    }
    // A copy: the delegate may replace the rows while it handles the tap.
    const QX_SearchHistoryEntity entity = searchHisArray_.at(path.row);
    // Fetched and checked on each event, so without a delegate the tap does nothing.
    if (auto *delegate = delegate_.get()) {
        delegate->_tableView(tableView, path, entity);
    }
}

void QX_SearchHistoryView::scrollViewDidScroll(ScrollView *scrollView) {
    if (auto *delegate = delegate_.get()) {
        delegate->_scrollViewDidScroll(scrollView);
    }
}
