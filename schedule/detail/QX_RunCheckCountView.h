#pragma once

#include <QWidget>

class QLabel;

// A full-screen "shake" picture: the two halves of a logo part to uncover a picture behind them
// and close again. No screen shows it.
class QX_RunCheckCountView final : public QWidget {
    Q_OBJECT
public:
    explicit QX_RunCheckCountView(QWidget *parent = nullptr);

    // The halves part in 0.5 s (the upper one to -0.1 H, the lower one to 0.6 H), then close in
    // 0.5 s (startAnimation2) and are set to their places once more.
    void startAnimation();
    void startAnimation2();
    // Has no effect.
    void stopAnimation() {}

    [[nodiscard]] QLabel *upImageView() const { return upImageView_; }
    [[nodiscard]] QLabel *downImageView() const { return downImageView_; }
    [[nodiscard]] QLabel *middleImageView() const { return middleImageView_; }

private:
    QLabel *middleImageView_ = nullptr;
    QLabel *upImageView_ = nullptr;
    QLabel *downImageView_ = nullptr;
    QPoint upHome_;
    QPoint downHome_;
};
