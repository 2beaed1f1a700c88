#pragma once

// The jobs area in tests: a signed-in session (user 25) whose module table names the jobs module
// on the test's loopback server, the shipped reference database, the clock fixed, and a shown
// window of two tabs, each a navigation stack.

#include "ClientRequests.h"
#include "TestServer.h"
#include "Ui.h"
#include "core/AppDelegate.h"
#include "core/QX_BaseViewController.h"
#include "core/QX_ModuleTable.h"
#include "core/refdb/QX_SqliteManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SourceTree.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>

namespace jobstest {

inline const QString kHrModule = QStringLiteral("lomira-hr-mobile2");

class JobsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::reset();
        Container::setBundle(sourceTreeBundleDir());
        QX_SqliteManager::resetDataBase();
        session_ = std::make_unique<AppDelegate>();
        session_->idUser = QStringLiteral("25");
        Application::shared().setDelegate(session_.get());
        ASSERT_TRUE(QX_ModuleTable::write({{kHrModule, server_.moduleUrl(kHrModule)}}));
        Clock::setNow(QDateTime(QDate(2026, 3, 9), QTime(8, 0, 5)));
    }

    void TearDown() override {
        server_.server().clearRoutes();
        delete window_;
        window_ = nullptr;
        ui::spin();
        session_.reset();
        NotificationCenter::reset();
        Application::reset();
        QX_SqliteManager::resetDataBase();
    }

    // A window of two tabs, each a navigation stack on a plain screen; the first tab shown.
    void showTabs() {
        window_ = new Window;
        tabs_ = new TabBarController;
        nav_ = new NavigationController(new QX_BaseViewController);
        otherNav_ = new NavigationController(new QX_BaseViewController);
        tabs_->setViewControllers({nav_, otherNav_});
        window_->setRootViewController(tabs_);
        window_->makeKeyAndVisible();
        ui::spin();
    }

    bool waitForDepth(NavigationController *nav, int depth, const char *what) {
        return ui::waitFor([&] { return nav->viewControllers().size() == depth; }, 5000, what);
    }

    // The notice on screen, then the clock past its two seconds.
    QString takeNotice() {
        ui::waitFor([] { return !ui::visibleNotices().isEmpty(); }, 5000, "notice");
        const QStringList notices = ui::visibleNotices();
        Clock::advance(2100);
        ui::spin();
        return notices.join("|");
    }

    TestServer server_;
    std::unique_ptr<AppDelegate> session_;
    Window *window_ = nullptr;
    TabBarController *tabs_ = nullptr;
    NavigationController *nav_ = nullptr;
    NavigationController *otherNav_ = nullptr;
};

}  // namespace jobstest
