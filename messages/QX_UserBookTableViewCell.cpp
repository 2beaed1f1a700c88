/*
 * Builds a person's row on demand: the getters create the avatar and name views at first use, so
 * filling the row also works right after clearnAction has dropped them. The mark for current
 * members is a separate view that clearnAction leaves in place. It shows only while the flag is
 * set and the cell is editing, which is worked out again on each layout.
 */
#include "messages/QX_UserBookTableViewCell.h"

#include "platform/ui/ImageView.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>

QX_UserBookTableViewCell::QX_UserBookTableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(reuseIdentifier, Style::Default, parent) {}

ImageView *QX_UserBookTableViewCell::userIconImageView() {
    if (!userIconImageView_) {
        userIconImageView_ = new ImageView(contentView());
        userIconImageView_->setGeometry(10, 8, 44, 44);
        userIconImageView_->setCornerRadius(5);
        userIconImageView_->setContentMode(ImageView::ContentMode::ScaleAspectFill);
        userIconImageView_->show();
    }
    return userIconImageView_;
}

QLabel *QX_UserBookTableViewCell::userNameLabel() {
    if (!userNameLabel_) {
        userNameLabel_ = new QLabel(contentView());
        userNameLabel_->setObjectName(QStringLiteral("userNameLabel"));
        userNameLabel_->setFont(QX_KitScreen::systemFont(16));
        // On a screen 375 wide the requested name frame is 235 wide, from x 65 to 300.
        userNameLabel_->setGeometry(
            QX_KitScreen::lineFrame(QRectF(65, 20, QX_KitScreen::width() - 140, 20), userNameLabel_->font()));
        userNameLabel_->show();
    }
    return userNameLabel_;
}

void QX_UserBookTableViewCell::clearnAction() {
    // The pointers must be nulled, since the getters test them to decide whether to create a view.
    // Pointers handed out earlier are invalid from here on.
    delete userIconImageView_;
    userIconImageView_ = nullptr;
    delete userNameLabel_;
    userNameLabel_ = nullptr;
}

void QX_UserBookTableViewCell::relayoutWithModel(const QX_UserBookEntity &model) {
    userIconImageView()->setImageWithURL(model.userImageString(), QX_KitScreen::imageNamed(QStringLiteral("personIcon")));
    userNameLabel()->setText(model.userChatNameString());
}

void QX_UserBookTableViewCell::setCurrentSelect(bool currentSelect) {
    currentSelect_ = currentSelect;
    // A cell that was never marked has no mark view. Its parent is the cell rather than
    // contentView(), where the avatar and name live.
    if (currentSelect && !editMark_) {
        editMark_ = new ImageView(QX_KitScreen::imageNamed(QStringLiteral("edit")), this);
        editMark_->setObjectName(QStringLiteral("editMark"));
        editMark_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    if (editMark_) {
        editMark_->setVisible(currentSelect && isEditing());
        layoutSubviews();
    }
}

void QX_UserBookTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    if (editMark_) {
        // Where the selection control's circle is drawn.
        editMark_->setGeometry(10, height() / 2 - 11, 22, 22);
        editMark_->setVisible(currentSelect_ && isEditing());
        editMark_->raise();
    }
}
