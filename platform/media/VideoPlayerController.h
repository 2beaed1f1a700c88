#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

class QAudioOutput;
class QMediaPlayer;
class QVideoFrame;
class QVideoSink;

// Plays a video file or URL through Qt Multimedia into a video sink and keeps the latest picture
// as an image, so any plain widget can paint it (offscreen too). Sound goes to the default
// speaker when the machine has one.
class VideoPlayerController final : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Loading, Playing, Paused, Ended, Failed };
    Q_ENUM(State)

    explicit VideoPlayerController(QObject *parent = nullptr);
    ~VideoPlayerController() override;

    // A local file ("file://" or a plain path) or an http(s) address; stops what was playing.
    // Playing an empty source fails.
    void setSource(const QUrl &url);
    [[nodiscard]] QUrl source() const { return source_; }
    void play();
    void pause();
    void stop();
    void seek(qint64 positionMs);

    [[nodiscard]] State state() const { return state_; }
    [[nodiscard]] bool isPlaying() const { return state_ == State::Playing || state_ == State::Loading; }
    // The picture on screen now; null before the first one.
    [[nodiscard]] QImage currentFrame() const { return frame_; }
    // Pictures delivered since the source was set.
    [[nodiscard]] qint64 framesShown() const { return framesShown_; }
    [[nodiscard]] qint64 positionMs() const;
    [[nodiscard]] qint64 durationMs() const;
    [[nodiscard]] QString errorString() const { return error_; }
    [[nodiscard]] bool hasSound() const { return audio_ != nullptr; }

signals:
    void frameChanged(const QImage &frame);
    void stateChanged(VideoPlayerController::State state);
    void positionChanged(qint64 positionMs);
    void durationChanged(qint64 durationMs);
    // Played to the end; the last picture stays.
    void finished();
    void failed(const QString &error);

private:
    void onFrame(const QVideoFrame &frame);
    void setState(State state);
    void fail(const QString &error);

    QMediaPlayer *player_ = nullptr;
    QVideoSink *sink_ = nullptr;
    QAudioOutput *audio_ = nullptr;
    QUrl source_;
    QImage frame_;
    qint64 framesShown_ = 0;
    QString error_;
    State state_ = State::Idle;
};
