#pragma once

#include "im/QX_ChatMessageHelper.h"
#include "im/QX_EMChatManager.h"
#include "im/QX_EMBaseServers.h"
#include "im/QX_EMMessageExtEntity.h"
#include "messages/QX_MessageCellModel.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMConversation.h"
#include "platform/im/EMMessage.h"
#include "platform/ui/IndexPath.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class QX_MessageCellTarget;
class ViewController;

// Everything the chat screen needs to open one conversation.
struct QX_ChatOpening {
    int chatType = 0;  // 0 single chat, 1 circle chat
    QString title;
    // Circle chat.
    QString groupId;       // the server's circle id
    int groupViewType = 0;  // 0 own circle, 1 member, 2 own event circle, 3 member of one
    QString IMGroupId;      // the conversation id
    bool runingPartPop = false;  // opened from an event's groups: the circle's screen returns there
    bool chatOtherPart = false;  // opened from another area than the conversation list: back returns there
    // Single chat.
    QString friendId;
    int friendViewType = 1;  // 0 a friend, 1 anyone else
    QString friendIcon;
    EMConversationPtr brevanoConversation;
};

// The conversation list's logic under the quick-message tab: the row model of a conversation
// (with the summary of its latest message), the time text of a message, the sender avatar and
// name of a chat bubble, opening and deleting a conversation, the retry of the messaging
// address-data chain, and leaving a circle chat the user was removed from.
//
// Names and avatars that a message's extension claims are taken only when the extension speaks
// of the message's authenticated sender (its messaging account); system notices ("xtxx@xtxx")
// are acted on only when a system account sent them.
struct QX_ConversationRowSources;

class QX_MessageServers final : public QObject, public QX_EMBaseServers {
    Q_OBJECT
public:
    enum class RowBackground { Unchanged, Cleared, Pinned };
    struct Row {
        QX_MessageCellModel model;
        RowBackground background = RowBackground::Unchanged;
    };
    using ChatScreenFactory = std::function<ViewController *(const QX_ChatOpening &opening)>;

    static const QString kBrandName;  // "Brevanto"
    // The background of a pinned row: RGB 207/222/245.
    [[nodiscard]] static QColor pinnedRowColor();

    // Replaces the hub's chain-completion callback with one that runs this object's
    // loginTypeBlock while this object lives.
    explicit QX_MessageServers(QObject *parent = nullptr);
    ~QX_MessageServers() override;

    // The row of a conversation, and the same handed to a cell. Without sources, the row reads
    // what it needs from the stores and the client itself.
    [[nodiscard]] Row messageRowForConversation(const EMConversationPtr &conversation);
    [[nodiscard]] Row messageRowForConversation(const EMConversationPtr &conversation,
                                                const QX_ConversationRowSources &sources);
    // The reads of the list's last reload, which the cells then take their rows from (null: each
    // row reads for itself). The caller keeps them alive while they are set.
    void setRowSources(const QX_ConversationRowSources *sources) { rowSources_ = sources; }
    void messageServersCellForRowAtIndexPath(const IndexPath &indexPath, QX_MessageCellTarget *cell,
                                             const QList<EMConversationPtr> &conversations);

    // The sender's extension of a message the user did not send (empty for the user's own).
    QX_EMMessageExtEntity getExtEntityWithEMMessage(const EMMessagePtr &message);
    // "HH:mm" for a message of today, "MM-dd HH:mm" otherwise; empty without a message.
    [[nodiscard]] static QString lastMessageTime(const EMMessagePtr &message);
    // The picture and name a chat shows beside and above a message: its sender's, as every place
    // names them (QX_MessageSender::picture, name).
    [[nodiscard]] QString lastMessageIconStringWithMessagae(const EMMessagePtr &message);
    [[nodiscard]] QString lastMessageNameStringWithMessagae(const EMMessagePtr &message);

    // How the chat screen opens this conversation; nothing for a chat room.
    [[nodiscard]] std::optional<QX_ChatOpening> chatOpeningForConversation(const EMConversationPtr &conversation);
    // Makes the chat screen (through the installed factory) and hands it to `push`; then the
    // unread badge is recounted.
    void messageServersDidSelectRowAtIndexPath(const IndexPath &indexPath, const EMConversationPtr &conversation,
                                               const std::function<void(ViewController *screen)> &push);
    // Deletes the conversation at the row; the list loses it only when the client deleted it.
    bool messageServersDeleteConversationWithIndexPath(const IndexPath &indexPath,
                                                       QList<EMConversationPtr> &conversations);
    // The chat with a person gone from this phone: the conversation with its messages and the
    // chat's picture list. True when the client deleted the conversation (or there was none).
    static bool deleteSingleChatWithUserId(const QString &userId, EMClient *client = nullptr);
    // Re-runs the address-data chain from the step that failed (by the session's loginType).
    void reqestIMDataWithmarkButtonActionWithUserBookURLString(const QString &userBookUrl,
                                                              const QString &groupListUrl,
                                                              const QString &shieldUrl,
                                                              const QVariantMap &shieldParameters);

    void setLoginTypeBlock(std::function<void()> block) { loginTypeBlock_ = std::move(block); }
    [[nodiscard]] const std::function<void()> &loginTypeBlock() const { return loginTypeBlock_; }
    // The hub (the current one when the one kept at creation has gone).
    [[nodiscard]] QX_EMChatManager *imDataManager();
    [[nodiscard]] QX_ChatMessageHelper &messageHelper() { return messageHelper_; }

    // The chat screen's maker, installed by the chat screen.
    static void setChatScreenFactory(ChatScreenFactory factory);
    // The chat screen for `opening`, null while no chat screen is installed.
    [[nodiscard]] static ViewController *chatScreenForOpening(const QX_ChatOpening &opening);
    // The client whose conversations are deleted (the shared one when none is set).
    void setClient(EMClient *client) { client_ = client; }

private:
    [[nodiscard]] EMClient *client() const;
    [[nodiscard]] QString currentUserId();

    QPointer<QX_EMChatManager> imDataManager_;
    QX_ChatMessageHelper messageHelper_;
    std::function<void()> loginTypeBlock_;
    QPointer<EMClient> client_;
    const QX_ConversationRowSources *rowSources_ = nullptr;
};
