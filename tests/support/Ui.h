#pragma once

#include <QColor>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <ostream>

#include "tests/support/BuildFolder.h"

class ViewController;
class AlertController;
class ScrollView;
class Window;

// Driving the UI from tests as a user would. "Visible" means shown on screen: the widget and
// all its ancestors are visible; the search covers the key window (with its modals and alerts)
// and every other visible top-level widget.
namespace ui {

// Top-level widgets that are visible, key window first.
[[nodiscard]] QList<QWidget *> visibleTopLevels();

// Every visible widget of type T, in tree order.
template <typename T>
[[nodiscard]] QList<T *> findAll() {
    QList<T *> out;
    for (QWidget *top : visibleTopLevels()) {
        if (auto *self = qobject_cast<T *>(top)) {
            out.append(self);
        }
        for (T *w : top->findChildren<T *>()) {
            if (w->isVisible()) {
                out.append(w);
            }
        }
    }
    return out;
}

// The first visible widget of type T whose text (QAbstractButton/QLabel/QLineEdit/QTextEdit
// text, placeholder included for line edits) equals `text` or whose object name equals it;
// null when none.
[[nodiscard]] QWidget *findWidget(const char *className, const QString &textOrName);
template <typename T>
[[nodiscard]] T *find(const QString &textOrName) {
    return qobject_cast<T *>(findWidget(T::staticMetaObject.className(), textOrName));
}
// Texts shown by visible labels and buttons (to assert what the user sees).
[[nodiscard]] QStringList visibleTexts();
// Where `widget` stands in its window, whatever scrolls it there.
[[nodiscard]] QRect rectInWindow(const QWidget *widget);
// The text a widget shows: button/label/line edit/text edit text, else "".
[[nodiscard]] QString textOf(const QWidget *widget);

// ---- the finger: real mouse and wheel events, delivered as Qt delivers them ----------------------
// Every gesture below enters through the widget's top-level window (its QWindow), as events from
// the window system do: Qt hands a press to the widget drawn on top at that point, keeps sending
// the moves and the release to that widget (the implicit grab), and events a widget ignores travel
// up to its parents. A quick second press at the same place arrives as a double click. Event
// times follow the project's clock while it is fixed (Clock::setNow), else real time, so timers
// of gestures (long press, double tap, wheel settling) and Qt's double-click time agree.
// Positions are in the coordinates of the widget given; the widget's window must be showing.

// A left-button press / move / release at `pos` of `widget` (default: its centre). press()
// fails the test (and returns false) when the widget is missing or hidden, or when another widget
// covers it at that point (the press would reach that one instead). release() without a widget
// lifts the finger where it last was.
bool press(QWidget *widget, QPoint pos = QPoint(-1, -1));
void moveTo(QWidget *widget, QPoint pos);
void release(QWidget *widget = nullptr, QPoint pos = QPoint(-1, -1));
// Moves the finger by `delta` from where it last was, in its window.
void moveFingerBy(QPoint delta);

// A press and release at the centre (or at `pos`) of the widget. Fails the test and returns false
// when it is missing or not visible, or when another widget covers it at that point (the tap
// would reach that one instead).
bool tap(QWidget *widget, QPoint pos = QPoint(-1, -1));
// Finds a visible widget by text or object name (any type) and taps it.
bool tap(const QString &textOrName);
// Two taps at the same place in quick succession (100 ms apart on a fixed clock).
bool doubleTap(QWidget *widget, QPoint pos = QPoint(-1, -1));
// Presses, holds still for `holdMs` of virtual time (the clock must be fixed), releases.
bool longPress(QWidget *widget, int holdMs, QPoint pos = QPoint(-1, -1));
// Presses at `from`, moves in `steps` steps to `to`, releases (unless `release` is false).
bool drag(QWidget *widget, QPoint from, QPoint to, int steps = 8, bool release = true);

// Drags the scroll view's content to `offset` with the mouse, the finger pressed on the visible
// part of the view (the content there gets the press, as it would; beside a scroll view inside
// that would take the same drag for itself), and lets the event loop run so "came to rest" events
// arrive. A move shorter than the drag threshold goes out and back.
void dragScrollView(ScrollView *view, const QPoint &offset, bool release = true);

// One wheel event at `pos` of `widget` (default: its centre): `angleDelta` in eighths of a degree
// (120 = one notch of a mouse wheel; a trackpad gives `pixelDelta` too), with its scroll phase.
void wheel(QWidget *widget, QPoint angleDelta, QPoint pos = QPoint(-1, -1),
           Qt::ScrollPhase phase = Qt::NoScrollPhase, QPoint pixelDelta = QPoint());

// Focuses the line edit / text edit and types `text` (QTest::keyClicks).
bool type(QWidget *edit, const QString &text);
// Focuses the edit and pastes `text` there from the clipboard with the paste key (Ctrl+V).
bool paste(QWidget *edit, const QString &text);

// A key of the desktop's keyboard (pressed and released), or ASCII letters one key each, as the
// window system delivers them: into the key window, to whatever has its focus, where shortcuts and
// filters see them first and a key the focused widget leaves goes on to its parents.
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void pressKeys(const QString &letters);

// The keyboard in use, as the user switches it on a phone: the keyboard takes its language from
// what it saw typed (Keyboard::primaryLanguage), and these tell it, as typing would, without
// putting text anywhere: Chinese through its input method, or a Latin letter on its keys.
void useChineseKeyboard();
void useEnglishKeyboard();
// Focuses the edit and types `text` as a Chinese keyboard delivers it: letters and other text
// through the input method, committed (the language stays Chinese), digits, spaces and
// punctuation as key presses.
bool typeOnChineseKeyboard(QWidget *edit, const QString &text);

// Runs the event loop until `predicate` holds; fails the test (ADD_FAILURE with `what`) and
// returns false after `timeoutMs`.
bool waitFor(const std::function<bool()> &predicate, int timeoutMs = 5000,
             const QString &what = {});
// Lets queued events run (zero-time timers, deferred deletes).
void processEvents(int rounds = 3);
// Lets deferred deletes run first, then queued events, `rounds` times: what a screen closed or a
// cell reused leaves behind is gone before the next look.
void spin(int rounds = 4);

// The visible alert or action sheet on top, null when none.
[[nodiscard]] AlertController *visibleAlert();
struct AlertInfo {
    QString title;
    QString message;
    QStringList actions;
    bool present = false;
};
[[nodiscard]] AlertInfo readAlert();
// Taps the visible alert's action button with that title; fails the test when there is none.
bool tapAlertAction(const QString &title);

// Texts of the notices showing now (bottom text notices), oldest first.
[[nodiscard]] QStringList visibleNotices();

// The phone the test runs on, as the app's --size makes it at start: its main screen, which every
// layout made from the screen's size reads, becomes `size` points, and the key window (when there
// is one) takes that size. Screens made before keep their layout, so a test calls this before it
// makes the screens it looks at. Each test starts on a 375 x 667 phone.
void setPhoneSize(QSize size);

// The key window, its top controller: through presented modals, tab bars (selected tab) and
// navigation controllers (top screen).
[[nodiscard]] Window *keyWindow();
[[nodiscard]] ViewController *topViewController();
template <typename T>
[[nodiscard]] T *topViewControllerAs() {
    return qobject_cast<T *>(topViewController());
}

// Saves a picture of the key window (or `widget`) to artifactsDir()/<name>.png; the path
// written, empty on failure.
QString screenshot(const QString &name, QWidget *widget = nullptr);

// How a count badge is drawn: whether `fill` covers the middle of its left edge but not its
// corners (a rounded shape), and whether some of its text is drawn in white on it.
struct DrawnBadge {
    bool roundFill = false;
    bool whiteText = false;
};
[[nodiscard]] DrawnBadge drawnBadge(QWidget *badge, const QColor &fill);

}  // namespace ui

// Readable texts in test failures.
inline void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &texts, std::ostream *os) {
    *os << '[' << texts.join(QStringLiteral(", ")).toStdString() << ']';
}
