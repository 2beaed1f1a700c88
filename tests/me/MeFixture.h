#pragma once

// The me tab in tests: a signed-in session (user 25), the personal module on the test's loopback
// server, the shipped reference database, and helpers to answer and read the personal module's
// requests.

#include "ClientRequests.h"
#include "TestServer.h"
#include "Ui.h"
#include "WaitLimit.h"
#include "core/AppDelegate.h"
#include "core/QX_ModuleTable.h"
#include "core/refdb/QX_SqliteManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SourceTree.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/Application.h"
#include "platform/ui/LoadingView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "uikit/QX_SelectedView.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <memory>

namespace metest {

inline const QString kPersonalModule = QStringLiteral("lomira-personal-mobile2");

inline LoopbackServer::Reply jsonReply(const QJsonObject &body) {
    LoopbackServer::Reply reply;
    reply.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return reply;
}

inline QJsonObject ok(const QJsonValue &data = QJsonValue(), const QString &msg = QStringLiteral("ok")) {
    QJsonObject body{{"status", 1}, {"msg", msg}};
    if (!data.isUndefined()) {
        body.insert("data", data);
    }
    return body;
}

inline QJsonObject refused(const QString &msg) {
    return QJsonObject{{"status", 0}, {"msg", msg}};
}

// The form fields of a request as "key=value" in the order sent.
inline QStringList formOf(const LoopbackServer::Request &request) {
    QStringList out;
    for (const auto &field : request.form) {
        out << field.first + QLatin1Char('=') + field.second;
    }
    return out;
}

// The three-list area sheet's code resolver as the app's start-up installs it: the district's
// code in the reference database. Tests that complete an area sheet install it and clear it after.
inline void installAreaCodeResolver() {
    QX_SelectedView::setAreaCodeResolver([](const QString &names) {
        QX_SqliteManager *reference = QX_SqliteManager::shareSqliteManager();
        reference->createDataBase();
        return reference->selectAreaCodeWithAreaRealNameString(names);
    });
}

class MeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::reset();
        ImageLoader::reset();
        Container::setBundle(sourceTreeBundleDir());
        QX_SqliteManager::resetDataBase();
        session_ = std::make_unique<AppDelegate>();
        session_->idUser = QStringLiteral("25");
        session_->myName = QStringLiteral("林晓");
        session_->myPortrait = QStringLiteral("http://img.example/old.png");
        Application::shared().setDelegate(session_.get());
        UserDefaults::standard().setString("cert", "CERT-25");
        QX_ModuleTable::Table table;
        table.insert(kPersonalModule, server_.moduleUrl(kPersonalModule));
        ASSERT_TRUE(QX_ModuleTable::write(table));
        Clock::setNow(QDateTime(QDate(2026, 3, 9), QTime(8, 0, 5)));
    }

    void TearDown() override {
        server_.server().clearRoutes();
        delete window_;
        window_ = nullptr;
        ui::spin();
        session_.reset();
        Application::reset();
        QX_SqliteManager::resetDataBase();
    }

    // `screen` as the root of a navigation controller in the first tab of a shown window.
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

    [[nodiscard]] QString personalBase() const { return server_.moduleUrl(kPersonalModule); }
    [[nodiscard]] QList<TestServer::Request> sent(const QString &endpoint) const {
        return server_.requests(kPersonalModule, endpoint);
    }
    bool waitForSent(const QString &endpoint, int count = 1) {
        const bool arrived =
            ui::waitFor([&] { return sent(endpoint).size() >= count; }, 5000, endpoint);
        ui::spin();
        return arrived;
    }
    // The notice showing now; the clock then moves past its 2 seconds so the next one can show.
    QString takeNotice() {
        const QStringList notices = ui::visibleNotices();
        Clock::advance(2100);
        ui::spin();
        return notices.join("|");
    }
    bool waitForNotice(const QString &text) {
        return ui::waitFor([&] { return ui::visibleNotices().contains(text); }, 5000, text);
    }

    TestServer server_;
    std::unique_ptr<AppDelegate> session_;
    Window *window_ = nullptr;
    TabBarController *tabs_ = nullptr;
    NavigationController *nav_ = nullptr;
};

}  // namespace metest
