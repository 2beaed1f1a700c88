/*
 * Builds a menu row from four child labels at fixed positions, so the given frame places the view
 * without rearranging its contents; icon, text and line visibility are then set through the
 * labels.
 */
#include "uikit/QX_ImageLabelView.h"

#include "uikit/QX_KitScreen.h"

namespace {
// A plain label does not paint its own background, so the window colour shows only with auto-fill
// on.
void fill(QLabel *label, const QColor &color) {
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, color);
    label->setPalette(palette);
}
}  // namespace

QX_ImageLabelView::QX_ImageLabelView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    leftImageView_ = new QLabel(this);
    // (10, 12.5, 20, 20) on whole points.
    leftImageView_->setGeometry(10, 13, 20, 20);
    leftImageView_->setScaledContents(true);

    rightLabel_ = new QLabel(this);
    rightLabel_->setGeometry(40, 10, 90, 24);
    rightLabel_->setFont(QX_KitScreen::systemFont(15));
    QPalette text = rightLabel_->palette();
    text.setColor(QPalette::WindowText, Qt::white);
    rightLabel_->setPalette(text);

    lineLabel_ = new QLabel(this);
    lineLabel_->setGeometry(0, 43, 130, 1);
    fill(lineLabel_, QX_KitScreen::rgb(68, 68, 68));

    // Leaves 10 points free at both ends of the 130-point row: 10 + 110 = 120.
    withLineLabel_ = new QLabel(this);
    withLineLabel_->setGeometry(10, 43, 110, 1);
    fill(withLineLabel_, QColor(170, 170, 170));
}
