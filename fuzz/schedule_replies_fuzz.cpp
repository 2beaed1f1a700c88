// Replies of the schedule module: the week query with what the week view and the reminders make
// of its rows, the public course list, the course application and the position report.
#include "FuzzApp.h"
#include "FuzzReplies.h"

#include "schedule/calendar/QX_RunActNotificationManager.h"
#include "schedule/calendar/QX_RunningEventLayout.h"
#include "schedule/calendar/QX_RunningRootServers.h"

namespace {

// The week the seeds speak of, Sunday first.
const QStringList kScheduleFuzzWeek = {
    QStringLiteral("2024-03-03"), QStringLiteral("2024-03-04"), QStringLiteral("2024-03-05"),
    QStringLiteral("2024-03-06"), QStringLiteral("2024-03-07"), QStringLiteral("2024-03-08"),
    QStringLiteral("2024-03-09"),
};

void scheduleShowWeek(const QList<QX_RunningRootEntity> &events) {
    // The week view's layout at the phone's cell size, and every query it answers.
    const QX_RunningEventLayout layout(events, kScheduleFuzzWeek, 46.0);
    for (int i = 0; i < events.size(); ++i) {
        (void)layout.calculateRepeatCountOfEventsEntity(i);
        (void)layout.maxRepeatEventCountWithDate(events.at(i).runDate);
    }
    (void)layout.calculateNumberOfEvent();
    (void)layout.calculateAllDaysMaxCount();
    // The reminders the loaded week arms.
    QX_RunActNotificationManager reminders;
    reminders.addEventRemindWithEventArr(events, kScheduleFuzzWeek);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    QX_RunningRootServers servers;
    const std::vector<FuzzOperation> operations = {
        {"week", [&] {
             servers.requestRunningEventDataWithUrl(
                 FuzzReplies::url(QStringLiteral("eventInfoListByWeek.json")), scheduleShowWeek,
                 [](const QString &text) { FuzzReplies::touch(text); });
         }},
        {"courses", [&] {
             servers.requestRunningCouseDataWithUrl(
                 FuzzReplies::url(QStringLiteral("queryEventListPage.json?")), {{QStringLiteral("pageNo"), "1"}},
                 [](const QList<QX_RunningCouseEntity> &courses) {
                     for (const QX_RunningCouseEntity &course : courses) {
                         FuzzReplies::touch(course.eventName);
                     }
                 },
                 [](const QString &text) { FuzzReplies::touch(text); });
         }},
        {"apply", [&] {
             servers.applayRunningCouseDataWithUrl(FuzzReplies::url(QStringLiteral("insertEventApply.json?")), {},
                                                   [] {}, [](const QString &text) { FuzzReplies::touch(text); });
         }},
        {"position", [&] {
             servers.upLaodLngLatDataWithUrl(FuzzReplies::url(QStringLiteral("startaddnew.json")), {}, [] {},
                                             [](const QString &text) { FuzzReplies::touch(text); });
         }},
    };
    FuzzReplies::run(data, size, operations);
    return 0;
}
