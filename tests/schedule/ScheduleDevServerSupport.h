#pragma once

#include "support/TestServer.h"
#include "support/Ui.h"

#include "schedule/calendar/QX_RunCreatActivityServer.h"
#include "schedule/calendar/QX_RunningRootEntity.h"
#include "schedule/calendar/QX_RunningRootServers.h"
#include "schedule/detail/QX_RunMemberCenterServers.h"
#include "tools/devserver/lib/DataDirectory.h"
#include "tools/devserver/lib/DevPaths.h"
#include "tools/devserver/lib/DevSessions.h"
#include "tools/devserver/lib/ScheduleData.h"
#include "tools/devserver/lib/StatusData.h"

#include <gtest/gtest.h>

#include <QDate>
#include <memory>
#include <optional>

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

// "ok:<msg>" or "failed:<msg>" of a member-centre form that answers with a message, posted through
// `servers` as the screens post it.
inline QString postMemberCentre(QX_RunMemberCenterServers &servers, const QString &base, const char *endpoint,
                                const QX_NetworkHandle::Parameters &form) {
    QString outcome;
    servers.checkCount(QX_RunMemberCenterServers::postUrl(base, QString::fromLatin1(endpoint)), form,
                       [&](const QString &msg) { outcome = QStringLiteral("ok:") + msg; },
                       [&](const QString &msg) { outcome = QStringLiteral("failed:") + msg; });
    EXPECT_TRUE(ui::waitFor([&] { return !outcome.isEmpty(); }, 5000, endpoint));
    return outcome;
}

// The user's occurrence of that name in the week of `sunday`, as the calendar lists it.
inline std::optional<QX_RunningRootEntity> devOccurrence(const QString &base, const QString &userId, const QDate &sunday,
                                                         const QString &name) {
    for (const QX_RunningRootEntity &row : loadDevWeek(base, userId, sunday)) {
        if (row.eventName == name) {
            return row;
        }
    }
    return std::nullopt;
}

// The user's new activity `name` on Saturday 17 September 2016, 08:00 to 12:00 at 南门, saved as the
// event editor saves it: the reply's status ("1" when saved), or "failed".
inline QString saveDevActivity(const QString &base, const QString &userId, const QString &name) {
    QX_RunCreatActEntity event;
    event.eventName = name;
    event.eventType = QStringLiteral("活动");
    QX_RunCreatActTimesEntity period;
    period.isAllDay = QStringLiteral("0");
    period.eventPlace = QStringLiteral("南门");
    period.beginDate = QStringLiteral("2016-09-17 08:00");
    period.endDate = QStringLiteral("2016-09-17 12:00");
    event.eventTimeEntity = {period};
    QX_RunCreatActivityServer editor;
    QString saved;
    editor.uploadRunCreatActivityWithUrl(QX_RunCreatActivityServer::insertEventInfoUrl(base),
                                         QX_RunCreatActivityServer::getUploadRunCreatActivityParameter(event, {}, userId),
                                         [&](const QString &status) { saved = status; }, [&] { saved = QStringLiteral("failed"); });
    EXPECT_TRUE(ui::waitFor([&] { return !saved.isEmpty(); }, 5000, "saved"));
    return saved;
}

}  // namespace schedtest
