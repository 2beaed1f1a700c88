#include "uikit/QX_PhotoViewController.h"

#include "platform/media/Camera.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NoticeView.h"
#include "uikit/NSDate_Common.h"
#include "uikit/UIImage_Common.h"

#include <QBuffer>
#include <QImageWriter>

const QString QX_PhotoViewController::kNoCameraMessage = QStringLiteral("模拟器上无法打开照相机～");
const QString QX_PhotoViewController::kSaveFailedMessage = QStringLiteral("照片未能保存到相册");

namespace {

QByteArray encodeJpeg(const QImage &image, int quality) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(image);
    return data;
}

// Photos named within the same second get a running suffix, so that several photos of one pick
// (or of quick picks in a row) never share a file name on the server.
QString nextPhotoName() {
    static QString lastStamp;
    static int sameSecond = 0;
    const QString stamp = NSDate_Common::nowTime(QStringLiteral("yyyyMMddHHmmss"));
    if (stamp == lastStamp) {
        ++sameSecond;
    } else {
        lastStamp = stamp;
        sameSecond = 0;
    }
    if (sameSecond == 0)
        return QStringLiteral("%1.jpg").arg(stamp);
    return QStringLiteral("%1_%2.jpg").arg(stamp).arg(sameSecond);
}

void deliver(QX_PhotoViewControllerDelegate *delegate, const QList<QX_PhotoDataModel> &photos) {
    if (delegate)
        delegate->getImageArray(photos);
}

}  // namespace

QX_PhotoViewController::QX_PhotoViewController(int photoType, int maxImagesCount,
                                               ViewController *viewController)
    : photoState_(photoType), maxImagesCount_(qMax(1, maxImagesCount)), vc_(viewController) {
    // Clear background: only the picker (or the alert) is seen over the presenting screen.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
    if (photoType == Camera)
        hasCameraPicker_ = Camera::isSourceAvailable();
    else if (photoType == Album)
        hasAlbumPicker_ = true;
}

QX_PhotoViewController::~QX_PhotoViewController() = default;

void QX_PhotoViewController::presentPhotoViewController() {
    if (!vc_)
        return;
    QPointer<QX_PhotoViewController> self(this);
    vc_->presentViewController(this, true, [self] {
        if (self)
            self->openPicker();
    });
}

void QX_PhotoViewController::openPicker() {
    QPointer<QX_PhotoViewController> self(this);
    if (hasAlbumPicker_) {
        PhotoAlbum::pickImages(
            this, maxImagesCount_,
            [self](const QList<MediaImage> &images) {
                if (self)
                    self->albumPicked(images);
            },
            [self] {
                if (self)
                    self->pickerCancelled();
            },
            [self](PhotoAlbum::Refusal refusal) {
                if (self)
                    self->albumRefused(refusal);
            });
    } else if (hasCameraPicker_) {
        Camera::takePicture(
            this,
            [self](const MediaImage &image) {
                if (self)
                    self->cameraShot(image);
            },
            [self] {
                if (self)
                    self->pickerCancelled();
            });
    } else if (photoState_ == Camera) {
        showNoCameraAlert();
    } else {
        // An unknown type has no picker: leaving the transparent screen up would block every
        // tap, so it goes away at once.
        dismissSelf();
    }
}

void QX_PhotoViewController::showNoCameraAlert() {
    auto *alert = AlertController::alertControllerWithTitle(QString(), kNoCameraMessage);
    QPointer<QX_PhotoViewController> self(this);
    alert->addAction(QStringLiteral("OK"), AlertController::ActionStyle::Default, [self] {
        if (self)
            self->dismissSelf();
    });
    presentViewController(alert, true);
}

void QX_PhotoViewController::albumPicked(const QList<MediaImage> &images) {
    // A choice that comes once the screen it was for has gone (this one went with it) is nobody's.
    if (!presentingViewController()) {
        return;
    }
    photoArr_ = images;
    processingImagesWithImageArray(photoArr_);
    dismissSelf();
}

void QX_PhotoViewController::albumRefused(PhotoAlbum::Refusal refusal) {
    // Over the window of the screen the picture was for, as that screen's notices show: it stays
    // when this one goes, above whatever that screen has at its bottom (a chat's input panels).
    if (vc_ && presentingViewController())
        NoticeView::showText(vc_->window(), PhotoAlbum::messageFor(refusal), 2.0);
}

void QX_PhotoViewController::cameraShot(const MediaImage &image) {
    if (!presentingViewController()) {
        return;
    }
    // The album copy is secondary: the shot reaches the delegate once the save has reported,
    // whether or not it succeeded; a failed save only shows a notice.
    const QImage upright = UIImage_Common::fixOrientation(image);
    WeakDelegate<QX_PhotoViewControllerDelegate> delegate = delegate_;
    QPointer<ViewController> host = vc_;
    PhotoAlbum::saveImage(upright, [delegate, host, image](const QString &error) {
        if (!error.isEmpty() && host)
            NoticeView::showText(host, kSaveFailedMessage, 2.0);
        deliver(delegate.get(), photoDataForImages({image}));
    });
    dismissSelf();
}

void QX_PhotoViewController::pickerCancelled() {
    dismissSelf();
}

void QX_PhotoViewController::dismissSelf() {
    if (std::exchange(done_, true))
        return;
    if (presentingViewController())
        dismissViewController(true);
}

void QX_PhotoViewController::processingImagesWithImageArray(const QList<MediaImage> &images) {
    imageArr_.clear();
    imageArr_ = photoDataForImages(images);
    deliver(delegate_.get(), imageArr_);
}

QList<QX_PhotoDataModel> QX_PhotoViewController::photoDataForImages(const QList<MediaImage> &images) {
    QList<QX_PhotoDataModel> photos;
    photos.reserve(images.size());
    for (const MediaImage &image : images) {
        QX_PhotoDataModel photo;
        photo.imgData = jpegDataForImage(UIImage_Common::fixOrientation(image));
        photo.imgName = nextPhotoName();
        photos.append(std::move(photo));
    }
    return photos;
}

QByteArray QX_PhotoViewController::jpegDataForImage(const QImage &upright) {
    QByteArray data = encodeJpeg(upright, 100);
    if (data.size() > kMaxJpegBytes)
        data = encodeJpeg(upright, 10);
    return data;
}
