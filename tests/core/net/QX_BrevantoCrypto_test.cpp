#include "core/net/QX_BrevantoCrypto.h"
#include "core/net/QX_NetworkHandle.h"
#include "platform/foundation/Clock.h"
#include "tests/core/net/NetTestSupport.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

namespace {
const QString kScheduleModule = QStringLiteral("lomira-schedule-mobile2");
// 2026-12-14 05:00:00 UTC: a 13-digit stamp, so the plain tail is the rest plus 14 bytes.
const qint64 kNowMs = 1797224400000;

QDateTime fixedNow() {
    return QDateTime::fromMSecsSinceEpoch(kNowMs, Qt::UTC);
}

struct Split {
    QString prefix;
    QByteArray cipher;  // the decoded cipher bytes
    QByteArray plain;   // deciphered with the development private key
};

// Cuts an enciphered URL after `prefix` and deciphers the rest on the server's side.
std::optional<Split> decipherAfter(const QString &enciphered, const QString &prefix) {
    if (!enciphered.startsWith(prefix)) {
        return std::nullopt;
    }
    const QByteArray base64 = enciphered.mid(prefix.size()).toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::nullopt;
    }
    const std::optional<QByteArray> plain = devDecipher().decipherBase64(base64);
    if (!plain) {
        return std::nullopt;
    }
    return Split{prefix, *decoded, *plain};
}

// A self-signed certificate over a fresh RSA key of `bits`.
QByteArray certificateWithKeyBits(int bits) {
    EVP_PKEY *key = EVP_RSA_gen(static_cast<unsigned>(bits));
    X509 *cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME *name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>("small key"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha256());
    unsigned char *der = nullptr;
    const int length = i2d_X509(cert, &der);
    QByteArray out(reinterpret_cast<const char *>(der), length);
    OPENSSL_free(der);
    X509_free(cert);
    EVP_PKEY_free(key);
    return out;
}

// Gives a bundle file the modification time of an hour ago, as one written long before it is read.
void ageBundleFile(const QString &path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600).addMSecs(-123),
                                 QFileDevice::FileModificationTime));
}

class UrlCipher : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::setNow(fixedNow());
        crypto_ = QX_BrevantoCrypto::create();
        ASSERT_TRUE(crypto_);
        ASSERT_TRUE(devDecipher().hasKey());
    }
    std::unique_ptr<QX_BrevantoCrypto> crypto_;
};
}  // namespace

TEST_F(UrlCipher, ScheduleUrlKeepsTheBaseUrlAndHidesStampEndpointAndQuery) {
    const QString base = QStringLiteral("http://10.0.0.8:8080/lomira-schedule-mobile2/");
    const QString rest = QStringLiteral("eventInfoListByWeek.json?userId=42&startDate=2026-12-13");
    const auto split = decipherAfter(crypto_->cryptoWithUrlString(base + rest), base);
    ASSERT_TRUE(split);
    EXPECT_EQ(QString::fromUtf8(split->plain), QString::number(kNowMs) + "/" + rest);
    EXPECT_EQ(split->cipher.size(), 128);
    EXPECT_EQ(crypto_->maxPlainLen(), 128u);
}

TEST_F(UrlCipher, TailLengthsGiveTheBlockCountsOfTheWireFormat) {
    const QString base = QStringLiteral("http://127.0.0.1:9/lomira-schedule-mobile2/");
    struct Case {
        int tailBytes;
        int blocks;
    };
    for (const Case c : {Case{23, 1}, Case{100, 1}, Case{101, 1}, Case{102, 2}, Case{199, 2},
                         Case{200, 3}, Case{250, 3}, Case{300, 4}}) {
        SCOPED_TRACE(c.tailBytes);
        // "<13 digits>/" + "e.json?q=" + padding
        const QString rest = "e.json?q=" + QString(c.tailBytes - 14 - 9, u'a');
        const QString enciphered = crypto_->cryptoWith(base + rest);
        const auto split = decipherAfter(enciphered, base);
        ASSERT_TRUE(split);
        EXPECT_EQ(split->plain.size(), c.tailBytes);
        EXPECT_EQ(QString::fromUtf8(split->plain), QString::number(kNowMs) + "/" + rest);
        EXPECT_EQ(split->cipher.size(), c.blocks * 128);
        EXPECT_EQ(enciphered.size() - base.size(), (c.blocks * 128 + 2) / 3 * 4);
    }
}

TEST_F(UrlCipher, MultiByteTextIsCutByUtf8Bytes) {
    // 37 three-byte characters after "<stamp>/x?n=": more than 101 bytes though 40-odd characters.
    const QString base = QStringLiteral("http://127.0.0.1:9/lomira-chat-mobile2/");
    const QString rest = "x?n=" + QString(37, QChar(0x4E2D));
    const auto split = decipherAfter(crypto_->cryptoWith(base + rest), base);
    ASSERT_TRUE(split);
    EXPECT_EQ(split->plain.size(), 14 + 4 + 37 * 3);
    EXPECT_EQ(split->cipher.size(), 2 * 128);
    EXPECT_EQ(QString::fromUtf8(split->plain), QString::number(kNowMs) + "/" + rest);
}

TEST_F(UrlCipher, HttpsMovesTheContextPathIntoTheCipherText) {
    const QString url = QStringLiteral("https://api.example.org/lomira-schedule-mobile2/eventInfo.json?id=3");
    const auto split = decipherAfter(crypto_->cryptoWith(url), QStringLiteral("https://api.example.org/"));
    ASSERT_TRUE(split);
    EXPECT_EQ(QString::fromUtf8(split->plain),
              QString::number(kNowMs) + "/lomira-schedule-mobile2/eventInfo.json?id=3");
}

TEST_F(UrlCipher, SegmentOccurringEarlierInTheHostCutsAfterThatOccurrence) {
    const QString url =
        QStringLiteral("http://lomira-schedule-mobile2.example.org/lomira-schedule-mobile2/a.json");
    const auto split = decipherAfter(crypto_->cryptoWith(url), QStringLiteral("http://lomira-schedule-mobile2."));
    ASSERT_TRUE(split);
    EXPECT_EQ(QString::fromUtf8(split->plain),
              QString::number(kNowMs) + "/example.org/lomira-schedule-mobile2/a.json");
}

TEST_F(UrlCipher, UrlsWithoutTheProductWordOrEmptyPassUnchanged) {
    for (const QString &url : {QStringLiteral("http://example.org/pages/about.html"),
                               QStringLiteral("file:///tmp/a.json"), QString()}) {
        EXPECT_EQ(crypto_->cryptoWithUrlString(url), url);
    }
}

TEST_F(UrlCipher, UrlWithoutAPathAfterTheHostDoesNotFailHard) {
    EXPECT_TRUE(crypto_->cryptoWith(QStringLiteral("http://lomira.example.org")).isEmpty());
    // Ends with the segment and no "/": the whole URL is the prefix, the stamp alone is sent.
    const QString url = QStringLiteral("http://h/lomira-x");
    const auto split = decipherAfter(crypto_->cryptoWith(url), url);
    ASSERT_TRUE(split);
    EXPECT_EQ(QString::fromUtf8(split->plain), QString::number(kNowMs) + "/");
}

TEST_F(UrlCipher, EveryCallEnciphersAfresh) {
    const QString url = QStringLiteral("http://h/lomira-schedule-mobile2/a.json");
    const QString first = crypto_->cryptoWith(url);
    EXPECT_NE(crypto_->cryptoWith(url), first);  // PKCS#1 v1.5 padding is random
    Clock::advance(1);
    const auto split = decipherAfter(crypto_->cryptoWith(url), "http://h/lomira-schedule-mobile2/");
    ASSERT_TRUE(split);
    EXPECT_EQ(QString::fromUtf8(split->plain), QString::number(kNowMs + 1) + "/a.json");
}

TEST_F(UrlCipher, ABlockThatCannotBeEncipheredFailsTheWholeUrl) {
    // A 512-bit key takes at most 53 bytes per block: the 100-byte blocks cannot be enciphered.
    auto small = QX_BrevantoCrypto::createWithCertificate(certificateWithKeyBits(512));
    ASSERT_TRUE(small);
    const QString base = QStringLiteral("http://h/lomira-schedule-mobile2/");
    EXPECT_FALSE(small->cryptoWith(base + "a.json").isEmpty());  // 20 bytes: one block fits
    EXPECT_TRUE(small->cryptoWith(base + "e.json?q=" + QString(200, u'a')).isEmpty());
    EXPECT_FALSE(small->encryptWithString(QString(150, u'a')).has_value());
}

TEST(UrlCipherCreation, MissingOrDamagedCertificateGivesNoCipher) {
    const ScopedBundle bundle(false);
    EXPECT_FALSE(QX_BrevantoCrypto::create());
    QFile file(bundle.path() + "/public_key.der");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a certificate");
    file.close();
    EXPECT_FALSE(QX_BrevantoCrypto::create());
    EXPECT_FALSE(QX_BrevantoCrypto::createWithCertificate({}));
}

// The certificate is not read again for every cipher, yet a changed one is used by the ciphers
// made after the change; ciphers made before keep their key.
TEST(UrlCipherCreation, ACertificateChangeReachesCiphersMadeAfterIt) {
    const ScopedBundle bundle;
    const QString certificateFile = bundle.path() + "/public_key.der";
    ageBundleFile(certificateFile);
    const auto first = QX_BrevantoCrypto::create();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->maxPlainLen(), 128u);
    ASSERT_TRUE(QX_BrevantoCrypto::create());

    {
        QFile file(certificateFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray small = certificateWithKeyBits(512);
        ASSERT_EQ(file.write(small), small.size());
    }
    ageBundleFile(certificateFile);
    const auto after = QX_BrevantoCrypto::create();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->maxPlainLen(), 64u);

    const QString url = QStringLiteral("http://h/lomira-schedule-mobile2/a.json");
    const auto split = decipherAfter(first->cryptoWith(url), "http://h/lomira-schedule-mobile2/");
    ASSERT_TRUE(split);
    EXPECT_TRUE(split->plain.endsWith("/a.json"));
}

TEST(UrlCipherSwitch, OnlyZeroTurnsTheCipherOff) {
    const ScopedBundle bundle;
    struct Case {
        const char *name;
        std::optional<QString> xml;  // nullopt: no switch.plist
        bool encrypt;
    };
    for (const Case &c : {Case{"zero", QStringLiteral("<integer>0</integer>"), false},
                          Case{"zero text", QStringLiteral("<string>0</string>"), false},
                          Case{"false", QStringLiteral("<false/>"), false},
                          Case{"one", QStringLiteral("<integer>1</integer>"), true},
                          Case{"two", QStringLiteral("<integer>2</integer>"), true},
                          Case{"empty text", QStringLiteral("<string></string>"), true},
                          Case{"no file", std::nullopt, true}}) {
        SCOPED_TRACE(c.name);
        QFile::remove(bundle.path() + "/switch.plist");
        if (c.xml) {
            bundle.writeSwitch(*c.xml);
        }
        EXPECT_EQ(QX_BrevantoCrypto::isEncrypt(), c.encrypt);
    }
    bundle.writeRawSwitch("garbage");
    EXPECT_TRUE(QX_BrevantoCrypto::isEncrypt());
}

TEST(UrlCipherSwitch, ChangesWrittenInQuickSuccessionTakeEffectAtOnce) {
    const ScopedBundle bundle;
    auto crypto = QX_BrevantoCrypto::create();
    ASSERT_TRUE(crypto);
    const QString url = QStringLiteral("http://h/lomira-schedule-mobile2/a.json?x=1");
    bundle.writeSwitch(QStringLiteral("<integer>0</integer>"));
    EXPECT_EQ(crypto->cryptoWithUrlString(url), url);
    bundle.writeSwitch(QStringLiteral("<integer>1</integer>"));
    EXPECT_NE(crypto->cryptoWithUrlString(url), url);
}

TEST(UrlCipherValues, TextsMapsAndListsAreEncipheredPieceByPiece) {
    auto crypto = QX_BrevantoCrypto::create();
    ASSERT_TRUE(crypto);
    const auto decipher = [](const QVariant &v) {
        return QString::fromUtf8(devDecipher().decipherBase64(v.toString().toLatin1()).value_or("?"));
    };
    EXPECT_EQ(decipher(crypto->crytoWithObject(QStringLiteral("李雷"))), QStringLiteral("李雷"));
    const QVariantMap dict = crypto->crytoWithObject(QVariantMap{{"k", "v"}}).toMap();
    ASSERT_EQ(dict.size(), 1);
    EXPECT_EQ(decipher(dict.firstKey()), "k");
    EXPECT_EQ(decipher(dict.first()), "v");
    const QVariantList list = crypto->crytoWithObject(QVariantList{"a", "b"}).toList();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(decipher(list.at(1)), "b");
    EXPECT_FALSE(crypto->crytoWithObject(QVariant(7)).isValid());
    EXPECT_FALSE(crypto->cryptoWithContent(QVariant()).isValid());
    EXPECT_FALSE(crypto->cryptoWithArray({"a"}).isValid());

    EXPECT_EQ(QX_BrevantoCrypto::encodeBase64(QStringLiteral("奔跑")), QStringLiteral("5aWU6LeR"));
    EXPECT_EQ(QX_BrevantoCrypto::decodeBase64(QStringLiteral("5aWU6LeR")), QStringLiteral("奔跑"));
}

// The switch file is not read on every request, yet whatever way it changes, the next request
// follows it: rewritten in place with the same size and its old modification time put back, or
// replaced by another file.
TEST(UrlCipherOnTheWire, ASwitchChangeTakesEffectOnTheNextRequest) {
    const ScopedBundle bundle;
    const QString switchFile = bundle.path() + "/switch.plist";
    TestServer server;
    server.on(kScheduleModule, "a.json", QJsonObject{{"status", 1}});
    QX_NetworkHandle handle;
    auto sendRequest = [&] {
        Outcome outcome;
        handle.JSONDataWithUrl(server.moduleUrl(kScheduleModule) + "a.json?x=1", outcome.success(), outcome.fail());
        EXPECT_TRUE(outcome.wait());
        EXPECT_EQ(outcome.successes, 1);
        return server.lastRequest().enciphered;
    };

    bundle.writeSwitch(QStringLiteral("<integer>0</integer>"));
    ageBundleFile(switchFile);
    const QDateTime written = QFileInfo(switchFile).lastModified();
    EXPECT_FALSE(sendRequest());
    EXPECT_FALSE(sendRequest());

    // Rewritten in place: same size, the old modification time put back.
    bundle.writeSwitch(QStringLiteral("<integer>1</integer>"));
    {
        QFile file(switchFile);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(QFileInfo(switchFile).lastModified(), written);
    EXPECT_TRUE(sendRequest());

    // Replaced by another file that says "0" and carries the same modification time.
    const QString replacement = bundle.path() + "/switch.plist.new";
    ASSERT_TRUE(QFile::copy(switchFile, replacement));
    {
        QFile file(replacement);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const QByteArray off = file.readAll().replace("<integer>1</integer>", "<integer>0</integer>");
        ASSERT_TRUE(file.seek(0));
        ASSERT_EQ(file.write(off), off.size());
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(QFile::remove(switchFile));
    ASSERT_TRUE(QFile::rename(replacement, switchFile));
    EXPECT_FALSE(sendRequest());

    // Gone: the cipher is on again.
    ASSERT_TRUE(QFile::remove(switchFile));
    EXPECT_TRUE(sendRequest());
}

// Through the HTTP wrapper to the loopback server, which deciphers with the development key.
TEST(UrlCipherOnTheWire, ScheduleRequestArrivesEncipheredAndDeciphers) {
    Clock::setNow(fixedNow());
    TestServer server;
    server.on(kScheduleModule, "eventInfoListByWeek.json", QJsonObject{{"status", 1}});
    QX_NetworkHandle handle;
    Outcome outcome;
    handle.JSONDataWithUrl(server.moduleUrl(kScheduleModule) + "eventInfoListByWeek.json?userId=42&week=50",
                           outcome.success(), outcome.fail());
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(outcome.successes, 1);
    ASSERT_TRUE(server.waitUntilAllArrived());
    ASSERT_EQ(server.requests().size(), 1);
    const auto request = server.lastRequest();
    EXPECT_TRUE(request.enciphered);
    EXPECT_TRUE(request.rawPath.startsWith("/lomira-schedule-mobile2/"));
    EXPECT_FALSE(request.rawPath.contains("eventInfoListByWeek"));
    EXPECT_EQ(request.stamp, QString::number(kNowMs));
    EXPECT_EQ(request.endpoint, "eventInfoListByWeek.json");
    EXPECT_EQ(request.query, "userId=42&week=50");
}

TEST(UrlCipherOnTheWire, SwitchOffSendsClearUrlsAndPlainHostsPassInClear) {
    const ScopedBundle bundle;
    TestServer server;
    server.on(kScheduleModule, "a.json", QJsonObject{{"status", 1}});
    server.on("pages", "b.json", QJsonObject{{"status", 1}});
    QX_NetworkHandle handle;

    Outcome plainHost;
    handle.JSONDataWithUrl(server.baseUrl() + "/pages/b.json?x=1", plainHost.success(), plainHost.fail());
    ASSERT_TRUE(plainHost.wait());
    EXPECT_EQ(server.lastRequest().rawPath, "/pages/b.json?x=1");
    EXPECT_FALSE(server.lastRequest().enciphered);

    bundle.writeSwitch(QStringLiteral("<integer>0</integer>"));
    Outcome off;
    handle.JSONDataWithUrl(server.moduleUrl(kScheduleModule) + "a.json?y=2", off.success(), off.fail());
    ASSERT_TRUE(off.wait());
    EXPECT_EQ(off.successes, 1);
    EXPECT_EQ(server.lastRequest().rawPath, "/lomira-schedule-mobile2/a.json?y=2");
    EXPECT_FALSE(server.lastRequest().enciphered);
}
