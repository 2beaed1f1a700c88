#include "im/QX_EMCmdMessageHandler.h"

#include "core/AppDelegate.h"
#include "core/QX_BaseViewController.h"
#include "core/QX_ModuleTable.h"
#include "im/QX_EMChatManager.h"
#include "im/QX_IMStoreSupport.h"
#include "im/QX_MessageFormat.h"
#include "im/QX_MessageSender.h"
#include "im/QX_RollCallLive.h"
#include "im/QX_RollCallPoster.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/ServerClock.h"
#include "platform/foundation/Uuid.h"
#include "platform/im/EMChatManager.h"
#include "platform/im/EMClient.h"
#include "platform/map/LocationService.h"
#include "platform/ui/Application.h"
#include "platform/ui/NoticeView.h"
#include "platform/ui/Window.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <utility>

namespace {

using QX_IMStoreSupport::hasText;

QString cmdText(const QVariant &value) {
    if (value.typeId() == QMetaType::QString) {
        return value.toString();
    }
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong ||
        value.typeId() == QMetaType::Double) {
        return QString::number(value.toLongLong());
    }
    return {};
}

QString cmdUserId() {
    const AppDelegate *session = AppDelegate::shared();
    return session ? session->idUser : QString();
}

void cmdScreenNotice(ViewController *screen, const QString &text) {
    if (auto *base = qobject_cast<QX_BaseViewController *>(screen)) {
        base->showNoticeView(text);
    }
}

// On the window, not on a screen: the roll call comes while any screen, or none, is shown.
void showRollCallNotice(const QString &text) {
    if (Window *window = Application::shared().keyWindow(); window && !text.isEmpty()) {
        NoticeView::showText(window, text, 2.0);
    }
}

// The id a revocation names, and the conversation its message lies in (the chat with the revoker,
// or the circle); empty when the command names none.
QString revokedIdOf(const EMMessagePtr &command, QString *conversationId) {
    const QString messageId = cmdText(command->ext.value(QStringLiteral("msgId")));
    if (!hasText(messageId) || (command->chatType != EMChatTypeChat && command->chatType != EMChatTypeGroupChat)) {
        return {};
    }
    *conversationId = command->chatType == EMChatTypeChat ? command->from : command->to;
    return messageId;
}

// Revocations kept waiting for their message: a catch-up brings a message and its revocation
// within moments, so a few are plenty; the oldest goes first.
constexpr qsizetype kAwaitedRevocations = 100;

QX_EMCmdMessageHandler::RollCallPosterMaker &rollCallPosterMaker() {
    static QX_EMCmdMessageHandler::RollCallPosterMaker maker;
    return maker;
}

}  // namespace

const QString QX_EMCmdMessageHandler::kRollCallMsg = QStringLiteral("摇一摇点名");
const QString QX_EMCmdMessageHandler::kRollCallNotice = QStringLiteral("已发送您的位置用于摇一摇点名");
const QString QX_EMCmdMessageHandler::kRollCallNoFix = QStringLiteral("定位失败");
const QString QX_EMCmdMessageHandler::kSignInSucceeded = QStringLiteral("签到成功");

QX_EMCmdMessageHandler::QX_EMCmdMessageHandler(QX_EMChatManager *hub) : QObject(hub), hub_(hub) {}

QX_EMCmdMessageHandler::~QX_EMCmdMessageHandler() = default;

QList<EMMessagePtr> QX_EMCmdMessageHandler::handleCmdMessages(const QList<EMMessagePtr> &commands,
                                                               EMCommandOutcome *outcome) {
    QList<EMMessagePtr> handOn;
    EMCommandOutcome worst = EMCommandOutcome::Done;
    for (const EMMessagePtr &command : commands) {
        const EMCmdMessageBody *body = command ? command->bodyAs<EMCmdMessageBody>() : nullptr;
        if (!body) {
            continue;
        }
        if (command->isHistory) {
            // Before this device knew of the conversation: the message it takes back came in again
            // with the same look at the archive, and stays taken back. Nothing else is an order
            // now (a roll call long over, a request the inbox lists anyway).
            if (body->action == QX_MessageFormat::kRevokeTag) {
                worst = std::max(worst, revoke(command));
            }
            continue;
        }
        if (body->action == QX_MessageFormat::kRevokeTag) {
            const EMCommandOutcome revoked = revoke(command);
            worst = std::max(worst, revoked);
            // It comes again: the screens hear of it then.
            if (revoked == EMCommandOutcome::NotKept) {
                continue;
            }
        }
        QString uuid;
        if (isRollCall(command, &uuid)) {
            // Only the service's system accounts call the roll; anyone else's is dropped, and so
            // is one that is over by the time it came.
            if (QX_MessageFormat::isSystemSender(command->from) && hasText(uuid) && isLive(*command)) {
                uuid_ = uuid;
                beginLocService();
            }
            continue;
        }
        handOn.append(command);
    }
    if (outcome) {
        *outcome = worst;
    }
    return handOn;
}

bool QX_EMCmdMessageHandler::isRollCall(const EMMessagePtr &command, QString *uuid) {
    const EMCmdMessageBody *body = command ? command->bodyAs<EMCmdMessageBody>() : nullptr;
    if (!body) {
        return false;
    }
    const QJsonDocument document = QJsonDocument::fromJson(body->action.toUtf8());
    if (!document.isObject()) {
        return false;
    }
    const QJsonObject object = document.object();
    if (object.value(QLatin1String("msg")).toString() != kRollCallMsg) {
        return false;
    }
    if (uuid) {
        *uuid = cmdText(object.value(QLatin1String("uuid")).toVariant());
    }
    return true;
}

bool QX_EMCmdMessageHandler::isLive(const EMMessage &rollCall) {
    // A message's time is on the servers' clock: the phone's own clock may be set an hour off
    // either way.
    return ServerClock::nowMs() - rollCall.timestamp <= kRollCallLiveMs;
}

// ---- revocation ------------------------------------------------------------------------------

bool QX_EMCmdMessageHandler::removeRevokeMessageWithChatter(const QString &conversationId, EMChatType chatType,
                                                            const QString &messageId) {
    EMClient *client = EMClient::sharedClient();
    const EMConversationPtr conversation = client->chatManager()->getConversation(
        conversationId, static_cast<EMConversationType>(chatType), false);
    return conversation && conversation->deleteMessageWithId(messageId);
}

bool QX_EMCmdMessageHandler::awaitRevoked(const EMMessagePtr &command) {
    QString conversationId;
    const QString messageId = revokedIdOf(command, &conversationId);
    if (messageId.isEmpty()) {
        return false;
    }
    const QString account = EMClient::sharedClient()->currentUsername();
    const bool waiting = std::any_of(awaitedRevocations_.cbegin(), awaitedRevocations_.cend(), [&](const auto &awaited) {
        return awaited.account == account && awaited.conversationId == conversationId &&
               awaited.messageId == messageId && awaited.command->from == command->from;
    });
    if (waiting) {
        return true;
    }
    awaitedRevocations_.append({account, conversationId, messageId, command});
    while (awaitedRevocations_.size() > kAwaitedRevocations) {
        awaitedRevocations_.removeFirst();
    }
    return true;
}

QList<EMMessagePtr> QX_EMCmdMessageHandler::takeBackRevoked(const QList<EMMessagePtr> &messages) {
    if (awaitedRevocations_.isEmpty()) {
        return messages;
    }
    const QString account = EMClient::sharedClient()->currentUsername();
    QList<EMMessagePtr> kept;
    for (const EMMessagePtr &message : messages) {
        qsizetype found = -1;
        for (qsizetype i = 0; message && i < awaitedRevocations_.size(); ++i) {
            const AwaitedRevocation &awaited = awaitedRevocations_.at(i);
            const bool named = message->sentId() == awaited.messageId ||
                               (QX_MessageFormat::isSystemSender(awaited.command->from) &&
                                message->messageId == awaited.messageId);
            if (awaited.account == account && awaited.conversationId == message->conversationId && named &&
                (message->from == awaited.command->from || QX_MessageFormat::isSystemSender(awaited.command->from))) {
                found = i;
                break;
            }
        }
        if (found < 0) {
            kept.append(message);
            continue;
        }
        const AwaitedRevocation awaited = awaitedRevocations_.takeAt(found);
        const TakeBack taken = takeBack(awaited.command);
        if (taken != TakeBack::Taken) {
            kept.append(message);
        }
        if (taken == TakeBack::NotKept) {
            // The store refused the change: the revocation still waits for its message.
            awaitedRevocations_.insert(found, awaited);
        }
    }
    return kept;
}

EMCommandOutcome QX_EMCmdMessageHandler::revoke(const EMMessagePtr &command) {
    switch (takeBack(command)) {
    case TakeBack::Taken:
        return EMCommandOutcome::Done;
    case TakeBack::NotKept:
        // Nothing changed, and nothing waits here: the revocation comes again.
        return EMCommandOutcome::NotKept;
    case TakeBack::NotHere:
        break;
    }
    // Not here (yet): the catch-up may bring it after its revocation.
    return awaitRevoked(command) ? EMCommandOutcome::Awaiting : EMCommandOutcome::Done;
}

QX_EMCmdMessageHandler::TakeBack QX_EMCmdMessageHandler::takeBack(const EMMessagePtr &command) {
    QString conversationId;
    const QString messageId = revokedIdOf(command, &conversationId);
    if (messageId.isEmpty()) {
        return TakeBack::NotHere;
    }
    EMClient *client = EMClient::sharedClient();
    const EMConversationPtr conversation = client->chatManager()->getConversation(
        conversationId, static_cast<EMConversationType>(command->chatType), false);
    if (!conversation) {
        return TakeBack::NotHere;
    }
    // The id is the one the revoker gave its message; another sender may have used the same.
    EMMessagePtr revoked = conversation->loadMessageFromSender(command->from, messageId);
    if (!revoked && QX_MessageFormat::isSystemSender(command->from)) {
        revoked = conversation->loadMessageWithId(messageId);
    }
    if (!revoked || (revoked->from != command->from && !QX_MessageFormat::isSystemSender(command->from))) {
        return TakeBack::NotHere;
    }

    // Named as the conversation list names the revoker, never by what the command claims; the
    // band names them again as they are known when it is drawn (QX_MessageSender::revokeWords).
    const QString name = QX_MessageSender::of(command).knownName();
    // The notice names the message as this device keeps it (the revoker's id may differ from
    // the key here), so an open chat can take the right row away.
    EMMessageExt noticeExt = command->ext;
    noticeExt.insert(QStringLiteral("msgId"), revoked->messageId);
    auto notice = EMMessage::create(conversationId, command->from, command->to,
                                    EMTextMessageBody::initWithText(QX_MessageFormat::revokeNoticeText(name)),
                                    noticeExt);
    notice->messageId = QX_MessageFormat::revokeNoticeKey();
    notice->chatType = command->chatType;
    notice->direction = EMMessageDirectionReceive;
    notice->status = EMMessageStatusSucceed;
    // The notice stands where the revocation came, never before the message it takes back: a
    // revocation kept waiting may have come live, stamped finer than the archive that brought its
    // message later in the same second, and without the archive's place.
    const bool afterItsMessage = std::pair(command->timestamp, command->archiveOrder) >=
                                 std::pair(revoked->timestamp, revoked->archiveOrder);
    notice->timestamp = afterItsMessage ? command->timestamp : revoked->timestamp;
    notice->archiveOrder = afterItsMessage ? command->archiveOrder : revoked->archiveOrder;
    notice->localTime = command->localTime;
    // The message and its notice change places in one commit: a message gone without its notice
    // would be taken back without a word, a notice beside the message would take back nothing.
    if (!conversation->replaceMessageWithId(revoked->messageId, notice)) {
        return TakeBack::NotKept;
    }
    hub_->didReceiveMessages({notice});
    return TakeBack::Taken;
}

// ---- roll call -------------------------------------------------------------------------------

void QX_EMCmdMessageHandler::setRollCallPosterMaker(RollCallPosterMaker maker) {
    rollCallPosterMaker() = std::move(maker);
}

std::shared_ptr<QX_RollCallPoster> QX_EMCmdMessageHandler::keptService() {
    std::shared_ptr<QX_RollCallPoster> service = rollCallPosterMaker() ? rollCallPosterMaker()() : nullptr;
    if (service) {
        services_.append(service);
    }
    return service;
}

void QX_EMCmdMessageHandler::beginLocService() {
    // A second roll call before the fix replaces the first: one answer, with the latest uuid.
    delete locService_;
    locService_ = new LocationService(this);
    QPointer<LocationService> service = locService_;
    QPointer<QX_EMCmdMessageHandler> self(this);
    locService_->requestLocation(
        [self, service](const LocationCoordinate &coordinate) {
            if (!self || self->locService_ != service) {
                return;
            }
            self->lng_ = QString::asprintf("%f", coordinate.longitude);
            self->lat_ = QString::asprintf("%f", coordinate.latitude);
            self->locService_->stopUserLocationService();
            self->locService_->deleteLater();
            self->locService_ = nullptr;
            self->uploadPostion();
        },
        [self, service](int) {
            if (self && self->locService_ == service) {
                self->locService_->deleteLater();
                self->locService_ = nullptr;
                // Nothing went out: the user learns why the roll call got no answer.
                showRollCallNotice(kRollCallNoFix);
            }
        });
}

void QX_EMCmdMessageHandler::uploadPostion() {
    const QString url = QX_ModuleTable::baseUrl(QX_EMChatManager::kScheduleModule) +
                        QStringLiteral("insertAttenceBymember.json");
    const QX_FormParameters parameters{
        {QStringLiteral("accountId"), cmdUserId()},
        {QStringLiteral("eventId"), QString(QLatin1String(""))},
        {QStringLiteral("eventTimeId"), QString(QLatin1String(""))},
        {QStringLiteral("longitude"), lng_},
        {QStringLiteral("latitude"), lat_},
        {QStringLiteral("uuid"), uuid_},
    };
    auto service = keptService();
    if (!service) {
        return;
    }
    const std::weak_ptr<QX_RollCallPoster> handle = service;
    QPointer<QX_EMCmdMessageHandler> self(this);
    const auto release = [self, handle] {
        Dispatch::async(
            [self, handle] {
                if (self) {
                    self->services_.removeIf([&](const auto &s) { return s == handle.lock(); });
                }
            },
            self);
    };
    // The user is told once the server has the position, or why it refused it.
    service->studentUploadPosition(
        url, parameters,
        [release] {
            release();
            showRollCallNotice(kRollCallNotice);
        },
        [release](const QString &text) {
            release();
            showRollCallNotice(text);
        });
}

// ---- sign-in from a class card ---------------------------------------------------------------

void QX_EMCmdMessageHandler::uploadPostionWithVC(ViewController *chatScreen, const QString &eventId,
                                                 const QString &eventTimeId) {
    delete signInService_;
    signInService_ = new LocationService(this);
    QPointer<LocationService> service = signInService_;
    QPointer<ViewController> screen(chatScreen);
    QPointer<QX_EMCmdMessageHandler> self(this);
    signInService_->requestLocation(
        [self, service, screen, eventId, eventTimeId](const LocationCoordinate &coordinate) {
            if (!self || self->signInService_ != service) {
                return;
            }
            self->signInService_->deleteLater();
            self->signInService_ = nullptr;
            const QString url = QX_ModuleTable::baseUrl(QX_EMChatManager::kScheduleModule) +
                                QStringLiteral("insertEventSignInfo.json");
            const QX_FormParameters parameters{
                {QStringLiteral("accountId"), cmdUserId()},
                {QStringLiteral("eventId"), eventId},
                {QStringLiteral("longitude"), QString::asprintf("%f", coordinate.longitude)},
                {QStringLiteral("latitude"), QString::asprintf("%f", coordinate.latitude)},
                {QStringLiteral("eventTimeId"), eventTimeId},
            };
            auto member = self->keptService();
            if (!member) {
                return;
            }
            if (auto *base = qobject_cast<QX_BaseViewController *>(screen.data())) {
                base->startLoading();
            }
            const std::weak_ptr<QX_RollCallPoster> handle = member;
            const auto finish = [self, handle, screen](const QString &text) {
                if (auto *base = qobject_cast<QX_BaseViewController *>(screen.data())) {
                    base->stopLoading();
                }
                cmdScreenNotice(screen, text);
                Dispatch::async(
                    [self, handle] {
                        if (self) {
                            self->services_.removeIf([&](const auto &s) { return s == handle.lock(); });
                        }
                    },
                    self);
            };
            member->checkCount(
                url, parameters, [finish](const QString &) { finish(kSignInSucceeded); },
                [finish](const QString &text) { finish(text); });
        },
        [self, service](int) {
            if (self && self->signInService_ == service) {
                self->signInService_->deleteLater();
                self->signInService_ = nullptr;
            }
        });
}

bool QX_EMCmdMessageHandler::uploadPostionWithVCForRichMediaMessage(ViewController *chatScreen,
                                                                    const EMMessagePtr &message) {
    // Sign-in prompts come from the app's server: from anyone else they are no prompt.
    if (!message || !QX_MessageFormat::isSystemSender(message->from)) {
        return false;
    }
    const QString richMedia = cmdText(message->ext.value(QStringLiteral("richMedia")));
    const QJsonObject prompt = QJsonDocument::fromJson(richMedia.toUtf8()).object();
    if (prompt.value(QLatin1String("msgType")).toString() != QLatin1String("nameClass")) {
        return false;
    }
    const QString eventId = cmdText(prompt.value(QLatin1String("eventId")).toVariant());
    const QString eventTimeId = cmdText(prompt.value(QLatin1String("eventTimeId")).toVariant());
    if (!hasText(eventId)) {
        return false;
    }
    uploadPostionWithVC(chatScreen, eventId, eventTimeId);
    return true;
}
