#pragma once

#include <QList>
#include <functional>

class QWidget;
class ViewController;
class Window;

// Every kind of view the app lays over a screen (alerts, sheets, pickers, menus, viewers, the
// loading veil, the call screen...), opened as the app opens it, for the tests that type under
// them or bring something over them.
struct OverlayKind {
    const char *name;
    // Opens the view over `window`, whose root screen is `screen`; returns it.
    std::function<QWidget *(Window &window, ViewController *screen)> open;
    // Closes it as its user would without a keyboard; empty: Escape does.
    std::function<void(QWidget *overlay)> close;
    bool takesFocus = true;
    // The call's own screen, which lies in the window's call layer.
    bool isCall = false;
};

[[nodiscard]] const QList<OverlayKind> &overlayKinds();
