/*
 * Stacks two labels in a button and keeps them at half its height each. The constructor makes the
 * labels through makeLabel and lays them out once, and later resizes repeat the same layout.
 */
#include "uikit/QX_TwoTitleButton.h"

#include "uikit/QX_KitScreen.h"

namespace {
QLabel *makeLabel(QWidget *parent, const QColor &color, const QFont &font) {
    auto *label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    // The labels cover the whole button; unless they let the mouse through, they would be the
    // widgets under the pointer instead of the button.
    label->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    return label;
}
}  // namespace

QX_TwoTitleButton::QX_TwoTitleButton(const QRect &frame, const QColor &topLabelTextColor,
                                     const QFont &topLabelFont, const QColor &bottomLabelTextColor,
                                     const QFont &bottomLabelFont, QWidget *parent)
    : QX_KitButton(frame, parent) {
    setBackgroundImage(QX_KitScreen::imageNamed(QStringLiteral("buttonHighLight")),
                       State::Highlighted);
    topLabel_ = makeLabel(this, topLabelTextColor, topLabelFont);
    bottomLabel_ = makeLabel(this, bottomLabelTextColor, bottomLabelFont);
    // Gives the labels their places at once, without waiting for the first resize event.
    layoutLabels();
}

void QX_TwoTitleButton::resizeEvent(QResizeEvent *event) {
    QX_KitButton::resizeEvent(event);
    layoutLabels();
}

void QX_TwoTitleButton::layoutLabels() {
    const double w = width();
    const double half = height() * 0.5;
    topLabel_->setGeometry(QRectF(0, 0, w, half).toRect());
    // The lower label starts where the upper one ends and takes the rest: a height of 50 gives 0
    // to 25 and 25 to 50.
    bottomLabel_->setGeometry(QRectF(0, half, w, height() - half).toRect());
}
