#pragma once

#include <QWidget>

class RepeatingTimer;

// The small grey spinner of a row (a message being sent, a file being downloaded): twelve bars
// turning on the project's clock from the moment it is made, on a rounded half-transparent square.
class QX_EMChatIndicatorView final : public QWidget {
    Q_OBJECT
public:
    explicit QX_EMChatIndicatorView(QWidget *parent = nullptr);

    [[nodiscard]] bool isAnimating() const;
    [[nodiscard]] int step() const { return step_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    RepeatingTimer *timer_ = nullptr;
    int step_ = 0;
};
