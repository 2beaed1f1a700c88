#pragma once

#include "platform/media/MediaError.h"

#include <QString>
#include <functional>

// Turns a recorded take (any container and codecs FFmpeg reads) into an MPEG-4 file of H.264
// pictures and AAC sound with its index at the front, ready to send. The result is reported as
// written only when the file is complete under its name and reads back as such; on failure no file
// is left at the output path, and the take is never touched.
namespace VideoExporter {

[[nodiscard]] MediaError exportToMp4(const QString &takePath, const QString &mp4Path);

// The same on a worker thread; `done` runs on the main thread.
void exportToMp4Async(const QString &takePath, const QString &mp4Path, std::function<void(const MediaError &)> done);

}  // namespace VideoExporter
