// Replies of the event editor's service: an event with its periods loaded for editing (and what
// the editor does with it: the period checks, the change checks, the viewer role, the event
// written back as the "jsonString" form), one period's detail, the organisations, and the status
// answers of saving and deleting.
#include "FuzzApp.h"
#include "FuzzReplies.h"

#include "core/refdb/QX_TypeExchange.h"
#include "schedule/calendar/QX_RunCreatActivityServer.h"
#include "schedule/calendar/QX_RunCreatTimeEntity.h"

namespace {

// Takes a loaded event through the editor's steps in turn. The event is compared with itself and
// with an empty one, so the change check sees both an equal and a different pair. The flags given
// to checkSave number one fewer than the periods, with a floor of zero: three periods give two
// flags, and no periods give none instead of a negative size.
void editorLoaded(const QString &status, const QX_RunCreatActEntity &event) {
    FuzzReplies::touch(status);
    // The form shows the server's codes as texts.
    FuzzReplies::touch(QX_TypeExchange::getActTypeToChineseString(event.eventType));
    FuzzReplies::touch(QX_TypeExchange::getEventTypeStringWithEventType(event.eventType));
    FuzzReplies::touch(QX_TypeExchange::getActRemindToChineseString(event.remindWay));
    for (const QX_RunCreatActTimesEntity &period : event.eventTimeEntity) {
        // The period's code becomes the text shown, and that text is then the input from which the
        // default selection is worked out. An unusual code from the server therefore passes
        // through both conversions.
        FuzzReplies::touch(QX_TypeExchange::getActCycleToShowStringWithCodeString(period.cycleValue));
        FuzzReplies::touch(QX_TypeExchange::getDefaultSelectArrWithString(
            QX_TypeExchange::getActCycleToShowStringWithCodeString(period.cycleValue)));
        (void)QX_TypeExchange::isWorkDay(period.cycleValue);
        (void)QX_TypeExchange::isWeekend(period.cycleValue);
    }
    // Counted by index because the validity check takes the period's position as well as the
    // period; positions start at 0.
    for (qsizetype i = 0; i < event.eventTimeEntity.size(); ++i) {
        FuzzReplies::touch(QX_RunCreatActivityServer::getTimeIsValidityWithTimeEntity(event.eventTimeEntity.at(i), i));
    }
    (void)QX_RunCreatActivityServer::isModifyActWithDefaultEntity(event, event);
    (void)QX_RunCreatActivityServer::isModifyActWithDefaultEntity(event, QX_RunCreatActEntity{});
    // With no periods in the reply the slot keeps its default date, and the submit check still
    // runs; the emptiness test is what makes first() allowed.
    QX_RunCreatTimeEntity slot;
    if (!event.eventTimeEntity.isEmpty()) {
        slot.curDate = event.eventTimeEntity.first().beginDate;
    }
    (void)QX_RunCreatActivityServer::isSubmitActWithCreatActEntity(slot, event);
    (void)QX_RunCreatActivityServer::getActDetailType(event.eventType, event.accountId, QStringLiteral("12"));
    // Saving what was loaded: the validation, then the form.
    (void)QX_RunCreatActivityServer::checkSave(true, QList<bool>(qMax<qsizetype>(0, event.eventTimeEntity.size() - 1), true),
                                               [&event] { return event; });
    // Collects the id of each loaded period as deleted while the event still carries those
    // periods. Periods with the ids "5" and "6" give the list "5", "6" next to an event that holds
    // both, so the form is built from its kept and its deleted parts at once. An event without
    // periods gives an empty list.
    QStringList deleted;
    for (const QX_RunCreatActTimesEntity &period : event.eventTimeEntity) {
        deleted << period.eventTimeId;
    }
    (void)QX_RunCreatActivityServer::getUploadRunCreatActivityParameter(event, deleted, QStringLiteral("12"));
}

// Handler for a single period, which arrives as one flat record with its own type and account
// instead of inside an event. The viewer's role is worked out from those two fields and the fixed
// user "12", as it is for a whole event.
void editorPeriodLoaded(const QString &status, const QX_RunEventTimeEntity &period) {
    FuzzReplies::touch(status);
    (void)QX_RunCreatActivityServer::getActDetailType(period.eventType, period.accountId, QStringLiteral("12"));
    FuzzReplies::touch(period.begingStamp + period.endStamp + period.cycleValue);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    QX_RunCreatActivityServer server;
    // Failures carry no text here, so there is nothing to read; `status` takes the answers of
    // saving and deleting.
    const auto failed = [] {};
    const auto status = [](const QString &text) { FuzzReplies::touch(text); };
    const std::vector<FuzzOperation> operations = {
        {"event", [&] {
             server.requestRunEventDetailWithUrl(FuzzReplies::url(QStringLiteral("queryEventInfoById.json")),
                                                 editorLoaded, failed);
         }},
        {"period", [&] {
             server.requestRunEventTimeDetailWithUrl(FuzzReplies::url(QStringLiteral("queryEventTimeByTimeId.json")),
                                                     editorPeriodLoaded, failed);
         }},
        {"units", [&] {
             // The result is a code with a list of names, and both are read, so an answer with an
             // empty list still has its code looked at.
             server.requestUnitWithUrl(FuzzReplies::url(QStringLiteral("queryteachschool.json")),
                                       [](const QString &code, const QStringList &units) {
                                           FuzzReplies::touch(code);
                                           FuzzReplies::touch(units);
                                       },
                                       failed);
         }},
        {"save", [&] {
             // The parameters are empty because the input varies the reply, not the request. The
             // form that editorLoaded builds is not what is posted here.
             server.uploadRunCreatActivityWithUrl(FuzzReplies::url(QStringLiteral("insertEventInfo.json")), {},
                                                  status, failed);
         }},
        {"delete", [&] {
             server.deleteRunActivityWithUrl(FuzzReplies::url(QStringLiteral("deleteEventInfo.json")), {}, status,
                                             failed);
         }},
    };
    // The operations refer to `server` and the handlers on this stack frame, so they have to be
    // run before the function returns.
    FuzzReplies::run(data, size, operations);
    return 0;
}
