#pragma once

#include <QCryptographicHash>
#include <QString>

// The messaging password of an account: the one place a deployment changes the scheme. The
// hub signs in with it, and the automatic sign-in after a restart derives it again from the
// account, so no password is ever stored on the device.
namespace EMAccountRule {

[[nodiscard]] inline QString passwordForAccount(const QString &account) {
    return QString::fromLatin1(QCryptographicHash::hash(account.toUtf8(), QCryptographicHash::Md5).toHex());
}

}  // namespace EMAccountRule
