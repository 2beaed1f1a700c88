/*
 * Turns a request path into module, endpoint and query, deciphering it with an RSA private key
 * where it can. decode() tries the two enciphered layouts through decodePlain(), which undoes the
 * percent encoding, has decipherBase64() decrypt block by block and then takes the stamped plain
 * text apart. A failure at any of these steps means "not this layout", and the path is finally
 * read as clear text. The key is loaded once by the constructor, and a mutex guards its use by
 * concurrent requests.
 */
#include "tools/devserver/lib/UrlDecipher.h"

#include <QFile>
#include <QRegularExpression>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace {

// The percent encoding is undone on the bytes first, since one UTF-8 character may span several
// escapes.
QString percentDecoded(const QByteArray &text) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}

// "<endpoint>?<query>" -> endpoint and query.
void splitEndpoint(const QString &tail, QString *endpoint, QString *query) {
    // Cuts at the first question mark, so later ones stay in the query.
    const auto mark = tail.indexOf(QLatin1Char('?'));
    *endpoint = mark < 0 ? tail : tail.left(mark);
    *query = mark < 0 ? QString() : tail.mid(mark + 1);
}

} // namespace

UrlDecipher::UrlDecipher(const QString &privateKeyPemPath) {
    QFile file(privateKeyPemPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    const auto pem = file.readAll();
    // The BIO reads from pem without copying it, so pem must stay alive and unchanged until the
    // BIO is freed.
    BIO *bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    if (!bio) {
        return;
    }
    key_ = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (key_) {
        // The size of one cipher block in bytes, 128 for a 1024-bit key. It is a divisor and a
        // loop step later, so a key without a positive size is dropped as if none had been read.
        blockSize_ = EVP_PKEY_get_size(key_);
        if (blockSize_ <= 0) {
            EVP_PKEY_free(key_);
            key_ = nullptr;
        }
    }
}

UrlDecipher::~UrlDecipher() {
    // Accepts null, so an object without a key needs no check. The class cannot be copied, which
    // keeps this the single release.
    EVP_PKEY_free(key_);
}

// Needs a loaded key, which decipherBase64() checks. All results after the context is made leave
// through the end, where the context is freed.
std::optional<QByteArray> UrlDecipher::decipherBlock(const QByteArray &block) const {
    EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new(key_, nullptr);
    if (!ctx) {
        return std::nullopt;
    }
    std::optional<QByteArray> result;
    if (EVP_PKEY_decrypt_init(ctx) > 0 &&
        EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) > 0) {
        // Newer OpenSSL answers a bad block with random bytes instead of an error; we want the
        // error, since a failed block tells us the path was cut at the wrong place. Older
        // versions do not know the switch and fail plainly anyway.
        EVP_PKEY_CTX_ctrl_str(ctx, "rsa_pkcs1_implicit_rejection", "0");
        size_t length = 0;
        const auto *in = reinterpret_cast<const unsigned char *>(block.constData());
        // The first call, without an output buffer, only asks for the largest possible length. The
        // second one decrypts and sets the real length, which is shorter because of the padding,
        // so the buffer is cut to it.
        if (EVP_PKEY_decrypt(ctx, nullptr, &length, in, size_t(block.size())) > 0) {
            QByteArray out(qsizetype(length), Qt::Uninitialized);
            if (EVP_PKEY_decrypt(ctx, reinterpret_cast<unsigned char *>(out.data()), &length, in,
                                 size_t(block.size())) > 0) {
                out.truncate(qsizetype(length));
                result = out;
            }
        }
    }
    EVP_PKEY_CTX_free(ctx);
    return result;
}

std::optional<QByteArray> UrlDecipher::decipherBase64(const QByteArray &base64) const {
    if (!key_ || base64.isEmpty()) {
        return std::nullopt;
    }
    // Strict decoding is what tells most clear paths apart: the dot in "searchtrain.json" is no
    // Base64 character, so such a path ends here without an RSA operation.
    const auto result =
        QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    const auto *decoded = &result.decoded;
    // The blocks must come out whole: with 128-byte blocks, 256 bytes make two, while 200 leave a
    // rest of 72 and are refused.
    if (!result || decoded->isEmpty() || decoded->size() % blockSize_ != 0) {
        return std::nullopt;
    }
    const std::lock_guard lock(mutex_);
    QByteArray plain;
    for (qsizetype at = 0; at < decoded->size(); at += blockSize_) {
        const auto block = decipherBlock(decoded->mid(at, blockSize_));
        // One bad block discards the whole text; a partial plain text is never returned.
        if (!block) {
            return std::nullopt;
        }
        plain += *block;
    }
    return plain;
}

std::optional<UrlDecipher::Decoded> UrlDecipher::decodePlain(const QByteArray &cipherText,
                                                             const QString &context) const {
    auto raw = cipherText;
    // Base64 characters such as the slash or plus sign may arrive escaped. A bare plus sign is
    // left alone by this decoding, as it must be.
    if (raw.contains('%')) {
        raw = QByteArray::fromPercentEncoding(raw);
    }
    const auto plain = decipherBase64(raw);
    if (!plain) {
        return std::nullopt;
    }
    // "123/m/e.json?a=1" gives the stamp "123" and the tail "m/e.json?a=1". The dot also matches
    // line breaks, so a query containing one is kept whole.
    static const QRegularExpression stamped(QStringLiteral("^([0-9]+)/(.*)$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    const auto match = stamped.match(QString::fromUtf8(*plain));
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    Decoded decoded;
    decoded.enciphered = true;
    decoded.stamp = match.captured(1);
    auto tail = match.captured(2);
    // A null context, not merely an empty one, says that the module stands in the plain text.
    if (context.isNull()) {
        const auto slash = tail.indexOf(QLatin1Char('/'));
        const auto mark = tail.indexOf(QLatin1Char('?'));
        // The slash has to come before the query: in "e.json?p=a/b" it belongs to a value, and no
        // module is named.
        if (slash < 0 || (mark >= 0 && mark < slash)) {
            return std::nullopt;
        }
        decoded.module = tail.left(slash);
        tail = tail.mid(slash + 1);
    } else {
        decoded.module = context;
    }
    splitEndpoint(tail, &decoded.endpoint, &decoded.query);
    return decoded;
}

// Always gives a result. The query is cut off first because it is sent in clear after the cipher
// text.
UrlDecipher::Decoded UrlDecipher::decode(const QByteArray &target) const {
    const auto mark = target.indexOf('?');
    auto path = mark < 0 ? target : target.left(mark);
    const auto clearQuery = mark < 0 ? QString() : QString::fromUtf8(target.mid(mark + 1));
    while (path.startsWith('/')) {
        path.remove(0, 1);
    }
    const auto slash = path.indexOf('/');
    const auto context = slash < 0 ? path : path.left(slash);
    const auto rest = slash < 0 ? QByteArray() : path.mid(slash + 1);

    // The http form: "<context>/<cipher>".
    if (!rest.isEmpty()) {
        // Base64 may itself contain slashes, so an https path can be split here in the middle of
        // its cipher text. The remainder then normally fails to decipher, and the whole path is
        // tried next.
        if (auto decoded = decodePlain(rest, percentDecoded(context))) {
            decoded->clearQuery = clearQuery;
            return *decoded;
        }
    }
    // The https form: the whole path is cipher text, the context travels inside it.
    if (auto decoded = decodePlain(path, QString())) {
        decoded->clearQuery = clearQuery;
        return *decoded;
    }
    // For a clear path the stamp stays empty and both query fields hold the same text.
    Decoded clear;
    clear.module = percentDecoded(context);
    clear.endpoint = percentDecoded(rest);
    clear.query = clearQuery;
    clear.clearQuery = clearQuery;
    return clear;
}
