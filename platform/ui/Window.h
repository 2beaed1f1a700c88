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
class Window final : public QWidget {
    Q_OBJECT
public:
    explicit Window(const QSize &size = Screen::mainSize(), QWidget *parent = nullptr);
    ~Window() override;

    void setRootViewController(ViewController *controller);
    [[nodiscard]] ViewController *rootViewController() const;

    // Makes this the application's key window and shows it.
    void makeKeyAndVisible();

    // The system keyboard's frame in this window's coordinates while it is up here, else empty
    // (see Keyboard: screens also hear of it through the keyboard notifications).
    [[nodiscard]] QRect keyboardFrame() const;

    // Controllers presented modally over the root, bottom first.
    [[nodiscard]] QList<ViewController *> presentedControllers() const;
    // The top-most presented controller, else the root.
    [[nodiscard]] ViewController *topPresentedOrRoot() const;

    // Used by ViewController's present/dismiss.
    void presentOver(ViewController *presenterRoot, ViewController *controller, bool animated);
    void dismissFrom(ViewController *controller, bool animated);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The controller whose appearance a modal at `index` covers (root for index 0).
    [[nodiscard]] ViewController *below(int index) const;

    QPointer<ViewController> root_;
    QList<QPointer<ViewController>> modals_;
    QMetaObject::Connection focusWatch_;
    bool shown_ = false;
};
