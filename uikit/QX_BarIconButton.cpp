/*
 * Builds the bar's buttons from one fixed layout, and switches a collect button between its two
 * looks by changing picture and title together.
 */
#include "uikit/QX_BarIconButton.h"

#include "uikit/QX_ImageButton.h"

namespace {

QFont titleFont() {
    QFont font(QStringLiteral("Helvetica"));
    font.setBold(true);
    font.setPixelSize(11);
    return font;
}

}  // namespace

namespace QX_BarIconButton {

QX_ImageButton *make(const QRect &frame, double titleTop, const QString &title, const QString &image,
                     QWidget *parent) {
    auto *button = new QX_ImageButton(frame, parent);
    const double w = frame.width();
    button->setBackgroundColor(Qt::white);
    // Half the picture's 26 points lie on each side of the middle: a width of 80 puts it from 27
    // to 53.
    button->setImageRect(QRectF(w / 2 - 13, 5, 26, 26));
    button->setTitleRect(QRectF(w / 4, titleTop, w / 2, 10));
    button->setTitleAlignment(Qt::AlignCenter);
    button->setFont(titleFont());
    button->setTitleColor(QColor::fromRgbF(0.5f, 0.5f, 0.5f));
    button->setTitle(title);
    button->setImageNamed(image);
    // A child made after its parent is on screen stays hidden until shown.
    button->show();
    return button;
}

QString collectImageName(bool collected) {
    return collected ? QStringLiteral("shoucang (2)") : QStringLiteral("shoucang (1)");
}

// A null button is ignored.
void showCollected(QX_ImageButton *button, bool collected) {
    if (!button) {
        return;
    }
    button->setImageNamed(collectImageName(collected));
    button->setTitle(collected ? QStringLiteral("取消收藏") : QStringLiteral("收藏"));
}

}  // namespace QX_BarIconButton
