// Notices the app receives in the background go to the desktop's notification service, tested
// against a session bus of the test's own (dbus-daemon) with a stand-in service on it.
#include "platform/notify/DesktopNotifications.h"
#include "platform/notify/UserNotificationCenter.h"
#include "platform/ui/Application.h"

#include "DesktopBus.h"
#include "Ui.h"

#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QStringList>

namespace {

class DesktopNoticesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::reset();
        UserNotificationCenter::reset();
        ASSERT_FALSE(bus_.address().isEmpty()) << "dbus-daemon (scripts/install-deps) did not start";
        DesktopNotifications::shared().useBus(bus_.address());
    }
    void TearDown() override {
        DesktopNotifications::shared().useBus({});
        UserNotificationCenter::reset();
        Application::reset();
    }
    static void deliver(const QString &title, const QString &body) {
        LocalNotification notification;
        notification.identifier = title;
        notification.alertTitle = title;
        notification.alertBody = body;
        UserNotificationCenter::current().deliverNotification(notification);
    }

    PrivateSessionBus bus_;
};

}  // namespace

// In the background the desktop shows the notice; in the foreground the app itself decides, and
// the desktop gets nothing (the background notice sent after it is the only one to arrive).
TEST_F(DesktopNoticesTest, BackgroundNoticesReachTheDesktopsNotificationService) {
    StandInNotificationService service({QStringLiteral("body")});
    ASSERT_TRUE(service.serve(bus_.address()));

    Application::shared().enterForeground();
    deliver(QStringLiteral("林晓:"), QStringLiteral("在前台"));
    Application::shared().enterBackground();
    deliver(QStringLiteral("林晓:"), QStringLiteral("明天见 <b>8点</b> & 带书"));
    deliver(QString(), QStringLiteral("课程提醒"));
    ASSERT_TRUE(ui::waitFor([&] { return service.notices.size() >= 2; }, 10000, "the notices"));
    ui::processEvents(10);
    ASSERT_EQ(service.notices.size(), 2);
    EXPECT_EQ(service.notices[0].appName, "brevanto-tests");
    EXPECT_EQ(service.notices[0].summary, "林晓:");
    EXPECT_EQ(service.notices[0].body, "明天见 <b>8点</b> & 带书") << "plain text for a service without markup";
    EXPECT_EQ(service.notices[1].summary, "brevanto-tests") << "no title: the application's name";
    EXPECT_EQ(service.notices[1].body, "课程提醒");
}

// A service that reads markup in bodies gets the text escaped: a message cannot format, link or
// load pictures there.
TEST_F(DesktopNoticesTest, AServiceThatReadsMarkupGetsTheTextEscaped) {
    StandInNotificationService service({QStringLiteral("body"), QStringLiteral("body-markup")});
    ASSERT_TRUE(service.serve(bus_.address()));
    Application::shared().enterBackground();
    deliver(QStringLiteral("韩梅梅:"), QStringLiteral("<img src=\"http://x/y.png\"/> & <a href=\"x\">链接</a>"));
    ASSERT_TRUE(ui::waitFor([&] { return !service.notices.isEmpty(); }, 10000, "the notice"));
    EXPECT_EQ(service.notices[0].body,
              "&lt;img src=&quot;http://x/y.png&quot;/&gt; &amp; &lt;a href=&quot;x&quot;&gt;链接&lt;/a&gt;");
}

// A bus without a notification service: nothing is shown and nothing breaks; a service that comes
// later gets the notices from then on.
TEST_F(DesktopNoticesTest, WithoutAServiceNothingIsShownAndALaterServiceIsFound) {
    Application::shared().enterBackground();
    deliver(QStringLiteral("林晓:"), QStringLiteral("没人看到"));
    const QDBusConnection probe = QDBusConnection::connectToBus(bus_.address(), QStringLiteral("probe"));
    ui::processEvents(10);
    EXPECT_EQ(UserNotificationCenter::current().deliveredNotifications().size(), 1);

    StandInNotificationService service({QStringLiteral("body")});
    ASSERT_TRUE(service.serve(bus_.address()));
    ASSERT_TRUE(ui::waitFor([&] { return probe.interface()->isServiceRegistered(DesktopNotifications::kService); },
                            5000, "service registered"));
    deliver(QStringLiteral("林晓:"), QStringLiteral("看到了"));
    ASSERT_TRUE(ui::waitFor(
        [&] { return !service.notices.isEmpty() && service.notices.back().body == QStringLiteral("看到了"); }, 10000,
        "the notice"));
    QDBusConnection::disconnectFromBus(QStringLiteral("probe"));
}


namespace {
// Keeps what the app was asked to show in its own window.
struct InAppNotices final : UserNotificationCenterDelegate {
    void willPresentNotification(UserNotificationCenter *, const LocalNotification &notification,
                                 const std::function<void(int)> &completion) override {
        presented << notification.alertBody;
        completion(0);
    }
    QStringList presented;
};
}  // namespace

// On a desktop a window without the focus is one the user is not looking at: a notice goes to the
// desktop's service then too, and still shows in the window. Only the focused window keeps it to
// itself; a window off screen leaves it to the desktop alone.
TEST_F(DesktopNoticesTest, AWindowWithoutTheFocusAlsoPostsToTheDesktop) {
    StandInNotificationService service({QStringLiteral("body")});
    ASSERT_TRUE(service.serve(bus_.address()));
    InAppNotices app;
    UserNotificationCenter::current().setDelegate(&app);

    Application::shared().enterForeground();
    deliver(QStringLiteral("林晓:"), QStringLiteral("窗口在前"));
    Application::shared().resignActive();
    ASSERT_EQ(Application::shared().applicationState(), Application::State::Inactive);
    deliver(QStringLiteral("林晓:"), QStringLiteral("窗口没有焦点"));
    Application::shared().enterBackground();
    deliver(QStringLiteral("林晓:"), QStringLiteral("窗口最小化"));
    ASSERT_TRUE(ui::waitFor([&] { return service.notices.size() >= 2; }, 10000, "the notices"));
    ui::processEvents(10);
    ASSERT_EQ(service.notices.size(), 2);
    EXPECT_EQ(service.notices[0].summary, "林晓:");
    EXPECT_EQ(service.notices[0].body, "窗口没有焦点");
    EXPECT_EQ(service.notices[1].body, "窗口最小化");
    EXPECT_EQ(app.presented, (QStringList{"窗口在前", "窗口没有焦点"}));
    UserNotificationCenter::current().setDelegate(nullptr);
}
