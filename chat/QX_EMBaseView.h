#pragma once

#include "platform/im/EMMessage.h"
#include "platform/ui/WeakDelegate.h"

#include <QRectF>
#include <QWidget>

class QX_EMUITapGestureRecognizer;

// The bubble's side of a content view's taps (the bubble passes them on to its cell).
class QX_EMBaseViewDelegate {
public:
    virtual ~QX_EMBaseViewDelegate() = default;
    virtual void _messageTapAction() {}
    // A tap on a file: the recognizer carries the file's kind.
    virtual void _messageTapActionWith(QX_EMUITapGestureRecognizer *recognizer) { Q_UNUSED(recognizer) }
};

// The plain view base of the chat views. A content view of a bubble is made with its frame, the
// chat type (0 single, 1 circle) and whether the signed-in user sent the message (which decides
// sides and colours), then given its message once; views that react to taps tell their delegate,
// the bubble.
class QX_EMBaseView : public QWidget {
    Q_OBJECT
public:
    explicit QX_EMBaseView(QWidget *parent = nullptr);
    QX_EMBaseView(const QRectF &frame, quint64 vcTypes, bool sendFlage, QWidget *parent = nullptr);

    // The frame given at creation.
    [[nodiscard]] QRectF rectF() const { return rect_; }
    [[nodiscard]] quint64 vcTypes() const { return vcTypes_; }
    [[nodiscard]] bool sendFlage() const { return sendFlage_; }

    void setDelegate(QX_EMBaseViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] QX_EMBaseViewDelegate *delegate() const { return delegate_.get(); }

    // Fills the view from one message; a body the view does not draw leaves it empty.
    virtual void setEMChatMessageTabCellViewWithMessage(const EMMessagePtr &message) { Q_UNUSED(message) }

    // Passes a tap on to the delegate.
    void messageTapAction();

protected:
    // Width and height of the creation frame.
    [[nodiscard]] double frameWidth() const { return rect_.width(); }
    [[nodiscard]] double frameHeight() const { return rect_.height(); }

private:
    QRectF rect_;
    quint64 vcTypes_ = 0;
    bool sendFlage_ = false;
    WeakDelegate<QX_EMBaseViewDelegate> delegate_;
};
