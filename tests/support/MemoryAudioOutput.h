#pragma once

#include "platform/media/AudioOutput.h"

#include <QPointer>
#include <memory>

class QIODevice;
class RepeatingTimer;

// What memory speakers played, kept apart from them so it outlives each output (a player makes a
// fresh output per sound). Several outputs may share one tape.
struct AudioTape {
    PcmFormat format;     // of the latest start
    QByteArray samples;   // everything played, in order
    int starts = 0;
    double volume = 1.0;  // of the latest start
};

// A speaker that writes what it plays onto a tape. It takes one period of samples from the
// source per period of time on the project's clock (virtual time in tests), so playing takes as
// long as the sound lasts, and reports drained() when the source has ended.
class MemoryAudioOutput final : public AudioOutput {
    Q_OBJECT
public:
    explicit MemoryAudioOutput(std::shared_ptr<AudioTape> tape, int periodMs = 20, QObject *parent = nullptr);

    [[nodiscard]] MediaError start(const PcmFormat &format, QIODevice *source) override;
    void stop() override;
    void setVolume(double volume) override;

    [[nodiscard]] bool isPlaying() const;

private:
    void pull();

    std::shared_ptr<AudioTape> tape_;
    QPointer<QIODevice> source_;
    RepeatingTimer *timer_ = nullptr;
    PcmFormat format_;
    double volume_ = 1.0;
    int periodMs_ = 20;
    quint64 session_ = 0;
};
