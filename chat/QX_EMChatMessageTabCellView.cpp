/*
 * Draws the bubble of one chat message and holds the single content view inside it. View type and
 * side are fixed at construction; filling picks a content view by view type, hands it the message
 * and decides whether the bubble is masked. The typed getters are casts of that one view, so they
 * answer null for a bubble of another kind. Taps climb from the content view through the delegate
 * to the cell, while raw mouse events are refused and travel on to the parent. Mask shapes sit in
 * a static cache that all bubbles share.
 */
#include "chat/QX_EMChatMessageTabCellView.h"

#include "chat/QX_EMChatMTCCardFileTypeView.h"
#include "chat/QX_EMChatMTCMapVideoTypeView.h"
#include "chat/QX_EMChatMTCSmallVoiceTypeView.h"
#include "chat/QX_EMChatMTabAskTypeView.h"
#include "chat/QX_EMChatMTabCellPictureTypeView.h"
#include "chat/QX_EMChatMTabCellSystemTypeView.h"
#include "chat/QX_EMChatMTabSystemTypeView.h"
#include "chat/QX_EMChatMessageRules.h"
#include "chat/QX_EMChatRTimeVoiceVideoTypeView.h"
#include "chat/QX_EMChatTextTypeView.h"
#include "platform/ui/Images.h"
#include "uikit/QX_KitScreen.h"

#include <QBitmap>
#include <QCache>
#include <QRegion>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <qdrawutil.h>

namespace {

const QColor kBubbleBandColor(0x7F, 0xB7, 0xFF);
constexpr double kBubbleBandRadius = 8;
constexpr double kBubbleTextInset = 6.5;

// qobject_cast yields null both for a null view and for a view of another class, so callers of the
// typed getters must test the result.
template <class T>
T *bubbleContentAs(QX_EMBaseView *view) {
    return qobject_cast<T *>(view);
}

}  // namespace

QX_EMChatMessageTabCellView::QX_EMChatMessageTabCellView(const QRectF &frame, quint64 vcTypes, quint64 viewTypes,
                                                         bool sendFlage, QWidget *parent)
    : IndexPathButton(parent), vcTypes_(vcTypes), viewTypes_(viewTypes), sendFlage_(sendFlage) {
    setGeometry(QX_KitScreen::pixelFrame(frame));
    // Without this a click could pull the keyboard focus away from the widget the user is typing
    // in.
    setFocusPolicy(Qt::NoFocus);
    // Views inside a button take its button colour roles unless told otherwise: the content views
    // colour themselves as plain views.
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
}

QPixmap QX_EMChatMessageTabCellView::bubbleImage(bool sendFlage) {
    return Images::named(sendFlage ? QStringLiteral("bubble_from@3x") : QStringLiteral("bubble_to@3x"));
}

// These margins keep their size while the middle stretches: an own bubble 100 wide keeps 10 on the
// left and 15 on the right and stretches the picture's middle over the other 75.
QMargins QX_EMChatMessageTabCellView::bubbleInsets(bool sendFlage) {
    // QMargins(left, top, right, bottom)
    return sendFlage ? QMargins(10, 20, 15, 10) : QMargins(15, 15, 10, 10);
}

// Differs from bubbleInsets only for received messages, which keep 20 on the left instead of 15.
// Using one set for both would change the shape that received pictures are cut to.
QMargins QX_EMChatMessageTabCellView::outlineInsets(bool sendFlage) {
    return sendFlage ? QMargins(10, 20, 15, 10) : QMargins(20, 15, 10, 10);
}

QX_EMChatTextTypeView *QX_EMChatMessageTabCellView::textView() const {
    return bubbleContentAs<QX_EMChatTextTypeView>(content_);
}
QX_EMChatMTabCellPictureTypeView *QX_EMChatMessageTabCellView::contentImageView() const {
    return bubbleContentAs<QX_EMChatMTabCellPictureTypeView>(content_);
}
QX_EMChatMTCMapVideoTypeView *QX_EMChatMessageTabCellView::contentMVView() const {
    return bubbleContentAs<QX_EMChatMTCMapVideoTypeView>(content_);
}
QX_EMChatMTCCardFileTypeView *QX_EMChatMessageTabCellView::cardFileView() const {
    return bubbleContentAs<QX_EMChatMTCCardFileTypeView>(content_);
}
QX_EMChatRTimeVoiceVideoTypeView *QX_EMChatMessageTabCellView::voiceVideoView() const {
    return bubbleContentAs<QX_EMChatRTimeVoiceVideoTypeView>(content_);
}
QX_EMChatMTCSmallVoiceTypeView *QX_EMChatMessageTabCellView::smallVoiceView() const {
    return bubbleContentAs<QX_EMChatMTCSmallVoiceTypeView>(content_);
}
QX_EMChatMTabCellSystemTypeView *QX_EMChatMessageTabCellView::systemView() const {
    return bubbleContentAs<QX_EMChatMTabCellSystemTypeView>(content_);
}
QX_EMChatMTabAskTypeView *QX_EMChatMessageTabCellView::askView() const {
    return bubbleContentAs<QX_EMChatMTabAskTypeView>(content_);
}
QX_EMChatMTabSystemTypeView *QX_EMChatMessageTabCellView::systemAskView() const {
    return bubbleContentAs<QX_EMChatMTabSystemTypeView>(content_);
}

void QX_EMChatMessageTabCellView::setEMChatMessageTabCellViewWithMessage(const EMMessagePtr &message) {
    // The old view is hidden at once but deleted only from the event loop, so a fill started from
    // one of its own handlers does not destroy it under that handler. The pointer is cleared by
    // hand because the view still exists until then.
    if (content_) {
        content_->hide();
        content_->deleteLater();
        content_ = nullptr;
    }
    const double w = width();
    const double h = height();
    const QRectF whole(0, 0, w, h);
    QX_EMBaseView *view = nullptr;
    bool tappable = true;
    switch (viewTypes_) {
    // A received text in a 100 by 40 bubble gets a view of 93.5 by 35. The max calls keep a tiny
    // bubble from producing a negative size.
    case QX_EMChatMessageRules::kViewText: {
        // The text view spans the bubble from its place (6.5, 5), 0 for the user's own message.
        const double x = sendFlage_ ? 0 : kBubbleTextInset;
        // It passes on only a tap on a text too long for the bubble.
        view = new QX_EMChatTextTypeView(QRectF(x, 5, std::max(0.0, w - x), std::max(0.0, h - 5)), vcTypes_,
                                         sendFlage_, this);
        break;
    }
    case QX_EMChatMessageRules::kViewPicture:
        // The picture fills the bubble (its view reaches the bubble's bottom, so nothing cuts it).
        view = new QX_EMChatMTabCellPictureTypeView(whole, vcTypes_, sendFlage_, this);
        break;
    case QX_EMChatMessageRules::kViewMapVideo:
        view = new QX_EMChatMTCMapVideoTypeView(whole, vcTypes_, sendFlage_, this);
        break;
    case QX_EMChatMessageRules::kViewCallRecord:
        view = new QX_EMChatRTimeVoiceVideoTypeView(whole, vcTypes_, sendFlage_, this);
        break;
    case QX_EMChatMessageRules::kViewCard:
    case QX_EMChatMessageRules::kViewFile:
        view = new QX_EMChatMTCCardFileTypeView(whole, vcTypes_, sendFlage_, this);
        break;
    case QX_EMChatMessageRules::kViewVoice:
        view = new QX_EMChatMTCSmallVoiceTypeView(whole, vcTypes_, sendFlage_, this);
        break;
    case QX_EMChatMessageRules::kViewSystemNotice:
        view = new QX_EMChatMTabCellSystemTypeView(whole, vcTypes_, sendFlage_, this);
        // Without the delegate, taps on this content are never passed to the bubble.
        tappable = false;
        break;
    case QX_EMChatMessageRules::kViewRichLink:
        view = new QX_EMChatMTabAskTypeView(whole, vcTypes_, sendFlage_, this);
        break;
    case QX_EMChatMessageRules::kViewSystemRichLink:
        view = new QX_EMChatMTabSystemTypeView(whole, vcTypes_, sendFlage_, this);
        tappable = false;
        break;
    // An unlisted view type leaves the bubble painted but empty, and content_ stays null.
    default:
        break;
    }
    if (!view) {
        return;
    }
    if (tappable) {
        view->setDelegate(this);
    }
    view->setEMChatMessageTabCellViewWithMessage(message);
    view->show();
    content_ = view;
    // Must be set before applyOutline, which reads it and clears the mask when it is false; later
    // resizes rely on it too.
    clipped_ = viewTypes_ == QX_EMChatMessageRules::kViewPicture || viewTypes_ == QX_EMChatMessageRules::kViewMapVideo;
    applyOutline();
}

QRegion QX_EMChatMessageTabCellView::outline(const QSize &size, bool sendFlage) {
    if (size.isEmpty()) {
        return {};
    }
    // The outline depends on the size and the side only: pictures and maps of one size share it,
    // so a row coming into view does not draw and trace the bubble again.
    static QCache<QString, QRegion> outlines(256);
    // A 120 by 80 bubble of the user's own has the key "120x80s". The side belongs in the key
    // because picture and insets differ by side.
    const QString key = QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height()) +
                        (sendFlage ? QLatin1Char('s') : QLatin1Char('r'));
    // The region is returned by value, so the caller's copy outlives a later eviction from the
    // cache.
    if (const QRegion *known = outlines.object(key)) {
        return *known;
    }
    QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, and leftover alpha would end up in the mask.
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    qDrawBorderPixmap(&painter, drawn.rect(), outlineInsets(sendFlage), bubbleImage(sendFlage));
    // Painting has to be finished before the image is read for its alpha.
    painter.end();
    // The alpha mask turns the stretched picture into a one-bit bitmap, and the region is made of
    // its set pixels.
    auto *region = new QRegion(QBitmap::fromImage(drawn.createAlphaMask()));
    // Copied before insert, because the cache then owns the pointer and may delete the region.
    const QRegion result = *region;
    outlines.insert(key, region);
    return result;
}

void QX_EMChatMessageTabCellView::applyOutline() {
    // A bubble without area gets no mask; the next resize sets one if the content is clipped.
    if (!clipped_ || width() <= 0 || height() <= 0) {
        clearMask();
        return;
    }
    setMask(outline(size(), sendFlage_));
}

void QX_EMChatMessageTabCellView::resizeEvent(QResizeEvent *event) {
    IndexPathButton::resizeEvent(event);
    // The mask is in the bubble's own coordinates, so a move needs nothing, but a new size needs a
    // new outline.
    if (clipped_) {
        applyOutline();
    }
}

void QX_EMChatMessageTabCellView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // Bands stop here, so they get neither the bubble picture nor the pressed tint.
    if (isBand()) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), kBubbleBandRadius, kBubbleBandRadius);
        painter.fillPath(path, kBubbleBandColor);
        return;
    }
    qDrawBorderPixmap(&painter, rect(), bubbleInsets(sendFlage_), bubbleImage(sendFlage_));
    // The tint is black at alpha 30 of 255, about 12 percent. SourceAtop weights it by the alpha
    // already painted.
    if (isChecked() || isDown()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        painter.fillRect(rect(), QColor(0, 0, 0, 30));
    }
}

// The base class is not called, so a mouse press never puts the button down; the ignored event
// goes on to the parent widget.
void QX_EMChatMessageTabCellView::mousePressEvent(QMouseEvent *event) {
    event->ignore();
}

// Refused like the press, since the button never took part in the click.
void QX_EMChatMessageTabCellView::mouseReleaseEvent(QMouseEvent *event) {
    event->ignore();
}

void QX_EMChatMessageTabCellView::mouseDoubleClickEvent(QMouseEvent *event) {
    event->ignore();
}

// Called by the content view as its delegate; without a cell set as delegate the tap is dropped.
void QX_EMChatMessageTabCellView::_messageTapAction() {
    if (QX_EMChatMessageTabCellViewDelegate *d = delegate()) {
        d->messageTapAction();
    }
}

// The recognizer is handed on unchanged, as the cell reads the file type from it.
void QX_EMChatMessageTabCellView::_messageTapActionWith(QX_EMUITapGestureRecognizer *recognizer) {
    if (QX_EMChatMessageTabCellViewDelegate *d = delegate()) {
        d->messageTapActionWith(recognizer);
    }
}
