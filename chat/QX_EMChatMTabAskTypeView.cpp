/*
 * Builds the card of a rich link: a picture beside a title and a description, all read from the
 * message's single entry. A message without the notice text adds nothing, while an entry without
 * usable fields still gives a card, with the stock picture and blank labels. A tap anywhere on the
 * view is passed on through messageTapAction.
 */
#include "chat/QX_EMChatMTabAskTypeView.h"

#include "chat/QX_EMChatMessageRules.h"
#include "im/QX_MessageFormat.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_KitTapRecognizer.h"
#include "uikit/TextMeasure.h"

#include <QLabel>

namespace {

// A missing key, or a value of another type such as a number, gives an empty string, so nothing
// from the message is converted by accident.
QString askEntryText(const QVariantMap &entry, const char *key) {
    const QVariant value = entry.value(QLatin1String(key));
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

QLabel *askLabel(QWidget *parent, const QRectF &frame, double fontSize, double grey, int lines, const QString &text) {
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(TextMeasure::systemFont(fontSize));
    label->setWordWrap(lines > 1);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette pal = label->palette();
    const int v = qRound(grey * 255);
    pal.setColor(QPalette::WindowText, QColor(v, v, v));
    label->setPalette(pal);
    label->setText(text);
    label->setGeometry(QX_KitScreen::pixelFrame(frame));
    label->show();
    return label;
}

}  // namespace

QX_EMChatMTabAskTypeView::QX_EMChatMTabAskTypeView(const QRectF &frame, quint64 vcTypes, bool sendFlage,
                                                   QWidget *parent)
    : QX_EMBaseView(frame, vcTypes, sendFlage, parent) {}

void QX_EMChatMTabAskTypeView::setEMChatMessageTabViewWithMessage(const EMMessagePtr &message) {
    if (QX_EMChatMessageRules::textOf(message) != QX_MessageFormat::kRichLinkNotice) {
        return;
    }
    const QVariantMap entry = QX_EMChatMessageRules::singleRichLinkEntry(message);
    const double w = frameWidth();
    const double h = frameHeight();
    auto *image = new ImageView(this);
    image->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    image->setCornerRadius(8);
    image->setGeometry(QX_KitScreen::pixelFrame(QRectF(sendFlage() ? 5 : 15, 5, h - 10, h - 10)));
    const QString imgUrl = askEntryText(entry, "imgUrl");
    if (imgUrl.isEmpty()) {
        image->setImage(Images::named(QStringLiteral("tupian")));
    } else {
        image->setImageWithURL(imgUrl, Images::named(QStringLiteral("tupian")));
    }
    image->show();
    imageView_ = image;
    // The offset mirrors the picture's: at h = 80 a sent card has its picture from 5 to 75 and its
    // labels at 85, a received one 15 to 85 and 95. The labels are w - 100 wide, which leaves 15
    // or 5 free at the right.
    const double x = (sendFlage() ? 0 : 10) + h + 5;
    const double labelWidth = w - (h - 20) - 40;
    titleLabel_ = askLabel(this, QRectF(x, 5, labelWidth, h - 30), 16, 0.2, 2, askEntryText(entry, "title"));
    subTitleLabel_ = askLabel(this, QRectF(x, h - 25, labelWidth, 20), 14, 0.4, 1, askEntryText(entry, "description"));
    new QX_KitTapRecognizer(this, [this](QX_KitTapRecognizer *) { messageTapAction(); });
}
