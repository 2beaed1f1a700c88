#pragma once

#include <QByteArray>
#include <QString>

// The data cipher for texts handed to the server's own web pages (the advert page gets the
// user id this way). AES-128-CBC/PKCS#7 with the deployment's fixed key and IV ("aesKey" and
// "aesIv" of the deployment settings), Base64 text form. The same text always gives the same
// cipher text.
class SecurityUtil final {
public:
    SecurityUtil() = delete;

    // Base64 of the cipher bytes of the text's UTF-8; a null text gives a null text.
    [[nodiscard]] static QString encryptAESData(const QString &text);
    // The text back; a null text when the input does not decipher.
    [[nodiscard]] static QString decryptAESData(const QString &base64);

    [[nodiscard]] static QString encodeBase64String(const QString &text);
    [[nodiscard]] static QString decodeBase64String(const QString &base64);
    [[nodiscard]] static QString encodeBase64Data(const QByteArray &data);
    [[nodiscard]] static QString decodeBase64Data(const QByteArray &base64);
};
