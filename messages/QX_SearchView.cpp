/*
 * Builds a search screen whose two modes share one text field: a menu for finding people and a
 * table for finding circles. The constructor makes all the widgets at once, and changing mode only
 * shows, hides and recolours them. Searches, menu taps, row selections and join taps are passed to
 * the delegate; the view runs no search itself. Circles come in through renovateView, which fills
 * both the shown rows and a kept copy, so emptying the text field can bring that copy back after
 * clearRows.
 */
#include "messages/QX_SearchView.h"

#include "messages/QX_SearchTableViewCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kSearchViewUserPlaceholder = QStringLiteral("姓名/学校/单位");
const QString kSearchViewGroupPlaceholder = QStringLiteral("圈子号/圈子名称");
}  // namespace

QX_SearchView::QX_SearchView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    // The order matters for stacking: Qt puts later siblings on top. The menu, made in the third
    // step, therefore covers the dividing line at y 88 and the caption's place while person mode
    // is on.
    createSearchUserAndGroupView();
    createSearchBarAndInterestLabel();
    createSearchUserMenuViewAndInterestGroupTableView();
}

void QX_SearchView::setTitleColor(QPushButton *button, const QColor &color) {
    // A style sheet is replaced as a whole, so background and border have to be repeated with
    // every colour change. color.name() gives #rrggbb, which drops any alpha.
    button->setStyleSheet(QStringLiteral("QPushButton { background: white; border: none; color: %1; }")
                              .arg(color.name()));
}

void QX_SearchView::createSearchUserAndGroupView() {
    const int width = QX_KitScreen::width();
    userBtn_ = new QPushButton(QStringLiteral("找人"), this);
    userBtn_->setObjectName(QStringLiteral("searchUserBtn"));
    // One pixel stays free between the two mode buttons. At a width of 320 this one covers x 0 to
    // 158 and the other starts at 160.
    userBtn_->setGeometry(0, 0, width / 2 - 1, 44);
    userBtn_->setFont(QX_KitScreen::systemFont(16));
    setTitleColor(userBtn_, QX_KitScreen::accentBlue());
    connect(userBtn_, &QPushButton::clicked, this, &QX_SearchView::userBtnClick);

    groupBtn_ = new QPushButton(QStringLiteral("找圈子"), this);
    groupBtn_->setObjectName(QStringLiteral("searchGroupBtn"));
    groupBtn_->setGeometry(width / 2, 0, width / 2, 44);
    groupBtn_->setFont(QX_KitScreen::systemFont(16));
    setTitleColor(groupBtn_, Qt::black);
    connect(groupBtn_, &QPushButton::clicked, this, &QX_SearchView::groupBtnClick);
}

void QX_SearchView::createSearchBarAndInterestLabel() {
    const int width = QX_KitScreen::width();
    // Made before the field and the search button so that both lie on top of it.
    auto *barBackground = new QWidget(this);
    barBackground->setGeometry(0, 44, width, 44);
    barBackground->setStyleSheet(QStringLiteral("background: rgb(237,236,243);"));

    searchBar_ = new QLineEdit(this);
    searchBar_->setObjectName(QStringLiteral("findSearchBar"));
    // Centred in the 44-pixel band: 7 pixels above and 7 below. At a width of 320 the field ends
    // at x 240 and the search button starts at 245.
    searchBar_->setGeometry(8, 51, width - 88, 30);
    searchBar_->setPlaceholderText(kSearchViewUserPlaceholder);
    searchBar_->setFont(QX_KitScreen::systemFont(14));
    searchBar_->setTextMargins(6, 0, 6, 0);
    searchBar_->setStyleSheet(
        QStringLiteral("QLineEdit { background: white; border: none; border-radius: 5px; }"));
    connect(searchBar_, &QLineEdit::returnPressed, this, &QX_SearchView::searchButtonActions);
    // textChanged also fires when code sets the text, unlike textEdited, so a field cleared by the
    // program restores the kept circles as well.
    connect(searchBar_, &QLineEdit::textChanged, this, &QX_SearchView::searchTextChanged);
    keyboardView_ = new QX_KeyboardInputView(QRect(0, 0, width, 30), this);
    keyboardView_->setKeyBoardDelegate(this);
    keyboardView_->attachToInput(searchBar_);

    searchButton_ = new QPushButton(QStringLiteral("搜索"), this);
    searchButton_->setObjectName(QStringLiteral("findSearchButton"));
    searchButton_->setGeometry(width - 75, 52, 60, 28);
    searchButton_->setFont(QX_KitScreen::systemFont(14));
    searchButton_->setStyleSheet(
        QStringLiteral("QPushButton { background: white; color: gray; border: none; border-radius: 5px; }"));
    connect(searchButton_, &QPushButton::clicked, this, &QX_SearchView::searchButtonActions);

    auto *line = new QWidget(this);
    line->setGeometry(0, 88, width, 1);
    line->setStyleSheet(QStringLiteral("background: #CCCCCC;"));

    interestLabel_ = new QLabel(QStringLiteral("您可能感兴趣的圈子"), this);
    interestLabel_->setGeometry(15, 89, width - 5, 35);
    interestLabel_->setFont(QX_KitScreen::systemFont(14));
    interestLabel_->setStyleSheet(QStringLiteral("color: rgb(85,85,85);"));
    // Person mode comes first, so the caption starts hidden. It appears only in circle mode and
    // once there are circles to head.
    interestLabel_->hide();
}

void QX_SearchView::createSearchUserMenuViewAndInterestGroupTableView() {
    const QSize screen = QX_KitScreen::size();
    menuView_ = new QWidget(this);
    menuView_->setObjectName(QStringLiteral("findMenuView"));
    menuView_->setGeometry(0, 88, screen.width(), 183);
    createViewWithInteger(0, QStringLiteral("手机联系人"), QStringLiteral("nurse"));

    interestGroupTableView_ = new TableView(TableView::Style::Grouped, this);
    interestGroupTableView_->setObjectName(QStringLiteral("interestGroupTable"));
    // Starts just below the caption, which ends at y 124 (89 + 35).
    interestGroupTableView_->setGeometry(0, 125, screen.width(), screen.height() - 150);
    interestGroupTableView_->setRowHeight(QX_SearchTableViewCell::kRowHeight);
    interestGroupTableView_->setDataSource(this);
    interestGroupTableView_->setDelegate(this);
    interestGroupTableView_->hide();
}

void QX_SearchView::createViewWithInteger(int index, const QString &text, const QString &imageName) {
    const int width = QX_KitScreen::width();
    auto *button = new QPushButton(menuView_);
    button->setObjectName(QStringLiteral("findMenuEntry%1").arg(index));
    // Entries stand 60 apart but are 59 high, which leaves a one-pixel gap under each: entry 0
    // covers y 0 to 58, and an entry 1 would start at 60.
    button->setGeometry(0, 60 * index, width, 59);
    // Entry 0 gets tag 101, entry 1 would get 102. The delegate is handed the button and can tell
    // the entries apart by this property.
    button->setProperty("tag", kPhoneContactsTag + index);
    button->setStyleSheet(QStringLiteral("QPushButton { background: white; border: none; }"));
    // clicked carries no sender, so the lambda captures the button to pass it on.
    connect(button, &QPushButton::clicked, this, [this, button] { searchBtnClick(button); });

    auto *label = new QLabel(text, button);
    label->setFont(QX_KitScreen::systemFont(16));
    label->setGeometry(50, 20, width - 120, 20);
    // Clicks on the label, arrow and icon must reach the button underneath, so that the whole row
    // acts as one target.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *arrow = new ImageView(QX_KitScreen::imageNamed(QStringLiteral("you_btn")), button);
    arrow->setGeometry(width - 25, 22, 10, 15);
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *icon = new ImageView(QX_KitScreen::imageNamed(imageName), button);
    icon->setGeometry(14, 15, 30, 30);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// ---- modes and search ---------------------------------------------------------------------------

void QX_SearchView::userBtnClick() {
    // Only visibility changes here: the circle lists and the typed text are kept, so switching
    // back shows the same rows.
    interestGroupTableView_->hide();
    menuView_->show();
    searchBar_->clearFocus();
    isSearchUser_ = true;
    setTitleColor(groupBtn_, Qt::black);
    setTitleColor(userBtn_, QX_KitScreen::accentBlue());
    searchBar_->setPlaceholderText(kSearchViewUserPlaceholder);
    interestLabel_->hide();
}

void QX_SearchView::groupBtnClick() {
    interestGroupTableView_->show();
    menuView_->hide();
    searchBar_->clearFocus();
    isSearchUser_ = false;
    setTitleColor(userBtn_, Qt::black);
    setTitleColor(groupBtn_, QX_KitScreen::accentBlue());
    searchBar_->setPlaceholderText(kSearchViewGroupPlaceholder);
    // Without rows the caption is left alone; renovateView shows it when circles arrive later.
    if (!dataArray_.isEmpty()) {
        interestLabel_->show();
    }
}

void QX_SearchView::searchButtonActions() {
    if (QX_SearchViewDelegate *d = delegate_.get()) {
        // The text goes out as typed, untrimmed and possibly empty. The receiver can ask
        // isSearchUser() which kind of search is meant.
        d->searchButtonClick(searchBar_->text());
    }
}

void QX_SearchView::searchBtnClick(QPushButton *button) {
    if (QX_SearchViewDelegate *d = delegate_.get()) {
        d->pushNextVC(button);
    }
}

void QX_SearchView::searchTextChanged(const QString &text) {
    // Typing does not filter the rows; only an emptied field has an effect. This runs in person
    // mode too, where it refreshes the hidden table. Before the first renovateView the kept list
    // is empty, and so the table becomes empty.
    if (text.isEmpty()) {
        dataArray_ = tempArray_;
        interestGroupTableView_->reloadData();
    }
}

void QX_SearchView::dismissInputKeyBoard() {
    searchBar_->clearFocus();
}

void QX_SearchView::renovateView(const QList<QX_EMGroupEntity> &circles) {
    // Both lists are set, so a later call also replaces what an emptied field returns to. For
    // example, after a call with 5 circles clearRows leaves 0 rows, and emptying the text brings
    // the 5 back.
    tempArray_ = circles;
    dataArray_ = circles;
    interestGroupTableView_->reloadData();
    // Suggestions that come while the circles are shown (asked again after a failure) get their
    // heading as those shown at the switch do.
    if (!isSearchUser_ && !circles.isEmpty()) {
        interestLabel_->show();
    }
}

void QX_SearchView::clearRows() {
    // The kept list stays untouched, otherwise emptying the field would have nothing to restore.
    dataArray_.clear();
    interestGroupTableView_->reloadData();
}

void QX_SearchView::joinClick(QPushButton *button, int index) {
    // The row is worked out from the button's tag at the tap, and the list may have changed since
    // the cell was filled. at() requires a valid index, so the range is checked first.
    if (index < 0 || index >= dataArray_.size()) {
        return;
    }
    if (QX_SearchViewDelegate *d = delegate_.get()) {
        d->_joinGroupButtonClick(button, dataArray_.at(index));
    }
}

// ---- table --------------------------------------------------------------------------------------

int QX_SearchView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return int(dataArray_.size());
}

TableViewCell *QX_SearchView::cellForRow(TableView *tableView, const IndexPath &path) {
    // The lambda gets the row at the moment of the tap, and joinClick then looks it up in the
    // current list; no circle is captured when the cell is built.
    return QX_SearchTableViewCell::cellForCircle(tableView, path, dataArray_,
                                                 [this](QPushButton *join, int row) { joinClick(join, row); });
}

// Header and footer are a tenth of a pixel high, so they take practically no room around the rows.
double QX_SearchView::heightForHeader(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return 0.1;
}

double QX_SearchView::heightForFooter(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return 0.1;
}

void QX_SearchView::didSelectRow(TableView *tableView, const IndexPath &path) {
    // Deselected before the delegate is told, so the row does not stay highlighted if the delegate
    // opens another screen.
    tableView->deselectRow(path, false);
    if (QX_SearchViewDelegate *d = delegate_.get()) {
        d->_didSelectRowAtIndexPath(path);
    }
}
