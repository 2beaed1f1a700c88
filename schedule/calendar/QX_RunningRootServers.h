#pragma once

#include "core/net/QX_NetworkHandle.h"
#include "core/net/QX_ReplyEnvelope.h"
#include "schedule/calendar/QX_RunningCouseEntity.h"
#include "schedule/calendar/QX_RunningRootEntity.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

// The schedule service: the week query, the public course list and the course application, and
// the generic form post of the start-up position report. It owns its HTTP handle (the services
// of the event editor and of the resources derive from it and send through the same handle);
// destroying the service cancels its requests. Every handler is called at most once, on the
// main thread, never before the call returns.
class QX_RunningRootServers {
public:
    using Success = std::function<void()>;
    using Failed = std::function<void(const QString &text)>;
    using EventSuccess = std::function<void(const QList<QX_RunningRootEntity> &events)>;
    using CouseSuccess = std::function<void(const QList<QX_RunningCouseEntity> &courses)>;

    QX_RunningRootServers();
    virtual ~QX_RunningRootServers();
    QX_RunningRootServers(const QX_RunningRootServers &) = delete;
    QX_RunningRootServers &operator=(const QX_RunningRootServers &) = delete;

    // "eventInfoListByWeek.json?userId=…&startDate=…&endDate=…" on the schedule module's base
    // URL, values percent-encoded. Empty when the user id is not a decimal id: a request to an
    // empty URL fails without reaching any server.
    [[nodiscard]] static QString eventInfoListByWeekUrl(const QString &baseUrl, const QString &userId,
                                                        const QString &startDate, const QString &endDate);
    // The course list and the application are form posts to "<endpoint>?".
    [[nodiscard]] static QString couseListUrl(const QString &baseUrl);
    [[nodiscard]] static QString couseApplyUrl(const QString &baseUrl);

    // GET of the week (or day) query: "status" 1 gives the rows of "data" in reply order; another
    // status fails with the reply's "msg"; a failed request, or a reply of another shape, fails
    // with "数据请求失败！".
    void requestRunningEventDataWithUrl(const QString &url, EventSuccess success, Failed failed);
    // Form post of the course search: "status" 1 gives the rows of "data"."list".
    void requestRunningCouseDataWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                        CouseSuccess success, Failed failed);
    // Form post of an application: "status" 1 succeeds.
    void applayRunningCouseDataWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                       Success success, Failed failed);
    // Form post of the position. A reply is read ("status", "msg") and reported to neither
    // handler; a failed request calls `failed` with "数据请求失败！".
    void upLaodLngLatDataWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                 Success success, Failed failed);

    // What the week query does with its reply (also for the benchmark, which feeds it the bytes
    // of a reply without a network).
    [[nodiscard]] static QX_ReplyEnvelope::Handlers weekReplyHandlers(EventSuccess success, Failed failed);
    // Requests sent whose replies have not been handled yet.
    [[nodiscard]] int requestsUnderWay() const;

protected:
    // Created on first use.
    [[nodiscard]] QX_NetworkHandle &network();

private:
    std::unique_ptr<QX_NetworkHandle> network_;
};
