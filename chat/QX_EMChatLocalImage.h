#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

// Pictures of the chat bubbles read from local files (sent pictures, downloaded thumbnails),
// decoded at the size they are shown at (covering it, the middle kept, as an aspect-fill view shows
// it) and remembered, so scrolling back to a photo neither decodes a full camera picture again nor
// scales it on every paint.
class QX_EMChatLocalImage final {
public:
    QX_EMChatLocalImage() = delete;

    // The picture of the file at exactly `displaySize` (its whole picture fitted into 720 × 720 for
    // an empty size); null when the file is no picture.
    [[nodiscard]] static QPixmap imageAtPath(const QString &path, QSize displaySize);
    static void clearCache();
};
