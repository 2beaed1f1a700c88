/*
 * Shows a row of full-screen images in a paged scroll view and works out when the user is done
 * with them. Taps arrive through jumpNext() and drags through scrollViewWillBeginDragging(); both
 * ask setNewGuideScrollViewContentOffset() whether the last page is showing. No page number is
 * stored: it is derived from the scroll offset each time.
 */
#include "account/QX_NewGuideView.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "uikit/QX_KitTapRecognizer.h"

QX_NewGuideView::QX_NewGuideView(const QRect &frame, QWidget *parent) : QWidget(parent), defaultFrame_(frame) {
    setGeometry(frame);
    layoutNewGuideScroll();
}

// Filled on first use; the order of the names is the order of the pages, and their count decides
// which page is last.
const QStringList &QX_NewGuideView::imgArr() {
    if (imgArr_.isEmpty()) {
        imgArr_ = {QStringLiteral("guide_zixin1"), QStringLiteral("guide_benpao2"), QStringLiteral("guide_xinijan3"),
                   QStringLiteral("guide_kuaixin4"), QStringLiteral("guide_zhitong5")};
    }
    return imgArr_;
}

void QX_NewGuideView::layoutNewGuideScroll() {
    const int w = defaultFrame_.width();
    const int h = defaultFrame_.height();
    const QStringList &pages = imgArr();
    guideScroll_ = new ScrollView(this);
    guideScroll_->setObjectName(QStringLiteral("guideScroll"));
    guideScroll_->setGeometry(0, 0, w, h);
    guideScroll_->setDelegate(this);
    // Five pages on a screen 320 wide give a content width of 1600.
    guideScroll_->setContentSize(QSize(w * pages.size(), h));
    guideScroll_->setShowsHorizontalScrollIndicator(false);
    guideScroll_->setBounces(false);
    guideScroll_->setPagingEnabled(true);
    guideScroll_->setContentOffset(QPoint(0, 0));
    for (int i = 0; i < pages.size(); ++i) {
        auto *page = new ImageView(Images::named(pages[i]), guideScroll_->contentView());
        page->setObjectName(pages[i]);
        page->setContentMode(ImageView::ContentMode::ScaleAspectFill);
        page->setGeometry(i * w, 0, w, h);
        // A tap is a press and release without a drag: the guide's scroll view takes a press
        // that becomes a drag away from the page, and the tap fails.
        new QX_KitTapRecognizer(page, [this](QX_KitTapRecognizer *) { jumpNext(); });
    }
}

// Whole pages scrolled past, plus one, give the current page. With a width of 320, offset 1280
// gives 4 + 1 = 5, the last of five, while 1279 still gives 4. A width of 0 counts as page 1,
// which avoids dividing by zero.
bool QX_NewGuideView::setNewGuideScrollViewContentOffset() {
    const int w = guideScroll_->width();
    const int page = (w > 0 ? guideScroll_->contentOffset().x() / w : 0) + 1;
    if (page != imgArr().size()) {
        return false;
    }
    if (QX_NewGuideViewDelegate *target = delegate_.get()) {
        target->jumpToRoot();
    }
    // True means the last page was reached, even if no delegate is set.
    return true;
}

void QX_NewGuideView::scrollViewWillBeginDragging(ScrollView *scrollView) {
    Q_UNUSED(scrollView)
    setNewGuideScrollViewContentOffset();
}

void QX_NewGuideView::jumpNext() {
    // On the last page the delegate has been told to leave, so there is nothing to scroll to.
    if (setNewGuideScrollViewContentOffset()) {
        return;
    }
    const QPoint offset = guideScroll_->contentOffset();
    guideScroll_->setContentOffset(QPoint(offset.x() + guideScroll_->width(), offset.y()), true);
}
