/*
 * Lays out a search field above a table of circles and passes their events to one delegate. Text
 * changes go out as they happen, and row taps go to one of two callbacks chosen by the list type.
 * Rows come in from outside through setSubViewMessageWithDataArray, so the view does no filtering
 * itself. The keyboard handlers only resize the table and close the overlay, and rely on the owner
 * to call them.
 */
#include "circles/QX_GroupListview.h"

#include "platform/ui/ViewAnimation.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_SearchTapOverlay.h"
#include "uikit/UIView_Common.h"

#include <QLineEdit>

QX_GroupListview::QX_GroupListview(const QRect &frame, int vcTypes, QWidget *parent)
    : QWidget(parent), vcTypes_(vcTypes) {
    setGeometry(frame);
    const int width = QX_KitScreen::width();
    searchBar_ = new QLineEdit(this);
    searchBar_->setObjectName(QStringLiteral("groupListSearchBar"));
    searchBar_->setPlaceholderText(QStringLiteral("搜索"));
    searchBar_->setGeometry(0, 0, width, kSearchBarHeight);
    searchBar_->setFont(QX_KitScreen::systemFont(14));
    searchBar_->setTextMargins(10, 0, 10, 0);
    searchBar_->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(237,236,243); border: 7px solid "
                                             "rgb(237,236,243); border-radius: 0px; }"));
    // textChanged also fires when code changes the text, which is why clearSearch has to block
    // signals.
    connect(searchBar_, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (QX_GroupListviewDelegate *d = delegate_.get()) {
            d->_searchBar(searchBar_, text);
        }
    });
    // Return only ends editing; the search has already run for the current text.
    connect(searchBar_, &QLineEdit::returnPressed, searchBar_, [this] { searchBar_->clearFocus(); });

    listTableView_ = new QX_EMTableView(TableView::Style::Grouped, this);
    listTableView_->setObjectName(QStringLiteral("groupListTable"));
    listTableView_->setGeometry(0, kSearchBarHeight, width, QX_KitScreen::height() - UIView_Common::kNavigationBarHeight - kSearchBarHeight);
    listTableView_->setGroupDelegate(this);

    // Created after the table, so as a later sibling it is stacked above it and can take the taps
    // meant for it.
    board_ = new QX_SearchTapOverlay(
        searchBar_, QRect(0, kSearchBarHeight, width, QX_KitScreen::height() - kSearchBarHeight), this);
    board_->setObjectName(QStringLiteral("groupListTapBoard"));
}

void QX_GroupListview::setSubViewMessageWithDataArray(const QList<QX_EMGroupEntity> &circles) {
    listTableView_->setEMGroupMessageWithDataArrays(circles);
}

void QX_GroupListview::_tableViewDidSelectRowAtIndexPathWithGroupEntity(QX_EMTableView *tableView,
                                                                        const IndexPath &path,
                                                                        const QX_EMGroupEntity &circle) {
    QX_GroupListviewDelegate *d = delegate_.get();
    if (!d) {
        return;
    }
    // A type other than 0 or 1 reports nothing, so a new type needs its own branch here.
    if (vcTypes_ == 0) {
        d->grouptableView(tableView, path, circle);
    } else if (vcTypes_ == 1) {
        d->sendGroupCardtableView(tableView, path, circle);
    }
}

QWidget *QX_GroupListview::board() const {
    return board_->isShown() ? board_ : nullptr;
}

void QX_GroupListview::keyboardWasShowns(int keyboardHeight) {
    // The top edge stays under the search bar and only the height shrinks. With a screen height of
    // 667 and a keyboard of 258, the table gets 667 - 258 - 104 - 44 = 261.
    const QRect target(0, kSearchBarHeight, QX_KitScreen::width(),
                       QX_KitScreen::height() - keyboardHeight - 104 - kSearchBarHeight);
    ViewAnimation::animate(listTableView_, "geometry", target, 100);
}

void QX_GroupListview::keyboardWillBeHiddens() {
    board_->dismiss();
    // The same rectangle as in the constructor; the two must be changed together, or the table
    // will not return to its first size.
    const QRect target(0, kSearchBarHeight, QX_KitScreen::width(), QX_KitScreen::height() - UIView_Common::kNavigationBarHeight - kSearchBarHeight);
    ViewAnimation::animate(listTableView_, "geometry", target, 10);
}

void QX_GroupListview::clearSearch() {
    // Holds back the field's signals until this method returns; otherwise clear() would emit
    // textChanged and start a search for empty text.
    const QSignalBlocker quiet(searchBar_);
    searchBar_->clear();
    searchBar_->clearFocus();
}
