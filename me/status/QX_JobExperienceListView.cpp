/*
 * Lays out the table of experiences and its cell. The view is data source and delegate of its own
 * table: rows come from jobExpArr_, and taps and swipes are passed on to the screen. Array and
 * table have to change together; setJobExpArr sees to that with a reload, while a caller that
 * edits the array through jobExpArr() must update the table itself.
 */
#include "me/status/QX_JobExperienceListView.h"

#include "uikit/QX_KitScreen.h"

#include <QLabel>
#include <QPointer>

namespace {

// Shared by the cell's constructor, the registration and the dequeue; the three must agree for
// cells to be found again.
const QString kJobExpCellId = QStringLiteral("jobexperiencelistcell");
// Two lines of 30, as the cell's layoutSubviews divides it. A change here needs one there.
constexpr int kJobExpRowHeight = 60;

}  // namespace

QX_jobExperienceListCell::QX_jobExperienceListCell(QWidget *parent)
    : TableViewCell(kJobExpCellId, Style::Default, parent) {
    contentLab_ = new QLabel(contentView());
    contentLab_->setFont(QX_KitScreen::systemFont(14));
    contentLab_->setStyleSheet(QStringLiteral("color: rgb(77, 77, 77);"));
    timeLab_ = new QLabel(contentView());
    timeLab_->setFont(QX_KitScreen::systemFont(12));
    timeLab_->setStyleSheet(QStringLiteral("color: rgb(77, 77, 77);"));
    timeLab_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// Cells are reused, so both labels are written each time; an empty entity thereby clears what an
// earlier row left.
void QX_jobExperienceListCell::setJobExpEntity(const QX_StatesDetailEntity &entity) {
    jobExpEntity_ = entity;
    // One line: the whole text, which ends in "…" where it runs longer or on past a line break.
    contentLab_->setText(entity.content);
    timeLab_->setText(entity.time.left(10));
}

void QX_jobExperienceListCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const int w = contentView()->width();
    // In a content view 320 wide the text gets x 10 and width 300 in the upper half, the date x
    // 160 and width 150 in the lower. Both areas end at 310, 10 short of the edge.
    contentLab_->setGeometry(QX_KitScreen::lineFrame(QRectF(10, 0, w - 20, 30), contentLab_->font()));
    timeLab_->setGeometry(QX_KitScreen::lineFrame(QRectF(w / 2, 30, w / 2 - 10, 30), timeLab_->font()));
}

QX_JobExperienceListView::QX_JobExperienceListView(const QRect &frame, bool isRead, QWidget *parent)
    : QWidget(parent), isRead_(isRead) {
    setGeometry(frame);
    jobExpTab_ = new TableView(TableView::Style::Plain, this);
    jobExpTab_->setGeometry(rect());
    jobExpTab_->setRowHeight(kJobExpRowHeight);
    jobExpTab_->setTableFooterView(new QWidget);
    jobExpTab_->registerCell(kJobExpCellId, [] { return new QX_jobExperienceListCell; });
    jobExpTab_->setDataSource(this);
    jobExpTab_->setDelegate(this);
}

void QX_JobExperienceListView::setJobExpArr(const QList<QX_StatesDetailEntity> &list) {
    jobExpArr_ = list;
    jobExpTab_->reloadData();
}

int QX_JobExperienceListView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return jobExpArr_.size();
}

TableViewCell *QX_JobExperienceListView::cellForRow(TableView *tableView, const IndexPath &path) {
    // The cast holds because the registration under this id creates this cell class.
    auto *cell = static_cast<QX_jobExperienceListCell *>(tableView->dequeueReusableCell(kJobExpCellId, path));
    // A path outside the array gives a blank cell instead of an access out of range.
    cell->setJobExpEntity(path.row >= 0 && path.row < jobExpArr_.size() ? jobExpArr_.at(path.row)
                                                                         : QX_StatesDetailEntity{});
    return cell;
}

// Also asked by trailingSwipeActions, so one rule decides on editing and on the swipe.
bool QX_JobExperienceListView::canEditRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView)
    return !isRead_ && path.row >= 0 && path.row < jobExpArr_.size();
}

int QX_JobExperienceListView::heightForRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView) Q_UNUSED(path)
    return kJobExpRowHeight;
}

void QX_JobExperienceListView::didSelectRow(TableView *tableView, const IndexPath &path) {
    // The highlight is cleared before the delegate opens another screen, so the row is not still
    // marked on return.
    tableView->deselectRow(path, true);
    if (delegate_) {
        delegate_->jobExpListViewWithTableView(tableView, path);
    }
}

QList<TableSwipeAction> QX_JobExperienceListView::trailingSwipeActions(TableView *tableView, const IndexPath &path) {
    if (!canEditRow(tableView, path)) {
        return {};
    }
    QPointer<QX_JobExperienceListView> self(this);
    // Uses the row handed over when the action runs, not the path the action was made for, as rows
    // may have moved in between. The QPointer covers a view that is gone by then.
    return {TableSwipeAction{QStringLiteral("删除"), QColor(255, 59, 48), [self](const IndexPath &row) {
                                 if (self && self->delegate_) {
                                     self->delegate_->deleteJobExpWithTableView(self->jobExpTab_, row);
                                 }
                             }}};
}
