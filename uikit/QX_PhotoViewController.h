#pragma once

#include "platform/media/MediaImage.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WeakDelegate.h"
#include "uikit/QX_PhotoDataModel.h"

#include <QList>
#include <QPointer>

class AlertController;

// Receives the photos of one pick, in the order they were picked.
class QX_PhotoViewControllerDelegate {
public:
    virtual ~QX_PhotoViewControllerDelegate() = default;
    virtual void getImageArray(const QList<QX_PhotoDataModel> &imageArr) { Q_UNUSED(imageArr) }
};

// A short-lived transparent screen that runs the album picker (type 0, up to a maximum count) or
// the camera (type 1) over the presenting screen and hands the photos, as JPEG data with file
// names, to its delegate in one call. Cancelling hands over nothing. Made for one request: after
// a pick, a cancel, a shot or the no-camera alert it dismisses itself (and is deleted). The album's
// pictures are read off the main thread (PhotoAlbum), this screen staying up meanwhile; a picked
// file that gives no picture is told on the presenting screen (PhotoAlbum::messageFor).
class QX_PhotoViewController final : public ViewController {
    Q_OBJECT
public:
    enum PhotoType { Album = 0, Camera = 1 };

    static const QString kNoCameraMessage;   // "模拟器上无法打开照相机～"
    static const QString kSaveFailedMessage;  // notice when a shot could not be kept in the album
    // A first encoding longer than this is encoded again at low quality.
    static constexpr qsizetype kMaxJpegBytes = 512000;

    QX_PhotoViewController(int photoType, int maxImagesCount, ViewController *viewController);
    ~QX_PhotoViewController() override;

    void setDelegate(QX_PhotoViewControllerDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] QX_PhotoViewControllerDelegate *delegate() const { return delegate_.get(); }

    // The presenting screen presents this one; once shown, the picker (or the no-camera alert)
    // opens over it.
    void presentPhotoViewController();

    // Makes each image upright, encodes it and names it, then calls the delegate with the list.
    void processingImagesWithImageArray(const QList<MediaImage> &images);

    // Encodes and names images without a controller (also used after a shot, when this screen
    // is already gone).
    [[nodiscard]] static QList<QX_PhotoDataModel> photoDataForImages(const QList<MediaImage> &images);
    // JPEG at full quality, or at quality 0.1 when the first encoding exceeds kMaxJpegBytes.
    [[nodiscard]] static QByteArray jpegDataForImage(const QImage &upright);

    [[nodiscard]] int photoState() const { return photoState_; }
    [[nodiscard]] int maxImagesCount() const { return maxImagesCount_; }
    [[nodiscard]] bool hasCameraPicker() const { return hasCameraPicker_; }
    [[nodiscard]] bool hasAlbumPicker() const { return hasAlbumPicker_; }
    [[nodiscard]] QList<MediaImage> photoArr() const { return photoArr_; }
    [[nodiscard]] QList<QX_PhotoDataModel> imageArr() const { return imageArr_; }

private:
    void openPicker();
    void showNoCameraAlert();
    void albumPicked(const QList<MediaImage> &images);
    void albumRefused(PhotoAlbum::Refusal refusal);
    void cameraShot(const MediaImage &image);
    void pickerCancelled();
    void dismissSelf();

    int photoState_ = 0;
    int maxImagesCount_ = 1;
    QPointer<ViewController> vc_;
    WeakDelegate<QX_PhotoViewControllerDelegate> delegate_;
    QList<MediaImage> photoArr_;
    QList<QX_PhotoDataModel> imageArr_;
    bool hasCameraPicker_ = false;
    bool hasAlbumPicker_ = false;
    bool done_ = false;
};
