/*
 * Shows the groups of an activity as a table, under a header row with the first few members'
 * avatars and two buttons. setClassArr and setStuArr each replace one stored list and reload the
 * table, which then asks this view for its rows and header through the data source and delegate
 * methods. The view changes no data itself: taps and swipe actions are handed on to deletage_, and
 * each of those calls is skipped while none is set. The activity type given at construction
 * decides whether rows can be edited.
 */
#include "schedule/detail/QX_RunMemberClassListView.h"

#include "platform/ui/ImageView.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_ObjectJudge.h"

#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

namespace {
const QString kClassListCellId = QStringLiteral("classListCellInd");
constexpr int kClassListRowHeight = 50;
constexpr int kClassListHeaderHeight = 50;
// Avatars are 40 wide at steps of 50 from x = 10, so the fourth ends at 200. The left button of
// the header starts at w - 100, so a higher count needs a view wider than 300 to stay clear of it.
constexpr int kClassListAvatarCount = 4;

// The argument is applied as a pixel size, in the same unit as the fixed row heights and label
// rectangles here.
QFont classListFont(int points) {
    QFont font;
    font.setPixelSize(points);
    return font;
}

QPushButton *classListOutlinedButton(const QString &title, QWidget *parent) {
    auto *button = new QPushButton(title, parent);
    button->setFont(classListFont(14));
    button->setStyleSheet(QStringLiteral("QPushButton { color: #555555; background: white; border: 0.5px solid #555555;"
                                         " border-radius: 3px; }"));
    return button;
}
}  // namespace

// ---- row -----------------------------------------------------------------------------------------

QX_RunMemberClassListCell::QX_RunMemberClassListCell(QWidget *parent) : TableViewCell(kClassListCellId, Style::Default, parent) {
    setBackgroundColor(Qt::white);
    name_ = new QLabel(contentView());
    name_->setFont(classListFont(16));
    count_ = new QLabel(contentView());
    count_->setFont(classListFont(14));
    count_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    arrow_ = new QLabel(contentView());
    arrow_->setPixmap(QX_KitScreen::imageNamed(QStringLiteral("pushBtnImage")));
    arrow_->setScaledContents(true);
}

void QX_RunMemberClassListCell::setGroup(const QX_RunClassEntity &group) {
    name_->setText(group.groupName);
    // The count is text, so a missing one arrives as an empty string and is shown as zero; "12"
    // becomes "12人".
    count_->setText(group.groupCnt.isEmpty() ? QStringLiteral("0人") : QStringLiteral("%1人").arg(group.groupCnt));
}

// With a width of 320 the name takes 10 to 160, the count 160 to 290 and the arrow 295 to 310. The
// qMax calls keep label widths from going negative when the cell is very narrow.
void QX_RunMemberClassListCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const int w = contentView()->width();
    const int h = contentView()->height();
    name_->setGeometry(10, 0, qMax(0, w / 2 - 10), h);
    arrow_->setGeometry(w - 25, (h - 15) / 2, 15, 15);
    count_->setGeometry(w / 2, 0, qMax(0, w / 2 - 30), h);
}

// ---- list ----------------------------------------------------------------------------------------

QX_RunMemberClassListView::QX_RunMemberClassListView(const QRect &frame, unsigned activityType, QWidget *parent)
    : QWidget(parent), activityType_(activityType) {
    // The widget is still hidden here, so Qt holds the resize event back until it is shown;
    // resizeEvent uses table_ unchecked and relies on that.
    setGeometry(frame);
    table_ = new TableView(TableView::Style::Plain, this);
    table_->setGeometry(rect());
    table_->setRowHeight(kClassListRowHeight);
    table_->setSectionHeaderHeight(kClassListHeaderHeight);
    table_->setTableFooterView(new QWidget);
    table_->registerCell(kClassListCellId, [] { return new QX_RunMemberClassListCell; });
    table_->setDataSource(this);
    table_->setDelegate(this);
}

void QX_RunMemberClassListView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    table_->setGeometry(rect());
}

// Types 0, 2 and 5 give the user the right to edit and delete groups; with any other value
// canEditRow refuses every row.
bool QX_RunMemberClassListView::isOwner() const {
    return activityType_ == 0 || activityType_ == 2 || activityType_ == 5;
}

void QX_RunMemberClassListView::setClassArr(const QList<QX_RunClassEntity> &groups) {
    classArr_ = groups;
    table_->reloadData();
}

void QX_RunMemberClassListView::setStuArr(const QList<QX_EMGroupMemberEntity> &members) {
    stuArr_ = members;
    // Set even for an empty list, so that a group without members still gets the header with its
    // two buttons.
    headerBuilt_ = true;
    table_->reloadData();
}

// Picks the avatars out by their object name prefix, which leaves out the two text buttons of the
// same header. The result is empty until a header exists, and the pointers belong to that header,
// so fetch them again after a reload.
QList<QPushButton *> QX_RunMemberClassListView::avatarButtons() const {
    QList<QPushButton *> out;
    if (!header_) {
        return out;
    }
    for (QPushButton *button : header_->findChildren<QPushButton *>()) {
        if (button->objectName().startsWith(QStringLiteral("classListAvatar"))) {
            out.append(button);
        }
    }
    return out;
}

QWidget *QX_RunMemberClassListView::buildHeader(QWidget *parent) {
    auto *header = new QWidget(parent);
    header->setAutoFillBackground(true);
    QPalette pal = header->palette();
    pal.setColor(QPalette::Window, Qt::white);
    header->setPalette(pal);
    const int w = width();
    header->resize(w, kClassListHeaderHeight);
    auto *chat = classListOutlinedButton(QStringLiteral("群聊"), header);
    chat->setGeometry(w - 50, 12, 40, 25);
    auto *more = classListOutlinedButton(QStringLiteral("更多"), header);
    more->setGeometry(w - 100, 12, 40, 25);
    // The guarded pointer turns null once the view is destroyed. deletage_ is read at click time,
    // so it may be set or changed after the header was built.
    QPointer<QX_RunMemberClassListView> self(this);
    connect(chat, &QPushButton::clicked, this, [self] {
        if (self && self->deletage_) {
            self->deletage_->circleChatClick();
        }
    });
    connect(more, &QPushButton::clicked, this, [self] {
        if (self && self->deletage_) {
            self->deletage_->circleMemberClick();
        }
    });
    const int shown = qMin<int>(kClassListAvatarCount, stuArr_.size());
    const QPixmap placeholder = QX_KitScreen::imageNamed(QStringLiteral("personIcon"));
    for (int i = 0; i < shown; ++i) {
        auto *avatar = new QPushButton(header);
        avatar->setObjectName(QStringLiteral("classListAvatar%1").arg(100 + i));
        // The tag is 100 plus the index in stuArr_, so the third avatar carries 102; stuClick gets
        // only the button and can find the member from this.
        avatar->setProperty("tag", 100 + i);
        avatar->setFlat(true);
        avatar->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
        avatar->setGeometry(10 + 50 * i, 5, 40, 40);
        auto *image = new ImageView(placeholder, avatar);
        image->setGeometry(0, 0, 40, 40);
        // The image covers the whole button, so mouse events must pass through it for the button
        // to be clicked.
        image->setAttribute(Qt::WA_TransparentForMouseEvents);
        image->setImageWithURL(stuArr_.at(i).imager, placeholder);
        // Capturing the raw button is sound because it is also the sender: the connection ends
        // when it is destroyed.
        connect(avatar, &QPushButton::clicked, this, [self, avatar] {
            if (self && self->deletage_) {
                self->deletage_->stuClick(avatar);
            }
        });
    }
    auto *line = new QWidget(header);
    line->setGeometry(0, kClassListHeaderHeight - 1, w, 1);
    line->setStyleSheet(QStringLiteral("background: rgb(237, 236, 243);"));
    return header;
}

int QX_RunMemberClassListView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return classArr_.size();
}

TableViewCell *QX_RunMemberClassListView::cellForRow(TableView *tableView, const IndexPath &path) {
    // The cast relies on the constructor having registered this cell type under the same
    // identifier.
    auto *cell = static_cast<QX_RunMemberClassListCell *>(tableView->dequeueReusableCell(kClassListCellId, path));
    if (path.row >= 0 && path.row < classArr_.size()) {
        cell->setGroup(classArr_.at(path.row));
    }
    return cell;
}

// The first row stays locked even for an owner: with type 2, row 1 can be edited and row 0 cannot.
bool QX_RunMemberClassListView::canEditRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView)
    return path.row != 0 && isOwner();
}

double QX_RunMemberClassListView::heightForHeader(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return kClassListHeaderHeight;
}

// Without a member list there is no header view yet. After that each call builds a new one from
// the current stuArr_, and header_ follows the latest for avatarButtons.
QWidget *QX_RunMemberClassListView::viewForHeader(TableView *tableView, int section) {
    Q_UNUSED(section)
    if (!headerBuilt_) {
        return nullptr;
    }
    header_ = buildHeader(tableView);
    return header_;
}

void QX_RunMemberClassListView::didSelectRow(TableView *tableView, const IndexPath &path) {
    tableView->deselectRow(path, true);
    if (path.row >= 0 && path.row < classArr_.size() && deletage_) {
        deletage_->didSelect(classArr_.at(path.row));
    }
}

QList<TableSwipeAction> QX_RunMemberClassListView::trailingSwipeActions(TableView *tableView, const IndexPath &path) {
    // The same test as canEditRow, so a locked row offers no actions.
    if (!canEditRow(tableView, path)) {
        return {};
    }
    QPointer<QX_RunMemberClassListView> self(this);
    TableSwipeAction remove{QStringLiteral("删除"), QColor(255, 59, 48), [self](const IndexPath &row) {
                                if (self && self->deletage_) {
                                    // The row stays in classArr_ here; the list changes only when
                                    // setClassArr delivers a new one.
                                    self->deletage_->deleteClassWithTableView(self->table_, row, self->classArr_);
                                }
                            }};
    TableSwipeAction edit{QStringLiteral("编辑"), QColor(52, 141, 254), [self](const IndexPath &row) {
                              // The range is checked again because the list may have been replaced
                              // by a shorter one since the row was swiped.
                              if (self && self->deletage_ && row.row >= 0 && row.row < self->classArr_.size()) {
                                  // A copy, so the id and name stay valid even if the delegate
                                  // calls setClassArr while handling the edit.
                                  const QX_RunClassEntity group = self->classArr_.at(row.row);
                                  self->deletage_->editClassWithGroupId(group.groupId, group.groupName);
                              }
                          }};
    return {remove, edit};
}
