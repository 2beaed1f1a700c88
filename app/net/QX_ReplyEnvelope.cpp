/*
 * Reads the common fields out of a server reply, tolerating a status that arrives as number, text
 * or boolean. The constructor keeps only the reply's object, so a reply of another shape acts as
 * an empty one and its lookups find nothing.
 */
#include "app/net/QX_ReplyEnvelope.h"

#include "app/RecordFill.h"

#include <cmath>

namespace {
// The leading decimal integer of a text, as the platform's integer reading of a text does:
// leading white space, an optional sign, digits; no digits give 0.
qint64 leadingInteger(const QString &text) {
    // For example, "  -12ab" gives -12.
    int i = 0;
    while (i < text.size() && text.at(i).isSpace()) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    qint64 value = 0;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        // Tested before multiplying, since signed overflow is undefined; the 9 leaves room for the
        // largest digit. Longer numbers stop at the type's limit.
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10) {
            return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        }
        value = value * 10 + (text.at(i).unicode() - u'0');
    }
    return negative ? -value : value;
}
}  // namespace

QX_ReplyEnvelope::QX_ReplyEnvelope(const QJsonValue &reply) : reply_(reply.toObject()) {}

qint64 QX_ReplyEnvelope::status() const {
    const QJsonValue status = reply_.value(QStringLiteral("status"));
    switch (status.type()) {
    case QJsonValue::Double: {
        const double d = status.toDouble();
        // Casting NaN or an out-of-range double to an integer is undefined; 9.0e18 lies just below
        // the limit of about 9.22e18.
        if (!std::isfinite(d) || std::fabs(d) > 9.0e18) {
            return 0;
        }
        return static_cast<qint64>(d);
    }
    case QJsonValue::String:
        return leadingInteger(status.toString());
    case QJsonValue::Bool:
        return status.toBool() ? 1 : 0;
    default:
        return 0;
    }
}

QString QX_ReplyEnvelope::msg() const {
    return fillText(reply_, QStringLiteral("msg"));
}

QJsonValue QX_ReplyEnvelope::data() const {
    return reply_.value(QStringLiteral("data"));
}
