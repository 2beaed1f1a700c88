#pragma once

#include "platform/media/MediaImage.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QImage;
class QWidget;

// The photo album of the phone, played on the desktop: picking opens the file dialog for pictures
// (several files, reported in the order the dialog lists them as selected), saving writes into the
// Pictures folder of the app's container.
//
// A picked file is the user's, of any size: a few kilobytes of PNG may hold 5600 x 5600 pixels. It
// is read off the main thread, on the decoding threads, within the decoder's bounds
// (ImageDecoder), upright and at most kMaxPixels and kMaxSide large, as a phone's album hands a picture over
// without its original: the main thread goes on meanwhile, and a picture the bounds refuse is
// reported as such, never read.
class PhotoAlbum final {
public:
    // Why a chosen file gives no picture.
    enum class Refusal {
        NotAPicture,  // not a picture the app reads, or damaged
        TooLarge,     // more than the decoder's bounds allow to read or hold
    };

    using Picked = std::function<void(const QList<MediaImage> &images)>;
    using Cancelled = std::function<void()>;
    // Told, before `picked` or `cancelled`, when a chosen file gave no picture: TooLarge when one
    // was too large, else NotAPicture.
    using Refused = std::function<void(Refusal refusal)>;
    // Stands in for the user in tests: gets the maximum count, returns the paths of the chosen
    // files, read as the dialog's are, or std::nullopt for a cancel.
    using Source = std::function<std::optional<QStringList>(int maxCount)>;
    // Told when a save has finished: an empty error text means the picture is in the album.
    using Saved = std::function<void(const QString &error)>;

    // The most a picked picture is read at, its sides in proportion: the pixels of the largest
    // phone screen (1242 x 2208), and no side longer than that screen's longer side (a picture of
    // 60000 x 1 has fewer pixels, and is read at 2208 x 1). A picture is sent, uploaded and shown
    // at that, never larger.
    static constexpr int kMaxSide = 2208;
    static constexpr qint64 kMaxPixels = 1242LL * kMaxSide;

    // What the user is told of a refused picture.
    static const QString kTooLargeMessage;     // "图片太大，无法发送"
    static const QString kNotAPictureMessage;  // "无法读取该图片"
    [[nodiscard]] static QString messageFor(Refusal refusal);

    // An empty source brings back the file dialog.
    static void setSource(Source source);
    [[nodiscard]] static bool hasSource();

    // Opens the picker over `parent`. Later, on the main thread, exactly one of `picked` (with at
    // most `maxCount` pictures, at least one) or `cancelled` runs; unset callbacks are skipped.
    // Files that give no picture are left out, `refused` told first; nothing readable counts as a
    // cancel. The picker belongs to `parent`: when that is hidden by the program or deleted (its
    // screen went) before a choice was made, the picker closes and none runs; when it is deleted
    // while the choice is read, none runs either.
    static void pickImages(QWidget *parent, int maxCount, Picked picked, Cancelled cancelled, Refused refused = {});

    // Writes the picture as a JPEG of full quality with a new file name into picturesFolder(), then
    // reports on the main thread. A failed write reports its reason and leaves no partial file.
    static void saveImage(const QImage &image, Saved completion);

    [[nodiscard]] static QString picturesFolder();
};
