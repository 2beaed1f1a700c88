#include "schedule/calendar/QX_RunningRootServers.h"

#include "platform/net/HttpClient.h"

#include "core/net/QX_ReplyEnvelope.h"
#include "core/net/QX_UrlQuery.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {
const QString kRunServersRequestFailed = QStringLiteral("数据请求失败！");

// The services' envelope rule, with the reply's "msg" standing in for the request-failure text
// only when the server sent one.
QX_ReplyEnvelope::Handlers runServersHandlers(QX_ReplyEnvelope::Accepted accepted,
                                              const QX_RunningRootServers::Failed &failed) {
    return QX_ReplyEnvelope::handlers(kRunServersRequestFailed, std::move(accepted), [failed](const QString &text) {
        if (failed) {
            failed(text.trimmed().isEmpty() ? kRunServersRequestFailed : text);
        }
    });
}

// A list payload: absent, null or "" counts as empty; any other shape is not a list.
bool runServersListOf(const QJsonValue &value, QJsonArray *out) {
    if (value.isUndefined() || value.isNull() || (value.isString() && value.toString().isEmpty())) {
        *out = {};
        return true;
    }
    if (!value.isArray()) {
        return false;
    }
    *out = value.toArray();
    return true;
}
}  // namespace

QX_RunningRootServers::QX_RunningRootServers() = default;

QX_RunningRootServers::~QX_RunningRootServers() = default;

QX_NetworkHandle &QX_RunningRootServers::network() {
    if (!network_) {
        network_ = std::make_unique<QX_NetworkHandle>();
    }
    return *network_;
}

QString QX_RunningRootServers::eventInfoListByWeekUrl(const QString &baseUrl, const QString &userId,
                                                      const QString &startDate, const QString &endDate) {
    if (!QX_UrlQuery::isDecimalId(userId)) {
        return {};
    }
    return QX_UrlQuery::urlWithEndpoint(baseUrl, QStringLiteral("eventInfoListByWeek.json"),
                                        {{QStringLiteral("userId"), userId},
                                         {QStringLiteral("startDate"), startDate},
                                         {QStringLiteral("endDate"), endDate}});
}

QString QX_RunningRootServers::couseListUrl(const QString &baseUrl) {
    return QX_UrlQuery::urlWithEndpoint(baseUrl, QStringLiteral("queryEventListPage.json"));
}

QString QX_RunningRootServers::couseApplyUrl(const QString &baseUrl) {
    return QX_UrlQuery::urlWithEndpoint(baseUrl, QStringLiteral("insertEventApply.json"));
}

int QX_RunningRootServers::requestsUnderWay() const {
    return network_ && network_->sessionMgr() ? network_->sessionMgr()->pendingCount() : 0;
}

QX_ReplyEnvelope::Handlers QX_RunningRootServers::weekReplyHandlers(EventSuccess success, Failed failed) {
    return runServersHandlers(
        [success, failed](const QX_ReplyEnvelope &envelope) {
            QJsonArray rows;
            if (!runServersListOf(envelope.data(), &rows)) {
                if (failed) {
                    failed(kRunServersRequestFailed);
                }
                return;
            }
            QList<QX_RunningRootEntity> events;
            events.reserve(rows.size());
            for (const QJsonValue &row : rows) {
                if (row.isObject()) {
                    events.append(QX_RunningRootEntity::fromReply(row.toObject()));
                }
            }
            if (success) {
                success(events);
            }
        },
        failed);
}

void QX_RunningRootServers::requestRunningEventDataWithUrl(const QString &url, EventSuccess success,
                                                           Failed failed) {
    QX_ReplyEnvelope::Handlers handlers = weekReplyHandlers(std::move(success), std::move(failed));
    network().JSONDataWithUrl(url, std::move(handlers.success), std::move(handlers.fail));
}

void QX_RunningRootServers::requestRunningCouseDataWithUrl(const QString &url,
                                                           const QX_NetworkHandle::Parameters &parameters,
                                                           CouseSuccess success, Failed failed) {
    QX_ReplyEnvelope::Handlers handlers = runServersHandlers(
        [success, failed](const QX_ReplyEnvelope &envelope) {
            const QJsonValue data = envelope.data();
            QJsonArray rows;
            const bool dataUsable = data.isUndefined() || data.isNull() || data.isObject();
            if (!dataUsable || !runServersListOf(data.toObject().value(QStringLiteral("list")), &rows)) {
                if (failed) {
                    failed(kRunServersRequestFailed);
                }
                return;
            }
            QList<QX_RunningCouseEntity> courses;
            courses.reserve(rows.size());
            for (const QJsonValue &row : rows) {
                if (row.isObject()) {
                    courses.append(QX_RunningCouseEntity::fromReply(row.toObject()));
                }
            }
            if (success) {
                success(courses);
            }
        },
        failed);
    network().postJSONWithUrl(url, parameters, std::move(handlers.success), std::move(handlers.fail));
}

void QX_RunningRootServers::applayRunningCouseDataWithUrl(const QString &url,
                                                          const QX_NetworkHandle::Parameters &parameters,
                                                          Success success, Failed failed) {
    QX_ReplyEnvelope::Handlers handlers = runServersHandlers(
        [success](const QX_ReplyEnvelope &) {
            if (success) {
                success();
            }
        },
        failed);
    network().postJSONWithUrl(url, parameters, std::move(handlers.success), std::move(handlers.fail));
}

void QX_RunningRootServers::upLaodLngLatDataWithUrl(const QString &url,
                                                    const QX_NetworkHandle::Parameters &parameters,
                                                    Success success, Failed failed) {
    Q_UNUSED(success)
    // The reply is read and its outcome ignored: the position post reports nothing but a failed
    // request.
    network().postJSONWithUrl(url, parameters, [](const QJsonValue &) {}, [failed] {
        if (failed) {
            failed(kRunServersRequestFailed);
        }
    });
}
