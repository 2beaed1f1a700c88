#include "tools/devserver/messaging/MessagingSample.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

bool isMessagingAccount(const QString &text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,32}$"));
    return digits.match(text).hasMatch();
}

// Returns once the clock is past the given second (seconds since the epoch), with a margin: the
// messaging server reads a coarse clock, which turns to the next second some milliseconds late.
void waitForSecondAfter(qint64 second) {
    const qint64 nextMs = (second + 1) * 1000 + 50;
    for (qint64 now = QDateTime::currentMSecsSinceEpoch(); now < nextMs; now = QDateTime::currentMSecsSinceEpoch())
        std::this_thread::sleep_for(std::chrono::milliseconds(nextMs - now));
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
    // The messaging server stamps what waits for an account (offline storage, the archive) in
    // whole seconds, and a phone cannot tell the order of messages stamped alike: it showed a
    // reply above the questions it answers. So the messages of one conversation go out in
    // seconds of their own, in their order: the n-th message of every conversation in round n,
    // each round once the server has handled the one before and that second has passed.
    QList<QList<QJsonObject>> rounds;
    QHash<QString, int> counted;  // messages so far per conversation
    for (const QJsonValue &v : std::as_const(texts)) {
        const QJsonObject message = v.toObject();
        const QString from = message.value(QStringLiteral("from")).toString();
        const QString to = message.value(QStringLiteral("to")).toString();
        if (!isMessagingAccount(from) || !isMessagingAccount(to)) continue;
        const int round = counted[std::min(from, to) + QLatin1Char(' ') + std::max(from, to)]++;
        if (round >= rounds.size()) rounds.resize(round + 1);
        rounds[round].append(message);
    }
    qint64 handledInSecond = -1;
    for (const QList<QJsonObject> &round : std::as_const(rounds)) {
        if (handledInSecond >= 0) waitForSecondAfter(handledInSecond);
        for (const QJsonObject &message : round) {
            const QString ext = QString::fromUtf8(
                QJsonDocument(message.value(QStringLiteral("ext")).toObject()).toJson(QJsonDocument::Compact));
            ok = component.sendSystemText(message.value(QStringLiteral("from")).toString(),
                                          message.value(QStringLiteral("to")).toString(),
                                          message.value(QStringLiteral("text")).toString(), ext) &&
                 ok;
        }
        // Stamped no later than the second in which the server answered what followed them.
        ok = component.ping() && ok;
        handledInSecond = QDateTime::currentSecsSinceEpoch();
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
