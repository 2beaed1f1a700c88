#pragma once

#include <QImage>
#include <QWidget>

// A plain widget that paints one video picture, fitted inside it with black bars. Being an
// ordinary painted widget, it shows offscreen and in window grabs, unlike a native video surface.
class VideoFrameView final : public QWidget {
    Q_OBJECT
public:
    explicit VideoFrameView(QWidget *parent = nullptr);

    void setFrame(const QImage &frame);
    [[nodiscard]] QImage frame() const { return frame_; }
    // Where the picture lands inside the view; empty without a picture.
    [[nodiscard]] QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage frame_;
};
