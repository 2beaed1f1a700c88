#include "im/QX_IMStoreSupport.h"

#include "app/QX_StoreDB.h"

#include <limits>

namespace QX_IMStoreSupport {

QString currentUserId() {
    return QX_StoreDB::currentUserId();
}

qint64 integerValue(const QString &text) {
    int i = 0;
    const int n = text.size();
    while (i < n && text.at(i).isSpace()) {
        ++i;
    }
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    while (i < n && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9')) {
        // Saturate rather than overflow on absurdly long digit runs.
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10) {
            break;
        }
        value = value * 10 + (text.at(i).unicode() - '0');
        ++i;
    }
    return negative ? -value : value;
}

bool hasText(const QString &text) {
    return !text.trimmed().isEmpty();
}

}  // namespace QX_IMStoreSupport
