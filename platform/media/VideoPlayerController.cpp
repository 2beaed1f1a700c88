/*
 * Drives a QMediaPlayer and turns its signals into one playback state, with decoded pictures
 * delivered as QImage. Pictures arrive through a video sink in onFrame(), while status and error
 * signals move the state to Playing, Ended or Failed. State changes go through setState(), which
 * signals real changes only. Failed lasts until setSource() is called again.
 */
#include "platform/media/VideoPlayerController.h"

#include "platform/media/MediaBackend.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QVideoFrame>
#include <QVideoSink>

VideoPlayerController::VideoPlayerController(QObject *parent) : QObject(parent) {
    MediaBackend::select();
    player_ = new QMediaPlayer(this);
    sink_ = new QVideoSink(this);
    player_->setVideoSink(sink_);
    // Without an output device no audio output is attached, and the video plays silently.
    if (!QMediaDevices::defaultAudioOutput().isNull()) {
        audio_ = new QAudioOutput(this);
        player_->setAudioOutput(audio_);
    }
    connect(sink_, &QVideoSink::videoFrameChanged, this, &VideoPlayerController::onFrame);
    connect(player_, &QMediaPlayer::positionChanged, this, &VideoPlayerController::positionChanged);
    connect(player_, &QMediaPlayer::durationChanged, this, &VideoPlayerController::durationChanged);
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        switch (status) {
        case QMediaPlayer::EndOfMedia:
            // Checking the state keeps a late end signal from replacing Idle, Paused or Failed.
            if (state_ == State::Playing || state_ == State::Loading) {
                setState(State::Ended);
                emit finished();
            }
            break;
        case QMediaPlayer::InvalidMedia:
            fail(player_->errorString().isEmpty() ? QStringLiteral("the video cannot be played") : player_->errorString());
            break;
        case QMediaPlayer::BufferedMedia:
        case QMediaPlayer::LoadedMedia:
            if (state_ == State::Loading && player_->playbackState() == QMediaPlayer::PlayingState) {
                setState(State::Playing);
            }
            break;
        default:
            break;
        }
    });
    // One fault can arrive both here and as InvalidMedia; fail() keeps the first and ignores the
    // second.
    connect(player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString &text) {
        if (error != QMediaPlayer::NoError) {
            fail(text.isEmpty() ? QStringLiteral("the video cannot be played") : text);
        }
    });
}

VideoPlayerController::~VideoPlayerController() {
    // The sink goes first: no picture arrives for a half-destroyed controller.
    disconnect(sink_, nullptr, this, nullptr);
    player_->stop();
}

void VideoPlayerController::setSource(const QUrl &url) {
    player_->stop();
    // A relative address is taken as a file path and resolved against the current directory.
    source_ = url.isRelative() && !url.isEmpty() ? QUrl::fromLocalFile(QFileInfo(url.toString()).absoluteFilePath()) : url;
    frame_ = {};
    framesShown_ = 0;
    error_.clear();
    // The reset comes before the player gets the address, so an error raised while loading is not
    // overwritten by Idle.
    setState(State::Idle);
    player_->setSource(source_);
}

void VideoPlayerController::play() {
    if (state_ == State::Failed) {
        return;
    }
    if (source_.isEmpty()) {
        // An address refused before it got here (a server's that named no web address): the
        // player says it cannot play rather than showing a black screen that never starts.
        fail(QStringLiteral("there is no video to play"));
        return;
    }
    // Playing again after the end starts from the beginning.
    if (state_ == State::Ended) {
        player_->setPosition(0);
    }
    // Media still loading gives Loading; the first picture or a ready status later turns it into
    // Playing.
    setState(player_->mediaStatus() == QMediaPlayer::LoadedMedia || player_->mediaStatus() == QMediaPlayer::BufferedMedia
                 ? State::Playing
                 : State::Loading);
    player_->play();
}

void VideoPlayerController::pause() {
    if (isPlaying()) {
        player_->pause();
        setState(State::Paused);
    }
}

void VideoPlayerController::stop() {
    player_->stop();
    // Stopping keeps a failure visible instead of hiding it behind Idle.
    if (state_ != State::Failed) {
        setState(State::Idle);
    }
}

void VideoPlayerController::seek(qint64 positionMs) {
    player_->setPosition(positionMs);
}

qint64 VideoPlayerController::positionMs() const {
    return player_->position();
}

qint64 VideoPlayerController::durationMs() const {
    return player_->duration();
}

void VideoPlayerController::onFrame(const QVideoFrame &frame) {
    if (!frame.isValid()) {
        return;
    }
    QImage image = frame.toImage();
    if (image.isNull()) {
        return;
    }
    frame_ = std::move(image);
    ++framesShown_;
    // A picture that has arrived proves playback has begun, even if no status signal has said so
    // yet.
    if (state_ == State::Loading) {
        setState(State::Playing);
    }
    emit frameChanged(frame_);
}

void VideoPlayerController::setState(State state) {
    if (state_ != state) {
        state_ = state;
        emit stateChanged(state);
    }
}

void VideoPlayerController::fail(const QString &error) {
    if (state_ == State::Failed) {
        return;
    }
    // The text is stored before the signals go out, so a listener reacting to the state change
    // already finds it.
    error_ = error;
    player_->stop();
    setState(State::Failed);
    emit failed(error);
}
