/*
 * Draws a spinner of twelve bars: a timer moves step_ one bar on every 80 ms and asks for a
 * repaint, and paintEvent shades each bar by how lately step_ reached it. Hiding the widget stops
 * the timer and showing it starts it again, with step_ keeping its place in between.
 */
#include "chat/QX_EMChatIndicatorView.h"

#include "platform/foundation/Dispatch.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kIndicatorBars = 12;
constexpr int kIndicatorStepMs = 80;
}  // namespace

QX_EMChatIndicatorView::QX_EMChatIndicatorView(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_ = new RepeatingTimer(kIndicatorStepMs, true, [this] {
        step_ = (step_ + 1) % kIndicatorBars;
        update();
    }, this);
}

bool QX_EMChatIndicatorView::isAnimating() const {
    return timer_->isActive();
}

void QX_EMChatIndicatorView::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    timer_->start();
}

void QX_EMChatIndicatorView::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    timer_->stop();
}

void QX_EMChatIndicatorView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(0.5);
    QPainterPath back;
    back.addRoundedRect(QRectF(rect()), 5, 5);
    painter.fillPath(back, QColor(0, 0, 0, 40));
    const QPointF centre = QRectF(rect()).center();
    const double outer = std::min(width(), height()) * 0.36;
    const double inner = outer * 0.5;
    for (int i = 0; i < kIndicatorBars; ++i) {
        // Ticks since bar i was the leading one; adding kIndicatorBars keeps the remainder from
        // going negative. At step_ 2, bar 11 has (2 - 11 + 12) % 12 = 3, so its alpha is 1 - 0.8 *
        // 3 / 12 = 0.8.
        const int age = (step_ - i + kIndicatorBars) % kIndicatorBars;
        painter.save();
        painter.translate(centre);
        painter.rotate(360.0 * i / kIndicatorBars);
        QColor bar(90, 90, 90);
        bar.setAlphaF(float(1.0 - 0.8 * age / kIndicatorBars));
        painter.setPen(QPen(bar, 2.2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -inner), QPointF(0, -outer));
        painter.restore();
    }
}
