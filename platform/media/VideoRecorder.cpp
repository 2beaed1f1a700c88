/*
 * Records takes either through a Qt capture session or, when a take source is installed, through
 * that function on a worker thread. prepare() decides which and notes it in scripted_, which the
 * later calls follow. Both ways end in finishTake(), reached from the recorder's stopped state or
 * the worker's completion, so recording_ stays set after stopRecording() until the take is really
 * over. The session, sink and recorder are built once and kept, while preparing or switching
 * creates a new camera.
 */
#include "platform/media/VideoRecorder.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/media/MediaBackend.h"

#include <QAudioDevice>
#include <QAudioInput>
#include <QCamera>
#include <QCameraDevice>
#include <QDir>
#include <QFileInfo>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QPointer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <memory>

namespace {

// One source shared by all recorders in the process, constructed at first use.
VideoRecorder::TakeSource &videoTakeSource() {
    static VideoRecorder::TakeSource source;
    return source;
}

}  // namespace

// A recorder already prepared keeps its mode until its next prepare(). The function itself is
// looked up when a scripted take stops, so clearing it in the middle of a take ends that take with
// an error.
void VideoRecorder::setTakeSource(TakeSource source) {
    videoTakeSource() = std::move(source);
}

bool VideoRecorder::isCameraAvailable() {
    if (videoTakeSource()) {
        return true;
    }
    MediaBackend::select();
    return !QMediaDevices::videoInputs().isEmpty();
}

VideoRecorder::VideoRecorder(QObject *parent) : QObject(parent) {}

// The recorder is disconnected first, so stopping a camera take in close() cannot call
// finishTake() and emit takeFinished() from a half-destroyed object.
VideoRecorder::~VideoRecorder() {
    if (recorder_) {
        recorder_->disconnect(this);
    }
    close();
}

// Starts from a closed state, whatever was prepared before. A take that close() had to stop may
// still be finishing afterwards, and until it has, startRecording() answers busy.
MediaError VideoRecorder::prepare(CameraPosition position) {
    close();
    position_ = position;
    if (videoTakeSource()) {
        scripted_ = true;
        prepared_ = true;
        return MediaError::none();
    }
    scripted_ = false;
    return buildCameraSession(position);
}

// Finds a camera facing the wanted side, or falls back to the first one, and starts it. position_
// then tells what was really chosen: with a single camera of unspecified position, asking for
// Front uses that camera and reports Back.
MediaError VideoRecorder::buildCameraSession(CameraPosition position) {
    MediaBackend::select();
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    if (cameras.isEmpty()) {
        return MediaError::unavailable(QStringLiteral("no camera"));
    }
    const QCameraDevice::Position wanted =
        position == CameraPosition::Front ? QCameraDevice::FrontFace : QCameraDevice::BackFace;
    QCameraDevice chosen = cameras.first();
    for (const QCameraDevice &camera : cameras) {
        if (camera.position() == wanted) {
            chosen = camera;
            break;
        }
    }
    // Runs on the first call. close() leaves these objects in place, so later calls reuse them and
    // the signals are not connected twice.
    if (!session_) {
        session_ = new QMediaCaptureSession(this);
        previewSink_ = new QVideoSink(this);
        session_->setVideoSink(previewSink_);
        connect(previewSink_, &QVideoSink::videoFrameChanged, this, &VideoRecorder::onPreviewFrame);
        recorder_ = new QMediaRecorder(this);
        recorder_->setQuality(QMediaRecorder::NormalQuality);
        session_->setRecorder(recorder_);
        connect(recorder_, &QMediaRecorder::errorOccurred, this,
                [this](QMediaRecorder::Error, const QString &text) { recorderError_ = text; });
        connect(recorder_, &QMediaRecorder::recorderStateChanged, this, [this](QMediaRecorder::RecorderState state) {
            // The state can also change outside a take, which recording_ filters out. The recorder
            // may have written to another name than the one asked for, so its actual location is
            // preferred and takePath_ is the fallback.
            if (state == QMediaRecorder::StoppedState && recording_) {
                const QString path = recorder_->actualLocation().toLocalFile();
                finishTake(path.isEmpty() ? takePath_ : path, recorderError_);
            }
        });
        const QAudioDevice microphone = QMediaDevices::defaultAudioInput();
        // Without a microphone the session has no audio input and takes are silent.
        if (!microphone.isNull()) {
            microphone_ = new QAudioInput(microphone, this);
            session_->setAudioInput(microphone_);
        }
    }
    auto *camera = new QCamera(chosen, this);
    // The session is given the new camera before the old one is scheduled for deletion, so it does
    // not refer to a dying object. There is an old one when switching; after prepare() it is
    // already gone.
    session_->setCamera(camera);
    if (camera_) {
        camera_->deleteLater();
    }
    camera_ = camera;
    camera_->start();
    if (camera_->error() != QCamera::NoError) {
        // The text is fetched first because close() lets go of camera_. A failed switch therefore
        // leaves the recorder unprepared, not back on the previous camera.
        const QString why = camera_->errorString();
        close();
        return MediaError::unavailable(why.isEmpty() ? QStringLiteral("the camera did not start") : why);
    }
    position_ = chosen.position() == QCameraDevice::FrontFace ? CameraPosition::Front : CameraPosition::Back;
    prepared_ = true;
    return MediaError::none();
}

MediaError VideoRecorder::switchCamera() {
    if (!prepared_) {
        return MediaError::unavailable(QStringLiteral("no camera session"));
    }
    const CameraPosition other = position_ == CameraPosition::Front ? CameraPosition::Back : CameraPosition::Front;
    // A scripted recorder just flips its side, even during a take. With a real camera a running
    // take refuses the switch, as the camera would be replaced under the recorder.
    if (scripted_) {
        position_ = other;
        return MediaError::none();
    }
    if (recording_) {
        return MediaError::busy(QStringLiteral("a take is being recorded"));
    }
    return buildCameraSession(other);
}

// Can be called when nothing is open. It does not wait for a running take: takeFinished() may come
// after it has returned.
void VideoRecorder::close() {
    if (recording_) {
        stopRecording();
    }
    if (camera_) {
        camera_->stop();
        if (session_) {
            session_->setCamera(nullptr);
        }
        camera_->deleteLater();
        camera_ = nullptr;
    }
    preview_ = {};
    prepared_ = false;
}

MediaError VideoRecorder::startRecording(const QString &takePath) {
    if (!prepared_) {
        return MediaError::unavailable(QStringLiteral("no camera session"));
    }
    if (recording_) {
        return MediaError::busy(QStringLiteral("a take is being recorded"));
    }
    if (!QDir().mkpath(QFileInfo(takePath).absolutePath())) {
        return MediaError::failed(QStringLiteral("cannot create the folder of %1").arg(takePath));
    }
    // All of the take's state is set before record(), because the handlers of the recorder's
    // signals rely on it. The checks above return earlier, so a refused start changes nothing.
    takePath_ = takePath;
    recorderError_.clear();
    takeStartMs_ = Clock::nowMs();
    recording_ = true;
    if (!scripted_) {
        QMediaFormat format(QMediaFormat::QuickTime);
        format.setVideoCodec(QMediaFormat::VideoCodec::H264);
        format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
        recorder_->setMediaFormat(format);
        recorder_->setOutputLocation(QUrl::fromLocalFile(takePath));
        recorder_->record();
    }
    return MediaError::none();
}

// stopping_ stays set until finishTake(), so a second call cannot end the same take twice or
// launch a second worker.
void VideoRecorder::stopRecording() {
    if (!recording_ || stopping_) {
        return;
    }
    stopping_ = true;
    if (!scripted_) {
        recorder_->stop();  // takeFinished follows from the recorder's stopped state
        return;
    }
    // Path, length and source are copied here so that the worker touches no member. The length is
    // clock time: started at 1,000 and stopped at 3,500, the source is asked for 2,500 ms.
    const QString path = takePath_;
    const qint64 durationMs = Clock::nowMs() - takeStartMs_;
    TakeSource source = videoTakeSource();
    auto result = std::make_shared<MediaError>();
    Dispatch::background(
        [source, path, durationMs, result] {
            *result = source ? source(path, durationMs) : MediaError::unavailable(QStringLiteral("no camera"));
        },
        [self = QPointer<VideoRecorder>(this), path, result] {
            // The recorder may have been destroyed while the worker ran.
            if (self) {
                self->finishTake(path, result->ok() ? QString() : result->message);
            }
        });
}

void VideoRecorder::onPreviewFrame(const QVideoFrame &frame) {
    // An invalid frame leaves the previous picture in place.
    if (!frame.isValid()) {
        return;
    }
    preview_ = frame.toImage();
    emit previewFrameChanged(preview_);
}

// Reports a take once: the first call clears recording_ and further ones return. The flags are
// cleared before the signal, so a slot may start the next take straight away. A take that ended
// without an error but left no file is reported as failed.
void VideoRecorder::finishTake(const QString &path, const QString &error) {
    if (!recording_) {
        return;
    }
    recording_ = false;
    stopping_ = false;
    QString why = error;
    if (why.isEmpty() && !QFileInfo(path).isFile()) {
        why = QStringLiteral("the take was not written");
    }
    emit takeFinished(path, why);
}
