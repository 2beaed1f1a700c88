/*
 * Fills the bubble of a voice message with one icon and makes the whole view tappable. The picture
 * and its side both follow the send flag, and a message of another type leaves the view empty.
 */
#include "chat/QX_EMChatMTCSmallVoiceTypeView.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_KitTapRecognizer.h"

QX_EMChatMTCSmallVoiceTypeView::QX_EMChatMTCSmallVoiceTypeView(const QRectF &frame, quint64 vcTypes, bool sendFlage,
                                                               QWidget *parent)
    : QX_EMBaseView(frame, vcTypes, sendFlage, parent) {}

void QX_EMChatMTCSmallVoiceTypeView::setEMChatMessageTabCellViewWithMessage(const EMMessagePtr &message) {
    if (!message || message->bodyType() != EMMessageBodyTypeVoice) {
        return;
    }
    // With a frame 40 high the icon is 30 square, at x = width - 40 for a sent message and x = 10
    // for a received one.
    const double side = frameHeight() - 10;
    const double x = sendFlage() ? frameWidth() - side - 10 : 10;
    auto *icon = new ImageView(
        Images::named(sendFlage() ? QStringLiteral("chatto_voice") : QStringLiteral("chatfrom_voice_playing")), this);
    icon->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    icon->setGeometry(QX_KitScreen::pixelFrame(QRectF(x, 5, side, side)));
    icon->show();
    contentImageView_ = icon;
    new QX_KitTapRecognizer(this, [this](QX_KitTapRecognizer *) { messageTapAction(); });
}
