/*
 * Lets the user pick a school: the view turns typing into searches and row taps into choices, and
 * the screen answers the searches and keeps the choice. A change of the box runs through
 * textChanged to the screen, which loads the matches and pushes them back with getValueSchools
 * before the call returns. A tap on a result or on a history row puts the name in the box under
 * settingText_, so that it starts no new search, and hands the school over. The form hears of it
 * only in buttonDoneClick, which also stores the choice in the history.
 */
#include "trade/release/QX_TradeSchoolViewController.h"

#include "core/QX_SearchHisDB.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "uikit/UITableView_EmptyData.h"
#include "platform/ui/TextInput.h"
#include "trade/release/QX_TradeMyReleaseServer.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_ObjectJudge.h"
#include "uikit/QX_SearchKeyword.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <algorithm>

namespace {
const QString kSchoolCellId = QStringLiteral("schollcellID");
// Serves both as the hint in the blank box and as the title of the screen.
const QString kSchoolPlaceholder = QStringLiteral("请输入学校名称");
}  // namespace

// ---- The view ---------------------------------------------------------------------------------

QX_TradeSchoolView::QX_TradeSchoolView(const QRect &frame, const QString &title, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    const int w = frame.width();
    contentTf_ = new QTextEdit(this);
    contentTf_->setObjectName(QStringLiteral("contentTf"));
    contentTf_->setGeometry(5, 7, w - 10, 38);
    contentTf_->setFont(QX_KitScreen::systemFont(18));
    contentTf_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    contentTf_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    contentTf_->setStyleSheet(QStringLiteral("QTextEdit { background: white; color: rgb(51, 51, 51); border-radius: 8px;"
                                             " border: 2px solid rgb(243, 243, 243); }"));
    // Set before textChanged is connected at the end of the constructor, so the initial name does
    // not start a search.
    contentTf_->setPlainText(title);
    placehoderLable_ = new QLabel(kSchoolPlaceholder, contentTf_);
    placehoderLable_->setGeometry(5, 8, w - 20, 18);
    placehoderLable_->setFont(QX_KitScreen::systemFont(18));
    placehoderLable_->setStyleSheet(QStringLiteral("color: rgb(199, 199, 205);"));
    // The label lies over the text box; without this it would take the clicks meant for the box.
    placehoderLable_->setAttribute(Qt::WA_TransparentForMouseEvents);
    placehoderLable_->setVisible(!QX_ObjectJudge::isExistWithString(title));

    // The result list and the history share this frame below the box, so whichever is raised
    // covers the other. With a frame 600 high they start at 50 and are 550 high; the box itself
    // ends at 45.
    const QRect listFrame(0, 50, w, frame.height() - 50);
    schoolTab_ = new TableView(TableView::Style::Plain, this);
    schoolTab_->setGeometry(listFrame);
    schoolTab_->setTableFooterView(new QWidget);
    schoolTab_->registerCell(kSchoolCellId, [] { return new TableViewCell(kSchoolCellId); });
    schoolTab_->setDataSource(this);
    schoolTab_->setDelegate(this);
    schoolTab_->hide();

    searchHisView_ = new QX_SearchHistoryView(listFrame, QString::fromLatin1(kHistoryKind), this);
    searchHisView_->setDelegate(this);
    searchHisView_->hide();
    QList<QX_SearchHistoryEntity> rows =
        QX_SearchHisDB::defaultSearchHistoryDB()->getAllSearchHistoryEntityToArrayWithTypeString(
            QString::fromLatin1(kHistoryKind));
    std::reverse(rows.begin(), rows.end());
    searchHisView_->setSearchHisArray(rows);
    if (!rows.isEmpty()) {
        searchHisView_->show();
        searchHisView_->searchList()->reloadData();
    }
    connect(TextInput::of(contentTf_), &TextInput::textChanged, this, &QX_TradeSchoolView::textChanged);
}

// Keeps half-typed phonetic input from searching. Under a keyboard other than English, "beij" ends
// in a Latin letter and gives false, while "北京" ends in U+4EAC and gives true. Under the English
// keyboard even an empty text gives true.
bool QX_TradeSchoolView::searchesText(const QString &text, const QString &language) {
    if (language == QLatin1String(Keyboard::kEnglishLanguage)) {
        return true;
    }
    // back() needs at least one character.
    if (text.isEmpty()) {
        return false;
    }
    // This is one UTF-16 unit, so a character beyond U+FFFF is judged by its low surrogate, which
    // lies above the range and gives false.
    const char16_t last = text.back().unicode();
    return last >= 0x4E00 && last <= 0x9EFF;
}

// Moves the view from history to results, searches if the text qualifies, and falls back to the
// history when the box is blank.
void QX_TradeSchoolView::textChanged() {
    // didSelectRow and the history's _tableView write the box themselves; reacting to that would
    // search again for a school already chosen and bring the list back.
    if (settingText_) {
        return;
    }
    // A school name is a search keyword: what is typed or pasted beyond one is cut, and the cut
    // text comes back through here.
    if (TextInput::of(contentTf_)->cutToLength(QX_SearchKeyword::kMaxLength)) {
        return;
    }
    placehoderLable_->hide();
    searchHisView_->hide();
    schoolTab_->show();
    const QString text = contentTf_->toPlainText();  // committed text only
    if (delegate_ && searchesText(text, Keyboard::shared().primaryLanguage())) {
        delegate_->allSchoolInputSchoolTextViewWith(text);
    }
    // Checked after the search on purpose: under the English keyboard an emptied box still
    // searches for an empty keyword, and showBlank then discards whatever that returned. It asks
    // TextInput for the text rather than using the committed text above.
    if (!QX_ObjectJudge::isExistWithString(TextInput::currentText(contentTf_))) {
        showBlank();
    }
    schoolTab_->reloadData();
}

// The result table stays visible but empty; raising the history, which has the same frame, is what
// covers it.
void QX_TradeSchoolView::showBlank() {
    schoolArr_.clear();
    placehoderLable_->setText(kSchoolPlaceholder);
    placehoderLable_->show();
    searchHisView_->show();
    searchHisView_->raise();
    searchHisView_->searchList()->reloadData();
}

// Replaces the earlier results as a whole. It is called from inside textChanged while a search
// runs, and an empty list is valid.
void QX_TradeSchoolView::getValueSchools(const QList<QX_SchoolEntity> &schools) {
    schoolArr_ = schools;
    schoolTab_->reloadData();
}

int QX_TradeSchoolView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(section)
    UITableView_EmptyData::tableViewDisplayWitMsg(tableView, QStringLiteral("暂无数据"), quint64(schoolArr_.size()));
    return int(schoolArr_.size());
}

TableViewCell *QX_TradeSchoolView::cellForRow(TableView *tableView, const IndexPath &path) {
    TableViewCell *cell = tableView->dequeueReusableCell(kSchoolCellId, path);
    // A row outside the current results gets an empty text, which also wipes what a reused cell
    // showed before.
    cell->textLabel()->setText(path.row >= 0 && path.row < schoolArr_.size() ? schoolArr_.at(path.row).schoolName
                                                                              : QString());
    return cell;
}

void QX_TradeSchoolView::didSelectRow(TableView *tableView, const IndexPath &path) {
    tableView->deselectRow(path, true);
    Keyboard::shared().dismiss();
    if (path.row < 0 || path.row >= schoolArr_.size()) {
        return;
    }
    // A copy, so that the school does not depend on schoolArr_, which is emptied below.
    const QX_SchoolEntity school = schoolArr_.at(path.row);
    // The flag must enclose just the write: left set, it would make textChanged ignore the user's
    // own typing.
    settingText_ = true;
    contentTf_->setPlainText(school.schoolName);
    settingText_ = false;
    if (delegate_) {
        delegate_->didSelectSchoolCell(school);
    }
    schoolArr_.clear();
    schoolTab_->reloadData();
    schoolTab_->hide();
}

void QX_TradeSchoolView::scrollViewDidScroll(ScrollView *scrollView) {
    Q_UNUSED(scrollView)
    Keyboard::shared().dismiss();
}

// Scrolling the history dismisses the keyboard just as scrolling the results does.
void QX_TradeSchoolView::_scrollViewDidScroll(ScrollView *scrollView) { scrollViewDidScroll(scrollView); }

// A history row carries a full school, so it is turned back into a QX_SchoolEntity without a
// search. The fields mirror those written in buttonDoneClick; a field added to one mapping is
// needed in the other too.
void QX_TradeSchoolView::_tableView(TableView *tableView, const IndexPath &indexPath,
                                    const QX_SearchHistoryEntity &entity) {
    Q_UNUSED(tableView) Q_UNUSED(indexPath)
    placehoderLable_->hide();
    // With the flag set textChanged returns at once, which is why the placeholder had to be hidden
    // by hand above.
    settingText_ = true;
    contentTf_->setPlainText(entity.searchSchoolName);
    settingText_ = false;
    QX_SchoolEntity school;
    school.schoolName = entity.searchSchoolName;
    school.schoolCode = entity.schoolCorde;
    school.areaCode = entity.areaCode;
    school.areaName = entity.areaName;
    if (delegate_) {
        delegate_->didSelectSchoolCell(school);
    }
}

// ---- The screen -------------------------------------------------------------------------------

QX_TradeSchoolViewController::QX_TradeSchoolViewController(QWidget *parent) : QX_BaseViewController(parent) {}

// Defined here, where QX_TradeMyReleaseServer is a complete type; the header only declares it, and
// the unique_ptr needs the full type to delete it.
QX_TradeSchoolViewController::~QX_TradeSchoolViewController() = default;

// Created at the first search and kept for the life of the screen, so opening the chooser without
// typing creates none.
QX_TradeMyReleaseServer &QX_TradeSchoolViewController::releaseServer() {
    if (!releaseServer_) {
        releaseServer_ = QX_TradeMyReleaseServer::defaultReleaseServer();
    }
    return *releaseServer_;
}

void QX_TradeSchoolViewController::setDelegate(QX_TradeSchoolViewControllerDelegate *delegate, QObject *owner) {
    delegate_ = delegate;
    // The QPointer turns null when the owner is destroyed, and buttonDoneClick then leaves the raw
    // delegate pointer alone. Passing a null owner therefore silences the delegate.
    delegateOwner_ = owner;
}

void QX_TradeSchoolViewController::configureNavigation() {
    titleLab->setText(kSchoolPlaceholder);
    buttonDone->setText(QStringLiteral("完成"));
    // Leaves 15 points at the right: on a screen 375 wide the button runs from 325 to 360.
    buttonDone->setGeometry(screenSize().width() - 50, 29, 35, 25);
    buttonDone->show();
    connect(buttonDone, &QPushButton::clicked, this, [this] { buttonDoneClick(); });
}

void QX_TradeSchoolViewController::layoutSubviews() {
    // schoolString_ is read only here, so setSchoolString has to be called before the layout to
    // have an effect.
    schoolView_ = new QX_TradeSchoolView(contentRect(), schoolString_, this);
    schoolView_->setDelegate(this);
    schoolView_->show();
}

void QX_TradeSchoolViewController::allSchoolInputSchoolTextViewWith(const QString &text) {
    schools_ = releaseServer().loadAllSchoolWithKeyword(text);
    if (schoolView_) {
        schoolView_->getValueSchools(schools_);
    }
}

// Only remembered: a later choice replaces it, and leaving without "完成" stores and reports
// nothing.
void QX_TradeSchoolViewController::didSelectSchoolCell(const QX_SchoolEntity &school) { school_ = school; }

void QX_TradeSchoolViewController::buttonDoneClick() {
    // Only a school with a name goes into the history; with none chosen the steps below still run.
    if (school_ && QX_ObjectJudge::isExistWithString(school_->schoolName)) {
        const QString kind = QString::fromLatin1(QX_TradeSchoolView::kHistoryKind);
        QX_SearchHistoryEntity row;
        row.searchSchoolName = school_->schoolName;
        // The same kind the view's constructor asks the history for, so the choice is offered the
        // next time the chooser opens.
        row.searchPlace = kind;
        row.schoolCorde = school_->schoolCode;
        row.areaName = school_->areaName;
        row.areaCode = school_->areaCode;
        QX_SearchHisDB::defaultSearchHistoryDB()->putSearchHistoryEntityLast(row);
    }
    if (delegate_ && delegateOwner_) {
        // The optional is empty when nothing was chosen, so the form must be ready for that.
        delegate_->schoolNameSellrcted(school_);
    }
    // Comes last: no member is touched once the screen has been popped.
    if (NavigationController *nav = navigationController()) {
        nav->popViewController(true);
    }
}
