/*
 * Declares a label that can be tapped and the interface it reports to, which it holds through a
 * WeakDelegate and looks up at the moment of the tap.
 */
#pragma once

#include "platform/ui/WeakDelegate.h"

#include <QLabel>

class QX_TapLabelViewDelegate {
public:
    virtual ~QX_TapLabelViewDelegate() = default;
    // The empty body makes overriding optional.
    virtual void tapLabelAction() {}
};

// A label that reports taps to its delegate.
class QX_TapLabelView : public QLabel {
    Q_OBJECT
public:
    QX_TapLabelView(const QRect &frame, const QString &title, QWidget *parent = nullptr);

    void setDelegate(QX_TapLabelViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] QX_TapLabelViewDelegate *delegate() const { return delegate_.get(); }

    void tapAction();

private:
    WeakDelegate<QX_TapLabelViewDelegate> delegate_;
};
