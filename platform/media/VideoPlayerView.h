#pragma once

#include "platform/ui/ViewController.h"

#include <QUrl>

class QLabel;
class QPushButton;
class QSlider;
class VideoFrameView;
class VideoPlayerController;

// The full-screen video player: the picture on black, a top bar with "完成" to close, and a bottom
// bar with play/pause, the elapsed and total time and a position slider. Playing starts when the
// screen has appeared and pauses when it goes; the last picture stays when the video ends.
class VideoPlayerView final : public ViewController {
    Q_OBJECT
public:
    explicit VideoPlayerView(const QUrl &source, QWidget *parent = nullptr);

    [[nodiscard]] VideoPlayerController *player() const { return player_; }
    [[nodiscard]] VideoFrameView *frameView() const { return frameView_; }

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutSubviews();
    void togglePlaying();
    void updateControls();

    QUrl source_;
    VideoPlayerController *player_ = nullptr;
    VideoFrameView *frameView_ = nullptr;
    QWidget *topBar_ = nullptr;
    QWidget *bottomBar_ = nullptr;
    QPushButton *doneButton_ = nullptr;
    QPushButton *playButton_ = nullptr;
    QLabel *elapsedLabel_ = nullptr;
    QLabel *totalLabel_ = nullptr;
    QLabel *messageLabel_ = nullptr;
    QSlider *slider_ = nullptr;
    bool sliderHeld_ = false;
};
