/*
 * Drops the keyboard focus when a press lands away from the input being edited. Setup creates a
 * watcher that follows the application's focus changes and filters application events only while a
 * text input inside its screen has the focus. A press that qualifies clears the focus, and the
 * resulting focus change takes the filter off again.
 */
#include "uikit/UIViewController_DismissKeyboard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

namespace {

// A read-only QTextEdit does not count as an input; the other kinds count whatever their state.
bool isTextInput(const QWidget *widget) {
    if (!widget) {
        return false;
    }
    if (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget) ||
        qobject_cast<const QAbstractSpinBox *>(widget)) {
        return true;
    }
    const auto *textEdit = qobject_cast<const QTextEdit *>(widget);
    return textEdit && !textEdit->isReadOnly();
}

// isAncestorOf is false for the widget itself, so the screen is compared separately.
bool isInside(const QWidget *widget, const QWidget *screen) {
    return widget && screen && (widget == screen || screen->isAncestorOf(widget));
}

// Installed on the application while the keyboard is up for the screen: a press inside the
// screen, away from the input being edited, closes the keyboard.
class TapToDismiss final : public QObject {
public:
    explicit TapToDismiss(QWidget *screen) : QObject(screen), screen_(screen) {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { keyboardChanged(now); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // A quick second press arrives as a double click.
        const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
        // An application filter sees events for every object, including ones that are not widgets;
        // the cast turns those into null, which isInside rejects.
        if (press && screen_) {
            auto *target = qobject_cast<QWidget *>(watched);
            QWidget *focus = QApplication::focusWidget();
            if (isInside(target, screen_) && focus && target != focus && !focus->isAncestorOf(target)) {
                UIViewController_DismissKeyboard::tapAnywhereToDismissKeyboard(screen_);
            }
        }
        // The press is passed on, so a button tapped while editing still gets its click.
        return false;
    }

private:
    void keyboardChanged(QWidget *now) {
        const bool keyboardUp = isTextInput(now) && isInside(now, screen_);
        if (keyboardUp && !installed_) {
            qApp->installEventFilter(this);
            installed_ = true;
        } else if (!keyboardUp && installed_) {
            qApp->removeEventFilter(this);
            installed_ = false;
        }
    }

    QPointer<QWidget> screen_;
    bool installed_ = false;
};

}  // namespace

void UIViewController_DismissKeyboard::setupForDismissKeyboard(QWidget *screen) {
    if (screen) {
        new TapToDismiss(screen);
    }
}

void UIViewController_DismissKeyboard::tapAnywhereToDismissKeyboard(QWidget *screen) {
    // Focus held outside this screen is left alone.
    QWidget *focus = QApplication::focusWidget();
    if (isInside(focus, screen)) {
        focus->clearFocus();
    }
}
