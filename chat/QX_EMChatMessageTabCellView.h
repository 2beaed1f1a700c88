#pragma once

#include "chat/QX_EMBaseView.h"
#include "uikit/IndexPathButton.h"

#include <QPointer>
#include <QRegion>

class QX_EMChatTextTypeView;
class QX_EMChatMTabCellPictureTypeView;
class QX_EMChatMTCMapVideoTypeView;
class QX_EMChatMTCCardFileTypeView;
class QX_EMChatRTimeVoiceVideoTypeView;
class QX_EMChatMTCSmallVoiceTypeView;
class QX_EMChatMTabCellSystemTypeView;
class QX_EMChatMTabAskTypeView;
class QX_EMChatMTabSystemTypeView;
class QX_EMUITapGestureRecognizer;

// The cell's side of the bubble's taps.
class QX_EMChatMessageTabCellViewDelegate {
public:
    virtual ~QX_EMChatMessageTabCellViewDelegate() = default;
    virtual void messageTapAction() {}
    virtual void messageTapActionWith(QX_EMUITapGestureRecognizer *recognizer) { Q_UNUSED(recognizer) }
};

// The bubble of one chat message: a stretchable bubble picture ("bubble_from@3x" for the user's
// own messages, "bubble_to@3x" for received ones) or, for system notices and system rich links
// (view types 6 and 10), a plain blue band with rounded corners; inside it the content view of
// the message's view type. Pictures, maps and video frames (view types 1 and 2) take the bubble's
// outline. Taps on the content reach the bubble, which passes them to its cell; a press on the
// bubble itself is left to the row (its long press and selection).
class QX_EMChatMessageTabCellView final : public IndexPathButton, public QX_EMBaseViewDelegate {
    Q_OBJECT
public:
    QX_EMChatMessageTabCellView(const QRectF &frame, quint64 vcTypes, quint64 viewTypes, bool sendFlage,
                                QWidget *parent = nullptr);

    // Makes the content view of the view type, fills it from the message and becomes its
    // delegate where the content reacts to taps.
    void setEMChatMessageTabCellViewWithMessage(const EMMessagePtr &message);

    void setDelegate(QX_EMChatMessageTabCellViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] QX_EMChatMessageTabCellViewDelegate *delegate() const { return delegate_.get(); }

    [[nodiscard]] quint64 vcTypes() const { return vcTypes_; }
    [[nodiscard]] quint64 viewTypes() const { return viewTypes_; }
    [[nodiscard]] bool sendFlage() const { return sendFlage_; }
    [[nodiscard]] bool isBand() const { return viewTypes_ == 6 || viewTypes_ == 10; }
    // Whether the content is cut to the bubble's outline.
    [[nodiscard]] bool clipsToOutline() const { return clipped_; }

    // The filled content view (at most one).
    [[nodiscard]] QX_EMBaseView *contentView() const { return content_; }
    [[nodiscard]] QX_EMChatTextTypeView *textView() const;
    [[nodiscard]] QX_EMChatMTabCellPictureTypeView *contentImageView() const;
    [[nodiscard]] QX_EMChatMTCMapVideoTypeView *contentMVView() const;
    [[nodiscard]] QX_EMChatMTCCardFileTypeView *cardFileView() const;
    [[nodiscard]] QX_EMChatRTimeVoiceVideoTypeView *voiceVideoView() const;
    [[nodiscard]] QX_EMChatMTCSmallVoiceTypeView *smallVoiceView() const;
    [[nodiscard]] QX_EMChatMTabCellSystemTypeView *systemView() const;
    [[nodiscard]] QX_EMChatMTabAskTypeView *askView() const;
    [[nodiscard]] QX_EMChatMTabSystemTypeView *systemAskView() const;

    // The stretchable bubble pictures: name and cap insets (left, top, right, bottom).
    [[nodiscard]] static QPixmap bubbleImage(bool sendFlage);
    [[nodiscard]] static QMargins bubbleInsets(bool sendFlage);
    [[nodiscard]] static QMargins outlineInsets(bool sendFlage);
    // The shape pictures and maps are cut to: the bubble picture stretched to the size, kept per
    // size and side (the empty region for an empty size).
    [[nodiscard]] static QRegion outline(const QSize &size, bool sendFlage);

    void _messageTapAction() override;
    void _messageTapActionWith(QX_EMUITapGestureRecognizer *recognizer) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyOutline();

    quint64 vcTypes_ = 0;
    quint64 viewTypes_ = 0;
    bool sendFlage_ = false;
    bool clipped_ = false;
    QPointer<QX_EMBaseView> content_;
    WeakDelegate<QX_EMChatMessageTabCellViewDelegate> delegate_;
};
