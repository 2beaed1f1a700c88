/*
 * Shows a picture message at a size worked out from its pixel proportions, before the picture
 * itself has to be there. Messages with another body are ignored, and one image view is reused
 * through contentView.
 */
#include "chat/QX_EMChatMTabCellPictureTypeView.h"

#include "chat/QX_EMChatLocalImage.h"
#include "platform/ui/ImageView.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_KitTapRecognizer.h"
#include "uikit/TextMeasure.h"

QX_EMChatMTabCellPictureTypeView::QX_EMChatMTabCellPictureTypeView(const QRectF &frame, quint64 vcTypes,
                                                                   bool sendFlage, QWidget *parent)
    : QX_EMBaseView(frame, vcTypes, sendFlage, parent) {}

ImageView *QX_EMChatMTabCellPictureTypeView::contentView() {
    if (!contentView_) {
        contentView_ = new ImageView(this);
        contentView_->setGeometry(QX_KitScreen::pixelFrame(QRectF(0, 0, frameWidth(), frameHeight())));
        contentView_->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    }
    return contentView_;
}

// Four shapes are told apart so that no picture gets too thin or too tall. With a screen 360 wide
// a third is 120: 1000 x 500 gives 120 x 74, 600 x 900 gives 80 x 120, 500 x 1000 gives 60 x 120,
// and the nearly square 400 x 440 keeps its proportions at 120 x 132.
QSizeF QX_EMChatMTabCellPictureTypeView::photoDisplaySize(QSize pixels) {
    const double w = pixels.width() > 0 ? pixels.width() : 360;
    const double h = pixels.height() > 0 ? pixels.height() : 360;
    const double third = TextMeasure::screenWidth() / 3;
    if (w / h > 1.25) {
        return {third, third * 0.618};
    }
    if (h / w > 1.25 && h / w < 2) {
        return {third * 2 / 3, third};
    }
    if (h / w >= 2) {
        return {third * 0.5, third};
    }
    return {third, h / w * third};
}

void QX_EMChatMTabCellPictureTypeView::setEMChatMessageTabCellViewWithMessage(const EMMessagePtr &message) {
    if (const auto *image = message ? message->bodyAs<EMImageMessageBody>() : nullptr) {
        photoMessageDisplay(*image);
    }
}

void QX_EMChatMTabCellPictureTypeView::photoMessageDisplay(const EMImageMessageBody &body) {
    const QSizeF size = photoDisplaySize(body.size);
    photoWidth_ = size.width();
    photoHeight_ = size.height();
    ImageView *view = contentView();
    // The frame set by contentView was only provisional; the size now stored in photoWidth_ and
    // photoHeight_ replaces it.
    view->setGeometry(QX_KitScreen::pixelFrame(QRectF(0, 0, photoWidth_, photoHeight_)));
    view->setCornerRadius(5);
    // The user's own picture too: on a device that did not send it, only its addresses are here.
    QX_EMChatLocalImage::showPicture(view, body);
    new QX_KitTapRecognizer(view, [this](QX_KitTapRecognizer *) { messageTapAction(); });
    view->show();
}
