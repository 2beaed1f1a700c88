#pragma once

#include <QColor>
#include <QWidget>

// A thin progress bar: a track with the done part drawn over it from the left.
class QX_RunResourcesProgressView final : public QWidget {
    Q_OBJECT
public:
    explicit QX_RunResourcesProgressView(QWidget *parent = nullptr);

    // Clamped to 0…1.
    void setProgress(double progress);
    [[nodiscard]] double progress() const { return progress_; }
    void setTrackTintColor(const QColor &color);
    void setProgressTintColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double progress_ = 0;
    QColor track_;
    QColor tint_;
};
