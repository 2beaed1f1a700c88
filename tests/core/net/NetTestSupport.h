#pragma once

#include "platform/foundation/Container.h"
#include "tools/devserver/lib/UrlDecipher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QJsonValue>
#include <functional>
#include <optional>
#include "tools/devserver/lib/DevPaths.h"
#include "WaitLimit.h"

// A bundle of the test's own: the real certificate copied in (unless told otherwise) and a
// switch.plist written by the test. The previous bundle comes back afterwards.
class ScopedBundle final {
public:
    explicit ScopedBundle(bool withCertificate = true) : previous_(Container::bundle()) {
        if (withCertificate) {
            copyCertificate();
        }
        Container::setBundle(dir_.path());
    }
    ~ScopedBundle() { Container::setBundle(previous_); }
    ScopedBundle(const ScopedBundle &) = delete;
    ScopedBundle &operator=(const ScopedBundle &) = delete;

    void copyCertificate() const {
        QFile::copy(previous_ + "/public_key.der", dir_.path() + "/public_key.der");
    }
    // switch.plist with "switchs" holding `valueXml` (e.g. "<integer>0</integer>").
    void writeSwitch(const QString &valueXml) const {
        QFile file(dir_.path() + "/switch.plist");
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(QStringLiteral(
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<plist version=\"1.0\"><dict><key>switchs</key>%1</dict></plist>\n")
                       .arg(valueXml)
                       .toUtf8());
    }
    void writeRawSwitch(const QByteArray &bytes) const {
        QFile file(dir_.path() + "/switch.plist");
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
    }
    [[nodiscard]] QString path() const { return dir_.path(); }

private:
    QString previous_;
    QTemporaryDir dir_;
};

// The server's side of the URL cipher: the development private key.
inline const UrlDecipher &devDecipher() {
    static const UrlDecipher decipher{devPrivateKeyPath()};
    return decipher;
}

// What a request's handlers saw.
struct Outcome {
    int successes = 0;
    int failures = 0;
    QJsonValue reply;

    std::function<void(const QJsonValue &)> success() {
        return [this](const QJsonValue &value) {
            ++successes;
            reply = value;
        };
    }
    std::function<void()> fail() {
        return [this]() { ++failures; };
    }
    [[nodiscard]] bool done() const { return successes + failures > 0; }
    // Runs the event loop until a handler ran; false on time-out.
    [[nodiscard]] bool wait(int timeoutMs = 5000) const {
        return ui::waitUntil([this] { return done(); }, timeoutMs);
    }
};
