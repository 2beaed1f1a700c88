/*
 * Drives alerts, notices, a tab badge and the loading view as real widgets, and reads the result
 * back through the ui helpers. The fixture shows a key window with a root controller; alerts are
 * presented from the root or on the key window, and notices are shown over that window. Alerts end
 * by a tap on one of their actions, while the timing test steps notices by hand through Clock. The
 * loading view test stands outside the fixture with its own host widgets.
 */
#include "TextFit.h"
#include "Ui.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/LoadingView.h"
#include "platform/ui/NoticeView.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The window is made key because presentOnKeyWindow is given no window. root is created by its
// initializer, before the constructor body hands it over.
class AlertNoticeTest : public ::testing::Test {
protected:
    AlertNoticeTest() {
        window.setRootViewController(root);
        window.makeKeyAndVisible();
    }
    Window window;
    ViewController *root = new ViewController;
};

// A server's failure text may look like markup, or be of a script whose marks stand outside its
// font's line: alerts and notices show it as typed, whole, every glyph inside.
TEST_F(AlertNoticeTest, AlertsAndNoticesShowOutsideTextsAsTyped) {
    QStringList texts = ui::markupShapedTexts() + ui::tallMarkTexts() + ui::tallLineTexts();
    texts << QStringLiteral("服务器繁忙，请稍后再试。如果问题一直存在，请联系管理员并提供错误代码 E-10086-XYZ");
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        auto *alert = AlertController::alertControllerWithTitle(text, text);
        alert->addAction("确定", AlertController::ActionStyle::Default);
        root->presentViewController(alert, false);
        ui::spin();
        // Wrapping may drop the space at a line break, so spaces are removed on both sides: "a b"
        // drawn as "a" and "b" joins to "ab" and matches, while a cut or missing letter still
        // fails.
        EXPECT_EQ(ui::drawnLines(alert->findChild<QLabel *>("alertTitle")).join(QString()).remove(u' '),
                  QString(text).remove(u' '));
        EXPECT_EQ(ui::drawnLines(alert->findChild<QLabel *>("alertMessage")).join(QString()).remove(u' '),
                  QString(text).remove(u' '));
        EXPECT_EQ(ui::textFitProblems(), QStringList());
        ASSERT_TRUE(ui::tapAlertAction("确定"));
        ui::spin();
        NoticeView *notice = NoticeView::showText(&window, text, 1.0);
        ui::spin();
        EXPECT_EQ(ui::drawnLines(notice->findChild<QLabel *>("noticeText")).join(QString()).remove(u' '),
                  QString(text).remove(u' '));
        EXPECT_EQ(ui::textFitProblems(), QStringList());
        delete notice;
    }
}

TEST_F(AlertNoticeTest, AlertIsReadAndTappedFromATest) {
    QStringList ran;
    auto *alert = AlertController::alertControllerWithTitle("提示", "确定要退出吗？");
    alert->addAction("取消", AlertController::ActionStyle::Cancel, [&] { ran << "cancel"; });
    alert->addAction("退出", AlertController::ActionStyle::Destructive, [&] {
        ran << "quit";
        EXPECT_EQ(ui::visibleAlert(), nullptr) << "handlers run after the alert is gone";
    });
    root->presentViewController(alert, true);

    // Read without running events first: an alert presented with animation must already count as
    // present.
    const ui::AlertInfo info = ui::readAlert();
    ASSERT_TRUE(info.present);
    EXPECT_EQ(info.title, "提示");
    EXPECT_EQ(info.message, "确定要退出吗？");
    EXPECT_EQ(info.actions, QStringList({"取消", "退出"}));
    EXPECT_TRUE(root->isAppeared()) << "an alert does not make the screen below disappear";
    ui::screenshot("alert");

    ASSERT_TRUE(ui::tapAlertAction("退出"));
    EXPECT_EQ(ran, QStringList{"quit"});
    EXPECT_FALSE(ui::readAlert().present);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(AlertNoticeTest, SheetAndTextFields) {
    // Declared outside the alert because the field goes with it; the handler copies the text out.
    QString typed;
    auto *alert = AlertController::alertControllerWithTitle("修改备注", "");
    // The placeholder set here is what ui::find looks the field up by.
    alert->addTextField([](QLineEdit *field) { field->setPlaceholderText("请输入备注"); });
    alert->addAction("确定", AlertController::ActionStyle::Default,
                     [&] { typed = alert->textFields().first()->text(); });
    alert->presentOnKeyWindow();
    ASSERT_TRUE(ui::type(ui::find<QLineEdit>("请输入备注"), "小明"));
    // The handler reads the field before the alert is deleted (deleteLater).
    ASSERT_TRUE(ui::tapAlertAction("确定"));
    EXPECT_EQ(typed, "小明");

    QStringList ran;
    auto *sheet = AlertController::alertControllerWithTitle("", "", AlertController::Style::ActionSheet);
    sheet->addAction("拍照", AlertController::ActionStyle::Default, [&] { ran << "camera"; });
    sheet->addAction("取消", AlertController::ActionStyle::Cancel, [&] { ran << "cancel"; });
    sheet->presentOnKeyWindow();
    EXPECT_EQ(ui::readAlert().actions, QStringList({"拍照", "取消"}));
    // Cancel sits at the bottom of the sheet.
    QWidget *cancel = ui::find<QWidget>("取消");
    QWidget *camera = ui::find<QWidget>("拍照");
    ASSERT_TRUE(cancel && camera);
    // Both corners are mapped to the window because a widget's own position is relative to its
    // parent.
    EXPECT_GT(cancel->mapTo(&window, QPoint()).y(), camera->mapTo(&window, QPoint()).y());
    ui::tap(cancel);
    EXPECT_EQ(ran, QStringList{"cancel"});
}

TEST_F(AlertNoticeTest, NoticeShowsForItsTimeOnTheFixedClock) {
    // From here the test moves time with Clock::advance, in milliseconds, so the 2.0 seconds below
    // end at exactly 2000.
    Clock::setNow(QDateTime::fromString("2026-03-01T10:00:00", Qt::ISODate));
    // Unlike one from showText, this notice outlives its time and is shown again below.
    auto *notice = new NoticeView(root);
    notice->setText("网络出错了");
    notice->showIn(&window, 2.0);
    EXPECT_TRUE(notice->isShowing());
    EXPECT_EQ(ui::visibleNotices(), QStringList{"网络出错了"});
    // Bottom centre with a 20-point margin.
    EXPECT_EQ(notice->geometry().bottom() + 1, window.height() - 20);
    EXPECT_NEAR(notice->geometry().center().x(), window.width() / 2, 1);

    Clock::advance(1999);
    EXPECT_TRUE(notice->isShowing());
    Clock::advance(1);
    EXPECT_FALSE(notice->isShowing());
    EXPECT_TRUE(ui::visibleNotices().isEmpty());

    // A fresh self-deleting notice; a restart of a shown one restarts its time.
    QPointer<NoticeView> fresh = NoticeView::showText(&window, "保存成功", 1.0);
    notice->showIn(&window, 2.0);
    Clock::advance(1500);
    // At 1500 ms the fresh one-second notice has ended and this one has 500 ms left; showing it
    // again gives it 2000 from now.
    notice->showIn(&window, 2.0);
    EXPECT_EQ(ui::visibleNotices().size(), 1);
    // Now 3000 ms after the second show began, past its original end, with 500 left of the
    // restarted time.
    Clock::advance(1500);
    EXPECT_TRUE(notice->isShowing());
    // The expired notice is already off the screen, but its deletion waits for the event loop,
    // which is what clears the QPointer.
    ui::processEvents();
    EXPECT_TRUE(fresh.isNull());
    Clock::advance(500);
    EXPECT_FALSE(notice->isShowing());
}

TEST_F(AlertNoticeTest, TabBadgeShowsItsTextAndHidesWhenEmpty) {
    auto *tabs = new TabBarController;
    auto *first = new ViewController;
    auto *second = new ViewController;
    first->tabBarItem()->setTitle("消息");
    second->tabBarItem()->setTitle("我的");
    tabs->setViewControllers({first, second});
    window.setRootViewController(tabs);
    ui::processEvents();

    first->tabBarItem()->setBadgeValue("5");
    EXPECT_EQ(tabs->tabBar()->badgeTextAt(0), "5");
    EXPECT_EQ(tabs->tabBar()->badgeTextAt(1), "");
    QWidget *badge = tabs->tabBar()->buttonAt(0)->findChild<QWidget *>("badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->isVisible());
    ui::screenshot("tab-badge");

    first->tabBarItem()->setBadgeValue("");
    // The badge is hidden, not deleted: the pointer found above is used again.
    EXPECT_FALSE(badge->isVisible());
    first->tabBarItem()->setBadgeValue("99+");
    EXPECT_EQ(tabs->tabBar()->badgeTextAt(0), "99+");
    // A null string clears the badge as an empty one does; 99+ is set first so there is something
    // to clear.
    first->tabBarItem()->setBadgeValue(QString());
    EXPECT_EQ(tabs->tabBar()->badgeTextAt(0), "");

    // Vetoes each selection and counts the completed ones, so the tap below must leave both the
    // index and the count at 0.
    struct Refuse : TabBarControllerDelegate {
        int selected = 0;
        bool tabBarControllerShouldSelect(TabBarController *, ViewController *) override { return false; }
        void tabBarControllerDidSelect(TabBarController *, ViewController *) override { ++selected; }
    } refuse;
    tabs->setDelegate(&refuse);
    ui::tap(tabs->tabBar()->buttonAt(1));
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_EQ(refuse.selected, 0);
}

}  // namespace

namespace {

// A screen that starts loading before it is laid out (its first request in its load) is still
// covered whole once it takes its size, and so is a host given at construction.
TEST(LoadingViewTest, TheLoadingViewFollowsItsHostsSize) {
    for (const bool atConstruction : {false, true}) {
        SCOPED_TRACE(atConstruction);
        QWidget host;
        host.resize(640, 480);
        auto *loading = atConstruction ? new LoadingView(&host) : new LoadingView;
        loading->startAnimation(&host);
        // The host is still hidden and no events have run, so startAnimation itself must fit the
        // view, with or without a parent given.
        EXPECT_EQ(loading->geometry(), QRect(0, 0, 640, 480));
        // Laid out while hidden, as a screen being pushed is: the size arrives when it shows.
        host.resize(375, 667);
        host.show();
        ui::processEvents();
        EXPECT_EQ(loading->geometry(), QRect(0, 0, 375, 667));
        EXPECT_EQ(loading->blackButton()->geometry(), QRect(0, 0, 375, 667));
        loading->stopAnimation();
        QWidget other;
        loading->setParent(&other);
        // Measured after the move, so that a later change could only come from the old host's
        // resize.
        const QSize onOther = loading->size();
        host.resize(100, 100);
        ui::processEvents();
        EXPECT_EQ(loading->size(), onOther) << "a former host is no longer followed";
        delete loading;
    }
}

}  // namespace
