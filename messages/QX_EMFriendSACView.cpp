/*
 * Builds the first block of rows on the person page and passes their events on to its own
 * delegate. The view type given at construction fixes which rows exist; the others stay null for
 * the life of the widget, so users of the getters must test them. Taps are told apart by the row's
 * tag.
 */
#include "messages/QX_EMFriendSACView.h"

#include "platform/ui/ImageView.h"

#include <QLabel>

QX_EMFriendSACView::QX_EMFriendSACView(const QRect &frame, int viewType, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    if (viewType == 1 || viewType == 3) {
        shieldView_ = new QX_EMBSwitchView(QRect(0, 0, 0, 0), QStringLiteral("屏蔽此人"), this);
        shieldView_->switchs()->show();
        shieldView_->setRowEnabled(true);
        shieldView_->setDelegate(this);
        if (viewType == 3) {
            questionView_ = new QX_EMBSwitchView(QRect(0, 51, 0, 0), QStringLiteral("质疑此人"), this);
            questionView_->setTag(kDoubtTag);
            questionView_->setRowEnabled(true);
            questionView_->setDelegate(this);
        }
        return;
    }
    // This row gets no delegate here, unlike the remark row below it.
    sigeView_ = new QX_EMBSwitchView(QRect(0, 0, 0, 0), QStringLiteral("个性签名"), this);
    changeName_ = new QX_EMBSwitchView(QRect(0, 51, 0, 0), QStringLiteral("修改备注"), this);
    changeName_->rightView()->show();
    changeName_->setTag(kRemarkTag);
    changeName_->setRowEnabled(true);
    changeName_->setDelegate(this);
}

void QX_EMFriendSACView::setSingeNameWithString(const QString &signature) {
    // Null for types 1 and 3, where the text is dropped.
    if (sigeView_) {
        sigeView_->rightLabel()->setText(signature);
    }
}

void QX_EMFriendSACView::setSwitchStateWithFlage(bool on) {
    if (shieldView_) {
        shieldView_->switchs()->setOn(on);
    }
}

void QX_EMFriendSACView::_switchsAction(QX_EMBSwitch *switchs) {
    if (QX_EMFriendSACViewDelegate *d = delegate_.get()) {
        d->shieldSwitchsAction(switchs);
    }
}

void QX_EMFriendSACView::_buttonTapAction(QX_EMBSwitchView *row) {
    QX_EMFriendSACViewDelegate *d = delegate_.get();
    if (!d) {
        return;
    }
    // Taps with another tag are ignored; the shield row's switch reports through _switchsAction.
    if (row->tag() == kRemarkTag) {
        d->changeNameButtonAction(row);
    } else if (row->tag() == kDoubtTag) {
        d->questionButtonAction(row);
    }
}
