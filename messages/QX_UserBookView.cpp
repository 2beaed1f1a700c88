/*
 * Shows people grouped under letters below a search field and, depending on the mode, either
 * reports a row tap to the delegate or collects picks itself. The table reads its sections from
 * sectionDataArray_ and their rows from dataDict_, and the two are replaced together before a
 * reload. In the picking modes pickedIds_ is the record of what is chosen and the table's ticks
 * are set again from it, so picks survive searches and reloads.
 */
#include "messages/QX_UserBookView.h"

#include "messages/QX_UserBookTableViewCell.h"
#include "platform/ui/ImageView.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_SearchTapOverlay.h"
#include "uikit/UIView_Common.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QX_UserBookView::QX_UserBookView(const QRect &frame, int vcTypes, bool isShareRes,
                                 const QSet<QString> &oldMemberIds, QWidget *parent)
    : QWidget(parent), vcTypes_(vcTypes), isShareRes_(isShareRes), oldMemberIds_(oldMemberIds) {
    setGeometry(frame);
    tableView_ = new TableView(TableView::Style::Grouped, this);
    tableView_->setObjectName(QStringLiteral("userBookTable"));
    tableView_->setGeometry(0, 0, frame.width(), frame.height());
    tableView_->setShowsVerticalScrollIndicator(false);
    tableView_->setSeparatorColor(QColor(239, 239, 239));
    tableView_->setRowHeight(60);
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    // Only the multi-pick modes put the table into editing; elsewhere a tap is an immediate
    // action.
    if (picks()) {
        tableView_->setAllowsMultipleSelectionDuringEditing(true);
        tableView_->setEditing(true);
    }
    tableView_->setSectionIndexColor(QColor(160, 160, 160));
    tableView_->setSectionIndexBackgroundColor(Qt::transparent);
    buildHeader();
    // Has to follow buildHeader(), which creates the search bar passed in here. The overlay's area
    // begins below the bar, leaving the bar itself uncovered.
    tapOverlay_ = new QX_SearchTapOverlay(
        searchBar_, QRect(0, kSearchBarHeight, QX_KitScreen::width(), QX_KitScreen::height() - kSearchBarHeight), this);
    tapOverlay_->setObjectName(QStringLiteral("userBookTapOverlay"));
}

void QX_UserBookView::buildHeader() {
    const int width = QX_KitScreen::width();
    // Without the entry the header shrinks from 104 (44 for the search bar plus 60 for the entry)
    // to 44, so no gap is left above the first section.
    const bool entry = !picks() && !isShareRes_;
    header_ = new QWidget;
    header_->resize(width, entry ? kHeaderHeight : kSearchBarHeight);

    searchBar_ = new QLineEdit(header_);
    searchBar_->setObjectName(QStringLiteral("userBookSearchBar"));
    searchBar_->setPlaceholderText(QStringLiteral("搜索"));
    searchBar_->setGeometry(0, 0, width, kSearchBarHeight);
    searchBar_->setFont(QX_KitScreen::systemFont(14));
    searchBar_->setTextMargins(10, 0, 10, 0);
    searchBar_->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(237,236,243); border: 7px solid "
                                             "rgb(237,236,243); border-radius: 0px; }"));
    // textChanged also fires when code changes the text, which is why clearSearch blocks signals.
    connect(searchBar_, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (QX_UserBookViewDelegate *d = delegate_.get()) {
            d->_searchBar(searchBar_, text);
        }
    });
    connect(searchBar_, &QLineEdit::returnPressed, searchBar_, [this] { searchBar_->clearFocus(); });

    groupButton_ = new QPushButton(header_);
    groupButton_->setObjectName(QStringLiteral("userBookGroupEntry"));
    groupButton_->setGeometry(0, kSearchBarHeight, width, 60);
    groupButton_->setStyleSheet(QStringLiteral("QPushButton { background: white; border: none; }"));
    auto *image = new ImageView(QX_KitScreen::imageNamed(QStringLiteral("groupchat")), groupButton_);
    image->setGeometry(10, 8, 44, 44);
    image->setCornerRadius(5);
    // The picture and the label let mouse events through, so a press on either one still reaches
    // the button beneath.
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *label = new QLabel(QStringLiteral("圈子"), groupButton_);
    label->setFont(QX_KitScreen::systemFont(16));
    label->setGeometry(70, 15, width - 150, 30);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The button is created in every mode and merely hidden, so groupButton() is not null even
    // where there is no entry.
    groupButton_->setVisible(entry);
    connect(groupButton_, &QPushButton::clicked, this, [this] {
        if (QX_UserBookViewDelegate *d = delegate_.get()) {
            d->toGroupList();
        }
    });
    tableView_->setTableHeaderView(header_);
}

// ---- content ------------------------------------------------------------------------------------

void QX_UserBookView::setUserBookMessageWithDataArray(const QX_FriendList &list) {
    // Letters and rows are both in place before reloadData(), because the data source methods
    // answer from them. The ticks come last, as they are set by position in the new list.
    sectionDataArray_ = list.keys;
    dataDict_ = list.groups;
    tableView_->reloadData();
    showPicks();
}

QX_UserBookEntity QX_UserBookView::recordAt(const IndexPath &path) const {
    // value() gives a default record where at() would assert, so callers may see an empty userId
    // for a path the current list doesn't hold.
    return dataDict_.value(sectionDataArray_.value(path.section)).value(path.row);
}

void QX_UserBookView::showPicks() {
    if (!picks()) {
        return;
    }
    // Old ticks belong to positions, and after a search the same position can hold someone else,
    // so they are cleared first. This relies on deselectRow() not calling didDeselectRow, which
    // would remove the ids from pickedIds_.
    for (const IndexPath &path : tableView_->indexPathsForSelectedRows()) {
        tableView_->deselectRow(path, false);
    }
    for (int section = 0; section < sectionDataArray_.size(); ++section) {
        const QList<QX_UserBookEntity> rows = dataDict_.value(sectionDataArray_.at(section));
        for (int row = 0; row < rows.size(); ++row) {
            // A picked person missing from the current search results stays in pickedIds_ and is
            // ticked again once a list contains them.
            if (pickedIds_.contains(rows.at(row).userId)) {
                tableView_->selectRow(IndexPath{section, row}, false, TableView::ScrollPosition::None);
            }
        }
    }
}

QString QX_UserBookView::currentFriendIdString() const {
    return pickedIds_.join(QLatin1Char(','));
}

int QX_UserBookView::numberOfSections(TableView *) {
    return int(sectionDataArray_.size());
}

int QX_UserBookView::numberOfRows(TableView *, int section) {
    return int(dataDict_.value(sectionDataArray_.value(section)).size());
}

TableViewCell *QX_UserBookView::cellForRow(TableView *tableView, const IndexPath &path) {
    // Each row of a picker keeps a cell of its own, so a row's pick state never travels.
    const QString identifier = picks() ? QStringLiteral("%1%2keyAddressCell").arg(path.row).arg(path.section)
                                       : QStringLiteral("keyAddressCell");
    auto *cell = qobject_cast<QX_UserBookTableViewCell *>(tableView->dequeueReusableCell(identifier));
    if (!cell) {
        cell = new QX_UserBookTableViewCell(identifier);
    }
    const QX_UserBookEntity record = recordAt(path);
    // A reused cell still carries the state of its last row, so the mark and the selection style
    // are reset before the member check.
    cell->setCurrentSelect(false);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::Default);
    if (oldMemberIds_.contains(record.userId)) {
        cell->setCurrentSelect(true);
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    }
    // Must come before relayoutWithModel, which creates fresh views; a reused cell thus starts
    // without the previous person's picture or name.
    cell->clearnAction();
    // Comes after the member check, so in mode 0 no row has a selection style, whatever was set
    // above.
    if (vcTypes_ == 0) {
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    }
    cell->relayoutWithModel(record);
    return cell;
}

double QX_UserBookView::heightForHeader(TableView *, int) {
    return 28;
}

double QX_UserBookView::heightForFooter(TableView *, int) {
    return 0.1;
}

QStringList QX_UserBookView::sectionIndexTitles(TableView *) {
    // The strip uses the same array as the sections, so a letter's position is also its section
    // number.
    return sectionDataArray_;
}

QWidget *QX_UserBookView::viewForHeader(TableView *, int section) {
    auto *label = new QLabel(sectionDataArray_.value(section));
    label->setFont(QX_KitScreen::systemFont(14));
    label->setContentsMargins(15, 0, 0, 0);
    label->setStyleSheet(QStringLiteral("color: rgb(109,109,114); background: transparent;"));
    return label;
}

void QX_UserBookView::didSelectRow(TableView *tableView, const IndexPath &path) {
    const QX_UserBookEntity record = recordAt(path);
    QX_UserBookViewDelegate *d = delegate_.get();
    switch (vcTypes_) {
    case 0:
        // The tap opens something rather than choosing the row, so the selection is taken back
        // even when no delegate is set.
        tableView->deselectRow(path, false);
        if (d) {
            d->_tableView(tableView, path, record);
        }
        break;
    case 2:
        tableView->deselectRow(path, false);
        if (d) {
            d->_sendNomalMessageTableView(tableView, path, record);
        }
        break;
    default:
        if (oldMemberIds_.contains(record.userId)) {
            // A current member stays as it is: never picked.
            tableView->deselectRow(path, false);
        } else if (!record.userId.isEmpty() && !pickedIds_.contains(record.userId)) {
            // The check for an existing id keeps one entry per person, so selecting a row again
            // changes neither the list nor its order.
            pickedIds_.append(record.userId);
        }
        break;
    }
}

void QX_UserBookView::didDeselectRow(TableView *, const IndexPath &path) {
    if (picks()) {
        // Removal goes by id, and picking the same person again later puts them at the end of the
        // order.
        pickedIds_.removeAll(recordAt(path).userId);
    }
}

// ---- keyboard -----------------------------------------------------------------------------------

QWidget *QX_UserBookView::tapOverlay() const {
    // The overlay object exists from construction on; null here means that it isn't showing.
    return tapOverlay_->isShown() ? tapOverlay_ : nullptr;
}

void QX_UserBookView::keyboardWasShowns(int keyboardHeight) {
    // With a screen 667 high and a keyboard of 258, the table becomes 305 high.
    tableView_->setGeometry(0, 0, QX_KitScreen::width(), QX_KitScreen::height() - keyboardHeight - 104);
}

void QX_UserBookView::keyboardWillBeHiddens() {
    tapOverlay_->dismiss();
    // The height is worked out from the screen, not from the frame given at construction.
    tableView_->setGeometry(0, 0, QX_KitScreen::width(), QX_KitScreen::height() - UIView_Common::kNavigationBarHeight);
}

void QX_UserBookView::clearSearch() {
    // Without the blocker, clear() would emit textChanged and start a search through the delegate.
    // It lasts until the function returns.
    const QSignalBlocker quiet(searchBar_);
    searchBar_->clear();
    searchBar_->clearFocus();
}
