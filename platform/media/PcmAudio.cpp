/*
 * Measures average and peak loudness in one pass over raw 16-bit samples.
 */
#include "platform/media/PcmAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

PcmLevel measurePcmLevel(const QByteArray &samples) {
    const auto *data = reinterpret_cast<const qint16 *>(samples.constData());
    // A trailing odd byte is ignored.
    const qsizetype count = samples.size() / 2;
    if (count == 0) {
        return {};
    }
    double sumSquares = 0;
    int peak = 0;
    for (qsizetype i = 0; i < count; ++i) {
        // Widened to int so that -32768 has a magnitude; two samples of 16384 and -16384 give 0.5
        // for both levels.
        const int s = data[i];
        sumSquares += double(s) * s;
        peak = std::max(peak, std::abs(s));
    }
    constexpr double kPcmFullScale = 32768.0;
    PcmLevel level;
    level.average = std::min(1.0, std::sqrt(sumSquares / double(count)) / kPcmFullScale);
    level.peak = std::min(1.0, peak / kPcmFullScale);
    return level;
}
