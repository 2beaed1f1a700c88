// The URL cipher runs on the main thread for every request: one or two RSA-1024 public-key
// operations plus the URL split and Base64. These cases put a typical request URL beside one
// bare RSA operation of the same key, so the overhead of the rule itself is visible.
#include "core/net/QX_BrevantoCrypto.h"
#include "platform/foundation/Container.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

namespace {
const QString kTypicalUrl = QStringLiteral(
    "http://10.0.0.8:8080/lomira-schedule-mobile2/eventInfoListByWeek.json"
    "?userId=10086&startDate=2026-12-13&endDate=2026-12-19");
// Long enough for two blocks (a paged list with a keyword).
const QString kLongUrl = QStringLiteral(
    "http://10.0.0.8:8080/lomira-hr-mobile2/findJobPageList.json?userId=10086&keyword=%E8%BD%AF"
    "%E4%BB%B6%E5%B7%A5%E7%A8%8B%E5%B8%88&cityCode=310100&pageNo=1&pageSize=20&jobType=1");

std::unique_ptr<QX_BrevantoCrypto> cipher() {
    auto crypto = QX_BrevantoCrypto::create();
    if (!crypto) {
        std::abort();
    }
    return crypto;
}

// A request URL through the cipher as the HTTP wrapper runs it (the switch checked first), or
// without the switch check: the URL rule, the stamp, Base64 and the RSA work.
void BM_Encipher(benchmark::State &state, const QString &url, bool checkSwitch) {
    const auto crypto = cipher();
    for (auto _ : state) {
        benchmark::DoNotOptimize(checkSwitch ? crypto->cryptoWithUrlString(url) : crypto->cryptoWithString(url));
    }
}
BENCHMARK_CAPTURE(BM_Encipher, TypicalRequestUrl, kTypicalUrl, true);
BENCHMARK_CAPTURE(BM_Encipher, TwoBlockRequestUrl, kLongUrl, true);
BENCHMARK_CAPTURE(BM_Encipher, TypicalUrlWithoutSwitch, kTypicalUrl, false);

// The switch check alone: while switch.plist is unchanged, one look at its size and times.
void BM_SwitchRead(benchmark::State &state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(QX_BrevantoCrypto::isEncrypt());
    }
}
BENCHMARK(BM_SwitchRead);

// What each new service pays before its first request: a cipher from the bundle's certificate.
void BM_CreateCipherFromBundle(benchmark::State &state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(QX_BrevantoCrypto::create());
    }
}
BENCHMARK(BM_CreateCipherFromBundle);

// One bare RSA-1024 PKCS#1 v1.5 public-key operation on 80 bytes, the same key, no Qt.
void BM_BareRsa1024PublicKeyOperation(benchmark::State &state) {
    QFile file(Container::bundleFile(QStringLiteral("public_key.der")));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("public_key.der missing");
        return;
    }
    const QByteArray der = file.readAll();
    const auto *bytes = reinterpret_cast<const unsigned char *>(der.constData());
    X509 *cert = d2i_X509(nullptr, &bytes, der.size());
    EVP_PKEY *key = X509_get_pubkey(cert);
    EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new(key, nullptr);
    EVP_PKEY_encrypt_init(ctx);
    EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING);
    unsigned char in[80] = {};
    unsigned char out[128];
    for (auto _ : state) {
        size_t outLen = sizeof out;
        EVP_PKEY_encrypt(ctx, out, &outLen, in, sizeof in);
        benchmark::DoNotOptimize(out);
    }
    EVP_PKEY_CTX_free(ctx);
    EVP_PKEY_free(key);
    X509_free(cert);
}
BENCHMARK(BM_BareRsa1024PublicKeyOperation);
}  // namespace
