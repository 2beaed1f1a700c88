#pragma once

// An area's screens in tests, over the messaging hub: the given modules and chat on the test's
// loopback server, the shipped reference database, the client certificate of user 12, the clock
// on 2026-03-09 and a navigation controller in the first of two tabs of the shown window.

#include "tests/im/HubFixture.h"

#include "ReplyGate.h"
#include "core/refdb/QX_SqliteManager.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/SourceTree.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"

#include <QStringList>

class AreaScreenTest : public HubFixture {
protected:
    // Call from SetUp after HubFixture::SetUp(), then check HasFatalFailure().
    void setUpArea(const QStringList &modules) {
        Container::setBundle(sourceTreeBundleDir());
        QX_SqliteManager::resetDataBase();
        QX_ModuleTable::Table table;
        for (const QString &module : modules) {
            table.insert(module, server_.moduleUrl(module));
        }
        table.insert(QString::fromLatin1(kChatModule), server_.moduleUrl(QString::fromLatin1(kChatModule)));
        ASSERT_TRUE(QX_ModuleTable::write(table));
        UserDefaults::standard().setString("cert", "CERT-12");
        Clock::setNow(QDateTime(QDate(2026, 3, 9), QTime(8, 0, 5)));
        tabs_ = new TabBarController;
        nav_ = new NavigationController(new ViewController);
        tabs_->setViewControllers({nav_, new ViewController});
        window_->setRootViewController(tabs_);
        ui::processEvents();
    }
    void TearDown() override {
        server_.server().clearRoutes();
        // A handler taken before may still run on the server's thread, and the handlers use this
        // fixture (its gate): they end before it goes.
        EXPECT_TRUE(server_.server().waitForHandlers(ui::scaledMs(15'000))) << "a route's handler never ended";
        ui::spin();
        QX_SqliteManager::resetDataBase();
        HubFixture::TearDown();
    }

    ReplyGate gate_;
    TabBarController *tabs_ = nullptr;
    NavigationController *nav_ = nullptr;
};
