#pragma once

#include "platform/media/MediaError.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>

class QAudioInput;
class QCamera;
class QMediaCaptureSession;
class QMediaRecorder;
class QVideoFrame;
class QVideoSink;

// Records video takes with sound through a camera capture session: the camera at the chosen side
// with its live picture, the first microphone, and a recorder writing the take file. A machine
// without a camera has no session: prepare() reports the camera unavailable and nothing records.
// Tests install a take source that stands in for the camera and writes the take itself.
class VideoRecorder final : public QObject {
    Q_OBJECT
public:
    enum class CameraPosition { Back, Front };
    // Writes a take of `durationMs` at `path` (on a worker thread); returns what went wrong.
    using TakeSource = std::function<MediaError(const QString &path, qint64 durationMs)>;

    // An empty source brings back the machine's cameras.
    static void setTakeSource(TakeSource source);
    // A camera exists (or a take source stands in for one).
    [[nodiscard]] static bool isCameraAvailable();

    explicit VideoRecorder(QObject *parent = nullptr);
    ~VideoRecorder() override;

    // Builds the session for the camera at `position` (another camera when none faces that way).
    [[nodiscard]] MediaError prepare(CameraPosition position = CameraPosition::Back);
    [[nodiscard]] bool isPrepared() const { return prepared_; }
    [[nodiscard]] CameraPosition position() const { return position_; }
    // Front to back and back to front; the session keeps running.
    [[nodiscard]] MediaError switchCamera();
    // Ends the session; a running take is stopped first.
    void close();

    // Starts a take into `takePath`. Refused without a prepared session or while recording.
    [[nodiscard]] MediaError startRecording(const QString &takePath);
    // Ends the take; takeFinished() follows once the file is complete.
    void stopRecording();
    [[nodiscard]] bool isRecording() const { return recording_; }

    // The latest live picture; null without a camera.
    [[nodiscard]] QImage previewFrame() const { return preview_; }

signals:
    void previewFrameChanged(const QImage &frame);
    // `error` is empty when the take is complete at `path`.
    void takeFinished(const QString &path, const QString &error);

private:
    [[nodiscard]] MediaError buildCameraSession(CameraPosition position);
    void onPreviewFrame(const QVideoFrame &frame);
    void finishTake(const QString &path, const QString &error);

    QMediaCaptureSession *session_ = nullptr;
    QCamera *camera_ = nullptr;
    QAudioInput *microphone_ = nullptr;
    QMediaRecorder *recorder_ = nullptr;
    QVideoSink *previewSink_ = nullptr;
    QImage preview_;
    QString takePath_;
    QString recorderError_;
    qint64 takeStartMs_ = 0;
    CameraPosition position_ = CameraPosition::Back;
    bool prepared_ = false;
    bool recording_ = false;
    bool stopping_ = false;
    bool scripted_ = false;
};
