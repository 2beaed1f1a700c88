/*
 * A table that serves as its own data source and delegate, drawing from a private copy of the
 * circle list. New data replaces that copy and triggers a reload, and a valid row tap goes out to
 * the group delegate with its circle.
 */
#include "circles/QX_EMTableView.h"

#include "circles/QX_EMTableViewCell.h"

namespace {
const QString kCircleListCell = QStringLiteral("keyAddressCell");
}

QX_EMTableView::QX_EMTableView(Style style, QWidget *parent) : TableView(style, parent) {
    setDataSource(this);
    setDelegate(this);
    setSeparatorColor(QColor(239, 239, 239));
}

void QX_EMTableView::setEMGroupMessageWithDataArrays(const QList<QX_EMGroupEntity> &circles) {
    // The copy must be replaced before reloadData, because the row count and the cells are both
    // read from it.
    dataArray_ = circles;
    reloadData();
}

int QX_EMTableView::numberOfRows(TableView *, int) {
    return int(dataArray_.size());
}

TableViewCell *QX_EMTableView::cellForRow(TableView *tableView, const IndexPath &path) {
    auto *cell = qobject_cast<QX_EMTableViewCell *>(tableView->dequeueReusableCell(kCircleListCell));
    if (!cell) {
        cell = new QX_EMTableViewCell(kCircleListCell);
    }
    cell->clearnAction();
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    // value() yields a default-built entity for a row out of range, where at() would require a
    // valid one.
    cell->relayoutEMGroupListWithModel(dataArray_.value(path.row));
    return cell;
}

int QX_EMTableView::heightForRow(TableView *, const IndexPath &) {
    return 60;
}

double QX_EMTableView::heightForHeader(TableView *, int) {
    return 0.1;
}

double QX_EMTableView::heightForFooter(TableView *, int) {
    return 0.1;
}

void QX_EMTableView::didSelectRow(TableView *tableView, const IndexPath &path) {
    tableView->deselectRow(path, false);
    if (path.row < 0 || path.row >= dataArray_.size()) {
        return;
    }
    if (QX_EMTableViewDelegate *d = groupDelegate_.get()) {
        // Passes this rather than tableView, because the delegate expects the derived table type.
        d->_tableViewDidSelectRowAtIndexPathWithGroupEntity(this, path, dataArray_.at(path.row));
    }
}
