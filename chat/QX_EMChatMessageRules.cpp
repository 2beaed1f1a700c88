/*
 * Decides what a message is for the chat table, from its body type, its text's tag, its extension
 * data and its sender. The text is first classified by tag and field count, then the message
 * overload withdraws notice and revocation kinds that fail the sender check, and viewTypeOfMessage
 * maps the result to a view type, letting rich links override it. Notice JSON is parsed afresh on
 * each call, as nothing is kept between calls. Malformed input falls back to plain text or an
 * empty value.
 */
#include "chat/QX_EMChatMessageRules.h"

#include "chat/NSString_ImagerHelper.h"
#include "im/QX_ChatMessageHelper.h"
#include "im/QX_MessageFormat.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The fields each tagged kind draws (the tag included). "REVOKE_FLAG" alone is a notice too: its
// band shows its last field.
constexpr int kCardFields = 6;
constexpr int kCallRecordFields = 2;
constexpr int kTranspondFields = 3;
constexpr int kNoticeFields = 2;

}  // namespace

QStringList QX_EMChatMessageRules::fieldsOf(const QString &text) {
    // Empty parts are kept, so "a;;b" gives three fields and later indexes do not shift.
    return text.split(QLatin1Char(';'));
}

QString QX_EMChatMessageRules::fieldOf(const QString &text, int index) {
    const QStringList fields = fieldsOf(text);
    return index >= 0 && index < fields.size() ? fields.at(index) : QString(QLatin1String(""));
}

QString QX_EMChatMessageRules::textOf(const EMMessagePtr &message) {
    if (!message) {
        return {};
    }
    const auto *text = message->bodyAs<EMTextMessageBody>();
    return text ? text->text : QString();
}

QX_EMChatMessageRules::TextKind QX_EMChatMessageRules::textKindOf(const QString &text) {
    const qsizetype cut = text.indexOf(QLatin1Char(';'));
    const QString tag = cut < 0 ? text : text.left(cut);
    // Separators plus one equals the number of fields fieldsOf would return. Only the count
    // matters: a call tag followed by a bare ";" has two fields and passes, although the second is
    // empty.
    const qsizetype count = text.count(QLatin1Char(';')) + 1;
    if (tag == QX_MessageFormat::kVoiceCallTag) {
        return count >= kCallRecordFields ? TextKind::VoiceCall : TextKind::Plain;
    }
    if (tag == QX_MessageFormat::kVideoCallTag) {
        return count >= kCallRecordFields ? TextKind::VideoCall : TextKind::Plain;
    }
    if (tag == QX_MessageFormat::kTranspondTag) {
        return count >= kTranspondFields ? TextKind::Transpond : TextKind::Plain;
    }
    if (tag == QX_MessageFormat::kCardTag) {
        // Six fields mean at least five separators; a card text with four is shown as plain text.
        return count >= kCardFields ? TextKind::Card : TextKind::Plain;
    }
    if (tag == QX_MessageFormat::kNoticeTag) {
        return count >= kNoticeFields ? TextKind::Notice : TextKind::Plain;
    }
    if (tag == QX_MessageFormat::kRevokeTag) {
        return TextKind::Revoke;
    }
    return TextKind::Plain;
}

QX_EMChatMessageRules::TextKind QX_EMChatMessageRules::textKindOf(const EMMessagePtr &message) {
    const QString text = textOf(message);
    const TextKind kind = textKindOf(text);
    // The tag alone proves nothing, since anyone can type it, so these two kinds also depend on
    // sender and message id. Code that has a message should call this overload; the one taking a
    // string skips the check.
    if ((kind == TextKind::Notice || kind == TextKind::Revoke) &&
        !QX_MessageFormat::isSystemNoticeMessage(text, message->from, message->messageId)) {
        return TextKind::Plain;
    }
    return kind;
}

QVariantList QX_EMChatMessageRules::richLinkEntries(const EMMessagePtr &message) {
    // The text must equal the notice exactly, and the extension value must be stored as a variant
    // list. A string or a map there gives an empty list, and the row is then treated by its text.
    if (!message || textOf(message) != QX_MessageFormat::kRichLinkNotice) {
        return {};
    }
    const QVariant value = message->ext.value(QX_MessageFormat::kFmt);
    return value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

QVariantMap QX_EMChatMessageRules::singleRichLinkEntry(const EMMessagePtr &message) {
    const QVariantList entries = richLinkEntries(message);
    // A lone entry that is not a map gives an empty map here, while richLinkEntries still counts
    // it, so the row keeps its rich link view type and height.
    if (entries.size() == 1 && entries.first().typeId() == QMetaType::QVariantMap) {
        return entries.first().toMap();
    }
    return {};
}

quint64 QX_EMChatMessageRules::viewTypeOfMessage(const EMMessagePtr &message) {
    if (!message) {
        return kViewText;
    }
    switch (message->bodyType()) {
    case EMMessageBodyTypeText: {
        quint64 type = kViewText;
        switch (textKindOf(message)) {
        case TextKind::VoiceCall:
        case TextKind::VideoCall:
        // Forwarded records share the call record view, yet their row is 70 points high against 60
        // for calls, so the view type alone does not determine the height.
        case TextKind::Transpond:
            type = kViewCallRecord;
            break;
        case TextKind::Card:
            type = kViewCard;
            break;
        case TextKind::Notice:
        case TextKind::Revoke:
            type = kViewSystemNotice;
            break;
        case TextKind::Plain:
            break;
        }
        // This runs after the switch so that it replaces whatever type the text gave; the sender
        // then picks between the two rich link views.
        if (!richLinkEntries(message).isEmpty()) {
            type = QX_MessageFormat::isSystemSender(message->from) ? kViewSystemRichLink : kViewRichLink;
        }
        return type;
    }
    case EMMessageBodyTypeImage:
        return kViewPicture;
    case EMMessageBodyTypeVideo:
    case EMMessageBodyTypeLocation:
        return kViewMapVideo;
    case EMMessageBodyTypeVoice:
        return kViewVoice;
    case EMMessageBodyTypeFile:
        return kViewFile;
    case EMMessageBodyTypeCmd:
        return kViewText;
    }
    return kViewText;
}

QVariantMap QX_EMChatMessageRules::noticeObject(const QString &text) {
    const qsizetype cut = text.indexOf(QLatin1Char(';'));
    if (cut < 0) {
        return {};
    }
    QJsonParseError error{};
    // Everything after the first ";" is parsed as one piece, so a description such as "a;b"
    // survives, where using fieldsOf would cut the JSON apart. A parse error or a top-level array
    // gives an empty map.
    const QJsonDocument document = QJsonDocument::fromJson(text.mid(cut + 1).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return {};
    }
    return document.object().toVariantMap();
}

QString QX_EMChatMessageRules::noticeType(const QString &text) {
    const QVariant type = noticeObject(text).value(QStringLiteral("msgType"));
    // A missing or non-string type reads as empty, which is neither wide nor link, so the height
    // code gives such a notice no body.
    return type.typeId() == QMetaType::QString ? type.toString() : QString();
}

QString QX_EMChatMessageRules::noticeDescription(const QString &text) {
    const QVariant value = noticeObject(text).value(QStringLiteral("description"));
    QString description = value.typeId() == QMetaType::QString ? value.toString() : QString();
    // Breaks are converted before the text is measured, so "a<br/>b" counts as two lines. Only
    // these two exact spellings are replaced; "<br>" stays in the text.
    description.replace(QStringLiteral("<br/>"), QStringLiteral("\n"));
    description.replace(QStringLiteral("</br>"), QStringLiteral("\n"));
    return description;
}

bool QX_EMChatMessageRules::isWideNotice(const QString &type) {
    // "qftxt" is left out on purpose of the match: the height code measures it separately, at 0.6
    // of the screen width instead of the full width less 40.
    return type == QLatin1String("txt") || type == QLatin1String("circleUserEdit") ||
           type == QLatin1String("removeUser");
}

bool QX_EMChatMessageRules::isLinkNotice(const QString &type) {
    return type == QLatin1String("url") || type == QLatin1String("qfurl") || type == QLatin1String("app");
}

bool QX_EMChatMessageRules::summaryHoldsTokens(const EMMessagePtr &message) {
    // The summary is tested, not the raw text, so token-like characters inside a card's fields do
    // not by themselves move the row off its fixed height.
    return NSString_ImagerHelper::ifCompentStringWithString(
        QX_ChatMessageHelper::newMessageType(message, QX_ChatMessageHelper::SummaryReader::ChatTable));
}
