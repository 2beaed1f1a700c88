#pragma once

#include "platform/media/MediaError.h"
#include "platform/media/PcmAudio.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// AMR-NB voice files ("#!AMR\n" and one frame per 20 ms), the format voice messages travel in.
// Encoding is fixed at 12.2 kbit/s without discontinuous transmission, so every frame is 32 bytes
// and a file's length tells its duration.
namespace AmrCodec {

inline constexpr char kMagic[] = "#!AMR\n";
inline constexpr int kSamplesPerFrame = 160;   // 20 ms at 8 kHz
inline constexpr int kFrameBytes122 = 32;      // table-of-contents byte + 31 bytes of speech bits
// Longer files (an hour) are refused rather than decoded into memory.
inline constexpr qint64 kMaxFrames = 180000;

// 8 kHz mono samples to a whole AMR file. A last part shorter than a frame is padded with
// silence. Other formats are refused.
[[nodiscard]] std::optional<QByteArray> encode(const PcmAudio &audio, MediaError *error = nullptr);
// A whole AMR-NB file (any of its modes) to 8 kHz mono samples. A damaged file (no header, a
// reserved frame type or one of another codec, a cut frame) is refused as a whole.
[[nodiscard]] std::optional<PcmAudio> decode(const QByteArray &amr, MediaError *error = nullptr);

// File conversions. The output appears under its name only once completely written; a failure
// leaves no file there (and an existing file at that path untouched).
[[nodiscard]] MediaError encodeWavFile(const QString &wavPath, const QString &amrPath);
[[nodiscard]] MediaError decodeAmrFile(const QString &amrPath, const QString &wavPath);

// The same on a worker thread, `done` on the main thread.
void encodeWavFileAsync(const QString &wavPath, const QString &amrPath,
                        std::function<void(const MediaError &)> done);
void decodeAmrFileAsync(const QString &amrPath, const QString &wavPath,
                        std::function<void(const MediaError &)> done);

}  // namespace AmrCodec
