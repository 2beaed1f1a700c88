#pragma once

#include "im/QX_ChatMessageHelper.h"
#include "im/QX_EMChatManager.h"
#include "platform/im/EMMessage.h"
#include "platform/ui/WeakDelegate.h"

#include <QList>
#include <QObject>

class QX_MessageSender;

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
// order: what the extension may say, the show filter for single chats, the listener, the
// new-message notice and the picture list; hidden single-chat messages are deleted from every
// conversation. The unread badge is counted again once the turn of the main thread that handed
// the batches over ends (a burst off the network comes as one batch per message).
//
// Each message is read once: QX_MessageSender decides who sent it (the account the messaging
// service says, `from`) and what its extension may say about whom, and every step takes that
// value. Nothing the extension says of people is kept; a circle is renamed only by its owner's
// messages. A sender nothing here names is asked about (QX_PersonNames::learnAbout): their
// circle's member list, else the person look-up by account; the open chat and the conversation
// list follow when the answer comes.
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

    // Keeps what the message's extension may say: from the circle's owner, the circle's name and
    // icon. Nothing it says of people is kept.
    void insertMessageExtToDBWithMessage(const EMMessagePtr &message);
    void singleChatDelegateWithMessage(const EMMessagePtr &message);
    void circleChatDelegateWithMessage(const EMMessagePtr &message);
    void messageVCDelegatesWithMessage(const EMMessagePtr &message);

private:
    QX_ChatManager();

    [[nodiscard]] EMClient *client() const;
    // Marks the message read and deletes it from every conversation of the client.
    void hideMessage(const EMMessagePtr &message);
    void keepWhatTheExtensionMaySay(const EMMessagePtr &message, const QX_MessageSender &sender);

    WeakDelegate<QX_ChatManagerMessageDelegate> messageDelegates_;
    QX_ChatMessageHelper messageHelper_;
    QPointer<EMClient> client_;
};
