/*
 * Builds two settings rows whose clicks meet in one handler, which chooses the delegate method by
 * the row's tag. A new row therefore needs its own tag, a case in that switch and a delegate
 * method.
 */
#include "account/QX_AccountView.h"

#include "account/QX_SettingsRowButton.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/UIView_Common.h"

QX_AccountView::QX_AccountView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    modifyNumberBtn_ = createButtonWithButtonFrame(0, QStringLiteral("修改手机号"), kModifyNumberTag);
    modifyPasswordBtn_ = createButtonWithButtonFrame(1, QStringLiteral("修改密码"), kModifyPasswordTag);
}

QX_FieldButton *QX_AccountView::createButtonWithButtonFrame(int row, const QString &title, int tag) {
    QX_FieldButton *button = QX_SettingsRowButton::createButtonWithButtonFrame(this, row, title, tag);
    // The lambda carries the row itself, since the handler tells rows apart by the button it
    // receives.
    connect(button, &QPushButton::clicked, this, [this, button] { accountCellBtnClicked(button); });
    return button;
}

void QX_AccountView::accountCellBtnClicked(QX_FieldButton *button) {
    QX_AccountViewDelegate *target = delegate_.get();
    // Without a delegate a tap is ignored.
    if (!button || !target) {
        return;
    }
    switch (UIView_Common::tag(button)) {
    case kModifyNumberTag:
        target->accountViewModifyNumberButtonClicked(button);
        break;
    case kModifyPasswordTag:
        target->accountViewModifyPasswordButtonClicked(button);
        break;
    default:
        break;
    }
}
