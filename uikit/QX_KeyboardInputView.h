#pragma once

#include "platform/ui/WeakDelegate.h"

#include <QPointer>
#include <QWidget>

class QX_KitButton;

class QX_KeyboardInputViewDelegate {
public:
    virtual ~QX_KeyboardInputViewDelegate() = default;
    // The keyboard button was tapped: close the keyboard.
    virtual void dismissInputKeyBoard() {}
};

// The 30-point toolbar shown above the keyboard of a text input, with one keyboard-shaped button
// at the right that asks the delegate to close the keyboard.
//
// There is no on-screen keyboard here: attached to an input (attachToInput), the bar shows at
// the bottom of the input's window while the input has the focus, where it would sit above the
// keyboard, and hides when the input loses it.
class QX_KeyboardInputView : public QWidget {
    Q_OBJECT
public:
    // The frame is not used: the bar is always the screen's width and 30 points high.
    explicit QX_KeyboardInputView(const QRect &frame = {}, QWidget *parent = nullptr);

    void setKeyBoardDelegate(QX_KeyboardInputViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] QX_KeyboardInputViewDelegate *KeyBoardDelegate() const { return delegate_.get(); }

    // Becomes the input's accessory bar (the platform's inputAccessoryView).
    void attachToInput(QWidget *input);
    [[nodiscard]] QWidget *input() const { return input_; }
    [[nodiscard]] QX_KitButton *keyboardButton() const { return button_; }

    // The keyboard button's action.
    void keyBoardDismissKeyBoard();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showAboveKeyboard();

    WeakDelegate<QX_KeyboardInputViewDelegate> delegate_;
    QPointer<QWidget> input_;
    QX_KitButton *button_ = nullptr;
};
