#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

struct evp_pkey_ctx_st;

// The URL cipher. The part of a request URL after its module's context path is prefixed with
// the current time in milliseconds and "/", enciphered with the server's RSA public key
// (PKCS#1 v1.5) and sent as Base64 in place of the clear path. The server deciphers it by the
// same rule, so the rule is a wire format:
//   prefix      the URL up to and including the "/" after the context path segment
//   cipher text Base64 of the RSA blocks of the UTF-8 plain tail (one block below 102 bytes,
//               else blocks of 100 bytes and a final block of the remainder, empty when the
//               length is a multiple of 100)
//   plain tail  "<ms since 1970>/" + the rest of the URL after the prefix
// The key comes from the bundle's certificate public_key.der; the bundle's switch.plist
// ("switchs" = 0) turns the cipher off for the whole app. A changed switch takes effect on the next
// request, a changed certificate for ciphers created after the change; neither file is read again
// while it is unchanged.
//
// A block that cannot be enciphered fails the whole URL (an empty result) rather than giving a
// shorter cipher text that the server would misread.
class QX_BrevantoCrypto final {
public:
    // Loads the bundle's certificate; nullptr when it is missing or holds no usable RSA key.
    [[nodiscard]] static std::unique_ptr<QX_BrevantoCrypto> create();
    // Same, from the DER bytes of a certificate.
    [[nodiscard]] static std::unique_ptr<QX_BrevantoCrypto> createWithCertificate(
        const QByteArray &der);
    ~QX_BrevantoCrypto();
    QX_BrevantoCrypto(const QX_BrevantoCrypto &) = delete;
    QX_BrevantoCrypto &operator=(const QX_BrevantoCrypto &) = delete;

    // The entry point of the HTTP wrapper: the URL unchanged while the switch is off, else
    // cryptoWithString(). An empty result means there is no URL to send.
    [[nodiscard]] QString cryptoWithUrlString(const QString &url) const;
    // The switch as switch.plist holds it now: false only when "switchs" reads as "0". The file is
    // read again only when it may have changed since the last call.
    [[nodiscard]] static bool isEncrypt();
    // Empty and URLs without the product word "lomira" come back unchanged; others are
    // enciphered by cryptoWith().
    [[nodiscard]] QString cryptoWithString(const QString &url) const;
    // The enciphered URL; the empty text when the URL has no context path segment or a block
    // could not be enciphered.
    [[nodiscard]] QString cryptoWith(const QString &url) const;

    // UTF-8 bytes -> blocks -> Base64; nullopt when a block fails.
    [[nodiscard]] std::optional<QString> encryptWithString(const QString &text) const;
    // The block rule; nullopt when a block fails.
    [[nodiscard]] std::optional<QByteArray> componenEncrypttWithData(const QByteArray &data) const;
    // One RSA PKCS#1 v1.5 operation; nullopt when the input is longer than maxPlainLen() or the
    // operation fails.
    [[nodiscard]] std::optional<QByteArray> encryptWithData(const QByteArray &data) const;

    // The key's block size in bytes (128 for the 1024-bit key).
    [[nodiscard]] quint64 maxPlainLen() const { return maxPlainLen_; }

    // Base64 helpers (standard alphabet, "=" padding, no line breaks).
    [[nodiscard]] static QString textFromBase64String(const QString &base64);
    [[nodiscard]] static QString encodeBase64(const QString &text);
    [[nodiscard]] static QString decodeBase64(const QString &base64);

    // Value ciphers: a text through encryptWithString(), a map with every key and value
    // enciphered, a list with every element enciphered; anything else, or a failed block, gives
    // an invalid QVariant. cryptoWithContent() passes the value through while the switch is off.
    [[nodiscard]] QVariant cryptoWithContent(const QVariant &value) const;
    [[nodiscard]] QVariant crytoWithObject(const QVariant &value) const;
    [[nodiscard]] QVariant crytoWithDict(const QVariantMap &dict) const;
    [[nodiscard]] QVariant crytoWithArray(const QVariantList &list) const;
    // Kept for the class's completeness: always an invalid QVariant.
    [[nodiscard]] QVariant cryptoWithArray(const QVariantList &list) const;

private:
    // A parsed certificate and its RSA public key, shared by the ciphers made from the same bytes.
    struct Certificate;

    QX_BrevantoCrypto() = default;
    [[nodiscard]] static std::shared_ptr<const Certificate> parseCertificate(const QByteArray &der);
    [[nodiscard]] static std::unique_ptr<QX_BrevantoCrypto> withCertificate(
        std::shared_ptr<const Certificate> certificate);

    std::shared_ptr<const Certificate> certificate_;
    evp_pkey_ctx_st *context_ = nullptr;
    quint64 maxPlainLen_ = 0;
};
