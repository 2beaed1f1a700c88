#pragma once

// The jobs area's screens against the loopback server, on a phone where user 12 is signed in
// with the messaging hub running (the contact road reaches the in-process messaging service):
// the hr and chat modules on the test server, the source tree's bundle (the area table of the
// address shortening), a navigation stack in the key window and the clock fixed on a Monday.

#include "ClientRequests.h"
#include "ReplyGate.h"
#include "core/QX_BaseViewController.h"
#include "core/refdb/QX_SqliteManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/SourceTree.h"
#include "platform/ui/LoadingView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "tests/im/HubFixture.h"

#include <QJsonDocument>
#include <QUrlQuery>
#include <memory>

class JobDetailFixture : public HubFixture {
protected:
    static constexpr const char *kHrModule = "lomira-hr-mobile2";

    void SetUp() override {
        HubFixture::SetUp();
        Container::setBundle(sourceTreeBundleDir());
        QX_SqliteManager::resetDataBase();
        QX_ModuleTable::Table table;
        for (const char *module : {kChatModule, kScheduleModule, kHrModule}) {
            table.insert(QString::fromLatin1(module), server_.moduleUrl(QString::fromLatin1(module)));
        }
        ASSERT_TRUE(QX_ModuleTable::write(table));
        Clock::setNow(QDateTime(QDate(2026, 3, 9), QTime(8, 0, 5)));
        home_ = new ViewController;
        nav_ = new NavigationController(home_);
        window_->setRootViewController(nav_);
        ui::processEvents();
    }
    void TearDown() override {
        server_.server().clearRoutes();
        ui::spin();
        HubFixture::TearDown();
        QX_SqliteManager::resetDataBase();
        Clock::useSystemClock();
    }

    // Answers <hr>/<endpoint> with `body` once the gate lets the key `endpoint` go.
    void serveHeld(const QString &endpoint, const QByteArray &body, int http = 200) {
        serveHeldIn(QString::fromLatin1(kHrModule), endpoint, body, http);
    }
    // The same for <module>/<endpoint>.
    void serveHeldIn(const QString &module, const QString &endpoint, const QByteArray &body, int http = 200) {
        auto gate = gate_;
        server_.on(module, endpoint, [gate, endpoint, body, http](const TestServer::Request &) {
            gate->waitWhileHeld(endpoint);
            TestServer::Reply reply;
            reply.status = http;
            reply.body = body;
            return reply;
        });
    }
    void serve(const QString &endpoint, const QJsonObject &body) {
        serveHeld(endpoint, QJsonDocument(body).toJson(QJsonDocument::Compact));
    }

    static QJsonObject okList(const QJsonArray &list) {
        return QJsonObject{{"status", 1}, {"msg", ""}, {"data", QJsonObject{{"list", list}}}};
    }
    static QJsonObject okData(const QJsonValue &data, const QString &msg = {}) {
        return QJsonObject{{"status", 1}, {"msg", msg}, {"data", data}};
    }

    [[nodiscard]] QList<TestServer::Request> sent(const QString &endpoint) const {
        return server_.requests(kHrModule, endpoint);
    }
    [[nodiscard]] static QUrlQuery queryOf(const TestServer::Request &request) { return QUrlQuery(request.query); }
    [[nodiscard]] static QString formValue(const TestServer::Request &request, const QString &key) {
        for (const auto &field : request.form) {
            if (field.first == key) {
                return field.second;
            }
        }
        return QStringLiteral("<none>");
    }

    static bool loadingShown(QX_BaseViewController *screen) {
        return screen->viewDataLoading() && screen->viewDataLoading()->isAnimating();
    }
    void push(ViewController *screen) {
        nav_->pushViewController(screen, false);
        ui::spin();
    }

    std::shared_ptr<ReplyGate> gate_ = std::make_shared<ReplyGate>();
    ViewController *home_ = nullptr;
    NavigationController *nav_ = nullptr;
};
