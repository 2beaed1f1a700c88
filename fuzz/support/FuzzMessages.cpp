#include "FuzzMessages.h"

#include "FuzzApp.h"

#include "chat/NSString_ImagerHelper.h"
#include "chat/QX_EMChatMessageHeightCell.h"
#include "chat/QX_EMChatMessageRules.h"
#include "im/QX_ChatMessageHelper.h"
#include "im/QX_EMMessageExtDB.h"
#include "im/QX_EMMessageExtEntity.h"
#include "im/QX_ForwardFileCopy.h"
#include "im/QX_MessageFormat.h"
#include "messages/QX_MessageServers.h"
#include "platform/foundation/Container.h"
#include "platform/im/EMConversation.h"
#include "platform/im/EMMessageStore.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

void messagesFormatReaders(const EMMessage &message) {
    const EMTextMessageBody *text = message.bodyAs<EMTextMessageBody>();
    const QString body = text ? text->text : QString();
    (void)QX_MessageFormat::fields(body);
    (void)QX_MessageFormat::tagOf(body);
    (void)QX_MessageFormat::isRichLink(body, message.ext);
    (void)QX_MessageFormat::isSystemRichLink(body, message.ext, message.from);
    (void)QX_MessageFormat::userIdForAccount(message.from);
    (void)QX_MessageFormat::parseAttribute(message.ext.value(QX_MessageFormat::kAttribute).toString());
    (void)QX_MessageFormat::accountForUserId(message.ext.value(QX_MessageFormat::kFromId).toString());
    (void)QX_MessageFormat::circleNumberForCircleId(message.ext.value(QX_MessageFormat::kFromToId).toString());
    const QStringList fields = QX_MessageFormat::fields(body);
    if (fields.size() > 1) {
        // A card names a person or a circle by its id.
        (void)QX_MessageFormat::accountForUserId(fields.at(1));
        (void)QX_MessageFormat::circleNumberForCircleId(fields.at(1));
    }
    for (const QVariant &entry : message.ext.value(QX_MessageFormat::kFmt).toList()) {
        (void)entry.toMap().value(QStringLiteral("url")).toString();
    }
}

// What the chat table makes of the message: its view type, the kind and fields of a tagged
// text, a notice's JSON, the rich-link entries, the emoticon pieces and the row's height.
void messagesChatTable(const EMMessagePtr &message) {
    using Rules = QX_EMChatMessageRules;
    (void)Rules::viewTypeOfMessage(message);
    const QString text = Rules::textOf(message);
    (void)Rules::textKindOf(text);
    for (int i = 0; i < 8; ++i) {
        (void)Rules::fieldOf(text, i);
    }
    (void)Rules::noticeObject(text);
    (void)Rules::isWideNotice(Rules::noticeType(text));
    (void)Rules::isLinkNotice(Rules::noticeType(text));
    (void)Rules::noticeDescription(text);
    (void)Rules::richLinkEntries(message);
    (void)Rules::singleRichLinkEntry(message);
    (void)Rules::summaryHoldsTokens(message);
    (void)NSString_ImagerHelper::compentSting(text);
    (void)QX_EMChatMessageHeightCell::rowHeightWithMessage(message, QStringLiteral("03-04 08:30"));
    (void)QX_EMChatMessageHeightCell::rowHeightWithMessage(message, QString());
}

// A forward copies the attachment next to the target's files under the sender's display name.
void messagesForwardCopy(const EMMessage &message) {
    const EMFileMessageBody *file = message.fileBody();
    if (!file) {
        return;
    }
    const QString folder = Container::documents() + QStringLiteral("/fuzz/source");
    QDir().mkpath(folder);
    const QString source = FuzzApp::writeFile(QStringLiteral("attachment.bin"), QByteArray("attachment"));
    const QString placed = folder + QStringLiteral("/attachment.bin");
    QFile::remove(placed);
    QFile::copy(source, placed);
    const QString copy = QX_ForwardFileCopy::copyAttachment(placed, file->displayName, QStringLiteral("100034"));
    const QString root = QFileInfo(Container::documents()).canonicalFilePath();
    if (!copy.isEmpty() && !QFileInfo(copy).canonicalFilePath().startsWith(root + QLatin1Char('/'))) {
        // A name chosen by the sender put a file outside the container.
        std::abort();
    }
}

// One store for the whole run, outside the container that each input empties: making its schema
// for every input would cost more than the rest of the input. Each input removes its conversation.
// In memory like the container: on a disk its commits (several per input) wrote through.
std::shared_ptr<EMMessageStore> messagesStore() {
    static std::shared_ptr<EMMessageStore> store = [] {
        static QTemporaryDir folder(FuzzApp::temporaryRoot() + QStringLiteral("/brevanto-fuzz-store-XXXXXX"));
        auto opened = std::make_shared<EMMessageStore>();
        return opened->open(folder.filePath(QStringLiteral("messages.db"))) ? opened : nullptr;
    }();
    return store;
}

}  // namespace

void FuzzMessages::readAsTheApp(const EMMessagePtr &message) {
    messagesFormatReaders(*message);
    messagesChatTable(message);
    (void)QX_EMMessageExtEntity::fromExt(message->ext);
    messagesForwardCopy(*message);

    // The message as the account's store keeps it, and the conversation list over that store.
    const std::shared_ptr<EMMessageStore> store = messagesStore();
    if (!store) {
        return;
    }
    const EMConversationType type = message->chatType == EMChatTypeGroupChat ? EMConversationTypeGroupChat
                                    : message->chatType == EMChatTypeChatRoom ? EMConversationTypeChatRoom
                                                                              : EMConversationTypeChat;
    const QString conversationId = message->conversationId.isEmpty() ? message->from : message->conversationId;
    auto conversation = std::make_shared<EMConversation>(conversationId, type, store);
    // The input's store work is one transaction, as for stanzas that arrive together (the
    // transport's burst): the same statements, one commit instead of one per write.
    store->beginBatch();
    conversation->insertMessage(message);
    const EMMessagePtr stored = store->message(message->messageId);

    QX_MessageServers servers;
    // The stored copy is read again only where the store changed it (every input reads the
    // stores of the conversation list, which is most of its time).
    QList<EMMessagePtr> readers{message};
    if (stored && stored != message && (stored->ext != message->ext || stored->bodyType() != message->bodyType())) {
        readers.append(stored);
    }
    for (const EMMessagePtr &m : readers) {
        if (m != message) {
            messagesFormatReaders(*m);  // the message itself was read so above
        }
        const QX_EMMessageExtEntity ext = servers.getExtEntityWithEMMessage(m);
        if (!ext.keyString.isEmpty()) {
            QX_EMMessageExtDB::defaultEMMessageExtDB()->insertNewMessageExtEntityWithEntity(ext);
        }
        (void)QX_MessageServers::lastMessageTime(m);
        (void)QX_ChatMessageHelper::newMessageType(m, QX_ChatMessageHelper::SummaryReader::ConversationList);
        (void)servers.lastMessageIconStringWithMessagae(m);
        (void)servers.lastMessageNameStringWithMessagae(m);
    }
    (void)servers.messageRowForConversation(conversation);
    (void)servers.chatOpeningForConversation(conversation);
    store->deleteConversation(conversationId, true);
    store->endBatch();
}
