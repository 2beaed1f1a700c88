/*
 * Builds a header strip once, in the constructor, from fixed offsets and the screen's width rather
 * than the frame's.
 */
#include "jobs/QX_FindJobMyResueTHView.h"

#include "platform/ui/ImageView.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>

QX_FindJobMyResueTHView::QX_FindJobMyResueTHView(const QRect &frame, const QString &icon, const QString &title,
                                                 QWidget *parent)
    : QWidget(parent) {
    setGeometry(frame);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    const int w = QX_KitScreen::width();
    auto *image = new ImageView(QX_KitScreen::imageNamed(icon), this);
    // Named after the icon, so the image can be found by it among the children.
    image->setObjectName(icon);
    image->setGeometry(15, 12, 20, 20);
    auto *label = new QLabel(title, this);
    label->setFont(QX_KitScreen::systemFont(16));
    QPalette text = label->palette();
    text.setColor(QPalette::WindowText, QColor::fromRgbF(0.2f, 0.2f, 0.2f));
    label->setPalette(text);
    // Leaves 15 px free at the right: on a screen of 375 the title is 310 wide.
    label->setGeometry(50, 0, w - 65, 44);
    auto *line = new QWidget(this);
    line->setAutoFillBackground(true);
    QPalette blue = line->palette();
    blue.setColor(QPalette::Window, QColor(52, 141, 254));
    line->setPalette(blue);
    // The last row of a 44 px strip; in a lower frame it would be clipped away.
    line->setGeometry(0, 43, w, 1);
}
