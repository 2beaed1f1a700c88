#include "schedule/detail/QX_RunCheckRecodListView.h"

#include "platform/ui/TableViewCell.h"

#include <QLabel>

namespace {
const QString kRecodListCellId = QStringLiteral("recodeTimeCell");
}  // namespace

QX_RunCheckRecodListView::QX_RunCheckRecodListView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    table_ = new TableView(TableView::Style::Plain, this);
    table_->setGeometry(rect());
    table_->setTableFooterView(new QWidget);
    table_->setDataSource(this);
    table_->setDelegate(this);
}

QString QX_RunCheckRecodListView::rowText(const QX_RunRecodeTimeEntity &record) {
    return QStringLiteral("%1 %2").arg(record.checkDate.left(10), record.weeks);
}

void QX_RunCheckRecodListView::reladTableview(const QList<QX_RunRecodeTimeEntity> &records) {
    recodeTimeArr_ = records;
    table_->reloadData();
}

int QX_RunCheckRecodListView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return recodeTimeArr_.size();
}

TableViewCell *QX_RunCheckRecodListView::cellForRow(TableView *tableView, const IndexPath &path) {
    TableViewCell *cell = tableView->dequeueReusableCell(kRecodListCellId);
    if (!cell) {
        cell = new TableViewCell(kRecodListCellId);
    }
    if (path.row >= 0 && path.row < recodeTimeArr_.size()) {
        cell->textLabel()->setText(rowText(recodeTimeArr_.at(path.row)));
    }
    return cell;
}

void QX_RunCheckRecodListView::didSelectRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView)
    if (path.row >= 0 && path.row < recodeTimeArr_.size() && deletage_) {
        deletage_->didSelect(recodeTimeArr_.at(path.row));
    }
}
