#pragma once

#include "im/QX_ChatMessageHelper.h"
#include "im/QX_EMChatManager.h"
#include "platform/im/EMMessage.h"
#include "platform/ui/WeakDelegate.h"

#include <QList>
#include <QObject>
#include <QSet>

// The one message listener of the incoming road (every method optional).
class QX_ChatManagerMessageDelegate {
public:
    virtual ~QX_ChatManagerMessageDelegate() = default;
    virtual void didReceiveForSingleChateMessage(const EMMessagePtr &) {}
    virtual void didReceiveForCircleChatMessage(const EMMessagePtr &) {}
    virtual void didReceiveForMessageVCMessage(const EMMessagePtr &) {}
    virtual void didReceiveCmdMessage(const QList<EMMessagePtr> &) {}
};

// The chat sub-handler of the hub: every batch of received messages, message by message, in
// order: the sender's extension row, the show filter for single chats, the listener, the
// new-message notice and the picture list; hidden single-chat messages are deleted from every
// conversation. The unread badge is recounted once per batch.
//
// The sender is who the messaging service says (`from`): the extension's names and avatars are
// taken only when its sender id is that account's user id, and a circle is renamed only by its
// owner's messages.
//
// A sender whose message names nobody (another client's) and whom no source names
// (QX_ChatMessageHelper::knownPersonName) is looked up once ("searchfriends.json" with the
// account): the name and picture found are kept as that sender's row for the chat the message
// came through (the circle, or the user: the extension store), the open chat lays itself out and
// names itself again ("refreshMessageAction", "refreshNavgationAction") and the conversation list
// reads again. Until then, or when the look-up finds nobody, the sender goes by their number.
class QX_ChatManager final : public QObject, public QX_EMChatManagerChatManagerDelegate {
    Q_OBJECT
public:
    [[nodiscard]] static QX_ChatManager *defaultQXChatManager();
    static void reset();
    ~QX_ChatManager() override;

    // Installs the shared instance as the hub's chat sub-handler.
    void addDelegate();

    void setMessageDelegates(QX_ChatManagerMessageDelegate *delegate) { messageDelegates_ = delegate; }
    [[nodiscard]] QX_ChatManagerMessageDelegate *messageDelegates() const { return messageDelegates_.get(); }
    [[nodiscard]] QX_ChatMessageHelper &messageHelper() { return messageHelper_; }
    // The client whose conversations hidden messages are deleted from (the shared one when none).
    void setClient(EMClient *client);

    void _didReceiveMessages(const QList<EMMessagePtr> &messages) override;
    void _didReceiveCmdMessages(const QList<EMMessagePtr> &messages) override;

    // Records the sender's extension of the message (and what it says about the sender and,
    // from a circle's owner, about the circle).
    void insertMessageExtToDBWithMessage(const EMMessagePtr &message);
    void singleChatDelegateWithMessage(const EMMessagePtr &message);
    void circleChatDelegateWithMessage(const EMMessagePtr &message);
    void messageVCDelegatesWithMessage(const EMMessagePtr &message);

private:
    QX_ChatManager();

    [[nodiscard]] EMClient *client() const;
    // Marks the message read and deletes it from every conversation of the client.
    void hideMessage(const EMMessagePtr &message);
    // Looks up a sender nothing here names (see above).
    void lookUpSender(const EMMessagePtr &message);

    WeakDelegate<QX_ChatManagerMessageDelegate> messageDelegates_;
    QX_ChatMessageHelper messageHelper_;
    QPointer<EMClient> client_;
    QSet<QString> lookedUp_;  // accounts looked up in this process
};
