/*
 * Builds a hidden label that the caller owns until it gives it a parent. The text colour is set on
 * a copy of the label's own palette, so the other colour roles keep their values.
 */
#include "uikit/UILabel_configure.h"

#include "uikit/TextMeasure.h"

#include <QLabel>

QLabel *UILabel_configure::configureLabelWithFrame(const QRect &frame, const QColor &textColor,
                                                   Qt::Alignment textAlignment, float fontSize) {
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(frame);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, textColor);
    label->setPalette(palette);
    // Labels centre their text vertically; the caller's alignment sets the horizontal part.
    label->setAlignment((textAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    label->setFont(TextMeasure::systemFont(fontSize));
    return label;
}
