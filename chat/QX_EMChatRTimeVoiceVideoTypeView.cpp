/*
 * Fills a chat view with one icon and one label, laid out in one of two ways.
 * QX_EMChatMessageRules sorts the message's text into a kind, and that kind picks the picture, the
 * frames, the font and the field of the text to show. Both widgets are children of the view and
 * are kept in guarded pointers for the getters.
 */
#include "chat/QX_EMChatRTimeVoiceVideoTypeView.h"

#include "chat/QX_EMChatMessageRules.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_KitTapRecognizer.h"
#include "uikit/TextMeasure.h"

#include <QLabel>

QX_EMChatRTimeVoiceVideoTypeView::QX_EMChatRTimeVoiceVideoTypeView(const QRectF &frame, quint64 vcTypes,
                                                                   bool sendFlage, QWidget *parent)
    : QX_EMBaseView(frame, vcTypes, sendFlage, parent) {}

void QX_EMChatRTimeVoiceVideoTypeView::setEMChatMessageTabCellViewWithMessage(const EMMessagePtr &message) {
    const QString text = QX_EMChatMessageRules::textOf(message);
    const QX_EMChatMessageRules::TextKind kind = QX_EMChatMessageRules::textKindOf(text);
    const double w = frameWidth();
    const double h = frameHeight();
    using Kind = QX_EMChatMessageRules::TextKind;
    // For other kinds nothing is added and the content pointers stay null on a new view, so users
    // of the getters have to allow for null.
    if (kind != Kind::VoiceCall && kind != Kind::VideoCall && kind != Kind::Transpond) {
        return;
    }
    auto *icon = new ImageView(this);
    auto *label = new QLabel(this);
    // The text comes out of a message, so it is shown literally; QLabel's default format would
    // guess and might render it as rich text.
    label->setTextFormat(Qt::PlainText);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(pal);
    if (kind == Kind::Transpond) {
        icon->setImage(Images::named(QStringLiteral("video_forwarded")));
        icon->setGeometry(QX_KitScreen::pixelFrame(QRectF(13, 8, h - 16, h - 16)));
        icon->setCornerRadius(5);
        label->setGeometry(QX_KitScreen::pixelFrame(QRectF(60, 5, w - 70, h - 10)));
        label->setWordWrap(true);
        label->setFont(TextMeasure::systemFont(14));
        label->setText(QX_EMChatMessageRules::fieldOf(text, 2));
        // At most two lines: the label is two lines high and cut there.
        label->setMaximumHeight(int(QFontMetricsF(label->font()).lineSpacing() * 2 + 1));
        new QX_KitTapRecognizer(this, [this](QX_KitTapRecognizer *) { messageTapAction(); });
    } else {
        icon->setImage(Images::named(kind == Kind::VoiceCall ? QStringLiteral("call") : QStringLiteral("video")));
        icon->setGeometry(QX_KitScreen::pixelFrame(QRectF(5, 5, h - 10, h - 10)));
        // The icon ends at 5 + (h - 10) = h - 5, so a label starting at h leaves a gap of 5. With
        // h 40 and w 120 the label spans 40 to 110, which is w - 10.
        label->setGeometry(QX_KitScreen::pixelFrame(QRectF(h, 10, w - h - 10, h - 20)));
        label->setFont(TextMeasure::systemFont(15));
        label->setText(QX_EMChatMessageRules::fieldOf(text, 1));
    }
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    icon->show();
    label->show();
    contentImageView_ = icon;
    contentLabelView_ = label;
}
