#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "platform/ui/WeakDelegate.h"

class GestureRecognizer;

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
// The navigation controller's back gesture is one; its recognition lives in the controller.
class GestureRecognizer final : public QObject {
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

private:
    QPointer<QWidget> view_;
    WeakDelegate<GestureRecognizerDelegate> delegate_;
    bool enabled_ = true;
};
