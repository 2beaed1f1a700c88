#pragma once

#include "platform/media/AudioDevices.h"
#include "platform/media/AudioInput.h"
#include "platform/media/AudioOutput.h"

#include <functional>
#include <memory>

// Audio devices the test gives: installed as the devices' source in place of the one before, a
// recording gets the microphone `input` makes and a sound the speaker `output` makes. Without one
// the phone has no such device: there is nowhere to record or play, and a microphone or speaker
// made anyway reports itself unavailable when started. uninstall() brings back the machine's.
class ScriptedAudioDevices final : public AudioDevices::Source {
public:
    using InputFactory = std::function<std::unique_ptr<AudioInput>()>;
    using OutputFactory = std::function<std::unique_ptr<AudioOutput>()>;

    // Installs new devices (none yet); the devices' source owns them, the test sets them.
    static ScriptedAudioDevices &install();
    // The machine's devices again.
    static void uninstall();

    InputFactory input;
    OutputFactory output;

    [[nodiscard]] bool hasInput() const override { return bool(input); }
    [[nodiscard]] bool hasOutput() const override { return bool(output); }
    [[nodiscard]] std::unique_ptr<AudioInput> createInput() override;
    [[nodiscard]] std::unique_ptr<AudioOutput> createOutput() override;

private:
    ScriptedAudioDevices() = default;
};
