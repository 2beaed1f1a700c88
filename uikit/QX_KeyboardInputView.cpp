#include "uikit/QX_KeyboardInputView.h"

#include "platform/ui/Keyboard.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitScreen.h"

#include <QPainter>

namespace {
constexpr int kKeyboardInputBarHeight = 30;
constexpr int kButtonWidth = 25;
constexpr int kDoneButtonHeight = 18;
// The toolbar's margin before its last item.
constexpr int kTrailingMargin = 16;
}  // namespace

QX_KeyboardInputView::QX_KeyboardInputView(const QRect &, QWidget *parent) : QWidget(parent) {
    setGeometry(0, 0, QX_KitScreen::width(), kKeyboardInputBarHeight);
    button_ = new QX_KitButton(this);
    button_->setObjectName(QStringLiteral("keyboardDismissButton"));
    button_->setImageNamed(QStringLiteral("keyboard"));
    connect(button_, &QAbstractButton::clicked, this, &QX_KeyboardInputView::keyBoardDismissKeyBoard);
    resizeEvent(nullptr);
    // Shown only on top of its input's keyboard.
    hide();
}

void QX_KeyboardInputView::resizeEvent(QResizeEvent *) {
    // A flexible space, then the button as a custom item: the toolbar lays it out at its
    // trailing edge, centred vertically.
    button_->setGeometry(width() - kTrailingMargin - kButtonWidth, (height() - kDoneButtonHeight) / 2,
                         kButtonWidth, kDoneButtonHeight);
}

void QX_KeyboardInputView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(247, 247, 247));
    painter.fillRect(QRect(0, 0, width(), 1), QColor(178, 178, 178));
}

void QX_KeyboardInputView::keyBoardDismissKeyBoard() {
    if (auto *delegate = delegate_.get()) {
        delegate->dismissInputKeyBoard();
    }
}

void QX_KeyboardInputView::attachToInput(QWidget *input) {
    if (input_ == input) {
        return;
    }
    if (input_) {
        disconnect(input_.data(), &QObject::destroyed, this, &QObject::deleteLater);
        if (Keyboard::inputAccessoryView(input_) == this) {
            Keyboard::setInputAccessoryView(input_, nullptr);
        }
    }
    input_ = input;
    if (input) {
        // The input keeps its accessory bar: the bar goes with it.
        connect(input, &QObject::destroyed, this, &QObject::deleteLater);
    }
    Keyboard::setInputAccessoryView(input, this);
}
