// Chat texts with emoticon tokens ("[(name)]") as other people type them: the token split (whose
// pieces must cover the whole text, in order, none empty), the emoticon images, the measures of
// the emoticon layout, its bubble (no taller than a bubble's room), summary line (one line) and
// whole page, and the row the chat table gives the text.
#include "FuzzApp.h"
#include "FuzzBytes.h"

#include "chat/EmoticonParagraph.h"
#include "chat/ImagerViewHelper.h"
#include "chat/NSString_ImagerHelper.h"
#include "chat/QX_EMChatMessageHeightCell.h"
#include "chat/QX_EMChatMessageRules.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = fuzzText(data, size);
    const QStringList pieces = NSString_ImagerHelper::compentSting(text);
    if (pieces.join(QString()) != text) {
        std::abort();  // the split lost or moved characters
    }
    bool anyToken = false;
    for (const QString &piece : pieces) {
        if (piece.isEmpty()) {
            std::abort();  // the split made an empty piece
        }
        if (NSString_ImagerHelper::isToken(piece)) {
            anyToken = true;
            (void)ImagerViewHelper::emoticonImage(piece);
        }
    }
    if (anyToken != NSString_ImagerHelper::ifCompentStringWithString(text)) {
        std::abort();  // the two readings of one text disagree
    }
    (void)NSString_ImagerHelper::composedCharacters(text);
    (void)NSString_ImagerHelper::contentRectWithStringWithFont(text, 15);
    (void)NSString_ImagerHelper::contentRectWithStringWithFontWithLabelWith(text, 15, 200);
    (void)QX_EMChatMessageHeightCell::getLabelSizeWithString(text, QStringLiteral("08:30"));
    // The bubble shows no more lines than its room holds; the summary's line and the whole page
    // lay the same text out too.
    const auto bubble = EmoticonParagraph::of(text, ImagerViewHelper::bubbleShape());
    if (bubble->lines().size() > 1 && bubble->height() > ImagerViewHelper::kBubbleTextHeight) {
        std::abort();  // lines past the bubble's room
    }
    EmoticonParagraph::Shape line;
    line.fontSize = 14;
    line.lineWidth = 200;
    line.wrap = false;
    if (EmoticonParagraph::of(text, line)->lines().size() > 1) {
        std::abort();  // a second line in a line
    }
    EmoticonParagraph::Shape page;
    page.lineWidth = 345;
    (void)EmoticonParagraph::of(text, page);

    auto message = EMMessage::create(QStringLiteral("100034"), QStringLiteral("100034"), QStringLiteral("100012"),
                                     EMTextMessageBody{text});
    message->direction = EMMessageDirectionReceive;
    (void)QX_EMChatMessageRules::viewTypeOfMessage(message);
    (void)QX_EMChatMessageRules::summaryHoldsTokens(message);
    (void)QX_EMChatMessageHeightCell::rowHeightWithMessage(message, QStringLiteral("08:30"));
    return 0;
}
