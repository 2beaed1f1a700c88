/*
 * Encodes pictures and sound with FFmpeg into a temporary file and renames it to the requested
 * name once it is complete. open() builds the encoders, tracks and header in a State object, which
 * the write calls and finish() then share. Pictures are scaled and sent straight to their encoder,
 * while sound goes through a resampler and a sample queue that cuts it into the frame size the
 * encoder wants. Both paths end in State::encode(), which hands packets to the muxer. A failed
 * write sets a flag that blocks later writes and makes finish() discard the file.
 */
#include "platform/media/VideoFileWriter.h"

#include "platform/media/FfmpegSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>

#include <cmath>
#include <cstdio>
#include <cstdlib>

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
}

namespace {

// Closes the file before freeing the context, because avformat_free_context() does not close the
// I/O handle.
struct WriterOutputDeleter {
    void operator()(AVFormatContext *context) const {
        if (context->pb) {
            avio_closep(&context->pb);
        }
        avformat_free_context(context);
    }
};
struct WriterFifoDeleter {
    void operator()(AVAudioFifo *fifo) const { av_audio_fifo_free(fifo); }
};

// Time units per second of the picture stream: a multiple of the frame rate, so frame times are
// exact, and small enough for MPEG-4 part 2 (16-bit time base).
constexpr int kWriterTicksPerFrame = 600;
// At 100 frames a second the time base is 1/60,000, which still fits 16 bits (65,535); 110 would
// need 66,000.
constexpr int kWriterMaxFramesPerSecond = 100;
// Samples per frame for encoders that set no frame size of their own, such as PCM; it also scales
// the first size of the sound queue.
constexpr int kWriterPcmChunk = 1024;

}  // namespace

// Holds what one output file needs from open() to finish(). The FFmpeg objects sit in owning
// pointers, except the scaler and the channel layout, which the destructor releases by hand.
struct VideoFileWriter::State {
    QString finalPath;
    QString tempPath;
    Settings settings;
    std::unique_ptr<AVFormatContext, WriterOutputDeleter> output;
    ffmpeg::CodecContext video;
    ffmpeg::CodecContext audio;
    // Both stream pointers belong to the output context and are invalid once that is reset.
    AVStream *videoStream = nullptr;
    AVStream *audioStream = nullptr;
    ffmpeg::Frame picture;
    ffmpeg::Frame sound;
    ffmpeg::Packet packet;
    SwsContext *scaler = nullptr;  // cached by sws_getCachedContext
    ffmpeg::Resampler resampler;
    int resamplerRate = 0;
    // -1 is no valid sample format, so it marks that no input has been seen yet.
    int resamplerFormat = -1;
    AVChannelLayout resamplerLayout{};
    std::unique_ptr<AVAudioFifo, WriterFifoDeleter> fifo;
    qint64 framesWritten = 0;
    // Starts below zero so that a first picture at time 0 passes the "later than the previous one"
    // test.
    qint64 lastPicturePts = -1;
    // Counts samples sent to the encoder, which is also the time of the next sound frame in units
    // of 1 / sample rate.
    qint64 soundPts = 0;
    // `failed` refuses more input but still lets finish() run and clean up; `done` means finish()
    // has run, whatever its result.
    bool failed = false;
    bool done = false;

    ~State() {
        sws_freeContext(scaler);
        av_channel_layout_uninit(&resamplerLayout);
    }

    // Makes the failure permanent for this writer: the write methods check the flag, and finish()
    // will not complete the file.
    MediaError fail(const QString &why) {
        failed = true;
        return MediaError::failed(why);
    }

    // Sends one frame and writes out the packets the encoder has ready, which may be none or
    // several since encoders hold frames back. A null frame starts the flush and brings out those
    // held packets; after that the encoder takes no more frames.
    MediaError encode(AVCodecContext *codec, AVStream *stream, const AVFrame *frame) {
        int rc = avcodec_send_frame(codec, frame);
        if (rc < 0 && rc != AVERROR_EOF) {
            return fail(QStringLiteral("encoding failed: %1").arg(ffmpeg::errorText(rc)));
        }
        for (;;) {
            rc = avcodec_receive_packet(codec, packet.get());
            // EAGAIN means the encoder wants another frame first, EOF that a flush has delivered
            // its last packet. Both end the loop normally.
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) {
                return MediaError::none();
            }
            if (rc < 0) {
                return fail(QStringLiteral("encoding failed: %1").arg(ffmpeg::errorText(rc)));
            }
            // The muxer may replace the stream's time base when the header is written, so encoder
            // times must be converted to the one now in force.
            av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The muxer takes over the packet's reference and leaves the packet blank, so the same
            // object can be filled again on the next turn.
            rc = av_interleaved_write_frame(output.get(), packet.get());
            if (rc < 0) {
                return fail(QStringLiteral("cannot write the video file: %1").arg(ffmpeg::errorText(rc)));
            }
        }
    }

    // Scales a picture into the shared frame and encodes it. A time that does not lie after the
    // previous one is skipped as a success and not counted, since encoders and muxers need rising
    // times.
    MediaError encodePicture(const uint8_t *const data[], const int lineSizes[], int width, int height,
                             AVPixelFormat format, qint64 pts) {
        if (pts <= lastPicturePts) {
            return MediaError::none();
        }
        // Reuses the scaler while the input size and format stay the same; a change frees it and
        // builds a new one, so sources may vary from picture to picture.
        scaler = sws_getCachedContext(scaler, width, height, format, video->width, video->height,
                                      video->pix_fmt, SWS_BILINEAR, nullptr, nullptr, nullptr);
        // The encoder may still hold a reference to the previous picture's buffer. This call then
        // gives the frame a buffer of its own, so scaling does not overwrite a picture waiting to
        // be encoded.
        if (!scaler || av_frame_make_writable(picture.get()) < 0) {
            return fail(QStringLiteral("cannot convert the picture"));
        }
        sws_scale(scaler, data, lineSizes, 0, height, picture->data, picture->linesize);
        picture->pts = pts;
        lastPicturePts = pts;
        ++framesWritten;
        return encode(video.get(), videoStream, picture.get());
    }

    int soundFrameSize() const {
        return audio->frame_size > 0 ? audio->frame_size : kWriterPcmChunk;
    }

    // Encodes whole frames from the queue; with `all`, the rest too.
    MediaError encodeQueuedSound(bool all) {
        const int frameSize = soundFrameSize();
        // With frames of 1024 and 2500 samples queued, two frames go out and 452 samples wait for
        // more sound. With `all` set, a last frame of 452 follows. A short frame is acceptable to
        // the encoder only at the end, so `all` belongs in finish().
        while (av_audio_fifo_size(fifo.get()) >= frameSize || (all && av_audio_fifo_size(fifo.get()) > 0)) {
            const int n = std::min(frameSize, av_audio_fifo_size(fifo.get()));
            // Gives up the last buffer, which the encoder may still be using, and resets the
            // frame's fields; that is why they are set again on each turn.
            av_frame_unref(sound.get());
            sound->nb_samples = n;
            sound->format = audio->sample_fmt;
            sound->sample_rate = audio->sample_rate;
            av_channel_layout_copy(&sound->ch_layout, &audio->ch_layout);
            if (av_frame_get_buffer(sound.get(), 0) < 0
                || av_audio_fifo_read(fifo.get(), reinterpret_cast<void **>(sound->data), n) != n) {
                return fail(QStringLiteral("cannot queue the sound"));
            }
            // The time is the index of the frame's first sample: 0, 1024, 2048 and so on for full
            // frames of 1024. Sound therefore runs without gaps, whatever times the input frames
            // carried.
            sound->pts = soundPts;
            soundPts += n;
            if (MediaError error = encode(audio.get(), audioStream, sound.get()); !error.ok()) {
                return error;
            }
        }
        return MediaError::none();
    }

    // Converts samples (a null frame flushes the converter) into the encoder's format and queue.
    MediaError queueSound(const AVFrame *frame) {
        if (frame) {
            // The converter is kept only while rate, sample format and channel layout all match
            // the last input, because it is set up for exactly one combination.
            const bool sameInput = resampler && frame->sample_rate == resamplerRate && frame->format == resamplerFormat
                && av_channel_layout_compare(&frame->ch_layout, &resamplerLayout) == 0;
            if (!sameInput) {
                SwrContext *raw = nullptr;
                if (swr_alloc_set_opts2(&raw, &audio->ch_layout, audio->sample_fmt, audio->sample_rate,
                                        const_cast<AVChannelLayout *>(&frame->ch_layout), AVSampleFormat(frame->format),
                                        frame->sample_rate, 0,
                                        nullptr) < 0) {
                    swr_free(&raw);
                    return fail(QStringLiteral("cannot convert the sound"));
                }
                // Ownership passes before swr_init(), so a failed start does not leak the
                // converter.
                resampler.reset(raw);
                if (swr_init(raw) < 0) {
                    return fail(QStringLiteral("cannot convert the sound"));
                }
                resamplerRate = frame->sample_rate;
                resamplerFormat = frame->format;
                av_channel_layout_uninit(&resamplerLayout);
                av_channel_layout_copy(&resamplerLayout, &frame->ch_layout);
            }
        } else if (!resampler) {
            // A flush without earlier sound has no converter and nothing to bring out.
            return MediaError::none();
        }
        // An upper bound for the output, including samples the converter still holds from earlier
        // calls. When flushing, zero means that nothing is held back.
        const int room = swr_get_out_samples(resampler.get(), frame ? frame->nb_samples : 0);
        if (room <= 0) {
            return MediaError::none();
        }
        ffmpeg::Frame converted(av_frame_alloc());
        converted->nb_samples = room;
        converted->format = audio->sample_fmt;
        converted->sample_rate = audio->sample_rate;
        av_channel_layout_copy(&converted->ch_layout, &audio->ch_layout);
        if (av_frame_get_buffer(converted.get(), 0) < 0) {
            return fail(QStringLiteral("out of memory"));
        }
        // Null input with a count of 0 drains the samples delayed by rate conversion. The result
        // can be smaller than `room`, so only `got` samples enter the queue.
        const int got = swr_convert(resampler.get(), converted->data, room,
                                    frame ? const_cast<const uint8_t **>(frame->extended_data) : nullptr,
                                    frame ? frame->nb_samples : 0);
        if (got < 0) {
            return fail(QStringLiteral("cannot convert the sound"));
        }
        if (got > 0 && av_audio_fifo_write(fifo.get(), reinterpret_cast<void **>(converted->data), got) != got) {
            return fail(QStringLiteral("cannot queue the sound"));
        }
        return encodeQueuedSound(false);
    }
};

VideoFileWriter::VideoFileWriter() = default;

// Without a finish() the temporary file is still there: it is closed first and then removed. After
// finish() it has already been dealt with, so it is left alone.
VideoFileWriter::~VideoFileWriter() {
    if (state_ && !state_->done) {
        state_->output.reset();
        QFile::remove(state_->tempPath);
    }
}

// Works on a local State and stores it in the member as the last step, so a failed open() leaves
// the writer closed and free to be opened again. Within it the order matters: encoders are opened
// before their parameters are copied to the tracks, and the tracks must be complete before the
// header is written.
MediaError VideoFileWriter::open(const QString &path, const Settings &settings) {
    if (state_) {
        return MediaError::busy(QStringLiteral("the writer is already open"));
    }
    ffmpeg::quietLogs();
    const bool hasVideo = settings.size.isValid() && !settings.size.isEmpty();
    const bool hasAudio = settings.audioSampleRate > 0;
    // An invalid or empty size means no picture track, and a sample rate of 0 no sound track; at
    // least one must be present. Width and height must be even because 4:2:0 pictures store colour
    // at half size both ways. The frame rate is checked even for sound alone.
    if ((!hasVideo && !hasAudio) || (hasVideo && (settings.size.width() % 2 || settings.size.height() % 2))
        || settings.framesPerSecond <= 0 || settings.framesPerSecond > kWriterMaxFramesPerSecond
        || (hasAudio && (settings.audioChannels < 1 || settings.audioChannels > 2))) {
        return MediaError::badInput(QStringLiteral("unusable video settings"));
    }
    auto state = std::make_unique<State>();
    state->settings = settings;
    state->finalPath = QFileInfo(path).absoluteFilePath();
    const QFileInfo target(state->finalPath);
    // The temporary name lies in the target's own folder, so the final rename stays on one file
    // system. The random number, padded to 8 hex digits, keeps writers of the same target apart:
    // "clip.mp4" might become ".clip.mp4.0000beef.part".
    state->tempPath = QStringLiteral("%1/.%2.%3.part")
                          .arg(target.absolutePath(), target.fileName())
                          .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));

    // The container is guessed from the final name, as the ".part" ending of the temporary one
    // says nothing about the format.
    const AVOutputFormat *container = av_guess_format(nullptr, state->finalPath.toUtf8().constData(), nullptr);
    if (!container) {
        return MediaError::badInput(QStringLiteral("no container for %1").arg(target.fileName()));
    }
    AVFormatContext *rawOutput = nullptr;
    if (avformat_alloc_output_context2(&rawOutput, container, nullptr, state->tempPath.toUtf8().constData()) < 0) {
        return MediaError::failed(QStringLiteral("cannot set up %1").arg(target.fileName()));
    }
    state->output.reset(rawOutput);
    // Such containers keep codec headers once in the file header instead of in the packets. The
    // encoder must be told before avcodec_open2(), which produces those headers.
    const bool globalHeader = container->flags & AVFMT_GLOBALHEADER;

    if (hasVideo) {
        const AVCodec *codec = avcodec_find_encoder_by_name(settings.videoCodec.toUtf8().constData());
        if (!codec || codec->type != AVMEDIA_TYPE_VIDEO) {
            return MediaError::unavailable(QStringLiteral("no %1 encoder").arg(settings.videoCodec));
        }
        state->video.reset(avcodec_alloc_context3(codec));
        AVCodecContext *c = state->video.get();
        c->width = settings.size.width();
        c->height = settings.size.height();
        // 25 frames a second give a time base of 1/15,000, so picture number 3, counted from 0,
        // has time 1800, exactly 0.12 s.
        c->time_base = AVRational{1, settings.framesPerSecond * kWriterTicksPerFrame};
        c->framerate = AVRational{settings.framesPerSecond, 1};
        // Asks for a key frame at least once per second of pictures at the nominal rate, which
        // bounds how far a seek has to decode.
        c->gop_size = settings.framesPerSecond;
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        // Prefers 4:2:0, which players widely support, and takes the encoder's first listed format
        // if that is not offered. Encoders without a list keep 4:2:0.
        if (codec->pix_fmts) {
            bool yuv420 = false;
            for (const AVPixelFormat *f = codec->pix_fmts; *f != AV_PIX_FMT_NONE; ++f) {
                yuv420 = yuv420 || *f == AV_PIX_FMT_YUV420P;
            }
            if (!yuv420) {
                c->pix_fmt = codec->pix_fmts[0];
            }
        }
        if (globalHeader) {
            c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
        // "preset" and "crf" are private options of x264, so other encoders are steered by a fixed
        // 2 Mbit/s and videoQuality has no effect on them.
        if (settings.videoCodec == QLatin1String("libx264")) {
            av_opt_set(c->priv_data, "preset", "veryfast", 0);
            av_opt_set_double(c->priv_data, "crf", settings.videoQuality, 0);
        } else {
            c->bit_rate = 2'000'000;
        }
        int rc = avcodec_open2(c, codec, nullptr);
        if (rc < 0) {
            return MediaError::failed(QStringLiteral("cannot start the %1 encoder: %2")
                                          .arg(settings.videoCodec, ffmpeg::errorText(rc)));
        }
        state->videoStream = avformat_new_stream(rawOutput, nullptr);
        if (!state->videoStream || avcodec_parameters_from_context(state->videoStream->codecpar, c) < 0) {
            return MediaError::failed(QStringLiteral("cannot add the picture track"));
        }
        state->videoStream->time_base = c->time_base;
        state->videoStream->avg_frame_rate = c->framerate;
        // Whole turns need no matrix. Otherwise the 3x3 matrix goes on the track before the header
        // is written; the sign matches VideoFileInfo::read(), so a turn of 90 is stored as -90 and
        // read back as 90.
        if (settings.rotationDegrees % 360 != 0) {
            auto *matrix = reinterpret_cast<int32_t *>(
                av_stream_new_side_data(state->videoStream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
            if (!matrix) {
                return MediaError::failed(QStringLiteral("out of memory"));
            }
            av_display_rotation_set(matrix, -settings.rotationDegrees);  // counter-clockwise angle
        }
        state->picture.reset(av_frame_alloc());
        state->picture->format = c->pix_fmt;
        state->picture->width = c->width;
        state->picture->height = c->height;
        if (av_frame_get_buffer(state->picture.get(), 0) < 0) {
            return MediaError::failed(QStringLiteral("out of memory"));
        }
    }

    if (hasAudio) {
        const AVCodec *codec = avcodec_find_encoder_by_name(settings.audioCodec.toUtf8().constData());
        if (!codec || codec->type != AVMEDIA_TYPE_AUDIO) {
            return MediaError::unavailable(QStringLiteral("no %1 encoder").arg(settings.audioCodec));
        }
        state->audio.reset(avcodec_alloc_context3(codec));
        AVCodecContext *c = state->audio.get();
        c->sample_rate = settings.audioSampleRate;
        // An encoder with a fixed list of rates (AAC) gets the nearest one; samples are converted.
        if (codec->supported_samplerates) {
            int nearest = 0;
            for (const int *rate = codec->supported_samplerates; *rate != 0; ++rate) {
                // The list ends with 0, and `nearest` uses 0 for "none yet". For a wish of 40,000
                // and a list of 48,000, 44,100 and 32,000 the distances are 8000, 4100 and 8000,
                // so 44,100 wins. On a tie the earlier entry stays.
                if (nearest == 0 || std::abs(*rate - settings.audioSampleRate) < std::abs(nearest - settings.audioSampleRate)) {
                    nearest = *rate;
                }
            }
            c->sample_rate = nearest;
        }
        av_channel_layout_default(&c->ch_layout, settings.audioChannels);
        // Input need not match this format, since queueSound() converts to whatever is chosen
        // here.
        c->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
        c->time_base = AVRational{1, c->sample_rate};
        c->bit_rate = 64'000 * settings.audioChannels;
        if (globalHeader) {
            c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
        int rc = avcodec_open2(c, codec, nullptr);
        if (rc < 0) {
            return MediaError::failed(QStringLiteral("cannot start the %1 encoder: %2")
                                          .arg(settings.audioCodec, ffmpeg::errorText(rc)));
        }
        state->audioStream = avformat_new_stream(rawOutput, nullptr);
        if (!state->audioStream || avcodec_parameters_from_context(state->audioStream->codecpar, c) < 0) {
            return MediaError::failed(QStringLiteral("cannot add the sound track"));
        }
        state->audioStream->time_base = c->time_base;
        state->sound.reset(av_frame_alloc());
        // Room for 4096 samples to begin with; the FIFO grows by itself when more is written.
        state->fifo.reset(av_audio_fifo_alloc(c->sample_fmt, c->ch_layout.nb_channels, kWriterPcmChunk * 4));
        if (!state->sound || !state->fifo) {
            return MediaError::failed(QStringLiteral("out of memory"));
        }
    }

    state->packet.reset(av_packet_alloc());
    // The disk is touched only from here on, so refused settings or a missing encoder leave no
    // folder or file behind.
    if (!QDir().mkpath(target.absolutePath())) {
        return MediaError::failed(QStringLiteral("cannot create the folder of %1").arg(target.fileName()));
    }
    int rc = avio_open(&rawOutput->pb, state->tempPath.toUtf8().constData(), AVIO_FLAG_WRITE);
    if (rc < 0) {
        return MediaError::failed(QStringLiteral("cannot write %1: %2").arg(target.fileName(), ffmpeg::errorText(rc)));
    }
    AVDictionary *options = nullptr;
    // With this flag the MP4 muxer moves the index to the front while writing the trailer, which
    // rewrites the file and makes finish() take longer for large ones.
    if (settings.fastStart && QByteArray(container->name).contains("mp4")) {
        av_dict_set(&options, "movflags", "+faststart", 0);
    }
    rc = avformat_write_header(rawOutput, &options);
    av_dict_free(&options);
    if (rc < 0) {
        // The State is not yet in the member, so the destructor would not remove this file; it has
        // to be closed and deleted here.
        state->output.reset();
        QFile::remove(state->tempPath);
        return MediaError::failed(QStringLiteral("cannot write %1: %2").arg(target.fileName(), ffmpeg::errorText(rc)));
    }
    state_ = std::move(state);
    return MediaError::none();
}

MediaError VideoFileWriter::writeFrame(const QImage &image) {
    if (!state_ || state_->failed || state_->done || !state_->video) {
        return MediaError::failed(QStringLiteral("the writer takes no pictures"));
    }
    if (image.isNull()) {
        return MediaError::badInput(QStringLiteral("empty picture"));
    }
    // Format_RGB32 lies in memory as blue, green, red, filler on little-endian machines, which is
    // what AV_PIX_FMT_BGRA describes.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const uint8_t *data[4] = {rgb.constBits(), nullptr, nullptr, nullptr};
    const int lineSizes[4] = {int(rgb.bytesPerLine()), 0, 0, 0};
    // The time follows from the number of pictures accepted so far: at 25 frames a second the
    // third picture gets 2 * 600 = 1200, or 0.08 s.
    const qint64 pts = state_->framesWritten * kWriterTicksPerFrame;
    return state_->encodePicture(data, lineSizes, rgb.width(), rgb.height(), AV_PIX_FMT_BGRA, pts);
}

MediaError VideoFileWriter::writeFrame(const AVFrame *frame, double seconds) {
    if (!state_ || state_->failed || state_->done || !state_->video) {
        return MediaError::failed(QStringLiteral("the writer takes no pictures"));
    }
    // An unusable picture or time is skipped without an error, so one bad frame does not end an
    // export.
    if (!frame || frame->width <= 0 || frame->height <= 0 || !std::isfinite(seconds) || seconds < 0) {
        return MediaError::none();
    }
    // Converts seconds to time base units: 0.04 s at 25 frames a second is 0.04 * 15,000 = 600.
    const qint64 pts = std::llround(seconds * state_->video->time_base.den / state_->video->time_base.num);
    return state_->encodePicture(frame->data, frame->linesize, frame->width, frame->height,
                                 AVPixelFormat(frame->format), pts);
}

// Wraps the interleaved 16-bit samples in a frame without copying them. The frame does not own the
// data, so freeing it leaves the caller's samples intact.
MediaError VideoFileWriter::writeAudio(const PcmAudio &audio) {
    if (!audio.format.isValid() || audio.samples.isEmpty()) {
        return MediaError::none();
    }
    ffmpeg::Frame frame(av_frame_alloc());
    frame->nb_samples = int(audio.frameCount());
    frame->format = AV_SAMPLE_FMT_S16;
    frame->sample_rate = audio.format.sampleRate;
    av_channel_layout_default(&frame->ch_layout, audio.format.channels);
    frame->data[0] = reinterpret_cast<uint8_t *>(const_cast<char *>(audio.samples.constData()));
    frame->extended_data = frame->data;
    frame->linesize[0] = int(audio.samples.size());
    return writeAudio(frame.get());
}

MediaError VideoFileWriter::writeAudio(const AVFrame *frame) {
    if (!state_ || state_->failed || state_->done || !state_->audio) {
        return MediaError::failed(QStringLiteral("the writer takes no sound"));
    }
    if (!frame || frame->nb_samples <= 0) {
        return MediaError::none();
    }
    return state_->queueSound(frame);
}

// Drains the stages in the order data flows through them: picture encoder, then resampler, sample
// queue and sound encoder. The trailer comes last because the index must cover every packet. The
// call works once; after success or failure the writer is done.
MediaError VideoFileWriter::finish() {
    if (!state_ || state_->done) {
        return MediaError::failed(QStringLiteral("the writer is not open"));
    }
    State &s = *state_;
    MediaError error;
    if (!s.failed && s.video) {
        error = s.encode(s.video.get(), s.videoStream, nullptr);
    }
    if (error.ok() && !s.failed && s.audio) {
        error = s.queueSound(nullptr);
        if (error.ok()) {
            error = s.encodeQueuedSound(true);
        }
        if (error.ok()) {
            error = s.encode(s.audio.get(), s.audioStream, nullptr);
        }
    }
    // An earlier write already reported the cause, so a general error is enough to keep the
    // incomplete file from being published.
    if (error.ok() && s.failed) {
        error = MediaError::failed(QStringLiteral("the video file was not written"));
    }
    if (error.ok()) {
        const int rc = av_write_trailer(s.output.get());
        if (rc < 0) {
            error = MediaError::failed(QStringLiteral("cannot complete the video file: %1").arg(ffmpeg::errorText(rc)));
        }
    }
    // Buffered output can fail as late as the flush or the close, on a full disk for example, so
    // both are checked before the file gets its final name.
    if (error.ok() && s.output->pb) {
        avio_flush(s.output->pb);
        if (s.output->pb->error < 0) {
            error = MediaError::failed(QStringLiteral("cannot complete the video file: %1").arg(ffmpeg::errorText(s.output->pb->error)));
        }
        if (avio_closep(&s.output->pb) < 0 && error.ok()) {
            error = MediaError::failed(QStringLiteral("cannot complete the video file"));
        }
    }
    // The file must be closed before it is renamed or removed. On the error paths above it may
    // still be open, and this reset closes it.
    s.output.reset();
    s.done = true;
    // On POSIX systems the rename replaces an existing target in one step, so a reader finds
    // either the old file or the complete new one.
    if (error.ok() && std::rename(QFile::encodeName(s.tempPath).constData(), QFile::encodeName(s.finalPath).constData()) != 0) {
        error = MediaError::failed(QStringLiteral("cannot move the video file into place"));
    }
    if (!error.ok()) {
        QFile::remove(s.tempPath);
    }
    return error;
}

// Counts pictures handed on for encoding, without those dropped for their time, and stays readable
// after finish().
qint64 VideoFileWriter::framesWritten() const {
    return state_ ? state_->framesWritten : 0;
}
