#pragma once

#include "app/AppWiring.h"
#include "core/AppDelegate.h"
#include "core/QX_ModuleTable.h"
#include "core/QX_UserLoginEntity.h"
#include "im/QX_EMChatManager.h"
#include "platform/foundation/DeploymentConfig.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMService.h"
#include "platform/notify/UserNotificationCenter.h"
#include "platform/share/SocialShare.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "support/TestServer.h"
#include "support/Ui.h"

#include <gtest/gtest.h>
#include <memory>

// A fresh process for each test: no application delegate, messaging client, hub, share
// registration or notification centre left from an earlier test, and the entry module on the
// test's loopback server.
class ShellTest : public ::testing::Test {
protected:
    static constexpr const char *kEntry = "lomira-entry-mobile";

    void SetUp() override {
        freshProcess();
        DeploymentConfig::setValue(DeploymentConfig::kEntryBaseUrl, server_.moduleUrl(kEntry));
        DeploymentConfig::setValue("devLatitude", "");
        DeploymentConfig::setValue("devLongitude", "");
        EMService::defaultService()->setOpensAccountsOnSignIn(true);
    }

    void TearDown() override {
        session_.reset();
        freshProcess();
        ui::processEvents();
        AppWiring::install();
    }

    // Counts in tabRootsMade_ each tab root made from now on (the app's hooks otherwise).
    void countTabRootsMade() {
        AppDelegate::Hooks hooks = AppWiring::sessionHooks();
        hooks.tabRootScreen = [this, make = hooks.tabRootScreen] {
            ++tabRootsMade_;
            return make();
        };
        AppDelegate::setHooks(std::move(hooks));
    }
    // Whether the window's root is a tab root.
    [[nodiscard]] bool tabRootIsTheRoot() const {
        return session_ && session_->window && session_->window->rootViewController() &&
               session_->window->rootViewController()->inherits("QX_RootTabBarController");
    }

    static void freshProcess() {
        Application::reset();
        QX_EMChatManager::reset();
        EMService::resetDefaultService();
        SocialShare::reset();
        UserNotificationCenter::reset();
        AppDelegate::setUnreadSource({});
    }

    // Launches as the app does: the session record chooses the first screen.
    AppDelegate *launch() {
        session_ = std::make_unique<AppDelegate>();
        session_->didFinishLaunchingWithOptions();
        ui::processEvents();
        return session_.get();
    }

    // A start with a stored user signs in to messaging from the session and loads the address data
    // after it (user book, circles, shield list): waits until that is over, so that what a test
    // finds sent afterwards is its own.
    void awaitMessagingStart() {
        ASSERT_TRUE(ui::waitFor([] { return EMClient::sharedClient()->isLoggedIn(); }, 5000, "messaging"));
        ASSERT_TRUE(ui::waitFor([&] { return !server_.requests("lomira-chat-mobile2", "userbookinfo.json").isEmpty(); },
                                5000, "the address data"));
        qsizetype seen = -1;
        while (seen != server_.requests().size()) {
            seen = server_.requests().size();
            ASSERT_TRUE(server_.waitUntilAllArrived());
            ui::spin();
        }
    }

    // What a successful login stores: the certificate, the user record and a module table on the
    // test server.
    void storeSignedInUser(const QString &userId = "10001") {
        UserDefaults::standard().setString("cert", "CERT-1");
        QX_UserLoginEntity record;
        record.userId = userId;
        record.name = QStringLiteral("林晓");
        record.portraitURL = QStringLiteral("http://img.example/p.png");
        record.acountNum = QStringLiteral("13800000000");
        ASSERT_TRUE(record.archive());
        storeModuleTable();
    }

    void storeModuleTable() {
        QX_ModuleTable::Table table;
        for (const char *module : {"lomira-schedule-mobile2", "lomira-chat-mobile2", "lomira-personal-mobile2"}) {
            table.insert(QString::fromLatin1(module), server_.moduleUrl(QString::fromLatin1(module)));
        }
        ASSERT_TRUE(QX_ModuleTable::write(table));
    }

    TestServer server_;
    std::unique_ptr<AppDelegate> session_;
    int tabRootsMade_ = 0;
};
