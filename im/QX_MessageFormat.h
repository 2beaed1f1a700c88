#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// The conventions every chat message follows on top of the messaging service: the identities,
// the eight-key extension with its "attribute" text, tagged texts, cards and rich links. Senders,
// receivers and the conversation list all read and write through these helpers.
class QX_MessageFormat final {
public:
    QX_MessageFormat() = delete;

    // Extension keys.
    static const QString kFromId;
    static const QString kFromName;
    static const QString kFromImage;
    static const QString kFromToId;
    static const QString kGroupName;
    static const QString kGroupImage;
    static const QString kGroupRealName;
    static const QString kAttribute;
    static const QString kFmt;  // "fmt@fmt": the rich-link entries
    // Tags of tagged texts.
    static const QString kCardTag;
    static const QString kTranspondTag;
    static const QString kVoiceCallTag;
    static const QString kVideoCallTag;
    static const QString kNoticeTag;
    static const QString kRevokeTag;
    static const QString kBlackboardTag;
    // The body text of a rich link; clients that do not know "fmt@fmt" show it unchanged.
    static const QString kRichLinkNotice;

    // Identities: account = user id + 100000; circle number = circle id + 1000000000; both on
    // the integer value of the text. An id so large (or so small) that the sum leaves the 64-bit
    // range gives the nearest end of the range, as the integer value of such a text does. Every
    // place that turns ids into accounts and back goes through these.
    // Someone outside this system's accounts (a standard client's "alice@example.org") has no
    // number: the address is both its account and its user id, so a chat with it is kept, titled
    // and answered under that address.
    [[nodiscard]] static QString accountForUserId(const QString &userId);
    [[nodiscard]] static QString userIdForAccount(const QString &account);
    // Whether the account (or user id) is such an address.
    [[nodiscard]] static bool isAddress(const QString &account);
    [[nodiscard]] static QString circleNumberForCircleId(const QString &circleId);
    // The largest user id or circle id: 18 digits, so that its account and its circle number are
    // numbers of their own, never the end of the range.
    static constexpr qint64 kLargestId = 999'999'999'999'999'999;
    // A user id or circle id that arrives as text from outside (a card, a link) in the app's one
    // form (TextNumber::idText up to kLargestId: "010008" is "10008"); empty for a text that is
    // no such id (empty, a sign, white space, a value beyond kLargestId).
    [[nodiscard]] static QString idOf(const QString &text);
    // The system senders "100000" and "100100".
    [[nodiscard]] static bool isSystemSender(const QString &account);

    // The "attribute" text: seven fields joined by ";". Fields holding ";" would shift the ones
    // behind them, so a ";" inside a value is written as "；" (full-width) instead.
    [[nodiscard]] static QString attributeText(const QString &idUser, const QString &myPortrait,
                                               const QString &groupNickName, const QString &groupId,
                                               const QString &myName, const QString &groupImage,
                                               const QString &groupName);
    // The seven fields under the keys idUser, myPortrait, groupNickName, groupId, myName,
    // groupImage, groupName; missing fields are empty.
    [[nodiscard]] static QVariantMap parseAttribute(const QString &attribute);

    // The eight-key extension of a single chat (sender → friend, user ids).
    [[nodiscard]] static QVariantMap singleExtension(const QString &fromId, const QString &fromName,
                                                     const QString &fromImage, const QString &friendId);
    // The eight-key extension of a circle chat.
    [[nodiscard]] static QVariantMap circleExtension(const QString &fromId, const QString &fromName,
                                                     const QString &fromImage, const QString &imGroupId,
                                                     const QString &groupNickName, const QString &groupImage,
                                                     const QString &groupName);
    // One rich-link entry ("msgType" "txt"); absent values become empty texts.
    [[nodiscard]] static QVariantMap richLinkEntry(const QString &title, const QString &imgUrl,
                                                   const QString &description, const QString &url);

    // Tagged texts.
    [[nodiscard]] static QStringList fields(const QString &text);
    [[nodiscard]] static QString tagOf(const QString &text);
    [[nodiscard]] static bool hasTag(const QString &text, const QString &tag);
    [[nodiscard]] static QString friendCardText(const QString &userId, const QString &avatar, const QString &name);
    [[nodiscard]] static QString circleCardText(const QString &circleId, const QString &icon, const QString &name);
    [[nodiscard]] static QString revokeNoticeText(const QString &fromName);
    // The words a revocation notice shows ("周远回撤一条消息"): its last field, the tag itself when
    // it has no other.
    [[nodiscard]] static QString revokeNoticeWords(const QString &text);
    // The key of a revocation notice, which only this device puts in place of a message it took
    // back for its sender: no received message is kept under a key of this form (those keep the
    // sender's plain id or get a fresh UUID), so a text that only looks like a notice is told
    // apart from one.
    [[nodiscard]] static QString revokeNoticeKey();
    [[nodiscard]] static bool isRevokeNoticeKey(const QString &messageId);
    // Whether the message is drawn as the system's or a revocation's band: a notice text
    // ("xtxx@xtxx") that a system account sent, or a revocation notice put here by this device.
    // The same text from anyone else is that person's text.
    [[nodiscard]] static bool isSystemNoticeMessage(const QString &text, const QString &from, const QString &messageId);
    [[nodiscard]] static QString voiceCallText(const QString &duration);
    [[nodiscard]] static QString videoCallText(const QString &duration);
    [[nodiscard]] static QString transpondText(const QString &resourcesId, const QString &resTitle);

    // A rich link: the notice text with a non-empty "fmt@fmt" list; the system kind also needs a
    // system sender.
    [[nodiscard]] static bool isRichLink(const QString &text, const QVariantMap &ext);
    [[nodiscard]] static bool isSystemRichLink(const QString &text, const QVariantMap &ext, const QString &from);

private:
    [[nodiscard]] static QString field(const QString &value);
};
