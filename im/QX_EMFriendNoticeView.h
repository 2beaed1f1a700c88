#pragma once

#include <QPointer>
#include <QWidget>

class ImageView;
class QLabel;

// The foreground new-message banner: the app's icon and one line of white text over the place
// of the status bar, which it hides while shown. It is made with zero height (frame (0, 0, W, 0))
// and grows to 20 points: 0.5 s to open, closing over 0.2 s from 1.0 s on, the status bar back
// at 1.5 s. It stays in the window at zero size until the next notice replaces it.
class QX_EMFriendNoticeView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kOpenMs = 500;
    static constexpr int kCloseAtMs = 1000;
    static constexpr int kCloseMs = 200;
    static constexpr int kStatusBarBackAtMs = 1500;

    explicit QX_EMFriendNoticeView(const QRect &frame, QWidget *parent = nullptr);

    [[nodiscard]] ImageView *iconImage() const { return iconImage_; }
    [[nodiscard]] QLabel *titleLabels() const { return titleLabels_; }

    void showView();

private:
    ImageView *iconImage_ = nullptr;
    QLabel *titleLabels_ = nullptr;
};
