/*
 * Wraps FFmpeg's C objects in unique_ptr types and opens inputs and decoders with them, so early
 * returns free what was allocated. openInput() comes first, since openDecoder() needs one of its
 * streams. Both write the failure text through `why` without checking it, so it must point to a
 * string.
 */
#pragma once

// Ownership and error texts for the FFmpeg objects the media classes use.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <QString>
#include <memory>

namespace ffmpeg {

struct InputContextDeleter {
    // FFmpeg's free functions here take the address of a pointer and null it; that clears only
    // this local copy, which is enough because unique_ptr drops its own.
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};
struct CodecContextDeleter {
    void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};
struct FrameDeleter {
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
struct ResamplerDeleter {
    void operator()(SwrContext *context) const { swr_free(&context); }
};
struct ScalerDeleter {
    // Unlike the others, this one takes the pointer itself.
    void operator()(SwsContext *context) const { sws_freeContext(context); }
};

using InputContext = std::unique_ptr<AVFormatContext, InputContextDeleter>;
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;
using Packet = std::unique_ptr<AVPacket, PacketDeleter>;
using Resampler = std::unique_ptr<SwrContext, ResamplerDeleter>;
using Scaler = std::unique_ptr<SwsContext, ScalerDeleter>;

// FFmpeg's encoders chat on standard error; only errors are worth a line.
inline void quietLogs() {
    // The static initialiser runs once, so later calls do not set the log level again.
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_ERROR);
        return true;
    }();
    (void)quiet;
}

inline QString errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// Opens a media file and reads its stream layout; null with `why` set on failure.
inline InputContext openInput(const QString &path, QString *why) {
    quietLogs();
    AVFormatContext *raw = nullptr;
    int rc = avformat_open_input(&raw, path.toUtf8().constData(), nullptr, nullptr);
    if (rc < 0) {
        *why = errorText(rc);
        return nullptr;
    }
    // Ownership starts only after a successful open, because avformat_open_input() frees the
    // context itself when it fails. From here on, a failure to read the streams closes the file on
    // return.
    InputContext input(raw);
    rc = avformat_find_stream_info(raw, nullptr);
    if (rc < 0) {
        *why = errorText(rc);
        return nullptr;
    }
    return input;
}

// A decoder for one stream of an open input; null with `why` set on failure.
inline CodecContext openDecoder(const AVStream *stream, QString *why) {
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        *why = QStringLiteral("no decoder for %1").arg(QString::fromUtf8(avcodec_get_name(stream->codecpar->codec_id)));
        return nullptr;
    }
    CodecContext context(avcodec_alloc_context3(codec));
    if (!context) {
        *why = QStringLiteral("out of memory");
        return nullptr;
    }
    int rc = avcodec_parameters_to_context(context.get(), stream->codecpar);
    if (rc >= 0) {
        // Tells the decoder the unit of the packet timestamps; set before the codec is opened.
        context->pkt_timebase = stream->time_base;
        rc = avcodec_open2(context.get(), codec, nullptr);
    }
    // Catches both a failed parameter copy, which skips the open, and a failed open.
    if (rc < 0) {
        *why = errorText(rc);
        return nullptr;
    }
    return context;
}

}  // namespace ffmpeg
