/*
 * Turns conversations into list rows, chat openings and deletions. For a row, the latest message,
 * the stored circle or person and the unread count are gathered into a Row, which is then handed
 * to the cell. A tap becomes a QX_ChatOpening, the screen factory makes a screen of it and the
 * caller's push shows it, so the factory has to be set before a tap can open anything. Names and
 * pictures come from stored data before anything a message claims. Building a row can also write:
 * a system notice may add a circle to the local store.
 */
#include "messages/QX_MessageServers.h"

#include "core/AppDelegate.h"
#include "core/net/QX_UrlQuery.h"
#include "im/QX_EMGroupDB.h"
#include "im/QX_EMUserBookDB.h"
#include "im/QX_IMStoreSupport.h"
#include "im/QX_MessageFormat.h"
#include "im/QX_MessageSender.h"
#include "im/QX_PersonNames.h"
#include "messages/QX_ConversationRowSources.h"
#include "messages/QX_MessageCellTarget.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/TextNumber.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/im/EMChatManager.h"
#include "platform/ui/ViewController.h"

#include <QJsonDocument>
#include <QJsonObject>

const QString QX_MessageServers::kBrandName = QStringLiteral("Brevanto");

namespace {

using QX_IMStoreSupport::hasText;

// Kept inside the function so it exists at its first use, whatever the order of static
// initialisation. One factory serves all instances and is empty until setChatScreenFactory is
// called.
QX_MessageServers::ChatScreenFactory &conversationChatFactory() {
    static QX_MessageServers::ChatScreenFactory factory;
    return factory;
}

const EMTextMessageBody *conversationTextBody(const EMMessagePtr &message) {
    return message ? message->bodyAs<EMTextMessageBody>() : nullptr;
}

// The JSON object of a tagged text's second field, when the field holds one.
QJsonObject conversationNoticeObject(const QStringList &fields) {
    // A missing second field, or one without a brace, is not parsed. Text that fails to parse
    // gives an empty object too, so callers can look up a key without checking first.
    if (fields.size() < 2 || !fields.at(1).contains(QLatin1Char('{'))) {
        return {};
    }
    return QJsonDocument::fromJson(fields.at(1).toUtf8()).object();
}

QString conversationMsgType(const QJsonObject &notice) {
    const QJsonValue value = notice.value(QLatin1String("msgType"));
    return value.isString() && hasText(value.toString()) ? value.toString() : QString();
}

// An extension value can be of any type. Only a string that may hold an object is parsed; a
// number, plain text or a JSON array ends as an empty object.
QJsonObject conversationJsonValue(const QVariant &value) {
    if (value.typeId() != QMetaType::QString) {
        return {};
    }
    const QString text = value.toString();
    if (!hasText(text) || !text.contains(QLatin1Char('{'))) {
        return {};
    }
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

QString conversationPeerId(const QString &conversationId) {
    return QX_MessageFormat::userIdForAccount(conversationId);
}

}  // namespace

QColor QX_MessageServers::pinnedRowColor() {
    return QColor(207, 222, 245);
}

QX_MessageServers::QX_MessageServers(QObject *parent) : QObject(parent) {
    imDataManager_ = QX_EMChatManager::defaultQX_EMChatManager();
    // The manager is shared and keeps this callback, so it may call after this object is gone; the
    // guarded pointer turns such a call into nothing.
    QPointer<QX_MessageServers> self(this);
    imDataManager_->setRefreshTV([self] {
        if (self && self->loginTypeBlock_) {
            // Runs a copy, because the block may replace loginTypeBlock_ or delete this object,
            // and either would destroy the function while it is still running.
            const std::function<void()> block = self->loginTypeBlock_;
            block();
        }
    });
}

QX_MessageServers::~QX_MessageServers() = default;

QX_EMChatManager *QX_MessageServers::imDataManager() {
    if (!imDataManager_) {
        imDataManager_ = QX_EMChatManager::defaultQX_EMChatManager();
    }
    return imDataManager_;
}

void QX_MessageServers::setChatScreenFactory(ChatScreenFactory factory) {
    conversationChatFactory() = std::move(factory);
}

ViewController *QX_MessageServers::chatScreenForOpening(const QX_ChatOpening &opening) {
    return conversationChatFactory() ? conversationChatFactory()(opening) : nullptr;
}

EMClient *QX_MessageServers::client() const {
    return client_ ? client_.data() : EMClient::sharedClient();
}

QString QX_MessageServers::currentUserId() {
    AppDelegate *session = appDelegate();
    return session ? session->idUser : QString();
}

// ---- extension and time -------------------------------------------------------------------------

QX_EMMessageExtEntity QX_MessageServers::getExtEntityWithEMMessage(const EMMessagePtr &message) {
    // Does two jobs: a circle notice from a system account may add a circle to the store, and the
    // result is the sender's extension. One's own message gives an empty entity, so nothing from
    // it is taken as the circle's icon.
    QX_EMMessageExtEntity entity;
    if (!message) {
        return entity;
    }
    if (const EMTextMessageBody *text = conversationTextBody(message)) {
        const QStringList fields = QX_MessageFormat::fields(text->text);
        if (fields.size() > 1) {
            const bool circleEdit =
                conversationMsgType(conversationNoticeObject(fields)) == QLatin1String("circleUserEdit");
            // Only the system accounts speak for the server: anyone else's notice adds no circle.
            if (fields.at(0) == QX_MessageFormat::kNoticeTag && QX_MessageFormat::isSystemSender(message->from)) {
                // The circle can sit under any key, so each value is tried; those without an
                // easemobGroupId are passed over.
                for (auto it = message->ext.constBegin(); it != message->ext.constEnd(); ++it) {
                    const QJsonObject circle = conversationJsonValue(it.value());
                    const QString imGroupId = circle.value(QLatin1String("easemobGroupId")).toString();
                    if (circle.isEmpty() || !hasText(imGroupId)) {
                        continue;
                    }
                    QX_EMGroupDB *groups = QX_EMGroupDB::defaultEMGroupDB();
                    // A circle already stored with a groupId is left as it is. The same message
                    // comes through here whenever its row is built, so this test keeps one notice
                    // from being inserted again and again. A notice of any type but circleUserEdit
                    // adds nothing.
                    if (hasText(groups->getOnegroupListModelWithEasemobGroupId(imGroupId).groupId) || !circleEdit) {
                        continue;
                    }
                    // Ids may arrive as JSON strings or as numbers. Numbers are written in full
                    // without decimals: 1234567 becomes "1234567", where the default format would
                    // give "1.23457e+06". Any other kind, a missing key included, becomes empty.
                    const auto text = [&circle](const char *key) {
                        const QJsonValue value = circle.value(QLatin1String(key));
                        return value.isString() ? value.toString()
                                                : (value.isDouble() ? QString::number(value.toDouble(), 'f', 0)
                                                                    : QString());
                    };
                    QX_EMGroupEntity row;
                    row.groupId = text("groupId");
                    row.image = text("image");
                    row.groupImage = text("image");
                    row.groupType = text("groupType");
                    row.groupName = text("groupName");
                    // The master's id goes into oldUserId, the field later read to decide who owns
                    // the circle.
                    row.oldUserId = text("masterUserId");
                    row.easemobGroupId = imGroupId;
                    row.other5 = QStringLiteral("MessageAdd");
                    groups->insertGroupModel(row);
                }
            }
        }
    }
    const QX_MessageSender sender = QX_MessageSender::of(message);
    if (!sender.isSelf()) {
        entity = sender.extension();
    }
    return entity;
}

QString QX_MessageServers::lastMessageTime(const EMMessagePtr &message) {
    if (!message) {
        return QString(QLatin1String(""));
    }
    // Whole seconds in the device's time zone, written "MM-dd HH:mm" (digits only, so no locale
    // is needed); today's messages show "HH:mm". The whole date is compared: the same day of an
    // earlier year is not "today".
    const QDateTime date = QDateTime::fromSecsSinceEpoch(message->timestamp / 1000);
    const QTime time = date.time();
    if (date.date() == Clock::now().toLocalTime().date()) {
        return QString::asprintf("%02d:%02d", time.hour(), time.minute());
    }
    // If today is 5 March, a message from 09:05 today gives "09:05" and one from 28 February gives
    // "02-28 09:05". The year is not shown.
    return QString::asprintf("%02d-%02d %02d:%02d", date.date().month(), date.date().day(), time.hour(),
                             time.minute());
}

// ---- bubbles -------------------------------------------------------------------------------------

QString QX_MessageServers::lastMessageIconStringWithMessagae(const EMMessagePtr &message) {
    if (!message) {
        return QString(QLatin1String(""));
    }
    // One picture per sender and chat, whatever each message claims.
    return QX_MessageSender::of(message).picture();
}

QString QX_MessageServers::lastMessageNameStringWithMessagae(const EMMessagePtr &message) {
    if (!message) {
        return QString(QLatin1String(""));
    }
    return QX_MessageSender::of(message).name();
}

// ---- rows ----------------------------------------------------------------------------------------

QX_MessageServers::Row QX_MessageServers::messageRowForConversation(const EMConversationPtr &conversation) {
    // Gathers the sources for this one conversation. A caller filling many rows can pass shared
    // sources to the other overload and save the repeated look-ups.
    QX_ConversationRowSources own;
    own.refresh(conversation);
    return messageRowForConversation(conversation, own);
}

QX_MessageServers::Row QX_MessageServers::messageRowForConversation(const EMConversationPtr &conversation,
                                                                    const QX_ConversationRowSources &sources) {
    Row row;
    if (!conversation) {
        return row;
    }
    // Tests contains() and not the value, so a null entry counts as "no message" and the
    // conversation is not asked again.
    const EMMessagePtr message = sources.latest.contains(conversation->conversationId())
                                     ? sources.latest.value(conversation->conversationId())
                                     : conversation->latestMessage();
    QX_MessageCellModel &model = row.model;
    model.time = lastMessageTime(message);
    model.message =
        QX_ChatMessageHelper::newMessageType(message, QX_ChatMessageHelper::SummaryReader::ConversationList);
    // A stored 0 is an answer as well; the conversation is asked only when the sources hold no
    // entry for it.
    const auto counted = sources.unread.constFind(conversation->conversationId());
    model.msgCount = counted != sources.unread.cend() ? *counted : conversation->unreadMessagesCount();
    // The kind of chat is read from the message, so a conversation without one stops here with its
    // time, summary and count filled in and its name, icon, id and chatSign left as they start.
    if (!message) {
        return row;
    }
    const QX_EMMessageExtEntity ext = getExtEntityWithEMMessage(message);
    const QString conversationId = conversation->conversationId();

    if (message->chatType == EMChatTypeGroupChat) {
        const QX_EMGroupEntity circle = sources.circle(conversationId);
        row.background = circle.stick == QLatin1String("1") ? RowBackground::Pinned : RowBackground::Cleared;
        model.friendName =
            hasText(circle.groupName) ? circle.groupName : messageHelper_.getCircleTitleWith(conversationId, message);
        // The stored icon; a message's only when its sender owns the circle.
        model.icon = hasText(circle.groupImage) || !QX_MessageSender::of(message).speaksForCircle(circle.oldUserId)
                         ? circle.groupImage
                         : ext.groupImage;
        model.idString = conversationId;
        model.chatSign = QStringLiteral("groupChat");
    } else if (message->chatType == EMChatTypeChat && !QX_UrlQuery::isDecimalId(conversationId)) {
        // Someone outside this system's accounts (a standard client's address) goes by that
        // address; names and pictures its messages claim are not taken.
        row.background = RowBackground::Cleared;
        // The icon stays empty, so the cell draws the person placeholder. The person book is not
        // asked, so such a row cannot be pinned.
        model.friendName = conversationId;
        model.idString = conversationId;
        model.chatSign = QStringLiteral("friendChat");
    } else if (message->chatType == EMChatTypeChat) {
        const QString peerId = conversationPeerId(conversationId);
        const QX_UserBookEntity person = sources.person(peerId);
        row.background = person.stick == QLatin1String("1") ? RowBackground::Pinned : RowBackground::Cleared;
        // Both ends are checked, so a message the user sent to this account labels the row just as
        // a received one does. The icon and idString stay unset; for this chatSign the cell draws
        // its own fixed picture.
        if (message->from == QLatin1String("100000") || message->to == QLatin1String("100000")) {
            model.friendName = kBrandName;
            model.chatSign = QStringLiteral("BrevantoChat");
        } else {
            // Named and pictured as the chat's title and bubbles do: what the app knows of them.
            const QX_PersonLabel known = QX_PersonNames::known(peerId, person, sources.named);
            model.icon = known.picture.isNull() ? QString(QLatin1String("")) : known.picture;
            model.friendName = QX_ChatMessageHelper::personName(peerId, known);
            model.idString = peerId;
            model.chatSign = QStringLiteral("friendChat");
        }
        // Only the sending end counts here. This has to come after the naming above, since it
        // replaces that name, icon and chatSign; idString keeps the peer's id.
        if (message->from == QLatin1String("100100")) {
            model.icon = QStringLiteral("web_defaut_system");
            model.friendName = kBrandName;
            model.chatSign = QStringLiteral("BrevantoChat");
        }
    }
    return row;
}

void QX_MessageServers::messageServersCellForRowAtIndexPath(const IndexPath &indexPath, QX_MessageCellTarget *cell,
                                                           const QList<EMConversationPtr> &conversations) {
    if (!cell || indexPath.row < 0 || indexPath.row >= conversations.size()) {
        return;
    }
    // Shared sources are used when there are some; otherwise each row looks up its own.
    const Row row = rowSources_ ? messageRowForConversation(conversations.at(indexPath.row), *rowSources_)
                                : messageRowForConversation(conversations.at(indexPath.row));
    // Cleared has to reach the cell, because a reused one may still have a pinned row's colour.
    // Unchanged leaves whatever colour the cell has.
    switch (row.background) {
    case RowBackground::Pinned:
        cell->setRowBackgroundColor(pinnedRowColor());
        break;
    case RowBackground::Cleared:
        cell->setRowBackgroundColor(std::nullopt);
        break;
    case RowBackground::Unchanged:
        break;
    }
    cell->setMessageModel(row.model);
}

// ---- opening -------------------------------------------------------------------------------------

std::optional<QX_ChatOpening> QX_MessageServers::chatOpeningForConversation(const EMConversationPtr &conversation) {
    if (!conversation) {
        return std::nullopt;
    }
    const EMMessagePtr message = conversation->latestMessage();
    const QString conversationId = conversation->conversationId();
    // A conversation with no message is judged by its own type. The cast needs EMChatType and
    // EMConversationType to number their kinds alike; deleting relies on the same match in the
    // other direction.
    const EMChatType chatType = message ? message->chatType : static_cast<EMChatType>(conversation->type());
    const QString me = currentUserId();
    QX_ChatOpening opening;
    opening.brevanoConversation = conversation;

    if (chatType == EMChatTypeGroupChat) {
        const QX_EMGroupEntity circle =
            QX_EMGroupDB::defaultEMGroupDB()->getOnegroupListModelWithEasemobGroupId(conversationId);
        opening.chatType = 1;
        opening.title =
            hasText(circle.groupName) ? circle.groupName : messageHelper_.getCircleTitleWith(conversationId, message);
        const bool eventCircle = circle.groupTypeString() == QLatin1String("3");
        const bool owner = circle.oldUserId == me;
        // Gives four values: 0 for the owner of an ordinary circle, 1 for another member of it, 2
        // for the owner of an event circle and 3 for another member of that.
        opening.groupViewType = (eventCircle ? 2 : 0) + (owner ? 0 : 1);
        opening.groupId = circle.groupId;
        opening.IMGroupId = conversationId;
        return opening;
    }
    // What is neither a circle nor a single chat has no screen, so a tap on it opens nothing.
    if (chatType != EMChatTypeChat) {
        return std::nullopt;
    }
    // Someone outside this system's accounts: the chat is with that address, titled by it; what
    // its messages claim about names and pictures is not taken.
    if (QX_MessageFormat::isAddress(conversationId)) {
        opening.chatType = 0;
        opening.title = conversationId;
        opening.friendId = conversationId;
        opening.friendViewType = 1;
        opening.friendIcon = QString(QLatin1String(""));
        return opening;
    }

    // The chat always opens with this conversation's own peer, named and pictured from what the
    // app knows of them, whatever the last message claims. The system's chat is with "0".
    const QString peerId =
        QX_MessageFormat::isSystemSender(conversationId) ? QStringLiteral("0") : conversationPeerId(conversationId);
    const QX_UserBookEntity person = QX_EMUserBookDB::defaultUserBookDB()->getOneUserBookModelWithUserId(peerId);
    // Only a stored "0" gives 0. A black-listed person and someone with no row in the book both
    // give 1, the value an outside address gets above.
    opening.friendViewType = person.blacklist == QLatin1String("0") ? 0 : 1;
    opening.chatType = 0;
    opening.title = QX_ChatMessageHelper::personName(peerId, person);
    opening.friendId = peerId;
    opening.friendIcon = QX_ChatMessageHelper::personImage(peerId, person);
    return opening;
}

void QX_MessageServers::messageServersDidSelectRowAtIndexPath(const IndexPath &indexPath,
                                                             const EMConversationPtr &conversation,
                                                             const std::function<void(ViewController *)> &push) {
    Q_UNUSED(indexPath)
    const std::optional<QX_ChatOpening> opening = chatOpeningForConversation(conversation);
    // A missing factory, a null screen or an empty push each end in nothing being shown, without
    // an error.
    if (opening && conversationChatFactory()) {
        if (ViewController *screen = conversationChatFactory()(*opening); screen && push) {
            push(screen);
        }
    }
    // The unread count is set up again even when no screen was opened.
    if (AppDelegate *session = appDelegate()) {
        session->setupUnreadMessageCount();
    }
}

// ---- deleting ------------------------------------------------------------------------------------

bool QX_MessageServers::messageServersDeleteConversationWithIndexPath(const IndexPath &indexPath,
                                                                      QList<EMConversationPtr> &conversations) {
    if (indexPath.row < 0 || indexPath.row >= conversations.size() || !conversations.at(indexPath.row)) {
        return false;
    }
    // A copy of the pointer, so the conversation stays alive after its entry is taken out of the
    // list below.
    const EMConversationPtr conversation = conversations.at(indexPath.row);
    const EMMessagePtr message = conversation->latestMessage();
    // A circle is deleted by the address its latest message went to, when there is one; a single
    // chat, or a circle without messages, by the conversation's own id.
    QString deleteId = conversation->conversationId();
    const EMConversationType type = message ? static_cast<EMConversationType>(message->chatType) : conversation->type();
    if (type == EMConversationTypeGroupChat) {
        if (message && hasText(message->to)) {
            deleteId = message->to;
        }
        UserDefaults::standard().removeObjectForKey(deleteId + QStringLiteral("images"));
    } else if (type == EMConversationTypeChat) {
        const QString peerId = conversationPeerId(conversation->conversationId());
        // Single chats key this entry by user id and not by account, so peer "42" has "42images";
        // a circle's key uses deleteId.
        UserDefaults::standard().removeObjectForKey(peerId + QStringLiteral("images"));
        QX_EMUserBookDB *book = QX_EMUserBookDB::defaultUserBookDB();
        const QX_UserBookEntity person = book->getOneUserBookModelWithUserId(peerId);
        // A stranger's row goes with the conversation; a friend's stays, and so does a black-listed
        // person's, whose row is what keeps their messages out.
        if (hasText(person.userId) && person.blacklist != QLatin1String("0") &&
            person.blacklist != QLatin1String("1")) {
            book->deleteObjectWithUserId(peerId);
        }
    }
    const bool deleted = client()->chatManager()->deleteConversation(deleteId, true);
    // The list loses the row only once the store has deleted the conversation, so after a failure
    // the row is still there to try again.
    if (deleted) {
        conversations.removeAt(indexPath.row);
    }
    if (AppDelegate *session = appDelegate()) {
        session->setupUnreadMessageCount();
    }
    return deleted;
}

bool QX_MessageServers::deleteSingleChatWithUserId(const QString &userId, EMClient *client) {
    // Only a person's id names a chat: 0 or junk would name the system's conversation.
    if (TextNumber::integerValue(userId) <= 0) {
        return false;
    }
    const QString account = QX_MessageFormat::accountForUserId(userId);
    // Done before the conversation is looked for, so the entry goes even when there is no chat.
    // The key takes the user id while the conversation goes by the account made from it.
    UserDefaults::standard().removeObjectForKey(userId + QStringLiteral("images"));
    EMClient *owner = client ? client : EMClient::sharedClient();
    EMChatManager *chats = owner->chatManager();
    // Having no conversation counts as success: what the caller wanted gone is not there.
    if (!chats->getConversation(account, EMConversationTypeChat, false)) {
        return true;
    }
    return chats->deleteConversation(account, true);
}

// ---- address-data retry --------------------------------------------------------------------------

void QX_MessageServers::reqestIMDataWithmarkButtonActionWithUserBookURLString(const QString &userBookUrl,
                                                                             const QString &groupListUrl,
                                                                             const QString &shieldUrl,
                                                                             const QVariantMap &shieldParameters) {
    AppDelegate *session = appDelegate();
    if (!session) {
        return;
    }
    QX_EMChatManager *hub = imDataManager();
    // loginType tells at which step to pick up again: 2 starts with the login and takes all the
    // addresses, 3 starts at the address book, 4 at the circle list, and 5 asks for the shield
    // data alone. Later steps need fewer addresses, so the argument lists shrink. Any other value
    // does nothing.
    switch (session->loginType) {
    case 2:
        // Takes the circle list's URL before the address book's, the reverse of case 3. Both are
        // plain strings, so swapping them would still compile.
        hub->loginEMWithGroupListURLString(groupListUrl, userBookUrl, shieldUrl, shieldParameters);
        break;
    case 3:
        hub->requestEMAddressDataToDBWithUserBookURLString(userBookUrl, groupListUrl, shieldUrl, shieldParameters);
        break;
    case 4:
        hub->requestEMGroupDataToDBWithGroupListURLString(groupListUrl, shieldUrl, shieldParameters);
        break;
    case 5:
        hub->requestShieldDataWithShieldURLString(shieldUrl, shieldParameters);
        break;
    default:
        break;
    }
}
