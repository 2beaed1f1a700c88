/*
 * Ties a view's life to the screen it was opened from. The opener is first resolved to a widget,
 * then a watch object owned by the view filters that widget's events and runs a callback when it
 * is hidden or destroyed. For a view placed on the window, that callback hides and deletes the
 * view.
 */
#include "platform/ui/ScreenBound.h"

#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QEvent>
#include <QPointer>

namespace {

// The screen the user sees in `window`: the top of what is presented (else the root), down
// through its tabs and navigation stacks.
QWidget *frontScreen(Window *window) {
    ViewController *screen = window->topPresentedOrRoot();
    while (screen) {
        ViewController *inner = nullptr;
        if (auto *navigation = qobject_cast<NavigationController *>(screen)) {
            inner = navigation->topViewController();
        } else if (auto *tabs = qobject_cast<TabBarController *>(screen)) {
            inner = tabs->selectedViewController();
        }
        // An empty container, or a controller that is neither kind, is itself the front screen.
        if (!inner) {
            break;
        }
        screen = inner;
    }
    return screen;
}

// Watches one widget for its view; a child of the view, so it goes with it.
class ScreenWatch final : public QObject {
public:
    ScreenWatch(QWidget *view, QWidget *watched, std::function<void()> gone)
        : QObject(view), watched_(watched), gone_(std::move(gone)) {
        setObjectName(QStringLiteral("screenBound"));
        watched->installEventFilter(this);
        // Covers a widget deleted while already hidden, when no further hide event comes.
        connect(watched, &QObject::destroyed, this, [this] { fire(); });
    }
    ~ScreenWatch() override {
        if (watched_) {
            watched_->removeEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // A window minimised hides its widgets spontaneously: they stay with their screens.
        if (watched == watched_ && event->type() == QEvent::Hide && !event->spontaneous()) {
            fire();
        }
        // Only observes: the watched widget still handles its own event.
        return false;
    }

private:
    void fire() {
        // Emptying the member before the call makes a hide followed by destruction count once. The
        // local copy also keeps the callback alive if it deletes the view, and this watch with it.
        if (const std::function<void()> gone = std::exchange(gone_, nullptr)) {
            gone();
        }
    }

    QPointer<QWidget> watched_;
    std::function<void()> gone_;
};

}  // namespace

QWidget *ScreenBound::screenOf(QWidget *opener) {
    QWidget *window = opener ? opener->window() : Application::shared().keyWindow();
    if (opener && opener != window) {
        return opener;
    }
    auto *phoneWindow = qobject_cast<Window *>(window);
    return phoneWindow ? frontScreen(phoneWindow) : window;
}

void ScreenBound::goesWithScreen(QWidget *view, QWidget *opener) {
    QWidget *screen = screenOf(opener);
    if (!view || !screen || screen == screen->window()) {
        return;
    }
    QPointer<QWidget> going(view);
    bind(view, screen, [going] {
        if (going) {
            going->hide();
            // Deferred because this runs inside the watch's own fire(): deleting the view at once
            // would delete the watch, its child, in mid-call.
            going->deleteLater();
        }
    });
}

void ScreenBound::bind(QWidget *view, QWidget *watched, std::function<void()> gone) {
    if (!view || !watched || watched == view) {
        return;
    }
    // A copy, since deleting a child changes the view's own list during the loop.
    const QObjectList children = view->children();
    for (QObject *child : children) {
        if (child->objectName() == QLatin1String("screenBound") && dynamic_cast<ScreenWatch *>(child)) {
            // The earlier watch goes without running its callback, and its destructor takes its
            // filter off the old widget.
            delete child;
        }
    }
    new ScreenWatch(view, watched, std::move(gone));
}
