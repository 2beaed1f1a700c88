#pragma once

#include "platform/map/AnnotationView.h"

// A drawn pin whose tip marks the point; its size is fixed. Set the centre offset to
// (0, -height / 2) to put the tip on the coordinate.
class PinAnnotationView final : public AnnotationView {
    Q_OBJECT
public:
    enum PinColor { Red = 0, Green = 1, Purple = 2 };
    static constexpr int kWidth = 24;
    static constexpr int kHeight = 36;

    PinAnnotationView(AnnotationPointer annotation, const QString &reuseIdentifier,
                      QWidget *parent = nullptr);

    [[nodiscard]] int pinColor() const { return pinColor_; }
    void setPinColor(int color);
    // Kept for the screens that ask for it; pins appear in place here.
    [[nodiscard]] bool animatesDrop() const { return animatesDrop_; }
    void setAnimatesDrop(bool on) { animatesDrop_ = on; }

    [[nodiscard]] static QColor colorOf(int pinColor);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int pinColor_ = Red;
    bool animatesDrop_ = false;
};
