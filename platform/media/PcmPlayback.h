#pragma once

#include "platform/media/MediaError.h"
#include "platform/media/PcmAudio.h"

#include <QObject>
#include <memory>

class AudioOutput;
class QIODevice;

// Plays samples through a fresh audio output (AudioDevices), once or looped. The players of voice
// messages and of system sounds each own one.
class PcmPlayback final : public QObject {
    Q_OBJECT
public:
    explicit PcmPlayback(QObject *parent = nullptr);
    ~PcmPlayback() override;

    // Stops what is playing (without finished()) and plays `audio`, then `extraLoops` more
    // times; -1 repeats until stopped.
    [[nodiscard]] MediaError play(const PcmAudio &audio, int extraLoops, double volume);
    // Ends playing; finished() does not come.
    void stop();
    [[nodiscard]] bool isPlaying() const { return bool(output_); }

signals:
    void finished();
    void failed(const QString &reason);

private:
    void release();

    std::unique_ptr<AudioOutput> output_;
    std::unique_ptr<QIODevice> source_;
};
