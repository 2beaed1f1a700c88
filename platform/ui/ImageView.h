#pragma once

#include "platform/ui/ImageDecoder.h"

#include <QList>
#include <QPixmap>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>

class RepeatingTimer;

// Shows an image with a content mode, optionally rounded, or an animation of images. It can
// load a URL through the shared ImageLoader: the placeholder shows until the image arrives (and
// stays when it fails, or the picture is refused as larger than any view shows; one refused before
// shows it at once, with nothing asked); a later URL (or setImage) replaces an earlier request
// whose answer is then ignored. A picture covering the view (aspect fill) is drawn from the part
// of it that shows.
class ImageView : public QWidget {
    Q_OBJECT
public:
    enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center };

    explicit ImageView(QWidget *parent = nullptr);
    explicit ImageView(const QPixmap &image, QWidget *parent = nullptr);
    ~ImageView() override;

    [[nodiscard]] QPixmap image() const { return image_; }
    void setImage(const QPixmap &image);  // cancels a pending URL
    [[nodiscard]] ContentMode contentMode() const { return mode_; }
    void setContentMode(ContentMode mode);
    void setCornerRadius(double radius);
    void setBackgroundColor(const QColor &color);

    // `completion` (may be unset) gets the image (null on failure) once loading ends; it is not
    // called when a later request replaced this one or the view died.
    void setImageWithURL(const QUrl &url, const QPixmap &placeholder = {},
                         std::function<void(const QPixmap &image)> completion = {});
    void setImageWithURL(const QString &url, const QPixmap &placeholder = {},
                         std::function<void(const QPixmap &image)> completion = {});
    // A picture file that came from outside the app (a message's, a downloaded document): decoded
    // off the main thread within the view's fit, `placeholder` showing meanwhile and when the file
    // is no picture or the picture is refused. `completion` as for an address.
    void setImageWithFile(const QString &path, const QPixmap &placeholder = {},
                          std::function<void(const QPixmap &image)> completion = {});
    [[nodiscard]] QUrl imageURL() const { return url_; }
    // How much of a picture from an address the view can show: a screen's worth unless it zooms
    // (the photo viewers). Set before the address.
    void setPictureFit(ImageDecoder::Fit fit) { fit_ = fit; }
    [[nodiscard]] bool isLoading() const { return loading_; }

    // A picture that someone else makes (a file decoded off the main thread): the view shows
    // `placeholder` and counts as loading until fulfilImage() with the ticket it got here. A later
    // image, URL or ticket replaces the request, and its picture is then ignored.
    [[nodiscard]] quint64 awaitImage(const QPixmap &placeholder = {});
    // Shows `image` (a null one keeps the placeholder) when `ticket` is still the view's latest
    // request; false when it was replaced.
    bool fulfilImage(quint64 ticket, const QPixmap &image);

    // Animation of a sequence of images over `durationMs`, repeating, on the project's clock.
    void setAnimationImages(const QList<QPixmap> &images);
    [[nodiscard]] QList<QPixmap> animationImages() const { return frames_; }
    void setAnimationDuration(int durationMs) { durationMs_ = durationMs; }
    void startAnimating();
    void stopAnimating();
    [[nodiscard]] bool isAnimating() const;
    [[nodiscard]] int currentFrame() const { return frame_; }

    [[nodiscard]] QSize sizeHint() const override;

signals:
    void imageChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void advanceFrame();

    QPixmap image_;
    QColor background_;
    ContentMode mode_ = ContentMode::ScaleToFill;
    double cornerRadius_ = 0;
    QUrl url_;
    ImageDecoder::Fit fit_ = ImageDecoder::Fit::Screen;
    quint64 request_ = 0;
    bool loading_ = false;
    QList<QPixmap> frames_;
    int durationMs_ = 0;
    int frame_ = 0;
    RepeatingTimer *animation_ = nullptr;
};
