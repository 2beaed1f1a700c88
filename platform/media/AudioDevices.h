#pragma once

#include <memory>

class AudioInput;
class AudioOutput;

// Makes the audio inputs and outputs the media classes use, from a source: the app installs the
// machine's at start-up (systemSource(), its default microphone and speaker), and without a source
// they are the machine's too. Where the machine has no such device, starting one reports the device
// unavailable.
namespace AudioDevices {

// Where the devices come from.
class Source {
public:
    Source() = default;
    Source(const Source &) = delete;
    Source &operator=(const Source &) = delete;
    virtual ~Source() = default;

    // Whether recording or playing has somewhere to go.
    [[nodiscard]] virtual bool hasInput() const = 0;
    [[nodiscard]] virtual bool hasOutput() const = 0;
    // A new microphone or speaker (each recording and each sound gets its own).
    [[nodiscard]] virtual std::unique_ptr<AudioInput> createInput() = 0;
    [[nodiscard]] virtual std::unique_ptr<AudioOutput> createOutput() = 0;
};

// The machine's default microphone and speaker.
[[nodiscard]] std::unique_ptr<Source> systemSource();
// Replaces the source (null: the machine's devices).
void setSource(std::unique_ptr<Source> source);

[[nodiscard]] std::unique_ptr<AudioInput> createInput();
[[nodiscard]] std::unique_ptr<AudioOutput> createOutput();
[[nodiscard]] bool hasInput();
[[nodiscard]] bool hasOutput();

}  // namespace AudioDevices
