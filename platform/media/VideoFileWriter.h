#pragma once

#include "platform/media/MediaError.h"
#include "platform/media/PcmAudio.h"

#include <QSize>
#include <QString>
#include <memory>

class QImage;
struct AVFrame;

// Writes a video file with FFmpeg: H.264 pictures and AAC sound by default, the container taken
// from the file name (".mp4", ".mov"). The file is written beside its final name and moved there
// only by a successful finish(); a writer destroyed before that leaves nothing behind.
class VideoFileWriter final {
public:
    struct Settings {
        QSize size;                          // even width and height
        int framesPerSecond = 25;
        int audioSampleRate = 44100;         // 0: no sound track
        int audioChannels = 1;
        QString videoCodec = QStringLiteral("libx264");
        QString audioCodec = QStringLiteral("aac");
        int videoQuality = 23;               // x264 constant rate factor; lower is better
        bool fastStart = true;               // index at the front, so playing can start early
        int rotationDegrees = 0;             // clockwise turn a player applies to show it upright
    };

    VideoFileWriter();
    ~VideoFileWriter();
    VideoFileWriter(const VideoFileWriter &) = delete;
    VideoFileWriter &operator=(const VideoFileWriter &) = delete;

    [[nodiscard]] MediaError open(const QString &path, const Settings &settings);
    // The next picture, shown 1 / framesPerSecond after the previous one; scaled to the size.
    [[nodiscard]] MediaError writeFrame(const QImage &image);
    // A decoded picture in any pixel format, shown at `seconds` from the start. Pictures whose
    // time is not after the previous one are dropped.
    [[nodiscard]] MediaError writeFrame(const AVFrame *frame, double seconds);
    // Samples in any format; they follow the samples written before.
    [[nodiscard]] MediaError writeAudio(const PcmAudio &audio);
    [[nodiscard]] MediaError writeAudio(const AVFrame *frame);
    // Flushes the encoders, completes the file and moves it to its name.
    [[nodiscard]] MediaError finish();

    [[nodiscard]] qint64 framesWritten() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};
