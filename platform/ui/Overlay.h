#pragma once

#include <QWidget>
#include <functional>

// What an overlay does with the keys (see Overlay).
struct OverlayKeys {
    // Enter and Return, when no button of the overlay has the focus: never a choice that cannot be
    // undone.
    std::function<void()> enter;
    // Escape, and Enter on a destructive control.
    std::function<void()> escape;
    bool interactive = true;
};

// A view drawn over the screens of its host (its parent widget): an alert or action sheet over
// the window, a picker, the loading veil over a screen, a picture viewer, the call screen, the
// share panel. While it is on screen it holds the keyboard of everything it is drawn over, as a
// phone's modal views hold the hardware keyboard:
// - no key reaches what it covers: its host and whatever of the host is stacked beneath it where
//   the overlay is drawn (a focused field there keeps its text, a focused button does not repeat
//   its action; a field beside a panel at the bottom stays the user's);
// - an interactive overlay takes the focus as it shows (its first text field, else the overlay
//   itself). Tab and Backtab move the focus only among its own buttons and fields (not those the
//   keys pass over, such as a dimmed area a tap leaves by), and so do the arrow keys from a button
//   (down and right forward, up and left back); the button the keys reached is drawn with a
//   focus ring. Enter presses the button that has the focus, else gives the overlay's default
//   action; Escape gives its cancel; Space presses the button that has the focus; no other key
//   goes past it. A key that still meets a widget it covers (the program put the focus there) acts
//   on the overlay instead, which takes the focus back;
// - a choice that cannot be undone (a control marked destructive) is never made by Enter, focused
//   or not: Enter on it gives the overlay's cancel, as Escape does. Only a tap, or Space once the
//   keys reached it, makes it. The keys' first stop in an overlay that offers one is its cancel (the
//   control marked so, else its first control that destroys nothing), whichever way they go;
// - when it goes (hidden or deleted), the focus goes back to the widget that had it as the
//   overlay showed (a focus the program gave beneath it meanwhile counts instead; one that left the
//   overlay's own controls for what it covers does not), when that is still on screen; a widget
//   under another overlay waits for that one in turn.
// A veil that answers no key (interactive false) takes no focus: it only keeps the keys from what
// it covers.
class Overlay final {
public:
    using Keys = OverlayKeys;

    Overlay() = delete;

    // Makes `overlay` hold the keyboard while it is visible, from now until it is deleted. A
    // second call replaces its keys.
    static void install(QWidget *overlay, Keys keys = {});

    // The overlay on screen that is drawn over `widget` (the top one where several are), else null.
    [[nodiscard]] static QWidget *coveringOverlay(const QWidget *widget);

    // A control of an overlay that the keys pass over: neither Tab nor an arrow stops on it (a
    // dimmed area that a tap leaves by; Escape leaves for the keys).
    static void passOver(QWidget *control);

    // A control of an overlay whose choice cannot be undone (deleting, leaving, handing over...):
    // Enter never presses it (see above).
    static void markDestructive(QWidget *control);
    // The control of an overlay that gives its cancel: the keys' first stop where the overlay
    // offers a destructive choice.
    static void markCancel(QWidget *control);

    // The colour of the ring around the control the keys reached (lined inside with white).
    [[nodiscard]] static QColor focusRingColor();
};
