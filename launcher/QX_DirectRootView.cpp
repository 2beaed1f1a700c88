#include "launcher/QX_DirectRootView.h"

#include "platform/ui/AdvertCarouselView.h"
#include "platform/ui/Images.h"
#include "uikit/QX_ImageButton.h"

#include <QUrl>

namespace {
constexpr int kAreaButtonWidth = 60;
constexpr int kAreaButtonHeight = 80;

struct Area {
    const char *image;
    const char *title;
};
constexpr Area kAreas[] = {
    {"trade", "自贸区"},
    {"findwork", "找工作"},
    {"cultivate", "找培训"},
    {"coperate", "找合作"},
    {"VellicordLogo", "Vellicord"},
};
}  // namespace

QX_DirectRootView::QX_DirectRootView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    setAutoFillBackground(true);
    QPalette page = palette();
    page.setColor(QPalette::Window, Qt::white);
    setPalette(page);
}

void QX_DirectRootView::setDirectRootViewWith(int kind) {
    const int width = frameGeometry().width();
    const int height = frameGeometry().height();
    if (kind == 0 && !topScrollView_) {
        topScrollView_ = new AdvertCarouselView(this);
        topScrollView_->setGeometry(0, 0, width, height / 3 - 30);
        topScrollView_->setPlaceholderImage(Images::named(QStringLiteral("default_imageview.jpg")));
        topScrollView_->setCurrentPageDotColor(QColor(52, 141, 254));
        topScrollView_->setAutoScrollInterval(3000);
        topScrollView_->setDidSelectItem([this](int index) { advertTapped(index); });
        topScrollView_->show();
    } else if (kind == 1 && buttons_.isEmpty()) {
        const int carouselBottom = topScrollView_ ? topScrollView_->geometry().bottom() + 1 : 0;
        // In points with fractions: a gap cut to whole points would leave the fifth button in the
        // first row, past the right edge, on a screen whose width less 240 is no multiple of 5.
        const double gap = (width - 4.0 * kAreaButtonWidth) / 5;
        double x = gap;
        double y = carouselBottom + gap;
        for (int i = 0; i < kButtonCount; ++i) {
            auto *button = new QX_ImageButton(QRect(qRound(x), qRound(y), kAreaButtonWidth, kAreaButtonHeight), this);
            button->setImageRect(QRectF(0, 0, kAreaButtonWidth, 60));
            button->setTitleRect(QRectF(0, 60, kAreaButtonWidth, 20));
            button->setImageNamed(QString::fromLatin1(kAreas[i].image));
            button->setTitle(QString::fromUtf8(kAreas[i].title));
            button->setTitleColor(Qt::black);
            QFont font = button->font();
            font.setPixelSize(12);
            button->setFont(font);
            button->setTitleAlignment(Qt::AlignCenter);
            const int tag = kFirstButtonTag + i;
            button->setProperty("tag", tag);
            connect(button, &QX_ImageButton::clicked, this, [this, tag] {
                if (delegate_) {
                    delegate_->directRootViewLeadButtonDidSelect(tag);
                }
            });
            button->show();
            buttons_.append(button);
            x += gap + kAreaButtonWidth;
            if (x >= width) {
                x = gap;
                y = carouselBottom + 10 + gap + kAreaButtonHeight;
            }
        }
    }
}

QX_ImageButton *QX_DirectRootView::leadButton(int tag) const {
    const int index = tag - kFirstButtonTag;
    return index >= 0 && index < buttons_.size() ? buttons_.at(index) : nullptr;
}

void QX_DirectRootView::getValueScrollDataWith(const QList<QX_DirectRootScrollEntity> &adverts) {
    advertisementArray_ = adverts;
    QStringList pictures;
    for (QX_DirectRootScrollEntity &advert : advertisementArray_) {
        advert.picPath = QString::fromUtf8(QUrl(advert.picPath, QUrl::TolerantMode).toEncoded());
        pictures.append(advert.picPath);
    }
    if (!topScrollView_) {
        return;
    }
    const bool turns = advertisementArray_.size() >= 2;
    topScrollView_->setInfiniteLoop(turns);
    topScrollView_->setAutoScroll(turns);
    topScrollView_->setImageURLStringsGroup(pictures);
}

void QX_DirectRootView::advertTapped(int index) {
    if (index < 0 || index >= advertisementArray_.size()) {
        return;
    }
    if (delegate_) {
        delegate_->directRootViewScrollDidSelect(advertisementArray_.at(index).linkUrl);
    }
}
