#include "platform/media/AudioDevices.h"

#include "platform/media/AudioInput.h"
#include "platform/media/SystemAudioInput.h"
#include "platform/media/SystemAudioOutput.h"

namespace {

AudioDevices::InputFactory &audioInputFactory() {
    static AudioDevices::InputFactory factory;
    return factory;
}

AudioDevices::OutputFactory &audioOutputFactory() {
    static AudioDevices::OutputFactory factory;
    return factory;
}

bool &audioInputMissing() {
    static bool missing = false;
    return missing;
}

// The input of a machine without a microphone.
class MissingAudioInput final : public AudioInput {
public:
    MediaError start(const PcmFormat &) override { return MediaError::unavailable(QStringLiteral("no audio input device")); }
    void stop() override {}
};

}  // namespace

void AudioDevices::setInputFactory(InputFactory factory) {
    audioInputFactory() = std::move(factory);
}

void AudioDevices::setOutputFactory(OutputFactory factory) {
    audioOutputFactory() = std::move(factory);
}

void AudioDevices::setInputMissing(bool missing) {
    audioInputMissing() = missing;
}

std::unique_ptr<AudioInput> AudioDevices::createInput() {
    if (audioInputMissing()) {
        return std::make_unique<MissingAudioInput>();
    }
    if (audioInputFactory()) {
        if (std::unique_ptr<AudioInput> input = audioInputFactory()()) {
            return input;
        }
    }
    return std::make_unique<SystemAudioInput>();
}

std::unique_ptr<AudioOutput> AudioDevices::createOutput() {
    if (audioOutputFactory()) {
        if (std::unique_ptr<AudioOutput> output = audioOutputFactory()()) {
            return output;
        }
    }
    return std::make_unique<SystemAudioOutput>();
}

bool AudioDevices::hasInput() {
    return !audioInputMissing() && (bool(audioInputFactory()) || SystemAudioInput::deviceExists());
}

bool AudioDevices::hasOutput() {
    return bool(audioOutputFactory()) || SystemAudioOutput::deviceExists();
}
