/*
 * Covers a host widget with a dimming button and a small centred animation while something loads.
 * Starting and stopping show and hide the same view, whose geometry comes from the host's rect.
 * Reparenting, from startAnimation() or elsewhere, arrives as a ParentChange event, which moves
 * the resize filter to the new host and covers it; later resizes of that host reach cover()
 * through eventFilter().
 */
#include "platform/ui/LoadingView.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Overlay.h"

#include <QEvent>
#include <QPushButton>

namespace {
constexpr int kImageSide = 40;
}

LoadingView::LoadingView(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("loadingView"));
    blackBt_ = new QPushButton(this);
    blackBt_->setObjectName(QStringLiteral("loadingCover"));
    blackBt_->setFlat(true);
    blackBt_->setStyleSheet(QStringLiteral("background: rgba(0,0,0,128); border: none;"));
    connect(blackBt_, &QPushButton::clicked, this, &LoadingView::blackButtonClicked);
    progressView_ = new ImageView(this);
    progressView_->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    // The parent passed to the base constructor cannot reach this class's event() override, so its
    // filter is installed by hand.
    followHost(parent);
    hide();
    // It answers no key, and keeps the keys from the screen it covers while it is up.
    Overlay::install(this, {.interactive = false});
}

void LoadingView::setAnimationImages(const QList<QPixmap> &images, int durationMs) {
    progressView_->setAnimationImages(images);
    progressView_->setAnimationDuration(durationMs);
    // An empty list leaves the still image as it was.
    if (!images.isEmpty()) {
        progressView_->setImage(images.first());
    }
}

void LoadingView::startAnimation(QWidget *host) {
    if (host && parentWidget() != host) {
        setParent(host);
    }
    cover();
    show();
    raise();
    progressView_->startAnimating();
}

void LoadingView::stopAnimation() {
    progressView_->stopAnimating();
    hide();
}

bool LoadingView::isAnimating() const {
    return progressView_->isAnimating();
}

void LoadingView::cover() {
    if (QWidget *host = parentWidget()) {
        setGeometry(host->rect());
    }
}

void LoadingView::followHost(QWidget *host) {
    // host_ is a guarded pointer: a host destroyed in the meantime reads as null and is skipped.
    if (host_) {
        host_->removeEventFilter(this);
    }
    host_ = host;
    if (host_) {
        host_->installEventFilter(this);
    }
}

void LoadingView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    blackBt_->setGeometry(rect());
    // In a 320 x 480 host the image lands at (140, 220).
    progressView_->setGeometry((width() - kImageSide) / 2, (height() - kImageSide) / 2, kImageSide,
                               kImageSide);
}

bool LoadingView::event(QEvent *event) {
    if (event->type() == QEvent::ParentChange) {
        followHost(parentWidget());
        cover();
    }
    return QWidget::event(event);
}

bool LoadingView::eventFilter(QObject *watched, QEvent *event) {
    if (watched == host_ && event->type() == QEvent::Resize) {
        cover();
    }
    return QWidget::eventFilter(watched, event);
}
