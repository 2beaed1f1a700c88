#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// AES-128-CBC with PKCS#7 padding over byte buffers. Key and IV are texts whose first 16 UTF-8
// bytes are used, zero-filled when shorter.
namespace NSData_Encryption {
// The cipher bytes (plain length rounded up to the next multiple of 16, a whole extra block
// when already a multiple); nullopt when the cipher fails.
[[nodiscard]] std::optional<QByteArray> AES128EncryptWithKey(const QByteArray &data,
                                                             const QString &key, const QString &iv);
// The plain bytes with the padding removed; nullopt with a wrong key or damaged input.
[[nodiscard]] std::optional<QByteArray> AES128DecryptWithKey(const QByteArray &data,
                                                             const QString &key, const QString &iv);
}  // namespace NSData_Encryption
