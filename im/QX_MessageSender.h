#pragma once

#include "im/QX_EMMessageExtEntity.h"
#include "platform/im/EMMessage.h"

#include <QString>

// Who sent a received message, and what its extension may say about whom: decided here, once for
// each message the incoming road takes in, and the same way wherever a message is shown again (a
// chat's bubbles, the conversation list, the new-message notices, the revocation band, calls).
//
// The sender is the account the messaging service delivered the message from (`from`), never
// what the message says. Its extension speaks only for that sender: when its "fromId" (or the
// first field of its "attribute") is the sender's user id; an extension that names anybody else
// says nothing about anybody. Even one that speaks for its sender only claims: its name and
// picture name the sender while nothing the app knows of the account does (QX_PersonNames), and
// never when they are somebody else's the app knows. A claim names only its own message: it is
// not kept, so no message renames the earlier ones.
class QX_MessageSender final {
public:
    [[nodiscard]] static QX_MessageSender of(const EMMessagePtr &message);

    // The account the service says sent it.
    [[nodiscard]] const QString &account() const { return account_; }
    // The sender's user id (the account - 100000); an address outside this system is its own id.
    [[nodiscard]] const QString &userId() const { return userId_; }
    // The circle's messaging group id for a circle message; empty for a one-to-one message.
    [[nodiscard]] const QString &chatId() const { return chatId_; }
    // The system accounts "100000" and "100100".
    [[nodiscard]] bool isSystem() const { return kind_ == Kind::System; }
    // An address outside this system's accounts (or a place in a room whose occupant is unknown).
    [[nodiscard]] bool isOutside() const { return kind_ == Kind::Outside; }
    // The signed-in user's own message.
    [[nodiscard]] bool isSelf() const { return kind_ == Kind::Self; }
    // A person of this system: one the app names from its sources and may look up.
    [[nodiscard]] bool isPerson() const { return kind_ == Kind::Person; }
    // Whether the extension speaks for the sender.
    [[nodiscard]] bool speaksForSender() const { return speaks_; }
    // The extension as it came, read once. What it says counts only as the methods here allow.
    [[nodiscard]] const QX_EMMessageExtEntity &extension() const { return extension_; }
    // Whether the extension may name the circle (its name and icon): it speaks for the sender, who
    // owns the circle (`ownerId`, the circle's owner as the circle store keeps it).
    [[nodiscard]] bool speaksForCircle(const QString &ownerId) const;

    // The claimed name and picture when the extension speaks for the sender and they may name them
    // (QX_PersonNames::showableClaimedName, showableClaimedPicture); empty otherwise.
    [[nodiscard]] QString claimedName() const;
    [[nodiscard]] QString claimedPicture() const;

    // The sender's name and picture wherever this message is shown: what the app knows of the
    // account in the message's chat; while nothing does, the claim; else their number and no
    // picture. The system is "Brevanto", an outside address is itself, the user is their own name
    // and portrait.
    [[nodiscard]] QString name() const;
    [[nodiscard]] QString picture() const;
    // The name without the claim: as the conversation list names the person (a revocation band).
    [[nodiscard]] QString knownName() const;

    // The words of a revocation notice this device put in place of a message it took back: the
    // revoker named as the conversation list names them, then "回撤一条消息". Any other text's
    // last field, as before. The name is isolated in its direction (TextDirection::isolated), so
    // one that reads right to left stays in front of the words.
    [[nodiscard]] static QString revokeWords(const EMMessagePtr &notice);

private:
    enum class Kind { Person, System, Outside, Self };

    // Their number: the account, the system's "Brevanto".
    [[nodiscard]] QString numberName() const;

    QString account_;
    QString userId_;
    QString chatId_;
    Kind kind_ = Kind::Outside;
    bool speaks_ = false;
    QX_EMMessageExtEntity extension_;
};
