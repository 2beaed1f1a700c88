/*
 * Checks the AES and Base64 helpers against a second decryption done directly with OpenSSL, so
 * that an error made alike in encrypting and decrypting would still show. SecurityUtil takes its
 * key and IV from the deployment settings and works on Base64 text, while NSData_Encryption is
 * given both by the caller. Text that cannot be processed comes back as a null string.
 */
#include "core/net/NSData_Encryption.h"
#include "core/net/SecurityUtil.h"
#include "platform/foundation/DeploymentConfig.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

namespace {
// An independent AES-128-CBC decryption with the deployment's key and IV.
QByteArray opensslDecrypt(const QByteArray &cipher) {
    // EVP reads 16 bytes from each of the two pointers without knowing their length, so both
    // settings have to be at least that long.
    const QByteArray key = DeploymentConfig::value(DeploymentConfig::kAesKey).toUtf8();
    const QByteArray iv = DeploymentConfig::value(DeploymentConfig::kAesIv).toUtf8();
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    QByteArray out(cipher.size() + 16, '\0');
    int n = 0;
    int last = 0;
    EVP_DecryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr,
                       reinterpret_cast<const unsigned char *>(key.constData()),
                       reinterpret_cast<const unsigned char *>(iv.constData()));
    EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char *>(out.data()), &n,
                      reinterpret_cast<const unsigned char *>(cipher.constData()),
                      static_cast<int>(cipher.size()));
    // The final step checks the padding and writes behind the first n bytes. When it fails, the
    // result is "<bad>", which matches none of the plain texts used here.
    const bool ok = EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char *>(out.data()) + n, &last) == 1;
    EVP_CIPHER_CTX_free(ctx);
    return ok ? out.left(n + last) : QByteArray("<bad>");
}
}  // namespace

// Padding adds 1 to 16 bytes, so 15 ASCII characters fill one block, 24 characters in Base64,
// while 16 need a second block: 32 bytes, 44 characters. The length counts in UTF-8 bytes: the six
// Chinese characters take 18 bytes and so need two blocks.
TEST(DataCipher, CipherLengthsFollowThePlainLength) {
    struct Case {
        QString plain;
        int base64Length;
    };
    for (const Case &c : {Case{QStringLiteral(""), 24}, Case{QStringLiteral("10086"), 24},
                          Case{QStringLiteral("0123456789abcde"), 24},
                          Case{QStringLiteral("0123456789abcdef"), 44},
                          Case{QStringLiteral("奔跑奔跑奔跑"), 44}}) {
        SCOPED_TRACE(c.plain.toStdString());
        const QString cipher = SecurityUtil::encryptAESData(c.plain);
        EXPECT_EQ(cipher.size(), c.base64Length);
        EXPECT_EQ(QString::fromUtf8(opensslDecrypt(QByteArray::fromBase64(cipher.toLatin1()))), c.plain);
        EXPECT_EQ(SecurityUtil::decryptAESData(cipher), c.plain);
        EXPECT_EQ(SecurityUtil::encryptAESData(c.plain), cipher);  // fixed key and IV
    }
}

// The settings are read at the time of the call, so a new key takes effect on the next encryption.
// The key set here has exactly 16 bytes, as the OpenSSL check needs.
TEST(DataCipher, KeyAndIvComeFromTheDeploymentSettings) {
    const QString before = SecurityUtil::encryptAESData("10086");
    DeploymentConfig::setValue(DeploymentConfig::kAesKey, "another0key00000");
    const QString after = SecurityUtil::encryptAESData("10086");
    EXPECT_NE(after, before);
    EXPECT_EQ(QString::fromUtf8(opensslDecrypt(QByteArray::fromBase64(after.toLatin1()))), "10086");
}

TEST(DataCipher, BadInputGivesNoText) {
    EXPECT_TRUE(SecurityUtil::encryptAESData(QString()).isNull());
    EXPECT_TRUE(SecurityUtil::decryptAESData("not base64 !!").isNull());
    EXPECT_TRUE(SecurityUtil::decryptAESData("AAAA").isNull());  // 3 bytes: no whole block
    const auto cipher = NSData_Encryption::AES128EncryptWithKey("secret", "k1", "iv");
    ASSERT_TRUE(cipher);
    EXPECT_EQ(NSData_Encryption::AES128DecryptWithKey(*cipher, "k1", "iv").value_or("?"), "secret");
    // A wrong key usually fails at the padding but can pass it by chance and yield other bytes, so
    // the test asks just for something other than the plain text.
    EXPECT_NE(NSData_Encryption::AES128DecryptWithKey(*cipher, "k2", "iv").value_or("?"), "secret");
}

TEST(DataCipher, ShortKeysAreZeroFilledAndLongOnesCutAt16Bytes) {
    const auto zeroFilled = NSData_Encryption::AES128EncryptWithKey("x", "k1", "iv");
    // The explicit length of 16 is needed because fromLatin1() would otherwise stop at the first
    // zero.
    const auto explicitZeros = NSData_Encryption::AES128EncryptWithKey(
        "x", QString::fromLatin1("k1\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16),
        QString::fromLatin1("iv\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16));
    EXPECT_EQ(zeroFilled, explicitZeros);
    EXPECT_EQ(NSData_Encryption::AES128EncryptWithKey("x", "0123456789abcdefXYZ", "iv"),
              NSData_Encryption::AES128EncryptWithKey("x", "0123456789abcdef", "iv"));
}

TEST(DataCipher, Base64Helpers) {
    EXPECT_EQ(SecurityUtil::encodeBase64String(QStringLiteral("奔跑")), "5aWU6LeR");
    EXPECT_EQ(SecurityUtil::decodeBase64String("5aWU6LeR"), QStringLiteral("奔跑"));
    // The length is given so that the zero byte counts. The slash in the result shows the standard
    // alphabet, not the URL-safe one.
    EXPECT_EQ(SecurityUtil::encodeBase64Data(QByteArray("\xff\x00", 2)), "/wA=");
    EXPECT_EQ(SecurityUtil::decodeBase64Data("aGk="), "hi");
}
