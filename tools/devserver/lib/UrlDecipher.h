#pragma once

#include <QByteArray>
#include <QString>
#include <mutex>
#include <optional>

typedef struct evp_pkey_st EVP_PKEY;

// Reads request paths written by the app's URL cipher. The cipher replaces everything after a
// module's context path with Base64 of RSA (PKCS#1 v1.5) blocks of "<ms>/<endpoint>?<query>";
// an https URL moves the context path into the plain text as well ("<ms>/<context>/<endpoint>?q").
// A path that is not enciphered ("/<context>/<endpoint>") is read as it is.
class UrlDecipher final {
public:
    struct Decoded {
        bool enciphered = false;
        QString stamp;    // milliseconds since 1970 as sent, empty for a clear path
        QString module;   // context path segment
        QString endpoint; // everything after the context segment, up to "?"
        QString query;    // the query inside the plain text (a clear path: the URL's query)
        QString clearQuery; // the query sent in clear after the cipher text, as received
    };

    // `privateKeyPemPath`: PEM file holding the RSA private key that pairs with the app's
    // certificate. When it cannot be read, only clear paths are understood.
    explicit UrlDecipher(const QString &privateKeyPemPath);
    ~UrlDecipher();
    UrlDecipher(const UrlDecipher &) = delete;
    UrlDecipher &operator=(const UrlDecipher &) = delete;

    [[nodiscard]] bool hasKey() const { return key_ != nullptr; }

    // `target`: the request target as received ("/<context>/<cipher>?<clear query>").
    [[nodiscard]] Decoded decode(const QByteArray &target) const;

    // Base64 text of concatenated 128-byte cipher blocks -> the concatenated plain blocks;
    // nothing when the text is not such Base64 or a block does not decipher.
    [[nodiscard]] std::optional<QByteArray> decipherBase64(const QByteArray &base64) const;

private:
    [[nodiscard]] std::optional<QByteArray> decipherBlock(const QByteArray &block) const;
    [[nodiscard]] std::optional<Decoded> decodePlain(const QByteArray &cipherText,
                                                     const QString &context) const;

    EVP_PKEY *key_ = nullptr;
    int blockSize_ = 0;
    mutable std::mutex mutex_;
};
