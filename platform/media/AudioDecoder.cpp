/*
 * Turns a sound file into 16-bit samples in memory, choosing the decoder by the file's first
 * bytes. Files with the AMR-NB header go to the AMR codec, others through FFmpeg: demuxer,
 * decoder, resampler, then one growing buffer. At the end the decoder is flushed before the
 * resampler, since the decoder's last frames still pass through it. Too much sound fails the whole
 * file rather than giving a shortened result.
 */
#include "platform/media/AudioDecoder.h"

#include "platform/media/AmrCodec.h"
#include "platform/media/FfmpegSupport.h"

#include <QFile>

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace {

std::optional<PcmAudio> decoderFail(MediaError *error, MediaError reason) {
    if (error) {
        *error = std::move(reason);
    }
    return std::nullopt;
}

// Converts a decoded frame (or, with a null frame, what the resampler still holds) and appends
// it. False when the sound has grown past the limit.
bool decoderAppend(SwrContext *resampler, const AVFrame *frame, const PcmFormat &format, QByteArray &out) {
    const int inSamples = frame ? frame->nb_samples : 0;
    // This is an upper bound on the output: the buffer grows by it first and shrinks to the real
    // count after the conversion.
    const int room = swr_get_out_samples(resampler, inSamples);
    if (room <= 0) {
        return true;
    }
    const qsizetype before = out.size();
    out.resize(before + qsizetype(room) * format.bytesPerFrame());
    // Taken after the resize, which may move the buffer. One pointer is enough because the output
    // is interleaved.
    auto *dst = reinterpret_cast<uint8_t *>(out.data() + before);
    const int got = swr_convert(resampler, &dst, room,
                                frame ? const_cast<const uint8_t **>(frame->extended_data) : nullptr, inSamples);
    // A negative result is an error code; counted as zero, it leaves the buffer at its earlier
    // length.
    out.resize(before + qsizetype(std::max(got, 0)) * format.bytesPerFrame());
    return out.size() <= AudioDecoder::kMaxDecodedBytes;
}

std::optional<PcmAudio> decodeWithFfmpeg(const QString &path, MediaError *error) {
    QString why;
    ffmpeg::InputContext input = ffmpeg::openInput(path, &why);
    if (!input) {
        // Both values go into one arg call, so a "%2" inside the path is not mistaken for the
        // second marker.
        return decoderFail(error, MediaError::badInput(QStringLiteral("cannot read %1: %2").arg(path, why)));
    }
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) {
        return decoderFail(error, MediaError::badInput(QStringLiteral("%1 holds no sound").arg(path)));
    }
    ffmpeg::CodecContext decoder = ffmpeg::openDecoder(input->streams[index], &why);
    if (!decoder) {
        return decoderFail(error, MediaError::badInput(QStringLiteral("cannot decode %1: %2").arg(path, why)));
    }
    // Keeps the source rate, and mono or stereo as they are; sound with more channels, such as 6,
    // is mixed down to 2.
    PcmFormat format{decoder->sample_rate, std::min(decoder->ch_layout.nb_channels, 2)};
    if (!format.isValid()) {
        return decoderFail(error, MediaError::badInput(QStringLiteral("%1 has no usable sound format").arg(path)));
    }
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, format.channels);
    SwrContext *rawResampler = nullptr;
    int rc = swr_alloc_set_opts2(&rawResampler, &outLayout, AV_SAMPLE_FMT_S16, format.sampleRate,
                                 &decoder->ch_layout, decoder->sample_fmt, decoder->sample_rate, 0, nullptr);
    // Owned before the checks, so a failed setup frees it too. If the allocation failed, the test
    // of rc keeps swr_init from running on null.
    ffmpeg::Resampler resampler(rawResampler);
    if (rc < 0 || swr_init(resampler.get()) < 0) {
        return decoderFail(error, MediaError::failed(QStringLiteral("cannot convert the sound of %1").arg(path)));
    }

    QByteArray samples;
    ffmpeg::Packet packet(av_packet_alloc());
    ffmpeg::Frame frame(av_frame_alloc());
    bool tooLong = false;
    auto drain = [&] {
        // One packet can yield several frames, so this runs until the decoder wants more input or
        // has ended, or the limit is passed.
        while (!tooLong && avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
            tooLong = !decoderAppend(resampler.get(), frame.get(), format, samples);
            av_frame_unref(frame.get());
        }
    };
    while (!tooLong && av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == index) {
            // A damaged packet is skipped, as a player would; the rest of the sound still plays.
            if (avcodec_send_packet(decoder.get(), packet.get()) >= 0) {
                drain();
            }
        }
        av_packet_unref(packet.get());
    }
    // A null packet tells the decoder that the input is over, which releases the frames it was
    // holding back.
    avcodec_send_packet(decoder.get(), nullptr);
    drain();
    if (!tooLong) {
        tooLong = !decoderAppend(resampler.get(), nullptr, format, samples);
    }
    if (tooLong) {
        return decoderFail(error, MediaError::badInput(QStringLiteral("%1 is too long to play").arg(path)));
    }
    if (samples.isEmpty()) {
        return decoderFail(error, MediaError::badInput(QStringLiteral("%1 holds no sound").arg(path)));
    }
    if (error) {
        *error = MediaError::none();
    }
    return PcmAudio{format, samples};
}

}  // namespace

std::optional<PcmAudio> AudioDecoder::decodeFile(const QString &path, MediaError *error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return decoderFail(error, MediaError::badInput(QStringLiteral("cannot open %1").arg(path)));
    }
    // Peeking leaves the position at the start, so the codec still receives the header it checks
    // for. A file starting "#!AMR-WB" differs at the sixth byte and goes to FFmpeg; a damaged
    // AMR-NB file is refused without a second try there.
    if (file.peek(sizeof(AmrCodec::kMagic) - 1) == QByteArray(AmrCodec::kMagic)) {
        return AmrCodec::decode(file.readAll(), error);
    }
    file.close();
    return decodeWithFfmpeg(path, error);
}
