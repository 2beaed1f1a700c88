#pragma once

#include "platform/media/MediaError.h"
#include "platform/media/PcmAudio.h"

#include <QString>
#include <optional>

// Reads a whole sound file into samples for playing: AMR-NB (recognised by its header) through
// opencore-amrnb, anything else (WAV, MP3, AAC…) through FFmpeg. More than two channels are
// mixed down to two.
namespace AudioDecoder {

// Longer sounds are refused rather than read into memory: ten minutes of 48 kHz stereo.
inline constexpr qint64 kMaxDecodedBytes = 10LL * 60 * 48000 * 4;

[[nodiscard]] std::optional<PcmAudio> decodeFile(const QString &path, MediaError *error = nullptr);

}  // namespace AudioDecoder
