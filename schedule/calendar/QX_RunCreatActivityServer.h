#pragma once

#include "schedule/calendar/QX_RunCreatActEntity.h"
#include "schedule/calendar/QX_RunCreatTimeEntity.h"
#include "schedule/calendar/QX_RunEventTimeEntity.h"
#include "schedule/calendar/QX_RunningRootServers.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The service of event editing: creating or changing an event (one JSON text in the form field
// "jsonString"), loading an event with its periods, loading one period's detail, deleting an
// event, listing the user's organisations, keeping the local name of an event's circle; and the
// rules the editor and the event detail share: the save validation, the period validity, the
// modified and unsaved-input checks and the viewer role.
//
// Requests go through the inherited HTTP handle. Success handlers receive the reply's "status"
// as decimal text ("1" on success, "0" when it is missing) and, for the queries, what "data"
// held; the service never judges the status, its callers do. A failed request calls the failure
// handler. Handlers run on the main thread, at most once, never before the call returns.
class QX_RunCreatActivityServer final : public QX_RunningRootServers {
public:
    using StatusSuccess = std::function<void(const QString &status)>;
    using EventDetailSuccess = std::function<void(const QString &status, const QX_RunCreatActEntity &event)>;
    using EventTimeSuccess = std::function<void(const QString &status, const QX_RunEventTimeEntity &eventTime)>;
    using UnitSuccess = std::function<void(const QString &status, const QStringList &units)>;
    using RequestFailed = std::function<void()>;
    // What a refusal says of the event the user asked about: nothing of the kind, the event (or
    // the period) is no more, or the user is no longer one of its people.
    enum class Gone { No, Deleted, NotMember };
    using GoneReply = std::function<void(Gone gone)>;

    // What the save validation refuses with: notices for the screen's 2-second notice, in order
    // (a notice asked for while another is visible does not show), or one hint.
    struct SaveCheck {
        QStringList notices;
        QString hint;
        [[nodiscard]] bool passed() const { return notices.isEmpty() && hint.isEmpty(); }
    };

    QX_RunCreatActivityServer();
    ~QX_RunCreatActivityServer() override;

    // A new service on every call: there is no shared instance.
    [[nodiscard]] static std::unique_ptr<QX_RunCreatActivityServer> defaultCreatActServer();

    // ---- URLs on the schedule module's base URL; query values percent-encoded. The query
    // builders give an empty URL (a request to it fails without reaching a server) when an id is
    // not a decimal id.
    [[nodiscard]] static QString insertEventInfoUrl(const QString &baseUrl);
    [[nodiscard]] static QString deleteEventInfoUrl(const QString &baseUrl);
    [[nodiscard]] static QString queryEventInfoByIdUrl(const QString &baseUrl, const QString &userId,
                                                       const QString &eventId);
    [[nodiscard]] static QString queryEventTimeByTimeIdUrl(const QString &baseUrl, const QString &userId,
                                                           const QString &eventTimeId);
    [[nodiscard]] static QString queryteachschoolUrl(const QString &baseUrl, const QString &userId);

    // ---- The event wire format.
    // The form body of "insertEventInfo.json": the single field "jsonString" holding the event
    // as pretty-printed JSON. `userID` is the signed-in user's id, written at the top and into
    // every period whoever owns the event.
    [[nodiscard]] static QX_NetworkHandle::Parameters getUploadRunCreatActivityParameter(
        const QX_RunCreatActEntity &entity, const QStringList &deleTimes, const QString &userID);
    // The JSON object of the "jsonString" text.
    [[nodiscard]] static QJsonObject eventJsonObject(const QX_RunCreatActEntity &entity,
                                                     const QStringList &deleTimes, const QString &userID);
    // The ids joined by "," in order; "" for none.
    [[nodiscard]] static QString getDeleTimesString(const QStringList &deleTimes);
    // The form body of "deleteEventInfo.json".
    [[nodiscard]] static QX_NetworkHandle::Parameters deleteParameters(const QString &userId,
                                                                       const QString &eventId);

    // ---- Requests.
    void uploadRunCreatActivityWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameter,
                                       StatusSuccess success, RequestFailed failed);
    void requestRunEventDetailWithUrl(const QString &url, EventDetailSuccess success, RequestFailed failed);
    // One period's detail. With `gone` set, a refusal that says the period or its event is no
    // more for the user (goneRefusal: the server's answer once the event was deleted, or the user
    // taken out of its groups) calls `gone` with what it said instead of `success`.
    void requestRunEventTimeDetailWithUrl(const QString &url, EventTimeSuccess success, RequestFailed failed,
                                          GoneReply gone = {});
    // What a refusal's words say of the event: "时段不存在" and "事件不存在" that it was deleted,
    // "您不是该事件的成员" that the user is no longer one of its people.
    [[nodiscard]] static Gone goneRefusal(const QString &msg);
    void deleteRunActivityWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameter,
                                  StatusSuccess success, RequestFailed failed);
    // The organisation names of "data", in reply order, duplicates kept.
    void requestUnitWithUrl(const QString &url, UnitSuccess success, RequestFailed failed);

    // Renames the circle of that server id in the local circle store; nothing is sent.
    static void upDatGroupNameWithGroupId(const QString &circleId, const QString &newGroupName);

    // ---- Rules.
    // Save validation, in its order: the repeat days of the main period and of each further
    // period (answers of the period editors), then, on the event that `collect` builds from the
    // form, the name, the type, the periods, the main place, each period's validity (a hint) and
    // the organisation of management and teaching events. `collected` receives the event when
    // it was built.
    [[nodiscard]] static SaveCheck checkSave(bool mainRepeatAllowed, const QList<bool> &furtherRepeatAllowed,
                                             const std::function<QX_RunCreatActEntity()> &collect,
                                             QX_RunCreatActEntity *collected = nullptr);
    // "" when the period at `timePart` (0 = main) may be saved, else the message.
    [[nodiscard]] static QString getTimeIsValidityWithTimeEntity(const QX_RunCreatActTimesEntity &period,
                                                                 qint64 timePart);
    // Whether the event collected from the form differs from the one loaded for editing.
    [[nodiscard]] static bool isModifyActWithDefaultEntity(const QX_RunCreatActEntity &loaded,
                                                           const QX_RunCreatActEntity &form);
    // Whether anything was entered on a new event beyond what the tapped slot filled in.
    [[nodiscard]] static bool isSubmitActWithCreatActEntity(const QX_RunCreatTimeEntity &slot,
                                                            const QX_RunCreatActEntity &form);
    // The viewer role (`detailType`) 0 to 6 of an event type code, its owner and the viewer.
    [[nodiscard]] static int getActDetailType(const QString &eventType, const QString &accountsID,
                                              const QString &userID);
};
