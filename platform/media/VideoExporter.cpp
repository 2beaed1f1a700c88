/*
 * Turns a recorded take into an MP4 by decoding its best video and audio streams and feeding the
 * frames to a VideoFileWriter. Packets are read in file order and sent to the decoder of their
 * track, and at the end both decoders are emptied before the writer finishes. The result is then
 * read back and kept only if it holds H.264 video with at least one frame. The asynchronous form
 * runs the same steps through Dispatch and hands over the error.
 */
#include "platform/media/VideoExporter.h"

#include "platform/foundation/Dispatch.h"
#include "platform/media/FfmpegSupport.h"
#include "platform/media/VideoFileInfo.h"
#include "platform/media/VideoFileWriter.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <memory>

extern "C" {
#include <libavutil/display.h>
}

namespace {

constexpr int kExportDefaultFramesPerSecond = 30;
constexpr int kExportMaxFramesPerSecond = 60;

// Prefers the average rate and falls back to the stream's base rate, then to 30. The result is a
// whole number from 1 to 60: 30000/1001 gives 30, and 120 gives 60.
int exportFramesPerSecond(const AVStream *stream) {
    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) {
        return kExportDefaultFramesPerSecond;
    }
    return std::clamp(int(std::lround(av_q2d(rate))), 1, kExportMaxFramesPerSecond);
}

// FFmpeg gives the angle counterclockwise, so it is negated and brought into 0 to 359: -90 becomes
// 90, and 90 becomes -90 and then 270. A matrix without a valid angle counts as no rotation.
int exportRotation(const AVStream *stream) {
    const uint8_t *matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (!matrix) {
        return 0;
    }
    const double angle = av_display_rotation_get(reinterpret_cast<const int32_t *>(matrix));
    return std::isfinite(angle) ? ((-int(std::lround(angle)) % 360) + 360) % 360 : 0;
}

// One stream of the take with its decoder. A negative index means the stream is missing or left
// out, and then no packet matches it. startPts is the first picture's timestamp, from which the
// later ones are measured.
struct ExportTrack {
    int index = -1;
    ffmpeg::CodecContext decoder;
    qint64 startPts = AV_NOPTS_VALUE;
    qint64 frames = 0;
};

MediaError exportTranscode(const QString &takePath, const QString &mp4Path) {
    QString why;
    ffmpeg::InputContext input = ffmpeg::openInput(takePath, &why);
    if (!input) {
        return MediaError::badInput(QStringLiteral("cannot read the take: %1").arg(why));
    }
    ExportTrack video;
    ExportTrack audio;
    video.index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    audio.index = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (video.index < 0) {
        return MediaError::badInput(QStringLiteral("the take holds no pictures"));
    }
    video.decoder = ffmpeg::openDecoder(input->streams[video.index], &why);
    if (!video.decoder) {
        return MediaError::badInput(QStringLiteral("cannot decode the take: %1").arg(why));
    }
    if (audio.index >= 0) {
        audio.decoder = ffmpeg::openDecoder(input->streams[audio.index], &why);
        if (!audio.decoder) {
            audio.index = -1;  // pictures without their sound are still worth sending
        }
    }
    const AVStream *videoStream = input->streams[video.index];

    VideoFileWriter::Settings settings;
    // Clearing the lowest bit makes both sides even, as H.264 with 4:2:0 colour needs: 1081
    // becomes 1080. A side of 1 becomes 0 and is refused by the size check below.
    settings.size = QSize(video.decoder->width & ~1, video.decoder->height & ~1);
    settings.framesPerSecond = exportFramesPerSecond(videoStream);
    settings.rotationDegrees = exportRotation(videoStream);
    settings.videoQuality = 20;
    if (audio.index >= 0) {
        settings.audioSampleRate = audio.decoder->sample_rate;
        // Six channels are exported as two, and a count of 0 is taken as one.
        settings.audioChannels = std::clamp(audio.decoder->ch_layout.nb_channels, 1, 2);
    } else {
        settings.audioSampleRate = 0;
    }
    if (settings.size.isEmpty()) {
        return MediaError::badInput(QStringLiteral("the take's pictures have no size"));
    }
    VideoFileWriter writer;
    if (MediaError error = writer.open(mp4Path, settings); !error.ok()) {
        return error;
    }

    ffmpeg::Packet packet(av_packet_alloc());
    ffmpeg::Frame frame(av_frame_alloc());
    MediaError error;
    // Takes out every frame the decoder has ready. A decoder that wants more input, has ended or
    // fails just ends the loop; only an error of the writer is kept, and that ends the export.
    auto receive = [&](ExportTrack &track) {
        while (error.ok() && avcodec_receive_frame(track.decoder.get(), frame.get()) >= 0) {
            if (&track == &video) {
                qint64 pts = frame->best_effort_timestamp;
                double seconds;
                if (pts == AV_NOPTS_VALUE) {
                    // Without a timestamp the time comes from the count of frames so far: frame 45
                    // at 30 per second lies at 1.5 seconds.
                    seconds = double(track.frames) / settings.framesPerSecond;
                } else {
                    if (track.startPts == AV_NOPTS_VALUE) {
                        track.startPts = pts;
                    }
                    // Measured from the first picture, so the video starts at zero: with a time
                    // base of 1/90000, a start of 9000 and a timestamp of 99000 give 1.0 second.
                    seconds = double(pts - track.startPts) * av_q2d(videoStream->time_base);
                }
                error = writer.writeFrame(frame.get(), seconds);
            } else {
                error = writer.writeAudio(frame.get());
            }
            ++track.frames;
            av_frame_unref(frame.get());
        }
    };
    while (error.ok() && av_read_frame(input.get(), packet.get()) >= 0) {
        ExportTrack *track = packet->stream_index == video.index ? &video
                             : packet->stream_index == audio.index ? &audio
                                                                   : nullptr;
        // A packet the decoder refuses is skipped; a take with no picture at all fails below.
        if (track && avcodec_send_packet(track->decoder.get(), packet.get()) >= 0) {
            receive(*track);
        }
        // Needed for packets of other streams too: av_read_frame() does not release the previous
        // packet's data, which would leak.
        av_packet_unref(packet.get());
    }
    // A null packet tells the decoder that the input has ended, so it gives out the frames it
    // still holds back. Without this the last pictures or sounds could be missing.
    for (ExportTrack *track : {&video, &audio}) {
        if (error.ok() && track->index >= 0) {
            avcodec_send_packet(track->decoder.get(), nullptr);
            receive(*track);
        }
    }
    if (error.ok() && writer.framesWritten() == 0) {
        error = MediaError::badInput(QStringLiteral("the take has no picture that decodes"));
    }
    if (!error.ok()) {
        return error;  // the writer removes its unfinished file
    }
    return writer.finish();
}

}  // namespace

MediaError VideoExporter::exportToMp4(const QString &takePath, const QString &mp4Path) {
    // Compared as absolute paths, so a relative and a full spelling of one path match; the export
    // would otherwise write over the take it is reading.
    if (QFileInfo(takePath).absoluteFilePath() == QFileInfo(mp4Path).absoluteFilePath()) {
        return MediaError::badInput(QStringLiteral("the take and the export are the same file"));
    }
    if (MediaError error = exportTranscode(takePath, mp4Path); !error.ok()) {
        return error;
    }
    // Read the result back before calling it sent-ready.
    MediaError error;
    const std::optional<VideoFileInfo> info = VideoFileInfo::read(mp4Path, &error);
    if (!info || info->videoCodec != QLatin1String("h264") || info->videoFrames == 0) {
        // A file that fails the check is removed, so it is not mistaken for a finished export.
        QFile::remove(mp4Path);
        return MediaError::failed(QStringLiteral("the exported file does not read back"));
    }
    return MediaError::none();
}

void VideoExporter::exportToMp4Async(const QString &takePath, const QString &mp4Path,
                                     std::function<void(const MediaError &)> done) {
    // Shared by both closures: the work writes the error and the completion reads it. The paths
    // are captured as copies, so the caller's strings need not outlive this call.
    auto result = std::make_shared<MediaError>();
    Dispatch::background([=] { *result = exportToMp4(takePath, mp4Path); },
                         [result, done = std::move(done)] {
                             if (done) {
                                 done(*result);
                             }
                         });
}
