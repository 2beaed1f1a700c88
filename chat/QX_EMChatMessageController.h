#pragma once

#include "chat/MessageInputView.h"
#include "chat/MessageInputViewAddMore.h"
#include "chat/QX_EMChatMessageView.h"
#include "chat/QX_EMFileCenterController.h"
#include "chat/QX_MessageClickHandle.h"
#include "chat/QX_PositionViewController.h"
#include "chat/QX_RecordVideoViewController.h"
#include "core/QX_BaseViewController.h"
#include "im/QX_EMloginTypeView.h"
#include "im/QX_MessageUtilModel.h"
#include "platform/im/EMConversation.h"
#include "platform/im/EMMessage.h"
#include "uikit/QX_PhotoViewController.h"

#include <QPointer>
#include <functional>
#include <memory>

class CoalescedWork;
class IndexPathButton;
class QX_ChatMessageHelper;
class QX_EMSettingServers;
class QX_MessageServers;
class QX_SendMessageUtil;
class QX_UserBookController;

// The chat screen: one conversation with a friend (kind 0, conversation id = user id + 100000)
// or a circle (kind 1, the circle's messaging group id). It shows the newest 30 messages and, per
// pull, the 30 just older than its oldest row, follows new messages of its own conversation while
// visible (those of one turn of the main thread together, as one change of its list) and reads
// its rows again, with what came meanwhile, when it comes back to the front, and sends through its input bar, its more panel and its pickers; a failed message
// is resent from its status mark. A circle's chat closes, with the screens above it and the
// circle's own screen it was opened from, when the user is no longer in the circle or the circle
// ended.
class QX_EMChatMessageController final : public QX_BaseViewController,
                                         public QX_EMChatMessageViewDelegate,
                                         public MessageInputViewDelegate,
                                         public viewAddMoreDelegate,
                                         public QX_EMloginTypeViewDelegate,
                                         public QX_PhotoViewControllerDelegate,
                                         public QX_EMFileCenterChatScreen,
                                         public QX_MessageClickHandle::PreviewHost,
                                         public QX_PositionViewControllerDelegate,
                                         public QX_RecordVideoViewControllerDelegate {
    Q_OBJECT
public:
    static constexpr int kPageSize = 30;
    static const QString kMarkMessageAsRead;         // "markmessageasread"
    static const QString kRefreshNavgationAction;    // "refreshNavgationAction"
    static const QString kRefreshMessageAction;      // "refreshMessageAction"
    static const QString kResignFirstResponderAction;  // "resignFirstResponderAction"
    // Said as a circle's chat closes because the user is out of the circle, or it ended.
    static const QString kNoLongerInCircle;
    static const QString kCircleDissolved;

    // initWithChatVCType:WithTilte: — kind 0 single chat, any other a circle chat.
    QX_EMChatMessageController(quint64 vcTypes, const QString &title, QWidget *parent = nullptr);
    ~QX_EMChatMessageController() override;

    // Makes this screen the one the message services open for a chat opening.
    static void installAsChatScreen();

    // Set by the opener before the push.
    QString friendId;
    QString friendIcon;
    quint64 friendViewType = 0;
    QString IMGroupId;
    QString groupId;
    quint64 groupViewType = 0;
    QString vcTitles;
    bool chatOtherPart = false;
    bool RuningPartPop = false;
    EMConversationPtr brevanoConversation;

    [[nodiscard]] quint64 vcTypes() const { return vcTypes_; }
    [[nodiscard]] bool isCircleChat() const { return vcTypes_ != 0; }
    [[nodiscard]] QString conversationIds() const { return conversationIds_; }
    [[nodiscard]] EMConversationPtr conversation() const { return conversation_; }
    [[nodiscard]] int messageNumber() const { return messageNumber_; }
    [[nodiscard]] QX_EMChatMessageView *chatListView() const { return chatListView_; }
    [[nodiscard]] MessageInputView *msgInputView() const { return msgInputView_; }
    [[nodiscard]] QX_EMloginTypeView *loginTypeView() const { return loginTypeView_; }
    [[nodiscard]] QPushButton *navigationButton() const { return navigationButton_; }
    [[nodiscard]] QX_UserBookController *addressVC();

    // The base screen's hooks.
    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;
    void backClick() override;

    // The opening state test: the list when the address data is ready, else the waiting state.
    void beginLayoutLoginTypeSubviews();
    void headerRefreshAction();
    void reloadTableViewAndScrollToBottom();
    void cancleKeyBoardAction();
    void changeFrameAllScreen();
    void configureNavigationWhenAMessageShowWithMessage(const EMMessagePtr &message);
    void detailFriendOrGroupMessageShow();

    // Contact entry: looks the person up with `url` (the account search, page size 1), fills
    // `screen` as a single chat with that person and hands it to `pushBlock`; a failed lookup
    // calls only `fail`. With `sendMessage` the rich link (title, subtitle, image, url) is sent
    // to the person first.
    static void pushFromOtherController(QX_EMChatMessageController *screen, const QString &url,
                                        std::function<void(QX_EMChatMessageController *)> pushBlock,
                                        std::function<void()> fail, const QString &title,
                                        const QString &subTitle, const QString &image, const QString &linkUrl,
                                        bool sendMessage);
    // Makes this entry the contact road's way into a chat (QX_ContactRoad::openChat).
    static void installContactRoad();
    void sendFMTMessageWithTitle(const QString &title, const QString &subTitle, const QString &image,
                                 const QString &url, const QString &friendIdToSend);

    // Sending (QX_EMFileCenterChatScreen): chat type 0 single, 1 circle.
    void messageSendWithChatType(qint64 chatType, qint64 messageType, const QX_MessageUtilModel &model) override;
    [[nodiscard]] qint64 chatType() const { return isCircleChat() ? 1 : 0; }
    // The receiver fields of this chat on a fresh model.
    [[nodiscard]] QX_MessageUtilModel receiverModel() const;

    // More panel (tags 1 to 8) and the actions behind it.
    void addMoreItemClick(QX_KitButton *button) override;
    void runMoreItemWithTag(qint64 tag);
    void takePhotoAction();
    void takePictureAction();
    void takePositionAction();
    void takeSmallVidoicAction();
    void takeAcallVoiceAction();
    void takeAcallVideoAction();
    void takeCardAction();
    void takefileAction();
    void getImageArray(const QList<QX_PhotoDataModel> &imageArr) override;
    void getPositionLatitude(double latitude, double longitude, const QString &address) override;
    void getRecordVideoPath(const QString &path, const QString &displayName) override;
    // The location picker of this chat (one per chat screen; a later pick starts from the last
    // point and address).
    [[nodiscard]] QX_PositionViewController *positionVC();

    // Resend of a failed message.
    void defeatBtnClick(IndexPathButton *button);
    void alertViewClickedButtonAtIndex(int index);
    void refreshMessage(const EMMessagePtr &message);

    // QX_EMChatMessageViewDelegate
    void _tableView(TableView *tableView, const IndexPath &indexPath) override;
    void _statusButtonAction(IndexPathButton *button) override;
    void _forwardMessageWithMsg(const EMMessagePtr &message) override;
    void _deleteMessageWithMsg(const EMMessagePtr &message, const IndexPath &indexPath) override;
    void _copyTextMessageWithMsgText(const QString &text) override;
    void _FriendiconTapActionWithMessageFriendId(const QString &account) override;
    void _playVideoMsg(EMMessagePtr message, QX_EMChatMessageTableViewCell *cell) override;
    void _downloadFile(quint64 fileType, EMMessagePtr message, QX_EMChatMessageTableViewCell *cell) override;
    void _messageCellClicked(EMMessagePtr message, QX_EMChatMessageTableViewCell *cell) override;
    void _messageTapActionWith(quint64 fileType, EMMessagePtr message, QX_EMChatMessageTableViewCell *cell) override;
    void _messageCellShown(QX_EMChatMessageTableViewCell *cell) override;

    // File preview (texts and pictures in an overlay under the navigation bar).
    void loadDocument(const QString &path, QWidget *view, quint64 fileType) override;
    [[nodiscard]] QWidget *fileMessageShow() const { return fileMessageShow_; }
    [[nodiscard]] QX_MessageClickHandle *messageTap();

    // MessageInputViewDelegate
    void messageInputViewSendMsg(MessageInputView *bar, const EMMessagePtr &message, const QString &userId,
                                 const QVariantMap &ext) override;
    void sendMessageAndRefreshTableView() override;
    void showSendMessageErrorAction(const EMMessagePtr &message);

    // QX_EMloginTypeViewDelegate
    void _reqestIMDataWithmarkButtonAction() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void addNotification();
    void addLoginTypeViewAction();
    void addKeyBaondToFriendMessageViewController();
    void laodDataAction();
    void catchUpAfterCover();
    // Leaves this chat (what covers it, the circle's screen under it) with the notice of why (an
    // EMGroupLeaveReason).
    void closeForEndedCircle(int reason);
    void keyboardWillShown(const QVariantMap &userInfo);
    void keyboardWillBeHidden();
    // The list's frame with `bottomTaken` points above the input bar taken (the keyboard's, a
    // panel's); kept, so the list built again keeps the room.
    void setListFrame(double bottomTaken, bool animated);
    [[nodiscard]] QRect listFrame() const;
    void scrollToLastRow(TableView::ScrollPosition position, bool animated);
    [[nodiscard]] QString singleConversationId() const;
    // A single chat's friend is the peer of the conversation handed in, when there is one; true
    // when that changed the friend.
    bool takeFriendFromConversation();
    // A revocation notice the list just took removes the revoked message's row, once the store
    // no longer holds that message.
    void dropRevokedMessage(const EMMessagePtr &message);
    // A message of this chat came in (the listener's hooks, the call manager's record): it is
    // taken with the others of the same turn of the main thread, together.
    void hearMessage(const EMMessagePtr &message);
    // What came since the last turn: marked read together, the title, the rows added or
    // replaced (revoked ones taken out), and the list follows its bottom.
    void takeArrivedMessages();
    // The first row of the list the store still holds (the one a page of older messages, or a
    // reading again of the rows, starts from); null when none.
    [[nodiscard]] EMMessagePtr oldestStoredRow() const;
    // The rows read again from the store: from the oldest row it holds to the newest message, so
    // that what came while the list did not hear is added and no row above is lost; every
    // message marked read.
    [[nodiscard]] QList<EMMessagePtr> rowsReadAgain();
    // Says so when a read mark of these rows did not stay (a full disk refused it): they stay
    // unread in the store, and the list and the badge will show them so.
    void sayIfReadMarksAreNotKept(const QList<EMMessagePtr> &rows);
    // The list changed its rows: the count of the newest messages it holds follows.
    void noteRowsHeld();
    [[nodiscard]] QX_MessageServers *messageServers();
    [[nodiscard]] QX_SendMessageUtil *util();
    [[nodiscard]] QX_ChatMessageHelper *messageHelper();
    // The name in the bar: the helper's, else the opener's title. A call from here shows it too.
    [[nodiscard]] QString shownTitle();

    quint64 vcTypes_ = 0;
    QString conversationIds_;
    EMConversationPtr conversation_;
    // How many of the newest messages the list holds (those that came while it was open too).
    int messageNumber_ = kPageSize;
    bool covered_ = false;  // disappeared since it last appeared
    // The room the keyboard or a panel of the input bar takes below the list now.
    double listBottomTaken_ = 0;
    // Covered by a message's whole text: back from reading it, the chat stays where it was.
    bool readingWholeText_ = false;
    QPointer<QX_EMChatMessageView> chatListView_;
    QPointer<MessageInputView> msgInputView_;
    QPointer<QX_EMloginTypeView> loginTypeView_;
    QPointer<QPushButton> navigationButton_;
    QPointer<QWidget> fileMessageShow_;
    QPointer<IndexPathButton> defeatIndexPathBtn_;
    EMMessagePtr defeatMessage_;
    QPointer<QX_MessageServers> messageServers_;
    QPointer<QX_UserBookController> addressVC_;
    QPointer<QX_PositionViewController> positionVC_;
    // The picker's point and address, kept for its next visit.
    double pickedLatitude_ = 0;
    double pickedLongitude_ = 0;
    QString pickedAddress_;
    QPointer<QX_MessageClickHandle> messageTap_;
    std::unique_ptr<QX_SendMessageUtil> util_;
    std::unique_ptr<QX_ChatMessageHelper> messageHelper_;
    std::unique_ptr<QX_EMSettingServers> contactServers_;
    QList<EMMessagePtr> arrived_;
    CoalescedWork *arrivals_ = nullptr;
};
