#include "platform/foundation/TextNumber.h"

#include <QtNumeric>

#include <cmath>
#include <limits>

qint64 TextNumber::truncatedValue(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // 2^63, exactly representable: every value from it up does not fit, nor any below -2^63.
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (value >= kTwoTo63) {
        return std::numeric_limits<qint64>::max();
    }
    if (value <= -kTwoTo63) {
        return std::numeric_limits<qint64>::min();
    }
    return static_cast<qint64>(value);
}

qint64 TextNumber::saturatingAdd(qint64 a, qint64 b) {
    qint64 sum = 0;
    if (qAddOverflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    }
    return sum;
}

qint64 TextNumber::integerValue(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace()) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    // The magnitude is gathered unsigned: the negative end of the range is one further away.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    quint64 magnitude = 0;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        const quint64 digit = text.at(i).unicode() - u'0';
        if (magnitude > (limit - digit) / 10) {
            magnitude = limit;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (!negative) {
        return qint64(magnitude);
    }
    return magnitude == limit ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
}

bool TextNumber::isDecimalId(QStringView text, qsizetype maxLength) {
    if (text.isEmpty() || text.size() > maxLength) {
        return false;
    }
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

QString TextNumber::idText(QStringView text, qint64 largest) {
    if (!isDecimalId(text)) {
        return QString();
    }
    qsizetype first = 0;
    while (first + 1 < text.size() && text.at(first) == u'0') {
        ++first;
    }
    // A value beyond the 64-bit range reads as the range's end: its digits then differ from the
    // text's, and it is no id.
    const qint64 value = integerValue(text);
    const QString form = QString::number(value);
    if (value > largest || form != text.mid(first)) {
        return QString();
    }
    return form;
}
