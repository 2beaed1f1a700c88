/*
 * Opens a media file through FFmpeg, picks its best picture and sound streams, and copies their
 * header fields into a VideoFileInfo. The picture packets are then counted by reading the file to
 * its end, so the cost grows with file length. Failures pass through one helper that fills the
 * optional error and returns an empty result.
 */
#include "platform/media/VideoFileInfo.h"

#include "platform/media/FfmpegSupport.h"

#include <cmath>

extern "C" {
#include <libavutil/display.h>
}

namespace {

std::optional<VideoFileInfo> videoInfoFail(MediaError *error, const QString &why) {
    if (error) {
        *error = MediaError::badInput(why);
    }
    return std::nullopt;
}

}  // namespace

std::optional<VideoFileInfo> VideoFileInfo::read(const QString &path, MediaError *error) {
    QString why;
    ffmpeg::InputContext input = ffmpeg::openInput(path, &why);
    if (!input) {
        return videoInfoFail(error, QStringLiteral("cannot read %1: %2").arg(path, why));
    }
    VideoFileInfo info;
    info.container = QString::fromUtf8(input->iformat->name);
    const int videoIndex = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audioIndex = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (videoIndex < 0 && audioIndex < 0) {
        return videoInfoFail(error, QStringLiteral("%1 holds neither pictures nor sound").arg(path));
    }
    if (videoIndex >= 0) {
        const AVStream *stream = input->streams[videoIndex];
        info.videoCodec = QString::fromUtf8(avcodec_get_name(stream->codecpar->codec_id));
        info.size = QSize(stream->codecpar->width, stream->codecpar->height);
        if (const uint8_t *matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr)) {
            // The matrix gives the counter-clockwise angle that undoes the stored turn.
            const double angle = av_display_rotation_get(reinterpret_cast<const int32_t *>(matrix));
            if (std::isfinite(angle)) {
                // Negating gives the clockwise turn, and adding 360 keeps it in 0 to 359: an angle
                // of -90 becomes 90, and an angle of 90 becomes -90, then 270.
                info.rotationDegrees = ((-int(std::lround(angle)) % 360) + 360) % 360;
            }
        }
    }
    if (audioIndex >= 0) {
        const AVStream *stream = input->streams[audioIndex];
        info.audioCodec = QString::fromUtf8(avcodec_get_name(stream->codecpar->codec_id));
        info.audioSampleRate = stream->codecpar->sample_rate;
        info.audioChannels = stream->codecpar->ch_layout.nb_channels;
    }
    // An unknown duration is a negative marker in FFmpeg, so durationMs then stays 0. Known values
    // are in microseconds: 2,500,999 becomes 2500.
    if (input->duration > 0) {
        info.durationMs = input->duration / (AV_TIME_BASE / 1000);
    }
    if (videoIndex >= 0) {
        ffmpeg::Packet packet(av_packet_alloc());
        while (av_read_frame(input.get(), packet.get()) >= 0) {
            if (packet->stream_index == videoIndex) {
                ++info.videoFrames;
            }
            // Each packet read holds a reference that must be dropped before the next read reuses
            // the object.
            av_packet_unref(packet.get());
        }
    }
    // Clears an error the caller may have kept from an earlier call.
    if (error) {
        *error = MediaError::none();
    }
    return info;
}
