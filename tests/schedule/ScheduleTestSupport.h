#pragma once

// The schedule tab in tests: a signed-in session, a module table on the test's loopback server,
// the schedule screen inside a navigation controller inside a tab bar (with a second tab, the
// one that carries the unread badge), and the week query answered from the test's own rows.

#include "ReplyGate.h"
#include "ScrollGestures.h"
#include "TestServer.h"
#include "Text.h"
#include "Ui.h"
#include "core/AppDelegate.h"
#include "core/QX_BaseViewController.h"
#include "core/QX_ModuleTable.h"
#include "platform/foundation/Clock.h"
#include "platform/notify/UserNotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/LoadingView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"
#include "schedule/calendar/QX_RunningRootController.h"
#include "schedule/calendar/QX_RunningRootEntity.h"
#include "schedule/calendar/QX_RunningView.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <QUrlQuery>
#include <QtMath>
#include <functional>
#include <memory>

namespace schedtest {

inline const QString kModule = QStringLiteral("lomira-schedule-mobile2");
inline const QString kWeekEndpoint = QStringLiteral("eventInfoListByWeek.json");

// One row of the week query.
inline QJsonObject occ(const QString &eventId, const QString &timeId, const QString &name, const QString &date,
                       const QString &begin, const QString &end, const QString &allDay = QStringLiteral("0"),
                       const QString &remind = QString()) {
    return QJsonObject{{"eventId", eventId},   {"eventTimeId", timeId}, {"eventName", name},
                       {"eventType", "2"},     {"color", "#5ADBEE"},    {"runDate", date},
                       {"beginTime", begin},   {"endTime", end},        {"isAllDay", allDay},
                       {"eventPlace", "A201"}, {"eventUnit", ""},       {"realName", t("王建国")},
                       {"remindWay", remind}};
}

inline QX_RunningRootEntity entity(const QJsonObject &row) {
    return QX_RunningRootEntity::fromReply(row);
}

inline LoopbackServer::Reply jsonReply(const QJsonObject &body) {
    LoopbackServer::Reply reply;
    reply.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return reply;
}

inline QDateTime at(int y, int m, int d, int hour, int minute, int second = 0) {
    return QDateTime(QDate(y, m, d), QTime(hour, minute, second), QTimeZone(QByteArrayLiteral("Asia/Shanghai")));
}

using ui::scrollInStrokes;
using ui::spin;

// Scrolls a week page's hour area, as the user would, until the hour row `row` shows whole.
inline void scrollHoursToShow(QX_RunningView *page, int row) {
    ScrollView *hours = page->verticalScrollView();
    const int top = qFloor(row * page->unit());
    const int bottom = qCeil((row + 1) * page->unit());
    QPoint offset = hours->contentOffset();
    if (top < offset.y()) {
        offset.setY(top);
    } else if (bottom > offset.y() + hours->height()) {
        offset.setY(qMin(bottom - hours->height(), hours->maximumContentOffset().y()));
    }
    scrollInStrokes(hours, offset);
}

// The screen's loading veil is up: it takes every touch until the screen's request has come back.
inline bool stillLoading(const QX_BaseViewController *screen) {
    const LoadingView *veil = screen ? screen->viewDataLoading() : nullptr;
    return veil && veil->isAnimating();
}

using ::ReplyGate;

class ScheduleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::reset();
        UserNotificationCenter::reset();
        AppDelegate::setUnreadSource([] { return qint64(0); });
        session_ = std::make_unique<AppDelegate>();
        session_->idUser = QStringLiteral("10001");
        session_->myName = t("林晓");
        Application::shared().setDelegate(session_.get());
        QX_ModuleTable::Table table;
        table.insert(kModule, server_.moduleUrl(kModule));
        ASSERT_TRUE(QX_ModuleTable::write(table));
    }

    void TearDown() override {
        server_.server().clearRoutes();
        // A reply under way may still run a route of the test, which can read members of a derived
        // fixture (the development server's data): stopping waits for it, before those go.
        server_.server().stop();
        delete window_;
        spin();
        session_.reset();
        Application::reset();
        UserNotificationCenter::reset();
        AppDelegate::setUnreadSource({});
    }

    // Week (or day) rows by the query's startDate; a start without rows gets an empty list.
    void serveWeeks(const QHash<QString, QJsonArray> &rowsByStart) {
        std::shared_ptr<ReplyGate> gate = gate_;
        server_.on(kModule, kWeekEndpoint, [rowsByStart, gate](const LoopbackServer::Request &request) {
            const QString start = request.queryValue(QStringLiteral("startDate"));
            gate->waitWhileHeld(start);
            return jsonReply({{"status", 1}, {"msg", "ok"}, {"data", rowsByStart.value(start)}});
        });
    }

    // The schedule tab shown in a window, the way the root tab bar shows it.
    QX_RunningRootController *showScheduleTab() {
        window_ = new Window;
        tabs_ = new TabBarController;
        schedule_ = new QX_RunningRootController;
        nav_ = new NavigationController(schedule_);
        nav_->tabBarItem()->setTitle(t("奔跑"));
        auto *messages = new ViewController;
        messages->tabBarItem()->setTitle(t("快信"));
        tabs_->setViewControllers({nav_, messages});
        window_->setRootViewController(tabs_);
        window_->makeKeyAndVisible();
        ui::processEvents();
        return schedule_;
    }

    [[nodiscard]] QList<TestServer::Request> weekRequests() const { return server_.requests(kModule, kWeekEndpoint); }

    // Waits until `count` week queries have come to the server and the schedule screen has
    // handled every reply.
    bool waitForWeekRequests(int count) {
        return ui::waitFor(
            [&] { return weekRequests().size() >= count && (!schedule_ || schedule_->weekRequestsUnderWay() == 0); },
            5000, "week query answered and handled");
    }

    TestServer server_;
    std::unique_ptr<AppDelegate> session_;
    std::shared_ptr<ReplyGate> gate_ = std::make_shared<ReplyGate>();
    Window *window_ = nullptr;
    TabBarController *tabs_ = nullptr;
    NavigationController *nav_ = nullptr;
    QX_RunningRootController *schedule_ = nullptr;
};

}  // namespace schedtest
