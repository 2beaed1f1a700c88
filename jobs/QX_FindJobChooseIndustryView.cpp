/*
 * Shows a hint above a table of choice rows and keeps the choice in two places that must change
 * together: each row's ifMakeFlage, where false means chosen, and currentSelected_, a list of row
 * indexes. The constructor derives the list from the incoming flags; from then on didSelectRow
 * alone changes both and reloads the table. The indexes stay valid because rows are not added,
 * removed or reordered after construction.
 */
#include "jobs/QX_FindJobChooseIndustryView.h"

#include "jobs/QX_FindJobIndustryTableViewCell.h"

#include <QLabel>

namespace {
const QString kIndustryCellIdentifier = QStringLiteral("industryCell");
constexpr int kMostIndustries = 3;
constexpr int kMostPositions = 5;
// An industry row whose code is this or below cannot be ticked.
constexpr int kLastUnchoosableIndustryCode = 100;
// The industry row "全部行业": every industry, that is no limit. It shows the tick while no
// industry is chosen, and a tap on it unticks them all ("完成" then posts "不限").
constexpr int kAllIndustriesCode = 100;
}  // namespace

QX_FindJobChooseIndustryView::QX_FindJobChooseIndustryView(const QRect &frame, const QRect &makeLabelFrame,
                                                           const QRect &tableFrame,
                                                           const QX_FindJobChooserContent &content, unsigned type,
                                                           QWidget *parent)
    : QWidget(parent), industrydatasource_(content.rows), tableViewType_(type) {
    setGeometry(frame);
    // Has to run before the table is built: filling a cell reads currentSelected_ to decide
    // whether the all-industries row appears ticked.
    addSelectEntityToArrayWithDataArray();
    addTitlELabelActionWithDatasource(content.hints, makeLabelFrame);
    addIndustryTableViewActionWithDatasource(tableFrame);
}

// The limit is not applied here, so a view can open with more chosen rows than selectionLimit();
// new ticks are then refused until enough rows are unticked.
void QX_FindJobChooseIndustryView::addSelectEntityToArrayWithDataArray() {
    for (int i = 0; i < industrydatasource_.size(); ++i) {
        if (!industrydatasource_.at(i).ifMakeFlage) {
            currentSelected_.append(i);
        }
    }
}

void QX_FindJobChooseIndustryView::addTitlELabelActionWithDatasource(const QStringList &hints,
                                                                     const QRect &makeLabelFrame) {
    // value(0) yields an empty text when there is no hint, where at(0) would be out of range.
    titleLabels_ = new QLabel(hints.value(0), this);
    titleLabels_->setGeometry(makeLabelFrame);
    QFont font = titleLabels_->font();
    font.setPixelSize(14);
    titleLabels_->setFont(font);
    QPalette palette = titleLabels_->palette();
    palette.setColor(QPalette::WindowText, QColor(102, 102, 102));
    titleLabels_->setPalette(palette);
}

void QX_FindJobChooseIndustryView::addIndustryTableViewActionWithDatasource(const QRect &tableFrame) {
    industryTableView_ = new TableView(TableView::Style::Grouped, this);
    industryTableView_->setGeometry(tableFrame);
    industryTableView_->setDataSource(this);
    industryTableView_->setDelegate(this);
    industryTableView_->reloadData();
}

// Hands out copies, so a caller cannot alter the ticks through them.
QList<QX_FindJobSchoolEntity> QX_FindJobChooseIndustryView::currentSelected() const {
    QList<QX_FindJobSchoolEntity> rows;
    for (const int index : currentSelected_) {
        rows.append(industrydatasource_.at(index));
    }
    return rows;
}

int QX_FindJobChooseIndustryView::selectionLimit() const {
    // A type other than kPositionType falls back to the industry limit.
    return tableViewType_ == kPositionType ? kMostPositions : kMostIndustries;
}

bool QX_FindJobChooseIndustryView::isAllIndustries(const QX_FindJobSchoolEntity &row) const {
    return tableViewType_ != kPositionType && row.codeNo.toInt() == kAllIndustriesCode;
}

bool QX_FindJobChooseIndustryView::canChoose(const QX_FindJobSchoolEntity &row) const {
    // For industries, code 100 is refused and 101 accepted; for positions the code does not
    // matter.
    return tableViewType_ == kPositionType || row.codeNo.toInt() > kLastUnchoosableIndustryCode;
}

int QX_FindJobChooseIndustryView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView)
    Q_UNUSED(section)
    return int(industrydatasource_.size());
}

TableViewCell *QX_FindJobChooseIndustryView::cellForRow(TableView *tableView, const IndexPath &path) {
    // The cast relies on this identifier being used for no other cell class in this table.
    auto *cell = static_cast<QX_FindJobIndustryTableViewCell *>(tableView->dequeueReusableCell(kIndustryCellIdentifier));
    if (!cell) {
        cell = new QX_FindJobIndustryTableViewCell(kIndustryCellIdentifier);
    }
    // A reused cell may still hold the views of an earlier row, so it is emptied before filling.
    // It also means that a path out of range gets a blank cell.
    cell->clearAction();
    if (path.row >= 0 && path.row < industrydatasource_.size()) {
        // Works on a copy: the tick shown on the all-industries row is display only and must not
        // reach industrydatasource_, or the flags and currentSelected_ would disagree.
        QX_FindJobSchoolEntity row = industrydatasource_.at(path.row);
        if (isAllIndustries(row) && currentSelected_.isEmpty()) {
            row.ifMakeFlage = false;  // shown ticked: nothing narrows the industries
        }
        cell->findJobIndustryTableViewCellGetDataWithEntity(row, tableViewType_);
    }
    return cell;
}

double QX_FindJobChooseIndustryView::heightForHeader(TableView *tableView, int section) {
    Q_UNUSED(tableView)
    Q_UNUSED(section)
    return 0.01;
}

double QX_FindJobChooseIndustryView::heightForFooter(TableView *tableView, int section) {
    Q_UNUSED(tableView)
    Q_UNUSED(section)
    return 0.01;
}

void QX_FindJobChooseIndustryView::didSelectRow(TableView *tableView, const IndexPath &path) {
    tableView->deselectRow(path, true);
    if (path.row < 0 || path.row >= industrydatasource_.size()) {
        return;
    }
    QX_FindJobSchoolEntity &row = industrydatasource_[path.row];
    // Tested ahead of the flag and canChoose, since canChoose refuses code 100 and the tap would
    // otherwise do nothing.
    if (isAllIndustries(row)) {
        // The flags are reset first because the list is what tells which rows to reset.
        for (const int index : std::as_const(currentSelected_)) {
            industrydatasource_[index].ifMakeFlage = true;
        }
        currentSelected_.clear();
        tableView->reloadData();
        return;
    }
    if (!row.ifMakeFlage) {
        // Unticking is never limited, also for a heading that came in chosen.
        row.ifMakeFlage = true;
        // Removes by value, not by position, and keeps the order of the others: with {4, 7, 2}, a
        // tap on row 7 leaves {4, 2}.
        currentSelected_.removeAll(path.row);
        tableView->reloadData();
        return;
    }
    if (!canChoose(row)) {
        return;
    }
    // With three industries chosen, 3 >= 3 refuses the fourth. Neither flag nor list has changed
    // by then, so the table needs no reload; the delegate is told only if one is still set.
    if (currentSelected_.size() >= selectionLimit()) {
        if (QX_FindJobChooseIndustryViewDelegate *delegate = delegate_.get()) {
            delegate->showMessageWhenSelectedMorThanConut();
        }
        return;
    }
    row.ifMakeFlage = false;
    currentSelected_.append(path.row);
    // Reloads the whole table, not just the tapped row, because the first tick also takes the
    // shown tick off the all-industries row.
    tableView->reloadData();
}
