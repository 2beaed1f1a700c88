// Every kind of view the app lays over a screen, with a desktop's keyboard: while it is up, no key
// reaches the field being typed in under it (letters, space, Tab, Backspace); the interactive ones
// take the focus, so the keyboard goes down; once the view is gone, the field has the focus and
// the keyboard again, and the next key goes into it.

#include "OverlayKinds.h"
#include "Ui.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>

#include <functional>

namespace {

class OverlayKeysOnScreens : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::setNow(QDateTime(QDate(2026, 3, 9), QTime(9, 0)));
        field_ = new QLineEdit(screen_);
        field_->setGeometry(20, 200, 200, 30);
        window_.setRootViewController(screen_);
        window_.makeKeyAndVisible();
        ui::spin();
    }
    // Runs the views' slides and the delays of their closing.
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            Clock::advance(400);
            ui::spin();
        }
    }

    Window window_;
    ViewController *screen_ = new ViewController;
    QLineEdit *field_ = nullptr;
};

TEST_F(OverlayKeysOnScreens, KeysNeverReachTheFieldUnderAnyOverlayAndTheFocusComesBack) {
    for (const OverlayKind &c : overlayKinds()) {
        SCOPED_TRACE(c.name);
        field_->clear();
        ASSERT_TRUE(ui::type(field_, QStringLiteral("abc")));
        ASSERT_TRUE(Keyboard::shared().isVisible());
        QPointer<QWidget> overlay = c.open(window_, screen_);
        ASSERT_TRUE(overlay);
        settle();
        ASSERT_TRUE(overlay->isVisible());
        EXPECT_EQ(field_->hasFocus(), !c.takesFocus);
        EXPECT_EQ(Keyboard::shared().isVisible(), !c.takesFocus) << "the keyboard goes with the focus";

        ui::pressKeys(QStringLiteral("zz"));
        ui::pressKey(Qt::Key_Space);
        ui::pressKey(Qt::Key_Tab);
        ui::pressKey(Qt::Key_Tab);
        ui::pressKey(Qt::Key_Backspace);
        settle();
        EXPECT_EQ(field_->text(), QStringLiteral("abc"));
        ASSERT_TRUE(overlay && overlay->isVisible()) << "the keys closed it";
        EXPECT_EQ(Keyboard::shared().isVisible(), !c.takesFocus) << "Tab brought the keyboard up under it";
        ui::screenshot(QStringLiteral("overlay-keys-%1").arg(QString::fromUtf8(c.name).replace(u' ', u'-')));

        if (c.close) {
            c.close(overlay);
        } else {
            ui::pressKey(Qt::Key_Escape);
        }
        settle();
        EXPECT_TRUE(!overlay || !overlay->isVisible()) << "still up";
        EXPECT_TRUE(field_->hasFocus()) << "the focus is back in the field";
        EXPECT_TRUE(Keyboard::shared().isVisible());
        ui::pressKeys(QStringLiteral("d"));
        EXPECT_EQ(field_->text(), QStringLiteral("abcd"));
        delete overlay.data();
        ui::spin();
    }
}

}  // namespace
