#pragma once

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class ImageView;
class QPushButton;

// A full-cover loading view: a button over the whole host at black alpha 0.5 that swallows
// taps, and a 40 x 40 image view in the centre animating a sequence of images. The app's
// loading view sets its own images on top of this. It follows its host's size, so a screen that
// starts loading before it is laid out is still covered whole. While it is up, no key reaches the
// host (see Overlay); it takes no focus, so a field being typed in keeps it for after.
class LoadingView : public QWidget {
    Q_OBJECT
public:
    explicit LoadingView(QWidget *parent = nullptr);

    void setAnimationImages(const QList<QPixmap> &images, int durationMs);
    // Shows the view over its parent (or over `host`, reparenting it) and starts the animation.
    void startAnimation(QWidget *host = nullptr);
    // Hides the view and stops the animation. It stays a child of its host (the host's lifetime
    // owns it); a later startAnimation shows it again.
    void stopAnimation();
    [[nodiscard]] bool isAnimating() const;

    [[nodiscard]] ImageView *progressView() const { return progressView_; }
    [[nodiscard]] QPushButton *blackButton() const { return blackBt_; }

signals:
    void blackButtonClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cover();
    // Watches `host` (and no longer the one before) for resizes, which the cover follows.
    void followHost(QWidget *host);
    QPushButton *blackBt_ = nullptr;
    ImageView *progressView_ = nullptr;
    QPointer<QWidget> host_;
};
