#pragma once

#include <QWidget>
#include <functional>

// What a screen opens over its window (a choice sheet, a date or time picker) belongs to that
// screen, as on the phone: it goes when the screen leaves the front, however it leaves (popped,
// another screen pushed or presented over it, its tab left, dismissed, the window's root replaced
// at a sign-out or a forced one), even when it was placed on the window itself.
class ScreenBound final {
public:
    ScreenBound() = delete;

    // What `opener` stands for: the screen at the front of its window when `opener` is a window
    // (null: the key window), else `opener` itself (a screen or a view inside one).
    [[nodiscard]] static QWidget *screenOf(QWidget *opener);

    // Calls `gone` once `watched` is hidden by the program or deleted, while `view` lives. A
    // later call for the same view watches the new widget instead.
    static void bind(QWidget *view, QWidget *watched, std::function<void()> gone);

    // `view` (a viewer or menu placed on the window) goes, hidden and deleted, when the screen
    // `opener` stands for goes (see screenOf). Nothing binds it when that is the window itself.
    static void goesWithScreen(QWidget *view, QWidget *opener);
};
