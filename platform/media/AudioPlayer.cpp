/*
 * Decodes a whole file up front, then hands its samples to one PcmPlayback that is reused for each
 * sound. The current path doubles as the playing flag, so it is set only once the output has
 * started.
 */
#include "platform/media/AudioPlayer.h"

#include "platform/media/AudioDecoder.h"
#include "platform/media/PcmPlayback.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <utility>

AudioPlayer &AudioPlayer::shared() {
    // Owned by the application object, so it goes before Qt is torn down.
    static QPointer<AudioPlayer> player;
    if (!player) {
        player = new AudioPlayer(QCoreApplication::instance());
    }
    return *player;
}

AudioPlayer::AudioPlayer(QObject *parent) : QObject(parent), playback_(new PcmPlayback(this)) {
    connect(playback_, &PcmPlayback::finished, this, [this] {
        // The path is cleared before the signal, so a slot sees an idle player and may call play()
        // again without a stopped signal for the finished file.
        const QString path = std::exchange(current_, QString());
        emit finished(path);
    });
    connect(playback_, &PcmPlayback::failed, this, [this](const QString &reason) {
        const QString path = std::exchange(current_, QString());
        emit failed(path, reason);
    });
}

MediaError AudioPlayer::play(const QString &path) {
    stop();
    MediaError error;
    const std::optional<PcmAudio> audio = AudioDecoder::decodeFile(path, &error);
    if (!audio) {
        return error;
    }
    error = playback_->play(*audio, 0, volume_);
    if (!error.ok()) {
        return error;
    }
    current_ = path;
    emit started(path);
    return MediaError::none();
}

void AudioPlayer::stop() {
    if (current_.isEmpty()) {
        return;
    }
    playback_->stop();
    const QString path = std::exchange(current_, QString());
    emit stopped(path);
}

void AudioPlayer::setVolume(double volume) {
    // Only stored: the next play() passes it on, while a running sound keeps its volume.
    volume_ = std::clamp(volume, 0.0, 1.0);
}
