#include "chat/QX_EMChatTextTypeView.h"

#include "chat/ImagerViewHelper.h"
#include "chat/NSString_ImagerHelper.h"
#include "chat/QX_EMChatMessageRules.h"
#include "platform/ui/Application.h"
#include "platform/ui/PhoneStyle.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_KitTapRecognizer.h"
#include "uikit/TextMeasure.h"
#include "uikit/UIView_ViewStringRect.h"

#include <QLabel>
#include <QUrl>

namespace {

constexpr double kTextViewFontSize = 15;
constexpr double kTextViewInset = 6.5;  // the label's place inside the view
const QColor kLinkColour(0, 0, 255);

void setTextViewColor(QLabel *label, const QColor &color) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}

QFont textViewFont() {
    return TextMeasure::systemFont(kTextViewFontSize);
}

// The text's size within 0.6 of the screen and the measure's 1,000 points of height.
QSizeF textViewSize(const QString &text) {
    return UIView_ViewStringRect::getRectWithStringStringFontWithLabelWidth(text, textViewFont(),
                                                                            TextMeasure::screenWidth() * 0.6);
}

}  // namespace

QX_EMChatTextTypeView::QX_EMChatTextTypeView(const QRectF &frame, quint64 vcTypes, bool sendFlage, QWidget *parent)
    : QX_EMBaseView(frame, vcTypes, sendFlage, parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void QX_EMChatTextTypeView::setEMChatMessageTabCellViewWithMessage(const EMMessagePtr &message) {
    if (!message || message->bodyType() != EMMessageBodyTypeText) {
        return;
    }
    const QString text = QX_EMChatMessageRules::textOf(message);
    if (NSString_ImagerHelper::ifCompentStringWithString(text)) {
        // The helper's layouts fill its bounds less 16 points: give it this view's size plus 16.
        ImagerViewHelper helper(QRectF(0, 0, width() + 16, height() + 16));
        helper.setString(text);
        emoticonView_ = helper.addImageViewsInMoreLines();
        emoticonView_->setParent(this);
        emoticonView_->show();
        opensWholeOnTap(text);
        return;
    }
    const QList<NSString_Common::UrlMatch> links = NSString_Common::isUrlText(text);
    if (!links.isEmpty()) {
        setUrlViewText(text, links);
        return;
    }
    // A label that keeps its laid-out lines and draws only those that show: a long text is laid
    // out once, not on every frame of a scroll.
    auto *label = new AttributedLabel(this);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(textViewFont());
    setTextViewColor(label, Qt::black);
    label->setText(text);
    // The bubble is the text's size within 0.6 of the screen plus 20: the label takes that size.
    label->setGeometry(QX_KitScreen::pixelFrame(QRectF(QPointF(kTextViewInset, 5), textViewSize(text))));
    label->show();
    contentView_ = label;
    opensWholeOnTap(text);
}

void QX_EMChatTextTypeView::opensWholeOnTap(const QString &text) {
    if (!showsWholeText(text)) {
        new QX_KitTapRecognizer(this, [this](QX_KitTapRecognizer *) { messageTapAction(); });
    }
}

QList<AttributedLabel::Span> QX_EMChatTextTypeView::appendString(const QString &text,
                                                                 const QList<NSString_Common::UrlMatch> &urlArr) {
    QList<AttributedLabel::Span> spans;
    qsizetype at = 0;
    for (const NSString_Common::UrlMatch &match : urlArr) {
        if (match.location < at || match.length <= 0 || match.location + match.length > text.size()) {
            continue;
        }
        spans.append({match.location, match.length, kLinkColour, true, text.mid(match.location, match.length)});
        at = match.location + match.length;
    }
    return spans;
}

void QX_EMChatTextTypeView::setUrlViewText(const QString &text, const QList<NSString_Common::UrlMatch> &urlArr) {
    if (contentView_) {
        contentView_->hide();
        contentView_->deleteLater();
        contentView_ = nullptr;
    }
    auto *label = new AttributedLabel(this);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(textViewFont());
    setTextViewColor(label, Qt::black);
    label->setAttributedText(text, appendString(text, urlArr));
    const QSizeF size = textViewSize(text);
    label->setGeometry(QX_KitScreen::pixelFrame(QRectF(10, 5, size.width(), size.height() + 5)));
    connect(label, &QLabel::linkActivated, label, [](const QString &link) { openLink(link); });
    label->show();
    label->raise();
    urlView_ = label;
    opensWholeOnTap(text);
}

bool QX_EMChatTextTypeView::showsWholeText(const QString &text) {
    if (NSString_ImagerHelper::ifCompentStringWithString(text)) {
        return !EmoticonParagraph::of(text, ImagerViewHelper::bubbleShape())->elided();
    }
    // What the label draws in the box the measure gives (its lines while they fit 1,000 points),
    // fitted as the painter fits it: lines of other scripts are taller or lower than the font's.
    const QSize box = QX_KitScreen::pixelFrame(QRectF(QPointF(), textViewSize(text))).size();
    const QList<PhoneStyle::FittedLine> lines = PhoneStyle::fittedText(text, textViewFont(), box, true).lines;
    if (lines.isEmpty()) {
        return true;
    }
    const PhoneStyle::FittedLine &last = lines.last();
    return text.mid(last.start + last.length).trimmed().isEmpty();
}

QString QX_EMChatTextTypeView::openableUrl(const QString &link) {
    QString url = link;
    if (url.contains(QStringLiteral("///"))) {
        url = url.mid(3);
    }
    if (!url.startsWith(QStringLiteral("http://")) && !url.startsWith(QStringLiteral("https://")) &&
        !url.startsWith(QStringLiteral("ftp://"))) {
        url.prepend(QStringLiteral("http://"));
    }
    return url;
}

void QX_EMChatTextTypeView::openLink(const QString &link) {
    const QUrl url(openableUrl(link), QUrl::StrictMode);
    if (url.isValid()) {
        Application::shared().openURL(url);
    }
}
