#include "schedule/calendar/QX_RunningCouseDeatilView.h"

#include "schedule/calendar/QX_RunningCouseListTableViewCell.h"
#include "uikit/QX_IndexPathButton.h"
#include "uikit/QX_UISearchBarAndButtonView.h"

#include <QLineEdit>
#include <QtMath>

namespace {
const QString kRunCouseCellId = QStringLiteral("couseKey");
}  // namespace

QX_RunningCouseDeatilView::QX_RunningCouseDeatilView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    const int W = frame.width();
    searchView_ = new QX_UISearchBarAndButtonView(QRect(0, 0, W, 44), QRect(10, 5, W - 30 - 50, 34),
                                                  QRect(W - 60, 5, 50, 34), this);
    searchView_->searchBar()->setPlaceholderText(QStringLiteral("课程名称\\课程编号"));
    listTableView_ = new TableView(TableView::Style::Grouped, this);
    listTableView_->setObjectName(QStringLiteral("listTableView"));
    listTableView_->setGeometry(0, 44, W, frame.height() - 44);
    listTableView_->setShowsVerticalScrollIndicator(false);
    listTableView_->setShowsHorizontalScrollIndicator(false);
    listTableView_->setDataSource(this);
    listTableView_->setDelegate(this);
}

void QX_RunningCouseDeatilView::applyButtonAction(QX_IndexPathButton *button) {
    if (QX_RunningCouseDeatilViewDelegate *target = delegate_.get()) {
        target->_applyButtonAction(button);
    }
}

int QX_RunningCouseDeatilView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView)
    Q_UNUSED(section)
    return int(dataSource_.size());
}

int QX_RunningCouseDeatilView::heightForRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView)
    if (path.row < 0 || path.row >= dataSource_.size()) {
        return 0;
    }
    return qCeil(QX_RunningCouseListTableViewCell::rowHeightWithName(dataSource_[path.row].eventName));
}

double QX_RunningCouseDeatilView::heightForHeader(TableView *tableView, int section) {
    Q_UNUSED(tableView)
    Q_UNUSED(section)
    return 0.01;
}

double QX_RunningCouseDeatilView::heightForFooter(TableView *tableView, int section) {
    Q_UNUSED(tableView)
    Q_UNUSED(section)
    return 0.01;
}

TableViewCell *QX_RunningCouseDeatilView::cellForRow(TableView *tableView, const IndexPath &path) {
    auto *cell = qobject_cast<QX_RunningCouseListTableViewCell *>(tableView->dequeueReusableCell(kRunCouseCellId));
    if (!cell) {
        cell = new QX_RunningCouseListTableViewCell(kRunCouseCellId);
    }
    cell->clearAction();
    if (path.row < 0 || path.row >= dataSource_.size()) {
        return cell;
    }
    cell->setMessageWithRunningEntity(dataSource_[path.row]);
    QX_IndexPathButton *apply = cell->applyButton();
    apply->setIndexPath(path);
    connect(apply, &QPushButton::clicked, this, [this, apply] { applyButtonAction(apply); });
    return cell;
}
