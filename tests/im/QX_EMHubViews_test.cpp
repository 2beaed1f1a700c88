/*
 * Checks the login failure view inside a bare window: where its picture and button land, and that
 * a tap on the button reaches the delegate once one is set.
 */
#include "im/QX_EMloginTypeView.h"

#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Window.h"
#include "tests/support/Text.h"
#include "tests/support/Ui.h"

#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

class LoginTypeViewRetry final : public QX_EMloginTypeViewDelegate {
public:
    void _reqestIMDataWithmarkButtonAction() override { ++taps; }
    int taps = 0;
};

class HubViews : public testing::Test {
protected:
    void SetUp() override {
        Application::reset();
        window_ = std::make_unique<Window>();
        // The application gets a plain pointer; the fixture keeps ownership and frees the window
        // in TearDown.
        Application::shared().setKeyWindow(window_.get());
        window_->show();
    }
    void TearDown() override {
        window_.reset();
        Application::reset();
    }
    std::unique_ptr<Window> window_;
};

TEST_F(HubViews, TheFailureViewCentresItsPictureAndRetryButton) {
    // The height is what 667 leaves after 64 above and 49 below: 554.
    auto *view = new QX_EMloginTypeView(QRect(0, 64, 375, 667 - 64 - 49), window_.get());
    view->show();
    ASSERT_FALSE(Images::named("EMDataFailed").isNull());
    // 7/8 of 375 wide, half as high; top (667 - 64 - 44 - 200 - 164.0625 / 2) / 2.
    EXPECT_EQ(view->markImage()->geometry(), QRect(23, 138, 328, 164));
    // Centred across the width: (375 - 63) / 2 = 156.
    EXPECT_EQ(view->markButton()->geometry(), QRect(156, 333, 63, 30));
    EXPECT_EQ(view->markButton()->text(), t("确定"));
    ui::screenshot("hub_login_type_view");

    // Without a delegate the tap does nothing; with one it asks for the retry.
    EXPECT_TRUE(ui::tap(view->markButton()));
    LoginTypeViewRetry retry;
    view->setDelegate(&retry);
    EXPECT_TRUE(ui::tap(view->markButton()));
    // Exactly one: the earlier tap, made before the delegate was set, is not delivered late.
    EXPECT_EQ(retry.taps, 1);
}

}  // namespace
