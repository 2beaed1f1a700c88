/*
 * Shows a short text in a rounded box near the bottom of a host and hides it after a time.
 * showIn() moves the notice into the host, has place() measure the text and set the geometry, and
 * starts a timer that ends in hideNotice(). A generation counter ties each timer to the showing
 * that started it. While the notice is up, a new text or bottom margin places it again; before
 * that, the setters just store their values.
 */
#include "platform/ui/NoticeView.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/PhoneStyle.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kPaddingH = 16;
constexpr int kPaddingV = 12;
constexpr int kNoticeSideMargin = 20;
}  // namespace

NoticeView::NoticeView(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("notice"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    label_ = new QLabel(this);
    label_->setTextFormat(Qt::PlainText);
    label_->setObjectName(QStringLiteral("noticeText"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    // Needs label_, since the text colour is set through the label's style sheet.
    setStyle(Style::Light);
    hide();
}

QString NoticeView::text() const {
    return label_->text();
}

void NoticeView::setText(const QString &text) {
    label_->setText(text);
    if (showing_) {
        place();
    }
}

void NoticeView::setStyle(Style style) {
    style_ = style;
    label_->setStyleSheet(style == Style::Light ? QStringLiteral("color: rgb(30,30,30); font-size: 14px;")
                                                : QStringLiteral("color: white; font-size: 14px;"));
    update();
}

void NoticeView::setBottomMargin(int margin) {
    bottomMargin_ = margin;
    if (showing_) {
        place();
    }
}

void NoticeView::place() {
    QWidget *host = parentWidget();
    if (!host) {
        return;
    }
    // A host 320 wide leaves 320 - 40 - 32 = 248 for a line of text. The floor of 40 keeps the
    // wrapping width positive in hosts narrower than 112.
    const int maxText = qMax(40, host->width() - 2 * kNoticeSideMargin - 2 * kPaddingH);
    const QFontMetrics fm(label_->font());
    QRect textRect = fm.boundingRect(QRect(0, 0, maxText, 10000), Qt::TextWordWrap | Qt::AlignCenter,
                                     label_->text());
    // As tall as the label painter stacks the lines: a line of another script may be taller than
    // the font's, and marks may reach past it.
    const PhoneStyle::FittedText fitted =
        PhoneStyle::fittedText(label_->text(), label_->font(), QSize(textRect.width(), 10000), true);
    textRect.setHeight(std::max(textRect.height(), int(std::ceil(fitted.height))));
    const int w = textRect.width() + 2 * kPaddingH;
    const int h = textRect.height() + 2 * kPaddingV;
    // A text of 100 x 18 makes a box of 132 x 42; in a 320 x 480 host with a margin of 20 it lies
    // at (94, 418).
    setGeometry((host->width() - w) / 2, host->height() - bottomMargin_ - h, w, h);
    label_->setGeometry(kPaddingH, kPaddingV, textRect.width(), textRect.height());
}

void NoticeView::showIn(QWidget *host, double seconds) {
    if (!host) {
        return;
    }
    if (parentWidget() != host) {
        setParent(host);
    }
    host_ = host;
    showing_ = true;
    place();
    show();
    raise();
    // A second call while the notice is up raises the counter from, say, 1 to 2, so the first
    // timer finds 1 outdated and does nothing.
    const quint64 generation = ++generation_;
    Dispatch::after(
        int(seconds * 1000),
        [this, generation] {
            if (generation_ == generation) {
                hideNotice();
            }
        },
        this);
}

void NoticeView::hideNotice() {
    // Repeated calls end here, so hidden() is emitted once for each showing.
    if (!showing_) {
        return;
    }
    showing_ = false;
    // Outdates the timer still pending after an early hide, which could otherwise cut short a
    // later showing.
    ++generation_;
    hide();
    emit hidden();
    // Deletion comes after the signal and is deferred, so its direct receivers can still read the
    // notice.
    if (deleteOnHide_) {
        deleteLater();
    }
}

NoticeView *NoticeView::showText(QWidget *host, const QString &text, double seconds, Style style,
                                 int bottomMargin) {
    auto *notice = new NoticeView(host);
    notice->setStyle(style);
    notice->setBottomMargin(bottomMargin);
    notice->setText(text);
    notice->setDeleteOnHide(true);
    // Shown last, so that the box is measured once, with its final text and margin.
    notice->showIn(host, seconds);
    return notice;
}

void NoticeView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 5, 5);
    // Just the box is painted here; the label is a child widget and draws its text on top.
    p.fillPath(path, style_ == Style::Light ? QColor(240, 240, 240, 235) : QColor(0, 0, 0, 200));
}
