#include "trade/home/QX_TradeReleaseView.h"

#include "uikit/QX_KitButton.h"

namespace {
constexpr int kSide = 50;
constexpr int kStep = 60;
}  // namespace

QX_TradeReleaseView::QX_TradeReleaseView(const QRect &frame, QWidget *parent) : QWidget(parent), defaultFrame_(frame) {
    setGeometry(defaultFrame_.width() - 60, defaultFrame_.height() - 10, kSide, kSide);
    setAttribute(Qt::WA_TranslucentBackground);
    sellBtn_ = button(0, QStringLiteral("releaseSell"));
    buyBtn_ = button(1, QStringLiteral("releaseBuy"));
    releaseBtn_ = button(2, QStringLiteral("release"));
    releaseImageName_ = QStringLiteral("release");
    sellBtn_->hide();
    buyBtn_->hide();
}

QX_KitButton *QX_TradeReleaseView::button(int index, const QString &imageName) {
    auto *view = new QX_KitButton(QRect(0, kStep * index - 120, kSide, kSide), this);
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
    setGeometry(defaultFrame_.width() - 60, defaultFrame_.height() - 130, kSide, 170);
    sellBtn_->setGeometry(0, 0, kSide, kSide);
    sellBtn_->show();
    buyBtn_->setGeometry(0, kStep, kSide, kSide);
    buyBtn_->show();
    releaseBtn_->setGeometry(0, 2 * kStep, kSide, kSide);
    setReleaseImage(QStringLiteral("releaseDele"));
    isShow_ = true;
}

void QX_TradeReleaseView::disappear() {
    setGeometry(defaultFrame_.width() - 60, defaultFrame_.height() - 10, kSide, kSide);
    sellBtn_->hide();
    sellBtn_->setGeometry(0, -2 * kStep, kSide, kSide);
    buyBtn_->hide();
    buyBtn_->setGeometry(0, -kStep, kSide, kSide);
    releaseBtn_->setGeometry(0, 0, kSide, kSide);
    setReleaseImage(QStringLiteral("release"));
    isShow_ = false;
}

void QX_TradeReleaseView::releaseMenuView(QX_KitButton *sender) {
    const int tag = sender->property("tag").toInt();
    if (tag == kSellTag || tag == kBuyTag) {
        if (QX_TradeReleaseViewDelegate *delegate = delegate_.get()) {
            delegate->releaseMenuViewClick(tag - kSellTag);
        }
        disappear();
    } else if (tag == kReleaseTag) {
        setupReleaseView();
    }
}
