/*
 * Hands out audio inputs and outputs from one process-wide source held in a function-local static.
 * The free functions forward to that source, and the first call that finds it empty installs the
 * machine's devices. Each create call builds a new object that the caller owns.
 */
#include "platform/media/AudioDevices.h"

#include "platform/media/AudioInput.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/SystemAudioInput.h"
#include "platform/media/SystemAudioOutput.h"

namespace {

// The machine's default devices.
class SystemAudioDevices final : public AudioDevices::Source {
public:
    [[nodiscard]] bool hasInput() const override { return SystemAudioInput::deviceExists(); }
    [[nodiscard]] bool hasOutput() const override { return SystemAudioOutput::deviceExists(); }
    [[nodiscard]] std::unique_ptr<AudioInput> createInput() override { return std::make_unique<SystemAudioInput>(); }
    [[nodiscard]] std::unique_ptr<AudioOutput> createOutput() override { return std::make_unique<SystemAudioOutput>(); }
};

std::unique_ptr<AudioDevices::Source> &audioDevicesSource() {
    static std::unique_ptr<AudioDevices::Source> source;
    return source;
}

AudioDevices::Source &audioDevices() {
    std::unique_ptr<AudioDevices::Source> &source = audioDevicesSource();
    // Checked on each call, not just once, so setSource(nullptr) simply brings the system source
    // back at the next request.
    if (!source) {
        source = AudioDevices::systemSource();
    }
    return *source;
}

}  // namespace

std::unique_ptr<AudioDevices::Source> AudioDevices::systemSource() {
    return std::make_unique<SystemAudioDevices>();
}

void AudioDevices::setSource(std::unique_ptr<Source> source) {
    // The previous source is destroyed here; inputs and outputs it already made belong to their
    // callers.
    audioDevicesSource() = std::move(source);
}

std::unique_ptr<AudioInput> AudioDevices::createInput() {
    return audioDevices().createInput();
}

std::unique_ptr<AudioOutput> AudioDevices::createOutput() {
    return audioDevices().createOutput();
}

bool AudioDevices::hasInput() {
    return audioDevices().hasInput();
}

bool AudioDevices::hasOutput() {
    return audioDevices().hasOutput();
}
