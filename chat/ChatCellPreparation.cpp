#include "chat/ChatCellPreparation.h"

#include "chat/QX_EMChatMessageTabCellView.h"
#include "chat/QX_EMChatMessageTableViewCell.h"
#include "im/QX_EMMessageExtDB.h"
#include "im/QX_EMUserBookDB.h"
#include "platform/ui/Images.h"
#include "uikit/NSString_Common.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/TextMeasure.h"

#include <QCoreApplication>
#include <QFont>
#include <QTextLayout>

#include <vector>

namespace {

// The sizes of the rows' texts: names and place captions 12, card numbers and rich-link
// subtitles 13, times, durations, card and file names 14, message texts, notices and call records
// 15, emoticon texts and rich-link titles 16.
constexpr int kChatCellFontSizes[] = {12, 13, 14, 15, 16};

// One character of each script a chat line mixes: each script item of a line resolves its own
// font engine.
const char16_t kChatCellScriptSample[] = u"中文，Abc 123.:/";

// The rows' bundled pictures: bubbles, avatar and picture placeholders, the play mark, voice, file,
// card and call marks, the send and download states.
const char *const kChatCellImages[] = {
    "bubble_from@3x", "bubble_to@3x",      "personIcon",        "default_imageview.jpg", "tupian",
    "video_download_btn_nor", "chatto_voice", "chatfrom_voice_playing", "chat_file",     "fileOpen",
    "fileDownload",   "msg_state_fail_resend", "Brevanto_Icons_29", "groupIcon",          "call",
    "video",          "video_forwarded",
};

bool &chatCellPrepared() {
    static bool prepared = false;
    return prepared;
}

}  // namespace

void ChatCellPreparation::prepare() {
    // The rows read the senders' avatars and names from these stores; they belong to the signed-in
    // user (made again after a sign-in), so they are opened on every call, at once when they are.
    (void)QX_EMUserBookDB::defaultUserBookDB();
    (void)QX_EMMessageExtDB::defaultEMMessageExtDB();
    if (chatCellPrepared()) {
        return;
    }
    chatCellPrepared() = true;

    // A font keeps the engines it resolved for as long as it lives; the font cache would otherwise
    // let engines no text holds go when it trims itself, and the next first row would load them
    // again.
    static std::vector<QFont> heldFonts;
    // Let go while the application still stands: an engine must not outlive the font machinery.
    qAddPostRoutine([] { heldFonts.clear(); });
    const QString sample = QString::fromUtf16(kChatCellScriptSample);
    auto resolve = [&sample](const QFont &font) {
        QTextLayout layout(sample, font);
        layout.setCacheEnabled(false);
        layout.beginLayout();
        layout.createLine().setLineWidth(TextMeasure::screenWidth());
        layout.endLayout();
        heldFonts.push_back(font);
    };
    for (const int size : kChatCellFontSizes) {
        resolve(TextMeasure::systemFont(size));
    }

    for (const char *name : kChatCellImages) {
        (void)Images::named(QString::fromLatin1(name));
    }

    // Places and videos have one bubble size each: their outlines, on both sides. A bubble's
    // frame starts on whole points, so its size in pixels is that of the frame at the origin.
    const auto place = EMMessage::create({}, {}, {}, EMLocationMessageBody{});
    const auto video = EMMessage::create({}, {}, {}, EMVideoMessageBody{});
    for (const EMMessagePtr &message : {place, video}) {
        const QSizeF size = QX_EMChatMessageTableViewCell::contentViewSizeForMessage(message);
        const QSize pixels = QX_KitScreen::pixelFrame(QRectF(QPointF(0, 0), size)).size();
        for (const bool sendFlage : {false, true}) {
            (void)QX_EMChatMessageTabCellView::outline(pixels, sendFlage);
        }
    }

    // The pattern is compiled at its first match.
    (void)NSString_Common::isUrlText(QStringLiteral("www.example.com"));
}

bool ChatCellPreparation::prepared() {
    return chatCellPrepared();
}
