#include "FocusDrawn.h"

#include "platform/ui/Overlay.h"

#include <QImage>
#include <QWidget>

namespace ui {

namespace {

// From the edge point `at` inward: the ring's colour within the first pixels, then white.
bool ringColourNear(const QImage &picture, const QPoint &at, const QPoint &inward) {
    const QColor ring = Overlay::focusRingColor();
    const auto colourAt = [&](int step) {
        const QPoint p = at + inward * step;
        return picture.rect().contains(p) ? picture.pixelColor(p) : QColor();
    };
    for (int step = 0; step < 4; ++step) {
        const QColor c = colourAt(step);
        if (!c.isValid() || qAbs(c.red() - ring.red()) > 45 || qAbs(c.green() - ring.green()) > 45 ||
            qAbs(c.blue() - ring.blue()) > 45) {
            continue;
        }
        for (int inner = step + 1; inner <= step + 4; ++inner) {
            const QColor w = colourAt(inner);
            if (w.isValid() && w.red() > 225 && w.green() > 225 && w.blue() > 225) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

bool drawnFocused(QWidget *control) {
    if (!control || !control->isVisible()) {
        return false;
    }
    QWidget *window = control->window();
    const QImage picture = window->grab().toImage();
    const qreal scale = picture.devicePixelRatio();
    const QRect r(control->mapTo(window, QPoint(0, 0)) * scale, control->size() * scale);
    const QPoint middle = r.center();
    return ringColourNear(picture, QPoint(middle.x(), r.top()), QPoint(0, 1)) &&
           ringColourNear(picture, QPoint(middle.x(), r.bottom()), QPoint(0, -1)) &&
           ringColourNear(picture, QPoint(r.left(), middle.y()), QPoint(1, 0)) &&
           ringColourNear(picture, QPoint(r.right(), middle.y()), QPoint(-1, 0));
}

}  // namespace ui
