#include "uikit/LTPhotoBrowser.h"
#include "uikit/LTPhotoView.h"
#include "uikit/QX_IconTapScrollView.h"
#include "uikit/QX_ZoomScrollView.h"

#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>

namespace {

constexpr int kW = 375;
constexpr int kH = 667;
constexpr int kSlot = kW + 20;

class Viewers : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = new Window;
        window_->setRootViewController(new ViewController);
        window_->makeKeyAndVisible();
    }
    void TearDown() override { delete window_; }

    LTPhotoBrowser *showBrowser(const QStringList &urls, int index) {
        auto *browser = new LTPhotoBrowser;
        browser->setImages(urls);
        browser->setCurrentImageIndex(index);
        browser->show();
        return browser;
    }
    static QStringList pages(const LTPhotoBrowser *b) {
        return {b->leftImageView()->url(), b->centerImageView()->url(), b->rightImageView()->url()};
    }
    // Drags the pager by `dx` from its resting slot and lets go; paging settles on a slot.
    static void swipe(LTPhotoBrowser *b, int dx) {
        ScrollView *pager = b->myScorllView();
        pager->beginDrag();
        pager->dragTo(QPoint(kSlot + dx, 0));
        pager->endDrag();
        ASSERT_TRUE(QTest::qWaitFor([&] { return pager->contentOffset() == QPoint(kSlot, 0) && !pager->isDragging(); }, 5000));
        QTest::qWait(0);
    }
    // Two clicks in quick succession, as a finger's double tap.
    static void doubleTap(QWidget *w, QPoint at) {
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
    }

    Window *window_ = nullptr;
};

const QStringList kUrls = {"file:///photos/a.png", "file:///photos/b.png", "file:///photos/c.png"};

}  // namespace

TEST_F(Viewers, browserSlidesInOverTheWindowWithThreePagesInSlots) {
    LTPhotoBrowser *browser = showBrowser(kUrls, 1);
    EXPECT_EQ(browser->parentWidget(), window_);
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser->geometry() == QRect(0, 0, kW, kH); }, 5000));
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

    // Brought back to the resting slot without a page change: the same picture stays.
    browser->myScorllView()->setContentOffset(QPoint(kSlot, 0));
    browser->reloadImage();
    EXPECT_EQ(browser->currentImageIndex(), 1);
    EXPECT_EQ(browser->myLabel()->text(), "2/3");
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser->geometry().x() == 0; }, 5000));
    QX_ZoomScrollView *zoom = browser->centerImageView()->scrollView();
    EXPECT_DOUBLE_EQ(zoom->zoomScale(), 1.0);

    doubleTap(zoom, QPoint(100, 200));
    EXPECT_DOUBLE_EQ(zoom->zoomScale(), 2.0);
    EXPECT_EQ(zoom->contentSize(), QSize(2 * kW, 2 * kH));
    // Zoomed about the tap: the tapped point stays in the middle of the view where it can.
    EXPECT_EQ(zoom->contentOffset(), QPoint(2 * 100 - kW / 2, 2 * 200 - kH / 2));
    doubleTap(zoom, QPoint(100, 200));
    EXPECT_DOUBLE_EQ(zoom->zoomScale(), 1.0);
    EXPECT_FALSE(browser->isClosing()) << "a double tap is no single tap";

    // A page keeps its zoom when its picture changes.
    doubleTap(zoom, QPoint(10, 10));
    browser->centerImageView()->setUrl(kUrls[2]);
    EXPECT_DOUBLE_EQ(zoom->zoomScale(), 2.0);

    QTest::mouseClick(zoom, Qt::LeftButton, {}, QPoint(50, 50));
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.isNull(); }, 5000));
}

TEST_F(Viewers, avatarZoomStepsAndReturnsToOneOnTheThirdDoubleTap) {
    auto *avatar = new QX_IconTapScrollView(QRect(0, 0, kW, kH), "file:///photos/me.png", window_);
    avatar->show();
    EXPECT_TRUE(Application::shared().isStatusBarHidden());
    EXPECT_EQ(avatar->iconImageView()->property("tag").toInt(), 1334);
    EXPECT_EQ(avatar->iconImageView()->geometry(), QRect(0, (kH - kW) / 2, kW, kW));

    QList<double> scales;
    for (int i = 0; i < 3; ++i) {
        doubleTap(avatar->backGroundView(), QPoint(kW / 2, kH / 2));
        scales << avatar->zoomScale();
    }
    ASSERT_EQ(scales.size(), 3);
    EXPECT_NEAR(scales[0], 1.8, 1e-9);
    EXPECT_NEAR(scales[1], 2.6, 1e-9);
    EXPECT_DOUBLE_EQ(scales[2], 1.0);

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
    QTest::mouseClick(avatar->backGroundView(), Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitFor([&] { return removed == 1; }, 5000));
    EXPECT_TRUE(Application::shared().isStatusBarHidden()) << "the status bar returns when the view is gone";
    ASSERT_TRUE(QTest::qWaitFor([&] { return avatar.isNull(); }, 5000));
    EXPECT_FALSE(Application::shared().isStatusBarHidden());
    EXPECT_EQ(removed, 1);
}
