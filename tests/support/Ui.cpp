/*
 * Drives a running Qt interface from GoogleTest tests and reads back what it shows. Lookups walk
 * the visible top-level widgets, key window first, and match widgets by class, text or object
 * name. Mouse gestures turn a widget point into window coordinates and end in sendFingerToWindow,
 * which keeps the held buttons, the window and the last position in file-level state, so a later
 * move or release can go on without naming a widget. Problems are recorded with ADD_FAILURE, which
 * does not stop the test, so a caller that depends on a gesture has to look at its return value.
 */
#include "Ui.h"
#include "WaitLimit.h"

#include "Sandbox.h"
#include "platform/foundation/Clock.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Images.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NoticeView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSet>
#include <QTest>
#include <QTextEdit>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <cmath>

namespace {
// Before every test: no application state, no image caches, and no window left showing by an
// earlier test of the same program.
const bool registered = [] {
    // Runs during static initialisation, before any QApplication exists, so it only stores the
    // hook; the widget calls inside happen later, when the hook is run.
    Sandbox::addResetHook([] {
        // Windows are hidden, not deleted: whoever made them still owns them. topLevelWidgets()
        // returns a list of its own, so hiding inside the loop does not disturb it.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->isVisible()) {
                top->hide();
            }
        }
        Application::reset();
        ImageLoader::reset();
        Images::clearCache();
    });
    return true;
}();

// Widgets to search, the ones drawn on top first.
QList<QWidget *> searchRoots() {
    // The roots overlap: a controller's widgets can come up again under its window, which is
    // appended after them. Callers that collect results therefore keep a set of widgets already
    // seen.
    QList<QWidget *> roots;
    for (QWidget *top : ui::visibleTopLevels()) {
        if (auto *window = qobject_cast<Window *>(top)) {
            const QList<ViewController *> modals = window->presentedControllers();
            // Backwards, so the controller presented last is searched before the ones under it.
            for (int i = modals.size() - 1; i >= 0; --i) {
                roots.append(modals[i]);
            }
            if (window->rootViewController()) {
                roots.append(window->rootViewController());
            }
        }
        roots.append(top);
    }
    return roots;
}

bool shown(const QWidget *w) {
    return w && w->isVisible();
}

// ---- the finger ------------------------------------------------------------------------------

Qt::MouseButtons g_fingerButtons;
// A QPointer, so it turns null when the window is destroyed; release() and moveFingerBy() then
// report a failure and do not touch a dead window.
QPointer<QWindow> g_fingerWindow;
QPointF g_fingerAt;  // in g_fingerWindow

// Event time in milliseconds: it follows the project's clock (virtual or real), never runs
// backwards, and jumps well past Qt's double-click time when the clock was set back or far ahead
// (a new test), so no press pairs up with one of another test.
int fingerTime() {
    // Both values live for the whole program, across tests: lastSource is the clock at the
    // previous event, time the running sum handed to Qt.
    static qint64 lastSource = 0;
    static qint64 time = 0;
    const qint64 source = Clock::nowMs();
    qint64 step = source - lastSource;
    // Example: a clock going from 5000 to 5100 adds 100 ms; one set back from 5000 to 0, or ahead
    // by more than an hour, adds 10000 ms. The first event also takes the 10 s step when the clock
    // holds a present-day time, as lastSource starts at 0.
    if (step < 0 || step > 3600 * 1000) {
        step = 10 * 1000;
    }
    lastSource = source;
    time += step;
    // The sum is kept in 64 bits and wrapped at 2^30, so the result fits an int and is not
    // negative.
    return int(time % (qint64(1) << 30));
}

// Names a widget for failure messages: its class, then its object name, or the text it shows when
// it has no name. Null gives "nothing", so the result of widgetUnder() can be passed directly.
QString describe(const QWidget *w) {
    if (!w) {
        return QStringLiteral("nothing");
    }
    QString text = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) {
        text += QStringLiteral(" \"%1\"").arg(w->objectName());
    } else if (const QString shows = ui::textOf(w); !shows.isEmpty()) {
        text += QStringLiteral(" showing \"%1\"").arg(shows);
    }
    return text;
}

// (-1, -1) is the "no position given" default of the gestures, so that exact point cannot be asked
// for.
QPoint orCentre(const QWidget *widget, QPoint pos) {
    return pos == QPoint(-1, -1) ? widget->rect().center() : pos;
}

// The widget a press at `pos` of `widget` reaches: the one Qt picks in the top-level window.
QWidget *widgetUnder(QWidget *widget, QPoint pos) {
    QWidget *top = widget->window();
    const QPoint inTop = widget->mapTo(top, pos);
    // A point outside the window reaches nothing, which null stands for. Inside it, childAt()
    // gives null where no child lies, and the window itself is then the one hit.
    if (!top->rect().contains(inTop)) {
        return nullptr;
    }
    QWidget *hit = top->childAt(inTop);
    return hit ? hit : top;
}

// Checked before a gesture starts. A hit on a descendant counts too, since a child that ignores
// the press passes it up to its parents; a hit on a sibling or a cover records a failure naming
// the widget that would get the press.
bool reaches(QWidget *widget, QPoint pos, const char *gesture) {
    QWidget *hit = widgetUnder(widget, pos);
    if (hit == widget || (hit && widget->isAncestorOf(hit))) {
        return true;
    }
    ADD_FAILURE() << gesture << ": " << describe(widget).toStdString() << " at (" << pos.x() << ", " << pos.y()
                  << ") is not what a finger touches there; it reaches " << describe(hit).toStdString()
                  << (hit ? "" : " (outside the window)");
    return false;
}

// The part of `widget` that its parents do not clip, in its own coordinates.
QRect unclippedRect(const QWidget *widget) {
    // Each ancestor's rectangle is moved into the widget's coordinates by subtracting window
    // positions, then intersected. Example: a widget 300 high at y 100 in a parent 200 high at y
    // 50 sees the parent from -50 to 149, so its rows 0 to 149 remain.
    QRect visible = widget->rect();
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        visible &= QRect(w->mapTo(widget->window(), QPoint(0, 0)) - widget->mapTo(widget->window(), QPoint(0, 0)),
                         w->size());
    }
    return visible;
}

void sendFingerToWindow(QWindow *window, const QPointF &local, QEvent::Type type) {
    // The button state is changed before the event is built, because Qt expects the state after
    // the change: a press carries the left button as held, a release no longer does. A move keeps
    // whatever is held and names no button as its cause.
    if (type == QEvent::MouseButtonPress) {
        g_fingerButtons |= Qt::LeftButton;
    } else if (type == QEvent::MouseButtonRelease) {
        g_fingerButtons &= ~Qt::MouseButtons(Qt::LeftButton);
    }
    // Stored before the event goes out, so release() and moveFingerBy() continue from this point
    // even if the handlers move or delete the widget.
    g_fingerWindow = window;
    g_fingerAt = local;
    qt_handleMouseEvent(window, local, window->mapToGlobal(local), g_fingerButtons,
                        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, type, Qt::NoModifier,
                        fingerTime());
    // Handlers run here, before the caller goes on, so any widget pointer the caller holds may be
    // dead afterwards.
    QCoreApplication::processEvents();
}

void sendFinger(QWidget *widget, QPoint pos, QEvent::Type type) {
    QWidget *top = widget ? widget->window() : nullptr;
    QWindow *window = top ? top->windowHandle() : nullptr;
    if (!window) {
        ADD_FAILURE() << "finger: the widget's window is not showing";
        return;
    }
    // Goes through global coordinates, as the widget can lie at any depth in its window.
    sendFingerToWindow(window, window->mapFromGlobal(widget->mapToGlobal(QPointF(pos))), type);
}
}  // namespace

namespace ui {

QList<QWidget *> visibleTopLevels() {
    Q_UNUSED(registered)
    QList<QWidget *> out;
    // The key window is added first and skipped in the loop below, so it appears once and lookups
    // prefer it.
    if (Window *key = Application::shared().keyWindow(); key && key->isVisible()) {
        out.append(key);
    }
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && !out.contains(top)) {
            out.append(top);
        }
    }
    return out;
}

QString textOf(const QWidget *widget) {
    if (auto *b = qobject_cast<const QAbstractButton *>(widget)) {
        return b->text();
    }
    if (auto *l = qobject_cast<const QLabel *>(widget)) {
        return l->text();
    }
    if (auto *e = qobject_cast<const QLineEdit *>(widget)) {
        return e->text();
    }
    if (auto *t = qobject_cast<const QTextEdit *>(widget)) {
        return t->toPlainText();
    }
    if (auto *p = qobject_cast<const QPlainTextEdit *>(widget)) {
        return p->toPlainText();
    }
    return {};
}

// Returns the first match in the order of searchRoots(). className also matches subclasses, so
// "QWidget" accepts any widget. An empty textOrName is compared with object names only and finds
// the first visible widget of the class that has none.
QWidget *findWidget(const char *className, const QString &textOrName) {
    QSet<QWidget *> seen;
    for (QWidget *root : searchRoots()) {
        QList<QWidget *> all{root};
        all.append(root->findChildren<QWidget *>());
        for (QWidget *w : all) {
            if (seen.contains(w)) {
                continue;
            }
            seen.insert(w);
            if (!shown(w) || !w->inherits(className)) {
                continue;
            }
            if (w->objectName() == textOrName || (!textOrName.isEmpty() && textOf(w) == textOrName)) {
                return w;
            }
            // A line edit is also found by its placeholder, whether or not the placeholder is
            // covered by typed text at the moment.
            if (auto *e = qobject_cast<QLineEdit *>(w); e && !textOrName.isEmpty() &&
                                                         e->placeholderText() == textOrName) {
                return w;
            }
        }
    }
    return nullptr;
}

// Only labels and buttons are read; text in edit fields is left out. Two widgets showing the same
// text give two entries, as duplicates are removed by widget and not by text.
QStringList visibleTexts() {
    QStringList out;
    QSet<QWidget *> seen;
    for (QWidget *root : searchRoots()) {
        QList<QWidget *> all{root};
        all.append(root->findChildren<QWidget *>());
        for (QWidget *w : all) {
            if (seen.contains(w) || !shown(w)) {
                continue;
            }
            seen.insert(w);
            if (qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w)) {
                const QString t = textOf(w);
                if (!t.isEmpty()) {
                    out.append(t);
                }
            }
        }
    }
    return out;
}

bool press(QWidget *widget, QPoint pos) {
    if (!widget || !widget->isVisible()) {
        ADD_FAILURE() << "press: widget missing or not visible";
        return false;
    }
    pos = orCentre(widget, pos);
    if (!reaches(widget, pos, "press")) {
        return false;
    }
    // The left button stays held after this returns, until a release is sent; moves sent meanwhile
    // count as dragging.
    sendFinger(widget, pos, QEvent::MouseButtonPress);
    return true;
}

// Makes no check of what lies under the point, because Qt keeps sending moves to the widget that
// took the press. The position may therefore lie outside the widget, and (-1, -1) is taken
// literally here.
void moveTo(QWidget *widget, QPoint pos) {
    sendFinger(widget, pos, QEvent::MouseMove);
}

// With a widget, the finger lifts at pos or its centre, wherever it was before; without one, at
// the last point sent, which also works when the pressed widget is gone.
void release(QWidget *widget, QPoint pos) {
    if (widget) {
        sendFinger(widget, orCentre(widget, pos), QEvent::MouseButtonRelease);
    } else if (g_fingerWindow) {
        sendFingerToWindow(g_fingerWindow, g_fingerAt, QEvent::MouseButtonRelease);
    } else {
        ADD_FAILURE() << "release: the finger is not on any window";
    }
}

void moveFingerBy(QPoint delta) {
    if (!g_fingerWindow) {
        ADD_FAILURE() << "moveFingerBy: the finger is not on any window";
        return;
    }
    sendFingerToWindow(g_fingerWindow, g_fingerAt + QPointF(delta), QEvent::MouseMove);
}

QRect rectInWindow(const QWidget *widget) {
    return widget ? QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size()) : QRect();
}

bool tap(QWidget *widget, QPoint pos) {
    if (!widget || !widget->isVisible()) {
        ADD_FAILURE() << "tap: widget missing or not visible";
        return false;
    }
    pos = orCentre(widget, pos);
    if (!reaches(widget, pos, "tap")) {
        return false;
    }
    // The press runs event handlers that may delete the widget; the guard keeps the release from
    // mapping a position through a dead pointer.
    QPointer<QWidget> guard(widget);
    sendFinger(widget, pos, QEvent::MouseButtonPress);
    if (guard) {
        sendFinger(widget, pos, QEvent::MouseButtonRelease);
    }
    processEvents();
    return true;
}

bool tap(const QString &textOrName) {
    // "QWidget" as the class lets any kind of widget match.
    QWidget *w = findWidget("QWidget", textOrName);
    if (!w) {
        ADD_FAILURE() << "tap: nothing visible shows " << textOrName.toStdString();
        return false;
    }
    return tap(w);
}

bool doubleTap(QWidget *widget, QPoint pos) {
    if (!tap(widget, pos)) {
        return false;
    }
    // On a fixed clock no time passes between the taps by itself; 100 ms is short enough for the
    // pair to count as a double click. On a running clock real time separates them.
    if (Clock::isFixed()) {
        Clock::advance(100);
    }
    return tap(widget, pos);
}

bool longPress(QWidget *widget, int holdMs, QPoint pos) {
    // Without a fixed clock Clock::advance() could not stand in for the hold, so the call fails
    // before anything is pressed.
    if (!Clock::isFixed()) {
        ADD_FAILURE() << "longPress: fix the clock first (Clock::setNow); the hold runs in virtual time";
        return false;
    }
    if (!widget || !widget->isVisible()) {
        ADD_FAILURE() << "longPress: widget missing or not visible";
        return false;
    }
    pos = orCentre(widget, pos);
    if (!reaches(widget, pos, "longPress")) {
        return false;
    }
    sendFinger(widget, pos, QEvent::MouseButtonPress);
    Clock::advance(holdMs);
    processEvents();
    // Called without the widget, since what the hold triggered may have moved, hidden or deleted
    // it; the finger lifts where it went down.
    release();
    processEvents();
    return true;
}

bool drag(QWidget *widget, QPoint from, QPoint to, int steps, bool release) {
    if (!widget || !widget->isVisible()) {
        ADD_FAILURE() << "drag: widget missing or not visible";
        return false;
    }
    if (!reaches(widget, from, "drag")) {
        return false;
    }
    // Moves are given in the window's coordinates: the widget may move or go away under the finger.
    QWidget *top = widget->window();
    // Both ends are fixed in window coordinates before the press. Mapping them later would make
    // the path drift when the widget follows the finger.
    const QPoint a = widget->mapTo(top, from);
    const QPoint b = widget->mapTo(top, to);
    sendFinger(top, a, QEvent::MouseButtonPress);
    // Zero or negative steps become one move straight to the end. The multiplication comes before
    // the division, so the last step lands exactly on b; from 0 to 100 in 8 steps the first move
    // is at 13 (12.5 rounded).
    steps = qMax(1, steps);
    for (int i = 1; i <= steps; ++i) {
        sendFinger(top, a + (b - a) * i / steps, QEvent::MouseMove);
    }
    if (release) {
        sendFinger(top, b, QEvent::MouseButtonRelease);
    }
    processEvents();
    return true;
}

void dragScrollView(ScrollView *view, const QPoint &offset, bool release) {
    if (!view || !view->isVisible()) {
        ADD_FAILURE() << "dragScrollView: no scroll view showing";
        return;
    }
    // Two pixels are taken off each side, so the press does not land on the very edge of the view.
    const QRect visible = unclippedRect(view).adjusted(2, 2, -2, -2);
    if (visible.isEmpty()) {
        ADD_FAILURE() << "dragScrollView: the scroll view is clipped away";
        return;
    }
    // Example: going from offset y 100 to 300 gives a delta of -200, so the finger moves up by
    // 200.
    const QPoint delta = view->contentOffset() - offset;  // the finger moves against the content
    // Start so that the finger's path stays on the view where it can.
    QPoint start = visible.center() - delta / 2;
    start.setX(qBound(visible.left(), start.x(), visible.right()));
    start.setY(qBound(visible.top(), start.y(), visible.bottom()));
    // A scroll view inside that follows the same move would take the drag for itself: the finger
    // goes down beside it, as a user's would, where the view shows some of its own content.
    const auto takenInside = [&](QPoint point) {
        // Climbs from the widget under the point up to this view and stops at the first scroll
        // view between them that can move along delta.
        for (QWidget *w = widgetUnder(view, point); w && w != view; w = w->parentWidget()) {
            if (auto *inner = qobject_cast<ScrollView *>(w); inner && inner->canDragAlong(delta)) {
                return true;
            }
        }
        return false;
    };
    if (takenInside(start)) {
        QPoint free = start;
        // Tries points 8 pixels apart, row by row, and takes the first that no inner view would
        // claim and whose end still lies in the visible part. The outer loop stops as soon as free
        // differs from start; when nothing fits, the original start is kept.
        for (int y = visible.top(); y <= visible.bottom() && free == start; y += 8) {
            for (int x = visible.left(); x <= visible.right(); x += 8) {
                const QPoint point(x, y);
                if (visible.contains(point + delta) && !takenInside(point)) {
                    free = point;
                    break;
                }
            }
        }
        start = free;
    }
    if (!reaches(view, start, "dragScrollView")) {
        return;
    }
    QWidget *top = view->window();
    const QPoint a = view->mapTo(top, start);
    QList<QPoint> path;
    constexpr int kSteps = 6;
    constexpr int kBeyondThreshold = 20;
    if (delta.manhattanLength() < kBeyondThreshold) {
        // Too short to start a drag on its own: out past the threshold, then back.
        QPoint unit = delta;
        // A zero delta has no direction and would divide by a zero length below, so the excursion
        // goes along y if the content can scroll that way, else along x.
        if (unit.isNull()) {
            unit = view->maximumContentOffset().y() > view->minimumContentOffset().y() ? QPoint(0, 1) : QPoint(1, 0);
        }
        const double length = std::hypot(double(unit.x()), double(unit.y()));
        const QPoint out = delta + QPoint(qRound(unit.x() / length * kBeyondThreshold),
                                          qRound(unit.y() / length * kBeyondThreshold));
        // Three moves out, three back. Example: a delta of (0, 5) gives out = (0, 25), so the
        // finger passes y 8, 17, 25, then 18, 12 and 5, ending where the full drag should.
        for (int i = 1; i <= kSteps / 2; ++i) {
            path.append(a + out * i / (kSteps / 2));
        }
        for (int i = 1; i <= kSteps / 2; ++i) {
            path.append(a + out + (delta - out) * i / (kSteps / 2));
        }
    } else {
        for (int i = 1; i <= kSteps; ++i) {
            path.append(a + delta * i / kSteps);
        }
    }
    sendFinger(top, a, QEvent::MouseButtonPress);
    for (const QPoint &p : path) {
        // Points are sent relative to the window, so they hold while the view's content moves
        // under the finger.
        sendFinger(top, p, QEvent::MouseMove);
    }
    if (release) {
        sendFinger(top, a + delta, QEvent::MouseButtonRelease);
    }
    processEvents();
}

void wheel(QWidget *widget, QPoint angleDelta, QPoint pos, Qt::ScrollPhase phase, QPoint pixelDelta) {
    if (!widget || !widget->isVisible()) {
        ADD_FAILURE() << "wheel: widget missing or not visible";
        return;
    }
    QWindow *window = widget->window()->windowHandle();
    if (!window) {
        ADD_FAILURE() << "wheel: the widget's window is not showing";
        return;
    }
    const QPointF global = widget->mapToGlobal(QPointF(orCentre(widget, pos)));
    // Carries the buttons the finger holds now, so a wheel turn in the middle of a drag looks like
    // one. The stored finger position is not changed.
    QWheelEvent event(window->mapFromGlobal(global), global, pixelDelta, angleDelta, g_fingerButtons,
                      Qt::NoModifier, phase, false);
    event.setTimestamp(ulong(fingerTime()));
    // As the window system delivers it: to the window, which picks the widget under the pointer;
    // a widget that ignores it passes it on to its parents.
    QSpontaneKeyEvent::setSpontaneous(&event);
    QCoreApplication::instance()->notify(window, &event);
    QCoreApplication::processEvents();
}

namespace {

// Types `text` into `edit`: what `asKey` accepts goes in as key presses, the rest as input method
// commits, the way a keyboard's candidate list delivers it (key events carry only ASCII in QTest).
bool typeThrough(QWidget *edit, const QString &text, const char *caller, bool (*asKey)(QChar)) {
    if (!edit || !edit->isVisible()) {
        ADD_FAILURE() << caller << ": edit missing or not visible";
        return false;
    }
    edit->setFocus(Qt::OtherFocusReason);
    // Collects neighbouring characters that are not keys, so they arrive as one commit, and a
    // character made of two surrogates is not split. It is flushed before each key and at the end,
    // which keeps the order: "你好a" through type() gives one commit "你好", then the key a.
    QString pending;
    const auto commit = [&] {
        if (!pending.isEmpty()) {
            QInputMethodEvent event;
            event.setCommitString(pending);
            QApplication::sendEvent(edit, &event);
            pending.clear();
        }
    };
    for (const QChar c : text) {
        if (asKey(c)) {
            commit();
            // toLatin1() loses nothing here, as both asKey functions accept only characters below
            // 0x80.
            QTest::keyClick(edit, c.toLatin1());
        } else {
            pending.append(c);
        }
    }
    commit();
    processEvents();
    return true;
}

}  // namespace

bool type(QWidget *edit, const QString &text) {
    // ASCII as key presses; other text (Chinese) through the input method.
    return typeThrough(edit, text, "type", [](QChar c) { return c.unicode() < 0x80; });
}

void useChineseKeyboard() {
    Keyboard::shared().noteInputMethodText(QString(), QStringLiteral("中"));
}

void useEnglishKeyboard() {
    Keyboard::shared().noteTypedKeys(QStringLiteral("a"));
}

bool typeOnChineseKeyboard(QWidget *edit, const QString &text) {
    // Letters go through the input method too, so the keyboard stays Chinese; digits, spaces and
    // punctuation as key presses.
    return typeThrough(edit, text, "typeOnChineseKeyboard",
                       [](QChar c) { return c.unicode() < 0x80 && !c.isLetter(); });
}

bool paste(QWidget *edit, const QString &text) {
    if (!edit || !edit->isVisible()) {
        ADD_FAILURE() << "paste: edit missing or not visible";
        return false;
    }
    // Replaces what the clipboard held and leaves the new text there. It has to be set before the
    // key is sent, since the edit reads it while handling the paste.
    QApplication::clipboard()->setText(text);
    edit->setFocus(Qt::OtherFocusReason);
    QTest::keySequence(edit, QKeySequence::Paste);
    processEvents();
    return true;
}

void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    Window *window = keyWindow();
    QWindow *handle = window ? window->windowHandle() : nullptr;
    if (!handle) {
        ADD_FAILURE() << "pressKey: no key window on screen";
        return;
    }
    QTest::keyClick(handle, key, modifiers);
    processEvents();
}

void pressKeys(const QString &letters) {
    Window *window = keyWindow();
    QWindow *handle = window ? window->windowHandle() : nullptr;
    if (!handle) {
        ADD_FAILURE() << "pressKeys: no key window on screen";
        return;
    }
    // For ASCII only: toLatin1() turns a character outside Latin-1 into 0, which is no usable key.
    for (const QChar c : letters) {
        QTest::keyClick(handle, c.toLatin1());
    }
    processEvents();
}

int waitLimitScale() {
    // An unset or non-numeric variable reads as 0 and gives 1, so limits can be stretched but not
    // shortened. It is read once; later changes to the environment have no effect.
    static const int scale = qMax(1, qEnvironmentVariableIntValue("BREVANTO_TEST_WAIT_SCALE"));
    return scale;
}

bool waitFor(const std::function<bool()> &predicate, int timeoutMs, const QString &what) {
    // With a scale of 3 the default 5000 ms become 15000, and the failure message shows the scaled
    // limit.
    timeoutMs *= waitLimitScale();
    QElapsedTimer timer;
    timer.start();
    while (true) {
        // Tested before the time is looked at, so a condition that already holds returns at once,
        // and one that comes true during the last wait still counts.
        if (predicate()) {
            return true;
        }
        if (timer.elapsed() > timeoutMs) {
            ADD_FAILURE() << "waitFor timed out after " << timeoutMs << " ms"
                          << (what.isEmpty() ? std::string() : ": " + what.toStdString());
            return false;
        }
        // Runs the event loop while waiting, so timers and replies the predicate depends on can
        // arrive.
        QTest::qWait(5);
    }
}

void processEvents(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // processEvents() alone may leave deleteLater() objects waiting for control to return to
        // an outer loop, so their deletion is sent explicitly. Further rounds pick up work posted
        // by earlier ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void spin(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        processEvents(1);
    }
}

AlertController *visibleAlert() {
    for (QWidget *root : searchRoots()) {
        // A presented alert can itself be one of the search roots, and findChildren() does not
        // include the object it is called on, so the root is tested first.
        if (auto *alert = qobject_cast<AlertController *>(root); alert && alert->isVisible()) {
            return alert;
        }
        const auto alerts = root->findChildren<AlertController *>();
        // Backwards, so of several alerts under one root the last in the child list wins.
        for (int i = alerts.size() - 1; i >= 0; --i) {
            if (alerts[i]->isVisible()) {
                return alerts[i];
            }
        }
    }
    return nullptr;
}

AlertInfo readAlert() {
    // Starts with present false and empty texts, which is what the caller gets when no alert
    // shows.
    AlertInfo info;
    if (AlertController *alert = visibleAlert()) {
        info.present = true;
        info.title = alert->alertTitle();
        info.message = alert->message();
        info.actions = alert->actionTitles();
    }
    return info;
}

bool tapAlertAction(const QString &title) {
    AlertController *alert = visibleAlert();
    if (!alert) {
        ADD_FAILURE() << "tapAlertAction: no alert is showing";
        return false;
    }
    // Only buttons with the object name "alertAction" count, and the title must match exactly.
    // Other buttons in the alert, or actions of an alert further down, are not considered.
    for (QAbstractButton *button : alert->findChildren<QAbstractButton *>(QStringLiteral("alertAction"))) {
        if (button->text() == title && button->isVisible()) {
            return tap(button);
        }
    }
    ADD_FAILURE() << "tapAlertAction: the alert has no action " << title.toStdString();
    return false;
}

QStringList visibleNotices() {
    QStringList out;
    // A top-level widget with a parent is listed on its own and is also a descendant of that
    // parent, so the same notice could be met twice.
    QSet<NoticeView *> seen;
    for (QWidget *top : visibleTopLevels()) {
        for (NoticeView *notice : top->findChildren<NoticeView *>()) {
            if (!seen.contains(notice) && notice->isShowing()) {
                seen.insert(notice);
                out.append(notice->text());
            }
        }
    }
    return out;
}

void setPhoneSize(QSize size) {
    // The screen size is set first, because the window is then resized to what Screen reports.
    Screen::setMainSize(size);
    if (Window *window = keyWindow()) {
        window->resize(Screen::mainSize());
    }
}

Window *keyWindow() {
    return Application::shared().keyWindow();
}

ViewController *topViewController() {
    Window *window = keyWindow();
    if (!window) {
        return nullptr;
    }
    ViewController *vc = window->topPresentedOrRoot();
    // Goes down one container at a time: a tab bar to its selected tab, that tab's navigation
    // controller to its top screen. An empty container ends the walk and is returned itself; null
    // comes back only without a key window or a controller in it.
    while (vc) {
        if (auto *tabs = qobject_cast<TabBarController *>(vc); tabs && tabs->selectedViewController()) {
            vc = tabs->selectedViewController();
        } else if (auto *nav = qobject_cast<NavigationController *>(vc); nav && nav->topViewController()) {
            vc = nav->topViewController();
        } else {
            break;
        }
    }
    return vc;
}

QString screenshot(const QString &name, QWidget *widget) {
    QWidget *target = widget ? widget : static_cast<QWidget *>(keyWindow());
    if (!target) {
        return {};
    }
    const QString dir = artifactsDir();
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    // An existing picture of the same name is overwritten; a failed save gives an empty string and
    // records no test failure.
    return target->grab().save(path) ? path : QString();
}

DrawnBadge drawnBadge(QWidget *badge, const QColor &fill) {
    const QImage picture = badge->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // Below 4 pixels the samples at the edges and corners lie too close together to tell a shape,
    // so both answers stay false.
    if (picture.width() < 4 || picture.height() < 4) {
        return {};
    }
    auto near = [](const QColor &a, const QColor &b) {
        // Each channel may differ by up to 39, which allows for smoothed edges, and the pixel must
        // be nearly opaque, so a transparent corner does not count as filled.
        return a.alpha() > 200 && qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 &&
               qAbs(a.blue() - b.blue()) < 40;
    };
    const int w = picture.width();
    const int h = picture.height();
    DrawnBadge drawn;
    // Samples one pixel in from the left and the right edge at half height; both must show the
    // fill and all four corners must not. A plain rectangle fails on its corners.
    drawn.roundFill = near(picture.pixelColor(1, h / 2), fill) && near(picture.pixelColor(w - 2, h / 2), fill);
    for (const QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)}) {
        drawn.roundFill = drawn.roundFill && !near(picture.pixelColor(corner), fill);
    }
    // Stops at the first nearly white pixel. This says something about the text only when fill
    // itself is not close to white.
    for (int y = 0; y < h && !drawn.whiteText; ++y) {
        for (int x = 0; x < w && !drawn.whiteText; ++x) {
            drawn.whiteText = near(picture.pixelColor(x, y), Qt::white);
        }
    }
    return drawn;
}

}  // namespace ui
