#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

// Pictures of the chat bubbles read from local files (sent pictures, downloaded thumbnails),
// decoded at most at twice the size they are shown at and remembered, so scrolling back to a
// photo neither decodes a full camera picture again nor holds it in memory.
class QX_EMChatLocalImage final {
public:
    QX_EMChatLocalImage() = delete;

    // The picture of the file fitted into `displaySize` × 2; null when the file is no picture.
    [[nodiscard]] static QPixmap imageAtPath(const QString &path, QSize displaySize);
    static void clearCache();
};
