/*
 * Enciphers request URLs and content with the RSA public key of the certificate bundled with the
 * app. A factory prepares one encryption context; text then becomes UTF-8, is cut into blocks, and
 * the joined cipher blocks are written as Base64. cryptoWithUrlString and cryptoWithContent first
 * consult the bundled switch file, while cryptoWithString and crytoWithObject encipher without
 * asking it. A failed block travels up as nullopt and ends as an empty string or an invalid
 * QVariant, so no partial result gets out. Encryptions on one object share its context, so they
 * must not run on two threads at once.
 */
#include "app/net/QX_BrevantoCrypto.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/PropertyList.h"

#include <QFile>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

namespace {
const QString kProductWord = QStringLiteral("lomira");
// Below this many bytes the whole tail is one block; from here on it is cut into blocks of
// kBlockBytes plus a remainder block. Both values are part of the wire format.
constexpr qsizetype kSingleBlockLimit = 102;
// PKCS#1 v1.5 padding takes at least 11 bytes of a block, so the longest single block, 101 bytes,
// needs a key of at least 112 bytes (896 bits).
constexpr qsizetype kBlockBytes = 100;

// The decimal text the platform gives for a property-list value.
QString decimalText(const QVariant &value) {
    // Bool has its own case because QVariant would give "false", which isEncrypt would not
    // recognise as "0".
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return value.toString();
    }
}
}  // namespace

// Gives null when the certificate file is absent, unreadable or unusable, so the caller must check
// the result before use.
std::unique_ptr<QX_BrevantoCrypto> QX_BrevantoCrypto::create() {
    const QString path = Container::bundleFile(QStringLiteral("public_key.der"));
    if (path.isEmpty()) {
        return nullptr;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return nullptr;
    }
    return createWithCertificate(file.readAll());
}

// Each early return drops the half-built object, whose destructor releases whatever was acquired
// up to then.
std::unique_ptr<QX_BrevantoCrypto> QX_BrevantoCrypto::createWithCertificate(const QByteArray &der) {
    if (der.isEmpty()) {
        return nullptr;
    }
    std::unique_ptr<QX_BrevantoCrypto> crypto(new QX_BrevantoCrypto);
    // d2i_X509 moves the pointer it is given past the parsed bytes, hence a separate variable.
    const auto *bytes = reinterpret_cast<const unsigned char *>(der.constData());
    crypto->certificate_ = d2i_X509(nullptr, &bytes, der.size());
    if (!crypto->certificate_) {
        return nullptr;
    }
    // The certificate is self-signed and deployed with the app: only its key matters, so no
    // chain is evaluated.
    crypto->publicKey_ = X509_get_pubkey(crypto->certificate_);
    if (!crypto->publicKey_ || EVP_PKEY_get_base_id(crypto->publicKey_) != EVP_PKEY_RSA) {
        return nullptr;
    }
    crypto->context_ = EVP_PKEY_CTX_new(crypto->publicKey_, nullptr);
    // The padding can only be set once the context has been initialised for encryption, so the
    // order of these two calls matters.
    if (!crypto->context_ || EVP_PKEY_encrypt_init(crypto->context_) <= 0 ||
        EVP_PKEY_CTX_set_rsa_padding(crypto->context_, RSA_PKCS1_PADDING) <= 0) {
        return nullptr;
    }
    const int size = EVP_PKEY_get_size(crypto->publicKey_);
    if (size <= 0) {
        return nullptr;
    }
    // The modulus length in bytes, for example 128 for a 1024-bit key; it is also the size of each
    // cipher block.
    crypto->maxPlainLen_ = static_cast<quint64>(size);
    return crypto;
}

// The OpenSSL free functions accept null, which a failed createWithCertificate relies on.
QX_BrevantoCrypto::~QX_BrevantoCrypto() {
    EVP_PKEY_CTX_free(context_);
    EVP_PKEY_free(publicKey_);
    X509_free(certificate_);
}

QString QX_BrevantoCrypto::cryptoWithUrlString(const QString &url) const {
    return isEncrypt() ? cryptoWithString(url) : url;
}

// Enciphering is the default: a missing file, an unreadable one, a root that is no dictionary or
// an absent key all give true. Only a value that reads as "0" (the number 0, false or the text
// "0") turns it off. The file is read again on each call.
bool QX_BrevantoCrypto::isEncrypt() {
    const QString path = Container::bundleFile(QStringLiteral("switch.plist"));
    if (path.isEmpty()) {
        return true;
    }
    const std::optional<QVariant> plist = PropertyList::readFile(path);
    if (!plist || plist->typeId() != QMetaType::QVariantMap) {
        return true;
    }
    const QVariantMap root = plist->toMap();
    const auto it = root.constFind(QStringLiteral("switchs"));
    if (it == root.constEnd()) {
        return true;
    }
    return decimalText(*it) != QStringLiteral("0");
}

// A URL without the product word comes back unchanged, whereas a failed encryption of one that has
// it gives an empty string.
QString QX_BrevantoCrypto::cryptoWithString(const QString &url) const {
    if (url.isEmpty() || !url.contains(kProductWord)) {
        return url;
    }
    return cryptoWith(url);
}

QString QX_BrevantoCrypto::cryptoWith(const QString &url) const {
    const QString stamp = QString::asprintf("%.0f/", Clock::timeIntervalSince1970() * 1000.0);

    // Dropping 7 characters strips "http://"; of an "https://" URL it leaves "/host/...", so
    // there the host becomes the segment and the context path moves into the cipher text.
    QString work = url;
    if (url.size() >= 8) {
        work.remove(0, 7);
    }
    const QString segment = work.split(u'/').value(1);
    if (segment.isEmpty()) {
        return QString();
    }
    // The first occurrence in the whole URL, also when the segment occurs inside the host.
    const qsizetype found = url.indexOf(segment);
    // A URL that ends with the segment has no slash after it to step over, so the cut is held at
    // the URL's end and the rest is empty.
    const qsizetype cut = std::min<qsizetype>(found + segment.size() + 1, url.size());
    const QString prefix = url.left(cut);
    const QString rest = url.mid(cut);

    const std::optional<QString> cipher = encryptWithString(stamp + rest);
    if (!cipher) {
        return QString();
    }
    return prefix + *cipher;
}

// Base64 is applied once to all joined blocks, not block by block. Blocks are cut by bytes, so one
// may end inside a multi-byte character.
std::optional<QString> QX_BrevantoCrypto::encryptWithString(const QString &text) const {
    const std::optional<QByteArray> blocks = componenEncrypttWithData(text.toUtf8());
    if (!blocks) {
        return std::nullopt;
    }
    return QString::fromLatin1(blocks->toBase64());
}

std::optional<QByteArray> QX_BrevantoCrypto::componenEncrypttWithData(const QByteArray &data) const {
    const qsizetype n = data.size();
    if (n < kSingleBlockLimit) {
        return encryptWithData(data);
    }
    QByteArray out;
    // 250 bytes give 2 full blocks and rounds of 100, 100 and 50; 200 bytes give 100, 100 and 0.
    // The output is thus (n / 100 + 1) cipher blocks long.
    const qsizetype fullBlocks = n / kBlockBytes;
    out.reserve((fullBlocks + 1) * static_cast<qsizetype>(maxPlainLen_));
    for (qsizetype i = 0; i <= fullBlocks; ++i) {
        // The last round takes the remainder, which is empty when n is a multiple of 100 and
        // is still enciphered: the server expects that empty final block.
        const std::optional<QByteArray> block = encryptWithData(data.mid(i * kBlockBytes, kBlockBytes));
        if (!block) {
            return std::nullopt;
        }
        out.append(*block);
    }
    return out;
}

std::optional<QByteArray> QX_BrevantoCrypto::encryptWithData(const QByteArray &data) const {
    if (!context_ || static_cast<quint64>(data.size()) > maxPlainLen_) {
        return std::nullopt;
    }
    QByteArray out(static_cast<qsizetype>(maxPlainLen_), Qt::Uninitialized);
    // Goes in as the room in the buffer and comes back as the number of bytes written, which the
    // truncate below uses.
    size_t outLen = static_cast<size_t>(out.size());
    // OpenSSL wants a valid pointer even for an empty block.
    static const unsigned char kEmpty = 0;
    const auto *in = data.isEmpty() ? &kEmpty : reinterpret_cast<const unsigned char *>(data.constData());
    if (EVP_PKEY_encrypt(context_, reinterpret_cast<unsigned char *>(out.data()), &outLen, in,
                         static_cast<size_t>(data.size())) <= 0) {
        return std::nullopt;
    }
    out.truncate(static_cast<qsizetype>(outLen));
    return out;
}

QString QX_BrevantoCrypto::textFromBase64String(const QString &base64) {
    return QString::fromUtf8(QByteArray::fromBase64(base64.toLatin1()));
}

QString QX_BrevantoCrypto::encodeBase64(const QString &text) {
    return QString::fromLatin1(text.toUtf8().toBase64());
}

QString QX_BrevantoCrypto::decodeBase64(const QString &base64) {
    return textFromBase64String(base64);
}

// An invalid value passes through untouched, and so does any value while the switch is off.
QVariant QX_BrevantoCrypto::cryptoWithContent(const QVariant &value) const {
    if (!value.isValid()) {
        return value;
    }
    return isEncrypt() ? crytoWithObject(value) : value;
}

// Handles a text, a dictionary or a list; another type, such as a bare number, gives an invalid
// QVariant, the same answer as a failed encryption.
QVariant QX_BrevantoCrypto::crytoWithObject(const QVariant &value) const {
    switch (value.typeId()) {
    case QMetaType::QString: {
        const std::optional<QString> cipher = encryptWithString(value.toString());
        return cipher ? QVariant(*cipher) : QVariant();
    }
    case QMetaType::QVariantMap:
        return crytoWithDict(value.toMap());
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return crytoWithArray(value.toList());
    default:
        return QVariant();
    }
}

// Keys are enciphered as well as values. The padding is random, so the same key gives a different
// cipher text each time and the entries' order in the result says nothing about the input's.
QVariant QX_BrevantoCrypto::crytoWithDict(const QVariantMap &dict) const {
    QVariantMap out;
    for (auto it = dict.constBegin(); it != dict.constEnd(); ++it) {
        const std::optional<QString> key = encryptWithString(it.key());
        const std::optional<QString> value = encryptWithString(it.value().toString());
        if (!key || !value) {
            return QVariant();
        }
        out.insert(*key, *value);
    }
    return out;
}

// Keeps the order of the elements; one failure discards the whole list.
QVariant QX_BrevantoCrypto::crytoWithArray(const QVariantList &list) const {
    QVariantList out;
    out.reserve(list.size());
    for (const QVariant &element : list) {
        const std::optional<QString> cipher = encryptWithString(element.toString());
        if (!cipher) {
            return QVariant();
        }
        out.append(*cipher);
    }
    return out;
}

QVariant QX_BrevantoCrypto::cryptoWithArray(const QVariantList &) const {
    return QVariant();
}
