/*
 * Shows a strip with one icon and one line of text across the top of its parent, opening and
 * closing on timers. The constructor lays out the icon and the label at zero height. showView()
 * then grows strip, icon and label together and schedules two delayed steps, the collapse and the
 * return of the status bar. The text is set from outside, through titleLabels().
 */
#include "im/QX_EMFriendNoticeView.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/ViewAnimation.h"

#include <QFont>
#include <QLabel>

QX_EMFriendNoticeView::QX_EMFriendNoticeView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("friendNotice"));
    setGeometry(frame);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const int width = frame.width();

    iconImage_ = new ImageView(Images::named(QStringLiteral("brevanoIcon")), this);
    iconImage_->setGeometry(2, 2, 16, 0);
    iconImage_->setCornerRadius(3);

    titleLabels_ = new QLabel(this);
    titleLabels_->setGeometry(22, 2, width - 24, 0);
    QFont font = titleLabels_->font();
    font.setPixelSize(14);
    titleLabels_->setFont(font);
    titleLabels_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
}

void QX_EMFriendNoticeView::showView() {
    // The label starts at x = 22 and keeps 2 points free on the right: in a parent 375 wide it
    // gets 375 - 24 = 351. Without a parent the strip's own width is used.
    const int width = parentWidget() ? parentWidget()->width() : this->width();
    Application::shared().setStatusBarHidden(true);
    raise();
    show();
    ViewAnimation::animate(this, "geometry", QRect(0, 0, width, 20), kOpenMs);
    ViewAnimation::animate(iconImage_, "geometry", QRect(2, 2, 16, 16), kOpenMs);
    // The whole 20-point banner: a 16-point box cut the 14-point line's feet.
    ViewAnimation::animate(titleLabels_, "geometry", QRect(22, 0, width - 24, 20), kOpenMs);

    // The collapse runs 1000 ms later, when the banner may already be deleted; the guarded pointer
    // is null by then and the step does nothing.
    QPointer<QX_EMFriendNoticeView> self(this);
    Dispatch::after(
        kCloseAtMs,
        [self] {
            if (!self) {
                return;
            }
            ViewAnimation::animate(self, "geometry", QRect(0, 0, 0, 0), kCloseMs);
            ViewAnimation::animate(self->iconImage_, "geometry", QRect(2, 2, 0, 0), kCloseMs);
            ViewAnimation::animate(self->titleLabels_, "geometry", QRect(22, 2, 0, 0), kCloseMs);
        },
        this);
    // The status bar comes back even when a newer banner replaced this one meanwhile.
    Dispatch::after(kStatusBarBackAtMs, [] { Application::shared().setStatusBarHidden(false); });
}
