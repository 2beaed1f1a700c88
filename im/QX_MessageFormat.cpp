/*
 * Builds and reads the texts and extension maps that chat messages carry, and converts between
 * user ids, accounts and circle numbers. Tagged texts and the "attribute" text are positional
 * fields joined by ";": writers pass free values through field(), and readers split at each ";"
 * and go by position. The order of the fields is therefore part of the message format and has to
 * stay the same on both sides. Whether a text counts as a system notice also depends on its sender
 * or its message key, not on its tag alone.
 */
#include "im/QX_MessageFormat.h"

#include "im/QX_IMStoreSupport.h"
#include "platform/foundation/TextNumber.h"
#include "platform/foundation/Uuid.h"


const QString QX_MessageFormat::kFromId = QStringLiteral("fromId");
const QString QX_MessageFormat::kFromName = QStringLiteral("fromName");
const QString QX_MessageFormat::kFromImage = QStringLiteral("fromImage");
const QString QX_MessageFormat::kFromToId = QStringLiteral("fromToId");
const QString QX_MessageFormat::kGroupName = QStringLiteral("groupName");
const QString QX_MessageFormat::kGroupImage = QStringLiteral("groupImage");
const QString QX_MessageFormat::kGroupRealName = QStringLiteral("groupRealName");
const QString QX_MessageFormat::kAttribute = QStringLiteral("attribute");
const QString QX_MessageFormat::kFmt = QStringLiteral("fmt@fmt");
// hasTag and isSystemNoticeMessage compare these tags exactly with a text's first field, so a
// changed spelling would leave messages written with the old one unrecognised.
const QString QX_MessageFormat::kCardTag = QStringLiteral("card@card");
const QString QX_MessageFormat::kTranspondTag = QStringLiteral("transpond@Vedio");
const QString QX_MessageFormat::kVoiceCallTag = QStringLiteral("musice@musice");
const QString QX_MessageFormat::kVideoCallTag = QStringLiteral("vidoce@vidoce");
const QString QX_MessageFormat::kNoticeTag = QStringLiteral("xtxx@xtxx");
const QString QX_MessageFormat::kRevokeTag = QStringLiteral("REVOKE_FLAG");
const QString QX_MessageFormat::kBlackboardTag = QStringLiteral("dzhb@dzhb");
// isRichLink compares the whole body with this text, so even a changed comma would stop existing
// rich links from being recognised.
const QString QX_MessageFormat::kRichLinkNotice = QStringLiteral("温馨提示,本版本不支持此类型消息,请升级至最新版本");

bool QX_MessageFormat::isAddress(const QString &account) {
    return account.contains(QLatin1Char('@'));
}

QString QX_MessageFormat::accountForUserId(const QString &userId) {
    if (isAddress(userId)) {
        return userId;
    }
    // User id "10008" gives account "110008". The sum is made on the number, so leading zeros are
    // lost: "010008" gives the same account.
    return QString::number(TextNumber::saturatingAdd(TextNumber::integerValue(userId), 100000));
}

QString QX_MessageFormat::userIdForAccount(const QString &account) {
    if (isAddress(account)) {
        return account;
    }
    // The reverse step: "110008" gives "10008" again, and the system sender "100000" gives user id
    // "0".
    return QString::number(TextNumber::saturatingAdd(TextNumber::integerValue(account), -100000));
}

QString QX_MessageFormat::circleNumberForCircleId(const QString &circleId) {
    // Circle id "42" gives "1000000042".
    return QString::number(TextNumber::saturatingAdd(TextNumber::integerValue(circleId), 1000000000));
}

QString QX_MessageFormat::idOf(const QString &text) {
    return TextNumber::idText(text, kLargestId);
}

bool QX_MessageFormat::isSystemSender(const QString &account) {
    // These are accounts, not user ids: pass a sender before it goes through userIdForAccount,
    // which would turn "100100" into "100".
    return account == QLatin1String("100000") || account == QLatin1String("100100");
}

QString QX_MessageFormat::field(const QString &value) {
    // Positional fields have no escaping: a ";" inside a value is replaced so that it cannot
    // shift the fields behind it.
    QString out = value.isNull() ? QString(QLatin1String("")) : value;
    // U+FF1B is the full-width semicolon. The replacement is one way: readers get the full-width
    // form and do not turn it back.
    out.replace(QLatin1Char(';'), QChar(0xFF1B));
    return out;
}

QString QX_MessageFormat::attributeText(const QString &idUser, const QString &myPortrait,
                                        const QString &groupNickName, const QString &groupId, const QString &myName,
                                        const QString &groupImage, const QString &groupName) {
    // This order must match the names list in parseAttribute. A portrait "p;q" of user 7 starts
    // the text as "7;p；q;", so the third field is still groupNickName.
    return QStringList{field(idUser),  field(myPortrait),  field(groupNickName), field(groupId),
                       field(myName),  field(groupImage),  field(groupName)}
        .join(QLatin1Char(';'));
}

QVariantMap QX_MessageFormat::parseAttribute(const QString &attribute) {
    static const char *const names[] = {"idUser", "myPortrait", "groupNickName", "groupId",
                                        "myName", "groupImage",  "groupName"};
    const QStringList parts = attribute.split(QLatin1Char(';'));
    QVariantMap out;
    for (int i = 0; i < 7; ++i) {
        // All seven keys are set even for a short text: "7;p" fills idUser and myPortrait and
        // leaves five empty. Fields after the seventh are ignored.
        out.insert(QLatin1String(names[i]), i < parts.size() ? parts.at(i) : QString(QLatin1String("")));
    }
    return out;
}

QVariantMap QX_MessageFormat::singleExtension(const QString &fromId, const QString &fromName,
                                              const QString &fromImage, const QString &friendId) {
    // An empty but non-null text, so that all eight keys carry a text even when a value is absent.
    const QString empty = QLatin1String("");
    return {
        {kFromId, fromId.isNull() ? empty : fromId},
        {kFromName, fromName.isNull() ? empty : fromName},
        {kFromImage, fromImage.isNull() ? empty : fromImage},
        {kFromToId, friendId.isNull() ? empty : friendId},
        {kGroupName, empty},
        {kGroupImage, empty},
        {kGroupRealName, empty},
        {kAttribute, attributeText(fromId, fromImage, empty, friendId, fromName, empty, empty)},
    };
}

QVariantMap QX_MessageFormat::circleExtension(const QString &fromId, const QString &fromName,
                                              const QString &fromImage, const QString &imGroupId,
                                              const QString &groupNickName, const QString &groupImage,
                                              const QString &groupName) {
    const auto text = [](const QString &value) { return value.isNull() ? QString(QLatin1String("")) : value; };
    return {
        {kFromId, text(fromId)},
        {kFromName, text(fromName)},
        {kFromImage, text(fromImage)},
        {kFromToId, text(imGroupId)},
        {kGroupName, text(groupName)},
        {kGroupImage, text(groupImage)},
        {kGroupRealName, text(groupNickName)},
        {kAttribute, attributeText(fromId, fromImage, groupNickName, imGroupId, fromName, groupImage, groupName)},
    };
}

QVariantMap QX_MessageFormat::richLinkEntry(const QString &title, const QString &imgUrl,
                                            const QString &description, const QString &url) {
    const auto text = [](const QString &value) {
        // A value of white space alone becomes empty; any other is kept untrimmed.
        return QX_IMStoreSupport::hasText(value) ? value : QString(QLatin1String(""));
    };
    return {
        {QStringLiteral("msgType"), QStringLiteral("txt")}, {QStringLiteral("title"), text(title)},
        {QStringLiteral("imgUrl"), text(imgUrl)},           {QStringLiteral("description"), text(description)},
        {QStringLiteral("url"), text(url)},
    };
}

QStringList QX_MessageFormat::fields(const QString &text) {
    // Splitting gives at least one field, even for an empty text, so tagOf and revokeNoticeWords
    // have something to read.
    return text.split(QLatin1Char(';'));
}

QString QX_MessageFormat::tagOf(const QString &text) {
    return fields(text).value(0);
}

bool QX_MessageFormat::hasTag(const QString &text, const QString &tag) {
    // The whole first field must match: "card@card" alone has the tag, "card@cards;7" does not.
    return tagOf(text) == tag;
}

QString QX_MessageFormat::friendCardText(const QString &userId, const QString &avatar, const QString &name) {
    // Six fields, for example "card@card;10008;pic;Li;110008;friend"; the last one tells a
    // person's card from a circle's.
    return kCardTag + ';' + field(userId) + ';' + field(avatar) + ';' + field(name) + ';' +
           accountForUserId(userId) + QStringLiteral(";friend");
}

QString QX_MessageFormat::circleCardText(const QString &circleId, const QString &icon, const QString &name) {
    // The same layout as the friend card, with the circle number in the fifth field: circle 42
    // gives "1000000042" there.
    return kCardTag + ';' + field(circleId) + ';' + field(icon) + ';' + field(name) + ';' +
           circleNumberForCircleId(circleId) + QStringLiteral(";group");
}

QString QX_MessageFormat::revokeNoticeText(const QString &fromName) {
    // Name and words share one field, because revokeNoticeWords shows only the last one. field()
    // keeps a name such as "A;B" from being cut to "B" there.
    return kRevokeTag + ';' + field(fromName) + QStringLiteral("回撤一条消息");
}

QString QX_MessageFormat::revokeNoticeWords(const QString &text) {
    return fields(text).constLast();
}

QString QX_MessageFormat::revokeNoticeKey() {
    // The fresh UUID gives each notice a key of its own, so several can stand in one chat.
    return QStringLiteral("revoked/") + Uuid::create();
}

bool QX_MessageFormat::isRevokeNoticeKey(const QString &messageId) {
    return messageId.startsWith(QLatin1String("revoked/"));
}

bool QX_MessageFormat::isSystemNoticeMessage(const QString &text, const QString &from, const QString &messageId) {
    // Each tag has its own proof of origin: the sender's account for a notice, the message key for
    // a revocation. Other tags are never drawn as a band.
    const QString tag = tagOf(text);
    if (tag == kNoticeTag) {
        return isSystemSender(from);
    }
    if (tag == kRevokeTag) {
        return isRevokeNoticeKey(messageId);
    }
    return false;
}

QString QX_MessageFormat::voiceCallText(const QString &duration) {
    // The label belongs to the second field, so a reader gets label and duration together, as in
    // "语音时长：00:12".
    return kVoiceCallTag + ';' + QStringLiteral("语音时长：") + field(duration);
}

QString QX_MessageFormat::videoCallText(const QString &duration) {
    return kVideoCallTag + ';' + QStringLiteral("视频时长：") + field(duration);
}

QString QX_MessageFormat::transpondText(const QString &resourcesId, const QString &resTitle) {
    return kTranspondTag + ';' + field(resourcesId) + ';' + field(resTitle);
}

bool QX_MessageFormat::isRichLink(const QString &text, const QVariantMap &ext) {
    // A missing kFmt entry, or one that is not a list, converts to an empty list, so the notice
    // text alone is an ordinary message.
    return text == kRichLinkNotice && !ext.value(kFmt).toList().isEmpty();
}

bool QX_MessageFormat::isSystemRichLink(const QString &text, const QVariantMap &ext, const QString &from) {
    return isRichLink(text, ext) && isSystemSender(from);
}
