/*
 * Sends the tag requests through one network handle and turns the replies into a tag list, a new
 * id or a message. Each request wraps its caller's callbacks with QX_ReplyEnvelope::handlers and
 * passes the resulting success and fail pair to the network call. An empty success callback is
 * skipped.
 */
#include "me/tags/QX_SkillAndHobbyServers.h"

#include "core/net/QX_ReplyEnvelope.h"
#include "core/net/QX_UrlQuery.h"

const QString QX_SkillAndHobbyServers::kRequestFailure = QStringLiteral("数据请求失败！");

QX_SkillAndHobbyServers::QX_SkillAndHobbyServers() = default;
QX_SkillAndHobbyServers::~QX_SkillAndHobbyServers() = default;

QX_NetworkHandle &QX_SkillAndHobbyServers::network() {
    // Made by the first request, then reused and owned by the service.
    if (!network_) {
        network_ = std::make_unique<QX_NetworkHandle>();
    }
    return *network_;
}

void QX_SkillAndHobbyServers::requestSkillAndHobbyIconWithUrl(const QString &url, ListSuccess success,
                                                              Failed failed) {
    QX_ReplyEnvelope::Handlers handlers = QX_ReplyEnvelope::handlers(
        kRequestFailure,
        [success = std::move(success)](const QX_ReplyEnvelope &envelope) {
            if (success) {
                success(QX_ReplyEnvelope::records<QX_SkillAndHobbyEntity>(envelope.data()));
            }
        },
        std::move(failed));
    network().JSONDataWithUrl(url, std::move(handlers.success), std::move(handlers.fail));
}

qint64 QX_SkillAndHobbyServers::newTagId(const QJsonValue &data) {
    if (data.isDouble()) {
        const double value = data.toDouble();
        // The limit lies below 2^53 (9007199254740992), up to which a double holds every whole
        // number exactly, so the cast neither overflows nor shifts the id. 0, negative numbers and
        // larger ones give 0.
        return value >= 1 && value < 9.0e15 ? static_cast<qint64>(value) : 0;
    }
    // Data that is neither number nor string becomes an empty text here.
    const QString text = data.toString();
    // At most 18 digits stay below the qint64 maximum, 9223372036854775807 with its 19 digits, so
    // toLongLong cannot overflow.
    return QX_UrlQuery::isDecimalId(text) && text.size() <= 18 ? text.toLongLong() : 0;
}

void QX_SkillAndHobbyServers::addSkillAndHobbyIconWithUrl(const QString &url,
                                                          const QX_NetworkHandle::Parameters &parameters,
                                                          IdSuccess success, Failed failed) {
    QX_ReplyEnvelope::Handlers handlers = QX_ReplyEnvelope::handlers(
        kRequestFailure,
        [success = std::move(success), failed](const QX_ReplyEnvelope &envelope) {
            const qint64 id = newTagId(envelope.data());
            if (id <= 0) {
                if (failed) {
                    failed(kRequestFailure);
                }
                // Leaves before success, so the caller hears one result only.
                return;
            }
            if (success) {
                success(id);
            }
        },
        failed);
    network().postJSONWithUrl(url, parameters, std::move(handlers.success), std::move(handlers.fail));
}

void QX_SkillAndHobbyServers::deleteSkillAndHobbyIconWithUrl(const QString &url,
                                                             const QX_NetworkHandle::Parameters &parameters,
                                                             TextSuccess success, Failed failed) {
    QX_ReplyEnvelope::Handlers handlers = QX_ReplyEnvelope::handlers(
        kRequestFailure,
        [success = std::move(success)](const QX_ReplyEnvelope &envelope) {
            if (success) {
                success(envelope.msg());
            }
        },
        std::move(failed));
    network().postJSONWithUrl(url, parameters, std::move(handlers.success), std::move(handlers.fail));
}
