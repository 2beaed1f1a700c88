#include "platform/media/MediaImage.h"

#include <QImageIOHandler>
#include <QImageReader>

namespace {

ImageOrientation orientationFor(QImageIOHandler::Transformations t) {
    switch (int(t)) {
    case QImageIOHandler::TransformationMirror: return ImageOrientation::UpMirrored;
    case QImageIOHandler::TransformationFlip: return ImageOrientation::DownMirrored;
    case QImageIOHandler::TransformationRotate180: return ImageOrientation::Down;
    case QImageIOHandler::TransformationRotate90: return ImageOrientation::Right;
    case QImageIOHandler::TransformationMirrorAndRotate90: return ImageOrientation::RightMirrored;
    case QImageIOHandler::TransformationFlipAndRotate90: return ImageOrientation::LeftMirrored;
    case QImageIOHandler::TransformationRotate270: return ImageOrientation::Left;
    default: return ImageOrientation::Up;
    }
}

}  // namespace

QSize MediaImage::size() const {
    switch (orientation) {
    case ImageOrientation::Left:
    case ImageOrientation::Right:
    case ImageOrientation::LeftMirrored:
    case ImageOrientation::RightMirrored:
        return bitmap.size().transposed();
    default:
        return bitmap.size();
    }
}

MediaImage MediaImage::fromFile(const QString &path) {
    QImageReader reader(path);
    reader.setAutoTransform(false);
    MediaImage image;
    image.bitmap = reader.read();
    if (!image.bitmap.isNull())
        image.orientation = orientationFor(reader.transformation());
    return image;
}
