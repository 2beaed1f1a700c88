/*
 * Shows a list of people and passes what the user does with it to a delegate. For a row the table
 * asks for, a cell is reused or made, its old views are dropped and it is filled from the entry at
 * that row. Taps, add presses and both pulls go out through the delegate; rows, the page number
 * and the footer's state come back through the public setters. The rows are a copy held here, so a
 * change shows only after new rows are handed in, or after rows() is edited and the table
 * reloaded.
 */
#include "messages/QX_MayBeKnowView.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "uikit/QX_IndexPathButton.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>

#include <algorithm>
#include <cmath>

const QString QX_MayBeKnowTableViewCell::kReuseIdentifier = QStringLiteral("QX_MayBeKnowTableViewCell");

QX_MayBeKnowTableViewCell::QX_MayBeKnowTableViewCell(QWidget *parent)
    : TableViewCell(kReuseIdentifier, Style::Default, parent) {
    setSelectionStyle(SelectionStyle::None);
}

// Built on first use and kept until clearAction, so callers do not see null; the other four
// getters work the same way. The content view is the parent and owns it.
ImageView *QX_MayBeKnowTableViewCell::personIconImageView() {
    if (!personIconImageView_) {
        personIconImageView_ = new ImageView(contentView());
        personIconImageView_->setGeometry(15, 8, 44, 44);
        personIconImageView_->setCornerRadius(5);
        personIconImageView_->setContentMode(ImageView::ContentMode::ScaleAspectFill);
        personIconImageView_->show();
    }
    return personIconImageView_;
}

QLabel *QX_MayBeKnowTableViewCell::personNameLabel() {
    if (!personNameLabel_) {
        personNameLabel_ = new QLabel(contentView());
        personNameLabel_->setObjectName(QStringLiteral("personNameLabel"));
        personNameLabel_->setFont(QX_KitScreen::systemFont(16));
        personNameLabel_->setGeometry(70, 8, QX_KitScreen::width() - 140, 20);
        personNameLabel_->show();
    }
    return personNameLabel_;
}

QLabel *QX_MayBeKnowTableViewCell::personIdLabel() {
    if (!personIdLabel_) {
        personIdLabel_ = new QLabel(contentView());
        personIdLabel_->setObjectName(QStringLiteral("personIdLabel"));
        personIdLabel_->setFont(QX_KitScreen::systemFont(14));
        personIdLabel_->setStyleSheet(QStringLiteral("color: rgb(85,85,85);"));
        personIdLabel_->setGeometry(70, 30, QX_KitScreen::width() - 140, 20);
        personIdLabel_->show();
    }
    return personIdLabel_;
}

ImageView *QX_MayBeKnowTableViewCell::sexImageView() {
    if (!sexImageView_) {
        sexImageView_ = new ImageView(contentView());
        sexImageView_->setGeometry(100, 8, 20, 20);
        sexImageView_->show();
    }
    return sexImageView_;
}

QX_IndexPathButton *QX_MayBeKnowTableViewCell::addFriendButton() {
    if (!addFriendButton_) {
        addFriendButton_ = new QX_IndexPathButton(QRect(QX_KitScreen::width() - 70, 15, 50, 30), contentView());
        addFriendButton_->setObjectName(QStringLiteral("addFriendButton"));
        addFriendButton_->setImageNamed(QStringLiteral("addButton"));
        addFriendButton_->show();
    }
    return addFriendButton_;
}

// Deleting the views instead of resetting them also removes the click connection cellForRow made
// and the disabled state of a friend's button. Each pointer is nulled because the getters test it
// to decide whether to build. A button pointer kept from before this call is no longer valid.
void QX_MayBeKnowTableViewCell::clearAction() {
    delete personIconImageView_;
    personIconImageView_ = nullptr;
    delete personNameLabel_;
    personNameLabel_ = nullptr;
    delete personIdLabel_;
    personIdLabel_ = nullptr;
    delete sexImageView_;
    sexImageView_ = nullptr;
    delete addFriendButton_;
    addFriendButton_ = nullptr;
}

// Expects a cell that has just been through clearAction: the friend branch changes the button's
// picture, title and state, and no branch changes them back.
void QX_MayBeKnowTableViewCell::relayoutWithModel(const QX_UserBookEntity &model) {
    personIconImageView()->setImageWithURL(model.imager, QX_KitScreen::imageNamed(QStringLiteral("personIcon")));
    // A long name ends in "…" where the sex icon after it would reach the add button.
    const int room = addFriendButton()->x() - 10 - (10 + 15) - 70;
    // On a screen 375 wide, room is 305 - 10 - 25 - 70 = 200. A name measuring 260 is held to 200,
    // so the sex icon runs from 280 to 295, 10 short of the button. A short name keeps its own
    // width, rounded up so no fraction is lost.
    const int nameWidth =
        std::min(room, int(std::ceil(QX_UserBookEntity::contentSizeWith(model.name, 17).width())));
    // As tall as the name's line: letters of other scripts reach further down than Chinese.
    personNameLabel()->setGeometry(
        QX_KitScreen::lineFrame(QRectF(70, 8, nameWidth, 20), personNameLabel()->font(), model.name));
    sexImageView()->setGeometry(70 + nameWidth + 10, 9, 15, 15);
    personNameLabel()->setText(model.name);
    QString sex = QStringLiteral("unknownSex");
    if (model.sex == QStringLiteral("男") || model.sex == QLatin1String("man")) {
        sex = QStringLiteral("man");
    } else if (model.sex == QStringLiteral("女") || model.sex == QLatin1String("women")) {
        sex = QStringLiteral("women");
    }
    sexImageView()->setImage(QX_KitScreen::imageNamed(sex));
    sexImageView()->setObjectName(sex);
    QX_IndexPathButton *button = addFriendButton();
    // Any other value, empty included, leaves the enabled add picture the getter set.
    if (model.isFriends == QLatin1String("1")) {
        button->setImage(QPixmap());
        button->setTitle(QStringLiteral("已添加"));
        button->setFont(QX_KitScreen::systemFont(14));
        button->setTitleColor(Qt::gray);
        button->setCornerRadius(5);
        button->setEnabled(false);
    }
    personIdLabel()->setText(model.memberNumber());
}

// Changes only the button. The next reload builds a new one from isFriends, so the row's entry has
// to change too if the mark is to last.
void QX_MayBeKnowTableViewCell::markAdded(QX_IndexPathButton *button) {
    button->setImageNamed(QStringLiteral("alreadyAdd"));
    button->setObjectName(QStringLiteral("alreadyAdd"));
    button->setEnabled(false);
}

// ---- the list -----------------------------------------------------------------------------------

QX_MayBeKnowView::QX_MayBeKnowView(const QRect &frame, const QList<QX_UserBookEntity> &rows, QWidget *parent)
    : QWidget(parent), dataArray_(rows) {
    setGeometry(frame);
    maybeKnowTableView_ = new TableView(TableView::Style::Plain, this);
    maybeKnowTableView_->setObjectName(QStringLiteral("maybeKnowTable"));
    maybeKnowTableView_->setGeometry(0, 0, frame.width(), frame.height());
    maybeKnowTableView_->setRowHeight(60);
    maybeKnowTableView_->setDataSource(this);
    maybeKnowTableView_->setDelegate(this);
    maybeKnowTableView_->setRefreshHeader(new RefreshHeader([this] { refreshFriendData(); }));
    maybeKnowTableView_->setLoadMoreFooter(new LoadMoreFooter([this] { loadMoreRefreshFriendData(); }));
}

// The footer is released first, in case a pull-up was still pending. The header stops as soon as
// the delegate returns, so it does not wait for rows that arrive later.
void QX_MayBeKnowView::refreshFriendData() {
    maybeKnowTableView_->loadMoreFooter()->endLoading();
    if (QX_MayBeKnowViewDelegate *d = delegate_.get()) {
        d->refreshFriendData();
    }
    maybeKnowTableView_->refreshHeader()->endRefreshing();
}

void QX_MayBeKnowView::loadMoreRefreshFriendData() {
    maybeKnowTableView_->refreshHeader()->endRefreshing();
    if (QX_MayBeKnowViewDelegate *d = delegate_.get()) {
        // pageNow_ is not moved here: at 3 this asks for 4, and it stays 3 until setPageNow is
        // called.
        d->loadMoreFriendDataWith(pageNow_ + 1);
    } else {
        // With no delegate nobody would end the pull-up, and the footer would stay busy.
        endLoadMore();
    }
}

void QX_MayBeKnowView::endLoadMore() {
    maybeKnowTableView_->loadMoreFooter()->endLoading();
}

void QX_MayBeKnowView::setHasMoreData(bool hasMore) {
    maybeKnowTableView_->loadMoreFooter()->setHasMoreData(hasMore);
}

// Unlike setRefreshFriendData without addMore, this leaves pageNow_ where it was.
void QX_MayBeKnowView::renovateView(const QList<QX_UserBookEntity> &rows) {
    dataArray_ = rows;
    maybeKnowTableView_->reloadData();
}

// Replacing starts again at page 1; appending leaves pageNow_ alone, so the caller reports the new
// page through setPageNow. Appended rows are not compared with those already there.
void QX_MayBeKnowView::setRefreshFriendData(const QList<QX_UserBookEntity> &rows, bool addMore) {
    if (addMore) {
        dataArray_.append(rows);
    } else {
        pageNow_ = 1;
        dataArray_ = rows;
    }
    maybeKnowTableView_->reloadData();
}

void QX_MayBeKnowView::reloadData() {
    maybeKnowTableView_->reloadData();
}

int QX_MayBeKnowView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return int(dataArray_.size());
}

TableViewCell *QX_MayBeKnowView::cellForRow(TableView *tableView, const IndexPath &path) {
    auto *cell = qobject_cast<QX_MayBeKnowTableViewCell *>(
        tableView->dequeueReusableCell(QX_MayBeKnowTableViewCell::kReuseIdentifier));
    if (!cell) {
        cell = new QX_MayBeKnowTableViewCell;
    }
    // Has to come before the fill and the connect below: with a fresh button each time, a reused
    // cell has one click connection and not one more per reuse.
    cell->clearAction();
    cell->relayoutWithModel(dataArray_.value(path.row));
    QX_IndexPathButton *button = cell->addFriendButton();
    button->setIndexPath(path);
    connect(button, &QPushButton::clicked, this, [this, button] { addFriendButtonClick(button); });
    return cell;
}

double QX_MayBeKnowView::heightForHeader(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return 0.1;
}

double QX_MayBeKnowView::heightForFooter(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return 0.1;
}

void QX_MayBeKnowView::didSelectRow(TableView *tableView, const IndexPath &path) {
    tableView->deselectRow(path, false);
    if (path.row < 0 || path.row >= dataArray_.size()) {
        return;
    }
    if (QX_MayBeKnowViewDelegate *d = delegate_.get()) {
        const QX_UserBookEntity &user = dataArray_.at(path.row);
        d->_didSelectRowAtIndexPath(user.userId, user.isFriends);
    }
}

// The row was stored on the button when its cell was filled, and the list may have shrunk since
// then, so it is checked again before at().
void QX_MayBeKnowView::addFriendButtonClick(QX_IndexPathButton *button) {
    const int row = button->indexPath().row;
    if (row < 0 || row >= dataArray_.size()) {
        return;
    }
    if (QX_MayBeKnowViewDelegate *d = delegate_.get()) {
        d->maybeKnowAddButtonClicked(button, dataArray_.at(row));
    }
}
