#include "core/net/NSData_Encryption.h"

#include <algorithm>
#include <array>
#include <memory>
#include <openssl/evp.h>

namespace {
using Block = std::array<unsigned char, 16>;

// At most 16 UTF-8 bytes of the text in a zero-filled buffer; a character that does not fit
// whole is left out.
Block keyBytes(const QString &text) {
    Block out{};
    const QByteArray utf8 = text.toUtf8();
    qsizetype used = std::min<qsizetype>(utf8.size(), static_cast<qsizetype>(out.size()));
    if (used < utf8.size()) {
        while (used > 0 && (static_cast<unsigned char>(utf8.at(used)) & 0xC0) == 0x80) {
            --used;
        }
    }
    std::copy(utf8.cbegin(), utf8.cbegin() + used, out.begin());
    return out;
}

std::optional<QByteArray> run(const QByteArray &data, const QString &key, const QString &iv,
                              bool encrypt) {
    const Block k = keyBytes(key);
    const Block v = keyBytes(iv);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                          &EVP_CIPHER_CTX_free);
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, k.data(), v.data(),
                                  encrypt ? 1 : 0) != 1) {
        return std::nullopt;
    }
    QByteArray out(data.size() + 16, Qt::Uninitialized);
    int written = 0;
    int last = 0;
    auto *outBytes = reinterpret_cast<unsigned char *>(out.data());
    if (EVP_CipherUpdate(ctx.get(), outBytes, &written,
                         reinterpret_cast<const unsigned char *>(data.constData()),
                         static_cast<int>(data.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), outBytes + written, &last) != 1) {
        return std::nullopt;
    }
    out.truncate(written + last);
    return out;
}
}  // namespace

namespace NSData_Encryption {
std::optional<QByteArray> AES128EncryptWithKey(const QByteArray &data, const QString &key,
                                               const QString &iv) {
    return run(data, key, iv, true);
}

std::optional<QByteArray> AES128DecryptWithKey(const QByteArray &data, const QString &key,
                                               const QString &iv) {
    return run(data, key, iv, false);
}
}  // namespace NSData_Encryption
