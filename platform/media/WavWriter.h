#pragma once

#include "platform/media/MediaError.h"
#include "platform/media/PcmAudio.h"

#include "platform/foundation/AtomicFile.h"
#include <QString>

// Writes a WAV file as samples arrive, keeping only the file open, not the samples. The file
// appears under its name only when commit() succeeds; until then it is a temporary file beside
// it, removed by cancel() or by destroying the writer.
class WavWriter final {
public:
    WavWriter(const QString &path, const PcmFormat &format);
    ~WavWriter();
    WavWriter(const WavWriter &) = delete;
    WavWriter &operator=(const WavWriter &) = delete;

    [[nodiscard]] MediaError open();
    // Samples in the writer's format; a trailing part of a frame is kept for the next call.
    [[nodiscard]] MediaError append(const QByteArray &samples);
    // Fills in the sizes and moves the file into place.
    [[nodiscard]] MediaError commit();
    void cancel();

    [[nodiscard]] bool isOpen() const { return file_.isOpen(); }
    [[nodiscard]] qint64 dataBytes() const { return dataBytes_; }
    [[nodiscard]] qint64 durationMs() const { return format_.msForBytes(dataBytes_); }
    [[nodiscard]] const PcmFormat &format() const { return format_; }
    [[nodiscard]] QString path() const { return file_.path(); }

private:
    AtomicFile file_;
    PcmFormat format_;
    QByteArray partialFrame_;
    qint64 dataBytes_ = 0;
    bool failed_ = false;
};
