/*
 * Declares a player that holds at most one sink, while the chosen volume is kept from one playback
 * to the next.
 */
#pragma once

#include "platform/media/AudioOutput.h"

#include <QPointer>

class QAudioSink;
class QIODevice;

// The machine's default speaker through Qt Multimedia.
class SystemAudioOutput final : public AudioOutput {
    Q_OBJECT
public:
    using AudioOutput::AudioOutput;
    ~SystemAudioOutput() override;

    [[nodiscard]] static bool deviceExists();

    [[nodiscard]] MediaError start(const PcmFormat &format, QIODevice *source) override;
    void stop() override;
    void setVolume(double volume) override;

private:
    QAudioSink *sink_ = nullptr;
    QPointer<QIODevice> source_;
    double volume_ = 1.0;
    // True once the current playback has reported its end, whether drained or failed.
    bool drained_ = false;
};
