/*
 * Shows a location, a video or a photo as one rounded picture that fills its area and answers
 * taps. makeContentView builds that picture for all three: locations and videos arrive through
 * setEMChatMessageTabCellViewWithMessage and take the view's frame, while photos come through
 * photoMessageDisplay and take a size worked out from the picture's own. The picture needs its
 * geometry before a local image is asked for, since that image is decoded for the size the picture
 * has then.
 */
#include "chat/QX_EMChatMTCMapVideoTypeView.h"

#include "chat/QX_EMChatLocalImage.h"
#include "chat/QX_EMChatMTabCellPictureTypeView.h"
#include "platform/foundation/DeploymentConfig.h"
#include "platform/map/MapWebService.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_KitTapRecognizer.h"
#include "uikit/TextMeasure.h"

#include <QLabel>
#include <QUrl>

namespace {
const QString kMapVideoMarkerPath = QStringLiteral("lomira-mobile2/upload/brevantohomepage/icon_map_mark.png");
}

QX_EMChatMTCMapVideoTypeView::QX_EMChatMTCMapVideoTypeView(const QRectF &frame, quint64 vcTypes, bool sendFlage,
                                                           QWidget *parent)
    : QX_EMBaseView(frame, vcTypes, sendFlage, parent) {}

QString QX_EMChatMTCMapVideoTypeView::markerImageUrl() {
    // The marker picture lives on the application's web host.
    return DeploymentConfig::webHostAddress(kMapVideoMarkerPath);
}

QString QX_EMChatMTCMapVideoTypeView::staticMapUrl(double latitude, double longitude, double width, double height) {
    return MapWebService::staticImageUrl(LocationCoordinate{latitude, longitude}, width, height, markerImageUrl());
}

ImageView *QX_EMChatMTCMapVideoTypeView::makeContentView(const QRectF &frame) {
    auto *view = new ImageView(this);
    view->setGeometry(QX_KitScreen::pixelFrame(frame));
    view->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    view->setCornerRadius(5);
    new QX_KitTapRecognizer(view, [this](QX_KitTapRecognizer *) { messageTapAction(); });
    view->show();
    contentView_ = view;
    return view;
}

void QX_EMChatMTCMapVideoTypeView::setEMChatMessageTabCellViewWithMessage(const EMMessagePtr &message) {
    if (!message) {
        return;
    }
    const double screenWidth = TextMeasure::screenWidth();
    const double screenHeight = TextMeasure::screenHeight();
    if (const auto *location = message->bodyAs<EMLocationMessageBody>()) {
        photoHeight_ = screenHeight / 6 + 20;
        // On a 360 x 720 screen this asks for a map of 240 x 140. The picture itself takes the
        // frame's size, and its aspect-fill mode crops what does not match.
        photoWidth_ = screenWidth / 3 * 2;
        ImageView *view = makeContentView(QRectF(0, 0, frameWidth(), frameHeight()));
        view->setImageWithURL(staticMapUrl(location->latitude, location->longitude, photoWidth_, photoHeight_),
                              Images::named(QStringLiteral("default_imageview.jpg")));
        auto *label = new QLabel(view);
        label->setTextFormat(Qt::PlainText);
        label->setFont(TextMeasure::systemFont(12));
        label->setAutoFillBackground(true);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        pal.setColor(QPalette::Window, QColor(0, 0, 0, 77));
        label->setPalette(pal);
        label->setText(QStringLiteral("  ") + location->address);
        // A received message's strip starts 5 in and is 5 narrower, so both kinds end at
        // photoWidth_: with 240, 0 + 240 and 5 + 235.
        const double x = sendFlage() ? 0 : 5;
        const double w = sendFlage() ? photoWidth_ : photoWidth_ - 5;
        // The strip is as high as the address's line, so its glyphs stand whole on the picture.
        const double strip = TextMeasure::pixelLineHeight(label->text(), label->font());
        label->setGeometry(QX_KitScreen::pixelFrame(QRectF(x, frameHeight() - strip, w, strip)));
        label->show();
        positionLabel_ = label;
        return;
    }
    if (const auto *video = message->bodyAs<EMVideoMessageBody>()) {
        photoWidth_ = screenWidth / 3;
        // A tenth higher than wide: 120 x 132 on a screen 360 wide. The picture below is still
        // laid out by the frame, not by these two.
        photoHeight_ = photoWidth_ * 1.1;
        ImageView *view = makeContentView(QRectF(0, 0, frameWidth(), frameHeight()));
        const QPixmap placeholder = Images::named(QStringLiteral("tupian"));
        // False means the picture was left untouched, so the remote thumbnail is tried; on true
        // the local one, or the placeholder until it is decoded, is already in place.
        if (!QX_EMChatLocalImage::showImageAtPath(view, video->thumbnailLocalPath, view->size(), placeholder)) {
            QX_EMChatLocalImage::showRemotePicture(view, video->thumbnailRemotePath, placeholder);
        }
        auto *play = new ImageView(Images::named(QStringLiteral("video_download_btn_nor")), view);
        // Centred by the picture's actual size, after pixelFrame: in one of 120 x 132 the mark
        // starts at 40, 46. As a child of the picture it is drawn on top of it.
        play->setGeometry(QX_KitScreen::pixelFrame(
            QRectF((view->width() - 40) / 2.0, (view->height() - 40) / 2.0, 40, 40)));
        play->show();
        playView_ = play;
    }
}

// The view's own frame plays no part here: the size comes from the body's recorded picture size,
// and showPicture then reads it back from the new picture.
void QX_EMChatMTCMapVideoTypeView::photoMessageDisplay(const EMImageMessageBody &body) {
    const QSizeF size = QX_EMChatMTabCellPictureTypeView::photoDisplaySize(body.size);
    photoWidth_ = size.width();
    photoHeight_ = size.height();
    QX_EMChatLocalImage::showPicture(makeContentView(QRectF(0, 0, photoWidth_, photoHeight_)), body);
}
