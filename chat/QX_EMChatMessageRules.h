#pragma once

#include "platform/im/EMMessage.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

// How the chat table reads a message: its view type (which content view draws it), the kind of a
// tagged text, the fields of tagged texts and the JSON of system notices. The message table, the
// cells, the bubbles, the content views and the row heights all ask here, so they agree.
//
// Tagged texts are read defensively: a field the text does not have reads as empty, and a tagged
// text with fewer fields than its kind draws is shown as plain text (view type 0). A system
// notice's JSON is the whole text after the first ";" (a description may hold ";" itself).
class QX_EMChatMessageRules final {
public:
    QX_EMChatMessageRules() = delete;

    // View types of the chat table (0 to 10; 8 is never produced).
    enum ViewType : quint64 {
        kViewText = 0,
        kViewPicture = 1,
        kViewMapVideo = 2,
        kViewCallRecord = 3,
        kViewCard = 4,
        kViewVoice = 5,
        kViewSystemNotice = 6,
        kViewFile = 7,
        kViewNone = 8,
        kViewRichLink = 9,
        kViewSystemRichLink = 10,
    };

    enum class TextKind { Plain, Revoke, Card, VoiceCall, VideoCall, Transpond, Notice };

    [[nodiscard]] static quint64 viewTypeOfMessage(const EMMessagePtr &message);
    // The kind of a text body, with the fewer-fields fallback to Plain.
    [[nodiscard]] static TextKind textKindOf(const QString &text);
    // The kind a message's text is drawn as. A system notice's or a revocation's band comes only
    // from whoever may put it there: a notice from a system account, a revocation notice from this
    // device's own taking back of a message (QX_MessageFormat::isSystemNoticeMessage); the same
    // text from anyone else is Plain, drawn as that person's text.
    [[nodiscard]] static TextKind textKindOf(const EMMessagePtr &message);
    // The text split at ";".
    [[nodiscard]] static QStringList fieldsOf(const QString &text);
    // Field i of the text, empty when the text has fewer.
    [[nodiscard]] static QString fieldOf(const QString &text, int index);
    // The text of a text body, empty for other bodies.
    [[nodiscard]] static QString textOf(const EMMessagePtr &message);

    // The notice JSON of an "xtxx@xtxx" text: the object after the first ";", empty when it is
    // not a JSON object.
    [[nodiscard]] static QVariantMap noticeObject(const QString &text);
    // Its "msgType".
    [[nodiscard]] static QString noticeType(const QString &text);
    // Its "description" with "<br/>" and "</br>" as line breaks.
    [[nodiscard]] static QString noticeDescription(const QString &text);
    // "txt", "circleUserEdit" and "removeUser" notices draw their description across the screen.
    [[nodiscard]] static bool isWideNotice(const QString &type);
    [[nodiscard]] static bool isLinkNotice(const QString &type);

    // The "fmt@fmt" entries of a rich link (the notice text with a non-empty list), else empty.
    [[nodiscard]] static QVariantList richLinkEntries(const EMMessagePtr &message);
    // The single entry of a one-entry rich link, else an empty map.
    [[nodiscard]] static QVariantMap singleRichLinkEntry(const EMMessagePtr &message);

    // Whether the row's summary text (the text itself for untagged texts, a bracketed kind word
    // otherwise) holds emoticon tokens: such rows are measured by the emoticon layout.
    [[nodiscard]] static bool summaryHoldsTokens(const EMMessagePtr &message);
};
