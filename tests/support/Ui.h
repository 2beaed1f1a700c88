#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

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
// The text a widget shows: button/label/line edit/text edit text, else "".
[[nodiscard]] QString textOf(const QWidget *widget);

// A left click at the centre (or at `pos`) of the widget; fails the test when it is null or
// not visible. Returns false in that case.
bool tap(QWidget *widget, QPoint pos = QPoint(-1, -1));
// Finds a visible widget by text or object name (any type) and taps it.
bool tap(const QString &textOrName);
// Focuses the line edit / text edit and types `text` (QTest::keyClicks).
bool type(QWidget *edit, const QString &text);

// Runs the event loop until `predicate` holds; fails the test (ADD_FAILURE with `what`) and
// returns false after `timeoutMs`.
bool waitFor(const std::function<bool()> &predicate, int timeoutMs = 5000,
             const QString &what = {});
// Lets queued events run (zero-time timers, deferred deletes).
void processEvents(int rounds = 3);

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

// The key window, its top controller: through presented modals, tab bars (selected tab) and
// navigation controllers (top screen).
[[nodiscard]] Window *keyWindow();
[[nodiscard]] ViewController *topViewController();
template <typename T>
[[nodiscard]] T *topViewControllerAs() {
    return qobject_cast<T *>(topViewController());
}

// Where screen tests save their pictures for review: $BREVANTO_TEST_ARTIFACTS, else
// test-artifacts in the build folder.
[[nodiscard]] QString artifactsDir();

// Saves a picture of the key window (or `widget`) to artifactsDir()/<name>.png; the path
// written, empty on failure.
QString screenshot(const QString &name, QWidget *widget = nullptr);

// Drags the scroll view's content to `offset` with the mouse (press, moves, release) and lets
// the event loop run so "came to rest" events arrive.
void dragScrollView(ScrollView *view, const QPoint &offset, bool release = true);

}  // namespace ui
