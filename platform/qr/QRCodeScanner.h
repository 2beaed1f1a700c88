#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <functional>
#include <optional>

class QCamera;
class QMediaCaptureSession;
class QVideoFrame;
class QVideoSink;
class RepeatingTimer;

// Live QR detection from the camera, for the scan screen: frames from the default camera (Qt
// Multimedia) are read by zbar on a worker thread, one frame at a time, and the texts of the QR
// codes found inside the region of interest are handed to the result handler on the main thread.
// This machine has no camera: start() then reports "没有摄像头或摄像头不可用" unless a frame source
// stands in for the camera (tests play pictures or a recorded clip through it). There is no torch
// here: hasTorch() is false and setTorchOn() refuses, unless the stand-in is given one.
class QRCodeScanner final : public QObject {
    Q_OBJECT
public:
    using ResultHandler = std::function<void(const QStringList &texts)>;
    using FrameHandler = std::function<void(const QImage &frame)>;
    // Gives the next camera frame; std::nullopt when none is ready.
    using FrameSource = std::function<std::optional<QImage>()>;

    static constexpr int kFrameIntervalMs = 50;

    explicit QRCodeScanner(QObject *parent = nullptr);
    ~QRCodeScanner() override;

    // What the camera a frame source stands for can do.
    struct StandIn {
        bool torch = false;  // it has a torch, which then only records whether it is on
        bool opens = true;   // false: it is there, but starting it fails as a busy camera does
    };

    // Stands in for the camera of every scanner started afterwards; empty brings the camera back.
    static void setFrameSource(FrameSource source, StandIn camera);
    static void setFrameSource(FrameSource source) { setFrameSource(std::move(source), StandIn()); }
    // A frame source is set, or the machine has a camera.
    [[nodiscard]] static bool isCameraAvailable();

    // Normalised to the frame (0..1 along its width and height); the whole frame by default.
    void setRegionOfInterest(const QRectF &region) { region_ = region; }
    [[nodiscard]] QRectF regionOfInterest() const { return region_; }
    void setResultHandler(ResultHandler handler) { result_ = std::move(handler); }
    // Every frame, for a preview.
    void setFrameHandler(FrameHandler handler) { frame_ = std::move(handler); }

    // False, with the reason, when there is no camera to start.
    bool start(QString *error = nullptr);
    void stop();
    [[nodiscard]] bool isRunning() const { return running_; }

    [[nodiscard]] bool hasTorch() const;
    bool setTorchOn(bool on, QString *error = nullptr);
    [[nodiscard]] bool isTorchOn() const { return torchOn_; }

private:
    void pullFrame();
    void takeFrame(const QImage &image);

    QRectF region_{0, 0, 1, 1};
    ResultHandler result_;
    FrameHandler frame_;
    RepeatingTimer *timer_ = nullptr;
    QCamera *camera_ = nullptr;
    QMediaCaptureSession *session_ = nullptr;
    QVideoSink *sink_ = nullptr;
    quint64 run_ = 0;
    bool running_ = false;
    bool busy_ = false;
    bool torchOn_ = false;
};
