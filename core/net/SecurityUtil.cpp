/*
 * Enciphers text with AES into Base64 and back, and converts text to and from plain Base64. Both
 * AES directions read the same key and initialisation vector from the deployment settings at each
 * call, so text enciphered under other settings cannot be expected to come back.
 */
#include "core/net/SecurityUtil.h"

#include "core/net/NSData_Encryption.h"
#include "platform/foundation/DeploymentConfig.h"

QString SecurityUtil::encryptAESData(const QString &text) {
    // Only a null text is turned away; an empty one is enciphered like any other.
    if (text.isNull()) {
        return QString();
    }
    const std::optional<QByteArray> cipher = NSData_Encryption::AES128EncryptWithKey(
        text.toUtf8(), DeploymentConfig::value(DeploymentConfig::kAesKey),
        DeploymentConfig::value(DeploymentConfig::kAesIv));
    return cipher ? encodeBase64Data(*cipher) : QString();
}

QString SecurityUtil::decryptAESData(const QString &base64) {
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return QString();
    }
    const std::optional<QByteArray> plain = NSData_Encryption::AES128DecryptWithKey(
        *decoded, DeploymentConfig::value(DeploymentConfig::kAesKey),
        DeploymentConfig::value(DeploymentConfig::kAesIv));
    if (!plain) {
        return QString();
    }
    // An empty plain text is returned as empty but not null, so that a null result keeps meaning
    // failure.
    return plain->isEmpty() ? QStringLiteral("") : QString::fromUtf8(*plain);
}

QString SecurityUtil::encodeBase64String(const QString &text) {
    return encodeBase64Data(text.toUtf8());
}

QString SecurityUtil::decodeBase64String(const QString &base64) {
    return decodeBase64Data(base64.toLatin1());
}

QString SecurityUtil::encodeBase64Data(const QByteArray &data) {
    return QString::fromLatin1(data.toBase64());
}

QString SecurityUtil::decodeBase64Data(const QByteArray &base64) {
    // Unlike decryptAESData, this decodes leniently: characters outside the Base64 alphabet are
    // skipped and no error is reported.
    return QString::fromUtf8(QByteArray::fromBase64(base64));
}
