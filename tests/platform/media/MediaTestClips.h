#pragma once

// Sound and video made on the spot for the media tests: nothing recorded is shipped.

#include "platform/media/PcmAudio.h"
#include "platform/media/VideoFileWriter.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QList>
#include <QString>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mediatest {

// Voice-like sound: a voiced tone whose pitch glides and whose loudness rises and falls in
// syllables, with a little noise, at 8 kHz mono unless asked otherwise.
inline PcmAudio speechLike(int ms, PcmFormat format = PcmFormat::voice(), double loudness = 0.5,
                           double syllablesPerSecond = 3) {
    PcmAudio audio{format, {}};
    const qint64 frames = qint64(ms) * format.sampleRate / 1000;
    audio.samples.resize(frames * format.bytesPerFrame());
    auto *out = reinterpret_cast<qint16 *>(audio.samples.data());
    quint32 noise = 12345;
    double phase = 0;
    for (qint64 i = 0; i < frames; ++i) {
        const double t = double(i) / format.sampleRate;
        const double pitch = 140 + 40 * std::sin(2 * std::numbers::pi * 0.7 * t);
        phase += 2 * std::numbers::pi * pitch / format.sampleRate;
        const double syllable = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * syllablesPerSecond * t);
        double v = 0;
        for (int h = 1; h <= 8; ++h) {
            v += std::sin(h * phase) / h;
        }
        noise = noise * 1664525u + 1013904223u;
        v = 0.5 * v * syllable + 0.05 * (double(noise >> 16) / 32768.0 - 1.0);
        const auto sample = qint16(std::clamp(v * loudness, -1.0, 1.0) * 32767);
        for (int c = 0; c < format.channels; ++c) {
            out[i * format.channels + c] = sample;
        }
    }
    return audio;
}

// Loudness (root mean square) of each 20 ms of mono samples: what survives a speech codec, which
// keeps how a voice sounds but not its exact waveform.
inline QList<double> loudnessContour(const QByteArray &samples, const PcmFormat &format) {
    QList<double> contour;
    const qint64 step = format.bytesForMs(20);
    for (qsizetype at = 0; at + step <= samples.size(); at += step) {
        contour << measurePcmLevel(samples.mid(at, step)).average;
    }
    return contour;
}

// Pearson correlation of two series over their common length, -1 to 1.
inline double correlation(const QList<double> &a, const QList<double> &b) {
    const qsizetype n = std::min(a.size(), b.size());
    double ma = 0, mb = 0;
    for (qsizetype i = 0; i < n; ++i) {
        ma += a[i] / n;
        mb += b[i] / n;
    }
    double ab = 0, aa = 0, bb = 0;
    for (qsizetype i = 0; i < n; ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// A steady sine tone.
inline PcmAudio tone(int ms, double hz, PcmFormat format, double loudness = 0.5) {
    PcmAudio audio{format, {}};
    const qint64 frames = qint64(ms) * format.sampleRate / 1000;
    audio.samples.resize(frames * format.bytesPerFrame());
    auto *out = reinterpret_cast<qint16 *>(audio.samples.data());
    for (qint64 i = 0; i < frames; ++i) {
        const auto sample = qint16(loudness * 32767 * std::sin(2 * std::numbers::pi * hz * double(i) / format.sampleRate));
        for (int c = 0; c < format.channels; ++c) {
            out[i * format.channels + c] = sample;
        }
    }
    return audio;
}

// The colour of picture `index` of a test clip: far apart from one frame to the next, so a
// picture can be told from its neighbours after lossy coding.
inline QColor clipColor(int index) {
    static const QColor colours[] = {QColor(220, 40, 40), QColor(40, 200, 60), QColor(40, 70, 220),
                                     QColor(230, 210, 40), QColor(200, 50, 210), QColor(40, 210, 210)};
    return colours[index % 6];
}

inline QImage clipPicture(int index, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(clipColor(index));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.drawRect(QRect(QPoint(4, 4), size - QSize(9, 9)));
    // The picture's number in the top left corner, for people looking at screenshots; the
    // middle keeps the plain colour the tests read.
    QFont font = painter.font();
    font.setPixelSize(std::max(10, size.height() / 5));
    painter.setFont(font);
    painter.drawText(QRect(8, 6, size.width() / 3, size.height() / 4), Qt::AlignLeft | Qt::AlignTop,
                     QString::number(index + 1));
    return image;
}

struct ClipShape {
    int frames = 20;
    int framesPerSecond = 10;
    QSize size{160, 120};
    bool sound = true;
    int soundRate = 44100;
    QString videoCodec = QStringLiteral("libx264");
    QString audioCodec = QStringLiteral("aac");
    int rotationDegrees = 0;
};

// Writes a clip of coloured pictures (clipColor) with a tone under it; empty text on success.
inline QString writeClip(const QString &path, const ClipShape &clip = {}) {
    VideoFileWriter writer;
    VideoFileWriter::Settings settings;
    settings.size = clip.size;
    settings.framesPerSecond = clip.framesPerSecond;
    settings.audioSampleRate = clip.sound ? clip.soundRate : 0;
    settings.videoCodec = clip.videoCodec;
    settings.audioCodec = clip.audioCodec;
    settings.rotationDegrees = clip.rotationDegrees;
    if (MediaError e = writer.open(path, settings); !e.ok()) {
        return e.message;
    }
    for (int i = 0; i < clip.frames; ++i) {
        if (MediaError e = writer.writeFrame(clipPicture(i, clip.size)); !e.ok()) {
            return e.message;
        }
    }
    if (clip.sound) {
        const int ms = clip.frames * 1000 / clip.framesPerSecond;
        if (MediaError e = writer.writeAudio(tone(ms, 440, PcmFormat{clip.soundRate, 1})); !e.ok()) {
            return e.message;
        }
    }
    MediaError e = writer.finish();
    return e.ok() ? QString() : e.message;
}

// How far apart two colours are (sum of channel differences).
inline int colourDistance(const QColor &a, const QColor &b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

}  // namespace mediatest
