/*
 * Draws a row of page indicators as pictures, tinted masks or plain dots, and turns taps into page
 * changes. The current page and the displayed page are kept apart, so a tap can report a new page
 * before the row shows it. Both taps and code set the page through one clamping method, but a page
 * set by setCurrentPage emits no signal. The layout rests on one measured cell size shared by the
 * indicators, and painting records the rectangles that the jumping tap mode tests. The last two
 * methods couple the control to a ScrollView, one in each direction.
 */
#include "chat/KeyboardPageControl.h"

#include "platform/ui/Images.h"
#include "platform/ui/ScrollView.h"
#include "uikit/QX_KitScreen.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace {

const QColor kPageControlCurrentDefault(0x78, 0x78, 0x78);

QColor pageControlWhite(double alpha) {
    QColor white(Qt::white);
    white.setAlphaF(float(alpha));
    return white;
}

// Two null pictures count as the same. Otherwise the cache key decides, which tells whether both
// share the same pixmap data and costs no pixel comparison; equal pixels loaded twice may count as
// different.
bool pageControlSame(const QPixmap &a, const QPixmap &b) {
    return a.isNull() == b.isNull() && (a.isNull() || a.cacheKey() == b.cacheKey());
}

}  // namespace

KeyboardPageControl::KeyboardPageControl(QWidget *parent) : QWidget(parent) {
    setUp();
}

KeyboardPageControl::KeyboardPageControl(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setUp();
    setGeometry(frame);
}

void KeyboardPageControl::setUp() {
    // The platform's current look: 7-point dots 9 points apart, other pages faint white.
    indicatorDiameter_ = 7;
    indicatorMargin_ = 9;
    pageIndicatorTintColor_ = pageControlWhite(0.2);
    minHeight_ = 36;
    numberOfPages_ = 0;
    tapBehavior_ = TapStep;
    alignment_ = AlignmentCenter;
    verticalAlignment_ = VerticalMiddle;
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QStringLiteral("page control"));
    // Needs the diameter set above, which is the cell size as long as there are no pictures.
    updateMeasuredIndicatorSizes();
    updateAccessibilityValue();
}

// Keeps just the alpha channel, as the colour comes from the tint when painting. A null picture
// gives a null mask, which paintEvent takes as no mask.
QImage KeyboardPageControl::alphaMaskOf(const QPixmap &image) {
    if (image.isNull()) {
        return {};
    }
    return image.toImage().convertToFormat(QImage::Format_Alpha8);
}

// Finds the cell size that holds the largest of the shared pictures. The dot's diameter counts
// unless both the current and the other pages have a picture or mask: with pictures 5 and 6 wide
// and a diameter of 7 the width is 6, but with just one of them set it is 7, because a plain dot
// may still be drawn.
void KeyboardPageControl::updateMeasuredIndicatorSizes() {
    double w = indicatorDiameter_;
    double h = indicatorDiameter_;
    if ((!pageIndicatorImage_.isNull() || !pageIndicatorMaskImage_.isNull()) && !currentPageIndicatorImage_.isNull()) {
        w = 0;
        h = 0;
    }
    for (const QPixmap *image : {&pageIndicatorImage_, &currentPageIndicatorImage_, &pageIndicatorMaskImage_}) {
        if (!image->isNull()) {
            w = std::max(w, double(image->width()));
            h = std::max(h, double(image->height()));
        }
    }
    measuredWidth_ = w;
    measuredHeight_ = h;
    updateGeometry();
}

// Pages are spoken from 1: the first of three reads "第1页，共3页", with the page's name and a dash in
// front if it has one. The -1 of an empty control is read as page 1.
void KeyboardPageControl::updateAccessibilityValue() {
    const QString position =
        QStringLiteral("第%1页，共%2页").arg(std::max(currentPage_, 0) + 1).arg(numberOfPages_);
    const QString name = pageNames_.value(currentPage_);
    accessibilityValue_ = name.isEmpty() ? position : name + QStringLiteral(" - ") + position;
    setAccessibleDescription(accessibilityValue_);
}

// Leaves the current page untouched even if it is now past the end; a caller that lowers the count
// has to set the page again.
void KeyboardPageControl::setNumberOfPages(int pages) {
    const int value = std::max(pages, 0);
    if (value == numberOfPages_) {
        return;
    }
    numberOfPages_ = value;
    updateAccessibilityValue();
    updateGeometry();
    update();
}

// Emits no valueChanged, so a scroll handler can call it without starting another scroll.
void KeyboardPageControl::setCurrentPage(int page) {
    setCurrentPageSendEventCanDefer(page, false, false);
}

// Sets the page for both code and taps. Display is put off just when the control is set to defer
// and the caller allows it; updateCurrentPageDisplay then catches up.
void KeyboardPageControl::setCurrentPageSendEventCanDefer(int page, bool sendEvent, bool canDefer) {
    int p = page < 0 ? 0 : page;
    // The upper limit is applied last, so with no pages the result is -1. With three pages, 5
    // becomes 2.
    if (p > numberOfPages_ - 1) {
        p = numberOfPages_ - 1;
    }
    currentPage_ = p;
    updateAccessibilityValue();
    if (!(defersCurrentPageDisplay_ && canDefer)) {
        displayedPage_ = p;
        update();
    }
    // Sent even when clamping left the page unchanged, as with a step back from the first page.
    if (sendEvent) {
        emit valueChanged();
    }
}

// Ends a deferral: the row now shows the page that was set before.
void KeyboardPageControl::updateCurrentPageDisplay() {
    displayedPage_ = currentPage_;
    update();
}

void KeyboardPageControl::setIndicatorDiameter(double diameter) {
    if (qFuzzyCompare(diameter, indicatorDiameter_)) {
        return;
    }
    indicatorDiameter_ = diameter;
    // The minimum height may not be less than a dot, a rule that setMinHeight keeps from its side.
    minHeight_ = std::max(minHeight_, diameter);
    updateMeasuredIndicatorSizes();
    update();
}

void KeyboardPageControl::setIndicatorMargin(double margin) {
    if (qFuzzyCompare(margin, indicatorMargin_)) {
        return;
    }
    indicatorMargin_ = margin;
    update();
}

void KeyboardPageControl::setMinHeight(double height) {
    if (qFuzzyCompare(height, minHeight_)) {
        return;
    }
    minHeight_ = std::max(height, indicatorDiameter_);
    updateGeometry();
}

void KeyboardPageControl::setAlignment(unsigned alignment) {
    alignment_ = alignment;
    update();
}

void KeyboardPageControl::setVerticalAlignment(unsigned alignment) {
    verticalAlignment_ = alignment;
    update();
}

// Affects the size hint as well as the painting, hence both updates.
void KeyboardPageControl::setHidesForSinglePage(bool hides) {
    hidesForSinglePage_ = hides;
    updateGeometry();
    update();
}

void KeyboardPageControl::setPageIndicatorImage(const QPixmap &image) {
    if (pageControlSame(image, pageIndicatorImage_)) {
        return;
    }
    pageIndicatorImage_ = Images::named(QStringLiteral("keyboard_page_unsel"));
    updateMeasuredIndicatorSizes();
    update();
}

void KeyboardPageControl::setPageIndicatorMaskImage(const QPixmap &image) {
    if (pageControlSame(image, pageIndicatorMaskImage_)) {
        return;
    }
    pageIndicatorMaskImage_ = Images::named(QStringLiteral("keyboard_page_sel"));
    pageIndicatorMask_ = alphaMaskOf(pageIndicatorMaskImage_);
    updateMeasuredIndicatorSizes();
    update();
}

void KeyboardPageControl::setCurrentPageIndicatorImage(const QPixmap &image) {
    if (pageControlSame(image, currentPageIndicatorImage_)) {
        return;
    }
    currentPageIndicatorImage_ = image;
    updateMeasuredIndicatorSizes();
    update();
}

// Gives one page its own picture while it is not the current one; a null picture returns it to the
// shared one. Pages outside the present count are ignored, so the number of pages has to be set
// first.
void KeyboardPageControl::setImage(const QPixmap &image, int page) {
    if (page < 0 || page >= numberOfPages_) {
        return;
    }
    if (image.isNull()) {
        pageImages_.remove(page);
    } else {
        pageImages_.insert(page, image);
    }
    updateMeasuredIndicatorSizes();
}

// The counterpart of setImage for the time when the page is the displayed one, with the same
// rules.
void KeyboardPageControl::setCurrentImage(const QPixmap &image, int page) {
    if (page < 0 || page >= numberOfPages_) {
        return;
    }
    if (image.isNull()) {
        currentPageImages_.remove(page);
    } else {
        currentPageImages_.insert(page, image);
    }
    updateMeasuredIndicatorSizes();
}

// The picture and the alpha mask made from it are stored and removed together. A large mask widens
// the cell of the whole row, since the indicators share one measured size.
void KeyboardPageControl::setImageMask(const QPixmap &image, int page) {
    if (page < 0 || page >= numberOfPages_) {
        return;
    }
    if (image.isNull()) {
        pageImageMasks_.remove(page);
        pageMasks_.remove(page);
    } else {
        pageImageMasks_.insert(page, image);
        pageMasks_.insert(page, alphaMaskOf(image));
        measuredWidth_ = std::max(measuredWidth_, double(image.width()));
        measuredHeight_ = std::max(measuredHeight_, double(image.height()));
        updateGeometry();
    }
    update();
}

// Changes the spoken value at once, in case the named page is the current one; an empty name
// removes the entry.
void KeyboardPageControl::setName(const QString &name, int page) {
    if (page < 0 || page >= numberOfPages_) {
        return;
    }
    if (name.isEmpty()) {
        pageNames_.remove(page);
    } else {
        pageNames_.insert(page, name);
    }
    updateAccessibilityValue();
}

// One margin fewer than there are indicators: three dots of 7 with margins of 9 take 2 × 9 + 3 × 7
// = 39. For no pages the width is 0 but the height stays.
QSizeF KeyboardPageControl::sizeForNumberOfPages(int pages) const {
    return {std::max(pages - 1, 0) * indicatorMargin_ + pages * measuredWidth_, measuredHeight_};
}

// The offered size is ignored; the result depends on the pages and the minimum height alone.
QSizeF KeyboardPageControl::sizeThatFits(const QSizeF &) const {
    return {sizeForNumberOfPages(numberOfPages_).width(), std::max(measuredHeight_, minHeight_)};
}

// A width of -1 means that there is no natural width. The height is 0 when the row has no pages,
// or a single one that is to be hidden, so that a layout can close the gap.
QSizeF KeyboardPageControl::intrinsicContentSize() const {
    if (numberOfPages_ == 0 || (numberOfPages_ == 1 && hidesForSinglePage_)) {
        return {-1, 0};
    }
    return {-1, std::max(measuredHeight_, minHeight_)};
}

// Takes the width from the row and the height from the intrinsic size, so a hidden single page
// still asks for a width but for no height.
QSize KeyboardPageControl::sizeHint() const {
    const QSizeF fits = sizeThatFits(QSizeF());
    return {qCeil(fits.width()), qCeil(intrinsicContentSize().height())};
}

double KeyboardPageControl::leftOffset() const {
    const double rowWidth = sizeForNumberOfPages(numberOfPages_).width();
    const QRectF bounds(rect());
    if (alignment_ == AlignmentCenter) {
        // Rounded up to start the row on a whole point: in a width of 100, a row of 39 gives 50 -
        // 19.5 = 30.5 and starts at 31.
        return std::ceil(bounds.center().x() - rowWidth / 2);
    }
    if (alignment_ == AlignmentRight) {
        return bounds.right() + 1 - rowWidth;
    }
    return 0;
}

// Called with the height of what is drawn, not of the cell, so indicators of different heights are
// each centred by themselves. At a height of 36 a dot of 7 starts at 18 - 3.5 = 14.5.
double KeyboardPageControl::topOffsetForHeight(double height) const {
    const QRectF bounds(rect());
    if (verticalAlignment_ == VerticalMiddle) {
        return bounds.center().y() - height / 2;
    }
    if (verticalAlignment_ == VerticalBottom) {
        return bounds.bottom() + 1 - height;
    }
    return 0;
}

QRectF KeyboardPageControl::rectForPageIndicator(int page) const {
    if (page < 0 || page >= numberOfPages_) {
        return {};
    }
    // The row up to and including this page, less one cell, is the cell's left edge: with dots of
    // 7 and margins of 9, page 2 starts 39 - 7 = 32 into the row.
    return {leftOffset() + sizeForNumberOfPages(page + 1).width() - measuredWidth_, 0, measuredWidth_, measuredWidth_};
}

void KeyboardPageControl::paintEvent(QPaintEvent *) {
    // Cleared before the early return, so a hidden row leaves no rectangles for a tap to hit.
    pageRects_.clear();
    if (numberOfPages_ <= 1 && hidesForSinglePage_) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    double left = leftOffset();
    for (int i = 0; i < numberOfPages_; ++i) {
        QColor colour;
        QPixmap image;
        // Follows the displayed page, which may lag behind the current one while a change is
        // deferred.
        if (i == displayedPage_) {
            colour = currentPageIndicatorTintColor_.isValid() ? currentPageIndicatorTintColor_ : kPageControlCurrentDefault;
            image = currentPageImages_.value(i, currentPageIndicatorImage_);
        } else {
            colour = pageIndicatorTintColor_.isValid() ? pageIndicatorTintColor_ : pageControlWhite(0.3);
            image = pageImages_.value(i, pageIndicatorImage_);
        }
        QRectF drawn;
        // A page's own picture comes before the shared one, a picture before a mask, and the plain
        // dot is the last resort.
        if (!image.isNull()) {
            // Centres a narrower picture in its cell, rounding the inset down: 6 in a cell of 9
            // gives floor(1.5) = 1.
            const double x = left + std::floor((measuredWidth_ - image.width()) / 2);
            drawn = QRectF(x, topOffsetForHeight(image.height()), image.width(), image.height());
            painter.drawPixmap(drawn.topLeft(), image);
        } else {
            const QImage mask = pageMasks_.value(i, pageIndicatorMask_);
            if (!mask.isNull()) {
                const double x = left + std::floor((measuredWidth_ - mask.width()) / 2);
                drawn = QRectF(x, topOffsetForHeight(mask.height()), mask.width(), mask.height());
                QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
                tinted.fill(colour);
                QPainter tint(&tinted);
                // DestinationIn keeps the filled colour just as far as the mask is opaque, which
                // turns the mask into a shape of that colour.
                tint.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                tint.drawImage(0, 0, mask);
                tint.end();
                painter.drawImage(drawn.topLeft(), tinted);
            } else {
                const double x = left + std::floor((measuredWidth_ - indicatorDiameter_) / 2);
                drawn = QRectF(x, topOffsetForHeight(indicatorDiameter_), indicatorDiameter_, indicatorDiameter_);
                painter.setPen(Qt::NoPen);
                painter.setBrush(colour);
                painter.drawEllipse(drawn);
            }
        }
        // One entry for each page, in page order, because the tap handling uses the list index as
        // the page number.
        pageRects_.append(drawn);
        left += measuredWidth_ + indicatorMargin_;
    }
}

void KeyboardPageControl::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    update();
}

void KeyboardPageControl::mousePressEvent(QMouseEvent *event) {
    // QWidget ignores a press by default, which would hand it to the parent; accepting it here
    // makes the release come to this control.
    event->accept();
}

void KeyboardPageControl::mouseReleaseEvent(QMouseEvent *event) {
    // A finger that slid off the control before lifting changes nothing.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        return;
    }
    const QPointF point = event->position();
    // Tests the rectangles of the last painting. A tap that misses them falls through to the
    // stepping below.
    if (tapBehavior_ == TapJump) {
        for (int i = 0; i < pageRects_.size(); ++i) {
            if (pageRects_.at(i).contains(point)) {
                setCurrentPageSendEventCanDefer(i, true, true);
                return;
            }
        }
    }
    // The middle of the row divides back from forward, not the middle of the control, which
    // matters when the row is not centred. Steps past either end are clamped by the call.
    const double middle = leftOffset() + sizeForNumberOfPages(numberOfPages_).width() / 2;
    setCurrentPageSendEventCanDefer(point.x() < middle ? currentPage_ - 1 : currentPage_ + 1, true, true);
}

void KeyboardPageControl::updatePageNumberForScrollView(const ScrollView *scrollView) {
    if (!scrollView || scrollView->width() <= 0) {
        return;
    }
    // Rounds down, so a page counts once it is fully reached: at a width of 320, offset 319 is
    // still page 0 and 320 is page 1.
    setCurrentPage(int(std::floor(double(scrollView->contentOffset().x()) / scrollView->width())));
}

void KeyboardPageControl::setScrollViewContentOffsetForCurrentPage(ScrollView *scrollView, bool animated) {
    if (!scrollView) {
        return;
    }
    // Moves sideways alone and keeps the vertical offset: page 2 at a width of 320 scrolls to x =
    // 640.
    scrollView->setContentOffset(QPoint(scrollView->width() * currentPage_, scrollView->contentOffset().y()), animated);
}
