#pragma once

#include "tools/devserver/messaging/MessagingComponent.h"

#include <QString>
#include <QStringList>
#include <memory>

// The development run's messaging sample (data/messaging/sample.json): the system's greetings and
// the sample accounts' first chats, sent through the messaging component once per run folder (a
// marker file in `stateDir`). Friendships and circles are the chat module's (ChatMirror).
namespace MessagingSample {

bool apply(MessagingComponent &component, const QString &samplePath, const QString &stateDir, QString *error);

// The development server's messaging options; `consume` takes "--messaging-*" arguments.
struct Options {
    quint16 port = 0;  // the messaging server's component port; 0 = no messaging
    QString secretFile;
    QString domain = QStringLiteral("localhost");
    QString stateDir;
    bool consume(const QStringList &args, qsizetype &i);
};

// Connects the messaging component and applies the sample (a null component when `options`
// name no port, or on failure with `error` set).
std::unique_ptr<MessagingComponent> connect(const Options &options, const QString &dataDir, QString *error);

}  // namespace MessagingSample
