/*
 * Lays out two password fields and puts an eye button inside the second one. The button's checked
 * state mirrors the field's echo mode: unchecked means hidden, checked means in clear. A tap goes
 * through the click handler to eyesBtnClicked(), which changes both, so they have to start in
 * step: the field hidden and the button unchecked.
 */
#include "account/QX_ModifyPwdView.h"

#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitScreen.h"

#include <QLineEdit>

namespace {
constexpr int kModifyPwdFieldHeight = 40;
constexpr int kModifyPwdEyeSize = 25;
const QString kModifyPwdFieldStyle = QStringLiteral(
    "QLineEdit { background: white; color: rgb(102, 102, 102); border: 1px solid rgb(200, 200, 200);"
    " border-radius: 5px; padding-left: 4px; }");
}  // namespace

QX_ModifyPwdView::QX_ModifyPwdView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    const int w = frame.width();
    oldPwdTf_ = createTextFieldWithFrame(QRect(10, 10, w - 20, kModifyPwdFieldHeight), QStringLiteral("请输入旧密码"));
    oldPwdTf_->setObjectName(QStringLiteral("oldPwdTf"));
    newpwdTf_ = createTextFieldWithFrame(QRect(10, 60, w - 20, kModifyPwdFieldHeight), QStringLiteral("请输入新密码"));
    newpwdTf_->setObjectName(QStringLiteral("newpwdTf"));
    eyesBtn_ = textFieldRightView(newpwdTf_);
}

// Both fields start hidden; Return only drops the focus and submits nothing.
QLineEdit *QX_ModifyPwdView::createTextFieldWithFrame(const QRect &frame, const QString &placeholder) {
    auto *field = new QLineEdit(this);
    field->setGeometry(frame);
    field->setPlaceholderText(placeholder);
    field->setFont(QX_KitScreen::systemFont(18));
    field->setStyleSheet(kModifyPwdFieldStyle);
    field->setEchoMode(QLineEdit::Password);
    connect(field, &QLineEdit::returnPressed, this, [this] { resignTextFieldFirstResponder(); });
    return field;
}

QX_KitButton *QX_ModifyPwdView::textFieldRightView(QLineEdit *field) {
    auto *button = new QX_KitButton(field);
    button->setObjectName(QStringLiteral("eyesBtn"));
    // Places the eye 5 pixels from the right edge, centred in height. In a field 300 wide and 40
    // high it sits at x = 270, y = 7.
    button->setGeometry(field->width() - kModifyPwdEyeSize - 5, (field->height() - kModifyPwdEyeSize) / 2, kModifyPwdEyeSize, kModifyPwdEyeSize);
    button->setCheckable(true);
    button->setBackgroundImage(QX_KitScreen::imageNamed(QStringLiteral("closeEye")), QX_KitButton::State::Normal);
    button->setBackgroundImage(QX_KitScreen::imageNamed(QStringLiteral("openEye")), QX_KitButton::State::Selected);
    // A child widget takes over its parent's cursor, which in a line edit is the text beam.
    button->setCursor(Qt::ArrowCursor);
    // Typed text stops short of the button.
    field->setTextMargins(0, 0, kModifyPwdEyeSize + 5, 0);
    // The checked state is the "selected" state. The click has toggled it already: put it back
    // and let eyesBtnClicked() apply the tap.
    connect(button, &QPushButton::clicked, this, [this](bool checked) {
        // setChecked() does not emit clicked, so this handler is not entered again.
        eyesBtn_->setChecked(!checked);
        eyesBtnClicked();
    });
    button->show();
    return button;
}

// Reads the state from before the tap. First tap: unchecked, so the text is shown and the button
// becomes checked. Second tap: checked, so the text is hidden and the button is unchecked again.
// Direct calls work the same way, as the method does the flip itself.
void QX_ModifyPwdView::eyesBtnClicked() {
    const bool selected = eyesBtn_->isChecked();
    newpwdTf_->setEchoMode(selected ? QLineEdit::Password : QLineEdit::Normal);
    eyesBtn_->setChecked(!selected);
}

void QX_ModifyPwdView::resignTextFieldFirstResponder() {
    oldPwdTf_->clearFocus();
    newpwdTf_->clearFocus();
}

void QX_ModifyPwdView::mousePressEvent(QMouseEvent *event) {
    resignTextFieldFirstResponder();
    QWidget::mousePressEvent(event);
}
