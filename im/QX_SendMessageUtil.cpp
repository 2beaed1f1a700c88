/*
 * Builds chat messages from a send model and hands them to the chat client. A send picks the body
 * for the message type and the extension for the chat type, creates the message with its sender
 * and target, sets its chat type and passes it to one common send step, which reports through the
 * caller's blocks. Forwarding joins the same path with the body of an existing message, after
 * copying a file or video attachment. The remaining functions prepare models and extensions for
 * those sends. No state is kept between sends beyond the optional client, and the blocks are
 * copied into the callbacks, so a result can arrive after this object is gone.
 */
#include "im/QX_SendMessageUtil.h"

#include "im/QX_ForwardFileCopy.h"
#include "im/QX_IMStoreSupport.h"
#include "im/QX_MessageFormat.h"
#include "im/QX_UserBookEntity.h"
#include "platform/im/EMService.h"
#include "platform/im/EMChatManager.h"
#include "platform/im/EMClient.h"
#include "platform/ui/ImageDecoder.h"
#include "uikit/QX_PhotoViewController.h"

#include <QTimer>

using QX_IMStoreSupport::hasText;

namespace {

// A caller may leave out a block it has no use for; invoking an empty std::function would throw.
void call(const QX_SendMessageUtil::Block &block, const QVariantMap &ext, const EMMessagePtr &message) {
    if (block) {
        block(ext, message);
    }
}

QVariantMap singleExt(const QX_MessageUtilModel &m) {
    return QX_MessageFormat::singleExtension(m.userId, m.myName, m.myPortrait, m.friendId);
}

// The nickname, image and name of the circle travel with the message, beside the sender's own name
// and portrait.
QVariantMap circleExt(const QX_MessageUtilModel &m) {
    return QX_MessageFormat::circleExtension(m.userId, m.myName, m.myPortrait, m.IMGroupId, m.groupNickName,
                                             m.groupImage, m.groupName);
}

// The last "/"-separated component of a path; no name when the path has no "/".
QString lastComponent(const QString &path) {
    // The cut is moved past the slash: for "a/b.pdf" it is 1 and mid(2) gives "b.pdf". A path
    // ending in a slash gives an empty name, as does an empty path.
    const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
    return cut < 0 ? QString() : path.mid(cut + 1);
}

}  // namespace

QX_SendMessageUtil::QX_SendMessageUtil(EMClient *client) : client_(client) {}

// The client is resolved at each use, not once in the constructor. QPointer turns null when the
// given client is destroyed, so later sends then go through the shared one. The result can still
// be null, which callers check.
EMClient *QX_SendMessageUtil::client() const {
    return client_ ? client_.data() : EMClient::sharedClient();
}

void QX_SendMessageUtil::sendMessageWithChatType(qint64 type, qint64 msgType, const QX_MessageUtilModel &model,
                                                 Block sendSuccess, Block sendFailed, Block sendComplete) {
    // For a chat type other than these two, none of the three blocks is called, so a caller must
    // not wait for one.
    if (type == 1) {
        sendCircleChatMessageWithMessageType(msgType, model, std::move(sendSuccess), std::move(sendFailed),
                                             std::move(sendComplete));
    } else if (type == 0) {
        sendSingleChatMessageWithMessageType(msgType, model, std::move(sendSuccess), std::move(sendFailed),
                                             std::move(sendComplete));
    }
}

std::optional<EMMessageBody> QX_SendMessageUtil::getMessageBodyWithMessageType(qint64 type,
                                                                               const QX_MessageUtilModel &m) {
    switch (type) {
    case 0:
        return EMTextMessageBody::initWithText(m.text);
    case 1:
        // Data that cannot be decoded still makes an image body; only its thumbnail is empty.
        return EMImageMessageBody::initWithData(m.imgData, thumbnailForImageData(m.imgData));
    case 2: {
        EMVoiceMessageBody body = EMVoiceMessageBody::initWithLocalPath(m.loaclPath, m.displayName);
        // The initialiser takes only path and name, so the duration is set on the body afterwards.
        body.duration = static_cast<int>(m.duration);
        return body;
    }
    case 3:
        return EMVideoMessageBody::initWithLocalPath(m.loaclPath, m.displayName);
    case 4:
        return EMLocationMessageBody::initWithLatitude(m.latitude, m.longitude, m.address);
    case 5:
        return EMFileMessageBody::initWithLocalPath(m.loaclPath, m.displayName);
    // The body is plain text even for a rich link. The link itself travels in the extension, which
    // the single-chat send fills in.
    case 6:
        return EMTextMessageBody::initWithText(m.text);
    default:
        return std::nullopt;
    }
}

QByteArray QX_SendMessageUtil::thumbnailForImageData(const QByteArray &data) {
    // Both limits hold at once. A 4000 x 3000 picture is bound by the pixel count and comes out
    // near 461 x 346 (159506 of 160000 pixels), while a very long, thin one is bound by its side.
    const QImage picture = ImageDecoder::decode(data, ImageDecoder::whole(kThumbnailPixels, kThumbnailSide));
    return picture.isNull() ? QByteArray() : QX_PhotoViewController::jpegDataForImage(picture);
}

void QX_SendMessageUtil::sendSingleChatMessageWithMessageType(qint64 type, const QX_MessageUtilModel &m,
                                                              Block sendSuccess, Block sendFailed,
                                                              Block sendComplete) {
    // A single conversation is addressed by the friend's account, derived from the user id, while
    // the extension carries the user id itself.
    const QString conversationId = QX_MessageFormat::accountForUserId(m.friendId);
    QVariantMap ext = singleExt(m);
    // The entry must be added before the message is created, because the message and the blocks
    // are both given this extension. It is a list holding one entry.
    if (type == 6) {
        ext.insert(QX_MessageFormat::kFmt,
                   QVariantList{QX_MessageFormat::richLinkEntry(m.titleString, m.imageURL, m.subTitelString,
                                                                m.distanceUrl)});
    }
    const std::optional<EMMessageBody> body = getMessageBodyWithMessageType(type, m);
    EMClient *c = client();
    auto message = EMMessage::create(conversationId, c ? c->currentUsername() : QString(), conversationId,
                                     body.value_or(EMMessageBody{}), ext);
    message->chatType = EMChatTypeChat;
    send(message, ext, std::move(sendSuccess), std::move(sendFailed), std::move(sendComplete));
}

void QX_SendMessageUtil::sendCircleChatMessageWithMessageType(qint64 type, const QX_MessageUtilModel &m,
                                                              Block sendSuccess, Block sendFailed,
                                                              Block sendComplete) {
    // The circle's messaging group id is used as it is for conversation and receiver, with no
    // account conversion. Unlike the single-chat send, this one adds no rich link entry for type
    // 6.
    const QVariantMap ext = circleExt(m);
    const std::optional<EMMessageBody> body = getMessageBodyWithMessageType(type, m);
    EMClient *c = client();
    auto message = EMMessage::create(m.IMGroupId, c ? c->currentUsername() : QString(), m.IMGroupId,
                                     body.value_or(EMMessageBody{}), ext);
    message->chatType = EMChatTypeGroupChat;
    send(message, ext, std::move(sendSuccess), std::move(sendFailed), std::move(sendComplete));
}

void QX_SendMessageUtil::send(const EMMessagePtr &message, const QVariantMap &ext, Block sendSuccess,
                              Block sendFailed, Block sendComplete) {
    EMClient *c = client();
    // With no client the outcome is still reported in the usual order. The zero timer holds
    // sendFailed back until the event loop runs again, so it comes after sendComplete and after
    // this call has returned.
    if (!c) {
        message->status = EMMessageStatusFailed;
        call(sendComplete, ext, message);
        QTimer::singleShot(0, [sendFailed, ext, message] { call(sendFailed, ext, message); });
        return;
    }
    // The callback captures the blocks and the extension by value and not this object. Exactly one
    // of sendFailed and sendSuccess is chosen, by whether an error is set.
    c->chatManager()->sendMessage(message, nullptr,
                                  [sendSuccess, sendFailed, ext](const EMMessagePtr &sent, const EMErrorOpt &error) {
                                      call(error ? sendFailed : sendSuccess, ext, sent);
                                  });
    c->chatManager()->updateMessage(message);
    // This tells the caller that the message was handed over, not that it was delivered; the
    // result comes through the callback above.
    call(sendComplete, ext, message);
}

void QX_SendMessageUtil::forwardMessageWithChatType(qint64 type, const EMMessagePtr &original,
                                                    const QX_MessageUtilModel &m, Block sendSuccess,
                                                    Block sendFailed, Block sendComplete) {
    // None of the blocks is called on this early return.
    if (!original || (type != 0 && type != 1)) {
        return;
    }
    EMMessageBody body = original->body;
    bool copyRefused = false;
    // The pointer looks into the original's body, not the local copy, so assigning to body below
    // leaves it valid. Bodies other than file and video are forwarded unchanged.
    if (const auto *file = std::get_if<EMFileMessageBody>(&original->body)) {
        const QString target = type == 1 ? m.IMGroupId : QX_MessageFormat::accountForUserId(m.friendId);
        const QString path = QX_ForwardFileCopy::copyAttachment(file->localPath, file->displayName, target);
        // An empty path is how a refused or failed copy shows. The message is still built, so that
        // the blocks have one to receive.
        copyRefused = path.isEmpty();
        // The display name is taken from the copy's path, so it matches the file that is really
        // sent.
        body = EMFileMessageBody::initWithLocalPath(path, lastComponent(path));
    } else if (const auto *video = std::get_if<EMVideoMessageBody>(&original->body)) {
        const QString target = type == 1 ? m.IMGroupId : QX_MessageFormat::accountForUserId(m.friendId);
        const QString path = QX_ForwardFileCopy::copyAttachment(video->localPath, video->displayName, target);
        copyRefused = path.isEmpty();
        body = EMVideoMessageBody::initWithLocalPath(path, lastComponent(path));
    }

    // The extension is built anew from the model, so the forwarded message names its new sender
    // and target; the original's extension is not carried over.
    const QVariantMap ext = type == 1 ? circleExt(m) : singleExt(m);
    const QString conversationId = type == 1 ? m.IMGroupId : QX_MessageFormat::accountForUserId(m.friendId);
    EMClient *c = client();
    auto message = EMMessage::create(conversationId, c ? c->currentUsername() : QString(), conversationId, body, ext);
    message->chatType = type == 1 ? EMChatTypeGroupChat : EMChatTypeChat;
    // This branch bypasses the common send, so the chat manager never gets the message.
    if (copyRefused) {
        // Nothing is sent without its attachment; the caller sees the forward fail.
        message->status = EMMessageStatusFailed;
        call(sendComplete, ext, message);
        QTimer::singleShot(0, [sendFailed, ext, message] { call(sendFailed, ext, message); });
        return;
    }
    send(message, ext, std::move(sendSuccess), std::move(sendFailed), std::move(sendComplete));
}

QX_MessageUtilModel QX_SendMessageUtil::getMessageUtilModelChatType(qint64 type, const QX_UserBookEntity &user) {
    QX_MessageUtilModel model = QX_MessageUtilModel::init();
    if (type == 0) {
        model.friendId = user.userId;
    }
    return model;
}

QX_MessageUtilModel QX_SendMessageUtil::getMessageUtilModelChatType(qint64 type, const QX_EMGroupEntity &circle) {
    QX_MessageUtilModel model = QX_MessageUtilModel::init();
    // With another chat type the model comes back as init made it, with no circle set.
    if (type == 1) {
        model.IMGroupId = circle.easemobGroupId;
        // A remark that hasText turns down leaves the nickname empty; the circle's name is not put
        // in its place.
        model.groupNickName = hasText(circle.groupRemarkName) ? circle.groupRemarkName : QString(QLatin1String(""));
        model.groupImage = circle.groupImage;
        model.groupName = circle.groupName;
    }
    return model;
}

// Uses the same builders as the sends, but without the rich link entry, which is added only while
// sending.
QVariantMap QX_SendMessageUtil::getMessageUtilModelChatType(qint64 type, const QX_MessageUtilModel &model) {
    if (type == 0) {
        return singleExt(model);
    }
    if (type == 1) {
        return circleExt(model);
    }
    return {};
}

QX_MessageUtilModel QX_SendMessageUtil::getMessageUtilModelWithUserEntity(const QX_UserBookEntity &user,
                                                                          const QString &friendId, qint64 type,
                                                                          const QX_EMGroupEntity &circle,
                                                                          const QString &imGroupId,
                                                                          const QString & /*selfId*/,
                                                                          qint64 cardType) {
    QX_MessageUtilModel model = QX_MessageUtilModel::init();
    // The card type decides what is shown and the chat type who receives it, independently. With
    // cardType 0 and type 1, the person's card goes to the circle imGroupId, and only the circle's
    // id argument matters, not the circle entity.
    model.text = cardType == 0
                     ? QX_MessageFormat::friendCardText(user.userId, user.userImageString(), user.userNameString())
                     : QX_MessageFormat::circleCardText(circle.groupId, circle.groupRealImageString(), circle.groupName);
    if (type != 0) {
        model.setCircleMessageExtionWithIMGropId(imGroupId);
        // The circle send reads its target from this field, so it has to be set for the card to
        // reach the circle.
        model.IMGroupId = imGroupId;
    } else {
        model.setSingleMessageExtionWithFriendId(friendId);
    }
    return model;
}

QX_MessageUtilModel QX_SendMessageUtil::getFMTMessageWithTitle(const QString &title, const QString &subTitle,
                                                               const QString &image, const QString &url,
                                                               const QString &friendId, qint64 type,
                                                               qint64 cardType) {
    QX_MessageUtilModel model = QX_MessageUtilModel::init();
    if (type == 0) {
        // Only card type 2 gets the notice as its text; for others the text stays as init left it,
        // while the link fields are filled either way.
        if (cardType == 2) {
            model.text = QX_MessageFormat::kRichLinkNotice;
        }
        model.setFMTMessageWithTitle(title, subTitle, image, url,
                                     hasText(friendId) ? friendId : QString(QLatin1String("")));
    }
    return model;
}
