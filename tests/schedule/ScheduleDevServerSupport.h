#pragma once

#include "support/TestServer.h"
#include "support/Ui.h"

#include "schedule/calendar/QX_RunningRootEntity.h"
#include "schedule/calendar/QX_RunningRootServers.h"
#include "tools/devserver/lib/DataDirectory.h"
#include "tools/devserver/lib/DevPaths.h"
#include "tools/devserver/lib/DevSessions.h"
#include "tools/devserver/lib/ScheduleData.h"
#include "tools/devserver/lib/StatusData.h"

#include <gtest/gtest.h>

#include <QDate>
#include <memory>

namespace schedtest {

// The development server's schedule as `devserver` runs it (sample files and the schedule
// module) on a test's loopback server.
struct DevScheduleModule {
    DevScheduleModule(TestServer &server, const QDate &today)
        : data(devServerDataDir()), schedule(today), statuses(devServerDataDir(), sessions, today) {
        TestServer *s = &server;
        server.server().setFallback([this, s](const LoopbackServer::Request &request) {
            return data.reply(request, s->baseUrl()).value_or(LoopbackServer::notFound());
        });
        schedule.install(server.server());
        // The organisations come from the personal module's statuses, as in the run.
        statuses.install(server.server());
        schedule.setUnitsSource([this](const QString &userId) { return statuses.units(userId); });
    }
    DataDirectory data;
    ScheduleData schedule;
    std::shared_ptr<DevSessions> sessions = std::make_shared<DevSessions>(devServerDataDir());
    StatusData statuses;
};

// The same on a loopback server of its own.
struct DevScheduleServer {
    explicit DevScheduleServer(const QDate &today) : module(server, today) {}
    TestServer server;
    DevScheduleModule module;
};

// One user's week as the calendar loads it; a failure's text goes to `failure`.
inline QList<QX_RunningRootEntity> loadDevWeek(const QString &base, const QString &userId, const QDate &sunday,
                                               QString *failure = nullptr) {
    QX_RunningRootServers service;
    QList<QX_RunningRootEntity> rows;
    bool done = false;
    service.requestRunningEventDataWithUrl(
        QX_RunningRootServers::eventInfoListByWeekUrl(base, userId, sunday.toString("yyyy-MM-dd"),
                                                      sunday.addDays(6).toString("yyyy-MM-dd")),
        [&](const QList<QX_RunningRootEntity> &events) {
            rows = events;
            done = true;
        },
        [&](const QString &text) {
            if (failure) {
                *failure = text;
            }
            done = true;
        });
    EXPECT_TRUE(ui::waitFor([&] { return done; }, 5000, "week reply"));
    return rows;
}

}  // namespace schedtest
