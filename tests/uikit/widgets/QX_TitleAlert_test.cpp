#include "Ui.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Window.h"
#include "uikit/QX_TitleAlert.h"

#include <gtest/gtest.h>

#include <QPointer>

namespace {

class TitleAlertTest : public ::testing::Test {
protected:
    TitleAlertTest() {
        Clock::setNow(QDateTime::fromString("2026-03-01T10:00:00", Qt::ISODate));
        window.setRootViewController(root);
        window.makeKeyAndVisible();
    }
    ~TitleAlertTest() override { Clock::useSystemClock(); }
    Window window;
    ViewController *root = new ViewController;
};

TEST_F(TitleAlertTest, TitleOnlyAndGoneAfterOneSecond) {
    for (ViewController *presenter : {root, static_cast<ViewController *>(nullptr)}) {
        QPointer<AlertController> alert = QX_TitleAlert::showTitle("时间不能为空！", presenter);
        ASSERT_TRUE(alert);
        const ui::AlertInfo info = ui::readAlert();
        ASSERT_TRUE(info.present);
        EXPECT_EQ(info.title, "时间不能为空！");
        EXPECT_EQ(info.message, "");
        EXPECT_TRUE(info.actions.isEmpty());

        Clock::advance(999);
        EXPECT_TRUE(ui::readAlert().present) << "still shown just before the second is up";
        Clock::advance(1);
        EXPECT_FALSE(ui::readAlert().present);
        EXPECT_EQ(root->presentedViewController(), nullptr);
        ui::waitFor([&] { return alert.isNull(); });
        EXPECT_TRUE(alert.isNull()) << "the alert is deleted once gone";
    }
}

TEST_F(TitleAlertTest, DismissedEarlierLeavesTheNextScreenAlone) {
    QPointer<AlertController> alert = QX_TitleAlert::showTitle("标签不能为空！", root);
    ASSERT_TRUE(alert);
    root->dismissViewController(false);
    auto *later = new ViewController;
    root->presentViewController(later, false);
    Clock::advance(1000);
    EXPECT_EQ(root->presentedViewController(), later) << "the timer does not dismiss another screen";
}

}  // namespace
