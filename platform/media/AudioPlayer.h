#pragma once

#include "platform/media/MediaError.h"

#include <QObject>
#include <QString>

class PcmPlayback;

// The one player of voice messages: one sound at a time. Playing another file stops the current
// one first (it reports stopped before the new one starts). Plays AMR-NB voice files as well as
// any sound FFmpeg reads, through the audio output of AudioDevices.
class AudioPlayer final : public QObject {
    Q_OBJECT
public:
    [[nodiscard]] static AudioPlayer &shared();

    // Decodes and starts the file from its beginning. A file that cannot be played, or no audio
    // output, gives an error; what was playing has stopped all the same.
    [[nodiscard]] MediaError play(const QString &path);
    // Ends playing early (stopped); nothing happens when idle.
    void stop();

    [[nodiscard]] bool isPlaying() const { return !current_.isEmpty(); }
    // The file playing now; empty when idle.
    [[nodiscard]] QString currentPath() const { return current_; }
    void setVolume(double volume);
    [[nodiscard]] double volume() const { return volume_; }

signals:
    void started(const QString &path);
    // Played to the end.
    void finished(const QString &path);
    // Ended by stop() or by playing another file.
    void stopped(const QString &path);
    // The output gave up part-way.
    void failed(const QString &path, const QString &reason);

private:
    explicit AudioPlayer(QObject *parent);

    PcmPlayback *playback_ = nullptr;
    QString current_;
    double volume_ = 1.0;
};
