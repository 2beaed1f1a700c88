#include "schedule/detail/QX_RunCheckCountView.h"

#include "platform/ui/ViewAnimation.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>
#include <QPointer>

namespace {

QLabel *checkCountPicture(const QString &name, const QRect &frame, QWidget *parent) {
    auto *picture = new QLabel(parent);
    picture->setObjectName(name);
    picture->setGeometry(frame);
    picture->setScaledContents(true);
    picture->setPixmap(QX_KitScreen::imageNamed(name));
    return picture;
}

}  // namespace

QX_RunCheckCountView::QX_RunCheckCountView(QWidget *parent) : QWidget(parent) {
    const QSize screen = QX_KitScreen::size();
    const double w = screen.width();
    const double h = screen.height();
    setGeometry(0, 0, screen.width(), screen.height());
    middleImageView_ = checkCountPicture(QStringLiteral("shakehideimg_man"),
                                         QX_KitScreen::pixelFrame(QRectF(0, 0.3 * h, w, 0.4 * h)), this);
    upImageView_ = checkCountPicture(QStringLiteral("shake_logo_up"), QX_KitScreen::pixelFrame(QRectF(0, 0, w, h / 2)),
                                     this);
    downImageView_ = checkCountPicture(QStringLiteral("shake_logo_down"),
                                       QX_KitScreen::pixelFrame(QRectF(0, h / 2, w, h / 2)), this);
    upHome_ = upImageView_->pos();
    downHome_ = downImageView_->pos();
}

void QX_RunCheckCountView::startAnimation() {
    const double h = height();
    QPointer<QX_RunCheckCountView> self(this);
    ViewAnimation::animate(upImageView_, "pos", QPoint(0, qRound(-0.1 * h)), 500);
    ViewAnimation::animate(downImageView_, "pos", QPoint(0, qRound(h / 2 + 0.1 * h)), 500, [self] {
        if (self) {
            self->startAnimation2();
        }
    });
}

void QX_RunCheckCountView::startAnimation2() {
    QPointer<QX_RunCheckCountView> self(this);
    ViewAnimation::animate(upImageView_, "pos", upHome_, 500);
    ViewAnimation::animate(downImageView_, "pos", downHome_, 500, [self] {
        if (self) {
            self->upImageView_->move(self->upHome_);
            self->downImageView_->move(self->downHome_);
        }
    });
}
