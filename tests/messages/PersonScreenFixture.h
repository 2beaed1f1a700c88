#pragma once

// The person, edit, address-book and circle screens in tests: the signed-in user 12 with empty
// messaging stores, the chat and schedule modules on the test's server, a navigation stack in
// the key window, and the clock fixed so the one-second returns and two-second notices run when
// a test moves it on.

#include "TestServer.h"
#include "Text.h"
#include "Ui.h"
#include "core/AppDelegate.h"
#include "core/QX_BaseViewController.h"
#include "core/QX_ModuleTable.h"
#include "im/QX_EMGroupDB.h"
#include "im/QX_EMIsShieldDB.h"
#include "im/QX_EMMessageExtDB.h"
#include "im/QX_EMUserBookDB.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/LoadingView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <QUrlQuery>
#include <memory>

namespace persontest {

inline const QString kChat = QStringLiteral("lomira-chat-mobile2");
inline const QString kRun = QStringLiteral("lomira-schedule-mobile2");

inline LoopbackServer::Reply jsonReply(const QJsonObject &body) {
    LoopbackServer::Reply reply;
    reply.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return reply;
}

inline QJsonObject okReply(const QJsonValue &data = QJsonValue()) {
    QJsonObject body{{"status", 1}, {"msg", "成功"}};
    if (!data.isUndefined()) {
        body.insert("data", data);
    }
    return body;
}

inline QJsonObject refusedReply(const QString &msg = QStringLiteral("不允许")) {
    return QJsonObject{{"status", 0}, {"msg", msg}};
}

// Circle 25 "摄影协会" as the circle reply gives it, owned by 12, with `extra` over its fields.
inline QJsonObject circleRecord(const QJsonObject &extra = {}) {
    QJsonObject record{{"circleId", "25"},        {"circleName", "摄影协会"},   {"circleIntroduce", "周末外拍"},
                       {"easemobGroupId", "1000000000025"}, {"oldUserId", "12"}, {"groupType", "2"},
                       {"isEventCircle", "0"},    {"idType", "1"},           {"cnt", "3"},
                       {"stick", "0"},            {"disturb", "1"},          {"realName", "林老师"}};
    for (auto it = extra.constBegin(); it != extra.constEnd(); ++it) {
        record.insert(it.key(), it.value());
    }
    return record;
}

// Lets deferred deletes and queued events run.
using ui::spin;

// The names of the notifications posted from now on, in order.
class PostedNames {
public:
    PostedNames() {
        NotificationCenter::defaultCenter().addObserver(&owner_, QString(), [this](const Notification &n) {
            if (!n.name.startsWith(QLatin1String("UIKeyboard"))) {
                names_.append(n.name);
            }
        });
    }
    [[nodiscard]] QStringList names() const { return names_; }
    void clear() { names_.clear(); }

private:
    QObject owner_;
    QStringList names_;
};

class PersonScreenTest : public testing::Test {
protected:
    void SetUp() override {
        Application::reset();
        resetStores();
        AppDelegate::setUnreadSource([] { return qint64(0); });
        session_ = std::make_unique<AppDelegate>();
        session_->idUser = QStringLiteral("12");
        session_->myName = t("林晓");
        Application::shared().setDelegate(session_.get());
        QX_ModuleTable::Table table;
        table.insert(kChat, server_.moduleUrl(kChat));
        table.insert(kRun, server_.moduleUrl(kRun));
        ASSERT_TRUE(QX_ModuleTable::write(table));
        Clock::setNow(QDateTime(QDate(2026, 5, 4), QTime(10, 10, 10), QTimeZone(QByteArrayLiteral("Asia/Shanghai"))));
    }

    void TearDown() override {
        server_.server().clearRoutes();
        delete window_;
        spin();
        resetStores();
        session_.reset();
        Application::reset();
        AppDelegate::setUnreadSource({});
    }

    static void resetStores() {
        QX_StoreDB::resetAllShared();
    }

    // A navigation stack in the key window whose root is `root` (a plain screen when null).
    NavigationController *showStack(ViewController *root = nullptr) {
        delete window_;
        spin();
        window_ = new Window;
        nav_ = new NavigationController(root ? root : new ViewController);
        window_->setRootViewController(nav_);
        window_->makeKeyAndVisible();
        spin();
        return nav_;
    }

    template <class Screen>
    Screen *push(Screen *screen) {
        if (!nav_) {
            showStack();
        }
        nav_->pushViewController(screen, false);
        spin();
        return screen;
    }

    [[nodiscard]] ViewController *top() const { return nav_ ? nav_->topViewController() : nullptr; }

    [[nodiscard]] QList<TestServer::Request> requests(const QString &endpoint) const {
        return server_.requests(kChat, endpoint);
    }
    bool waitForRequests(const QString &endpoint, int count, const QString &module = kChat) {
        const bool arrived = ui::waitFor([&] { return server_.requests(module, endpoint).size() >= count; }, 5000,
                                         endpoint);
        return arrived;
    }
    // Waits until the screen's loading veil is gone (its requests have come back and been handled).
    bool settle(const QX_BaseViewController *screen) {
        const bool done = ui::waitFor(
            [&] {
                const LoadingView *veil = screen ? screen->viewDataLoading() : nullptr;
                return !veil || !veil->isAnimating();
            },
            5000, "the screen's requests");
        spin();
        return done;
    }

    // The notice showing now; the clock then moves past its 2 seconds so the next one can show.
    QString takeNotice() {
        spin();
        const QStringList notices = ui::visibleNotices();
        Clock::advance(2000);
        spin();
        return notices.join("|");
    }

    static QX_UserBookEntity person(const QString &userId, const QString &name, const QString &isFriends = "1",
                                    const QString &blacklist = "0") {
        QX_UserBookEntity entity;
        entity.userId = userId;
        entity.name = name;
        entity.isFriends = isFriends;
        entity.blacklist = blacklist;
        return entity;
    }
    static QX_EMUserBookDB *book() { return QX_EMUserBookDB::defaultUserBookDB(); }

    TestServer server_;
    std::unique_ptr<AppDelegate> session_;
    Window *window_ = nullptr;
    NavigationController *nav_ = nullptr;
};

}  // namespace persontest
