#pragma once

#include <QString>

// Which Qt Multimedia backend plays and records. Qt 6.4 on Debian defaults to GStreamer, whose
// installed plugins decode nothing here, so the app uses Qt's FFmpeg backend (the same FFmpeg
// libraries the exporter links). The environment variable QT_MEDIA_BACKEND, when set, wins.
namespace MediaBackend {

// Chooses the backend unless the environment already did. Qt reads the choice once, when
// multimedia is first used: the app calls this before the application object exists, and every
// media class calls it again before touching Qt Multimedia (which then changes nothing).
void select();

// The backend chosen for this process.
[[nodiscard]] QString name();

}  // namespace MediaBackend
