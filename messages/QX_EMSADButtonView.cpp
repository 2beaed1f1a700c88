/*
 * Builds two stacked buttons and passes their clicks on to a delegate. The constructor lays both
 * out for a person type; a circle screen may then call the re-labelling method, which changes
 * texts and visibility but not geometry, so the type given at construction still decides where
 * each button sits. The delegate is looked up at the moment of the click, and a press with none
 * set does nothing.
 */
#include "messages/QX_EMSADButtonView.h"

#include "uikit/QX_KitScreen.h"

#include <QPushButton>

namespace {
QPushButton *actionBlockButton(QWidget *parent, const QString &title, const QString &style) {
    auto *button = new QPushButton(title, parent);
    button->setFont(QX_KitScreen::systemFont(16));
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(style);
    return button;
}
}  // namespace

QX_EMSADButtonView::QX_EMSADButtonView(const QRect &frame, int personViewType, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    layoutSubviewWithViewType(personViewType);
}

void QX_EMSADButtonView::layoutSubviewWithViewType(int viewType) {
    // The buttons follow the screen width, not the frame: on a screen 375 wide each is 355 wide
    // with a margin of 10 on both sides.
    const int width = QX_KitScreen::width();
    dispatchBtn_ = actionBlockButton(
        this, QStringLiteral("发送消息"),
        QStringLiteral("QPushButton { background: rgb(52,141,254); color: white; border: none; border-radius: 6px; }"));
    dispatchBtn_->setObjectName(QStringLiteral("dispatchBtn"));
    dispatchBtn_->setGeometry(10, 10, width - 20, 50);
    deleteBtn_ = actionBlockButton(
        this, QStringLiteral("删除好友"),
        QStringLiteral("QPushButton { background: white; color: black; border: none; border-radius: 6px; }"));
    deleteBtn_->setObjectName(QStringLiteral("deleteBtn"));
    deleteBtn_->setProperty("tag", kDeleteButtonTag);
    deleteBtn_->setGeometry(10, 70, width - 20, 50);

    // Types that match neither branch, such as 0 and 2, keep the titles and places set above.
    if (viewType == 4) {
        // A black-listed person: one "删除好友" button in the upper place.
        deleteBtn_->setGeometry(dispatchBtn_->geometry());
        dispatchBtn_->hide();
    } else if (viewType == 1 || viewType == 3) {
        deleteBtn_->setText(QStringLiteral("加为好友"));
    }

    // The slots are bound once and do not follow the titles. A press on "加为好友" therefore also
    // arrives as deleteFriendAction, and one on "申请加入" as sendFriendMessageAction; the delegate
    // has to know which type it shows.
    connect(dispatchBtn_, &QPushButton::clicked, this, [this] {
        if (QX_EMSADButtonViewDelegate *d = delegate_.get()) {
            d->sendFriendMessageAction();
        }
    });
    connect(deleteBtn_, &QPushButton::clicked, this, [this] {
        if (QX_EMSADButtonViewDelegate *d = delegate_.get()) {
            d->deleteFriendAction();
        }
    });
}

void QX_EMSADButtonView::setGroupButtonTitleAndFrameWithGroupViewType(int groupViewType) {
    switch (groupViewType) {
    case 0:
    case 1:
        dispatchBtn_->setText(QStringLiteral("一起聊"));
        deleteBtn_->setText(QStringLiteral("退出圈子"));
        break;
    case 2:
    case 3:
        dispatchBtn_->setText(QStringLiteral("一起聊"));
        deleteBtn_->hide();
        break;
    case 4:
        dispatchBtn_->setText(QStringLiteral("申请加入"));
        deleteBtn_->hide();
        break;
    default:
        break;
    }
}
