/*
 * Classifies who sent a received message and derives from that the name, picture and revocation
 * words to show for it. of() reads the message once and fills the fields; the other methods only
 * read those fields. Names and pictures are fetched from QX_PersonNames or the session at each
 * call, so what the stores learn later shows without building the sender again. For a person, the
 * message's own claim is tried only when those sources hold nothing about them.
 */
#include "im/QX_MessageSender.h"

#include "core/AppDelegate.h"
#include "im/QX_ChatMessageHelper.h"
#include "im/QX_IMStoreSupport.h"
#include "im/QX_MessageFormat.h"
#include "im/QX_PersonNames.h"
#include "platform/foundation/TextNumber.h"
#include "uikit/TextDirection.h"

namespace {

using QX_IMStoreSupport::hasText;

// revokeWords() both appends this ending and looks for it in stored text, so a stored notice that
// ends in other words comes back without its name isolated.
const QString kRevokedWords = QStringLiteral("回撤一条消息");

}  // namespace

QX_MessageSender QX_MessageSender::of(const EMMessagePtr &message) {
    QX_MessageSender sender;
    // A null message gives the default sender: Kind::Outside, no account and speaks_ false, so
    // name() and picture() are empty.
    if (!message) {
        return sender;
    }
    sender.account_ = message->from;
    if (message->chatType == EMChatTypeGroupChat || message->chatType == EMChatTypeChatRoom) {
        sender.chatId_ = message->to;
    }
    const QString me = QX_IMStoreSupport::currentUserId();
    if (QX_MessageFormat::isSystemSender(message->from)) {
        sender.kind_ = Kind::System;
    } else if (TextNumber::isDecimalId(message->from)) {
        // With nobody signed in there is no id to compare, and a numeric account is then a Person,
        // not Self.
        sender.kind_ = hasText(me) && message->from == QX_MessageFormat::accountForUserId(me) ? Kind::Self
                                                                                             : Kind::Person;
    } else {
        // An address, a room's place whose occupant nobody knows, or no sender at all.
        sender.kind_ = Kind::Outside;
    }
    // An outside address has no account number to convert, so it is its own id. An account is
    // converted: "100123" becomes "123".
    sender.userId_ = sender.kind_ == Kind::Outside ? message->from : QX_MessageFormat::userIdForAccount(message->from);
    sender.extension_ = QX_EMMessageExtEntity::fromExt(message->ext);
    // Only one of this system's accounts has a user id its extension could speak for.
    sender.speaks_ = sender.kind_ != Kind::Outside && hasText(sender.extension_.fromId) &&
                     sender.extension_.fromId == sender.userId_;
    return sender;
}

// An owner the circle store does not know arrives empty and matches nobody.
bool QX_MessageSender::speaksForCircle(const QString &ownerId) const {
    return speaks_ && hasText(ownerId) && ownerId == userId_;
}

QString QX_MessageSender::claimedName() const {
    if (!speaks_) {
        return QString(QLatin1String(""));
    }
    // The app writes the sender's name under "fromName", and in a circle's "attribute" as the
    // card in the circle.
    const QString claimed = hasText(extension_.fromName) ? extension_.fromName : extension_.groupRealName;
    // The claim can still come back empty here, when it cannot be shown or belongs to somebody
    // else.
    return QX_PersonNames::showableClaimedName(userId_, claimed);
}

QString QX_MessageSender::claimedPicture() const {
    if (!speaks_) {
        return QString(QLatin1String(""));
    }
    return QX_PersonNames::showableClaimedPicture(userId_, extension_.fromImage);
}

QString QX_MessageSender::numberName() const {
    // An id that is not above zero has no number worth showing, so the brand name is used instead.
    if (kind_ == Kind::Person && TextNumber::integerValue(userId_) > 0) {
        return account_;
    }
    return QX_ChatMessageHelper::kBrandName;
}

QString QX_MessageSender::knownName() const {
    switch (kind_) {
    case Kind::System:
        return QX_ChatMessageHelper::kBrandName;
    case Kind::Outside:
        return account_.isNull() ? QString(QLatin1String("")) : account_;
    case Kind::Self:
        if (const AppDelegate *session = AppDelegate::shared(); session && hasText(session->myName)) {
            return session->myName;
        }
        return account_;
    case Kind::Person:
        break;
    }
    const QX_PersonLabel label = QX_PersonNames::known(userId_, chatId_);
    return hasText(label.name) ? label.name : numberName();
}

QString QX_MessageSender::name() const {
    if (kind_ != Kind::Person) {
        return knownName();
    }
    const QX_PersonLabel label = QX_PersonNames::known(userId_, chatId_);
    if (hasText(label.name)) {
        return label.name;
    }
    // A row without a name still counts as known, as when a look-up found nobody. The claim is
    // then passed over and the number shown.
    if (!label.known) {
        const QString claimed = claimedName();
        if (hasText(claimed)) {
            return claimed;
        }
    }
    return numberName();
}

QString QX_MessageSender::picture() const {
    switch (kind_) {
    case Kind::Self:
        if (const AppDelegate *session = AppDelegate::shared()) {
            return session->myPortrait;
        }
        return QString(QLatin1String(""));
    case Kind::Outside:
        return QString(QLatin1String(""));
    case Kind::System:
    case Kind::Person:
        break;
    }
    const QX_PersonLabel label = QX_PersonNames::known(userId_, chatId_);
    // The system's picture comes from the stores or stays empty; its extension is not consulted.
    if (hasText(label.picture) || label.known || kind_ == Kind::System) {
        return label.picture.isNull() ? QString(QLatin1String("")) : label.picture;
    }
    return claimedPicture();
}

QString QX_MessageSender::revokeWords(const EMMessagePtr &notice) {
    const auto *body = notice ? notice->bodyAs<EMTextMessageBody>() : nullptr;
    if (!body) {
        return {};
    }
    if (!QX_MessageFormat::isRevokeNoticeKey(notice->messageId)) {
        // Words kept as they were written: the name in front of them is isolated all the same.
        const QString words = QX_MessageFormat::revokeNoticeWords(body->text);
        // For a text of "Ann" followed by the six revoked characters, chopped() leaves "Ann",
        // which is isolated before the ending is put back.
        return words.endsWith(kRevokedWords) ? TextDirection::isolated(words.chopped(kRevokedWords.size())) + kRevokedWords
                                             : words;
    }
    // knownName() leaves the claim out, so a notice cannot show a name that only the message
    // itself asserts.
    return TextDirection::isolated(of(notice).knownName()) + kRevokedWords;
}
