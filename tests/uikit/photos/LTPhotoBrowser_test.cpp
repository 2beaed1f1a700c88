#include "uikit/LTPhotoBrowser.h"
#include "uikit/LTPhotoView.h"
#include "uikit/QX_IconTapScrollView.h"
#include "uikit/QX_ZoomScrollView.h"

#include "Ui.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>

namespace {

constexpr int kW = 375;
constexpr int kH = 667;
constexpr int kSlot = kW + 20;
// The platform's double-click interval: a single tap is reported once it has passed.
constexpr int kSecondTapMs = 400;

// Everything here runs in virtual time: slides, the wait for a second tap, the removal delay.
class Viewers : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::setNowMs(1'700'000'000'000);
        window_ = new Window;
        window_->setRootViewController(new ViewController);
        window_->makeKeyAndVisible();
    }
    void TearDown() override { delete window_; }

    // Shown and slid in (0.1 s).
    LTPhotoBrowser *showBrowser(const QStringList &urls, int index) {
        auto *browser = new LTPhotoBrowser;
        browser->setImages(urls);
        browser->setCurrentImageIndex(index);
        browser->show();
        Clock::advance(100);
        EXPECT_EQ(browser->geometry(), QRect(0, 0, kW, kH));
        return browser;
    }
    static QStringList pages(const LTPhotoBrowser *b) {
        return {b->leftImageView()->url(), b->centerImageView()->url(), b->rightImageView()->url()};
    }
    // A finger that slides `dx` points to the left over the picture and lifts; the pager comes to
    // rest on a slot.
    static void swipe(LTPhotoBrowser *b, int dx) {
        ui::drag(b, QPoint(kW / 2 + dx / 2, kH / 2), QPoint(kW / 2 - dx / 2, kH / 2));
        ui::processEvents();
        EXPECT_EQ(b->myScorllView()->contentOffset(), QPoint(kSlot, 0));
        EXPECT_FALSE(b->myScorllView()->isDragging());
    }

    Window *window_ = nullptr;
};

const QStringList kUrls = {"file:///photos/a.png", "file:///photos/b.png", "file:///photos/c.png"};

}  // namespace

TEST_F(Viewers, browserSlidesInOverTheWindowWithThreePagesInSlots) {
    auto *browser = new LTPhotoBrowser;
    browser->setImages(kUrls);
    browser->setCurrentImageIndex(1);
    browser->show();
    EXPECT_EQ(browser->parentWidget(), window_);
    EXPECT_EQ(browser->geometry(), QRect(kW, 0, kW, kH)) << "starts beside the screen";
    Clock::advance(50);
    EXPECT_GT(browser->x(), 0);
    EXPECT_LT(browser->x(), kW);
    Clock::advance(50);
    EXPECT_EQ(browser->geometry(), QRect(0, 0, kW, kH));
    EXPECT_EQ(browser->myScorllView()->width(), kSlot);
    EXPECT_EQ(browser->myScorllView()->contentSize(), QSize(3 * kSlot, kH));
    EXPECT_EQ(browser->myScorllView()->contentOffset(), QPoint(kSlot, 0));
    EXPECT_EQ(browser->leftImageView()->geometry(), QRect(10, 0, kW, kH));
    EXPECT_EQ(browser->centerImageView()->geometry(), QRect(kW + 30, 0, kW, kH));
    EXPECT_EQ(browser->rightImageView()->geometry(), QRect(2 * kSlot + 10, 0, kW, kH));
    EXPECT_EQ(pages(browser), (QStringList{kUrls[0], kUrls[1], kUrls[2]}));
    EXPECT_EQ(browser->myLabel()->text(), "2/3");
    EXPECT_EQ(browser->currentPage(), 1);
}

TEST_F(Viewers, browsingWrapsAroundBothWays) {
    LTPhotoBrowser *browser = showBrowser(kUrls, 0);
    EXPECT_EQ(pages(browser), (QStringList{kUrls[2], kUrls[0], kUrls[1]}));
    EXPECT_EQ(browser->myLabel()->text(), "1/3");

    swipe(browser, -300);  // back from the first picture
    EXPECT_EQ(browser->currentImageIndex(), 2);
    EXPECT_EQ(browser->myLabel()->text(), "3/3");
    EXPECT_EQ(pages(browser), (QStringList{kUrls[1], kUrls[2], kUrls[0]}));
    EXPECT_EQ(browser->currentPage(), 2);

    swipe(browser, 300);  // on from the last picture
    EXPECT_EQ(browser->currentImageIndex(), 0);
    EXPECT_EQ(browser->myLabel()->text(), "1/3");
    swipe(browser, 300);
    EXPECT_EQ(browser->myLabel()->text(), "2/3");
    EXPECT_FALSE(browser->isClosing()) << "a swipe is no tap";

    // Brought back to the resting slot without a page change: the same picture stays.
    browser->myScorllView()->setContentOffset(QPoint(kSlot, 0));
    browser->reloadImage();
    EXPECT_EQ(browser->currentImageIndex(), 1);
    EXPECT_EQ(browser->myLabel()->text(), "2/3");
}

// The mouse wheel or a trackpad turns the pictures too: the pager stops on the next one once the
// wheel has stopped, never between two.
TEST_F(Viewers, wheelTurnsToTheNextPictureWhenItStops) {
    LTPhotoBrowser *browser = showBrowser(kUrls, 0);
    ui::wheel(browser, QPoint(0, -120));
    EXPECT_EQ(browser->myScorllView()->contentOffset(), QPoint(kSlot + 60, 0)) << "moved between two pictures";
    Clock::advance(150);
    ui::processEvents();
    EXPECT_EQ(browser->myScorllView()->contentOffset(), QPoint(kSlot, 0));
    EXPECT_EQ(browser->myLabel()->text(), "2/3");
    EXPECT_EQ(browser->currentPage(), 1);

    ui::wheel(browser, QPoint(-40, 0), QPoint(-1, -1), Qt::ScrollBegin, QPoint(-40, 0));
    ui::wheel(browser, QPoint(0, 0), QPoint(-1, -1), Qt::ScrollEnd);
    Clock::advance(150);
    ui::processEvents();
    EXPECT_EQ(browser->myScorllView()->contentOffset(), QPoint(kSlot, 0));
    EXPECT_EQ(browser->myLabel()->text(), "3/3");
}

TEST_F(Viewers, aSinglePictureStaysPutEitherWay) {
    LTPhotoBrowser *browser = showBrowser({kUrls[0]}, 0);
    EXPECT_EQ(pages(browser), (QStringList{kUrls[0], kUrls[0], kUrls[0]}));
    EXPECT_EQ(browser->myLabel()->text(), "1/1");
    swipe(browser, 300);
    swipe(browser, -300);
    EXPECT_EQ(browser->myLabel()->text(), "1/1");
    EXPECT_EQ(browser->currentImageIndex(), 0);
}

TEST_F(Viewers, anEmptyListLeavesTheEarlierOne) {
    LTPhotoBrowser browser;
    browser.setImages(kUrls);
    browser.setImages({});
    EXPECT_EQ(browser.images(), kUrls);
    EXPECT_EQ(browser.imageCount(), 3);
}

TEST_F(Viewers, doubleTapZoomsInAndBackAndASingleTapClosesTheBrowser) {
    QPointer<LTPhotoBrowser> browser = showBrowser(kUrls, 0);
    QX_ZoomScrollView *zoom = browser->centerImageView()->scrollView();
    EXPECT_DOUBLE_EQ(zoom->zoomScale(), 1.0);

    ui::doubleTap(zoom, QPoint(100, 200));
    EXPECT_DOUBLE_EQ(zoom->zoomScale(), 2.0);
    EXPECT_EQ(zoom->contentSize(), QSize(2 * kW, 2 * kH));
    // Zoomed about the tap: the tapped point stays in the middle of the view where it can.
    EXPECT_EQ(zoom->contentOffset(), QPoint(2 * 100 - kW / 2, 2 * 200 - kH / 2));
    Clock::advance(kSecondTapMs);
    ui::doubleTap(zoom, QPoint(100, 200));
    EXPECT_DOUBLE_EQ(zoom->zoomScale(), 1.0);
    Clock::advance(2 * kSecondTapMs);  // long past the time a single tap would have been reported
    ui::processEvents();
    EXPECT_FALSE(browser->isClosing()) << "a double tap is no single tap";

    // A page keeps its zoom when its picture changes.
    ui::doubleTap(zoom, QPoint(10, 10));
    browser->centerImageView()->setUrl(kUrls[2]);
    EXPECT_DOUBLE_EQ(zoom->zoomScale(), 2.0);
    Clock::advance(kSecondTapMs);

    ui::tap(zoom, QPoint(50, 50));
    Clock::advance(kSecondTapMs - 1);
    EXPECT_FALSE(browser->isClosing()) << "a single tap waits for a second one";
    Clock::advance(1);
    EXPECT_TRUE(browser->isClosing());
    Clock::advance(100);  // slides out
    ui::processEvents();
    EXPECT_TRUE(browser.isNull());
}

TEST_F(Viewers, avatarZoomStepsAndReturnsToOneOnTheThirdDoubleTap) {
    auto *avatar = new QX_IconTapScrollView(QRect(0, 0, kW, kH), "file:///photos/me.png", window_);
    avatar->show();
    EXPECT_TRUE(Application::shared().isStatusBarHidden());
    EXPECT_EQ(avatar->iconImageView()->property("tag").toInt(), 1334);
    EXPECT_EQ(avatar->iconImageView()->geometry(), QRect(0, (kH - kW) / 2, kW, kW));

    QList<double> scales;
    for (int i = 0; i < 3; ++i) {
        ui::doubleTap(avatar->backGroundView(), QPoint(kW / 2, kH / 2));
        scales << avatar->zoomScale();
        Clock::advance(kSecondTapMs);
    }
    ASSERT_EQ(scales.size(), 3);
    EXPECT_NEAR(scales[0], 1.8, 1e-9);
    EXPECT_NEAR(scales[1], 2.6, 1e-9);
    EXPECT_DOUBLE_EQ(scales[2], 1.0);
    EXPECT_FALSE(avatar->isRemoving()) << "double taps are no single tap";

    // Zoomed in, the picture is wider than the screen and no longer centred by margins.
    avatar->twoTapIconImageAction();
    const QSize content = avatar->backGroundView()->contentSize();
    EXPECT_EQ(content, QSize(qRound(kW * 1.8), qRound(kW * 1.8)));
    EXPECT_GT(avatar->iconImageView()->height(), kH / 2);
}

TEST_F(Viewers, avatarSingleTapRunsTheBlockThenRemovesTheView) {
    QPointer<QX_IconTapScrollView> avatar = new QX_IconTapScrollView(QRect(0, 0, kW, kH), "file:///photos/me.png", window_);
    avatar->show();
    int removed = 0;
    avatar->removeViewWithBlock([&] { ++removed; });
    ui::tap(avatar->backGroundView(), QPoint(20, 20));
    EXPECT_EQ(removed, 0) << "a single tap waits for a second one";
    Clock::advance(kSecondTapMs);
    EXPECT_EQ(removed, 1);
    EXPECT_TRUE(Application::shared().isStatusBarHidden()) << "the status bar returns when the view is gone";
    Clock::advance(499);
    ui::processEvents();
    EXPECT_FALSE(avatar.isNull());
    Clock::advance(1);
    ui::processEvents();
    EXPECT_TRUE(avatar.isNull());
    EXPECT_FALSE(Application::shared().isStatusBarHidden());
    EXPECT_EQ(removed, 1);
}
