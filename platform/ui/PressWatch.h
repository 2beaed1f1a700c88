#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class DragFollower;
class QAbstractScrollArea;
class QMouseEvent;
class QWindow;
class RepeatingTimer;

// How a finger's press becomes a tap, a long press or a drag, as on a phone (one watch for the
// application, made by PhoneStyle::install and by every scroll view). It sees every press where
// the window gets it, before the widget under it.
//
// Text: a press on a text field, a text box (editable or not) or content that follows drags by
// itself (a web page, see DragFollower) is held back from it until the finger says what it is:
// - released without moving past the slop, it is a tap: the widget gets the focus, then the press
//   and the release, as Qt gives them (the cursor goes where the finger was, a link opens);
// - held still for kLongPressMs, it is a long press: the widget gets the focus and the press, and
//   the rest of the press is its own (moving selects text, as on a phone);
// - moved past the slop first, it is a drag, and the widget never sees it: no text is selected, no
//   cursor moves and no focus changes, whether or not anything scrolls. The drag goes to the
//   innermost of these that can follow it: the text box itself (its own text scrolls), the
//   content's follower, then the scroll views around, innermost first.
// Buttons inside scroll views take their press at once (they show it pressed); past the slop the
// scroll view around that can follow the move takes the drag over, which lifts the button without
// a click. Such a press gives the focus only when it ends as a tap. A disabled button does nothing
// with a tap, but a drag from it moves the scroll view around it all the same.
//
// Qt gives the focus at the press, before the widget sees it: for these widgets the watch keeps
// the focus where it was until the release (or the long press) says it goes to them.
class PressWatch final : public QObject {
public:
    static constexpr int kDragSlop = 8;
    static constexpr int kLongPressMs = 500;

    static void ensure();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A widget kept from taking the focus at a press: its own policy, given back at the release.
    struct HeldFocus {
        QPointer<QWidget> focus;    // would have taken the focus
        QPointer<QWidget> pressed;  // takes the press and its release (a text box's text area)
        Qt::FocusPolicy policy = Qt::NoFocus;
    };
    // A press held back from a text input or a page while the finger decides.
    struct HeldPress {
        enum class Phase {
            Deciding,   // within the slop, before the long press
            Selecting,  // a long press: the widget has the press and the rest of it
            Scrolling,  // the text box scrolls its text
            Following,  // the content's follower moves it
            Handed,     // a scroll view around drags
            Still,      // a drag that nothing can follow
        };
        QPointer<QWidget> target;  // where the press went
        QPoint pressAt;            // global
        std::vector<std::unique_ptr<QMouseEvent>> events;  // the press (and a double click's)
        Phase phase = Phase::Deciding;
        QPoint boxStart;  // the text box's scroll values at the drag's start
        QPointer<DragFollower> follower;
    };

    PressWatch();

    [[nodiscard]] static QWidget *buttonPressed(QObject *watched);
    [[nodiscard]] static bool holdsPressesOf(QWidget *widget);
    [[nodiscard]] static QAbstractScrollArea *textBoxOf(QWidget *widget);

    void holdFocusOfPressIn(QWindow *window, QPoint pos);
    void releaseHeldFocus(bool focus);

    void hold(QWidget *target, const QMouseEvent *press);
    bool heldMoved(const QMouseEvent *mouse);
    bool heldReleased(const QMouseEvent *mouse);
    void beginHeldDrag(const QPoint &delta);
    void scrollBox(const QPoint &delta);
    // Gives the held widget the focus and its press: a tap or a long press.
    void deliverHeldPress();
    void longPressed();
    void forgetHeldPress();

    bool buttonMoved(const QMouseEvent *mouse);
    bool passOnFromDisabledButton(QObject *watched, const QMouseEvent *mouse);

    QPointer<QWidget> button_;  // the button pressed inside a scroll view
    QPoint buttonPressAt_;
    std::optional<HeldFocus> heldFocus_;
    std::optional<HeldPress> held_;
    RepeatingTimer *longPress_ = nullptr;
    bool delivering_ = false;
};
