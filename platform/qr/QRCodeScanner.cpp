#include "platform/qr/QRCodeScanner.h"

#include "platform/foundation/Dispatch.h"
#include "platform/qr/QRCodeReader.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

#include <memory>

namespace {

QRCodeScanner::FrameSource &qrFrameSource() {
    static QRCodeScanner::FrameSource source;
    return source;
}

QRCodeScanner::StandIn &qrStandIn() {
    static QRCodeScanner::StandIn camera;
    return camera;
}

const char *const kQRNoCamera = "没有摄像头或摄像头不可用";

}  // namespace

QRCodeScanner::QRCodeScanner(QObject *parent) : QObject(parent) {}

QRCodeScanner::~QRCodeScanner() {
    stop();
}

void QRCodeScanner::setFrameSource(FrameSource source, StandIn camera) {
    qrStandIn() = source ? camera : StandIn{};
    qrFrameSource() = std::move(source);
}

bool QRCodeScanner::isCameraAvailable() {
    return bool(qrFrameSource()) || !QMediaDevices::videoInputs().isEmpty();
}

bool QRCodeScanner::start(QString *error) {
    if (running_) {
        return true;
    }
    if (qrFrameSource()) {
        if (!qrStandIn().opens) {
            if (error) {
                *error = QStringLiteral("无法打开摄像头");
            }
            return false;
        }
        running_ = true;
        ++run_;
        if (!timer_) {
            timer_ = new RepeatingTimer(kFrameIntervalMs, true, [this] { pullFrame(); }, this);
        }
        timer_->start(true);
        return true;
    }
    const auto inputs = QMediaDevices::videoInputs();
    if (inputs.isEmpty()) {
        if (error) {
            *error = QString::fromUtf8(kQRNoCamera);
        }
        return false;
    }
    if (!camera_) {
        camera_ = new QCamera(QMediaDevices::defaultVideoInput(), this);
        session_ = new QMediaCaptureSession(this);
        sink_ = new QVideoSink(this);
        session_->setCamera(camera_);
        session_->setVideoSink(sink_);
        connect(sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
            if (running_ && !busy_) {
                takeFrame(frame.toImage());
            }
        });
    }
    running_ = true;
    ++run_;
    camera_->start();
    if (camera_->error() != QCamera::NoError) {
        running_ = false;
        if (error) {
            *error = camera_->errorString().isEmpty() ? QString::fromUtf8(kQRNoCamera)
                                                      : camera_->errorString();
        }
        return false;
    }
    return true;
}

void QRCodeScanner::stop() {
    if (!running_) {
        return;
    }
    running_ = false;
    ++run_;
    if (timer_) {
        timer_->stop();
    }
    if (camera_) {
        camera_->stop();
    }
    setTorchOn(false);
}

bool QRCodeScanner::hasTorch() const {
    if (qrFrameSource()) {
        return qrStandIn().torch;
    }
    return camera_ && camera_->isTorchModeSupported(QCamera::TorchOn);
}

bool QRCodeScanner::setTorchOn(bool on, QString *error) {
    if (!on) {
        if (camera_ && torchOn_) {
            camera_->setTorchMode(QCamera::TorchOff);
        }
        torchOn_ = false;
        return true;
    }
    if (!hasTorch()) {
        if (error) {
            *error = QStringLiteral("没有可用的手电筒");
        }
        return false;
    }
    if (camera_) {
        camera_->setTorchMode(QCamera::TorchOn);
    }
    torchOn_ = true;
    return true;
}

void QRCodeScanner::pullFrame() {
    if (!running_ || busy_) {
        return;
    }
    const FrameSource source = qrFrameSource();
    if (!source) {
        return;
    }
    if (const auto frame = source()) {
        takeFrame(*frame);
    }
}

void QRCodeScanner::takeFrame(const QImage &image) {
    if (image.isNull()) {
        return;
    }
    if (frame_) {
        const FrameHandler handler = frame_;
        handler(image);
        if (!running_) {
            return;
        }
    }
    busy_ = true;
    auto texts = std::make_shared<QStringList>();
    const QRectF region = region_;
    const quint64 run = run_;
    QPointer<QRCodeScanner> self(this);
    Dispatch::background([image, region, texts] { *texts = QRCodeReader::decode(image, region); },
                         [self, run, texts] {
                             if (!self) {
                                 return;
                             }
                             self->busy_ = false;
                             if (!self->running_ || run != self->run_ || texts->isEmpty() ||
                                 !self->result_) {
                                 return;
                             }
                             const ResultHandler handler = self->result_;
                             handler(*texts);
                         });
}
