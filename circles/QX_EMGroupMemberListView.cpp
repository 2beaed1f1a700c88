/*
 * Feeds a table with the members it was last given and passes taps on to a delegate. Setting a
 * list stores it and reloads the table, which asks back for the row count, the heights and the
 * cells; a cell is cleared and refilled from the stored list each time it is requested.
 */
#include "circles/QX_EMGroupMemberListView.h"

#include "circles/QX_EMGroupMTableViewCell.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/UIView_Common.h"

namespace {
const QString kMemberListCell = QStringLiteral("memberKey");
}

QX_EMGroupMemberListView::QX_EMGroupMemberListView(const QRect &frame, int viewType, bool shouldEditing,
                                                   bool shouldDelete, QWidget *parent)
    : QWidget(parent), viewType_(viewType) {
    Q_UNUSED(shouldEditing)
    Q_UNUSED(shouldDelete)
    setGeometry(frame);
    listView_ = new TableView(TableView::Style::Grouped, this);
    listView_->setObjectName(QStringLiteral("groupMemberListTable"));
    // The size comes from the screen less the navigation bar, not from the frame passed in.
    listView_->setGeometry(0, 0, QX_KitScreen::width(), QX_KitScreen::height() - UIView_Common::kNavigationBarHeight);
    listView_->setDataSource(this);
    listView_->setDelegate(this);
    listView_->show();
}

void QX_EMGroupMemberListView::setMessageWithDataArray(const QList<QX_EMGroupMemberEntity> &members) {
    dataSource_ = members;
    listView_->reloadData();
}

int QX_EMGroupMemberListView::numberOfRows(TableView *, int) {
    return int(dataSource_.size());
}

TableViewCell *QX_EMGroupMemberListView::cellForRow(TableView *tableView, const IndexPath &path) {
    // The cast relies on cells under this identifier being made just below, as this one class.
    auto *cell = static_cast<QX_EMGroupMTableViewCell *>(tableView->dequeueReusableCell(kMemberListCell));
    if (!cell) {
        cell = new QX_EMGroupMTableViewCell(kMemberListCell, viewType_);
    }
    // Clearing has to come before the fill, which would otherwise stack new views on the old ones.
    cell->clearnAction();
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    // value() yields a default-built member for an index outside the list.
    cell->setGroupMemberViewMessageWith(dataSource_.value(path.row));
    return cell;
}

bool QX_EMGroupMemberListView::canEditRow(TableView *, const IndexPath &) {
    return false;
}

int QX_EMGroupMemberListView::heightForRow(TableView *, const IndexPath &) {
    return 60;
}

double QX_EMGroupMemberListView::heightForHeader(TableView *, int) {
    return 0.01;
}

double QX_EMGroupMemberListView::heightForFooter(TableView *, int) {
    return 0.01;
}

void QX_EMGroupMemberListView::didSelectRow(TableView *tableView, const IndexPath &path) {
    tableView->deselectRow(path, false);
    // at() needs a valid index, so a tap on a row outside the current list ends here, already
    // deselected.
    if (path.row < 0 || path.row >= dataSource_.size()) {
        return;
    }
    if (QX_EMGroupMemberListViewDelegate *d = delegate_.get()) {
        d->tableViewSelectRowAtIndexPath(path, dataSource_.at(path.row));
    }
}
