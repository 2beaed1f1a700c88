#pragma once

#include "platform/media/MediaImage.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QImage;
class QWidget;

// The photo album of the phone, played on the desktop: picking opens the file dialog for pictures
// (several files, reported in the order the dialog lists them as selected), saving writes into the
// Pictures folder of the app's container.
class PhotoAlbum final {
public:
    using Picked = std::function<void(const QList<MediaImage> &images)>;
    using Cancelled = std::function<void()>;
    // Stands in for the user in tests: gets the maximum count, returns the chosen pictures or
    // std::nullopt for a cancel.
    using Source = std::function<std::optional<QList<MediaImage>>(int maxCount)>;
    // Told when a save has finished: an empty error text means the picture is in the album.
    using Saved = std::function<void(const QString &error)>;

    // An empty source brings back the file dialog.
    static void setSource(Source source);
    [[nodiscard]] static bool hasSource();

    // Opens the picker over `parent`. Later, on the main thread, exactly one of `picked` (with at
    // most `maxCount` pictures, at least one) or `cancelled` runs; unset callbacks are skipped.
    // Files that cannot be read as pictures are left out; nothing readable counts as a cancel.
    // The picker belongs to `parent`: when that is hidden by the program or deleted (its screen
    // went) before a choice was made, the picker closes and neither runs.
    static void pickImages(QWidget *parent, int maxCount, Picked picked, Cancelled cancelled);

    // Writes the picture as a JPEG of full quality with a new file name into picturesFolder(), then
    // reports on the main thread. A failed write reports its reason and leaves no partial file.
    static void saveImage(const QImage &image, Saved completion);

    [[nodiscard]] static QString picturesFolder();
};
