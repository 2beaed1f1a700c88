/*
 * Paints an annotation's marker, a blue dot with a white ring on a transparent widget, and keeps
 * its selection and drag state.
 */
#include "platform/map/AnnotationView.h"

#include <QPainter>

namespace {
constexpr int kAnnotationDotSize = 16;
}

AnnotationView::AnnotationView(AnnotationPointer annotation, const QString &reuseIdentifier,
                               QWidget *parent)
    : QWidget(parent), annotation_(std::move(annotation)), reuseIdentifier_(reuseIdentifier) {
    resize(kAnnotationDotSize, kAnnotationDotSize);
    setAttribute(Qt::WA_TranslucentBackground);
}

void AnnotationView::setSelected(bool selected) {
    if (selected_ != selected) {
        selected_ = selected;
        update();
    }
}

// Annotation, offset and the callout and drag switches keep their values.
void AnnotationView::prepareForReuse() {
    selected_ = false;
    dragState_ = DragState::None;
}

void AnnotationView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(QColor(52, 141, 254));
    // Half of the 2-pixel pen falls outside the ellipse; the inset of 1 keeps it within the
    // widget.
    painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
}
