#pragma once

#include "tests/app/shell/ShellFixture.h"

#include "account/QX_LoginController.h"
#include "account/QX_SetupController.h"
#include "app/QX_RootTabBarController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/NavigationController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QThreadPool>

// A signed-in user ("10001", account 13800000000, password "abc123" stored hashed) on the tab
// root, signed in to messaging, with the entry module on the test's server and the clock fixed.
class SettingsTest : public ShellTest {
protected:
    static constexpr const char *kPassword = "abc123";
    static constexpr const char *kAccount = "13800000000";

    void SetUp() override {
        ShellTest::SetUp();
        ImageLoader::reset();
        UserDefaults::standard().setString("welcome", "logined");
        UserDefaults::standard().setString("Newguide", "guide");
        UserDefaults::standard().setString("cert", "CERT-1");
        UserDefaults::standard().setString("userName", kAccount);
        Clock::setNow(QDateTime(QDate(2026, 3, 9), QTime(8, 0)));
    }

    void TearDown() override {
        // A sign-out still on its worker must end before the messaging client is reset.
        while (!QThreadPool::globalInstance()->waitForDone(10)) {
            QCoreApplication::processEvents();
        }
        ShellTest::TearDown();
    }

    void storeUserWithPassword() {
        QX_UserLoginEntity record;
        record.userId = QStringLiteral("10001");
        record.name = QStringLiteral("林晓");
        record.portraitURL = QStringLiteral("http://img.example/p.png");
        record.acountNum = QString::fromLatin1(kAccount);
        record.passWord = QX_UserLoginEntity::hashPassword(QString::fromLatin1(kPassword));
        ASSERT_TRUE(record.archive());
        storeModuleTable();
    }

    // Launches signed in; the start signs in to messaging from the session.
    QX_RootTabBarController *launchSignedIn() {
        storeUserWithPassword();
        // The schedule tab loads its week as the tab root shows: an empty week, and the count of
        // requests starts afresh once it has been asked for.
        server_.on("lomira-schedule-mobile2", "eventInfoListByWeek.json",
                   QJsonObject{{"status", 1}, {"data", QJsonArray{}}});
        // The me tab loads the personal record as it is built.
        server_.on("lomira-personal-mobile2", "querypersonalinformationv161111.json",
                   QJsonObject{{"status", 1},
                               {"data", QJsonObject{{"userId", "10001"},
                                                    {"fullName", "林晓"},
                                                    {"headPortrait", "http://img.example/p.png"}}}});
        launch();
        ui::waitFor([this] { return !server_.requests("lomira-schedule-mobile2", "eventInfoListByWeek.json").isEmpty(); },
                    5000, "the schedule tab's week");
        ui::waitFor([this] { return !server_.requests("lomira-personal-mobile2", "querypersonalinformationv161111.json").isEmpty(); },
                    5000, "the me tab's record");
        awaitMessagingStart();
        // The me tab's loading cover lies over its rows until the record's answer is handled.
        EXPECT_TRUE(server_.waitUntilAllHandled());
        server_.clearRequests();
        return qobject_cast<QX_RootTabBarController *>(session_->window->rootViewController());
    }

    // The me tab, then its row "设置".
    QX_SetupController *openSettings() {
        QX_RootTabBarController *root = launchSignedIn();
        if (!root) {
            ADD_FAILURE() << "not on the tab root";
            return nullptr;
        }
        root->setSelectedIndex(3);
        ui::processEvents();
        meNav_ = qobject_cast<NavigationController *>(root->selectedViewController());
        if (!meNav_ || !ui::tap(ui::find<QLabel>("设置"))) {
            ADD_FAILURE() << "no way into the settings";
            return nullptr;
        }
        ui::processEvents();
        return qobject_cast<QX_SetupController *>(meNav_->topViewController());
    }

    // The notice showing now; the clock then moves past its 2 seconds so the next one can show.
    QString takeNotice() {
        const QStringList notices = ui::visibleNotices();
        Clock::advance(2000);
        return notices.join("|");
    }

    // A disk cache of exactly `bytes` (a sparse file, so 2 GiB costs nothing).
    static void fillImageCache(qint64 bytes) {
        const QString dir = ImageLoader::shared().cacheDirectory();
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        if (bytes == 0) {
            return;
        }
        QFile file(dir + "/0123456789abcdef0123456789abcdef");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(bytes));
    }

    [[nodiscard]] bool onLoginScreen() const {
        auto *nav = qobject_cast<NavigationController *>(session_->window->rootViewController());
        return nav && nav->viewControllers().size() == 1 &&
               qobject_cast<QX_LoginController *>(nav->topViewController()) != nullptr;
    }

    // Waits until the logout's messaging sign-out has finished.
    bool waitForSignOut() {
        return ui::waitFor([] { return !EMClient::sharedClient()->isLoggedIn(); }, 5000, "messaging sign-out");
    }

    NavigationController *meNav_ = nullptr;
};
