#include "schedule/detail/QX_RunActivityStuListView.h"

#include "schedule/detail/QX_RunClassStuListCell.h"
#include "schedule/detail/QX_RunMemberClassStuListView.h"

#include <QPushButton>

namespace {
constexpr int kActivityStuHeaderHeight = 44;
}  // namespace

QX_RunActivityStuListView::QX_RunActivityStuListView(const QRect &frame, int type, QWidget *parent)
    : QWidget(parent), type_(type) {
    setGeometry(frame);
    table_ = new TableView(TableView::Style::Plain, this);
    table_->setGeometry(rect());
    table_->setRowHeight(44);
    table_->setTableFooterView(new QWidget);
    table_->registerCell(QX_RunClassStuListCell::kReuseIdentifier, [] { return new QX_RunClassStuListCell; });
    table_->setDataSource(this);
    table_->setDelegate(this);
    if (type_ == 1) {
        table_->setAllowsMultipleSelectionDuringEditing(true);
        table_->setEditing(true);
    }
}

void QX_RunActivityStuListView::setStuArr(const QList<QX_RunMemberStuEntity> &members) {
    stuArr_ = members;
    deletArr_.clear();
    table_->reloadData();
    runUntickSections(table_, -1);
}

int QX_RunActivityStuListView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return stuArr_.size();
}

TableViewCell *QX_RunActivityStuListView::cellForRow(TableView *tableView, const IndexPath &path) {
    auto *cell = static_cast<QX_RunClassStuListCell *>(
        tableView->dequeueReusableCell(QX_RunClassStuListCell::kReuseIdentifier, path));
    if (path.row >= 0 && path.row < stuArr_.size()) {
        cell->setStudent(stuArr_.at(path.row));
    }
    return cell;
}

double QX_RunActivityStuListView::heightForHeader(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return type_ == 1 && !stuArr_.isEmpty() ? kActivityStuHeaderHeight : 0.01;
}

QWidget *QX_RunActivityStuListView::viewForHeader(TableView *tableView, int section) {
    Q_UNUSED(section)
    if (type_ != 1 || stuArr_.isEmpty()) {
        return nullptr;
    }
    const int w = tableView->width();
    auto *bar = new QWidget(tableView);
    bar->resize(w, kActivityStuHeaderHeight);
    bar->setStyleSheet(QStringLiteral("background: rgb(237, 236, 243);"));
    auto *title = new QPushButton(QStringLiteral("   成员"), bar);
    title->setGeometry(0, 0, w, kActivityStuHeaderHeight - 1);
    title->setStyleSheet(QStringLiteral("QPushButton { background: white; color: rgb(102, 102, 102); border: none;"
                                        " text-align: left; font-size: 14px; }"));
    QPushButton *remove = runMemberHeaderButton(QStringLiteral("删除"), bar);
    remove->setGeometry(w - 50, 11, 40, 20);
    QPushButton *move = runMemberHeaderButton(QStringLiteral("移动"), bar);
    move->setGeometry(w - 120, 11, 40, 20);
    connect(remove, &QPushButton::clicked, this, [this] { headerButtonClick(QStringLiteral("删除")); });
    connect(move, &QPushButton::clicked, this, [this] { headerButtonClick(QStringLiteral("移动")); });
    return bar;
}

void QX_RunActivityStuListView::didSelectRow(TableView *tableView, const IndexPath &path) {
    if (type_ != 1) {
        tableView->deselectRow(path, true);
        return;
    }
    if (path.row >= 0 && path.row < stuArr_.size()) {
        deletArr_.append(stuArr_.at(path.row));
    }
}

void QX_RunActivityStuListView::didDeselectRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView)
    if (type_ == 1 && path.row >= 0 && path.row < stuArr_.size()) {
        deletArr_.removeOne(stuArr_.at(path.row));
    }
}

void QX_RunActivityStuListView::headerButtonClick(const QString &title) {
    if (!delegate_) {
        return;
    }
    if (deletArr_.isEmpty()) {
        delegate_->errMind(QStringLiteral("还没有选择成员"));
        return;
    }
    const QString ids = QX_RunMemberClassStuListView::changeStusToStrin(deletArr_);
    if (title == QStringLiteral("删除")) {
        delegate_->deleteStuClick(ids);
    } else {
        delegate_->moveStuClick(ids);
    }
}
