#pragma once

#include "im/QX_MessageUtilModel.h"
#include "platform/im/EMMessage.h"

#include <QByteArray>
#include <QPointer>
#include <QVariantMap>
#include <functional>
#include <optional>

class EMClient;
struct QX_UserBookEntity;

// Turns a send model into a message (body, extension, conversation and chat type), sends it and
// reports through three blocks, each given the extension that was sent and the message:
// sendComplete once, before the call returns and so always before sendSuccess or sendFailed,
// which come later on the main thread.
class QX_SendMessageUtil final {
public:
    using Block = std::function<void(const QVariantMap &ext, const EMMessagePtr &message)>;

    // The client that sends; the shared client when none is given.
    explicit QX_SendMessageUtil(EMClient *client = nullptr);

    qint64 chatType = 0;
    qint64 messageType = 0;

    // chatType 0 single, 1 circle; any other does nothing.
    void sendMessageWithChatType(qint64 chatType, qint64 messageType, const QX_MessageUtilModel &model,
                                 Block sendSuccess, Block sendFailed, Block sendComplete);
    void sendSingleChatMessageWithMessageType(qint64 messageType, const QX_MessageUtilModel &model,
                                              Block sendSuccess, Block sendFailed, Block sendComplete);
    void sendCircleChatMessageWithMessageType(qint64 messageType, const QX_MessageUtilModel &model,
                                              Block sendSuccess, Block sendFailed, Block sendComplete);
    // 0 text, 1 image (the data as the image, with its thumbnail), 2 voice, 3 video, 4 location,
    // 5 file, 6 rich link (the notice text); none for other types.
    [[nodiscard]] static std::optional<EMMessageBody> getMessageBodyWithMessageType(qint64 messageType,
                                                                                  const QX_MessageUtilModel &model);
    // The most pixels of a picture message's thumbnail: what covers its bubble (a third of the
    // screen's width, taller or wider as the picture is) on a phone of three pixels a point, for
    // every proportion the bubble takes.
    static constexpr qint64 kThumbnailPixels = 400 * 400;
    // The longest side of a thumbnail: no bubble is wider than the screen, and the widest phone
    // screen is 1242 pixels (a picture of 60000 x 1 is under kThumbnailPixels whole).
    static constexpr int kThumbnailSide = 1242;
    // The thumbnail a picture message carries beside its picture: the picture fitted into
    // kThumbnailPixels and kThumbnailSide, as a JPEG as the photo picker makes one
    // (QX_PhotoViewController); empty when the data is no picture the decoder reads.
    [[nodiscard]] static QByteArray thumbnailForImageData(const QByteArray &data);
    // Sends an existing message's body to the model's target. A file or video attachment is
    // re-sent from a copy in the target's folder; when that copy is refused (an unusable name)
    // or fails, nothing is sent: sendComplete, then sendFailed with the message marked failed.
    void forwardMessageWithChatType(qint64 chatType, const EMMessagePtr &message, const QX_MessageUtilModel &model,
                                    Block sendSuccess, Block sendFailed, Block sendComplete);

    [[nodiscard]] static QX_MessageUtilModel getMessageUtilModelChatType(qint64 chatType,
                                                                        const QX_UserBookEntity &user);
    [[nodiscard]] static QX_MessageUtilModel getMessageUtilModelChatType(qint64 chatType,
                                                                        const QX_EMGroupEntity &circle);
    // The extension a send of that chat type carries for the model; empty for other types.
    [[nodiscard]] static QVariantMap getMessageUtilModelChatType(qint64 chatType, const QX_MessageUtilModel &model);
    // A card (cardType 0 a person, else a circle) for a friend (chatType 0) or a circle.
    [[nodiscard]] static QX_MessageUtilModel getMessageUtilModelWithUserEntity(
        const QX_UserBookEntity &user, const QString &friendId, qint64 chatType, const QX_EMGroupEntity &circle,
        const QString &imGroupId, const QString &selfId, qint64 cardType);
    // A rich link for a friend; for circles the model carries only the sender.
    [[nodiscard]] static QX_MessageUtilModel getFMTMessageWithTitle(const QString &title, const QString &subTitle,
                                                                   const QString &image, const QString &url,
                                                                   const QString &friendId, qint64 chatType,
                                                                   qint64 cardType);

private:
    [[nodiscard]] EMClient *client() const;
    void send(const EMMessagePtr &message, const QVariantMap &ext, Block sendSuccess, Block sendFailed,
              Block sendComplete);

    QPointer<EMClient> client_;
};
