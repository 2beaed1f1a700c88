#pragma once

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
//   other revocation changes nothing;
// - a shake roll call ({"msg": "摇一摇点名", "uuid": ...}) is answered with one location fix
//   posted to "insertAttenceBymember.json"; once the server took it the user is told that the
//   position went out, and a refusal is shown with its text. Only the system accounts call the
//   roll, and only a live roll call is answered: one that waited at the messaging server longer
//   than kRollCallLiveMs (caught up after the phone was off) is over and gets no answer. A denied
//   location permission or a failed fix sends nothing and shows "定位失败". Two roll calls before
//   the fix give one answer, for the second.
// Every other command, revocations included, goes on to the screens, once per event.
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

    // Acts on the commands in order; returns the ones the screens are to hear of.
    [[nodiscard]] QList<EMMessagePtr> handleCmdMessages(const QList<EMMessagePtr> &commands);

    // Deletes the message from the conversation; true when the client deleted it.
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
    void revoke(const EMMessagePtr &command);
    // The roll call's uuid when the command is a roll call (whoever sent it).
    [[nodiscard]] static bool isRollCall(const EMMessagePtr &command, QString *uuid);
    // Whether a roll call is still live: its time is the server's stamp when it waited there, else
    // the moment it came in.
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
};
