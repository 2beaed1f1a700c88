#pragma once

#include "platform/media/AudioInput.h"

class RepeatingTimer;

// A microphone that "hears" a given recording: after start() it delivers the script in chunks,
// one chunk per chunk length of time on the project's clock (virtual time in tests), and then
// silence until stopped, as a quiet microphone would.
class ScriptedAudioInput final : public AudioInput {
    Q_OBJECT
public:
    explicit ScriptedAudioInput(PcmAudio script, int chunkMs = 50, QObject *parent = nullptr);

    [[nodiscard]] MediaError start(const PcmFormat &format) override;
    void stop() override;

    // The device goes away: delivery stops and failed() is emitted.
    void fail(const QString &reason);

    [[nodiscard]] bool isRunning() const;
    [[nodiscard]] qint64 deliveredBytes() const { return delivered_; }

private:
    void deliverChunk();

    PcmAudio script_;
    RepeatingTimer *timer_ = nullptr;
    int chunkMs_ = 50;
    qint64 delivered_ = 0;
};
