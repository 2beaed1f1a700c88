/*
 * Shows a fixed list of circles in a grouped table and routes two kinds of tap. The screen copies
 * the list it is given and hands it to the view, which acts as the table's data source and
 * delegate. A tap on a row or on its join button reaches the view as an index, is checked against
 * the list and leaves through the delegate as a circle entity. The screen answers a row tap by
 * pushing a circle screen, and passes a join tap on to the search screen it was built with.
 */
#include "circles/QX_EMSearchGroupListController.h"

#include "circles/QX_EMGropController.h"
#include "messages/QX_SearchController.h"
#include "messages/QX_SearchTableViewCell.h"

#include <QPushButton>

// ---- view ---------------------------------------------------------------------------------------

QX_EMSearchGroupListView::QX_EMSearchGroupListView(const QRect &frame, const QList<QX_EMGroupEntity> &circles,
                                                   QWidget *parent)
    : QWidget(parent), dataArray_(circles) {
    setGeometry(frame);
    tableView_ = new TableView(TableView::Style::Grouped, this);
    tableView_->setObjectName(QStringLiteral("searchGroupListTableView"));
    tableView_->setGeometry(0, 0, frame.width(), frame.height());
    tableView_->setRowHeight(QX_SearchTableViewCell::kRowHeight);
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    tableView_->show();
}

int QX_EMSearchGroupListView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return int(dataArray_.size());
}

TableViewCell *QX_EMSearchGroupListView::cellForRow(TableView *tableView, const IndexPath &path) {
    // The callback carries only the row number, so joinClick looks the circle up in dataArray_
    // when the button is clicked.
    return QX_SearchTableViewCell::cellForCircle(tableView, path, dataArray_,
                                                 [this](QPushButton *join, int row) { joinClick(join, row); });
}

double QX_EMSearchGroupListView::heightForHeader(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return 0.1;
}

double QX_EMSearchGroupListView::heightForFooter(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return 0.01;
}

void QX_EMSearchGroupListView::didSelectRow(TableView *tableView, const IndexPath &path) {
    // Deselecting comes first so that the highlight goes even when the row is out of range or no
    // delegate is set.
    tableView->deselectRow(path, true);
    // at() needs a valid index: with three circles, rows 0 to 2 pass, while -1 and 3 stop here.
    if (path.row < 0 || path.row >= dataArray_.size()) {
        return;
    }
    if (QX_EMSearchGroupListViewDelegate *d = delegate_.get()) {
        d->_tableViewDidSelectRow(tableView, path, dataArray_.at(path.row));
    }
}

void QX_EMSearchGroupListView::joinClick(QPushButton *button, int index) {
    if (index < 0 || index >= dataArray_.size()) {
        return;
    }
    if (QX_EMSearchGroupListViewDelegate *d = delegate_.get()) {
        d->_joinGroupButtonClick(button, dataArray_.at(index));
    }
}

// ---- screen -------------------------------------------------------------------------------------

QX_EMSearchGroupListController::QX_EMSearchGroupListController(const QList<QX_EMGroupEntity> &circles,
                                                               QX_SearchController *searchScreen, QWidget *parent)
    : QX_BaseViewController(parent), dataArray_(circles), searchVCS_(searchScreen) {
    // Set in the constructor so that it is in place before a caller can push the screen.
    setHidesBottomBarWhenPushed(true);
}

void QX_EMSearchGroupListController::configureNavigation() {
    titleLab->setText(QStringLiteral("搜索详情"));
    if (buttonDone) {
        buttonDone->hide();
    }
}

void QX_EMSearchGroupListController::layoutSubviews() {
    // The screen is the view's Qt parent and deletes it, so listView_ is a plain pointer that must
    // not be deleted by hand.
    listView_ = new QX_EMSearchGroupListView(contentRect(), dataArray_, this);
    listView_->setDelegate(this);
    listView_->show();
}

void QX_EMSearchGroupListController::_joinGroupButtonClick(QPushButton *button, const QX_EMGroupEntity &circle) {
    // Joining is the find screen's business: it opens its request-to-join screen for the circle.
    if (searchVCS_) {
        // searchVCS_ is a QPointer and turns null when the search screen is destroyed; a join tap
        // then does nothing.
        searchVCS_->_joinGroupButtonClick(button, circle);
    }
}

void QX_EMSearchGroupListController::_tableViewDidSelectRow(TableView *tableView, const IndexPath &path,
                                                            const QX_EMGroupEntity &circle) {
    Q_UNUSED(tableView) Q_UNUSED(path)
    auto *screen = new QX_EMGropController(4);
    // The id is set before the push, so the new screen knows its circle when it opens. Its type,
    // 4, lies outside the 0 to 3 that QX_GroupListController::groupViewTypeFor returns.
    screen->setGroupId(circle.groupId);
    screen->setIfChatVCPush(false);
    pushController(screen);
}
