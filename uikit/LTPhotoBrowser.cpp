/*
 * Shows pictures full screen and lets them be swiped round without end, using three pages only.
 * The scroll view rests on its middle slot; once a swipe settles elsewhere, reloadImage steps
 * currentImageIndex_, setDefaultImage gives the three pages their new pictures, and the offset
 * jumps back to the middle. setImages has to come before show, which builds the views and slides
 * the browser in from the right. close slides it out again and deletes it, so a browser serves for
 * one showing.
 */
#include "uikit/LTPhotoBrowser.h"

#include "platform/ui/Application.h"
#include "platform/ui/Images.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/ScreenBound.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "uikit/LTPhotoView.h"
#include "uikit/TextMeasure.h"
#include "uikit/UIImage_cutFigure.h"

#include <QLabel>
#include <QPainter>

// The page dots under the counter: one dot per picture, the current one in its own picture.
// Takes no touches.
class QX_PhotoPageDots final : public QWidget {
public:
    explicit QX_PhotoPageDots(QWidget *parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setPageImages(const QImage &other, const QImage &current) {
        other_ = other;
        current_ = current;
        update();
    }
    void setNumberOfPages(int count) {
        count_ = count;
        update();
    }
    void setCurrentPage(int page) {
        current_page_ = page;
        update();
    }
    [[nodiscard]] int currentPage() const { return current_page_; }

protected:
    void paintEvent(QPaintEvent *) override {
        // A single picture gets no dots.
        if (count_ <= 1)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const int dot = 8;
        const int gap = 8;
        // Counts one gap fewer than dots. Three pictures need 3 * 8 + 2 * 8 = 40; in a width of
        // 375 the dots start at 167, 183 and 199.
        const int total = count_ * dot + (count_ - 1) * gap;
        int x = (width() - total) / 2;
        const int y = (height() - dot) / 2;
        for (int i = 0; i < count_; ++i, x += dot + gap) {
            const QImage &image = i == current_page_ ? current_ : other_;
            // A missing picture is replaced by a drawn circle, solid white for the current page
            // and translucent for the others.
            if (!image.isNull()) {
                painter.drawImage(QRect(x, y, dot, dot), image);
            } else {
                painter.setPen(Qt::NoPen);
                painter.setBrush(i == current_page_ ? QColor(Qt::white) : QColor(255, 255, 255, 110));
                painter.drawEllipse(QRect(x, y, dot, dot));
            }
        }
    }

private:
    QImage other_;
    QImage current_;
    int count_ = 0;
    int current_page_ = 0;
};

namespace {
constexpr int kSlotGap = 20;
constexpr int kSlideMs = 100;

int screenW() { return qRound(TextMeasure::screenWidth()); }
int screenH() { return qRound(TextMeasure::screenHeight()); }
}  // namespace

LTPhotoBrowser::LTPhotoBrowser() {
    setObjectName(QStringLiteral("LTPhotoBrowser"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    Overlay::install(this, {.escape = [this] { close(); }});
}

LTPhotoBrowser::~LTPhotoBrowser() = default;

void LTPhotoBrowser::setImages(const QStringList &images) {
    // An empty list is ignored and the earlier one stays. imageCount_ changes only together with
    // images_, which keeps the at() calls in setDefaultImage in range.
    if (images.isEmpty())
        return;
    images_ = images;
    imageCount_ = int(images.size());
}

int LTPhotoBrowser::slotWidth() const {
    return screenW() + kSlotGap;
}

int LTPhotoBrowser::currentPage() const {
    // The dots exist only after show; until then the answer is 0.
    return myPageView_ ? myPageView_->currentPage() : 0;
}

void LTPhotoBrowser::show() {
    const int W = screenW();
    const int H = screenH();
    Window *window = Application::shared().keyWindow();
    if (window) {
        setParent(window);
        // Opened from the screen at the front: it goes with that screen.
        ScreenBound::goesWithScreen(this, window);
    }
    // Starts one screen width to the right, where the slide-in begins.
    setGeometry(W, 0, W, H);

    // The order matters: the pages are placed in the scroll view's content, setDefaultImage fills
    // the pages, label and dots, and setPageView needs the dots as well.
    addScrollView();
    addImageViews();
    setDefaultImage();
    setPageView();

    // Qualified, since a plain show() would call this method again.
    QWidget::show();
    raise();
    slide_ = ViewAnimation::animate(this, "geometry", QRect(0, 0, W, H), kSlideMs);
}

void LTPhotoBrowser::close() {
    // A second call while the browser slides out does nothing, so there is one closing animation
    // and one deletion.
    if (std::exchange(closing_, true))
        return;
    // A slide-in still under way would go on setting the geometry against the slide-out.
    if (slide_)
        slide_->stop();
    // Deletion waits for the end of the slide, and deleteLater puts it off until the animation's
    // callback has returned.
    ViewAnimation::animate(this, "geometry", QRect(screenW(), 0, screenW(), screenH()), kSlideMs, [this] {
        hide();
        deleteLater();
    });
}

void LTPhotoBrowser::addScrollView() {
    const int W = screenW();
    const int H = screenH();
    myScorllView_ = new ScrollView(this);
    myScorllView_->setObjectName(QStringLiteral("myScorllView"));
    // One slot wide, so that paging stops on slots; the 10-point margins of the slot fall
    // outside the screen.
    myScorllView_->setGeometry(-kSlotGap / 2, 0, slotWidth(), H);
    // Room for three slots. With a screen width of 375 a slot is 395 and the content 1185 wide;
    // the starting offset of 395 shows the middle slot and leaves one to swipe to on either side.
    myScorllView_->setContentSize(QSize(3 * (W + kSlotGap), H));
    myScorllView_->setPagingEnabled(true);
    myScorllView_->setShowsHorizontalScrollIndicator(false);
    myScorllView_->setDelegate(this);
    myScorllView_->setContentOffset(QPoint(slotWidth(), 0));
    myScorllView_->show();
}

void LTPhotoBrowser::addImageViews() {
    const int W = screenW();
    const int H = screenH();
    QWidget *content = myScorllView_->contentView();
    auto makePage = [&](int x) {
        auto *page = new LTPhotoView(QRect(x, 0, W, H), content);
        page->setBlock([this] { close(); });
        page->show();
        return page;
    };
    // Each page sits 10 into its slot: at a width of 375 the pages start at 10, 405 and 800. At
    // offset 395, in a scroll view placed at -10, the middle page lies exactly on the screen's
    // left edge.
    leftImageView_ = makePage(kSlotGap / 2);
    centerImageView_ = makePage(W + kSlotGap + kSlotGap / 2);
    rightImageView_ = makePage(2 * (W + kSlotGap) + kSlotGap / 2);

    myLabel_ = new QLabel(this);
    myLabel_->setObjectName(QStringLiteral("myLabel"));
    myLabel_->setAlignment(Qt::AlignCenter);
    myLabel_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    QFont font = myLabel_->font();
    font.setPixelSize(16);
    myLabel_->setFont(font);
    myLabel_->setGeometry(0, H - 70, W, 24);
    // Lets a swipe or tap that begins on the counter reach the page below.
    myLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    myLabel_->show();

    myPageView_ = new QX_PhotoPageDots(this);
    myPageView_->setObjectName(QStringLiteral("myPageView"));
    myPageView_->setGeometry(0, H - 40, W, 20);
    myPageView_->show();
}

void LTPhotoBrowser::setDefaultImage() {
    // Also keeps the remainders below from dividing by zero.
    if (imageCount_ <= 0 || !centerImageView_)
        return;
    const int count = imageCount_;
    // In C++ the remainder of a negative number is negative, hence the second step: with 5
    // pictures, -1 becomes -1 + 5 = 4, and 7 becomes 2.
    const int index = ((currentImageIndex_ % count) + count) % count;
    centerImageView_->setUrl(images_.at(index));
    // The neighbours wrap round: of 5 pictures, index 0 has 4 on its left and index 4 has 0 on its
    // right. With one picture all three pages show it.
    leftImageView_->setUrl(images_.at((index + count - 1) % count));
    rightImageView_->setUrl(images_.at((index + 1) % count));
    myLabel_->setText(QString::asprintf("%d/%d", index + 1, count));
    myPageView_->setCurrentPage(index);
}

void LTPhotoBrowser::setPageView() {
    // 8 by 8 is the size at which paintEvent draws the dots.
    const QImage normal = UIImage_cutFigure::imageCompressForSize(
        Images::named(QStringLiteral("home_image_normal")).toImage(), QSizeF(8, 8));
    const QImage current = UIImage_cutFigure::imageCompressForSize(
        Images::named(QStringLiteral("home_image_current")).toImage(), QSizeF(8, 8));
    myPageView_->setPageImages(normal, current);
    myPageView_->setNumberOfPages(imageCount_);
}

void LTPhotoBrowser::scrollViewDidEndDecelerating(ScrollView *) {
    reloadImage();
}

void LTPhotoBrowser::scrollViewDidEndDragging(ScrollView *, bool willDecelerate) {
    // A drag that goes on decelerating is handled when it comes to rest; acting here as well would
    // read an unsettled offset and could step the index twice.
    if (!willDecelerate)
        reloadImage();
}

void LTPhotoBrowser::reloadImage() {
    if (imageCount_ <= 0)
        return;
    const int x = myScorllView_->contentOffset().x();
    // At a slot width of 395, a rest at 790 means the next picture, 0 the previous one, and 395 a
    // swipe that fell back, which leaves the index alone.
    if (x > slotWidth())
        currentImageIndex_ = (currentImageIndex_ + 1) % imageCount_;
    else if (x < slotWidth())
        currentImageIndex_ = (currentImageIndex_ + imageCount_ - 1) % imageCount_;
    // The centre page gets the new picture before the offset returns to it. The jump is not
    // animated, so it does not look like a swipe back.
    setDefaultImage();
    myScorllView_->setContentOffset(QPoint(slotWidth(), 0), false);
}
