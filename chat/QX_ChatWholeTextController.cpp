/*
 * Shows one chat text in full on a white scrolling page. layoutSubviews() picks one of two ways: a
 * text holding an emoticon token becomes a single paragraph view, and other texts become a label
 * whose height is measured first. Both ways size the scroll content from the placed view's lower
 * edge and set only their own view pointer. The getters therefore return null until the layout has
 * run.
 */
#include "chat/QX_ChatWholeTextController.h"

#include "chat/EmoticonParagraphView.h"
#include "chat/NSString_ImagerHelper.h"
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

ScrollView *QX_ChatWholeTextController::scrollView() const { return scrollView_; }

AttributedLabel *QX_ChatWholeTextController::textLabel() const { return textLabel_; }

EmoticonParagraphView *QX_ChatWholeTextController::emoticonView() const { return emoticonView_; }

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

    // The margin is taken off both sides, so a 375-point page leaves 345 for the text. Layout,
    // measuring and view geometry must all use this width, or the lines would break differently
    // from the height computed for them.
    const double width = area.width() - 2 * kWholeTextMargin;
    // A single token anywhere sends the whole text down the paragraph path.
    if (NSString_ImagerHelper::ifCompentStringWithString(text_)) {
        // Its emoticons as pictures, as in its bubble: one paragraph of every line, laid out once
        // and drawn as far as the page shows it.
        EmoticonParagraph::Shape shape;
        shape.fontSize = kWholeTextFontSize;
        shape.lineStart = 0;
        shape.lineWidth = width;
        auto *view = new EmoticonParagraphView(EmoticonParagraph::of(text_, shape), QPointF(), Qt::black,
                                               scroll->contentView());
        view->setObjectName(QStringLiteral("wholeText"));
        view->setGeometry(QX_KitScreen::pixelFrame(
            QRectF(kWholeTextMargin, kWholeTextMargin, width, view->paragraph().height())));
        // QRect::bottom() is the last row inside the rectangle, hence the + 1: a view at 15 that
        // is 100 high has bottom 114, and the content becomes 130 high with the lower margin.
        scroll->setContentSize(QSize(area.width(), view->geometry().bottom() + 1 + kWholeTextMargin));
        view->show();
        scroll->show();
        scrollView_ = scroll;
        emoticonView_ = view;
        return;
    }
    // The same font object is measured and then set on the label; a different one would make the
    // computed height wrong.
    const QFont font = TextMeasure::systemFont(kWholeTextFontSize);
    const QSizeF size = TextMeasure::boundingSize(text_, font, QSizeF(width, kWholeTextTallest),
                                                  TextMeasure::UsesLineFragmentOrigin);
    auto *label = new AttributedLabel(scroll->contentView());
    label->setObjectName(QStringLiteral("wholeText"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(font);
    label->setAttributedText(text_, QX_EMChatTextTypeView::appendString(text_, NSString_Common::isUrlText(text_)));
    label->setGeometry(QX_KitScreen::pixelFrame(QRectF(kWholeTextMargin, kWholeTextMargin, width, size.height())));
    // The label only reports a tapped link, and openLink() does the opening. With the label as
    // context the connection ends when the label does.
    connect(label, &QLabel::linkActivated, label, [](const QString &link) { QX_EMChatTextTypeView::openLink(link); });
    scroll->setContentSize(QSize(area.width(), label->geometry().bottom() + 1 + kWholeTextMargin));
    label->show();
    scroll->show();
    // The members are QPointers, so they turn null by themselves when the views are deleted.
    scrollView_ = scroll;
    textLabel_ = label;
}
