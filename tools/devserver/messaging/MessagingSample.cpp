#include "tools/devserver/messaging/MessagingSample.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

bool isMessagingAccount(const QString &text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,32}$"));
    return digits.match(text).hasMatch();
}

}  // namespace

namespace MessagingSample {

bool apply(MessagingComponent &component, const QString &samplePath, const QString &stateDir, QString *error) {
    QFile file(samplePath);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot read ") + samplePath;
        return false;
    }
    QJsonParseError parse{};
    const QJsonObject sample = QJsonDocument::fromJson(file.readAll(), &parse).object();
    if (parse.error != QJsonParseError::NoError) {
        if (error) *error = samplePath + QStringLiteral(": ") + parse.errorString();
        return false;
    }
    bool ok = true;
    const QString marker = stateDir.isEmpty() ? QString() : stateDir + QStringLiteral("/messaging-greeted");
    if (!marker.isEmpty() && QFile::exists(marker)) return ok;
    // The system's greetings, then the sample accounts' first chats with each other.
    QJsonArray texts = sample.value(QStringLiteral("notices")).toArray();
    for (const QJsonValue &v : sample.value(QStringLiteral("chats")).toArray()) texts.append(v);
    for (const QJsonValue &v : texts) {
        const QJsonObject notice = v.toObject();
        const QString from = notice.value(QStringLiteral("from")).toString();
        const QString to = notice.value(QStringLiteral("to")).toString();
        if (!isMessagingAccount(from) || !isMessagingAccount(to)) continue;
        const QString ext = QString::fromUtf8(
            QJsonDocument(notice.value(QStringLiteral("ext")).toObject()).toJson(QJsonDocument::Compact));
        ok = component.sendSystemText(from, to, notice.value(QStringLiteral("text")).toString(), ext) && ok;
    }
    if (!marker.isEmpty()) {
        QDir().mkpath(stateDir);
        QFile done(marker);
        ok = done.open(QIODevice::WriteOnly) && ok;
    }
    return ok;
}

bool Options::consume(const QStringList &args, qsizetype &i) {
    const QString &arg = args[i];
    if (i + 1 >= args.size()) return false;
    if (arg == QLatin1String("--messaging-port")) {
        bool ok = false;
        const int value = args[i + 1].toInt(&ok);
        if (!ok || value <= 0 || value > 65535) return false;
        port = quint16(value);
    } else if (arg == QLatin1String("--messaging-secret-file")) {
        secretFile = args[i + 1];
    } else if (arg == QLatin1String("--messaging-domain")) {
        domain = args[i + 1];
    } else if (arg == QLatin1String("--messaging-state")) {
        stateDir = args[i + 1];
    } else {
        return false;
    }
    ++i;
    return true;
}

std::unique_ptr<MessagingComponent> connect(const Options &options, const QString &dataDir, QString *error) {
    if (options.port == 0) return nullptr;
    // The secret comes from a file, so it shows in no process list.
    QFile secret(options.secretFile);
    if (!secret.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot read the component secret file");
        return nullptr;
    }
    MessagingComponent::Settings settings;
    settings.port = options.port;
    settings.domain = options.domain;
    // The system's address on the messaging server: it owns the circles' rooms and sends the
    // system's notices (the messaging server's configuration names the component so).
    settings.componentDomain = QStringLiteral("system.") + options.domain;
    settings.conferenceDomain = QStringLiteral("conference.") + options.domain;
    settings.secret = QString::fromUtf8(secret.readAll()).trimmed();
    auto component = std::make_unique<MessagingComponent>(settings);
    if (!component->connectToServer(error)) return nullptr;
    if (!apply(*component, dataDir + QStringLiteral("/messaging/sample.json"), options.stateDir, error)) return nullptr;
    return component;
}

}  // namespace MessagingSample
