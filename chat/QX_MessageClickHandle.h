#pragma once

#include "platform/im/EMConversation.h"
#include "platform/im/EMMessage.h"
#include "platform/ui/ImageView.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QX_BaseViewController;
class QX_EMChatMessageTableViewCell;
class QX_ChatMessageHelper;
class QX_EMFileManager;
class RepeatingTimer;

// Turns a tap on a chat bubble into an action: cards open the person or circle screen, forwarded
// resources and links open the screens registered for their routes, voice messages play one at a
// time in their bubble, videos play, files download and open by kind.
class QX_MessageClickHandle final : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void()>;
    using TextAction = std::function<void(const QString &text)>;

    // initWithEMConversation:
    explicit QX_MessageClickHandle(EMConversationPtr conversation, QObject *parent = nullptr);
    ~QX_MessageClickHandle() override;

    // imGroupOrFriendId: the circle's messaging group id, or the friend's user id. The message
    // taken as a value of its own (here and by the file taps): the actions may draw the chat's rows
    // again, and a cell then holds another row's message.
    void messageCellClicked(EMMessagePtr message, QX_BaseViewController *viewController, const QString &userId,
                            const QString &imGroupOrFriendId, QX_EMChatMessageTableViewCell *cell,
                            const Action &commplectAction);
    void textMsgClicked(const EMMessagePtr &message, QX_BaseViewController *viewController, const QString &userId,
                        const Action &commplectAction);
    void appFmtfmtTextMsgClicked(const EMMessagePtr &message, QX_BaseViewController *viewController);
    void pushToFriendId(const QString &friendId, QX_BaseViewController *viewController, const Action &commplectAction);
    // `circleId`: the server's circle id, as a card carries it.
    void pushToCircle(const QString &circleId, QX_BaseViewController *viewController, const QString &userId);

    // Opens the conversation's pictures (the list kept under "<id>images") at the tapped one. A
    // picture the list does not hold (the user's own on a device that did not send it, one whose
    // download failed) is fetched and listed first, as a received one is when it comes; when it
    // cannot be had, the viewer shows its placeholder alone and says the download failed, never
    // another picture.
    void imageMsgClicked(const EMMessagePtr &message, QX_BaseViewController *viewController,
                         const QString &imgOrFId);
    // Shows the shared place on the map screen.
    void locationMsgClicked(const EMMessagePtr &message, QX_BaseViewController *viewController);
    void videoMsgClicked(const EMMessagePtr &message, QX_BaseViewController *viewController);
    void voiceMsgClicked(const EMMessagePtr &message, QX_EMChatMessageTableViewCell *cell);
    // A row drawn with `cell`: the playing voice message's row, drawn again, shows it playing.
    void cellShown(QX_EMChatMessageTableViewCell *cell);
    void fileMsgClicked(EMMessagePtr message, QX_BaseViewController *viewController, quint64 fileType,
                        const Action &beginAction, const Action &succeedAction, const TextAction &errorAction,
                        const TextAction &otherAction);
    void detailFileMsgClicked(EMMessagePtr message, QX_BaseViewController *viewController, quint64 fileType,
                              const Action &beginAction, const Action &succeedAction, const TextAction &errorAction,
                              const TextAction &otherAction);

    // The voice message playing now (null when none).
    [[nodiscard]] EMMessagePtr playingMessage() const { return playing_ ? lastMsg_ : EMMessagePtr(); }
    [[nodiscard]] int voiceTime() const { return voiceTime_; }
    // The playing animation in the playing bubble (null before the first play).
    [[nodiscard]] ImageView *animationImg() const { return animationImg_; }
    // Device-manager callback while a voice message plays: near the ear the sound goes to the
    // earpiece, away from it to the loudspeaker.
    void proximitySensorChanged(bool near);
    // The fitted size of a picture file shown in a screen of `screen` (navigation bar taken off),
    // each side at least one point.
    [[nodiscard]] static QSizeF fittedImageSize(QSizeF image, QSizeF screen);
    // A text file as UTF-8, else as GB 18030.
    [[nodiscard]] static QString readTextFile(const QString &path);

    // The screen that shows previews: the chat screen implements it.
    class PreviewHost {
    public:
        virtual ~PreviewHost() = default;
        // Kinds 4 (a text) and 7 (a picture file) are shown in the screen; other kinds are handed off.
        virtual void loadDocument(const QString &path, QWidget *view, quint64 fileType) = 0;
    };

private:
    void showPictures(const EMMessagePtr &message, QX_BaseViewController *viewController, const QString &imgOrFId);
    void showMissingPicture(const EMMessagePtr &message, QX_BaseViewController *viewController,
                            const QString &imgOrFId);
    void stopVoice();
    void startVoice(const EMMessagePtr &message, QX_EMChatMessageTableViewCell *cell);
    void prepareAnimation(const EMMessagePtr &message, QX_EMChatMessageTableViewCell *cell);
    void showPlaying(QX_EMChatMessageTableViewCell *cell);
    // The cell when it still shows the voice message last played (cells are drawn again with
    // other rows), else null.
    [[nodiscard]] QX_EMChatMessageTableViewCell *lastMessageCell() const;
    [[nodiscard]] bool isOwnMessage(const EMMessagePtr &message) const;
    void timerVoiceAction();
    [[nodiscard]] QX_EMFileManager *fileManger();
    void openFileByKind(const EMMessagePtr &message, const QString &path, QX_BaseViewController *viewController,
                        quint64 fileType, const TextAction &otherAction);

    EMConversationPtr conversation1_;
    QPointer<QX_BaseViewController> selfVC_;
    QString userId_;
    QPointer<QX_EMFileManager> fileManger_;
    std::unique_ptr<QX_ChatMessageHelper> pictures_;
    EMMessagePtr lastMsg_;
    QPointer<QX_EMChatMessageTableViewCell> lastCell_;
    RepeatingTimer *timer_ = nullptr;
    QPointer<ImageView> animationImg_;
    int voiceDuration_ = 0;
    int voiceTime_ = 0;
    bool playing_ = false;
};
