#pragma once

// Helpers of the net tests: the app's URL cipher rebuilt from OpenSSL calls, so that the
// server's deciphering is checked against an independent enciphering.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include "platform/foundation/SourceTree.h"

namespace nettest {

inline EVP_PKEY *developmentPublicKey() {
    static EVP_PKEY *key = [] {
        QFile file(sourceTreeBundleDir() + QStringLiteral("/public_key.der"));
        if (!file.open(QIODevice::ReadOnly)) {
            return static_cast<EVP_PKEY *>(nullptr);
        }
        const auto der = file.readAll();
        const auto *bytes = reinterpret_cast<const unsigned char *>(der.constData());
        X509 *certificate = d2i_X509(nullptr, &bytes, long(der.size()));
        if (!certificate) {
            return static_cast<EVP_PKEY *>(nullptr);
        }
        EVP_PKEY *publicKey = X509_get_pubkey(certificate);
        X509_free(certificate);
        return publicKey;
    }();
    return key;
}

// One RSA PKCS#1 v1.5 block (128 bytes out); empty on failure.
inline QByteArray encipherBlock(const QByteArray &plain) {
    EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new(developmentPublicKey(), nullptr);
    if (!ctx) {
        return {};
    }
    QByteArray out;
    size_t length = 0;
    const auto *in = reinterpret_cast<const unsigned char *>(plain.constData());
    if (EVP_PKEY_encrypt_init(ctx) > 0 && EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) > 0 &&
        EVP_PKEY_encrypt(ctx, nullptr, &length, in, size_t(plain.size())) > 0) {
        out.resize(qsizetype(length));
        if (EVP_PKEY_encrypt(ctx, reinterpret_cast<unsigned char *>(out.data()), &length, in,
                             size_t(plain.size())) > 0) {
            out.truncate(qsizetype(length));
        } else {
            out.clear();
        }
    }
    EVP_PKEY_CTX_free(ctx);
    return out;
}

// The block rule of the app: under 102 bytes one block; else blocks of 100 bytes and a final
// block of the remainder, empty when the length is a multiple of 100.
inline QList<QByteArray> plainBlocks(const QByteArray &plain) {
    if (plain.size() < 102) {
        return {plain};
    }
    QList<QByteArray> blocks;
    qsizetype at = 0;
    for (; at + 100 <= plain.size(); at += 100) {
        blocks.append(plain.mid(at, 100));
    }
    blocks.append(plain.mid(at));
    return blocks;
}

inline QByteArray encipherTail(const QByteArray &plain) {
    QByteArray cipher;
    for (const auto &block : plainBlocks(plain)) {
        cipher += encipherBlock(block);
    }
    return cipher.toBase64();
}

} // namespace nettest
