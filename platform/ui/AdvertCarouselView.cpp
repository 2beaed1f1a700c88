#include "platform/ui/AdvertCarouselView.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/ImageView.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kCarouselDotSize = 7;
constexpr int kCarouselDotGap = 8;
constexpr int kCarouselDotBottom = 10;
// A drag shorter than this is still a tap.
constexpr int kCarouselDragThreshold = 10;
}  // namespace

// The page dots, drawn above the picture.
class AdvertCarouselDots final : public QWidget {
public:
    explicit AdvertCarouselDots(AdvertCarouselView *carousel) : QWidget(carousel), carousel_(carousel) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *event) override {
        Q_UNUSED(event)
        carousel_->paintDots(this);
    }

private:
    AdvertCarouselView *carousel_;
};

AdvertCarouselView::AdvertCarouselView(QWidget *parent) : QWidget(parent) {
    imageView_ = new ImageView(this);
    imageView_->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    imageView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    dots_ = new AdvertCarouselDots(this);
    dots_->raise();
    timer_ = new RepeatingTimer(intervalMs_, true, [this] { turn(1); }, this);
}

AdvertCarouselView::~AdvertCarouselView() = default;

void AdvertCarouselView::setPlaceholderImage(const QPixmap &image) {
    placeholder_ = image;
    showPage();
}

void AdvertCarouselView::setAutoScrollInterval(int intervalMs) {
    intervalMs_ = intervalMs;
    delete timer_;
    timer_ = new RepeatingTimer(intervalMs_, true, [this] { turn(1); }, this);
    restartTimer();
}

void AdvertCarouselView::setInfiniteLoop(bool loop) {
    infiniteLoop_ = loop;
    restartTimer();
}

void AdvertCarouselView::setAutoScroll(bool autoScroll) {
    autoScroll_ = autoScroll;
    restartTimer();
}

bool AdvertCarouselView::isAutoScrolling() const { return timer_->isActive(); }

void AdvertCarouselView::setImageURLStringsGroup(const QStringList &urls) {
    urls_ = urls;
    page_ = 0;
    showPage();
    restartTimer();
}

QPixmap AdvertCarouselView::currentImage() const { return imageView_->image(); }

void AdvertCarouselView::scrollToPage(int page) {
    if (page < 0 || page >= urls_.size() || page == page_) {
        return;
    }
    page_ = page;
    showPage();
}

void AdvertCarouselView::turn(int step) {
    const int count = urls_.size();
    if (count < 2) {
        return;
    }
    int next = page_ + step;
    if (next >= count || next < 0) {
        if (!infiniteLoop_) {
            return;
        }
        next = (next + count) % count;
    }
    page_ = next;
    showPage();
}

void AdvertCarouselView::restartTimer() {
    timer_->stop();
    // Turning by itself needs somewhere to go back to after the last page.
    if (autoScroll_ && infiniteLoop_ && urls_.size() > 1) {
        timer_->start();
    }
}

void AdvertCarouselView::showPage() {
    imageView_->setGeometry(rect());
    dots_->setGeometry(rect());
    dots_->update();
    if (page_ < urls_.size() && !urls_.at(page_).isEmpty()) {
        imageView_->setImageWithURL(urls_.at(page_), placeholder_);
    } else {
        imageView_->setImage(placeholder_);
    }
}

void AdvertCarouselView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    imageView_->setGeometry(rect());
    dots_->setGeometry(rect());
}

void AdvertCarouselView::paintDots(QWidget *canvas) const {
    // The dots show even for a single page, and one stands for the placeholder page.
    const int count = qMax(1, int(urls_.size()));
    QPainter painter(canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int total = count * kCarouselDotSize + (count - 1) * kCarouselDotGap;
    int x = (width() - total) / 2;
    const int y = height() - kCarouselDotBottom - kCarouselDotSize;
    for (int i = 0; i < count; ++i) {
        painter.setBrush(i == page_ ? currentDotColor_ : QColor(255, 255, 255, 200));
        painter.drawEllipse(QRect(x, y, kCarouselDotSize, kCarouselDotSize));
        x += kCarouselDotSize + kCarouselDotGap;
    }
}

void AdvertCarouselView::mousePressEvent(QMouseEvent *event) {
    pressPos_ = event->position().toPoint();
    pressed_ = true;
    event->accept();
}

void AdvertCarouselView::mouseReleaseEvent(QMouseEvent *event) {
    if (!pressed_) {
        return;
    }
    pressed_ = false;
    const int dx = event->position().toPoint().x() - pressPos_.x();
    if (qAbs(dx) > kCarouselDragThreshold) {
        turn(dx < 0 ? 1 : -1);
        // A page turned by hand waits a whole interval before the next automatic turn.
        restartTimer();
        return;
    }
    if (didSelect_ && rect().contains(event->position().toPoint())) {
        didSelect_(page_);
    }
}
