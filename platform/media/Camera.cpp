/*
 * Turns one replaceable source function into an asynchronous picture request. The callbacks run
 * from the application's event loop, never inside takePicture() itself.
 */
#include "platform/media/Camera.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {

Camera::Source &cameraSource() {
    static Camera::Source source;
    return source;
}

}  // namespace

Camera::Authorization Camera::videoAuthorizationStatus() {
    return PrivacyAccess::status(QString::fromLatin1(PrivacyAccess::kCamera));
}

void Camera::setSource(Source source) {
    cameraSource() = std::move(source);
}

bool Camera::isSourceAvailable() {
    return bool(cameraSource());
}

void Camera::takePicture(QWidget *, Shot shot, Cancelled cancelled) {
    // Copied now, so a setSource() call before the queued step runs does not affect this request.
    Source source = cameraSource();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [source, shot = std::move(shot), cancelled = std::move(cancelled)] {
            std::optional<MediaImage> image = source ? source() : std::nullopt;
            // A null bitmap counts as a cancel, just like no image.
            if (image && !image->isNull()) {
                if (shot)
                    shot(*image);
            } else if (cancelled) {
                cancelled();
            }
        },
        Qt::QueuedConnection);
}
