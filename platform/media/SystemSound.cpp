/*
 * Plays one sound at a time through a single playback object, decoding the file in full before it
 * starts. current_ holds the path of the playing sound and is empty otherwise. A sound that plays
 * out is reported by finished(), one that is cut short or fails by stopped(), both with its path.
 */
#include "platform/media/SystemSound.h"

#include "platform/foundation/Container.h"
#include "platform/media/AudioDecoder.h"
#include "platform/media/PcmPlayback.h"

#include <QCoreApplication>
#include <QPointer>

#include <utility>

namespace {
constexpr char kSystemSoundNewMessage[] = "messagemusic.mp3";
constexpr char kSystemSoundRing[] = "call.mp3";
}  // namespace

SystemSound &SystemSound::shared() {
    static QPointer<SystemSound> sound;
    if (!sound) {
        sound = new SystemSound(QCoreApplication::instance());
    }
    return *sound;
}

SystemSound::SystemSound(QObject *parent) : QObject(parent), playback_(new PcmPlayback(this)) {
    connect(playback_, &PcmPlayback::finished, this, [this] {
        // The path is taken out before the signal goes out, so a listener sees isPlaying() as
        // false and may start another sound without its path being wiped afterwards.
        emit finished(std::exchange(current_, QString()));
    });
    connect(playback_, &PcmPlayback::failed, this, [this](const QString &) {
        emit stopped(std::exchange(current_, QString()));
    });
}

QString SystemSound::bundleSound(const QString &name) {
    return Container::bundleFile(QStringLiteral("sounds/") + name);
}

MediaError SystemSound::playNewMessageSound() {
    const QString path = bundleSound(QString::fromLatin1(kSystemSoundNewMessage));
    if (path.isEmpty()) {
        return MediaError::badInput(QStringLiteral("the bundle has no %1").arg(kSystemSoundNewMessage));
    }
    return playFile(path, 0);
}

MediaError SystemSound::startRing() {
    const QString path = bundleSound(QString::fromLatin1(kSystemSoundRing));
    if (path.isEmpty()) {
        return MediaError::badInput(QStringLiteral("the bundle has no %1").arg(kSystemSoundRing));
    }
    return playFile(path, -1);
}

MediaError SystemSound::playFile(const QString &path, int extraLoops) {
    // The old sound ends, and stopped() is sent for it, even when the new file then turns out not
    // to decode.
    stop();
    MediaError error;
    const std::optional<PcmAudio> audio = AudioDecoder::decodeFile(path, &error);
    if (!audio) {
        return error;
    }
    error = playback_->play(*audio, extraLoops, 1.0);
    // After a failed start current_ stays empty, so no signal follows and the returned error is
    // the only report.
    if (error.ok()) {
        current_ = path;
    }
    return error;
}

void SystemSound::stop() {
    if (current_.isEmpty()) {
        return;
    }
    playback_->stop();
    emit stopped(std::exchange(current_, QString()));
}

MediaError SystemSound::vibrate() {
    return MediaError::unavailable(QStringLiteral("this device cannot vibrate"));
}
