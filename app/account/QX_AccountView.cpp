/*
 * Shows two full-width rows, one for changing the phone number and one for the password. Both rows
 * send their click to one handler, which reads the tag stored on the button and calls the matching
 * delegate method.
 */
#include "app/account/QX_AccountView.h"

#include "uikit/QX_FieldButton.h"
#include "uikit/QX_KitScreen.h"

namespace {
constexpr int kRowHeight = 50;
// One more than the height, leaving a one-pixel gap: the rows cover y 0 to 49 and 51 to 100.
constexpr int kRowPitch = 51;
const char *const kTagProperty = "tag";
}  // namespace

QX_AccountView::QX_AccountView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    const int width = frame.width();
    modifyNumberBtn_ =
        createButtonWithButtonFrame(QRect(0, 0, width, kRowHeight), QStringLiteral("修改手机号"), kModifyNumberTag);
    modifyPasswordBtn_ = createButtonWithButtonFrame(QRect(0, kRowPitch, width, kRowHeight),
                                                     QStringLiteral("修改密码"), kModifyPasswordTag);
}

QX_FieldButton *QX_AccountView::createButtonWithButtonFrame(const QRect &frame, const QString &title, int tag) {
    auto *button = new QX_FieldButton(frame, this);
    button->setTitle(title);
    button->setProperty(kTagProperty, tag);
    // Starts 10 in and ends at a third of the screen width: for 375 the title is 115 wide and ends
    // at x = 125.
    button->setTitleRect(QRectF(10, 0, QX_KitScreen::width() / 3.0 - 10, kRowHeight));
    button->setTitleColor(QX_KitScreen::rgb(85, 85, 85));
    button->setFont(QX_KitScreen::systemFont(16));
    button->setBackgroundImage(QX_KitScreen::imageNamed(QStringLiteral("buttonHighLight")),
                               QX_KitButton::State::Highlighted);
    connect(button, &QPushButton::clicked, this, [this, button] { accountCellBtnClicked(button); });
    return button;
}

void QX_AccountView::accountCellBtnClicked(QX_FieldButton *button) {
    // The delegate is looked up at each click, so it may be set after the rows are built; until
    // then clicks do nothing.
    QX_AccountViewDelegate *target = delegate_.get();
    if (!button || !target) {
        return;
    }
    switch (button->property(kTagProperty).toInt()) {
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
