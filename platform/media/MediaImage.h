#pragma once

#include <QImage>
#include <QSize>

// How a stored bitmap must be turned to be seen upright, as cameras tag their pictures.
// The numbering is the phone platform's (up 0 ... right-mirrored 7), not the EXIF one.
enum class ImageOrientation {
    Up = 0,
    Down = 1,
    Left = 2,
    Right = 3,
    UpMirrored = 4,
    DownMirrored = 5,
    LeftMirrored = 6,
    RightMirrored = 7,
};

// A picture as the album or the camera hands it over: the bitmap as stored plus its orientation tag
// (the album hands its pictures over upright).
struct MediaImage {
    QImage bitmap;
    ImageOrientation orientation = ImageOrientation::Up;

    // The size as shown: width and height swap for the four left and right orientations.
    [[nodiscard]] QSize size() const;
    [[nodiscard]] bool isNull() const { return bitmap.isNull(); }
};
