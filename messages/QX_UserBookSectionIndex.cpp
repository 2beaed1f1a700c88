/*
 * Draws the section letters as a vertically centred column and turns presses and drags over it
 * into letter positions. Painting and hit testing both take their geometry from rectForIndex, so
 * the letter seen is the letter reported.
 */
#include "messages/QX_UserBookSectionIndex.h"

#include "uikit/QX_KitScreen.h"

#include <QMouseEvent>
#include <QPainter>

QX_UserBookSectionIndex::QX_UserBookSectionIndex(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("userBookSectionIndex"));
    setAttribute(Qt::WA_TranslucentBackground);
}

void QX_UserBookSectionIndex::setTitles(const QStringList &titles) {
    titles_ = titles;
    setVisible(!titles.isEmpty());
    update();
}

QRect QX_UserBookSectionIndex::rectForIndex(int index) const {
    const int total = int(titles_.size()) * kLetterHeight;
    // Five letters in a strip 400 high take 80, so the column starts at 160 and letter 2 at 192. A
    // column taller than the strip starts at 0 and runs past the bottom.
    const int top = qMax(0, (height() - total) / 2);
    return QRect(0, top + index * kLetterHeight, width(), kLetterHeight);
}

int QX_UserBookSectionIndex::indexAt(const QPoint &point) const {
    if (titles_.isEmpty()) {
        return -1;
    }
    const int top = rectForIndex(0).top();
    const int index = (point.y() - top) / kLetterHeight;
    // Integer division rounds toward zero, so a point 5 above the column would give index 0; the
    // comparison with `top` rejects it.
    if (point.y() < top || index >= titles_.size()) {
        return -1;
    }
    return index;
}

void QX_UserBookSectionIndex::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setFont(QX_KitScreen::systemFont(11));
    painter.setPen(QColor(160, 160, 160));
    for (int i = 0; i < titles_.size(); ++i) {
        painter.drawText(rectForIndex(i), Qt::AlignCenter, titles_.at(i));
    }
}

void QX_UserBookSectionIndex::touch(const QPoint &point) {
    const int index = indexAt(point);
    // Sliding within one letter reports it once.
    if (index < 0 || index == lastIndex_) {
        return;
    }
    lastIndex_ = index;
    if (selected_) {
        selected_(index);
    }
}

void QX_UserBookSectionIndex::mousePressEvent(QMouseEvent *event) {
    // Forgetting the last letter lets a new press on the same one report again.
    lastIndex_ = -1;
    touch(event->position().toPoint());
}

void QX_UserBookSectionIndex::mouseMoveEvent(QMouseEvent *event) {
    touch(event->position().toPoint());
}
