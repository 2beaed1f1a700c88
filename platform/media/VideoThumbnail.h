#pragma once

#include "platform/media/MediaError.h"

#include <QImage>
#include <QString>
#include <functional>
#include <optional>

// The first picture of a video file, upright. Nothing in the app calls it: a video message's
// thumbnail is the picture that came with the message (its thumbnail's local or remote path), and
// a video the app forwards goes without one. Only the media tests (VideoPlayback_test) use it.
namespace VideoThumbnail {

// Decodes up to the first picture. Files without pictures or that cannot be decoded fail.
[[nodiscard]] std::optional<QImage> firstFrame(const QString &path, MediaError *error = nullptr);

// The same on a worker thread; `done` runs on the main thread with a null image and the error
// on failure.
void firstFrameAsync(const QString &path, std::function<void(const QImage &image, const MediaError &error)> done);

}  // namespace VideoThumbnail
