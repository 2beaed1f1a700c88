#pragma once

// The launcher tab in tests: a signed-in session (user 25), the entry module and the web host on
// the test's loopback server, the clock fixed, and helpers to show a screen in a tab.

#include "ClientRequests.h"
#include "Pictures.h"
#include "TestServer.h"
#include "Ui.h"
#include "WaitLimit.h"
#include "core/AppDelegate.h"
#include "core/QX_ModuleTable.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DeploymentConfig.h"
#include "platform/foundation/SourceTree.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

namespace launchertest {

inline const QString kEntryModule = QStringLiteral("lomira-entry-mobile");

inline QByteArray png(QColor colour, QSize size = QSize(40, 20)) { return ui::pngOf(size, colour); }

class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::reset();
        ImageLoader::reset();
        DeploymentConfig::reset();
        Container::setBundle(sourceTreeBundleDir());
        session_ = std::make_unique<AppDelegate>();
        session_->idUser = QStringLiteral("25");
        Application::shared().setDelegate(session_.get());
        UserDefaults::standard().setString("cert", "CERT-25");
        DeploymentConfig::setValue(DeploymentConfig::kEntryBaseUrl, server_.moduleUrl(kEntryModule));
        DeploymentConfig::setValue(DeploymentConfig::kWebHost, server_.moduleUrl("web"));
        DeploymentConfig::setValue(DeploymentConfig::kAesKey, "dev0aes1key2brev");
        DeploymentConfig::setValue(DeploymentConfig::kAesIv, "dev0aes1iv23brev");
        Clock::setNow(QDateTime(QDate(2026, 3, 9), QTime(8, 0, 5)));
    }

    void TearDown() override {
        server_.server().clearRoutes();
        delete window_;
        window_ = nullptr;
        ui::spin();
        session_.reset();
        Application::reset();
        DeploymentConfig::reset();
    }

    // `screen` as the root of a navigation controller in the first of two tabs of a shown window.
    NavigationController *show(ViewController *screen) {
        window_ = new Window;
        tabs_ = new TabBarController;
        nav_ = new NavigationController(screen);
        auto *other = new ViewController;
        tabs_->setViewControllers({nav_, other});
        window_->setRootViewController(tabs_);
        window_->makeKeyAndVisible();
        ui::spin();
        return nav_;
    }

    TestServer server_;
    std::unique_ptr<AppDelegate> session_;
    Window *window_ = nullptr;
    TabBarController *tabs_ = nullptr;
    NavigationController *nav_ = nullptr;
};

}  // namespace launchertest
