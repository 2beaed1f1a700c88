#pragma once

#include "platform/media/MediaError.h"

#include <QImage>
#include <QString>
#include <functional>
#include <optional>

// The first picture of a video file, upright, for the thumbnail of a video message.
namespace VideoThumbnail {

// Decodes up to the first picture. Files without pictures or that cannot be decoded fail.
[[nodiscard]] std::optional<QImage> firstFrame(const QString &path, MediaError *error = nullptr);

// The same on a worker thread; `done` runs on the main thread with a null image and the error
// on failure.
void firstFrameAsync(const QString &path, std::function<void(const QImage &image, const MediaError &error)> done);

}  // namespace VideoThumbnail
