#include "uikit/QX_ButtonInButton.h"

#include "uikit/QX_KitScreen.h"

QX_ButtonInButton::QX_ButtonInButton(const QRect &frame, QWidget *parent)
    : QX_KitButton(frame, parent) {
    insideBtn_ = new QX_KitButton(this);
    // (0.5, 0.5, w - 1, h - 1) on a one-pixel-per-point screen: the inner button leaves the
    // outer one's edge showing all round.
    insideBtn_->setGeometry(QRectF(0.5, 0.5, frame.width() - 1.0, frame.height() - 1.0).toRect());
    insideBtn_->setBackgroundColor(QColor::fromRgbF(0.481f, 0.719f, 1.0f));
    insideBtn_->setImageNamed(QStringLiteral("clearAdd"));
    insideBtn_->hide();
}
