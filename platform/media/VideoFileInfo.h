#pragma once

#include "platform/media/MediaError.h"

#include <QSize>
#include <QString>
#include <optional>

// What a video file holds, read from its headers and packet index without decoding pictures.
struct VideoFileInfo {
    QString container;        // FFmpeg's name of the demuxer ("mov,mp4,m4a,3gp,3g2,mj2")
    QString videoCodec;       // "h264", "mpeg4"…; empty without pictures
    QString audioCodec;       // "aac", "pcm_s16le"…; empty without sound
    QSize size;               // as stored, before any rotation
    int rotationDegrees = 0;  // clockwise turn the picture needs to be seen upright
    qint64 durationMs = 0;
    qint64 videoFrames = 0;   // picture packets in the file
    int audioSampleRate = 0;
    int audioChannels = 0;

    // Fails for anything FFmpeg cannot open or that has neither pictures nor sound.
    [[nodiscard]] static std::optional<VideoFileInfo> read(const QString &path, MediaError *error = nullptr);
};
