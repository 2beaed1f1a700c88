/*
 * Gives the displayed size: a 40 by 30 bitmap tagged Left or RightMirrored reports 30 by 40.
 */
#include "platform/media/MediaImage.h"

QSize MediaImage::size() const {
    switch (orientation) {
    case ImageOrientation::Left:
    case ImageOrientation::Right:
    case ImageOrientation::LeftMirrored:
    case ImageOrientation::RightMirrored:
        return bitmap.size().transposed();
    default:
        return bitmap.size();
    }
}
