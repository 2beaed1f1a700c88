#include "core/net/QX_BrevantoCrypto.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/PropertyList.h"

#include <QDateTime>
#include <QFile>
#include <mutex>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <sys/stat.h>

namespace {
const QString kProductWord = QStringLiteral("lomira");
// Below this many bytes the whole tail is one block; from here on it is cut into blocks of
// kBlockBytes plus a remainder block. Both values are part of the wire format.
constexpr qsizetype kSingleBlockLimit = 102;
constexpr qsizetype kBlockBytes = 100;

// A bundle file's bytes, read again only when the file may have changed: another size, identity,
// modification or status-change time (a replacement by rename changes the status-change time even
// when it keeps the modification time). File systems stamp times in coarse ticks, so a write in
// the same tick as an earlier read leaves every stamp as it was: a file modified less than two
// seconds ago is read on every call, and only bytes that differ count as a change.
class CryptoBundleFile final {
public:
    explicit CryptoBundleFile(QString name) : name_(std::move(name)) {}

    // Brings the bytes up to date; true when they differ from before (also when the file appears
    // or goes away, or on the first call).
    bool refresh() {
        const QString path = Container::bundle() + QLatin1Char('/') + name_;
        if (path != path_) {
            path_ = path;
            encodedPath_ = QFile::encodeName(path);
        }
        struct stat info {};
        std::optional<Stamp> stamp;
        if (::stat(encodedPath_.constData(), &info) == 0 && S_ISREG(info.st_mode)) {
            stamp = Stamp{info.st_dev, info.st_ino, info.st_size, nanoseconds(info.st_mtim),
                          nanoseconds(info.st_ctim)};
        }
        const qint64 nowNs = QDateTime::currentMSecsSinceEpoch() * 1000000;
        const bool recent = stamp && nowNs - stamp->modifiedNs < kCryptoRecentWriteNs;
        if (read_ && stamp == stamp_ && path_ == readPath_ && !recent) {
            return false;
        }
        std::optional<QByteArray> bytes;
        if (stamp) {
            QFile file(path_);
            if (file.open(QIODevice::ReadOnly)) {
                bytes = file.readAll();
            }
        }
        const bool changed = !read_ || bytes != bytes_;
        read_ = true;
        readPath_ = path_;
        stamp_ = stamp;
        bytes_ = std::move(bytes);
        return changed;
    }
    // Nothing when the file is missing or cannot be read.
    [[nodiscard]] const std::optional<QByteArray> &bytes() const { return bytes_; }

private:
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        bool operator==(const Stamp &) const = default;
    };
    static constexpr qint64 kCryptoRecentWriteNs = qint64(2) * 1000 * 1000 * 1000;
    static qint64 nanoseconds(const timespec &time) { return qint64(time.tv_sec) * 1000000000 + time.tv_nsec; }

    QString name_;
    QString path_;
    QByteArray encodedPath_;
    QString readPath_;
    bool read_ = false;
    std::optional<Stamp> stamp_;
    std::optional<QByteArray> bytes_;
};

// The decimal text the platform gives for a property-list value.
QString decimalText(const QVariant &value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return value.toString();
    }
}
// The switch in switch.plist's bytes: off only when "switchs" reads as "0"; a missing or damaged
// file leaves the cipher on.
bool switchIsOn(const std::optional<QByteArray> &bytes) {
    if (!bytes) {
        return true;
    }
    const std::optional<QVariant> plist = PropertyList::fromData(*bytes);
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
}  // namespace

struct QX_BrevantoCrypto::Certificate {
    Certificate() = default;
    Certificate(const Certificate &) = delete;
    Certificate &operator=(const Certificate &) = delete;
    ~Certificate() {
        EVP_PKEY_free(publicKey);
        X509_free(x509);
    }
    X509 *x509 = nullptr;
    EVP_PKEY *publicKey = nullptr;
};

std::unique_ptr<QX_BrevantoCrypto> QX_BrevantoCrypto::create() {
    static std::mutex mutex;
    static CryptoBundleFile file(QStringLiteral("public_key.der"));
    static std::shared_ptr<const Certificate> certificate;
    std::shared_ptr<const Certificate> current;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (file.refresh()) {
            certificate = file.bytes() ? parseCertificate(*file.bytes()) : nullptr;
        }
        current = certificate;
    }
    return withCertificate(std::move(current));
}

std::unique_ptr<QX_BrevantoCrypto> QX_BrevantoCrypto::createWithCertificate(const QByteArray &der) {
    return withCertificate(parseCertificate(der));
}

std::shared_ptr<const QX_BrevantoCrypto::Certificate> QX_BrevantoCrypto::parseCertificate(const QByteArray &der) {
    if (der.isEmpty()) {
        return nullptr;
    }
    auto certificate = std::make_shared<Certificate>();
    const auto *bytes = reinterpret_cast<const unsigned char *>(der.constData());
    certificate->x509 = d2i_X509(nullptr, &bytes, der.size());
    if (!certificate->x509) {
        return nullptr;
    }
    // The certificate is self-signed and deployed with the app: only its key matters, so no
    // chain is evaluated.
    certificate->publicKey = X509_get_pubkey(certificate->x509);
    if (!certificate->publicKey || EVP_PKEY_get_base_id(certificate->publicKey) != EVP_PKEY_RSA ||
        EVP_PKEY_get_size(certificate->publicKey) <= 0) {
        return nullptr;
    }
    return certificate;
}

std::unique_ptr<QX_BrevantoCrypto> QX_BrevantoCrypto::withCertificate(std::shared_ptr<const Certificate> certificate) {
    if (!certificate) {
        return nullptr;
    }
    std::unique_ptr<QX_BrevantoCrypto> crypto(new QX_BrevantoCrypto);
    // Each cipher has its own operation context; the key itself is only read.
    crypto->context_ = EVP_PKEY_CTX_new(certificate->publicKey, nullptr);
    if (!crypto->context_ || EVP_PKEY_encrypt_init(crypto->context_) <= 0 ||
        EVP_PKEY_CTX_set_rsa_padding(crypto->context_, RSA_PKCS1_PADDING) <= 0) {
        return nullptr;
    }
    crypto->maxPlainLen_ = static_cast<quint64>(EVP_PKEY_get_size(certificate->publicKey));
    crypto->certificate_ = std::move(certificate);
    return crypto;
}

QX_BrevantoCrypto::~QX_BrevantoCrypto() {
    EVP_PKEY_CTX_free(context_);
}

QString QX_BrevantoCrypto::cryptoWithUrlString(const QString &url) const {
    return isEncrypt() ? cryptoWithString(url) : url;
}

bool QX_BrevantoCrypto::isEncrypt() {
    static std::mutex mutex;
    static CryptoBundleFile file(QStringLiteral("switch.plist"));
    static bool encrypt = true;
    const std::lock_guard<std::mutex> lock(mutex);
    if (file.refresh()) {
        encrypt = switchIsOn(file.bytes());
    }
    return encrypt;
}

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
    const qsizetype cut = std::min<qsizetype>(found + segment.size() + 1, url.size());
    const QString prefix = url.left(cut);
    const QString rest = url.mid(cut);

    const std::optional<QString> cipher = encryptWithString(stamp + rest);
    if (!cipher) {
        return QString();
    }
    return prefix + *cipher;
}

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

QVariant QX_BrevantoCrypto::cryptoWithContent(const QVariant &value) const {
    if (!value.isValid()) {
        return value;
    }
    return isEncrypt() ? crytoWithObject(value) : value;
}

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
