/*
 * Decides whether a user id, a certificate and a module table together make a usable session;
 * isUsable combines the two smaller checks and stops at the first failure.
 */
#include "core/QX_SessionCheck.h"

#include "platform/foundation/TextNumber.h"

#include <QUrl>

namespace {
// 18 digits plus 100000 stay inside the 64-bit range.
constexpr qsizetype kMaxUserIdDigits = 18;
}  // namespace

const QStringList &QX_SessionCheck::neededModules() {
    static const QStringList modules{QStringLiteral("lomira-schedule-mobile2"), QStringLiteral("lomira-chat-mobile2"),
                                     QStringLiteral("lomira-personal-mobile2")};
    return modules;
}

// The digit limit is tested before the conversion, so only a number that fits is converted; "0"
// passes as digits but fails the > 0 test.
bool QX_SessionCheck::isUserId(QStringView text) {
    return TextNumber::isDecimalId(text, kMaxUserIdDigits) && TextNumber::integerValue(text) > 0;
}

bool QX_SessionCheck::isModuleAddress(const QString &url) {
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme();
    return parsed.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !parsed.host().isEmpty();
}

bool QX_SessionCheck::isUsable(const QString &userId, const QString &cert, const QX_ModuleTable::Table &modules) {
    if (!isUserId(userId) || cert.trimmed().isEmpty()) {
        return false;
    }
    for (const QString &module : neededModules()) {
        // A module missing from the table yields an empty string here, which has no scheme and so
        // fails like a bad address.
        if (!isModuleAddress(modules.value(module))) {
            return false;
        }
    }
    return true;
}
