// The development run's messaging server: writes a Prosody configuration into a folder (loopback
// only, the given ports), opens the given accounts and runs Prosody in the foreground in place
// of this program, so the caller can stop it like any child.
//   messaging-server --folder DIR --client-port N --http-port N --component-port N
//                    --secret-file FILE [--domain D] [--account NAME ...]
// Account passwords follow the messaging password rule (the MD5 of the account, hexadecimal).
#include "tools/prosody/ProsodyServer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QStandardPaths>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    ProsodyServer::Options options;
    QString secretFile;
    QStringList accounts;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        const QString &key = args[i];
        const QString &value = args[i + 1];
        if (key == QLatin1String("--folder")) options.folder = value;
        else if (key == QLatin1String("--client-port")) options.clientPort = quint16(value.toUInt());
        else if (key == QLatin1String("--http-port")) options.httpPort = quint16(value.toUInt());
        else if (key == QLatin1String("--component-port")) options.componentPort = quint16(value.toUInt());
        else if (key == QLatin1String("--secret-file")) secretFile = value;
        else if (key == QLatin1String("--domain")) options.domain = value;
        else if (key == QLatin1String("--account")) accounts.append(value);
        else {
            std::fprintf(stderr, "messaging-server: unknown option %s\n", qPrintable(key));
            return 2;
        }
    }
    QFile secret(secretFile);
    if (options.folder.isEmpty() || !secret.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "messaging-server: --folder and a readable --secret-file are needed\n");
        return 2;
    }
    options.componentSecret = QString::fromUtf8(secret.readAll()).trimmed();
    ProsodyServer server(options);
    QString error;
    if (!ProsodyServer::isInstalled() || !server.writeConfig(&error)) {
        std::fprintf(stderr, "messaging-server: %s\n", error.isEmpty() ? "prosody is not installed" : qPrintable(error));
        return 1;
    }
    for (const QString &account : accounts) {
        const QString password =
            QString::fromLatin1(QCryptographicHash::hash(account.toUtf8(), QCryptographicHash::Md5).toHex());
        if (!server.createAccount(account, password)) {
            std::fprintf(stderr, "messaging-server: cannot open the account %s\n", qPrintable(account));
            return 1;
        }
    }
    const QByteArray program = QStandardPaths::findExecutable(QStringLiteral("prosody")).toLocal8Bit();
    const QByteArray config = server.configFile().toLocal8Bit();
    std::fflush(stdout);
    ::execl(program.constData(), program.constData(), "--config", config.constData(), "-F", static_cast<char *>(nullptr));
    std::perror("messaging-server: prosody");
    return 1;
}
