#pragma once

#include "platform/media/AudioRoute.h"

#include <memory>

// The audio route of the tests: with an earpiece besides the loudspeaker, as a phone has (a
// desktop has none), for what switches routes; and put back as the app starts with it.
namespace ScriptedAudioRoute {

// Outputs with an earpiece.
class PhoneOutputs final : public AudioRoute::Outputs {
public:
    [[nodiscard]] bool hasEarpiece() const override { return true; }
};

inline void installEarpiece() {
    AudioRoute::shared().setOutputs(std::make_unique<PhoneOutputs>());
}

// Playback, inactive, no loudspeaker forced, the machine's outputs.
inline void restore() {
    AudioRoute &route = AudioRoute::shared();
    route.setCategory(AudioRoute::Category::Playback);
    route.setActive(false);
    route.overrideToSpeaker(false);
    route.setOutputs(AudioRoute::systemOutputs());
}

}  // namespace ScriptedAudioRoute
