/*
 * Builds the full-screen player's widgets around one VideoPlayerController and keeps them in step
 * with it. Buttons and slider call the controller; its signals then bring back pictures, times and
 * state, and updateControls() reads the state afresh, so the view keeps no playing flag of its
 * own. The one piece of interaction state is sliderHeld_, which separates the user's hand on the
 * slider from position reports. viewDidLoad() has to create the widgets before layoutSubviews() or
 * updateControls() touch them.
 */
#include "platform/media/VideoPlayerView.h"

#include "platform/media/VideoFrameView.h"
#include "platform/media/VideoPlayerController.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <algorithm>

namespace {

constexpr int kPlayerTopBarHeight = 64;      // status bar and navigation bar
constexpr int kPlayerBottomBarHeight = 50;
constexpr char kPlayerDoneText[] = "完成";
constexpr char kPlayerPlayText[] = "播放";
constexpr char kPlayerPauseText[] = "暂停";
constexpr char kPlayerFailedText[] = "视频无法播放";
constexpr char kPlayerBarStyle[] = "#videoPlayerBar { background-color: rgba(30, 30, 30, 215); }";
constexpr char kPlayerButtonStyle[] = "QPushButton { color: white; background: transparent; border: none; font-size: 16px; }";
constexpr char kPlayerTimeStyle[] = "color: white; background: transparent; font-size: 12px;";

// Whole seconds, rounded down, and minutes that run past 59 instead of turning into hours: 59,999
// ms gives 00:59 and 3,725,000 ms gives 62:05. Negative times show as 00:00.
QString playerTimeText(qint64 ms) {
    const qint64 seconds = std::max<qint64>(ms, 0) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

// The controller exists from construction on, so player() can be used before the view loads, while
// frameView() is null until viewDidLoad().
VideoPlayerView::VideoPlayerView(const QUrl &source, QWidget *parent) : ViewController(parent), source_(source) {
    player_ = new VideoPlayerController(this);
}

void VideoPlayerView::viewDidLoad() {
    setAutoFillBackground(true);
    // A style sheet's background would win over the palette colour set below.
    setStyleSheet(QString());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);

    frameView_ = new VideoFrameView(this);
    frameView_->setObjectName(QStringLiteral("videoFrame"));

    topBar_ = new QWidget(this);
    // The name is what the #videoPlayerBar selector in the bar style matches. Both bars carry it,
    // and the rule leaves the buttons and labels inside them alone.
    topBar_->setObjectName(QStringLiteral("videoPlayerBar"));
    topBar_->setAttribute(Qt::WA_StyledBackground);
    topBar_->setStyleSheet(QString::fromLatin1(kPlayerBarStyle));
    doneButton_ = new QPushButton(QString::fromUtf8(kPlayerDoneText), topBar_);
    doneButton_->setStyleSheet(QString::fromLatin1(kPlayerButtonStyle));
    // Stops playback before the dismissal begins, rather than leaving it to the pause in
    // viewWillDisappear().
    connect(doneButton_, &QPushButton::clicked, this, [this] {
        player_->stop();
        dismissViewController(true);
    });

    bottomBar_ = new QWidget(this);
    bottomBar_->setObjectName(QStringLiteral("videoPlayerBar"));
    bottomBar_->setAttribute(Qt::WA_StyledBackground);
    bottomBar_->setStyleSheet(QString::fromLatin1(kPlayerBarStyle));
    playButton_ = new QPushButton(QString::fromUtf8(kPlayerPlayText), bottomBar_);
    playButton_->setStyleSheet(QString::fromLatin1(kPlayerButtonStyle));
    connect(playButton_, &QPushButton::clicked, this, &VideoPlayerView::togglePlaying);
    elapsedLabel_ = new QLabel(playerTimeText(0), bottomBar_);
    elapsedLabel_->setStyleSheet(QString::fromLatin1(kPlayerTimeStyle));
    totalLabel_ = new QLabel(playerTimeText(0), bottomBar_);
    totalLabel_->setStyleSheet(QString::fromLatin1(kPlayerTimeStyle));
    slider_ = new QSlider(Qt::Horizontal, bottomBar_);
    // The slider counts in milliseconds. Until the duration is known the range is empty and the
    // handle cannot move.
    slider_->setRange(0, 0);
    connect(slider_, &QSlider::sliderPressed, this, [this] { sliderHeld_ = true; });
    // Seeks once, on release, and not for each step of a drag. The slider still holds the dragged
    // value here because position reports left it alone meanwhile.
    connect(slider_, &QSlider::sliderReleased, this, [this] {
        sliderHeld_ = false;
        player_->seek(slider_->value());
    });

    messageLabel_ = new QLabel(this);
    messageLabel_->setAlignment(Qt::AlignCenter);
    messageLabel_->setStyleSheet(QStringLiteral("color: white; font-size: 15px;"));
    messageLabel_->hide();

    connect(player_, &VideoPlayerController::frameChanged, frameView_, &VideoFrameView::setFrame);
    connect(player_, &VideoPlayerController::stateChanged, this, &VideoPlayerView::updateControls);
    connect(player_, &VideoPlayerController::positionChanged, this, [this](qint64 ms) {
        elapsedLabel_->setText(playerTimeText(ms));
        // Without this check a report during a drag would pull the handle back to the playing
        // position. The elapsed label goes on counting either way.
        if (!sliderHeld_) {
            slider_->setValue(int(ms));
        }
    });
    connect(player_, &VideoPlayerController::durationChanged, this, [this](qint64 ms) {
        totalLabel_->setText(playerTimeText(ms));
        slider_->setRange(0, int(ms));
    });
    // Set after the connections, so that signals the controller sends while taking the source
    // already reach the widgets.
    player_->setSource(source_);
    layoutSubviews();
    updateControls();
}

void VideoPlayerView::viewDidAppear(bool) {
    player_->play();
}

void VideoPlayerView::viewWillDisappear(bool) {
    player_->pause();
}

void VideoPlayerView::resizeEvent(QResizeEvent *event) {
    ViewController::resizeEvent(event);
    // A resize can come before viewDidLoad() has run, when the widget pointers used by
    // layoutSubviews() are still null.
    if (isViewLoaded()) {
        layoutSubviews();
    }
}

// Lays the picture over the whole view with the bars on top of it. The slider starts at 106 and
// ends 56 short of the right edge, hence w - 162: at a width of 375 it is 213 wide and ends at
// 319, just before the total time at 325. Views narrower than 162 get a slider of width zero
// instead of a negative one.
void VideoPlayerView::layoutSubviews() {
    const int w = width();
    const int h = height();
    frameView_->setGeometry(0, 0, w, h);
    topBar_->setGeometry(0, 0, w, kPlayerTopBarHeight);
    doneButton_->setGeometry(10, 20, 60, 44);
    bottomBar_->setGeometry(0, h - kPlayerBottomBarHeight, w, kPlayerBottomBarHeight);
    playButton_->setGeometry(8, 3, 50, 44);
    elapsedLabel_->setGeometry(62, 3, 42, 44);
    totalLabel_->setGeometry(w - 50, 3, 42, 44);
    slider_->setGeometry(106, 3, std::max(0, w - 162), 44);
    messageLabel_->setGeometry(0, h / 2 - 20, w, 40);
    topBar_->raise();
    bottomBar_->raise();
    messageLabel_->raise();
}

// Loading counts as playing, so a press while the video still loads pauses it.
void VideoPlayerView::togglePlaying() {
    if (player_->isPlaying()) {
        player_->pause();
    } else {
        player_->play();
    }
}

// Shows the state the controller has now, ignoring the one the signal carries, which lets
// viewDidLoad() call it directly for the first display. After a failure the play button is
// disabled and a fixed message appears; the done button stays usable.
void VideoPlayerView::updateControls() {
    const bool failed = player_->state() == VideoPlayerController::State::Failed;
    playButton_->setText(QString::fromUtf8(player_->isPlaying() ? kPlayerPauseText : kPlayerPlayText));
    playButton_->setEnabled(!failed);
    messageLabel_->setText(QString::fromUtf8(kPlayerFailedText));
    messageLabel_->setVisible(failed);
}
