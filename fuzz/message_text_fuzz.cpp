// Chat messages as other people write them: tagged texts ("bzzxmp;…", cards, forwards, call
// records, notices), rich links ("fmt@fmt") and the extension with its "attribute" field, read by
// the conversation list and the message store.
//
// Input: the message's parts separated by the byte 0x1F:
//   <sender account> 0x1F <chat type digit> 0x1F <time in ms> 0x1F <text> 0x1F <extension JSON>
// Missing parts are empty; the extension's values go in as the JSON gives them (a stored message
// may hold numbers or lists there).
#include "FuzzApp.h"
#include "FuzzBytes.h"
#include "FuzzMessages.h"

#include "platform/foundation/TextNumber.h"

#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzApp::beginInput();
    const QList<QByteArray> parts = fuzzBytes(data, size).split('\x1f');
    const auto part = [&parts](int i) { return i < parts.size() ? QString::fromUtf8(parts.at(i)) : QString(); };

    auto message = std::make_shared<EMMessage>();
    message->messageId = QStringLiteral("fuzz-1");
    message->from = part(0);
    message->chatType = static_cast<EMChatType>(TextNumber::integerValue(part(1)) == 1 ? 1 : 0);
    message->timestamp = TextNumber::integerValue(part(2));
    message->localTime = message->timestamp;
    message->direction = EMMessageDirectionReceive;
    message->to = message->chatType == EMChatTypeGroupChat ? QStringLiteral("7001") : QStringLiteral("100012");
    message->conversationId = message->chatType == EMChatTypeGroupChat ? message->to : message->from;
    message->body = EMTextMessageBody{part(3)};
    if (parts.size() > 4) {
        message->ext = QJsonDocument::fromJson(parts.at(4)).object().toVariantMap();
    }
    FuzzMessages::readAsTheApp(message);
    return 0;
}
