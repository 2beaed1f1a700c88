#include "platform/ui/Window.h"

#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ViewController.h"
#include "platform/web/WebView.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QChildEvent>
#include <QPointer>
#include <QShowEvent>
#include <QTimer>

#include <cstdint>
#include <utility>

namespace {
bool isOverlay(ViewController *vc) {
    return vc->modalPresentationStyle() == ViewController::ModalPresentationStyle::OverFullScreen;
}

const char *const kWindowLayer = "windowLayer";

// The X11 protocol's DestroyNotify event as the xcb platform hands it over (32 bytes on the wire;
// the fields used here come first).
struct X11DestroyNotify {
    std::uint8_t responseType;
    std::uint8_t pad;
    std::uint16_t sequence;
    std::uint32_t event;
    std::uint32_t window;
};
constexpr std::uint8_t kX11DestroyNotify = 17;

// A window destroyed from outside (another X client's DestroyWindow, as `xdotool windowclose`
// does) sends no close event: Qt keeps the widget as if it were on screen and the process runs on,
// invisible. Such a window is closed as if the user had closed it, so the application's end (the
// last window closed) follows as it would.
class WindowDestroyWatch final : public QAbstractNativeEventFilter {
public:
    static void install() {
        static WindowDestroyWatch *watch = nullptr;
        if (!watch && QCoreApplication::instance()) {
            watch = new WindowDestroyWatch;
            QCoreApplication::instance()->installNativeEventFilter(watch);
        }
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override {
        Q_UNUSED(result)
        if (eventType != "xcb_generic_event_t" || !message) {
            return false;
        }
        const auto *event = static_cast<const X11DestroyNotify *>(message);
        if ((event->responseType & 0x7f) != kX11DestroyNotify) {
            return false;
        }
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *window = qobject_cast<Window *>(top);
            if (window && window->testAttribute(Qt::WA_WState_Created) && window->internalWinId() == event->window) {
                QPointer<Window> gone(window);
                QTimer::singleShot(0, window, [gone] {
                    if (gone) {
                        gone->close();
                    }
                });
            }
        }
        return false;
    }
};
}  // namespace

Window::Window(const QSize &size, QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    resize(size);
    // Made once: showing the first web page does not make the window anew.
    WebView::prepareWindow(this);
    // The keyboard follows the focus from the first window on.
    Keyboard::shared();
    WindowDestroyWatch::install();
    setFocus(Qt::OtherFocusReason);
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (!now && isActiveWindow()) {
            setFocus(Qt::OtherFocusReason);
        }
    });
}

Window::~Window() {
    disconnect(focusWatch_);
}

void Window::setLayer(QWidget *view, Layer layer) {
    if (view) {
        view->setProperty(kWindowLayer, int(layer));
    }
}

Window::Layer Window::layerOf(const QWidget *view) {
    for (const QWidget *w = view; w; w = w->parentWidget()) {
        const QVariant layer = w->property(kWindowLayer);
        if (layer.isValid()) {
            return Layer(layer.toInt());
        }
        if (w->isWindow()) {
            break;
        }
    }
    return Layer::App;
}

void Window::childEvent(QChildEvent *event) {
    QWidget::childEvent(event);
    QObject *child = event->child();
    if (!child->isWidgetType()) {
        return;
    }
    if (event->type() == QEvent::ChildAdded) {
        // A view comes on top of the window's children: the call's layer goes back over it.
        child->installEventFilter(this);
        keepLayers();
    } else if (event->type() == QEvent::ChildRemoved) {
        child->removeEventFilter(this);
        callLayerShownOrHidden();
    }
}

bool Window::eventFilter(QObject *watched, QEvent *event) {
    if (watched->parent() == this) {
        if (event->type() == QEvent::ZOrderChange) {
            keepLayers();
        } else if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) &&
                   layerOf(static_cast<QWidget *>(watched)) == Layer::Call) {
            callLayerShownOrHidden();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Window::keepLayers() {
    if (keepingLayers_) {
        return;
    }
    QList<QWidget *> call;
    bool appAbove = false;
    for (QObject *child : children()) {
        auto *view = qobject_cast<QWidget *>(child);
        if (!view || view->isWindow()) {
            continue;
        }
        if (layerOf(view) == Layer::Call) {
            call.append(view);
        } else if (!call.isEmpty()) {
            appAbove = true;
        }
    }
    if (!appAbove) {
        return;
    }
    // The call's views in the order they stood, over everything of the app.
    keepingLayers_ = true;
    for (QWidget *view : std::as_const(call)) {
        view->raise();
    }
    keepingLayers_ = false;
}

void Window::callLayerShownOrHidden() {
    bool callUp = false;
    for (QObject *child : children()) {
        auto *view = qobject_cast<QWidget *>(child);
        callUp = callUp || (view && !view->isWindow() && !view->isHidden() && layerOf(view) == Layer::Call);
    }
    if (callUp) {
        // A dialog of the app (the album) is a window of its own over this one, and a modal one:
        // it would cover the call and keep its buttons from the finger.
        bool setAside = false;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top != this && top->isVisible() && top->parentWidget() && top->parentWidget()->window() == this) {
                asideForCall_.append(top);
                top->hide();
                setAside = true;
            }
        }
        // The keys go to the call, which the dialog had taken them from.
        if (setAside && isVisible()) {
            activateWindow();
        }
        return;
    }
    const QList<QPointer<QWidget>> aside = std::exchange(asideForCall_, {});
    for (const QPointer<QWidget> &top : aside) {
        if (top) {
            top->show();
            top->activateWindow();
        }
    }
}

QRect Window::keyboardFrame() const {
    return Keyboard::shared().frameIn(this);
}

ViewController *Window::rootViewController() const {
    return root_;
}

void Window::makeKeyAndVisible() {
    Application::shared().setKeyWindow(this);
    show();
    raise();
    activateWindow();
}

QList<ViewController *> Window::presentedControllers() const {
    QList<ViewController *> out;
    for (const auto &vc : modals_) {
        if (vc) {
            out.append(vc);
        }
    }
    return out;
}

ViewController *Window::topPresentedOrRoot() const {
    const QList<ViewController *> modals = presentedControllers();
    return modals.isEmpty() ? root_.data() : modals.last();
}

// The layers on screen, top first: modals down to the first full-screen one, else the root too.
static QList<ViewController *> visibleLayers(ViewController *root,
                                             const QList<ViewController *> &modals) {
    QList<ViewController *> out;
    for (int i = modals.size() - 1; i >= 0; --i) {
        out.append(modals[i]);
        if (!isOverlay(modals[i])) {
            return out;
        }
    }
    if (root) {
        out.append(root);
    }
    return out;
}

ViewController *Window::below(int index) const {
    const QList<ViewController *> modals = presentedControllers();
    return index <= 0 ? root_.data() : modals.value(index - 1);
}

void Window::setRootViewController(ViewController *controller) {
    ViewController *old = root_;
    if (old == controller) {
        return;
    }
    const QList<ViewController *> modals = presentedControllers();
    const bool rootOnScreen = shown_ && old && visibleLayers(old, modals).contains(old);
    if (rootOnScreen) {
        old->beginAppearanceTransition(false, false);
    }
    root_ = controller;
    const bool newOnScreen = shown_ && controller && visibleLayers(controller, modals).contains(controller);
    if (controller) {
        if (newOnScreen) {
            controller->beginAppearanceTransition(true, false);
        }
        if (controller->parentWidget() != this) {
            controller->setParent(this);
        }
        controller->setGeometry(rect());
        controller->setVisible(visibleLayers(controller, modals).contains(controller));
        controller->lower();
    }
    if (old) {
        old->hide();
        if (rootOnScreen) {
            old->endAppearanceTransition();
        }
        old->deleteLater();
    }
    if (controller && newOnScreen) {
        controller->endAppearanceTransition();
    }
}

static void applyLayers(const QList<ViewController *> &before, const QList<ViewController *> &after,
                        bool animate, bool onScreen) {
    QList<ViewController *> going;
    QList<ViewController *> coming;
    for (ViewController *vc : before) {
        if (!after.contains(vc)) {
            going.append(vc);
        }
    }
    for (ViewController *vc : after) {
        if (!before.contains(vc)) {
            coming.append(vc);
        }
    }
    for (int i = coming.size() - 1; i >= 0; --i) {
        coming[i]->loadViewIfNeeded();
    }
    if (onScreen) {
        for (ViewController *vc : going) {
            vc->beginAppearanceTransition(false, animate);
        }
        for (int i = coming.size() - 1; i >= 0; --i) {
            coming[i]->beginAppearanceTransition(true, animate);
        }
    }
    for (int i = coming.size() - 1; i >= 0; --i) {
        coming[i]->show();
        coming[i]->raise();
    }
    for (ViewController *vc : going) {
        vc->hide();
    }
    if (onScreen) {
        for (ViewController *vc : going) {
            vc->endAppearanceTransition();
        }
        for (int i = coming.size() - 1; i >= 0; --i) {
            coming[i]->endAppearanceTransition();
        }
    }
}

void Window::presentOver(ViewController *presenter, ViewController *controller, bool animated) {
    const QList<ViewController *> before = visibleLayers(root_, presentedControllers());
    modals_.removeAll(nullptr);
    // Right over its presenter, the top of its layer: what a higher layer presented stays above.
    const qsizetype at = modals_.indexOf(QPointer<ViewController>(presenter));
    modals_.insert(at >= 0 ? at + 1 : (presenter == root_ ? 0 : modals_.size()), controller);
    if (controller->parentWidget() != this) {
        controller->setParent(this);
    }
    controller->setGeometry(rect());
    controller->hide();
    const QList<ViewController *> after = visibleLayers(root_, presentedControllers());
    applyLayers(before, after, animated, shown_);
    controller->raise();
}

void Window::dismissFrom(ViewController *controller, bool animated) {
    const QList<ViewController *> modals = presentedControllers();
    const int index = modals.indexOf(controller);
    if (index < 0) {
        return;
    }
    // What its layer presented over it goes with it; another layer's stays where it is (the call's
    // alert over a sheet the app takes away), presented from what presented this one.
    const Layer layer = layerOf(controller);
    qsizetype end = index + 1;
    while (end < modals.size() && layerOf(modals.at(end)) == layer) {
        ++end;
    }
    const QList<ViewController *> before = visibleLayers(root_, modals);
    const QList<ViewController *> removed = modals.mid(index, end - index);
    QPointer<ViewController> presenter = controller->presenter_;
    ViewController *above = modals.value(end);
    modals_.clear();
    for (ViewController *vc : modals) {
        if (!removed.contains(vc)) {
            modals_.append(vc);
        }
    }
    const QList<ViewController *> after = visibleLayers(root_, presentedControllers());
    for (ViewController *vc : removed) {
        vc->beingDismissed_ = true;
    }
    applyLayers(before, after, animated, shown_);
    for (ViewController *vc : removed) {
        vc->beingDismissed_ = false;
        if (vc->presenter_ && vc->presenter_->presented_ == vc) {
            vc->presenter_->presented_ = nullptr;
        }
        vc->presenter_ = nullptr;
        if (!removed.contains(vc->presented_.data())) {
            vc->presented_ = nullptr;
        }
        vc->hide();
        vc->deleteLater();
    }
    if (above) {
        above->presenter_ = presenter;
        if (presenter) {
            presenter->presented_ = above;
        }
    }
}

void Window::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (shown_) {
        return;
    }
    shown_ = true;
    const QList<ViewController *> layers = visibleLayers(root_, presentedControllers());
    for (int i = layers.size() - 1; i >= 0; --i) {
        layers[i]->beginAppearanceTransition(true, false);
    }
    for (int i = layers.size() - 1; i >= 0; --i) {
        layers[i]->endAppearanceTransition();
    }
}

void Window::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    if (!shown_ || event->spontaneous()) {
        return;
    }
    shown_ = false;
    const QList<ViewController *> layers = visibleLayers(root_, presentedControllers());
    for (ViewController *vc : layers) {
        vc->beginAppearanceTransition(false, false);
    }
    for (ViewController *vc : layers) {
        vc->endAppearanceTransition();
    }
}

bool Window::focusNextPrevChild(bool next) {
    QWidget *focus = QApplication::focusWidget();
    if (focus && focus != this && isAncestorOf(focus) && !focus->isVisible()) {
        // The focused input left the screen: it resigns, as a phone's first responder does when
        // its view goes, rather than passing the focus (and the keyboard) to the next field.
        focus->clearFocus();
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void Window::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (root_) {
        root_->setGeometry(rect());
    }
    for (ViewController *vc : presentedControllers()) {
        vc->setGeometry(rect());
    }
}
