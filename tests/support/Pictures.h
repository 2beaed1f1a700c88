#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

#include <memory>

class QSemaphore;

namespace ui {

// A PNG picture of one colour, as a server or a sender hands one over.
inline QByteArray pngOf(QSize size, const QColor &colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The pictures from outside the app that the picture bounds are tested with, made here. Each is
// of one colour, so that a picture of millions of pixels takes a few kilobytes.

// A PNG of 8-bit RGB, its rows interlaced or not (Qt writes no interlaced PNG), white or of
// `colour`.
[[nodiscard]] QByteArray rgbPng(QSize size, bool interlaced, QRgb colour = qRgb(255, 255, 255));
// A JPEG of one grey, baseline or progressive.
[[nodiscard]] QByteArray greyJpeg(QSize size, bool progressive);
// A GIF of one frame of `frame` pixels drawn on a logical screen of `screen`.
[[nodiscard]] QByteArray gifOnScreen(QSize screen, QSize frame);
// A WebP (lossy) or BMP picture, as Qt writes them.
[[nodiscard]] QByteArray writtenAs(QSize size, const char *format);
// `picture` (a PNG, JPEG, GIF or WebP) with its header claiming `size`: what a few bytes may claim.
[[nodiscard]] QByteArray claimingSize(QByteArray picture, QSize size);
// `image` in `format` ("png", "jpeg" ...) as Qt writes it: an RGB32 picture becomes a PNG of 8-bit
// colour, an Indexed8 one a palette PNG, an RGBX64 one a PNG of 16-bit channels.
[[nodiscard]] QByteArray encoded(const QImage &image, const char *format);
// `jpeg` with an EXIF block saying how it turns upright (1 to 8, as a camera writes it: 6 is a
// photo taken with the phone held upright, stored turned a quarter to the left).
[[nodiscard]] QByteArray withOrientation(const QByteArray &jpeg, int orientation);

// Both of the decoder's threads held busy until release() (or the end of the holder): what is
// asked meanwhile waits its turn in the queue.
class DecodingThreadsHeld {
public:
    DecodingThreadsHeld();
    ~DecodingThreadsHeld();
    DecodingThreadsHeld(const DecodingThreadsHeld &) = delete;
    DecodingThreadsHeld &operator=(const DecodingThreadsHeld &) = delete;
    void release();

private:
    std::shared_ptr<QSemaphore> release_;
    bool released_ = false;
};

}  // namespace ui
