#include "chat/QX_ChatWholeTextController.h"

#include "chat/QX_EMChatTextTypeView.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/ScrollView.h"
#include "uikit/NSString_Common.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/TextMeasure.h"

#include <QLabel>

namespace {

constexpr double kWholeTextFontSize = 15;
constexpr int kWholeTextMargin = 15;
// As tall as a widget may be: a text of 100,000 characters is about 150,000 points high.
constexpr double kWholeTextTallest = 16'000'000;

}  // namespace

QX_ChatWholeTextController::QX_ChatWholeTextController(const QString &text, QWidget *parent)
    : QX_BaseViewController(parent), text_(text) {}

void QX_ChatWholeTextController::configureNavigation() {
    titleLab->setText(QStringLiteral("全文"));
}

void QX_ChatWholeTextController::layoutSubviews() {
    const QRect area = contentRect();
    auto *scroll = new ScrollView(this);
    scroll->setObjectName(QStringLiteral("wholeTextScroll"));
    scroll->setGeometry(area);
    scroll->setAutoFillBackground(true);
    QPalette background = scroll->palette();
    background.setColor(QPalette::Window, Qt::white);
    scroll->setPalette(background);

    const QFont font = TextMeasure::systemFont(kWholeTextFontSize);
    const double width = area.width() - 2 * kWholeTextMargin;
    const QSizeF size = TextMeasure::boundingSize(text_, font, QSizeF(width, kWholeTextTallest),
                                                  TextMeasure::UsesLineFragmentOrigin);
    auto *label = new AttributedLabel(scroll->contentView());
    label->setObjectName(QStringLiteral("wholeText"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(font);
    label->setAttributedText(text_, QX_EMChatTextTypeView::appendString(text_, NSString_Common::isUrlText(text_)));
    label->setGeometry(QX_KitScreen::pixelFrame(QRectF(kWholeTextMargin, kWholeTextMargin, width, size.height())));
    connect(label, &QLabel::linkActivated, label, [](const QString &link) { QX_EMChatTextTypeView::openLink(link); });
    scroll->setContentSize(QSize(area.width(), label->geometry().bottom() + 1 + kWholeTextMargin));
    label->show();
    scroll->show();
    scrollView_ = scroll;
    textLabel_ = label;
}
