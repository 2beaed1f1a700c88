#pragma once

#include "tools/devserver/messaging/MessagingComponent.h"

#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <mutex>

// Development commands that play the app's server toward a signed-in phone over the messaging
// server, as the development server's routes "devmessaging/<command>.json" (clear URLs, loopback
// only; `scripts/dev-send` calls them):
//
//   notice.json   to=<account> [text=…] [from=100000|100100]
//                 a system notice "xtxx@xtxx;{"msgType":"txt","description":text}"
//   revoke.json   to=<account> [msgId=…] [from=<account>]
//                 takes a message back ("REVOKE_FLAG" with "msgId"); without msgId the last notice
//                 these commands sent to that account, from its system sender
//   rollcall.json to=<account> [uuid=…] [from=100000|100100]
//                 the shake roll call {"msg":"摇一摇点名","uuid":…}; a fresh uuid when none is given
//   chat.json     to=<account> from=<account> [senders=N] [text=…]
//                 a text from each of the N accounts from, from + 1, … (1 to 2,000; one by
//                 default), one after the other, as people who write to the phone: listed
//                 conversations or new ones, for filling and measuring the conversation list
//
// Each answers {"status":1,"msg":…,"data":{"msgId"|"uuid"|"sent":…}}, or status 0 with the reason.
class DevMessagingCommands final {
public:
    static constexpr const char *kModule = "devmessaging";

    // `names`: user id -> display name, for the sender extension of a person's revocation.
    DevMessagingCommands(MessagingComponent &component, QHash<QString, QString> names = {});

    // The reply to one command (`command` is the endpoint, "notice.json"...; `values` the request's
    // fields). Any thread.
    [[nodiscard]] QJsonObject run(const QString &command, const QMap<QString, QString> &values);

private:
    QJsonObject notice(const QMap<QString, QString> &values);
    QJsonObject revoke(const QMap<QString, QString> &values);
    QJsonObject rollCall(const QMap<QString, QString> &values);
    QJsonObject chat(const QMap<QString, QString> &values);
    // The sender extension of an account: its user id and name.
    [[nodiscard]] QString senderExt(const QString &account, const QJsonObject &extra = {}) const;

    MessagingComponent &component_;
    QHash<QString, QString> names_;
    std::mutex mutex_;
    QHash<QString, QPair<QString, QString>> lastNotice_;  // account -> (message id, system sender)
};
