#include "Ui.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

namespace {

// A screen that writes every life-cycle event to a shared log as "<name>.<event>".
class Recording : public ViewController {
public:
    Recording(QString name, QStringList *log) : name_(std::move(name)), log_(log) {}
    int loads = 0;

protected:
    void viewDidLoad() override {
        ++loads;
        log_->append(name_ + ".load");
    }
    void viewWillAppear(bool) override { log_->append(name_ + ".willAppear"); }
    void viewDidAppear(bool) override { log_->append(name_ + ".didAppear"); }
    void viewWillDisappear(bool) override { log_->append(name_ + ".willDisappear"); }
    void viewDidDisappear(bool) override { log_->append(name_ + ".didDisappear"); }

private:
    QString name_;
    QStringList *log_;
};

struct Refusing : GestureRecognizerDelegate {
    bool answer = false;
    int asked = 0;
    bool gestureRecognizerShouldBegin(GestureRecognizer *) override {
        ++asked;
        return answer;
    }
};

// A drag from the left edge of the window to `toX`, as a finger would do it (the press lands on
// `target`, which must be at the window's left edge at y 300).
void edgeDrag(QWidget *target, int toX) {
    QWidget *top = target->window();
    const QPoint start = target->mapFrom(top, QPoint(5, 300));
    ui::drag(target, start, start + QPoint(toX - 5, 0), qMax(1, (toX - 5) / 20));
}

class LifecycleTest : public ::testing::Test {
protected:
    QStringList log;
    Window window;
};

TEST_F(LifecycleTest, PushAndPopRunTheEventsInPlatformOrder) {
    auto *a = new Recording("A", &log);
    auto *nav = new NavigationController(a);
    window.setRootViewController(nav);
    window.makeKeyAndVisible();
    EXPECT_EQ(log, QStringList({"A.load", "A.willAppear", "A.didAppear"}));

    log.clear();
    auto *b = new Recording("B", &log);
    nav->pushViewController(b, true);
    EXPECT_EQ(log, QStringList({"B.load", "A.willDisappear", "B.willAppear", "A.didDisappear",
                                "B.didAppear"}));
    EXPECT_EQ(nav->topViewController(), b);
    EXPECT_EQ(b->navigationController(), nav);
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(a->isVisible());

    log.clear();
    QPointer<ViewController> popped = nav->popViewController(true);
    EXPECT_EQ(popped.data(), b);
    EXPECT_EQ(log, QStringList({"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}));
    EXPECT_EQ(a->loads, 1);
    ui::processEvents();
    EXPECT_TRUE(popped.isNull()) << "a popped screen is deleted once the event loop runs";
    EXPECT_EQ(nav->popViewController(true), nullptr) << "the root is never popped";
}

TEST_F(LifecycleTest, PopToRootSkipsTheScreensInBetween) {
    auto *a = new Recording("A", &log);
    auto *nav = new NavigationController(a);
    window.setRootViewController(nav);
    window.makeKeyAndVisible();
    nav->pushViewController(new Recording("B", &log), false);
    nav->pushViewController(new Recording("C", &log), false);
    log.clear();
    const QList<ViewController *> popped = nav->popToRootViewController(true);
    EXPECT_EQ(popped.size(), 2);
    EXPECT_EQ(log, QStringList({"C.willDisappear", "A.willAppear", "C.didDisappear", "A.didAppear"}));
    EXPECT_EQ(nav->viewControllers(), QList<ViewController *>{a});
}

TEST_F(LifecycleTest, TabSwitchAndHidingTheBarForPushedScreens) {
    auto *a = new Recording("A", &log);
    auto *b = new Recording("B", &log);
    auto *tabs = new TabBarController;
    auto *nav = new NavigationController(a);
    nav->tabBarItem()->setTitle("首页");
    b->tabBarItem()->setTitle("我的");
    tabs->setViewControllers({nav, b});
    window.setRootViewController(tabs);
    window.makeKeyAndVisible();
    EXPECT_EQ(log, QStringList({"A.load", "A.willAppear", "A.didAppear"})) << "B is not loaded yet";

    log.clear();
    ASSERT_TRUE(ui::tap(tabs->tabBar()->buttonAt(1)));
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_EQ(log, QStringList({"B.load", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}));

    tabs->setSelectedIndex(0);
    EXPECT_FALSE(tabs->isTabBarHidden());
    auto *detail = new Recording("D", &log);
    detail->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(detail, true);
    EXPECT_TRUE(tabs->isTabBarHidden());
    EXPECT_EQ(detail->tabBarController(), tabs);
    nav->popViewController(true);
    EXPECT_FALSE(tabs->isTabBarHidden());
    EXPECT_EQ(tabs->tabBar()->height(), 49);
    EXPECT_EQ(tabs->tabBar()->y(), window.height() - 49);
}

TEST_F(LifecycleTest, ModalFullScreenCoversAndOverFullScreenDoesNot) {
    auto *a = new Recording("A", &log);
    auto *nav = new NavigationController(a);
    window.setRootViewController(nav);
    window.makeKeyAndVisible();
    log.clear();

    auto *m = new Recording("M", &log);
    bool done = false;
    a->presentViewController(m, true, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(log, QStringList({"M.load", "A.willDisappear", "M.willAppear", "A.didDisappear", "M.didAppear"}));
    EXPECT_EQ(a->presentedViewController(), m) << "recorded on the outermost container";
    EXPECT_EQ(m->presentingViewController(), nav);
    EXPECT_EQ(ui::topViewController(), m);

    log.clear();
    auto *overlay = new Recording("O", &log);
    overlay->setModalPresentationStyle(ViewController::ModalPresentationStyle::OverFullScreen);
    a->presentViewController(overlay, true);  // already presenting: goes over the top one
    EXPECT_EQ(m->presentedViewController(), overlay);
    EXPECT_EQ(log, QStringList({"O.load", "O.willAppear", "O.didAppear"}));
    EXPECT_TRUE(m->isVisible());

    log.clear();
    m->dismissViewController(true);  // a presenter dismisses everything above it
    // M never disappeared under the over-full-screen overlay and A stays covered by M.
    EXPECT_EQ(log, QStringList({"O.willDisappear", "O.didDisappear"}));
    EXPECT_EQ(m->presentedViewController(), nullptr);
    EXPECT_TRUE(m->isVisible()) << "m itself stays presented";

    log.clear();
    m->dismissViewController(true);
    EXPECT_EQ(log, QStringList({"M.willDisappear", "A.willAppear", "M.didDisappear", "A.didAppear"}));
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(ui::topViewController(), a);
}

TEST_F(LifecycleTest, BackGesturePopsUnlessRefused) {
    auto *a = new Recording("A", &log);
    auto *nav = new NavigationController(a);
    window.setRootViewController(nav);
    window.makeKeyAndVisible();
    auto *b = new Recording("B", &log);
    auto *button = new QPushButton("按钮", b);
    button->setGeometry(0, 280, 100, 44);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    nav->pushViewController(b, false);

    Refusing refusing;
    nav->interactivePopGestureRecognizer()->setDelegate(&refusing);
    edgeDrag(button, 250);
    EXPECT_EQ(refusing.asked, 1);
    EXPECT_EQ(nav->topViewController(), b) << "the delegate refused";

    refusing.answer = true;
    edgeDrag(button, 60);
    EXPECT_EQ(nav->topViewController(), b) << "a short drag springs back";
    EXPECT_EQ(clicks, 0) << "the button under the drag got no click";

    nav->setInteractivePopGestureEnabled(false);
    edgeDrag(button, 250);
    EXPECT_EQ(nav->topViewController(), b);

    nav->setInteractivePopGestureEnabled(true);
    edgeDrag(button, 250);
    EXPECT_EQ(nav->topViewController(), a);
}

// A sideways pager on the pushed screen: a drag that starts at the left edge is the back swipe,
// not a page turn; elsewhere the same drag turns the page.
TEST_F(LifecycleTest, BackSwipeWinsOverAPagerUnderTheEdge) {
    auto *a = new Recording("A", &log);
    auto *nav = new NavigationController(a);
    window.setRootViewController(nav);
    window.makeKeyAndVisible();
    auto *b = new Recording("B", &log);
    nav->pushViewController(b, false);
    auto *pager = new ScrollView(b);
    pager->setGeometry(0, 100, 375, 400);
    pager->setContentSize(QSize(3 * 375, 400));
    pager->setPagingEnabled(true);
    pager->setContentOffset(QPoint(375, 0));
    pager->show();
    ui::processEvents();

    ui::drag(pager, QPoint(300, 200), QPoint(150, 200));
    ui::processEvents();
    EXPECT_EQ(pager->contentOffset(), QPoint(750, 0)) << "a drag inside turns the page";

    const QPointer<ScrollView> livePager(pager);
    edgeDrag(pager, 250);
    EXPECT_EQ(nav->topViewController(), a) << "the edge swipe went back";
    // The popped screen may be gone with its pager already; while the pager is there, it did
    // not turn the page.
    if (livePager) {
        EXPECT_EQ(livePager->contentOffset(), QPoint(750, 0));
        EXPECT_FALSE(livePager->isDragging());
    }
}

TEST_F(LifecycleTest, ChildControllersAndApplicationEvents) {
    auto *parent = new Recording("P", &log);
    auto *child = new Recording("C", &log);
    parent->addChildViewController(child);
    EXPECT_EQ(parent->childViewControllers().size(), 1);
    window.setRootViewController(parent);
    window.makeKeyAndVisible();
    // The child's view is part of the parent's: both are loaded before either appears.
    EXPECT_EQ(log, QStringList({"P.load", "C.load", "P.willAppear", "C.willAppear", "P.didAppear",
                                "C.didAppear"}));

    struct Delegate : ApplicationDelegate {
        QStringList events;
        void applicationWillResignActive(Application *) override { events << "resign"; }
        void applicationDidEnterBackground(Application *) override { events << "background"; }
        void applicationWillEnterForeground(Application *) override { events << "foreground"; }
        void applicationDidBecomeActive(Application *) override { events << "active"; }
    } delegate;
    Application &app = Application::shared();
    app.setDelegate(&delegate);
    app.enterBackground();
    app.enterForeground();
    EXPECT_EQ(delegate.events, QStringList({"resign", "background", "foreground", "active"}));
    // Inactive lies between active and the background, both ways.
    delegate.events.clear();
    app.resignActive();
    EXPECT_EQ(app.applicationState(), Application::State::Inactive);
    app.enterBackground();
    app.resignActive();
    EXPECT_EQ(app.applicationState(), Application::State::Inactive);
    app.enterForeground();
    EXPECT_EQ(delegate.events, QStringList({"resign", "background", "foreground", "active"}));

    QUrl dialled;
    app.setUrlHandler("telprompt", [&](const QUrl &url) {
        dialled = url;
        return true;
    });
    EXPECT_TRUE(app.openURL(QUrl("telprompt://13800000000")));
    EXPECT_EQ(dialled, QUrl("telprompt://13800000000"));
    EXPECT_TRUE(app.openURL(QUrl("tel:110"))) << "without a handler a dial prompt shows";
    EXPECT_EQ(ui::readAlert().title, "110");
    ui::tapAlertAction("取消");
    EXPECT_EQ(app.openedURLs().size(), 2);
    app.setApplicationIconBadgeNumber(3);
    EXPECT_EQ(app.applicationIconBadgeNumber(), 3);
}

}  // namespace
