#pragma once

#include <QByteArray>
#include <QtGlobal>

// Samples are signed 16-bit, little-endian, channels interleaved; buffers are handed around as
// bytes in that layout.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "PCM buffers are read as native 16-bit samples");

struct PcmFormat {
    int sampleRate = 8000;
    int channels = 1;

    [[nodiscard]] bool isValid() const { return sampleRate > 0 && channels > 0 && channels <= 8; }
    [[nodiscard]] int bytesPerFrame() const { return 2 * channels; }
    // Whole frames only, so a chunk of this size never splits a sample.
    [[nodiscard]] qint64 bytesForMs(qint64 ms) const {
        return ms * sampleRate / 1000 * bytesPerFrame();
    }
    [[nodiscard]] qint64 msForBytes(qint64 bytes) const {
        return isValid() ? bytes / bytesPerFrame() * 1000 / sampleRate : 0;
    }
    friend bool operator==(const PcmFormat &, const PcmFormat &) = default;

    // What voice messages are recorded in: 8 kHz mono.
    [[nodiscard]] static PcmFormat voice() { return {8000, 1}; }
};

struct PcmAudio {
    PcmFormat format;
    QByteArray samples;

    [[nodiscard]] qint64 frameCount() const {
        return format.isValid() ? samples.size() / format.bytesPerFrame() : 0;
    }
    [[nodiscard]] qint64 durationMs() const { return format.msForBytes(samples.size()); }
};

// Loudness of a stretch of samples, each 0 (silence) to 1 (full scale): the root mean square and
// the largest magnitude, over all channels.
struct PcmLevel {
    double average = 0;
    double peak = 0;
};
[[nodiscard]] PcmLevel measurePcmLevel(const QByteArray &samples);
