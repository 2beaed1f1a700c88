#include "platform/media/AudioDevices.h"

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

}  // namespace

void AudioDevices::setInputFactory(InputFactory factory) {
    audioInputFactory() = std::move(factory);
}

void AudioDevices::setOutputFactory(OutputFactory factory) {
    audioOutputFactory() = std::move(factory);
}

std::unique_ptr<AudioInput> AudioDevices::createInput() {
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
    return bool(audioInputFactory()) || SystemAudioInput::deviceExists();
}

bool AudioDevices::hasOutput() {
    return bool(audioOutputFactory()) || SystemAudioOutput::deviceExists();
}
