/*
 * Lists group names in a single table and reports the id of the tapped group to a delegate.
 * setClassArr replaces the stored groups and reloads; the table callbacks then read names and ids
 * from that list by row index.
 */
#include "schedule/detail/QX_RunAnalysisResClassListView.h"

#include "platform/ui/TableViewCell.h"

#include <QLabel>

namespace {
const QString kAnalysisClassCellId = QStringLiteral("analysisClassCell");
}  // namespace

QX_RunAnalysisResClassListView::QX_RunAnalysisResClassListView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    table_ = new TableView(TableView::Style::Grouped, this);
    table_->setGeometry(rect());
    table_->setDataSource(this);
    table_->setDelegate(this);
}

void QX_RunAnalysisResClassListView::setClassArr(const QList<QX_RunClassEntity> &groups) {
    classArr_ = groups;
    table_->reloadData();
}

int QX_RunAnalysisResClassListView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return classArr_.size();
}

TableViewCell *QX_RunAnalysisResClassListView::cellForRow(TableView *tableView, const IndexPath &path) {
    // No factory is registered for this id, so a null result means a cell has to be built here.
    // The arrow and text colour are the same for all rows and are set once, while the text is set
    // on each call.
    TableViewCell *cell = tableView->dequeueReusableCell(kAnalysisClassCellId);
    if (!cell) {
        cell = new TableViewCell(kAnalysisClassCellId);
        cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
        cell->textLabel()->setStyleSheet(QStringLiteral("color: #555555;"));
    }
    if (path.row >= 0 && path.row < classArr_.size()) {
        cell->textLabel()->setText(classArr_.at(path.row).groupName);
    }
    return cell;
}

double QX_RunAnalysisResClassListView::heightForHeader(TableView *tableView, int section) {
    // A height of 0.01 leaves practically no space above the grouped rows; the footer does the
    // same below them.
    Q_UNUSED(tableView) Q_UNUSED(section)
    return 0.01;
}

double QX_RunAnalysisResClassListView::heightForFooter(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return 0.01;
}

void QX_RunAnalysisResClassListView::didSelectRow(TableView *tableView, const IndexPath &path) {
    tableView->deselectRow(path, true);
    // The bounds check comes before at(), which must not be called with an index outside the list.
    if (path.row >= 0 && path.row < classArr_.size() && delegate_) {
        delegate_->classClick(classArr_.at(path.row).groupId);
    }
}
