/*
 * Builds a member's grid tile on demand: the avatar and name getters create their views at first
 * use, and the fill sets the picture, text and marks on them. A reused tile must be cleared before
 * the fill, since the fill never removes an owner mark left from before.
 */
#include "circles/QX_EMGroupMemberViewCell.h"

#include "platform/ui/ImageView.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>

QX_EMGroupMemberViewCell::QX_EMGroupMemberViewCell(QWidget *parent) : CollectionViewCell(parent) {}

void QX_EMGroupMemberViewCell::clearAction() {
    delete name_;
    name_ = nullptr;
    // The mark is a child of the avatar view, so it goes first; deleting the avatar first would
    // destroy the mark too and leave managerMark_ dangling for a second delete.
    delete managerMark_;
    managerMark_ = nullptr;
    delete deletView_;
    deletView_ = nullptr;
    delete imageViews_;
    imageViews_ = nullptr;
}

ImageView *QX_EMGroupMemberViewCell::imageViews() {
    if (!imageViews_) {
        imageViews_ = new ImageView(contentView());
        imageViews_->setObjectName(QStringLiteral("memberAvatar"));
        imageViews_->setGeometry(10, 10, 50, 50);
        imageViews_->setCornerRadius(5);
        imageViews_->setContentMode(ImageView::ContentMode::ScaleAspectFill);
        imageViews_->show();
        deletView_ = new ImageView(QX_KitScreen::imageNamed(QStringLiteral("iconfont_guanbi")), contentView());
        deletView_->setObjectName(QStringLiteral("memberDeleteBadge"));
        // The avatar covers 10 to 60 both ways, so this 20-point badge is centred on its top right
        // corner, (60, 10).
        deletView_->setGeometry(50, 0, 20, 20);
        deletView_->hide();
    }
    return imageViews_;
}

QLabel *QX_EMGroupMemberViewCell::name() {
    if (!name_) {
        name_ = new QLabel(contentView());
        name_->setObjectName(QStringLiteral("memberName"));
        name_->setFont(QX_KitScreen::systemFont(12));
        name_->setAlignment(Qt::AlignCenter);
        name_->setStyleSheet(QStringLiteral("color: rgb(102,102,102); background: transparent;"));
        // The label is 10 points high at y 70; its 12-point line stands out of it evenly above
        // and below, as an unclipped label shows it.
        name_->setGeometry(5, 68, 60, 14);
        name_->show();
    }
    return name_;
}

void QX_EMGroupMemberViewCell::setMessageWithEntity(const QX_EMGroupMemberEntity &member, bool ownerMark,
                                                    bool deleteMode) {
    // This has to come first, as imageViews() also creates the deletView_ used on the next line.
    imageViews()->setImageWithURL(member.imager, QX_KitScreen::imageNamed(QStringLiteral("Brevanto_Icons_29")));
    deletView_->setVisible(deleteMode);
    if (ownerMark) {
        managerMark_ = new ImageView(QX_KitScreen::imageNamed(QStringLiteral("ManagerPic")), imageViews_);
        managerMark_->setObjectName(QStringLiteral("memberManagerMark"));
        // These are the avatar's own coordinates: 35 + 15 = 50, the bottom strip of the picture.
        managerMark_->setGeometry(0, 35, 50, 15);
        managerMark_->show();
        deletView_->hide();
    }
    name()->setText(member.nameString());
}
