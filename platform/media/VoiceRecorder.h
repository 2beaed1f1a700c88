#pragma once

#include "platform/media/MediaError.h"
#include "platform/media/PcmAudio.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class AudioInput;
class WavWriter;

// Records voice messages: 8 kHz mono 16-bit samples from the audio input (AudioDevices) into a
// WAV file, with the loudness of what was just heard for a recording indicator.
class VoiceRecorder final : public QObject {
    Q_OBJECT
public:
    struct Result {
        QString path;            // the finished WAV file; empty on error
        qint64 durationMs = 0;   // length of the recorded sound
        MediaError error;
    };
    using Completion = std::function<void(const Result &result)>;

    explicit VoiceRecorder(QObject *parent = nullptr);
    ~VoiceRecorder() override;  // a running recording is discarded

    // Whether there is anything to record from: a microphone, or an installed input factory.
    [[nodiscard]] static bool isAvailable();

    // Starts recording into the WAV file at `wavPath`, creating its folder. Refused while a
    // recording runs (Busy; that one goes on), without an input (Unavailable), or when the file
    // cannot be written.
    [[nodiscard]] MediaError start(const QString &wavPath);
    // Ends the recording: the WAV file is complete under its name when `completion` runs, on the
    // main thread after this call has returned. Without a recording the completion gets an error.
    void stop(Completion completion);
    // Ends the recording and throws it away: no file is left.
    void cancel();

    [[nodiscard]] bool isRecording() const { return bool(writer_); }
    // Length of the sound recorded so far.
    [[nodiscard]] qint64 currentTimeMs() const;
    // Loudness of the latest samples; zero when not recording.
    [[nodiscard]] PcmLevel level() const { return level_; }

signals:
    void levelChanged(double average, double peak);
    // The input stopped during a recording (the device went away); the recording was discarded.
    void interrupted(const QString &reason);

private:
    void onSamples(const QByteArray &samples);
    void onInputFailed(const QString &reason);
    void finishInput();

    std::unique_ptr<AudioInput> input_;
    std::unique_ptr<WavWriter> writer_;
    PcmLevel level_;
};
