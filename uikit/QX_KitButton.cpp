/*
 * Paints a push button entirely by itself from colours and pixmaps kept per state. Setters store a
 * value and ask for a repaint; paintEvent then picks the values for the current state and draws
 * background colour, background image, image, title and border in that order. The image and title
 * positions come from two virtual methods, so a subclass can move either part without touching the
 * painting. The default title rectangle depends on the image's, so moving the image moves the
 * title too.
 */
#include "uikit/QX_KitButton.h"

#include "uikit/QX_KitScreen.h"
#include "uikit/TextMeasure.h"

#include <QPainter>
#include <QPainterPath>

QX_KitButton::QX_KitButton(QWidget *parent) : QPushButton(parent) {
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
    // States without a colour of their own fall back to this entry.
    titleColors_.insert(State::Normal, QColor(0, 122, 255));
}

QX_KitButton::QX_KitButton(const QRect &frame, QWidget *parent) : QX_KitButton(parent) {
    setGeometry(frame);
}

void QX_KitButton::setTitleColor(const QColor &color, State state) {
    titleColors_.insert(state, color);
    update();
}

// Returns only what was set for this very state, without the fallback used in painting; an unset
// state gives an invalid colour.
QColor QX_KitButton::titleColor(State state) const { return titleColors_.value(state); }

void QX_KitButton::setImage(const QPixmap &image, State state) {
    images_.insert(state, image);
    update();
}

void QX_KitButton::setImageNamed(const QString &bundleName, State state) {
    setImage(QX_KitScreen::imageNamed(bundleName), state);
}

QPixmap QX_KitButton::image(State state) const { return images_.value(state); }

void QX_KitButton::setBackgroundImage(const QPixmap &image, State state) {
    backgroundImages_.insert(state, image);
    update();
}

QPixmap QX_KitButton::backgroundImage(State state) const { return backgroundImages_.value(state); }

void QX_KitButton::setBackgroundColor(const QColor &color) {
    backgroundColor_ = color;
    update();
}

void QX_KitButton::setCornerRadius(double radius) {
    cornerRadius_ = radius;
    update();
}

void QX_KitButton::setBorder(double width, const QColor &color) {
    borderWidth_ = width;
    borderColor_ = color;
    update();
}

void QX_KitButton::setTitleAlignment(Qt::Alignment alignment) {
    titleAlignment_ = alignment;
    update();
}

// The order of the checks sets the priority: disabled beats pressed, and pressed beats checked. A
// checked button that is held down is therefore Highlighted, not Selected.
QX_KitButton::State QX_KitButton::currentState() const {
    if (!isEnabled()) {
        return State::Disabled;
    }
    if (isDown()) {
        return State::Highlighted;
    }
    if (isChecked()) {
        return State::Selected;
    }
    return State::Normal;
}

template <class T>
T QX_KitButton::forState(const QMap<State, T> &map) const {
    // A state without its own value shows the normal one, as phone buttons do.
    const auto it = map.constFind(currentState());
    // An entry counts even when its value is null, so setting an empty pixmap for a state hides
    // the image there instead of showing the normal one.
    if (it != map.constEnd()) {
        return it.value();
    }
    return map.value(State::Normal);
}

// Centres image and title side by side as one group. In a 100 by 40 content, a 20 by 20 image and
// a 40-wide title total 60, so the image sits at (20, 10).
QRectF QX_KitButton::imageRectForContentRect(const QRectF &contentRect) const {
    const QPixmap img = forState(images_);
    if (img.isNull()) {
        return {};
    }
    const QSizeF imageSize = img.deviceIndependentSize();
    const double textWidth = text().isEmpty() ? 0 : fontMetrics().horizontalAdvance(text());
    const double total = imageSize.width() + textWidth;
    const double x = contentRect.x() + (contentRect.width() - total) / 2;
    const double y = contentRect.y() + (contentRect.height() - imageSize.height()) / 2;
    return {x, y, imageSize.width(), imageSize.height()};
}

QRectF QX_KitButton::titleRectForContentRect(const QRectF &contentRect) const {
    if (text().isEmpty()) {
        return {};
    }
    const QRectF imageRect = imageRectForContentRect(contentRect);
    if (imageRect.isEmpty()) {
        return contentRect;
    }
    // The title gets all the room right of the image, not just its own width; titleAlignment_
    // places it in there.
    return {imageRect.right(), contentRect.y(), contentRect.right() - imageRect.right(),
            contentRect.height()};
}

// Measures the normal image whatever the current state, so pressing or disabling the button does
// not change the hint. A 40-wide text with a 20-wide image gives 40 + 20 + 8 = 68.
QSize QX_KitButton::sizeHint() const {
    const QPixmap img = images_.value(State::Normal);
    const int textWidth = fontMetrics().horizontalAdvance(text());
    return {textWidth + qRound(img.deviceIndependentSize().width()) + 8,
            qMax(fontMetrics().height(), qRound(img.deviceIndependentSize().height())) + 8};
}

void QX_KitButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds(rect());

    QPainterPath shape;
    if (cornerRadius_ > 0) {
        shape.addRoundedRect(bounds, cornerRadius_, cornerRadius_);
        // Keeps the images and the title inside the rounded corners as well; it stays on until the
        // border is drawn.
        painter.setClipPath(shape);
    } else {
        shape.addRect(bounds);
    }
    if (backgroundColor_.isValid()) {
        painter.fillPath(shape, backgroundColor_);
    }
    const QPixmap background = forState(backgroundImages_);
    if (!background.isNull()) {
        painter.drawPixmap(bounds, background, QRectF(background.rect()));
    }
    const QPixmap img = forState(images_);
    const QRectF imageRect = imageRectForContentRect(bounds);
    if (!img.isNull() && !imageRect.isEmpty()) {
        painter.drawPixmap(imageRect, img, QRectF(img.rect()));
    }
    QRectF titleRect = titleRectForContentRect(bounds);
    // A title rectangle laid out lower than a line of the font still shows the line whole, on
    // the rectangle's middle (as the phone draws a label taller than its frame).
    if (const double line = TextMeasure::pixelLineHeight(text(), font()); !titleRect.isEmpty() && titleRect.height() < line) {
        // A rectangle 10 high at y = 15 has its middle at 20, so a 20-high line gets y = 10. This
        // has to come before the clip below, which would otherwise cut the line.
        titleRect = QRectF(titleRect.x(), titleRect.center().y() - line / 2, titleRect.width(), line);
    }
    if (!text().isEmpty() && !titleRect.isEmpty()) {
        QColor color = forState(titleColors_);
        if (!color.isValid()) {
            color = palette().color(QPalette::ButtonText);
        }
        painter.setPen(color);
        painter.setFont(font());
        painter.save();
        // Intersecting keeps the rounded clip in force, and the save and restore around it confine
        // the narrower clip to the title.
        painter.setClipRect(titleRect, Qt::IntersectClip);
        // Rounding up turns a width of 60.4 into 61, so a title is not shortened for a lost
        // fraction.
        const QString shown =
            fontMetrics().elidedText(text(), Qt::ElideRight, qCeil(titleRect.width()));
        painter.drawText(titleRect, int(titleAlignment_) | Qt::TextSingleLine, shown);
        painter.restore();
    }
    if (borderWidth_ > 0 && borderColor_.isValid()) {
        // The rounded clip would cut into the border's smoothed outer edge.
        painter.setClipping(false);
        QPen pen(borderColor_);
        pen.setWidthF(borderWidth_);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A stroke is centred on its path, so moving the path in by half the width keeps it within
        // the button: a width of 2 gives an inset of 1 and covers 0 to 2.
        const double inset = borderWidth_ / 2;
        const QRectF edge = bounds.adjusted(inset, inset, -inset, -inset);
        if (cornerRadius_ > 0) {
            painter.drawRoundedRect(edge, cornerRadius_, cornerRadius_);
        } else {
            painter.drawRect(edge);
        }
    }
}
