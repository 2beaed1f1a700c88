#pragma once

#include "platform/ui/Screen.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class ViewController;

// The app's window (as large as the main screen unless made with another size): holds the root view controller, filling it,
// and the modally presented controllers stacked above it. Showing the window makes the root
// appear; replacing the root makes the old one disappear (and deletes it later).
//
// Focus follows the phone's first responder: nothing in the window takes the focus (and so the
// keyboard) unless it is tapped or given the focus by the program. The window itself holds the
// focus while no input does, so that activating it never hands the focus to its first text field,
// and an input that leaves the screen (hidden with its screen) gives the focus up instead of
// passing it to the next field. An overlay (an alert, a sheet, a picker, the loading veil...) holds
// the keys of what it covers while it is up, and gives the focus back after (see Overlay).
//
// The window's views lie in two layers, as a phone's call lies over the whole app: the app's
// (its screens, what they present, every view laid over them, the keyboard's bar) and, above it,
// the call's (the call screen and what the call presents). Whatever is added to the window, raised
// in it or presented later stays in its layer: nothing of the app comes over a call, and what was
// open when the call came is there, beneath it, after. While the call's layer shows, the app's
// dialogs (the album) step aside, and come back once it is gone. Presenting keeps the layers too:
// the app presents over the top of its own layer, under the call's, and dismissing one layer's
// controller leaves the other's where it is.
class Window final : public QWidget {
    Q_OBJECT
public:
    enum class Layer { App, Call };

    explicit Window(const QSize &size = Screen::mainSize(), QWidget *parent = nullptr);
    ~Window() override;

    // A view's layer is its own, else its nearest ancestor's, else the app's.
    static void setLayer(QWidget *view, Layer layer);
    [[nodiscard]] static Layer layerOf(const QWidget *view);

    void setRootViewController(ViewController *controller);
    [[nodiscard]] ViewController *rootViewController() const;

    // Makes this the application's key window and shows it.
    void makeKeyAndVisible();

    // The system keyboard's frame in this window's coordinates while it is up here, else empty
    // (see Keyboard: screens also hear of it through the keyboard notifications).
    [[nodiscard]] QRect keyboardFrame() const;

    // Controllers presented modally over the root, bottom first (the app's, then the call's).
    [[nodiscard]] QList<ViewController *> presentedControllers() const;
    // The top-most presented controller, else the root.
    [[nodiscard]] ViewController *topPresentedOrRoot() const;

    // Used by ViewController's present/dismiss: `controller` goes right over `presenter` (the top
    // of its layer); dismissing takes what its layer holds over it along.
    void presentOver(ViewController *presenter, ViewController *controller, bool animated);
    void dismissFrom(ViewController *controller, bool animated);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void childEvent(QChildEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The controller whose appearance a modal at `index` covers (root for index 0).
    [[nodiscard]] ViewController *below(int index) const;
    // Puts the call's layer back over the app's after a view came or was raised.
    void keepLayers();
    // The app's dialogs step aside while the call's layer shows, and come back after.
    void callLayerShownOrHidden();

    QPointer<ViewController> root_;
    QList<QPointer<ViewController>> modals_;
    QList<QPointer<QWidget>> asideForCall_;
    QMetaObject::Connection focusWatch_;
    bool shown_ = false;
    bool keepingLayers_ = false;
};
