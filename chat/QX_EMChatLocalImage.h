#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

class ImageView;
struct EMImageMessageBody;

// Pictures of the chat bubbles read from local files (sent pictures, downloaded thumbnails):
// the middle that covers the bubble, as an aspect-fill view shows it, cut out and decoded at the
// bubble's size (never larger: a picture narrower or lower than the bubble gives the little of it
// that shows, drawn larger), and remembered, so scrolling back to a photo neither decodes a full
// camera picture again nor scales it on every paint.
class QX_EMChatLocalImage final {
public:
    QX_EMChatLocalImage() = delete;

    // Shows the part of the file's picture that covers `displaySize` (its whole picture fitted into
    // 720 × 720 for an empty size) in `view`: at once when it was decoded before, else decoded on
    // a worker thread (a camera picture takes milliseconds, more than a cell's whole set-up may)
    // and shown when ready, the view showing `placeholder` and counting as loading meanwhile, and
    // keeping it when the picture fails as it is decoded. The decode is not started once no view
    // waits for it. False, the view untouched, when the file is missing, no picture, or refused
    // from its header.
    static bool showImageAtPath(ImageView *view, const QString &path, QSize displaySize,
                                const QPixmap &placeholder = {});
    // A picture message's picture in `view` at the view's size, the user's own as a received one:
    // its file, else its thumbnail's, when on this device; else loaded from its remote address
    // with the placeholder "default_imageview.jpg" meanwhile (one sent from another device, or
    // restored after the store was lost, has no file here).
    static void showPicture(ImageView *view, const EMImageMessageBody &body);
    // A bubble's picture from its remote address, `placeholder` meanwhile. An address that could
    // not be had (gone from the server, or no address the web knows) is remembered: rows are made
    // anew as the list scrolls, and each would ask for it again; its bubble keeps the placeholder
    // until forgetFailedAddresses().
    static void showRemotePicture(ImageView *view, const QString &address, const QPixmap &placeholder);
    // The chat asks again for the addresses that failed when it builds its list (it opens, or the
    // messaging service is back after it was away).
    static void forgetFailedAddresses();
    static void clearCache();
};
