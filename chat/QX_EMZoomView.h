#pragma once

#include "platform/ui/AlertController.h"
#include "platform/ui/ImageView.h"

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

class QX_KitLongPressRecognizer;
class QX_ZoomScrollView;
class ViewController;

class QX_EMZoomViewDelegate {
public:
    virtual ~QX_EMZoomViewDelegate() = default;
    virtual void dismissSelfViewControllerAnimation(bool animated) = 0;
};

// One page of the chat's picture viewer: the picture centred in the page, zoomed between 1 and 3.
// A double tap raises the zoom by 0.8 and goes back to 1 once it reaches the maximum; a single tap
// (when no second tap followed) asks the delegate to close the viewer; a long press offers to save
// the picture to the photo album, which is answered with "saveAlertSucceed" or
// "saveAlertFailured" on the default notification centre.
class QX_EMZoomView final : public QWidget {
    Q_OBJECT
public:
    static const QString kSaveSucceed;  // "saveAlertSucceed"
    static const QString kSaveFailed;   // "saveAlertFailured"
    static constexpr int kImageTag = 124;
    static constexpr double kMinimumZoom = 1.0;
    static constexpr double kMaximumZoom = 3.0;
    static constexpr double kZoomStep = 0.8;

    // initWithFrame:imageView:ImageViewFrame:WithURLString: — the page frame, the picture's view
    // (taken over), the picture's frame inside the page (from the size the message claims, until
    // the picture is decoded and framed by its own), its path ("https://" addresses load through
    // the image cache, anything else is a local file; both with the "tupian" placeholder, which a
    // missing or refused picture keeps).
    QX_EMZoomView(const QRectF &frame, ImageView *imageView, const QRectF &imageViewFrame, const QString &urlString,
                  QWidget *parent = nullptr);
    ~QX_EMZoomView() override;

    void setZoomDelegate(QX_EMZoomViewDelegate *delegate) { zoomDelegate_ = delegate; }
    // The screen that shows the save prompt.
    void setPresenter(ViewController *presenter) { presenter_ = presenter; }

    [[nodiscard]] ImageView *iconImageView() const { return iconImageView_; }
    [[nodiscard]] QX_ZoomScrollView *scrollView() const { return scrollView_; }
    [[nodiscard]] double zoomScale() const;
    [[nodiscard]] AlertController *saveAlert() const { return saveAlert_; }
    [[nodiscard]] QString urlString() const { return urlString_; }

    // The gestures' steps.
    void doubleTapAction();
    void singleTapAction();
    void longPressAction();
    // The prompt's buttons: 0 "取消", 1 "保存图片".
    void alertViewClickedButtonAtIndex(int index);

private:
    void scrollViewDidZoom();
    // The picture's frame at zoom 1: the page's size fitted to the picture's proportions, or the
    // picture's own size where it is smaller.
    void frameByPicture(QSize picture);
    void saveImage();

    QPointer<ImageView> iconImageView_;
    QX_ZoomScrollView *scrollView_ = nullptr;
    QX_KitLongPressRecognizer *longPress_ = nullptr;
    QX_EMZoomViewDelegate *zoomDelegate_ = nullptr;
    QPointer<ViewController> presenter_;
    QPointer<AlertController> saveAlert_;
    QString urlString_;
    // The picture the page got (null while it shows its placeholder).
    QPixmap picture_;
};
