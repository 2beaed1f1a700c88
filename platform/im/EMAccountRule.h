#pragma once

#include "platform/foundation/TextNumber.h"

#include <QCryptographicHash>
#include <QString>
#include <QStringView>

// The messaging password of an account: the one place a deployment changes the scheme. The
// hub signs in with it, and the automatic sign-in after a restart derives it again from the
// account, so no password is ever stored on the device.
namespace EMAccountRule {

[[nodiscard]] inline QString passwordForAccount(const QString &account) {
    return QString::fromLatin1(QCryptographicHash::hash(account.toUtf8(), QCryptographicHash::Md5).toHex());
}

// The longest account or group id the messaging service takes.
inline constexpr qsizetype kMessagingIdLength = 32;

// An account or group id of the messaging service: a decimal id of up to 32 digits and nothing
// else. The id becomes part of addresses and folder names, so a trailing line feed is refused too.
[[nodiscard]] inline bool isMessagingId(QStringView text) {
    return TextNumber::isDecimalId(text, kMessagingIdLength);
}

// This system's people's accounts: a user id (0 to kLastAccount - kFirstAccount) + 100000, written in
// the one form of ids (TextNumber::idText: decimal digits, no leading zero). Another spelling of a
// number ("0110001", which a messaging server may well hold as an account of its own) is no
// account of this system, and never stands for the account it reads as.
inline constexpr qint64 kFirstAccount = 100000;
inline constexpr qint64 kLastAccount = 999'999'999'999'999'999 + kFirstAccount;
[[nodiscard]] inline bool isAccount(QStringView node) {
    // Without a leading zero, six digits or more are kFirstAccount or above.
    return node.size() >= 6 && TextNumber::idText(node, kLastAccount) == node;
}

}  // namespace EMAccountRule
