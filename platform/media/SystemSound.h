#pragma once

#include "platform/media/MediaError.h"

#include <QObject>
#include <QString>

class PcmPlayback;

// Short sounds of the app outside voice messages: the new-message sound, the ring of a call
// (repeated until stopped), a music file played once, and the vibration request. One sound at a
// time; starting one stops the other. The sounds are files in the bundle's "sounds" folder.
class SystemSound final : public QObject {
    Q_OBJECT
public:
    [[nodiscard]] static SystemSound &shared();

    // Path of a bundle sound ("call.mp3"), empty when the bundle lacks it.
    [[nodiscard]] static QString bundleSound(const QString &name);

    // "messagemusic.mp3", once.
    [[nodiscard]] MediaError playNewMessageSound();
    // "call.mp3", repeated until stopRing() (or another sound).
    [[nodiscard]] MediaError startRing();
    void stopRing() { stop(); }
    // Stops the current sound and plays the file, then `extraLoops` more times (-1: until
    // stopped), at full volume.
    [[nodiscard]] MediaError playFile(const QString &path, int extraLoops);
    void stop();

    // The machine has no vibration motor: the request is answered Unavailable and nothing happens.
    [[nodiscard]] MediaError vibrate();

    [[nodiscard]] bool isPlaying() const { return !current_.isEmpty(); }
    [[nodiscard]] QString currentPath() const { return current_; }

signals:
    void finished(const QString &path);
    void stopped(const QString &path);

private:
    explicit SystemSound(QObject *parent);

    PcmPlayback *playback_ = nullptr;
    QString current_;
};
