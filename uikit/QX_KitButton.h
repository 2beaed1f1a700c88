#pragma once

#include <QColor>
#include <QMap>
#include <QPixmap>
#include <QPushButton>
#include <QRectF>

// The kit's button: a push button that draws like a phone button (flat background colour,
// optional rounded border, a background picture and an image per state) and places its image
// and title in the rectangles that imageRectForContentRect / titleRectForContentRect answer,
// so subclasses decide the layout by overriding those two.
class QX_KitButton : public QPushButton {
    Q_OBJECT
public:
    enum class State { Normal, Highlighted, Selected, Disabled };

    explicit QX_KitButton(QWidget *parent = nullptr);
    explicit QX_KitButton(const QRect &frame, QWidget *parent = nullptr);

    void setTitle(const QString &title) { setText(title); }
    [[nodiscard]] QString title() const { return text(); }

    void setTitleColor(const QColor &color, State state = State::Normal);
    [[nodiscard]] QColor titleColor(State state = State::Normal) const;
    void setImage(const QPixmap &image, State state = State::Normal);
    void setImageNamed(const QString &bundleName, State state = State::Normal);
    [[nodiscard]] QPixmap image(State state = State::Normal) const;
    void setBackgroundImage(const QPixmap &image, State state = State::Normal);
    [[nodiscard]] QPixmap backgroundImage(State state = State::Normal) const;

    void setBackgroundColor(const QColor &color);
    [[nodiscard]] QColor backgroundColor() const { return backgroundColor_; }
    void setCornerRadius(double radius);
    [[nodiscard]] double cornerRadius() const { return cornerRadius_; }
    void setBorder(double width, const QColor &color);
    [[nodiscard]] double borderWidth() const { return borderWidth_; }
    [[nodiscard]] QColor borderColor() const { return borderColor_; }
    void setTitleAlignment(Qt::Alignment alignment);
    [[nodiscard]] Qt::Alignment titleAlignment() const { return titleAlignment_; }

    // The state the button shows now (pressed, checked, disabled or normal).
    [[nodiscard]] State currentState() const;

    // Where the image and the title go inside the content rectangle (the button's bounds).
    // Default: the image, then the title, centred together as one line.
    [[nodiscard]] virtual QRectF imageRectForContentRect(const QRectF &contentRect) const;
    [[nodiscard]] virtual QRectF titleRectForContentRect(const QRectF &contentRect) const;

    // Where the image and the title were last drawn (for tests and callers that lay out around them).
    [[nodiscard]] QRectF currentImageRect() const { return imageRectForContentRect(QRectF(rect())); }
    [[nodiscard]] QRectF currentTitleRect() const { return titleRectForContentRect(QRectF(rect())); }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    template <class T>
    [[nodiscard]] T forState(const QMap<State, T> &map) const;

    QMap<State, QColor> titleColors_;
    QMap<State, QPixmap> images_;
    QMap<State, QPixmap> backgroundImages_;
    QColor backgroundColor_;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    QColor borderColor_;
    Qt::Alignment titleAlignment_ = Qt::AlignCenter;
};
