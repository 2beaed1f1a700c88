#pragma once

#include "platform/im/EMChatManager.h"
#include "platform/im/EMMessage.h"
#include "platform/map/LocationService.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QX_EMChatManager;
class QX_RollCallPoster;
class ViewController;

// The hub's reading of command messages, before anything else sees them:
// - a revocation ("REVOKE_FLAG" with the message id in "msgId") deletes that message and puts
//   the notice "REVOKE_FLAG;<name>回撤一条消息" in its place, which then travels the incoming
//   road like a received message. The name is the revoker's as the conversation list names them
//   (QX_MessageSender::knownName), never the command's own claim. Only the message's own sender,
//   in the conversation the message belongs to, or a system account may take a message back; any
//   other revocation changes nothing. A revocation that comes before the message it names (the
//   catch-up reads offline storage before the archive, and may read the live stream meanwhile)
//   waits for it: when the message comes in, it is taken back as if it had come first
//   (takeBackRevoked). The message and its notice change places in one commit: when the store
//   refuses it (a full disk) nothing changes, the revocation waits for nothing, and the messaging
//   client hears that it was not kept (EMCommandOutcome::NotKept), so it comes again and is acted
//   on then;
// - a shake roll call ({"msg": "摇一摇点名", "uuid": ...}) is answered with one location fix
//   posted to "insertAttenceBymember.json"; once the server took it the user is told that the
//   position went out, and a refusal is shown with its text. Only the system accounts call the
//   roll, and only a live roll call is answered: one that waited at the messaging server longer
//   than kRollCallLiveMs (caught up after the phone was off) is over and gets no answer. A denied
//   location permission or a failed fix sends nothing and shows "定位失败". Two roll calls before
//   the fix give one answer, for the second.
// Every other command, revocations included, goes on to the screens, once per event.
// A command from a device's first look at an archive (EMMessage::isHistory) tells what happened
// before the device knew of it: a revocation there still takes its message back (the message came
// in again with that look), nothing else is acted on or goes on to the screens.
//
// It also signs the user in from a class card of a chat ("insertEventSignInfo.json").
//
// Both posts go through the member centre's service, which the composition root installs
// (setRollCallPosterMaker); without it nothing is posted.
class QX_EMCmdMessageHandler final : public QObject {
    Q_OBJECT
public:
    using RollCallPosterMaker = std::function<std::shared_ptr<QX_RollCallPoster>()>;

    static const QString kRollCallMsg;      // "摇一摇点名"
    static const QString kRollCallNotice;   // told when the server took the position
    static const QString kRollCallNoFix;    // "定位失败": told when no fix could be had
    static const QString kSignInSucceeded;  // "签到成功"

    explicit QX_EMCmdMessageHandler(QX_EMChatManager *hub);
    ~QX_EMCmdMessageHandler() override;

    static void setRollCallPosterMaker(RollCallPosterMaker maker);

    // Acts on the commands in order; returns the ones the screens are to hear of. `outcome`: the
    // worst of what became of them (a revocation whose message is not here awaits it; one whose
    // change the store refused is not kept, and does not go on to the screens: it comes again).
    [[nodiscard]] QList<EMMessagePtr> handleCmdMessages(const QList<EMMessagePtr> &commands,
                                                       EMCommandOutcome *outcome = nullptr);

    // The messages just received but those a revocation that came before them names, which are
    // taken back now (the revocation's notice takes their place).
    [[nodiscard]] QList<EMMessagePtr> takeBackRevoked(const QList<EMMessagePtr> &messages);

    // Deletes the message from the conversation; true when the client deleted it. (A revocation
    // replaces its message with its notice in one commit instead.)
    bool removeRevokeMessageWithChatter(const QString &conversationId, EMChatType chatType, const QString &messageId);
    void beginLocService();
    void uploadPostion();
    void uploadPostionWithVC(ViewController *chatScreen, const QString &eventId, const QString &eventTimeId);
    bool uploadPostionWithVCForRichMediaMessage(ViewController *chatScreen, const EMMessagePtr &message);

    [[nodiscard]] QString lng() const { return lng_; }
    [[nodiscard]] QString lat() const { return lat_; }
    [[nodiscard]] QString uuid() const { return uuid_; }
    // The roll call's location service while a fix is awaited.
    [[nodiscard]] LocationService *locService() const { return locService_; }

private:
    enum class TakeBack {
        Taken,    // the message is gone and its notice stands in its place
        NotHere,  // the revoker's message is not stored (yet)
        NotKept,  // the store refused the change (a full disk): nothing changed
    };
    // Takes the message back, or keeps the revocation until its message comes.
    EMCommandOutcome revoke(const EMMessagePtr &command);
    TakeBack takeBack(const EMMessagePtr &command);
    // Keeps a revocation whose message has not come (yet) for the signed-in account, once (the
    // same revocation may come again while it waits); false when it names no message.
    bool awaitRevoked(const EMMessagePtr &command);
    // The roll call's uuid when the command is a roll call (whoever sent it).
    [[nodiscard]] static bool isRollCall(const EMMessagePtr &command, QString *uuid);
    // Whether a roll call is still live: its time is the server's stamp when it waited there, else
    // the moment it came in, both on the servers' clock and measured against it, whatever the
    // phone's clock says.
    [[nodiscard]] static bool isLive(const EMMessage &rollCall);
    // Keeps a member-centre service until its request answered; null when none is installed.
    std::shared_ptr<QX_RollCallPoster> keptService();

    QX_EMChatManager *hub_ = nullptr;
    QPointer<LocationService> locService_;
    QPointer<LocationService> signInService_;
    QString lng_;
    QString lat_;
    QString uuid_;
    QList<std::shared_ptr<QX_RollCallPoster>> services_;
    struct AwaitedRevocation {
        QString account;         // who was signed in when it came
        QString conversationId;  // where the message belongs
        QString messageId;       // the id the revoker gave it
        EMMessagePtr command;
    };
    QList<AwaitedRevocation> awaitedRevocations_;  // oldest first, at most kAwaitedRevocations
};
