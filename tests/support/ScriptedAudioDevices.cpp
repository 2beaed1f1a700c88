/*
 * Replaces the system's source of audio devices with one that a test scripts. Each request goes to
 * the test's input or output function when one is set; without one, or when it returns null, the
 * caller gets a device whose start() reports an error, never a null pointer.
 */
#include "ScriptedAudioDevices.h"

namespace {

// The microphone of a phone that has none.
class AbsentAudioInput final : public AudioInput {
public:
    MediaError start(const PcmFormat &) override { return MediaError::unavailable(QStringLiteral("no audio input device")); }
    void stop() override {}
};

// The speaker of a phone that has none.
class AbsentAudioOutput final : public AudioOutput {
public:
    MediaError start(const PcmFormat &, QIODevice *) override {
        return MediaError::unavailable(QStringLiteral("no audio output device"));
    }
    void stop() override {}
    void setVolume(double) override {}
};

}  // namespace

ScriptedAudioDevices &ScriptedAudioDevices::install() {
    auto *devices = new ScriptedAudioDevices;
    // Ownership passes to AudioDevices, so the returned reference must not be used after
    // uninstall().
    AudioDevices::setSource(std::unique_ptr<AudioDevices::Source>(devices));
    return *devices;
}

void ScriptedAudioDevices::uninstall() {
    AudioDevices::setSource(AudioDevices::systemSource());
}

std::unique_ptr<AudioInput> ScriptedAudioDevices::createInput() {
    if (input) {
        if (std::unique_ptr<AudioInput> made = input()) {
            return made;
        }
    }
    return std::make_unique<AbsentAudioInput>();
}

std::unique_ptr<AudioOutput> ScriptedAudioDevices::createOutput() {
    if (output) {
        if (std::unique_ptr<AudioOutput> made = output()) {
            return made;
        }
    }
    return std::make_unique<AbsentAudioOutput>();
}
