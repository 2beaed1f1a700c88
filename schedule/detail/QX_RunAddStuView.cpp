/*
 * Shows a search field above a table of people and reports what the user does to a delegate.
 * Pressing Return or the button sends the keyword out, and the result is expected back through
 * setStuArr, which replaces the list and reloads the table. The table then builds its rows from
 * that same list, and a tap passes the entity at that row to the delegate. The view sends no
 * request of its own, so without a delegate a search or tap leads nowhere.
 */
#include "schedule/detail/QX_RunAddStuView.h"

#include "platform/ui/ImageView.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kAddStuCellId = QStringLiteral("memberStuCell");

QLabel *addStuLabel(QWidget *parent) {
    auto *label = new QLabel(parent);
    QFont font;
    font.setPixelSize(14);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: rgb(51, 51, 51);"));
    return label;
}
}  // namespace

QX_RunMemberStuCell::QX_RunMemberStuCell(QWidget *parent) : TableViewCell(kAddStuCellId, Style::Default, parent) {
    portrait_ = new ImageView(QX_KitScreen::imageNamed(QStringLiteral("default_imageview.jpg")), contentView());
    name_ = addStuLabel(contentView());
    number_ = addStuLabel(contentView());
}

void QX_RunMemberStuCell::setStudent(const QX_RunMemberStuEntity &student) {
    portrait_->setImageWithURL(student.headPortrait, QX_KitScreen::imageNamed(QStringLiteral("default_imageview.jpg")));
    name_->setText(student.realName);
    number_->setText(student.studentNo);
}

void QX_RunMemberStuCell::layoutSubviews() {
    // The base class lays out first, so the content height below is read after its pass.
    TableViewCell::layoutSubviews();
    const int h = contentView()->height();
    // 10 + 40 + 10 fills the 60 pixel row height the table sets; the labels take the full height
    // instead.
    portrait_->setGeometry(10, 10, 40, 40);
    name_->setGeometry(60, 0, 100, h);
    number_->setGeometry(170, 0, 120, h);
}

QX_RunAddStuView::QX_RunAddStuView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    const int w = frame.width();
    searchBar_ = new QLineEdit(this);
    searchBar_->setObjectName(QStringLiteral("addStuSearchBar"));
    // With a width of 375 the field covers 10 to 305 and the button 315 to 365, which leaves 10
    // pixels between them and at the edge.
    searchBar_->setGeometry(10, 10, w - 80, 40);
    searchBar_->setPlaceholderText(QStringLiteral("输入Brevanto号/学号/姓名"));
    searchBar_->setStyleSheet(QStringLiteral("QLineEdit { background: rgba(255, 255, 255, 204); border-radius: 5px;"
                                             " border: 1px solid rgba(255, 255, 255, 191); padding-left: 8px; }"));
    searchButton_ = new QPushButton(QStringLiteral("搜索"), this);
    searchButton_->setGeometry(w - 60, 10, 50, 40);
    searchButton_->setStyleSheet(QStringLiteral("QPushButton { background: rgb(52, 141, 254); color: white;"
                                                " border-radius: 5px; font-size: 16px; }"));
    table_ = new TableView(TableView::Style::Plain, this);
    // Geometry is computed once from the frame given here; this class does not move its children
    // on a later resize.
    table_->setGeometry(0, 60, w, frame.height() - 60);
    table_->setRowHeight(60);
    table_->setTableFooterView(new QWidget);
    // The factory under this id is what lets cellForRow cast the dequeued cell without a check.
    table_->registerCell(kAddStuCellId, [] { return new QX_RunMemberStuCell; });
    table_->setDataSource(this);
    table_->setDelegate(this);
    connect(searchButton_, &QPushButton::clicked, this, &QX_RunAddStuView::searchClick);
    connect(searchBar_, &QLineEdit::returnPressed, this, &QX_RunAddStuView::searchClick);
}

void QX_RunAddStuView::searchClick() {
    searchBar_->clearFocus();
    if (delegate_) {
        // Every new search asks for page 1.
        delegate_->searchStuByNumAndNameClick(searchBar_->text(), 1);
    }
}

void QX_RunAddStuView::setStuArr(const QList<QX_RunMemberStuEntity> &people) {
    // The list has to be replaced before the reload, because the row count and the cells are read
    // from it.
    stuArr_ = people;
    table_->reloadData();
}

int QX_RunAddStuView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return stuArr_.size();
}

TableViewCell *QX_RunAddStuView::cellForRow(TableView *tableView, const IndexPath &path) {
    auto *cell = static_cast<QX_RunMemberStuCell *>(tableView->dequeueReusableCell(kAddStuCellId, path));
    // A row outside the list leaves the cell's contents untouched but still returns the cell.
    if (path.row >= 0 && path.row < stuArr_.size()) {
        cell->setStudent(stuArr_.at(path.row));
    }
    return cell;
}

void QX_RunAddStuView::didSelectRow(TableView *tableView, const IndexPath &path) {
    // The highlight is removed even if the row is out of range or no delegate is set.
    tableView->deselectRow(path, false);
    if (path.row >= 0 && path.row < stuArr_.size() && delegate_) {
        delegate_->addStuToClass(stuArr_.at(path.row));
    }
}
