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
// Attached to an input (attachToInput), the bar becomes the input's keyboard accessory: the
// system keyboard (Keyboard) shows it on top of its keys while the input has the keyboard,
// counts it in the keyboard frame it reports, and hides it with the keyboard, so the bar never
// covers a screen that lays out against that frame and never shows without a keyboard.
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
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    WeakDelegate<QX_KeyboardInputViewDelegate> delegate_;
    QPointer<QWidget> input_;
    QX_KitButton *button_ = nullptr;
};
