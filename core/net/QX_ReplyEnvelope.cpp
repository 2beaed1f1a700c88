/*
 * Judges a server reply by its "status" and turns the outcome into one of two callbacks.
 * handlers() builds the pair for one request: the success side passes on either the envelope or a
 * refusal text, the failure side the fixed text. An envelope keeps the reply object, and its
 * accessors read from that at each call.
 */
#include "core/net/QX_ReplyEnvelope.h"

#include "core/RecordFill.h"
#include "platform/foundation/TextNumber.h"

#include <cmath>

QX_ReplyEnvelope::QX_ReplyEnvelope(const QJsonValue &reply) : reply_(reply.toObject()) {}

QX_ReplyEnvelope::Handlers QX_ReplyEnvelope::handlers(const QString &requestFailure, Accepted accepted,
                                                      Refused refused) {
    Handlers out;
    // `refused` is copied here because the failure handler below needs it too; moving it at this
    // point would leave that one empty.
    out.success = [requestFailure, accepted = std::move(accepted), refused](const QJsonValue &reply) {
        if (!reply.isObject()) {
            if (refused) {
                refused(requestFailure);
            }
            return;
        }
        const QX_ReplyEnvelope envelope(reply);
        if (envelope.isSuccess()) {
            if (accepted) {
                accepted(envelope);
            }
        } else if (refused) {
            refused(envelope.msgOr(requestFailure));
        }
    };
    out.fail = [requestFailure, refused = std::move(refused)] {
        if (refused) {
            refused(requestFailure);
        }
    };
    return out;
}

qint64 QX_ReplyEnvelope::status() const {
    const QJsonValue status = reply_.value(QStringLiteral("status"));
    switch (status.type()) {
    case QJsonValue::Double: {
        const double d = status.toDouble();
        // The bound lies just inside the range of qint64, beyond which the cast would be
        // undefined. Within it, 1.9 is cut to 1 and counts as success, 0.9 to 0 and does not.
        if (!std::isfinite(d) || std::fabs(d) > 9.0e18) {
            return 0;
        }
        return static_cast<qint64>(d);
    }
    case QJsonValue::String:
        return TextNumber::integerValue(status.toString());
    case QJsonValue::Bool:
        return status.toBool() ? 1 : 0;
    default:
        return 0;
    }
}

bool QX_ReplyEnvelope::isSuccessStatus(const QString &status) {
    // A text status reads as the envelope reads a text "status".
    return isSuccessStatus(TextNumber::integerValue(status));
}

QString QX_ReplyEnvelope::msg() const {
    return fillText(reply_, QStringLiteral("msg"));
}

QString QX_ReplyEnvelope::textOr(const QString &msg, const QString &fallback) {
    // Trimming serves only the test; a text that says something keeps its outer spaces.
    return msg.trimmed().isEmpty() ? fallback : msg;
}

QJsonValue QX_ReplyEnvelope::data() const {
    return reply_.value(QStringLiteral("data"));
}
