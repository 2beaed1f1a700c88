/*
 * Turns the signed-in user's record into a keyed archive file and back, fills it from JSON, and
 * derives and checks the password hash kept in it. One table ties each text key to a member, so
 * lookup by key, JSON filling and reading the archive share it, while writing follows a separate
 * key order. Reading a file can also write it: a clear password found there is hashed and the
 * record archived again at the same path. The hash text carries its own salt and iteration count,
 * so a check needs nothing but the record and the typed password.
 */
#include "core/QX_UserLoginEntity.h"

#include "core/QX_PasswordHashCost.h"
#include "core/RecordFill.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/PropertyList.h"

#include <QStringList>
#include <array>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {
// Written into each archive and compared on reading, so changing it makes existing files read as
// signed out.
const QString kClassName = QStringLiteral("QX_UserLoginEntity");
// Stands for a null field in the file. It is not turned back into null on reading, so code that
// asks whether a field is absent must test for both.
const QString kAbsent = QStringLiteral("(null)");
const QString kHashScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
// Also the length checkPassword() compares. With another value, hashes already stored no longer
// parse.
constexpr int kHashBytes = 32;
// Bounds the time one check can take, since the count comes from the stored text.
constexpr int kMaxIterations = 10000000;

using Member = QString QX_UserLoginEntity::*;
// `archived` decides what reading accepts; writing goes by kArchiveOrder instead. A new persisted
// field therefore needs both the flag and an entry there.
struct Field {
    const char *key;
    Member member;
    bool archived;
};

// Declaration order; the archived ones are written in this order too. Used in serialization!
const std::array<Field, 25> kFields{{
    {"highestEducation", &QX_UserLoginEntity::highestEducation, true},
    {"sex", &QX_UserLoginEntity::sex, true},
    {"birthDate", &QX_UserLoginEntity::birthDate, true},
    {"personalPhone", &QX_UserLoginEntity::personalPhone, true},
    {"acountNum", &QX_UserLoginEntity::acountNum, true},
    {"passWord", &QX_UserLoginEntity::passWord, true},
    {"nation", &QX_UserLoginEntity::nation, true},
    {"maritalStatus", &QX_UserLoginEntity::maritalStatus, true},
    {"userId", &QX_UserLoginEntity::userId, true},
    {"politicalStatus", &QX_UserLoginEntity::politicalStatus, true},
    {"liveAreaCode", &QX_UserLoginEntity::liveAreaCode, true},
    {"certificateType", &QX_UserLoginEntity::certificateType, true},
    {"certificateNumber", &QX_UserLoginEntity::certificateNumber, true},
    {"birthPlace", &QX_UserLoginEntity::birthPlace, true},
    {"signature", &QX_UserLoginEntity::signature, true},
    {"headPortrait", &QX_UserLoginEntity::headPortrait, true},
    {"idType", &QX_UserLoginEntity::idType, true},
    {"fullName", &QX_UserLoginEntity::fullName, true},
    {"realName", &QX_UserLoginEntity::realName, false},
    {"mail", &QX_UserLoginEntity::mail, true},
    {"portraitURL", &QX_UserLoginEntity::portraitURL, true},
    {"cert", &QX_UserLoginEntity::cert, true},
    {"name", &QX_UserLoginEntity::name, true},
    {"liveStreet", &QX_UserLoginEntity::liveStreet, false},
    {"birthStreet", &QX_UserLoginEntity::birthStreet, false},
}};

// The order in which the archive writes its entries.
const std::array<const char *, 22> kArchiveOrder{
    "highestEducation", "sex", "birthDate", "personalPhone", "acountNum", "passWord",
    "nation", "maritalStatus", "userId", "politicalStatus", "liveAreaCode", "certificateType",
    "certificateNumber", "birthPlace", "signature", "headPortrait", "idType", "fullName",
    "mail", "portraitURL", "cert", "name"};

const Field *findField(const QString &key) {
    for (const Field &field : kFields) {
        if (key == QLatin1String(field.key)) {
            return &field;
        }
    }
    return nullptr;
}

// The password is hashed as UTF-8 bytes, so one with non-ASCII letters gives the same result at
// each check. The output buffer starts uninitialized and is returned only when OpenSSL reports
// success.
std::optional<QByteArray> pbkdf2(const QString &password, const QByteArray &salt, int iterations) {
    const QByteArray utf8 = password.toUtf8();
    QByteArray out(kHashBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), static_cast<int>(utf8.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), kHashBytes,
                          reinterpret_cast<unsigned char *>(out.data())) != 1) {
        return std::nullopt;
    }
    return out;
}

struct ParsedHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

// Splits the stored text into scheme, iterations, salt and hash. Neither the scheme nor Base64
// contains "$", so a well-formed value gives exactly four parts; a text such as "abc$1" gives two
// and is refused.
std::optional<ParsedHash> parseHash(const QString &stored) {
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts.at(0) != kHashScheme) {
        return std::nullopt;
    }
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    // toInt() clears `ok` for text that is no number or overflows int; zero and negative counts
    // are refused here too.
    if (!ok || iterations < 1 || iterations > kMaxIterations) {
        return std::nullopt;
    }
    // Strict decoding: a stray character makes the whole value invalid instead of being skipped,
    // which would yield a different salt.
    const auto salt = QByteArray::fromBase64Encoding(parts.at(2).toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts.at(3).toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    // The salt may have any length but zero. The hash must be exactly 32 bytes, because the
    // comparison later reads that many from it.
    if (!salt || !hash || (*salt).isEmpty() || (*hash).size() != kHashBytes) {
        return std::nullopt;
    }
    return ParsedHash{iterations, *salt, *hash};
}
}  // namespace

void QX_UserLoginEntity::setValueForKey(const QString &key, const QString &value) {
    if (const Field *field = findField(key)) {
        this->*(field->member) = value;
    }
}

// An unknown key gives a null text, the same as a field that was never set.
QString QX_UserLoginEntity::valueForKey(const QString &key) const {
    const Field *field = findField(key);
    return field ? this->*(field->member) : QString();
}

QX_UserLoginEntity QX_UserLoginEntity::fromJson(const QJsonObject &obj) {
    QX_UserLoginEntity record;
    for (const Field &field : kFields) {
        const QString key = QLatin1String(field.key);
        // A missing key leaves the field null, which archive() writes differently from an empty
        // text.
        if (obj.contains(key)) {
            record.*(field.member) = fillText(obj, key);
        }
    }
    return record;
}

QString QX_UserLoginEntity::archivePath() {
    return Container::documentsFile(QStringLiteral("userLogin.plist"));
}

bool QX_UserLoginEntity::archive(const QString &path) const {
    QList<QPair<QString, QString>> entries;
    entries.reserve(static_cast<qsizetype>(kArchiveOrder.size()));
    for (const char *key : kArchiveOrder) {
        const QString value = valueForKey(QLatin1String(key));
        // Tests for null, not for empty: an empty text is stored as it is.
        entries.append({QLatin1String(key), value.isNull() ? kAbsent : value});
    }
    return KeyedArchive::archiveRecord(path, kClassName, entries);
}

std::optional<QX_UserLoginEntity> QX_UserLoginEntity::unarchive(const QString &path) {
    QString className;
    const auto entries = KeyedArchive::unarchiveRecord(path, &className);
    // An archive that names no class is accepted; one that names another class is not this record.
    if (!entries || (!className.isEmpty() && className != kClassName)) {
        return std::nullopt;
    }
    QX_UserLoginEntity record;
    for (const auto &[key, value] : *entries) {
        const Field *field = findField(key);
        // Keys the table lacks, and fields not meant for the archive such as realName, are passed
        // over even if the file holds them.
        if (field && field->archived) {
            record.*(field->member) = value;
        }
    }
    // A file that holds the password in clear: keep it out of the file from now on.
    if (!record.passWord.isNull() && record.passWord != kAbsent &&
        !isHashedPassword(record.passWord)) {
        // A null or "(null)" password does not get here, as hashing the placeholder would make
        // "(null)" a password that matches. Nor does a value already hashed: hashing it twice
        // would make the real password fail.
        record.passWord = hashPassword(record.passWord);
        record.archive(path);
    }
    return record;
}

bool QX_UserLoginEntity::archiveSignedOut(const QString &path) {
    return KeyedArchive::archiveEmptyRoot(path);
}

QString QX_UserLoginEntity::hashPassword(const QString &password) {
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // With a fresh salt, hashing the same password twice gives two different texts, so stored
    // values cannot be compared with each other; use checkPassword().
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), kSaltBytes) != 1) {
        return QString();
    }
    // The work factor is stored with each hash, so raising it later keeps old ones valid.
    const int iterations = QX_PasswordHashCost::iterations();
    const std::optional<QByteArray> hash = pbkdf2(password, salt, iterations);
    if (!hash) {
        return QString();
    }
    // The order of the parts must stay the one parseHash() splits. The 16 salt bytes take 24
    // Base64 characters, the 32 hash bytes 44.
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kHashScheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash->toBase64()));
}

bool QX_UserLoginEntity::isHashedPassword(const QString &stored) {
    return parseHash(stored).has_value();
}

bool QX_UserLoginEntity::checkPassword(const QString &typed) const {
    // Without this test, typing "(null)" would match a record without a password through the plain
    // comparison below.
    if (passWord.isNull() || passWord == kAbsent) {
        return false;
    }
    const std::optional<ParsedHash> parsed = parseHash(passWord);
    if (!parsed) {
        // A record read from a file that held the password in clear, before it was rewritten.
        return typed == passWord;
    }
    // Uses the stored iteration count, not the current cost, or hashes made at another cost would
    // stop matching.
    const std::optional<QByteArray> hash = pbkdf2(typed, parsed->salt, parsed->iterations);
    // CRYPTO_memcmp takes the same time wherever the bytes differ, so timing does not tell how
    // much of the hash matched.
    return hash && CRYPTO_memcmp(hash->constData(), parsed->hash.constData(), kHashBytes) == 0;
}
