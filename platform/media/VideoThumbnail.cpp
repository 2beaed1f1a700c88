/*
 * Decodes a video file up to its first picture, converts that to a 32-bit QImage and turns it
 * upright. firstFrame() does the work on the calling thread, and each failure leaves through
 * thumbnailFail(), which fills the optional error and returns no image. firstFrameAsync() runs the
 * same function in the background and hands over the outcome afterwards.
 */
#include "platform/media/VideoThumbnail.h"

#include "platform/foundation/Dispatch.h"
#include "platform/media/FfmpegSupport.h"

#include <QTransform>

#include <cmath>
#include <memory>

extern "C" {
#include <libavutil/display.h>
}

namespace {

std::optional<QImage> thumbnailFail(MediaError *error, const QString &why) {
    if (error) {
        *error = MediaError::badInput(why);
    }
    return std::nullopt;
}

// Changes the pixel format and keeps the size. BGRA byte order is how Format_RGB32 lies in memory
// on little-endian machines. The image's own bytesPerLine() is passed as the stride, and being a
// packed format it uses just the first of the four planes. A null image means that no scaler could
// be made.
QImage thumbnailToImage(const AVFrame *frame) {
    QImage image(frame->width, frame->height, QImage::Format_RGB32);
    ffmpeg::Scaler scaler(sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                         frame->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler) {
        return {};
    }
    uint8_t *dst[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int dstLines[4] = {int(image.bytesPerLine()), 0, 0, 0};
    sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, dst, dstLines);
    return image;
}

// Clockwise degrees from 0 to 359 that bring the picture upright. FFmpeg gives the angle
// counterclockwise and QTransform turns clockwise, hence the minus sign: -90 becomes 90, and 90
// becomes -90 and then 270. A matrix without a usable angle yields NaN, which counts as no
// rotation.
int thumbnailRotation(const AVStream *stream) {
    const uint8_t *matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (!matrix) {
        return 0;
    }
    const double angle = av_display_rotation_get(reinterpret_cast<const int32_t *>(matrix));
    return std::isfinite(angle) ? ((-int(std::lround(angle)) % 360) + 360) % 360 : 0;
}

}  // namespace

std::optional<QImage> VideoThumbnail::firstFrame(const QString &path, MediaError *error) {
    QString why;
    ffmpeg::InputContext input = ffmpeg::openInput(path, &why);
    if (!input) {
        return thumbnailFail(error, QStringLiteral("cannot read %1: %2").arg(path, why));
    }
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) {
        return thumbnailFail(error, QStringLiteral("%1 holds no pictures").arg(path));
    }
    ffmpeg::CodecContext decoder = ffmpeg::openDecoder(input->streams[index], &why);
    if (!decoder) {
        return thumbnailFail(error, QStringLiteral("cannot decode %1: %2").arg(path, why));
    }
    ffmpeg::Packet packet(av_packet_alloc());
    ffmpeg::Frame frame(av_frame_alloc());
    bool got = false;
    bool ended = false;
    // Feeds one packet per round and then asks for a picture. A decoder often needs several
    // packets before it gives one, and a packet it rejects is simply followed by the next. Packets
    // of other streams are dropped.
    while (!got && !ended) {
        const int rc = av_read_frame(input.get(), packet.get());
        if (rc < 0) {
            ended = true;
            // A null packet tells the decoder that the input has ended, so it releases pictures it
            // was holding back. The receive below still runs in this last round.
            avcodec_send_packet(decoder.get(), nullptr);  // the decoder may still hold the picture
        } else if (packet->stream_index == index) {
            avcodec_send_packet(decoder.get(), packet.get());
        }
        // Each read fills the packet with a new buffer reference, which has to be dropped before
        // the next read.
        av_packet_unref(packet.get());
        got = avcodec_receive_frame(decoder.get(), frame.get()) >= 0;
    }
    if (!got) {
        return thumbnailFail(error, QStringLiteral("%1 has no picture that decodes").arg(path));
    }
    QImage image = thumbnailToImage(frame.get());
    if (image.isNull()) {
        return thumbnailFail(error, QStringLiteral("cannot convert the picture of %1").arg(path));
    }
    // Quarter turns swap the sides: 1920x1080 turned by 90 comes out as 1080x1920.
    if (const int rotation = thumbnailRotation(input->streams[index]); rotation != 0) {
        image = image.transformed(QTransform().rotate(rotation));
    }
    if (error) {
        *error = MediaError::none();
    }
    return image;
}

void VideoThumbnail::firstFrameAsync(const QString &path,
                                     std::function<void(const QImage &image, const MediaError &error)> done) {
    struct Outcome {
        QImage image;
        MediaError error;
    };
    // Shared by both lambdas: the worker fills it and the completion reads it afterwards. On
    // failure the image stays null and the error tells why.
    auto outcome = std::make_shared<Outcome>();
    Dispatch::background(
        [path, outcome] {
            std::optional<QImage> image = firstFrame(path, &outcome->error);
            if (image) {
                outcome->image = *image;
            }
        },
        [outcome, done = std::move(done)] {
            if (done) {
                done(outcome->image, outcome->error);
            }
        });
}
