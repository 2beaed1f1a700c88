/*
 * Runs a small menu that folds and unfolds by resizing its own widget and moving its three buttons
 * inside it. All taps arrive in releaseMenuView, which tells them apart by tag. isShow_, the
 * geometry and the floating button's picture change together in setupReleaseView and disappear, so
 * both must be kept in step.
 */
#include "trade/home/QX_TradeReleaseView.h"

#include "uikit/QX_KitButton.h"

namespace {
constexpr int kReleaseSide = 50;
constexpr int kReleaseStep = 60;
}  // namespace

QX_TradeReleaseView::QX_TradeReleaseView(const QRect &frame, QWidget *parent) : QWidget(parent), defaultFrame_(frame) {
    // The same place and size as in disappear, so the view starts out folded.
    setGeometry(defaultFrame_.width() - 60, defaultFrame_.height() - 10, kReleaseSide, kReleaseSide);
    setAttribute(Qt::WA_TranslucentBackground);
    sellBtn_ = button(0, QStringLiteral("releaseSell"));
    buyBtn_ = button(1, QStringLiteral("releaseBuy"));
    releaseBtn_ = button(2, QStringLiteral("release"));
    releaseImageName_ = QStringLiteral("release");
    sellBtn_->hide();
    buyBtn_->hide();
}

QX_KitButton *QX_TradeReleaseView::button(int index, const QString &imageName) {
    // The index sets both place and tag: 0, 1 and 2 give y = -120, -60 and 0, and tags 120, 121
    // and 122. The first two lie above the folded view's top edge.
    auto *view = new QX_KitButton(QRect(0, kReleaseStep * index - 120, kReleaseSide, kReleaseSide), this);
    view->setImageNamed(imageName);
    view->setProperty("tag", kSellTag + index);
    view->setFocusPolicy(Qt::NoFocus);
    connect(view, &QPushButton::clicked, this, [this, view] { releaseMenuView(view); });
    view->show();
    return view;
}

void QX_TradeReleaseView::setReleaseImage(const QString &name) {
    releaseImageName_ = name;
    releaseBtn_->setImageNamed(name);
}

void QX_TradeReleaseView::setupReleaseView() {
    if (isShow_) {
        disappear();
        return;
    }
    // The view grows upwards while the floating button stays put. With a 375 by 600 frame the
    // folded view is at y = 590; unfolded it starts at 470, and the button at 120 inside it is
    // again at 590. The height of 170 is two steps of 60 plus a button of 50.
    setGeometry(defaultFrame_.width() - 60, defaultFrame_.height() - 130, kReleaseSide, 170);
    sellBtn_->setGeometry(0, 0, kReleaseSide, kReleaseSide);
    sellBtn_->show();
    buyBtn_->setGeometry(0, kReleaseStep, kReleaseSide, kReleaseSide);
    buyBtn_->show();
    releaseBtn_->setGeometry(0, 2 * kReleaseStep, kReleaseSide, kReleaseSide);
    setReleaseImage(QStringLiteral("releaseDele"));
    isShow_ = true;
}

void QX_TradeReleaseView::disappear() {
    setGeometry(defaultFrame_.width() - 60, defaultFrame_.height() - 10, kReleaseSide, kReleaseSide);
    sellBtn_->hide();
    sellBtn_->setGeometry(0, -2 * kReleaseStep, kReleaseSide, kReleaseSide);
    buyBtn_->hide();
    buyBtn_->setGeometry(0, -kReleaseStep, kReleaseSide, kReleaseSide);
    releaseBtn_->setGeometry(0, 0, kReleaseSide, kReleaseSide);
    setReleaseImage(QStringLiteral("release"));
    isShow_ = false;
}

void QX_TradeReleaseView::releaseMenuView(QX_KitButton *sender) {
    const int tag = sender->property("tag").toInt();
    if (tag == kSellTag || tag == kBuyTag) {
        if (QX_TradeReleaseViewDelegate *delegate = delegate_.get()) {
            // Subtracting the first tag gives the delegate's index: 120 becomes 0 and 121 becomes
            // 1.
            delegate->releaseMenuViewClick(tag - kSellTag);
        }
        // Folds after the delegate returns, and also when there is none, so this view must still
        // exist at that point.
        disappear();
    } else if (tag == kReleaseTag) {
        setupReleaseView();
    }
}
