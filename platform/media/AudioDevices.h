#pragma once

#include <functional>
#include <memory>

class AudioInput;
class AudioOutput;

// Makes the audio inputs and outputs the media classes use. By default they are the machine's
// default microphone and speaker; where the machine has none, starting them reports the device
// unavailable. Tests (and tools) install factories that make other sources and sinks.
namespace AudioDevices {

using InputFactory = std::function<std::unique_ptr<AudioInput>()>;
using OutputFactory = std::function<std::unique_ptr<AudioOutput>()>;

// An empty factory brings back the machine's devices.
void setInputFactory(InputFactory factory);
void setOutputFactory(OutputFactory factory);

[[nodiscard]] std::unique_ptr<AudioInput> createInput();
[[nodiscard]] std::unique_ptr<AudioOutput> createOutput();

// Tests: the machine taken as one without a microphone, whatever it has or a factory would make
// (false brings those back): no input is there, and starting one reports the device unavailable.
void setInputMissing(bool missing);

// Whether recording or playing has somewhere to go: a factory is installed, or the machine has
// such a device.
[[nodiscard]] bool hasInput();
[[nodiscard]] bool hasOutput();

}  // namespace AudioDevices
