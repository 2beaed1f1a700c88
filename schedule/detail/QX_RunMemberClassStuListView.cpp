#include "schedule/detail/QX_RunMemberClassStuListView.h"

#include "schedule/detail/QX_RunClassStuListCell.h"

#include <QLabel>
#include <QPushButton>
#include <QStringList>

namespace {
const QString kClassStuNothingTicked = QStringLiteral("还没有选择学生");
constexpr int kClassStuHeaderHeight = 44;
}  // namespace

QPushButton *runMemberHeaderButton(const QString &title, QWidget *parent) {
    auto *button = new QPushButton(title, parent);
    QFont font;
    font.setPixelSize(14);
    button->setFont(font);
    button->setStyleSheet(QStringLiteral("QPushButton { color: #666666; background: white;"
                                         " border: 1px solid rgb(220, 220, 220); border-radius: 3px; }"));
    return button;
}

QX_RunMemberClassStuListView::QX_RunMemberClassStuListView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    table_ = new TableView(TableView::Style::Grouped, this);
    table_->setGeometry(rect());
    table_->setRowHeight(44);
    table_->registerCell(QX_RunClassStuListCell::kReuseIdentifier, [] { return new QX_RunClassStuListCell; });
    table_->setAllowsMultipleSelectionDuringEditing(true);
    table_->setDataSource(this);
    table_->setDelegate(this);
    table_->setEditing(true);
}

QString QX_RunMemberClassStuListView::changeStusToStrin(const QList<QX_RunMemberStuEntity> &members) {
    QStringList ids;
    for (const QX_RunMemberStuEntity &member : members) {
        ids.append(member.accountId);
    }
    return ids.join(QLatin1Char(','));
}

void runUntickSections(TableView *table, int section) {
    // The table keeps ticked rows across a reload by position, which after a reload may be
    // somebody else: what is ticked on screen and the lists acted on are cleared together.
    for (const IndexPath &path : table->indexPathsForSelectedRows()) {
        if (section < 0 || path.section == section) {
            table->deselectRow(path, false);
        }
    }
}

void QX_RunMemberClassStuListView::setClassStuArr(const QList<QX_RunMemberStuEntity> &members) {
    classStuArr_ = members;
    deleteStuArr_.clear();
    table_->reloadData();
    runUntickSections(table_, 0);
}

void QX_RunMemberClassStuListView::setUnConfirmedStuArr(const QList<QX_RunMemberStuEntity> &members) {
    unConfirmedStuArr_ = members;
    addStuArr_.clear();
    table_->reloadData();
    runUntickSections(table_, 1);
}

void QX_RunMemberClassStuListView::clearSelections() {
    deleteStuArr_.clear();
    addStuArr_.clear();
    table_->reloadData();
    runUntickSections(table_, -1);
}

const QList<QX_RunMemberStuEntity> &QX_RunMemberClassStuListView::rowsOf(int section) const {
    return section == 0 ? classStuArr_ : unConfirmedStuArr_;
}

int QX_RunMemberClassStuListView::numberOfSections(TableView *tableView) {
    Q_UNUSED(tableView)
    return 2;
}

int QX_RunMemberClassStuListView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView)
    return rowsOf(section).size();
}

TableViewCell *QX_RunMemberClassStuListView::cellForRow(TableView *tableView, const IndexPath &path) {
    auto *cell = static_cast<QX_RunClassStuListCell *>(
        tableView->dequeueReusableCell(QX_RunClassStuListCell::kReuseIdentifier, path));
    const QList<QX_RunMemberStuEntity> &rows = rowsOf(path.section);
    if (path.row >= 0 && path.row < rows.size()) {
        cell->setStudent(rows.at(path.row));
    }
    return cell;
}

double QX_RunMemberClassStuListView::heightForHeader(TableView *tableView, int section) {
    Q_UNUSED(tableView)
    return rowsOf(section).isEmpty() ? 0.01 : kClassStuHeaderHeight;
}

double QX_RunMemberClassStuListView::heightForFooter(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return 0.01;
}

QWidget *QX_RunMemberClassStuListView::viewForHeader(TableView *tableView, int section) {
    const QList<QX_RunMemberStuEntity> &rows = rowsOf(section);
    if (rows.isEmpty()) {
        return nullptr;
    }
    const int w = tableView->width();
    auto *bar = new QWidget(tableView);
    bar->resize(w, kClassStuHeaderHeight);
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, Qt::white);
    bar->setPalette(pal);
    auto *title = new QLabel(section == 0 ? QStringLiteral("已确认成员 (%1人)").arg(rows.size())
                                          : QStringLiteral("待确认成员 (%1人)").arg(rows.size()),
                             bar);
    QFont font;
    font.setPixelSize(14);
    title->setFont(font);
    title->setStyleSheet(QStringLiteral("color: rgb(102, 102, 102);"));
    title->setGeometry(10, 0, w - 130, kClassStuHeaderHeight);
    const QStringList buttons = section == 0 ? QStringList{QStringLiteral("删除"), QStringLiteral("移动")}
                                             : QStringList{QStringLiteral("确认")};
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton *button = runMemberHeaderButton(buttons.at(i), bar);
        button->setGeometry(i == 0 ? w - 50 : w - 120, 11, 40, 20);
        const QString label = buttons.at(i);
        connect(button, &QPushButton::clicked, this, [this, label] { headerButtonClick(label); });
    }
    return bar;
}

void QX_RunMemberClassStuListView::didSelectRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView)
    const QList<QX_RunMemberStuEntity> &rows = rowsOf(path.section);
    if (path.row < 0 || path.row >= rows.size()) {
        return;
    }
    (path.section == 0 ? deleteStuArr_ : addStuArr_).append(rows.at(path.row));
}

void QX_RunMemberClassStuListView::didDeselectRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView)
    const QList<QX_RunMemberStuEntity> &rows = rowsOf(path.section);
    if (path.row < 0 || path.row >= rows.size()) {
        return;
    }
    (path.section == 0 ? deleteStuArr_ : addStuArr_).removeOne(rows.at(path.row));
}

void QX_RunMemberClassStuListView::headerButtonClick(const QString &title) {
    if (!delegate_) {
        return;
    }
    const bool confirm = title == QStringLiteral("确认");
    const QList<QX_RunMemberStuEntity> &selection = confirm ? addStuArr_ : deleteStuArr_;
    if (selection.isEmpty()) {
        delegate_->errMind(kClassStuNothingTicked);
        return;
    }
    const QString ids = changeStusToStrin(selection);
    if (confirm) {
        delegate_->confirmStuClick(ids);
    } else if (title == QStringLiteral("删除")) {
        delegate_->deleteStuClick(ids);
    } else {
        delegate_->moveStuClick(ids);
    }
}
