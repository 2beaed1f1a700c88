/*
 * Works out the output from the category, the speaker override and the installed outputs. The
 * setters make their change through update(), which compares the route before and after and
 * signals only a real difference.
 */
#include "platform/media/AudioRoute.h"

#include <QCoreApplication>
#include <QPointer>

AudioRoute &AudioRoute::shared() {
    static QPointer<AudioRoute> route;
    if (!route) {
        route = new AudioRoute(QCoreApplication::instance());
    }
    return *route;
}

namespace {

// A desktop's outputs: the speaker alone.
class DesktopAudioOutputs final : public AudioRoute::Outputs {
public:
    [[nodiscard]] bool hasEarpiece() const override { return false; }
};

}  // namespace

AudioRoute::AudioRoute(QObject *parent) : QObject(parent) {}

std::unique_ptr<AudioRoute::Outputs> AudioRoute::systemOutputs() {
    return std::make_unique<DesktopAudioOutputs>();
}

void AudioRoute::setOutputs(std::unique_ptr<Outputs> outputs) {
    update([&] { outputs_ = std::move(outputs); });
}

void AudioRoute::setCategory(Category category) {
    update([&] { category_ = category; });
}

void AudioRoute::setActive(bool active) {
    // currentOutput() does not read this flag, so changing it moves no sound and emits nothing.
    update([&] { active_ = active; });
}

void AudioRoute::overrideToSpeaker(bool speaker) {
    update([&] { speakerOverride_ = speaker; });
}

AudioRoute::Output AudioRoute::currentOutput() const {
    // All three conditions must hold for the earpiece. With one present and PlayAndRecord set,
    // overrideToSpeaker(true) moves Earpiece to Speaker and signals once.
    if (hasEarpiece() && category_ == Category::PlayAndRecord && !speakerOverride_) {
        return Output::Earpiece;
    }
    return Output::Speaker;
}

void AudioRoute::update(const std::function<void()> &change) {
    const Output before = currentOutput();
    change();
    if (currentOutput() != before) {
        emit outputChanged(currentOutput());
    }
}
