/*
 * Lists job entities in a table that is its own data source and delegate. New rows are stored and
 * followed by a reload, upon which the table asks this same object for counts, heights and cells.
 * The type decides both row height and cell form, and selections go on to a separate select
 * delegate.
 */
#include "jobs/QX_FindJobApplyAndCollectTableView.h"

#include "jobs/QX_FindJobApplyAndCollectTableViewCell.h"
#include "uikit/UITableView_EmptyData.h"

namespace {
const QString kJobCellIdentifier = QStringLiteral("keyFindATCell");
}

QX_FindJobApplyAndCollectTableView::QX_FindJobApplyAndCollectTableView(const QRect &frame, Style style,
                                                                       QWidget *parent)
    : TableView(style, parent) {
    setGeometry(frame);
    setDataSource(this);
    setDelegate(this);
}

void QX_FindJobApplyAndCollectTableView::findJobMyResumeGetDateWithDataArray(const QList<QX_FindJobEntity> &rows) {
    // setType does not reload, so set the type before handing over the rows.
    dataSourceArray_ = rows;
    reloadData();
}

int QX_FindJobApplyAndCollectTableView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    const int rows = int(dataSourceArray_.size());
    if (!emptyMessage_.isEmpty()) {
        // Called with rows present too, with their count, and not only for an empty list.
        UITableView_EmptyData::tableViewDisplayWitMsg(this, emptyMessage_, quint64(rows));
    }
    return rows;
}

TableViewCell *QX_FindJobApplyAndCollectTableView::cellForRow(TableView *tableView, const IndexPath &path) {
    auto *cell = qobject_cast<QX_FindJobApplyAndCollectTableViewCell *>(tableView->dequeueReusableCell(kJobCellIdentifier));
    if (!cell) {
        cell = new QX_FindJobApplyAndCollectTableViewCell(kJobCellIdentifier);
    }
    // Runs before filling because a dequeued cell may have served another row.
    cell->clearAction();
    if (path.row >= 0 && path.row < dataSourceArray_.size()) {
        // The cell gets only 0 or 1: types 1 and 2 both arrive as 1, matching getCellHeightWith,
        // which gives 75 for type 0 and 63 otherwise.
        cell->FindJobApplyListTableViewCellGetDate(dataSourceArray_.at(path.row), type_ == 0 ? 0 : 1);
    }
    return cell;
}

int QX_FindJobApplyAndCollectTableView::heightForRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView) Q_UNUSED(path)
    return getCellHeightWith();
}

double QX_FindJobApplyAndCollectTableView::heightForHeader(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return 0.1;
}

double QX_FindJobApplyAndCollectTableView::heightForFooter(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return 0.1;
}

void QX_FindJobApplyAndCollectTableView::didSelectRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView)
    if (selectDelegate_ && path.row >= 0 && path.row < dataSourceArray_.size()) {
        selectDelegate_->findJobApplyAndCollecttableView(this, path, dataSourceArray_.at(path.row));
    }
}
