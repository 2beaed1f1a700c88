#include "chat/QX_EMChatTextTypeView.h"

#include "chat/ImagerViewHelper.h"
#include "chat/NSString_ImagerHelper.h"
#include "chat/QX_EMChatMessageRules.h"
#include "platform/ui/Application.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/TextMeasure.h"
#include "uikit/UIView_ViewStringRect.h"

#include <QLabel>
#include <QUrl>

namespace {

constexpr double kTextViewFontSize = 15;
constexpr double kTextViewInset = 6.5;  // the label's place inside the view

void setTextViewColor(QLabel *label, const QColor &color) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Link, QColor(0, 0, 255));
    label->setPalette(pal);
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
        return;
    }
    const QList<NSString_Common::UrlMatch> links = NSString_Common::isUrlText(text);
    if (!links.isEmpty()) {
        setUrlViewText(text, links);
        return;
    }
    auto *label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(TextMeasure::systemFont(kTextViewFontSize));
    setTextViewColor(label, Qt::black);
    label->setText(text);
    // The bubble is the text's size within 0.6 of the screen plus 20: the label takes that size.
    const QSizeF size = UIView_ViewStringRect::getRectWithStringStringFontWithLabelWidth(
        text, TextMeasure::systemFont(kTextViewFontSize), TextMeasure::screenWidth() * 0.6);
    label->setGeometry(QX_KitScreen::pixelFrame(QRectF(kTextViewInset, 5, size.width(), size.height())));
    label->show();
    contentView_ = label;
}

QString QX_EMChatTextTypeView::appendString(const QString &text, const QList<NSString_Common::UrlMatch> &urlArr) {
    QString html = QStringLiteral("<span style=\"white-space:pre-wrap\">");
    qsizetype at = 0;
    for (const NSString_Common::UrlMatch &match : urlArr) {
        if (match.location < at || match.location + match.length > text.size()) {
            continue;
        }
        html += text.mid(at, match.location - at).toHtmlEscaped();
        const QString link = text.mid(match.location, match.length).toHtmlEscaped();
        html += QStringLiteral("<a href=\"") + link +
                QStringLiteral("\" style=\"color:#0000ff; text-decoration:underline\">") + link +
                QStringLiteral("</a>");
        at = match.location + match.length;
    }
    html += text.mid(at).toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    html += QStringLiteral("</span>");
    return html;
}

void QX_EMChatTextTypeView::setUrlViewText(const QString &text, const QList<NSString_Common::UrlMatch> &urlArr) {
    if (contentView_) {
        contentView_->hide();
        contentView_->deleteLater();
        contentView_ = nullptr;
    }
    auto *label = new QLabel(this);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(TextMeasure::systemFont(kTextViewFontSize));
    setTextViewColor(label, Qt::black);
    label->setOpenExternalLinks(false);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    label->setText(appendString(text, urlArr));
    const QSizeF size = UIView_ViewStringRect::getRectWithStringStringFontWithLabelWidth(
        text, TextMeasure::systemFont(kTextViewFontSize), TextMeasure::screenWidth() * 0.6);
    label->setGeometry(QX_KitScreen::pixelFrame(QRectF(10, 5, size.width(), size.height() + 5)));
    connect(label, &QLabel::linkActivated, label, [](const QString &link) { openLink(link); });
    label->show();
    label->raise();
    urlView_ = label;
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
