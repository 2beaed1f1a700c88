/*
 * Declares a recorder that holds at most one running source, with source_ set from start() until
 * stop().
 */
#pragma once

#include "platform/media/AudioInput.h"

#include <QPointer>

class QAudioSource;
class QIODevice;

// The machine's default microphone through Qt Multimedia.
class SystemAudioInput final : public AudioInput {
    Q_OBJECT
public:
    using AudioInput::AudioInput;
    ~SystemAudioInput() override;

    [[nodiscard]] static bool deviceExists();

    [[nodiscard]] MediaError start(const PcmFormat &format) override;
    void stop() override;

private:
    QAudioSource *source_ = nullptr;
    // Comes from source_->start() and turns null if that device object is destroyed.
    QPointer<QIODevice> io_;
    bool stopping_ = false;
};
