// Every kind of view the app lays over a screen, with a desktop's keyboard: while it is up, no key
// reaches the field being typed in under it (letters, space, Tab, Backspace); the interactive ones
// take the focus, so the keyboard goes down; once the view is gone, the field has the focus and
// the keyboard again, and the next key goes into it.

#include "Ui.h"
#include "calls/QX_CallWaitingView.h"
#include "chat/QX_EMChatCellMenuView.h"
#include "chat/QX_EMImageViewController.h"
#include "cooperation/QX_CooperateMenuButtons.h"
#include "core/QX_BaseViewController.h"
#include "me/about/BrevantShare.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"
#include "schedule/detail/QX_RunActCheckCountView.h"
#include "uikit/LTPhotoBrowser.h"
#include "uikit/QX_DateSelectedView.h"
#include "uikit/QX_IconTapScrollView.h"
#include "uikit/QX_MenuView.h"
#include "uikit/QX_SelectedView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>

#include <functional>

namespace {

struct OverlayCase {
    const char *name;
    // Opens the view over `window`, whose root screen is `screen`; returns it.
    std::function<QWidget *(Window &window, ViewController *screen)> open;
    // Closes it as its user would without a keyboard; empty: Escape does.
    std::function<void(QWidget *overlay)> close;
    bool takesFocus = true;
};

AlertController *presented(ViewController *screen, AlertController::Style style) {
    auto *alert = AlertController::alertControllerWithTitle(QStringLiteral("提示"), QStringLiteral("确定吗？"), style);
    alert->addAction(QStringLiteral("确定"), AlertController::ActionStyle::Default);
    alert->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
    screen->presentViewController(alert, false);
    return alert;
}

QWidget *shown(QWidget *view) {
    view->show();
    view->raise();
    return view;
}

const QList<OverlayCase> &overlayCases() {
    static const QList<OverlayCase> cases = {
        {"an alert", [](Window &, ViewController *screen) { return presented(screen, AlertController::Style::Alert); }},
        {"an action sheet",
         [](Window &, ViewController *screen) { return presented(screen, AlertController::Style::ActionSheet); }},
        {"a list sheet",
         [](Window &, ViewController *screen) {
             return shown(new QX_SelectedView(0, 0, QStringList{QStringLiteral("全职"), QStringLiteral("兼职")}, {},
                                              screen));
         }},
        {"a date sheet",
         [](Window &, ViewController *screen) {
             return shown(new QX_SelectedView(QStringLiteral("选择时间"), QDateTime(), QX_KitDatePicker::Mode::Date, screen));
         }},
        {"the date and time picker",
         [](Window &window, ViewController *) {
             auto *picker = new QX_DateSelectedView;
             picker->showInView(&window, false);
             return picker;
         }},
        {"the loading veil",
         [](Window &, ViewController *screen) {
             auto *veil = new QX_CustomProgressView(screen);
             veil->startAnimation(screen);
             return veil;
         },
         [](QWidget *veil) { static_cast<QX_CustomProgressView *>(veil)->stopAnimation(); }, false},
        {"the picture viewer",
         [](Window &, ViewController *) {
             auto *browser = new LTPhotoBrowser;
             browser->setImages({QStringLiteral("http://img.example/a.jpg"), QStringLiteral("http://img.example/b.jpg")});
             browser->show();
             return browser;
         }},
        {"the avatar viewer",
         [](Window &window, ViewController *) {
             return shown(new QX_IconTapScrollView(window.rect(), QStringLiteral("http://img.example/a.jpg"), &window));
         }},
        {"the chat's picture viewer",
         [](Window &, ViewController *screen) {
             auto *viewer = new QX_EMImageViewController;
             screen->presentViewController(viewer, false);
             return viewer;
         }},
        {"the call screen",
         [](Window &, ViewController *) {
             auto *call = new QX_CallWaitingView;
             call->setWithWaitingType(2, QStringLiteral("林晓"), QString());
             call->showView();
             return call;
         },
         [](QWidget *call) {
             static_cast<QX_CallWaitingView *>(call)->dismissAction();
             call->deleteLater();
         }},
        {"the share panel",
         [](Window &window, ViewController *) {
             BrevantShare::shareToFriendWithTitle(QStringLiteral("布雷万托"), QStringLiteral("校园生活"), QString(),
                                                  QStringLiteral("http://example.com"));
             return window.findChild<QWidget *>(QStringLiteral("sharePanel"));
         }},
        {"a menu",
         [](Window &window, ViewController *screen) {
             return shown(new QX_MenuView(window.rect(), {QStringLiteral("我的出售"), QStringLiteral("我的求购")}, {}, screen));
         }},
        {"the message menu",
         [](Window &window, ViewController *) {
             return shown(new QX_EMChatCellMenuView(QRectF(window.rect()), 0, IndexPath{0, 0}, &window));
         }},
        {"the project menu",
         [](Window &window, ViewController *screen) {
             return shown(new QX_CooperateMenuButtons(window.rect(), 0, screen));
         }},
        {"the roll call hint",
         [](Window &window, ViewController *screen) { return shown(new QX_RunActCheckCountView(window.rect(), screen)); }},
    };
    return cases;
}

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
    for (const OverlayCase &c : overlayCases()) {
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
