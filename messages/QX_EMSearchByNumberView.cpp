/*
 * Shows a search field above a table of found people and forwards presses and ticks to a delegate.
 * The table callbacks read two pieces of state: datasource_ holds the rows and currentIds_ the ids
 * of the circle's members. A search press goes out through the delegate, whose owner later
 * supplies the new rows with the ids to show as picked. The view sends no request itself; the one
 * change it makes on its own is to empty the table when the search text is cleared.
 */
#include "messages/QX_EMSearchByNumberView.h"

#include "platform/ui/ImageView.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>
#include <QLineEdit>

const QString QX_EMSearByNumberCell::kReuseIdentifier = QStringLiteral("QX_EMSearByNumberCell");

QX_EMSearByNumberCell::QX_EMSearByNumberCell(QWidget *parent) : QX_UserBookTableViewCell(kReuseIdentifier, parent) {}

// Cells are reused, so the selection mark is reset before the new person is filled in. Both the
// style and the mark are set on each call, for members and non-members alike; setting them for one
// case alone would let a state leak from one row to another.
void QX_EMSearByNumberCell::fill(const QX_UserBookEntity &model, bool currentMember) {
    setCurrentSelect(false);
    setSelectionStyle(currentMember ? SelectionStyle::None : SelectionStyle::Default);
    iconImage()->setGeometry(10, 5, 40, 40);
    iconImage()->setImageWithURL(model.userImageString(), QX_KitScreen::imageNamed(QStringLiteral("personIcon")));
    titleLabels()->setGeometry(65, 5, QX_KitScreen::width() - 20, 40);
    titleLabels()->setText(model.userNameString());
    setCurrentSelect(currentMember);
}

QX_EMSearchByNumberView::QX_EMSearchByNumberView(const QRect &frame, const QList<QX_EMGroupMemberEntity> &currentMembers,
                                                 QWidget *parent)
    : QWidget(parent) {
    setGeometry(frame);
    const int width = frame.width();
    // The field and the button share the 50 high header. With a width of 375 the field spans 10 to
    // 305 and the button 315 to 365, which leaves a gap of 10 between them.
    searchHeader_ = new QX_UISearchBarAndButtonView(QRect(0, 0, width, 50), QRect(10, 5, width - 80, 40),
                                                    QRect(width - 60, 10, 50, 30), this);
    searchHeader_->setDelegate(this);
    searchHeader_->setButtonBackGroundColorWithColor(Qt::white);
    QLineEdit *bar = searchHeader_->searchBar();
    bar->setObjectName(QStringLiteral("numberSearchBar"));
    bar->setPlaceholderText(QStringLiteral("Brevanto号/手机号"));
    bar->setInputMethodHints(Qt::ImhPreferNumbers);
    bar->setFont(QX_KitScreen::systemFont(16));

    outListView_ = new TableView(TableView::Style::Grouped, this);
    outListView_->setObjectName(QStringLiteral("numberResultTable"));
    outListView_->setGeometry(0, 50, width, frame.height() - 50);
    outListView_->setRowHeight(50);
    outListView_->setDataSource(this);
    outListView_->setDelegate(this);
    // Multi-selection is enabled for editing mode, so the table is put into that mode at once and
    // stays there. Leaving it would take away the ticks this screen works with.
    outListView_->setAllowsMultipleSelectionDuringEditing(true);
    outListView_->setEditing(true);
    setCurrentSelected(currentMembers);
    becomeFirstResponders();
}

// Builds a set for quick lookup by cellForRow and isCurrentMember. Members without an id are left
// out, so a found record with an empty id does not pass for a member. The table is not reloaded
// here; rows already on show keep their marks until the next reload.
void QX_EMSearchByNumberView::setCurrentSelected(const QList<QX_EMGroupMemberEntity> &members) {
    currentIds_.clear();
    for (const QX_EMGroupMemberEntity &member : members) {
        if (!member.userId.isEmpty()) {
            currentIds_.insert(member.userId);
        }
    }
}

// The order matters: old selections are cleared while the old rows are still in place, then the
// rows are swapped, the table reloads, and the picks are selected last against the new positions.
void QX_EMSearchByNumberView::setSearchByNumberViewMessageWithDataArray(const QList<QX_UserBookEntity> &rows,
                                                                       const QStringList &pickedIds) {
    // The table keeps selections by position: the new rows start from the picks alone.
    for (const IndexPath &selected : outListView_->indexPathsForSelectedRows()) {
        outListView_->deselectRow(selected, false);
    }
    datasource_ = rows;
    outListView_->reloadData();
    // With rows 5, 7, 9 and picked ids 3, 7, row 1 is selected. Id 3 has no row in this result and
    // is passed over. Rows live in section 0.
    for (int row = 0; row < datasource_.size(); ++row) {
        if (pickedIds.contains(datasource_.at(row).userId)) {
            outListView_->selectRow(IndexPath{0, row}, false, TableView::ScrollPosition::None);
        }
    }
}

QString QX_EMSearchByNumberView::searchText() const {
    return searchHeader_->searchBar()->text();
}

void QX_EMSearchByNumberView::resignFirstResponders() {
    searchHeader_->searchBar()->clearFocus();
}

void QX_EMSearchByNumberView::becomeFirstResponders() {
    searchHeader_->searchBar()->setFocus(Qt::OtherFocusReason);
}

void QX_EMSearchByNumberView::searchBtnAction(QPushButton *button) {
    Q_UNUSED(button)
    if (QX_EMSearchByNumberViewDelegate *d = delegate_.get()) {
        d->_searchBtnAction();
    }
}

// Reacts to emptied or blank text alone; typing does not start a search. Without this the old
// results would stay under an empty field.
void QX_EMSearchByNumberView::searchBtnActionSearchBar(QLineEdit *searchBar, const QString &searchText) {
    Q_UNUSED(searchBar)
    if (searchText.trimmed().isEmpty()) {
        setSearchByNumberViewMessageWithDataArray({});
    }
}

int QX_EMSearchByNumberView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return int(datasource_.size());
}

TableViewCell *QX_EMSearchByNumberView::cellForRow(TableView *tableView, const IndexPath &path) {
    // The cast yields null both when no cell is waiting for reuse and when the one returned is of
    // another class; either way a new cell is made.
    auto *cell = qobject_cast<QX_EMSearByNumberCell *>(tableView->dequeueReusableCell(QX_EMSearByNumberCell::kReuseIdentifier));
    if (!cell) {
        cell = new QX_EMSearByNumberCell;
    }
    // value() gives a default record for a row out of range, where at() would require a valid
    // index.
    const QX_UserBookEntity record = datasource_.value(path.row);
    cell->fill(record, currentIds_.contains(record.userId));
    return cell;
}

double QX_EMSearchByNumberView::heightForHeader(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return 0.01;
}

double QX_EMSearchByNumberView::heightForFooter(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return 0.01;
}

// The range check protects the at() call below. The delegate receives a reference into
// datasource_, valid until the rows are replaced, so it must copy what it wants to keep, as the
// controller does.
void QX_EMSearchByNumberView::didSelectRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView)
    if (path.row < 0 || path.row >= datasource_.size()) {
        return;
    }
    if (QX_EMSearchByNumberViewDelegate *d = delegate_.get()) {
        d->_tableViewDidSelect(path, datasource_.at(path.row));
    }
}

void QX_EMSearchByNumberView::didDeselectRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView)
    if (path.row < 0 || path.row >= datasource_.size()) {
        return;
    }
    if (QX_EMSearchByNumberViewDelegate *d = delegate_.get()) {
        d->_tableViewDidDeselect(path, datasource_.at(path.row));
    }
}
