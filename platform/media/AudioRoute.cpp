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

AudioRoute::AudioRoute(QObject *parent) : QObject(parent) {}

void AudioRoute::setCategory(Category category) {
    update([&] { category_ = category; });
}

void AudioRoute::setActive(bool active) {
    update([&] { active_ = active; });
}

void AudioRoute::overrideToSpeaker(bool speaker) {
    update([&] { speakerOverride_ = speaker; });
}

AudioRoute::Output AudioRoute::currentOutput() const {
    if (hasEarpiece_ && category_ == Category::PlayAndRecord && !speakerOverride_) {
        return Output::Earpiece;
    }
    return Output::Speaker;
}

void AudioRoute::setEarpieceAvailable(bool available) {
    update([&] { hasEarpiece_ = available; });
}

void AudioRoute::reset() {
    update([&] {
        category_ = Category::Playback;
        active_ = false;
        speakerOverride_ = false;
        hasEarpiece_ = false;
    });
}

void AudioRoute::update(const std::function<void()> &change) {
    const Output before = currentOutput();
    change();
    if (currentOutput() != before) {
        emit outputChanged(currentOutput());
    }
}
