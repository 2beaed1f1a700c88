#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "platform/ui/WeakDelegate.h"

class GestureRecognizer;
class QMouseEvent;

// Lets a screen refuse a gesture (the interactive back gesture of a navigation controller).
class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    [[nodiscard]] virtual bool gestureRecognizerShouldBegin(GestureRecognizer *recognizer) {
        Q_UNUSED(recognizer)
        return true;
    }
};

// A gesture attached to a view: it can be switched off and its delegate asked before it begins.
// The navigation controller's back gesture is one (its recognition lives in the controller); the
// kit's tap and long-press recognizers derive from it.
//
// One press, one owner: once a gesture has taken a press over (a long press that began, a scroll
// view that started dragging, the back swipe), the widget under the finger must not end that press
// as a click, a tap or a row selection. cancelPress() tells it so: it sends the widget a release
// far outside every widget, which travels up through its parents like any ignored mouse event.
// Buttons lift without clicking, tap recognizers fail and scroll views forget the press on it.
class GestureRecognizer : public QObject {
    Q_OBJECT
public:
    explicit GestureRecognizer(QWidget *view, QObject *parent = nullptr);

    [[nodiscard]] QWidget *view() const { return view_; }
    [[nodiscard]] bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    void setDelegate(GestureRecognizerDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] GestureRecognizerDelegate *delegate() const { return delegate_.get(); }

    // Enabled, and the delegate (when set) agrees.
    [[nodiscard]] bool shouldBegin();

    // Ends the press on `target` (and on its parents) without any of them acting on it.
    static void cancelPress(QWidget *target);
    [[nodiscard]] static bool isCancelledPress(const QMouseEvent *event);
    // The deepest widget of `view` at `point` (view coordinates) that mouse events reach, as Qt
    // picks the receiver of a press; `view` itself when no child is there.
    [[nodiscard]] static QWidget *pressTargetAt(QWidget *view, const QPoint &point);

private:
    QPointer<QWidget> view_;
    WeakDelegate<GestureRecognizerDelegate> delegate_;
    bool enabled_ = true;
};
