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

}  // namespace EMAccountRule
