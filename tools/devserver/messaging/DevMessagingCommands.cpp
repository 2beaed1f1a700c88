/*
 * Turns a command name and its string values into messages on the messaging server, and answers
 * each with a JSON object whose status is 1 or 0. The entry point checks the recipient once, then
 * hands over to one handler per command, which checks its own sender and sends through the
 * messaging component. Notices leave their id and sender in a map keyed by recipient and guarded
 * by a mutex, so that a later revocation can go out without naming the message.
 */
#include "tools/devserver/messaging/DevMessagingCommands.h"

#include <QJsonDocument>
#include <QUuid>

namespace {

// A messaging account as this system writes its accounts (EMAccountRule::isAccount): the decimal
// number 100000 or above in its one form, without leading zeros. Another spelling ("0110001") is
// another address on the messaging server, and read as a number it would be someone else (110001).
bool devAccount(const QString &text) {
    // The length test comes first, so front() is not reached on empty text. Six digits without a
    // leading zero already mean 100000 or more, and the limit of twelve keeps the later
    // toLongLong() calls from overflowing.
    if (text.size() < 6 || text.size() > 12 || text.front() == QLatin1Char('0')) {
        return false;
    }
    for (const QChar c : text) {
        // Compared with the ASCII digits because QChar::isDigit() would also let through the
        // decimal digits of other scripts.
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

bool devSystemAccount(const QString &account) {
    return account == QLatin1String("100000") || account == QLatin1String("100100");
}

// Reverses ChatMirror::accountOf: "110001" gives "10001", and the system's "100000" gives "0". The
// account must have passed devAccount, since text that is not a number would be read as 0 and give
// "-100000".
QString devUserId(const QString &account) {
    return QString::number(account.toLongLong() - 100000);
}

QJsonObject devOk(const QString &msg, const QJsonObject &data) {
    return {{"status", 1}, {"msg", msg}, {"data", data}};
}

QJsonObject devRefuse(const QString &msg) {
    return {{"status", 0}, {"msg", msg}};
}

QString devCompact(const QJsonObject &object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

}  // namespace

DevMessagingCommands::DevMessagingCommands(MessagingComponent &component, QHash<QString, QString> names)
    : component_(component), names_(std::move(names)) {}

// The recipient is checked before the command is looked at, so the handlers use "to" without
// testing it again.
QJsonObject DevMessagingCommands::run(const QString &command, const QMap<QString, QString> &values) {
    if (!devAccount(values.value("to"))) {
        return devRefuse(QStringLiteral("to: a messaging account is needed (100000 or above, no leading zeros)"));
    }
    if (command == QLatin1String("notice.json")) {
        return notice(values);
    }
    if (command == QLatin1String("revoke.json")) {
        return revoke(values);
    }
    if (command == QLatin1String("rollcall.json")) {
        return rollCall(values);
    }
    if (command == QLatin1String("chat.json")) {
        return chat(values);
    }
    return devRefuse(QStringLiteral("unknown command"));
}

// Names are looked up by user id, not by account; a person without one is shown under the account
// number.
QString DevMessagingCommands::senderExt(const QString &account, const QJsonObject &extra) const {
    const QString userId = devUserId(account);
    const QString name = devSystemAccount(account) ? QStringLiteral("Brevanto") : names_.value(userId, account);
    QJsonObject ext{{"fromId", userId}, {"fromName", name}, {"fromImage", ""}};
    // Inserted last, so an extra entry replaces a sender field of the same key.
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        ext.insert(it.key(), it.value());
    }
    return devCompact(ext);
}

QJsonObject DevMessagingCommands::notice(const QMap<QString, QString> &values) {
    // The default stands in only for a missing key; a "from" that is present but empty is refused
    // below.
    const QString from = values.value("from", QStringLiteral("100000"));
    if (!devSystemAccount(from)) {
        return devRefuse(QStringLiteral("from: notices come from 100000 or 100100"));
    }
    const QString to = values.value("to");
    const QString text = values.value("text", QStringLiteral("这是一条来自开发服务器的系统通知"));
    const QString body = QStringLiteral("xtxx@xtxx;") +
                         devCompact({{"msgType", "txt"}, {"title", QStringLiteral("系统通知")}, {"description", text}});
    QString id;
    if (!component_.sendSystemText(from, to, body, senderExt(from), &id)) {
        return devRefuse(QStringLiteral("the messaging server did not take the notice"));
    }
    {
        // Taken only after the send has succeeded: a refused notice leaves the earlier entry in
        // place, and the lock is not held while the server is being waited for.
        const std::lock_guard<std::mutex> lock(mutex_);
        lastNotice_.insert(to, {id, from});
    }
    return devOk(QStringLiteral("通知已发送"), {{"msgId", id}});
}

QJsonObject DevMessagingCommands::revoke(const QMap<QString, QString> &values) {
    const QString to = values.value("to");
    QString id = values.value("msgId");
    QString from = values.value("from");
    // The remembered notice is consulted only when no msgId is given, and a "from" given by the
    // caller wins over the remembered sender. With a msgId and no "from", the sender becomes
    // 100000 below.
    if (id.isEmpty()) {
        const std::lock_guard<std::mutex> lock(mutex_);
        // An unknown recipient yields a pair of empty strings, which the next check on the id
        // turns into a refusal.
        const auto last = lastNotice_.value(to);
        id = last.first;
        if (from.isEmpty()) {
            from = last.second;
        }
    }
    if (id.isEmpty()) {
        return devRefuse(QStringLiteral("没有可撤回的消息: give msgId, or send a notice first"));
    }
    if (from.isEmpty()) {
        from = QStringLiteral("100000");
    }
    // Wider than the check for notices: a person's account may revoke too.
    if (!devAccount(from)) {
        return devRefuse(QStringLiteral("from: a messaging account is needed (100000 or above, no leading zeros)"));
    }
    if (!component_.sendSystemCommand(from, to, QStringLiteral("REVOKE_FLAG"), senderExt(from, {{"msgId", id}}))) {
        return devRefuse(QStringLiteral("the messaging server did not take the revocation"));
    }
    return devOk(QStringLiteral("撤回已发送"), {{"msgId", id}});
}

QJsonObject DevMessagingCommands::rollCall(const QMap<QString, QString> &values) {
    const QString from = values.value("from", QStringLiteral("100000"));
    if (!devSystemAccount(from)) {
        return devRefuse(QStringLiteral("from: roll calls come from 100000 or 100100"));
    }
    QString uuid = values.value("uuid");
    if (uuid.isEmpty()) {
        uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    }
    // The whole JSON text travels as the command's action, and the uuid is also returned so that
    // the caller can refer to this roll call.
    const QString action = devCompact({{"msg", QStringLiteral("摇一摇点名")}, {"uuid", uuid}});
    if (!component_.sendSystemCommand(from, values.value("to"), action)) {
        return devRefuse(QStringLiteral("the messaging server did not take the roll call"));
    }
    return devOk(QStringLiteral("点名已发送"), {{"uuid", uuid}});
}

QJsonObject DevMessagingCommands::chat(const QMap<QString, QString> &values) {
    const QString from = values.value("from");
    if (!devAccount(from) || devSystemAccount(from) || from.toLongLong() <= 100000) {
        return devRefuse(
            QStringLiteral("from: a person's messaging account is needed (above 100000, no leading zeros)"));
    }
    // Starts true so that a missing "senders" passes as 1; toInt() clears it for text that is not
    // a number or does not fit an int.
    bool counted = true;
    const int senders = values.contains("senders") ? values.value("senders").toInt(&counted) : 1;
    if (!counted || senders < 1 || senders > 2000) {
        return devRefuse(QStringLiteral("senders: 1 to 2000"));
    }
    const QString text = values.value("text", QStringLiteral("你好"));
    const QString to = values.value("to");
    // Each message comes from the next account up: "from" 110001 with 3 senders uses 110001,
    // 110002 and 110003. The first failure ends the loop, and the messages sent before it stay
    // sent.
    for (int i = 0; i < senders; ++i) {
        const QString account = QString::number(from.toLongLong() + i);
        if (!component_.sendSystemText(account, to, text, senderExt(account))) {
            return devRefuse(QStringLiteral("the messaging server did not take the message of %1").arg(account));
        }
    }
    return devOk(QStringLiteral("已发送"), {{"sent", senders}});
}
