#pragma once

class QWidget;

// Tap anywhere on a screen to close the keyboard: while a text input of the screen has the
// focus (the keyboard is up), a tap elsewhere on the screen takes the focus away.
class UIViewController_DismissKeyboard final {
public:
    UIViewController_DismissKeyboard() = delete;

    // The watcher lives as long as the screen.
    static void setupForDismissKeyboard(QWidget *screen);
    static void tapAnywhereToDismissKeyboard(QWidget *screen);
};
