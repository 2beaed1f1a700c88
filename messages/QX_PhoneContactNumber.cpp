#include "messages/QX_PhoneContactNumber.h"

QString QX_PhoneContactNumber::normalised(const QString &number) {
    QString digits;
    digits.reserve(number.size());
    for (const QChar c : number) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits.append(c);
        }
    }
    // The prefix goes only when what is left is a mobile number: a land line that happens to
    // start with 86 keeps its digits.
    for (const QLatin1String prefix : {QLatin1String("0086"), QLatin1String("86")}) {
        if (digits.startsWith(prefix) && digits.size() == prefix.size() + 11 &&
            digits.at(prefix.size()) == QLatin1Char('1')) {
            return digits.mid(prefix.size());
        }
    }
    return digits;
}

bool QX_PhoneContactNumber::isMobile(const QString &number) {
    const QString digits = normalised(number);
    return digits.size() == 11 && digits.startsWith(QLatin1Char('1'));
}
