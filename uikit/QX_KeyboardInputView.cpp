#include "uikit/QX_KeyboardInputView.h"

#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitScreen.h"

#include <QEvent>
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
    // Shown only while its input has the focus.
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
    if (input_) {
        input_->removeEventFilter(this);
    }
    input_ = input;
    if (input) {
        input->installEventFilter(this);
        // The input keeps its accessory bar: the bar goes with it.
        connect(input, &QObject::destroyed, this, &QObject::deleteLater);
        if (input->hasFocus()) {
            showAboveKeyboard();
        }
    }
}

void QX_KeyboardInputView::showAboveKeyboard() {
    QWidget *window = input_ ? input_->window() : nullptr;
    if (!window) {
        return;
    }
    if (parentWidget() != window) {
        setParent(window);
    }
    setGeometry(0, window->height() - kKeyboardInputBarHeight, window->width(), kKeyboardInputBarHeight);
    raise();
    show();
}

bool QX_KeyboardInputView::eventFilter(QObject *watched, QEvent *event) {
    if (watched == input_) {
        if (event->type() == QEvent::FocusIn) {
            showAboveKeyboard();
        } else if (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide) {
            hide();
        }
    }
    return QWidget::eventFilter(watched, event);
}
