/*
 * A fixed table that acts as its own data source and delegate. Each row shows the same rowText_
 * whatever its index path, so a reused cell needs no other reset than its text.
 */
#include "schedule/resources/QX_RunResPlaceholderTable.h"

#include "platform/ui/TableViewCell.h"
#include "schedule/resources/QX_RunResourcesCell.h"

#include <QLabel>

namespace {
const QString kResPlaceholderCellId = QStringLiteral("cellID");
}  // namespace

QX_RunResPlaceholderTable::QX_RunResPlaceholderTable(const QRect &frame, const QString &rowText, QWidget *parent)
    : TableView(TableView::Style::Plain, parent), rowText_(rowText) {
    setGeometry(frame);
    setShowsVerticalScrollIndicator(false);
    setRowHeight(kRowHeight);
    setTableFooterView(new QWidget);
    setDataSource(this);
    setDelegate(this);
}

int QX_RunResPlaceholderTable::numberOfRows(TableView *, int) {
    return kRows;
}

TableViewCell *QX_RunResPlaceholderTable::cellForRow(TableView *tableView, const IndexPath &) {
    TableViewCell *cell = tableView->dequeueReusableCell(kResPlaceholderCellId);
    // Without a cell to reuse, a new one is made under the same identifier, which lets a later
    // dequeue find it.
    if (!cell) {
        cell = new QX_RunResourcesCell(kResPlaceholderCellId);
    }
    cell->textLabel()->setText(rowText_);
    return cell;
}

void QX_RunResPlaceholderTable::didSelectRow(TableView *tableView, const IndexPath &path) {
    tableView->deselectRow(path, true);
}
