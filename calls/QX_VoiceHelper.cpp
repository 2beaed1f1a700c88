/*
 * Drives two shared objects for a call: AudioRoute for the category and loudspeaker, SystemSound
 * for the ring. Both ring starters end in beginRingWithRingTime(), which replaces what plays and
 * records the start; stopping leaves that record in place. No route state is kept here, so the
 * latest category or speaker call decides.
 */
#include "calls/QX_VoiceHelper.h"

#include "platform/media/AudioRoute.h"
#include "platform/media/SystemSound.h"

QX_VoiceHelper &QX_VoiceHelper::defaulteVoiceHelpe() {
    static QX_VoiceHelper helper;
    return helper;
}

void QX_VoiceHelper::acallOpenVoiceAction() {
    AudioRoute &route = AudioRoute::shared();
    if (route.category() != AudioRoute::Category::Playback) {
        route.setCategory(AudioRoute::Category::Playback);
        route.setActive(true);
    }
}

bool QX_VoiceHelper::SetRecordPlayAtSameTime_Func() {
    AudioRoute &route = AudioRoute::shared();
    route.setCategory(AudioRoute::Category::PlayAndRecord);
    route.overrideToSpeaker(true);
    route.setActive(true);
    return true;
}

void QX_VoiceHelper::_beginRingWithRingTime(int loops) {
    const QString name = loops == 0 ? QStringLiteral("messagemusic.mp3") : QStringLiteral("call.mp3");
    beginRingWithRingTime(loops, SystemSound::bundleSound(name));
}

void QX_VoiceHelper::beginRingWithRingTime(int loops, const QString &path) {
    SystemSound &sound = SystemSound::shared();
    sound.stop();
    // Recorded before the path is checked or played, so a start that stays silent still shows in
    // lastRingLoops() and lastRingPath().
    lastLoops_ = loops;
    lastPath_ = path;
    if (path.isEmpty()) {
        return;
    }
    // A sound that cannot be decoded or played (no speaker) simply does not play.
    (void)sound.playFile(path, loops);
}

void QX_VoiceHelper::_stopRing() {
    SystemSound::shared().stop();
}

bool QX_VoiceHelper::isRinging() const {
    // The player is shared, so playing alone is not enough: a different file started elsewhere
    // gives false.
    return SystemSound::shared().isPlaying() && SystemSound::shared().currentPath() == lastPath_;
}

void QX_VoiceHelper::speakerOutAction() {
    AudioRoute &route = AudioRoute::shared();
    route.overrideToSpeaker(true);
    route.setActive(true);
}

void QX_VoiceHelper::speakerNOOutAction() {
    AudioRoute &route = AudioRoute::shared();
    route.overrideToSpeaker(false);
    route.setActive(true);
}
