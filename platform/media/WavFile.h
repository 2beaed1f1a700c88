#pragma once

#include "platform/media/MediaError.h"
#include "platform/media/PcmAudio.h"

#include <QByteArray>
#include <QString>
#include <optional>

// RIFF/WAVE files of 16-bit PCM, the container of recorded voice before it becomes AMR.
namespace WavFile {

// Reads a 16-bit PCM WAV file. Anything else (another sample format, a damaged header, no data
// chunk) gives std::nullopt and the reason in `error`. A data chunk longer than the file, as
// written by a recorder that never closed it, is taken as far as the file goes.
[[nodiscard]] std::optional<PcmAudio> read(const QString &path, MediaError *error = nullptr);
[[nodiscard]] std::optional<PcmAudio> parse(const QByteArray &bytes, MediaError *error = nullptr);

// The 44-byte canonical header for `dataBytes` bytes of samples.
[[nodiscard]] QByteArray header(const PcmFormat &format, quint32 dataBytes);

// Writes the whole file through a temporary file that replaces `path` only when complete.
[[nodiscard]] MediaError write(const QString &path, const PcmAudio &audio);

}  // namespace WavFile
