/*
 * Runs one chat screen, for a person or a circle, from opening to closing. layoutSubviews picks
 * the conversation, reads its newest page from the store and builds the list, but only once the
 * address data is ready. Arriving messages go through hearMessage into one queue, and
 * takeArrivedMessages marks them read, adds their rows and scrolls down. Messages sent from the
 * more panel's pickers end in the blocks of messageSendWithChatType. The message listener's hooks
 * are set in viewWillAppear and cleared in viewWillDisappear, so a covered screen has to read its
 * messages again on return.
 */
#include "chat/QX_EMChatMessageController.h"

#include "calls/QX_CallManger.h"
#include "chat/QX_ChatWholeTextController.h"
#include "chat/QX_EMChatLocalImage.h"
#include "chat/QX_EMChatMessageRules.h"
#include "circles/QX_EMGropController.h"
#include "circles/QX_GroupListController.h"
#include "core/AppDelegate.h"
#include "im/QX_ChatMessageHelper.h"
#include "im/QX_ChatMessageManager.h"
#include "im/QX_ContactRoad.h"
#include "im/QX_EMChatManager.h"
#include "im/QX_EMSettingServers.h"
#include "im/QX_EMUserBookDB.h"
#include "im/QX_GroupManger.h"
#include "im/QX_MessageFormat.h"
#include "im/QX_PersonNames.h"
#include "im/QX_SendMessageUtil.h"
#include "im/QX_UserBookEntity.h"
#include "messages/QX_EMFriendController.h"
#include "messages/QX_MessageServers.h"
#include "messages/QX_UserBookController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/im/EMChatManager.h"
#include "platform/im/EMClient.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ImageDecoder.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NoticeView.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/ViewAnimation.h"
#include "uikit/IndexPathButton.h"
#include "uikit/UIView_Common.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>

#include <limits>
#include <utility>

const QString QX_EMChatMessageController::kMarkMessageAsRead = QStringLiteral("markmessageasread");
const QString QX_EMChatMessageController::kRefreshNavgationAction = QStringLiteral("refreshNavgationAction");
const QString QX_EMChatMessageController::kRefreshMessageAction = QStringLiteral("refreshMessageAction");
const QString QX_EMChatMessageController::kResignFirstResponderAction = QStringLiteral("resignFirstResponderAction");
const QString QX_EMChatMessageController::kNoLongerInCircle = QStringLiteral("您已不在该圈子中");
const QString QX_EMChatMessageController::kCircleDissolved = QStringLiteral("该圈子已解散");

namespace {

// The input bar below the message list.
constexpr int kChatScreenInputBarHeight = 49;
constexpr int kChatScreenSlideMs = 250;
const QString kChatScreenResendTitle = QStringLiteral("重发");
const QString kChatScreenResendMessage = QStringLiteral("确认重发该消息?");
const QString kChatScreenReadNotKept = QStringLiteral("已读状态未能保存到本机，这些消息以后仍会显示为未读");
const QString kChatScreenCopied = QStringLiteral("复制成功！");
const QString kChatScreenSelfAvatar = QStringLiteral("自己不能看自己");
const QString kChatScreenOwnCard = QStringLiteral("不能查看自己的名片");
constexpr double kChatScreenNoticeSeconds = 2.0;

bool chatScreenHasText(const QString &text) { return !text.trimmed().isEmpty(); }

}  // namespace

QX_EMChatMessageController::QX_EMChatMessageController(quint64 vcTypes, const QString &title, QWidget *parent)
    : QX_BaseViewController(parent), vcTitles(title), vcTypes_(vcTypes) {
    setHidesBottomBarWhenPushed(true);
    // A burst of messages can end in one run of takeArrivedMessages: hearMessage only queues and
    // requests, and the work object makes the call later, or at once through runNow.
    arrivals_ = new CoalescedWork([this] { takeArrivedMessages(); }, this);
}

// Registers the function that turns a QX_ChatOpening into a screen, so QX_MessageServers can open
// chats without naming this class. Chat type 1 makes a circle chat and every other value a person
// chat. Only the fields of the chosen kind are copied, so a circle chat gets no friendId from
// here; the conversation and chatOtherPart are copied for both.
void QX_EMChatMessageController::installAsChatScreen() {
    QX_MessageServers::setChatScreenFactory([](const QX_ChatOpening &opening) -> ViewController * {
        auto *chat = new QX_EMChatMessageController(opening.chatType == 1 ? 1 : 0, opening.title);
        if (opening.chatType == 1) {
            chat->groupId = opening.groupId;
            // The clamp comes before the cast because the field is unsigned: -1 would turn into
            // 18446744073709551615 instead of 0.
            chat->groupViewType = quint64(qMax(0, opening.groupViewType));
            chat->IMGroupId = opening.IMGroupId;
            chat->RuningPartPop = opening.runingPartPop;
        } else {
            chat->friendId = opening.friendId;
            chat->friendViewType = quint64(qMax(0, opening.friendViewType));
            chat->friendIcon = opening.friendIcon;
        }
        chat->brevanoConversation = opening.brevanoConversation;
        chat->chatOtherPart = opening.chatOtherPart;
        return chat;
    });
}

// Both views are created on demand and held by guarded pointers, so the delete does nothing for
// one that was never made or is already gone. The recipient picker is made without a parent and
// could outlive the screen if it were not deleted here. The observers go first, so no notification
// can reach a half-destroyed screen.
QX_EMChatMessageController::~QX_EMChatMessageController() {
    NotificationCenter::defaultCenter().removeObserver(this);
    delete msgInputView_.data();
    delete addressVC_.data();
}

QX_MessageServers *QX_EMChatMessageController::messageServers() {
    if (!messageServers_) {
        messageServers_ = new QX_MessageServers(this);
    }
    return messageServers_;
}

QX_SendMessageUtil *QX_EMChatMessageController::util() {
    if (!util_) {
        util_ = std::make_unique<QX_SendMessageUtil>();
    }
    return util_.get();
}

QX_ChatMessageHelper *QX_EMChatMessageController::messageHelper() {
    if (!messageHelper_) {
        messageHelper_ = std::make_unique<QX_ChatMessageHelper>();
    }
    return messageHelper_.get();
}

// The picker is kept between uses, but through a guarded pointer: once it has been destroyed, the
// next call makes a new one. Callers set the user block again on each use, because forwarding and
// sending a card share this one picker.
QX_UserBookController *QX_EMChatMessageController::addressVC() {
    if (!addressVC_) {
        addressVC_ = new QX_UserBookController(QX_UserBookController::PickRecipient);
    }
    return addressVC_;
}

QString QX_EMChatMessageController::singleConversationId() const {
    return QX_MessageFormat::accountForUserId(friendId);
}

// ---- opening -------------------------------------------------------------------------------------

bool QX_EMChatMessageController::takeFriendFromConversation() {
    // Only a person chat with a usable conversation id can change the friend. The result says
    // whether friendId really changed, so layoutSubviews redraws the navigation bar only then; a
    // conversation with the friend already set gives false.
    if (isCircleChat() || !brevanoConversation || !chatScreenHasText(brevanoConversation->conversationId())) {
        return false;
    }
    const QString peer = QX_MessageFormat::userIdForAccount(brevanoConversation->conversationId());
    if (peer == friendId) {
        return false;
    }
    friendId = peer;
    return true;
}

void QX_EMChatMessageController::viewDidLoad() {
    // A conversation handed in decides the friend before the title and the person button are
    // made from it.
    takeFriendFromConversation();
    // The base runs the hooks: the navigation bar, then the message list when the address data
    // is ready.
    QX_BaseViewController::viewDidLoad();
    AppDelegate *session = appDelegate();
    // While the address data is not ready the screen shows a waiting state instead of a list.
    // kRefreshMessageAction or the login block set in viewWillAppear brings it back through
    // beginLayoutLoginTypeSubviews.
    if (session && !QX_EMChatManager::showsChat(session->loginType, isCircleChat())) {
        addLoginTypeViewAction();
    }
    addNotification();
    // layoutSubviews may have run already inside the base call and chosen both values, perhaps
    // from a conversation handed in. These fallbacks fill only what is still unset and must not
    // replace that choice.
    if (conversationIds_.isEmpty()) {
        conversationIds_ = isCircleChat() ? IMGroupId : singleConversationId();
    }
    if (!conversation_) {
        conversation_ = QX_ChatMessageManager::defaultChatMessageManager()->getConversationWithConersationId(
            conversationIds_, vcTypes_ == 1 ? EMConversationTypeGroupChat : EMConversationTypeChat);
    }
}

void QX_EMChatMessageController::dataRequest() {
    // The conversation is got or created after the observers are in place (viewDidLoad).
}

void QX_EMChatMessageController::addNotification() {
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, QString::fromLatin1(Keyboard::kWillShowNotification),
                       [this](const Notification &note) { keyboardWillShown(note.userInfo); });
    center.addObserver(this, QString::fromLatin1(Keyboard::kWillHideNotification),
                       [this](const Notification &) { keyboardWillBeHidden(); });
    center.addObserver(this, kRefreshNavgationAction, [this](const Notification &) { configureNavigation(); });
    center.addObserver(this, kRefreshMessageAction, [this](const Notification &) { beginLayoutLoginTypeSubviews(); });
    center.addObserver(this, kResignFirstResponderAction, [this](const Notification &) {
        if (chatListView_) {
            chatListView_->tapRecognizerAction();
        }
    });
    // Heard also while another screen covers the chat: that screen goes with it.
    center.addObserver(this, QX_GroupManger::kLeftCircle, [this](const Notification &note) {
        if (isCircleChat() && note.userInfo.value(QStringLiteral("groupId")).toString() == IMGroupId) {
            closeForEndedCircle(note.userInfo.value(QStringLiteral("reason")).toInt());
        }
    });
}

// Closes the screen when its circle is gone, together with whatever lies above it. index starts as
// this screen's place in the stack and moves down to the circle's own screen if that lies below;
// the pop then goes to the screen under index. With a list, the circle and the chat stacked in
// that order, the chat is at 2, the circle at 1, and the pop ends at the list, 0.
void QX_EMChatMessageController::closeForEndedCircle(int reason) {
    NavigationController *nav = navigationController();
    const QList<ViewController *> stack = nav ? nav->viewControllers() : QList<ViewController *>();
    qsizetype index = stack.indexOf(this);
    // A screen under the chat that closes for the same cause (an event's detail, for the event's
    // circle) closes this one with it and says why once.
    for (qsizetype i = 0; i < index; ++i) {
        const auto *below = qobject_cast<const QX_BaseViewController *>(stack.at(i));
        if (below && below->closesForEndedCircle(IMGroupId, reason)) {
            return;
        }
    }
    // The circle's own screen under the chat (it opened the chat) shows a circle that is no
    // longer the user's: it goes too.
    for (qsizetype i = 0; i < index && !groupId.isEmpty(); ++i) {
        // The match is on groupId, not on the IMGroupId used above. A chat with an empty groupId
        // skips the search, or it could match a circle screen whose id is empty too.
        const auto *circle = qobject_cast<const QX_EMGropController *>(stack.at(i));
        if (circle && circle->groupId() == groupId) {
            index = i;
            break;
        }
    }
    // Without a navigation controller, or when the chat is not in its stack, index is -1, and at
    // the root it is 0. Either way there is no screen beneath to go back to, and the return also
    // keeps a null nav from being used below.
    if (index <= 0) {
        return;
    }
    // On the window: this screen is on its way out.
    if (QWidget *host = window()) {
        NoticeView::showText(host, reason == EMGroupLeaveReasonDestroyed ? kCircleDissolved : kNoLongerInCircle,
                             kChatScreenNoticeSeconds);
    }
    nav->popToViewController(stack.at(index - 1), true);
}

void QX_EMChatMessageController::beginLayoutLoginTypeSubviews() {
    AppDelegate *session = appDelegate();
    if (session && QX_EMChatManager::showsChat(session->loginType, isCircleChat())) {
        layoutSubviews();
    } else if (session) {
        addLoginTypeViewAction();
    }
}

void QX_EMChatMessageController::addLoginTypeViewAction() {
    AppDelegate *session = appDelegate();
    // Type 1 shows only the loading state; another type that cannot show the chat gets the status
    // view with this screen as its delegate. Callers must have a session, since it is used here
    // without a test.
    if (session->loginType == 1) {
        startLoading();
        return;
    }
    loginTypeView_ = new QX_EMloginTypeView(contentRect(), this);
    loginTypeView_->setDelegate(this);
    loginTypeView_->show();
    loginTypeView_->raise();
}

void QX_EMChatMessageController::_reqestIMDataWithmarkButtonAction() {
    startLoading();
    AppDelegate *session = appDelegate();
    const QX_EMChatManager::AddressDataUrls urls =
        QX_EMChatManager::addressDataUrls(ipChatAddress, session ? session->idUser : QString());
    messageServers()->reqestIMDataWithmarkButtonActionWithUserBookURLString(urls.userBookUrl, urls.groupListUrl,
                                                                           urls.shieldUrl, urls.shieldParameters);
}

void QX_EMChatMessageController::layoutSubviews() {
    AppDelegate *session = appDelegate();
    if (!session || !QX_EMChatManager::showsChat(session->loginType, isCircleChat())) {
        // Built by the opening state test once the address data is ready.
        return;
    }
    // The method can run again when messaging comes back, so the former list is deleted first. On
    // the first run the pointer is null and the delete does nothing.
    delete chatListView_.data();
    // Pictures that could not be had are asked for again by the rows made now.
    QX_EMChatLocalImage::forgetFailedAddresses();
    // A conversation handed in wins over the id built from IMGroupId or friendId.
    // takeFriendFromConversation then brings friendId in line, so that sends, calls and the title
    // go to the same person as the rows shown.
    QString c = isCircleChat() ? IMGroupId : singleConversationId();
    if (brevanoConversation && chatScreenHasText(brevanoConversation->conversationId())) {
        c = brevanoConversation->conversationId();
        conversation_ = brevanoConversation;
        if (takeFriendFromConversation()) {
            configureNavigation();
        }
    }
    session->currentChatGFId = c;
    conversationIds_ = c;
    messageNumber_ = kPageSize;
    const QList<EMMessagePtr> history =
        QX_ChatMessageManager::defaultChatMessageManager()->getHistoryChatMessageWithConversationId(c, messageNumber_);
    // Built again while the keyboard is up (messaging came back while the user types): the list
    // keeps above the raised bar.
    chatListView_ = new QX_EMChatMessageView(QRectF(listFrame()), isCircleChat() ? 1 : 0, history, this);
    chatListView_->setObjectName(QStringLiteral("chatListView"));
    chatListView_->setAutoFillBackground(false);
    chatListView_->setDelegate(this);
    // The blocks below hold a guarded pointer instead of this, so that a call that comes after the
    // screen is destroyed finds null and does nothing.
    QPointer<QX_EMChatMessageController> self(this);
    chatListView_->setCancleBlock([self] {
        if (self) {
            if (self->msgInputView_) {
                self->msgInputView_->resignKeyboardFirstResponder();
            }
            self->changeFrameAllScreen();
        }
    });
    chatListView_->show();
    if (loginTypeView_) {
        loginTypeView_->raise();
    }
    chatListView_->raise();
    if (msgInputView_) {
        msgInputView_->raise();
    }
    auto *header = new RefreshHeader([self] {
        if (self) {
            self->headerRefreshAction();
        }
    });
    chatListView_->chatTableView()->setRefreshHeader(header);
    chatListView_->chatTableView()->reloadData();
    scrollToLastRow(TableView::ScrollPosition::Bottom, false);
    // Once the screen is in front (a chat being opened is not yet).
    Dispatch::async([this, history] { sayIfReadMarksAreNotKept(history); }, this);
}

// A pull brings the page just older than the oldest row shown, above the rows that stay: counting
// the rows instead (the newest 30 more) lost the rows of messages that came while the chat was
// open, and brought nothing older until as many pulls had made up for them.
void QX_EMChatMessageController::headerRefreshAction() {
    if (!chatListView_) {
        return;
    }
    // The anchor is a message id rather than a row count. With no row left in the store, for
    // example in an empty list, the newest page is read instead.
    if (const EMMessagePtr oldest = oldestStoredRow()) {
        chatListView_->insertOlderMessages(
            conversation_->loadMessagesStartFromId(oldest->messageId, kPageSize, EMMessageSearchDirectionUp));
    } else {
        chatListView_->insertOlderMessages(
            QX_ChatMessageManager::defaultChatMessageManager()->getHistoryChatMessageWithConversationId(conversationIds_,
                                                                                                        kPageSize));
    }
    noteRowsHeld();
    if (RefreshHeader *header = chatListView_->chatTableView()->refreshHeader()) {
        header->endRefreshing();
    }
}

// Walks the rows from the top and returns the stored copy of the first one the store still knows.
// Rows that were never stored or have been deleted are skipped: with rows A, B, C and A gone from
// the store the result is B. Since null comes back without a conversation, a caller that gets a
// message may use conversation_ untested.
EMMessagePtr QX_EMChatMessageController::oldestStoredRow() const {
    if (!conversation_ || !chatListView_) {
        return nullptr;
    }
    for (const EMMessagePtr &row : chatListView_->datasource()) {
        if (row) {
            if (EMMessagePtr stored = conversation_->loadMessageWithId(row->messageId)) {
                return stored;
            }
        }
    }
    return nullptr;
}

// Reads again what the list should show, from its oldest stored row to the newest message, so that
// pages pulled in earlier stay. The oldest row is put in by hand and the read downwards adds what
// follows, with the largest int as its limit so that a long absence is not cut short. If no row is
// stored, the newest messageNumber_ messages are read.
QList<EMMessagePtr> QX_EMChatMessageController::rowsReadAgain() {
    const EMMessagePtr oldest = oldestStoredRow();
    if (!oldest) {
        return QX_ChatMessageManager::defaultChatMessageManager()->getHistoryChatMessageWithConversationId(
            conversationIds_, messageNumber_);
    }
    QList<EMMessagePtr> rows{oldest};
    rows += conversation_->loadMessagesStartFromId(oldest->messageId, std::numeric_limits<int>::max(),
                                                   EMMessageSearchDirectionDown);
    conversation_->markAllMessagesAsRead();
    return rows;
}

// Warns when a received message shown here is still unread in the store, which means that its mark
// was not kept. The check reads the stored copy, because the row in memory may say read while the
// store does not. The user's own messages are passed over, and the first hit ends the loop, so one
// notice stands for all.
void QX_EMChatMessageController::sayIfReadMarksAreNotKept(const QList<EMMessagePtr> &rows) {
    // The store's count first: a chat whose marks all stayed reads no row again.
    if (!conversation_ || conversation_->unreadMessagesCount() == 0) {
        return;
    }
    for (const EMMessagePtr &row : rows) {
        if (!row || row->direction != EMMessageDirectionReceive) {
            continue;
        }
        if (const EMMessagePtr stored = conversation_->loadMessageWithId(row->messageId); stored && !stored->isRead) {
            showNoticeView(kChatScreenReadNotKept);
            return;
        }
    }
}

// A short list still counts as a full page: with a page of 30, 12 rows give 30 and 75 rows give
// 75.
void QX_EMChatMessageController::noteRowsHeld() {
    if (chatListView_) {
        messageNumber_ = qMax(int(kPageSize), int(chatListView_->datasource().size()));
    }
}

// ---- the navigation bar ----------------------------------------------------------------------------

QString QX_EMChatMessageController::shownTitle() {
    const QString name = vcTypes_ == 1 ? messageHelper()->getFriendOrGroupShowNameWith(IMGroupId, 1)
                                       : messageHelper()->getFriendOrGroupShowNameWith(friendId, 0);
    return name.isEmpty() ? vcTitles : name;
}

// May run many times: the title and the geometry are set anew, while the button is made once and
// then reused. Without a navView the screen itself is the button's parent.
void QX_EMChatMessageController::configureNavigation() {
    if (titleLab) {
        titleLab->setText(shownTitle());
    }
    if (!navigationButton_) {
        navigationButton_ = new QPushButton(navView ? navView : static_cast<QWidget *>(this));
        navigationButton_->setObjectName(QStringLiteral("chatNavigationButton"));
        navigationButton_->setFlat(true);
        connect(navigationButton_, &QPushButton::clicked, this, [this] { detailFriendOrGroupMessageShow(); });
    }
    // On a screen 360 wide the button runs from 325 to 350, which leaves 10 free at the right
    // edge.
    navigationButton_->setGeometry(screenSize().width() - 35, 30, 25, 25);
    const QPixmap image = Images::named(isCircleChat() ? QStringLiteral("groupset") : QStringLiteral("friengset"));
    navigationButton_->setIcon(QIcon(image));
    navigationButton_->setIconSize(QSize(25, 25));
    // No person screen for the system, nor for an address outside this system's accounts.
    navigationButton_->setVisible(!(friendId == QLatin1String("0") || friendId == QLatin1String("-1") ||
                                    QX_MessageFormat::isAddress(friendId)));
    navigationButton_->raise();
}

void QX_EMChatMessageController::detailFriendOrGroupMessageShow() {
    if (fileMessageShow_) {
        delete fileMessageShow_.data();
        return;
    }
    if (isCircleChat()) {
        auto *circle = new QX_EMGropController(int(groupViewType));
        circle->setGroupId(groupId);
        circle->setIfChatVCPush(true);
        circle->setRunningVCPush(RuningPartPop);
        pushController(circle);
        return;
    }
    auto *person = new QX_EMFriendController(int(friendViewType));
    person->setFriendId(friendId);
    if (friendViewType == 2 || friendViewType == 3) {
        person->setGroupId(groupId);
    }
    person->setIfChatVCPush(true);
    pushController(person);
}

void QX_EMChatMessageController::configureNavigationWhenAMessageShowWithMessage(const EMMessagePtr &message) {
    if (!message) {
        return;
    }
    // What the message says of its sender is in the stores by now: the title names them as the
    // conversation list does.
    if (titleLab) {
        titleLab->setText(shownTitle());
    }
}

// An open document takes the first press, which closes it and does nothing else. After that
// chatOtherPart decides how far back to go, one screen or to the root, and the notification is
// posted once the pop has been asked for.
void QX_EMChatMessageController::backClick() {
    if (fileMessageShow_) {
        delete fileMessageShow_.data();
        return;
    }
    if (NavigationController *nav = navigationController()) {
        if (chatOtherPart) {
            nav->popViewController(true);
        } else {
            nav->popToRootViewController(true);
        }
    }
    NotificationCenter::defaultCenter().post(kMarkMessageAsRead);
}

// ---- appearing and disappearing ------------------------------------------------------------------

void QX_EMChatMessageController::viewWillAppear(bool animated) {
    QX_BaseViewController::viewWillAppear(animated);
    QPointer<QX_EMChatMessageController> self(this);
    // The input view is set up from the event loop, after this call has returned, and not in the
    // middle of the appearance. The guard covers a screen that is destroyed in between.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self) {
                self->addKeyBaondToFriendMessageViewController();
            }
        },
        Qt::QueuedConnection);
    if (msgInputView_) {
        msgInputView_->resignKeyboardFirstResponder();
    }
    if (covered_) {
        covered_ = false;
        catchUpAfterCover();
    }
    // The flag is taken and cleared in one step. Coming back from the whole text of a message
    // keeps the place in the list; other returns go to the last row.
    if (!std::exchange(readingWholeText_, false)) {
        scrollToLastRow(TableView::ScrollPosition::Bottom, false);
    }
    laodDataAction();
    QX_CallManger::defaultCallManger()->setRefreshChatBlock([self](const EMMessagePtr &message) {
        if (!self || !message || !self->chatListView_ || message->to != self->conversationIds_) {
            return;
        }
        self->hearMessage(message);
    });
    messageServers()->setLoginTypeBlock([self] {
        if (self) {
            self->stopLoading();
            self->beginLayoutLoginTypeSubviews();
        }
    });
}

// Makes the input view on the first call and only lowers its keyboard on later ones; raising it
// and naming the delegate of the more panel happen each time. It is given the circle's id or the
// friend's at creation, so friendId must be settled before.
void QX_EMChatMessageController::addKeyBaondToFriendMessageViewController() {
    if (msgInputView_) {
        msgInputView_->resignKeyboardFirstResponder();
    } else {
        msgInputView_ = MessageInputView::shareMessageInputView(isCircleChat() ? IMGroupId : friendId,
                                                                isCircleChat() ? 1 : 0, {}, this);
        msgInputView_->setDelegate(this);
        QPointer<QX_EMChatMessageController> self(this);
        msgInputView_->setVoicBtBlock([self](const QString &) {
            if (self) {
                self->setListFrame(0, false);
                self->scrollToLastRow(TableView::ScrollPosition::Top, false);
            }
        });
        // The height arrives as text and becomes the space the list gives up at the bottom. Text
        // that is no number converts to 0, which gives the list its full height back.
        msgInputView_->addMsgViewHBlock([self](const QString &height) {
            if (self) {
                self->setListFrame(height.toDouble(), false);
                self->scrollToLastRow(TableView::ScrollPosition::Top, false);
            }
        });
        msgInputView_->show();
    }
    msgInputView_->raise();
    msgInputView_->showKeyWindow();
    if (MessageInputViewAddMore *more = msgInputView_->keyboardViewAddMore()) {
        more->setDelegae(this);
    }
}

// Claims the listener's two hooks. Both are set whatever the kind of chat, and each turns away
// messages not meant for this screen: a person chat matches the sender's account, a circle chat
// the receiver, since the sender of a circle message is a member and not the circle.
void QX_EMChatMessageController::laodDataAction() {
    QPointer<QX_EMChatMessageController> self(this);
    QX_ChatMessageManager *listener = QX_ChatMessageManager::defaultChatMessageManager();
    listener->setRefreshSingleBlock([self](const EMMessagePtr &message) {
        if (!self || !message || self->isCircleChat() || message->from != self->singleConversationId()) {
            return;
        }
        self->hearMessage(message);
    });
    listener->setRefreshGroupBlock([self](const EMMessagePtr &message) {
        if (!self || !message || !self->isCircleChat() || message->to != self->IMGroupId) {
            return;
        }
        self->hearMessage(message);
    });
}

// Nothing is shown yet: the message waits in arrived_, so that several coming together can be
// marked, shown and scrolled to in one go.
void QX_EMChatMessageController::hearMessage(const EMMessagePtr &message) {
    arrived_.append(message);
    arrivals_->request();
}

void QX_EMChatMessageController::takeArrivedMessages() {
    // The queue is emptied before any work, so a message that comes in while this runs lands in a
    // fresh queue and is neither lost nor handled twice. A run with nothing waiting ends at the
    // next test.
    const QList<EMMessagePtr> arrived = std::exchange(arrived_, {});
    if (arrived.isEmpty()) {
        return;
    }
    if (conversation_) {
        QStringList ids;
        ids.reserve(arrived.size());
        for (const EMMessagePtr &message : arrived) {
            ids.append(message->messageId);
        }
        // Read before the badge is counted again. Nothing marked: none of them is stored, or the
        // disk refused the marks.
        if (conversation_->markMessagesAsReadWithIds(ids)) {
            if (AppDelegate *session = appDelegate()) {
                session->setNeedsUnreadMessageCount();
            }
        } else {
            sayIfReadMarksAreNotKept(arrived);
        }
    }
    if (isCircleChat()) {
        const QString name = messageHelper()->getGroupShowNameWith(IMGroupId);
        if (!name.isEmpty() && titleLab) {
            titleLab->setText(name);
        }
    } else {
        configureNavigationWhenAMessageShowWithMessage(arrived.last());
    }
    if (chatListView_) {
        // Row first, then the revocation: a notice is handed to the list like any other message
        // and then takes away the one it names.
        for (const EMMessagePtr &message : arrived) {
            chatListView_->reloadTableViewWithMessage(message);
            dropRevokedMessage(message);
        }
    }
    noteRowsHeld();
    reloadTableViewAndScrollToBottom();
}

// A text message counts as a revocation only if textKindOf says so and its extension names another
// message under "msgId". A notice that names itself is ignored, or it would remove its own row.
void QX_EMChatMessageController::dropRevokedMessage(const EMMessagePtr &message) {
    const EMTextMessageBody *body = message->bodyAs<EMTextMessageBody>();
    if (!body || QX_EMChatMessageRules::textKindOf(message) != QX_EMChatMessageRules::TextKind::Revoke) {
        return;
    }
    const QString revokedId = message->ext.value(QStringLiteral("msgId")).toString();
    if (revokedId.isEmpty() || revokedId == message->messageId) {
        return;
    }
    // The list follows the store: a notice whose message is still stored (anyone can send a text
    // that looks like a notice) takes nothing away.
    if (conversation_ && conversation_->loadMessageWithId(revokedId)) {
        return;
    }
    chatListView_->removeMessagesWithId(revokedId);
}

// While covered the screen hears no new message (its hooks are the listener's one pair, which
// the screen on top may take): back in front it reads its messages again, which marks them read,
// and is the open chat again for the notices.
void QX_EMChatMessageController::catchUpAfterCover() {
    AppDelegate *session = appDelegate();
    // Nothing to catch up on until a list exists and the chat may be shown; layoutSubviews reads
    // the store itself when it builds one. Further down, the unread total is counted after
    // rowsReadAgain, because that call changes the marks the count is made from.
    if (!chatListView_ || !session || !QX_EMChatManager::showsChat(session->loginType, isCircleChat())) {
        return;
    }
    session->currentChatGFId = conversationIds_;
    const QList<EMMessagePtr> rows = rowsReadAgain();
    chatListView_->reloadTableViewWithMessageArray(rows);
    noteRowsHeld();
    session->setupUnreadMessageCount();
    sayIfReadMarksAreNotKept(rows);
}

void QX_EMChatMessageController::viewWillDisappear(bool animated) {
    // What came this turn is the open chat's, read and shown, before the chat is covered.
    arrivals_->runNow();
    QX_BaseViewController::viewWillDisappear(animated);
    covered_ = true;
    // The screen now on top tells why this one is covered. For the whole text reader,
    // viewWillAppear later leaves the scroll position alone.
    NavigationController *navigation = navigationController();
    readingWholeText_ =
        navigation && qobject_cast<QX_ChatWholeTextController *>(navigation->topViewController()) != nullptr;
    AppDelegate *session = appDelegate();
    if (session) {
        // From here on no chat counts as the open one, and the two hooks are emptied so that later
        // messages do not reach a covered list. catchUpAfterCover makes up for them.
        session->currentChatGFId = QString(QLatin1String(""));
    }
    QX_ChatMessageManager *listener = QX_ChatMessageManager::defaultChatMessageManager();
    listener->setRefreshGroupBlock({});
    listener->setRefreshSingleBlock({});
    if (messageServers_) {
        messageServers_->setLoginTypeBlock({});
    }
    cancleKeyBoardAction();
    if (session) {
        session->setupUnreadMessageCount();
    }
}

// ---- keyboard and layout ---------------------------------------------------------------------------

QRect QX_EMChatMessageController::listFrame() const {
    const QRect content = contentRect();
    // With content 700 high, a keyboard of 300 and the bar of 49 the list gets 351. In a small
    // window the result could fall below zero, and qMax then gives a height of 0.
    return {0, content.top(), content.width(),
            qMax(0, int(qRound(content.height() - listBottomTaken_ - kChatScreenInputBarHeight)))};
}

// The space taken is kept even while there is no list, so a list built later in layoutSubviews
// starts with the right height. Changes of height should go through here, which keeps
// listBottomTaken_ and the geometry in step.
void QX_EMChatMessageController::setListFrame(double bottomTaken, bool animated) {
    listBottomTaken_ = bottomTaken;
    if (!chatListView_) {
        return;
    }
    const QRect frame = listFrame();
    if (animated) {
        ViewAnimation::animate(chatListView_, "geometry", frame, kChatScreenSlideMs);
    } else {
        chatListView_->setGeometry(frame);
    }
}

void QX_EMChatMessageController::scrollToLastRow(TableView::ScrollPosition position, bool animated) {
    if (!chatListView_ || chatListView_->datasource().isEmpty()) {
        return;
    }
    // The table is brought up to date before it is asked for the last row: 20 messages make row 19
    // the target. An empty list returned above, as its last row would be -1.
    chatListView_->updateTableView();
    chatListView_->chatTableView()->scrollToRow(IndexPath{0, int(chatListView_->datasource().size()) - 1}, position,
                                                animated);
}

void QX_EMChatMessageController::keyboardWillShown(const QVariantMap &userInfo) {
    // Only the keyboard over this screen's window takes room from the list. A text field of
    // another window (the album's file dialog) brings one up in that window, and that window
    // takes it along when it closes, with no hide to give the room back.
    if (Keyboard::shared().window() != window()) {
        return;
    }
    const QRect end = userInfo.value(QString::fromLatin1(Keyboard::kFrameEndUserInfoKey)).toRect();
    setListFrame(end.height(), false);
    if (chatListView_ && chatListView_->datasource().size() >= 2) {
        scrollToLastRow(TableView::ScrollPosition::Bottom, true);
    }
}

void QX_EMChatMessageController::keyboardWillBeHidden() { changeFrameAllScreen(); }

// Gives the list its full height and then scrolls; the other way round the last row would be
// placed for the old height.
void QX_EMChatMessageController::changeFrameAllScreen() {
    setListFrame(0, false);
    scrollToLastRow(TableView::ScrollPosition::Bottom, true);
}

// Unlike changeFrameAllScreen this does not scroll to the end, so a tap on a bubble leaves the
// user where they were reading.
void QX_EMChatMessageController::cancleKeyBoardAction() {
    if (msgInputView_) {
        msgInputView_->resignKeyboardFirstResponder();
    }
    setListFrame(0, false);
}

void QX_EMChatMessageController::reloadTableViewAndScrollToBottom() {
    if (!chatListView_) {
        return;
    }
    chatListView_->updateTableView();
    scrollToLastRow(TableView::ScrollPosition::Bottom, true);
}

// ---- sending -------------------------------------------------------------------------------------

QX_MessageUtilModel QX_EMChatMessageController::receiverModel() const {
    QX_MessageUtilModel model = QX_MessageUtilModel::init();
    if (isCircleChat()) {
        model.setCircleMessageExtionWithIMGropId(IMGroupId);
    } else {
        model.setSingleMessageExtionWithFriendId(friendId);
    }
    return model;
}

// Sends one message and mirrors its state in the list. The three blocks each hand the message to
// the list, if there is one, and then scroll to the end. kind is worked out before the send and
// copied into the block that records pictures. A screen without a list has nothing to draw, but
// the send goes out regardless.
void QX_EMChatMessageController::messageSendWithChatType(qint64 chatType, qint64 messageType,
                                                         const QX_MessageUtilModel &model) {
    // The blocks keep the screen until they have run: a screen closed during a send goes after.
    QPointer<QX_EMChatMessageController> self(this);
    const int kind = isCircleChat() ? 1 : 0;
    util()->sendMessageWithChatType(
        chatType, messageType, model,
        [self, kind](const QVariantMap &, const EMMessagePtr &message) {
            if (!self || !self->chatListView_) {
                return;
            }
            self->chatListView_->reloadTableViewWithMessage(message);
            self->reloadTableViewAndScrollToBottom();
            if (message && std::holds_alternative<EMImageMessageBody>(message->body)) {
                self->messageHelper()->addImageToImageArrayWithMessage(message, kind);
            }
        },
        [self](const QVariantMap &, const EMMessagePtr &message) {
            if (!self) {
                return;
            }
            // The list holds the message already: its row shows the failure again.
            if (self->chatListView_ && message) {
                self->chatListView_->reloadTableViewWithMessage(message);
            }
            self->reloadTableViewAndScrollToBottom();
        },
        [self](const QVariantMap &, const EMMessagePtr &message) {
            if (!self || !self->chatListView_) {
                return;
            }
            self->chatListView_->reloadTableViewWithMessage(message);
            self->reloadTableViewAndScrollToBottom();
        });
}

void QX_EMChatMessageController::messageInputViewSendMsg(MessageInputView *, const EMMessagePtr &message,
                                                         const QString &, const QVariantMap &) {
    if (chatListView_ && message) {
        chatListView_->reloadTableViewWithMessage(message);
    }
    reloadTableViewAndScrollToBottom();
}

void QX_EMChatMessageController::sendMessageAndRefreshTableView() {
    // A send changed its message in place; only the rows on screen show it now, and every other
    // row is drawn from its message when it comes into view.
    if (chatListView_) {
        chatListView_->reloadVisibleRows();
    }
}

void QX_EMChatMessageController::showSendMessageErrorAction(const EMMessagePtr &) { sendMessageAndRefreshTableView(); }

void QX_EMChatMessageController::sendFMTMessageWithTitle(const QString &title, const QString &subTitle,
                                                         const QString &image, const QString &url,
                                                         const QString &friendIdToSend) {
    const QX_MessageUtilModel model =
        QX_SendMessageUtil::getFMTMessageWithTitle(title, subTitle, image, url, friendIdToSend, 0, 2);
    messageSendWithChatType(0, 6, model);
}

// Looks a person up, fills the given screen with the answer and hands it to pushBlock. An answer
// with no usable person runs fail, just as a refused look-up does. A null screen, or one destroyed
// before an accepted answer, ends without either block, so a caller must not count on hearing back
// in those cases.
void QX_EMChatMessageController::pushFromOtherController(QX_EMChatMessageController *screen, const QString &url,
                                                         std::function<void(QX_EMChatMessageController *)> pushBlock,
                                                         std::function<void()> fail, const QString &title,
                                                         const QString &subTitle, const QString &image,
                                                         const QString &linkUrl, bool sendMessage) {
    if (!screen) {
        return;
    }
    // The look-up object is owned by the screen, so it lives as long as the screen does or until
    // the next request replaces it.
    screen->contactServers_ = std::make_unique<QX_EMSettingServers>();
    QPointer<QX_EMChatMessageController> target(screen);
    screen->contactServers_->requestEMFriendControllerWithUrl(
        url,
        [target, pushBlock, fail, title, subTitle, image, linkUrl, sendMessage](const QList<QX_UserBookEntity> &rows) {
            if (!target) {
                return;
            }
            // An accepted look-up that names nobody (no "data", an empty object or list) is a
            // failure: a chat with nobody, and a blank user-book row, help no one.
            if (rows.isEmpty() || !chatScreenHasText(rows.first().userId)) {
                if (fail) {
                    fail();
                }
                return;
            }
            QX_UserBookEntity row = rows.first();
            if (!chatScreenHasText(row.disturb)) {
                row.disturb = QStringLiteral("0");
            }
            QX_EMUserBookDB::defaultUserBookDB()->insertUserBookEntity(row);
            // What the server said of them names them in this chat and wherever else they show.
            QX_PersonNames::keepLookUpAnswer(row.userId, row);
            // These fields must be set before the card is sent and before pushBlock, since the
            // screen makes its title and conversation from them when it loads. isFriends "1" gives
            // view type 0 and any other text 1; chatOtherPart makes the back button go back one
            // screen only.
            target->friendId = row.userId;
            target->friendIcon = row.userImageString();
            target->vcTitles = row.userNameString();
            target->friendViewType = row.isFriends == QLatin1String("1") ? 0 : 1;
            target->chatOtherPart = true;
            if (sendMessage) {
                target->sendFMTMessageWithTitle(title, subTitle, image, linkUrl, row.userId);
            }
            if (pushBlock) {
                pushBlock(target);
            }
        },
        [fail](const QString &) {
            if (fail) {
                fail();
            }
        });
}

void QX_EMChatMessageController::installContactRoad() {
    // Lets other screens open a chat from a look-up address without knowing this class. The chat
    // screen is made at once but pushed only when the answer is in; a card, if given, is sent to
    // the person found before the push.
    QX_ContactRoad::setChatEntry([](ViewController *from, const QString &lookUpUrl,
                                    const std::optional<QX_ContactRoad::Card> &card, std::function<void()> opened,
                                    std::function<void()> fail) {
        QPointer<ViewController> origin(from);
        auto *chat = new QX_EMChatMessageController(0, QString());
        // The screen lives until it is pushed; a look-up that fails, or outlives the screen it
        // started from, deletes it.
        QPointer<QX_EMChatMessageController> pending(chat);
        const QX_ContactRoad::Card shown = card.value_or(QX_ContactRoad::Card{});
        pushFromOtherController(
            chat, lookUpUrl,
            [origin, opened](QX_EMChatMessageController *screen) {
                // The stack is asked for at the time of the answer, because the starting screen
                // may have been closed or popped meanwhile. In that case the new screen is thrown
                // away and neither opened nor fail is called. Otherwise opened runs before the
                // push, so the caller can finish its own work first.
                NavigationController *navigation = origin ? origin->navigationController() : nullptr;
                if (!navigation) {
                    screen->deleteLater();
                    return;
                }
                if (opened) {
                    opened();
                }
                navigation->pushViewController(screen, true);
            },
            [pending, fail] {
                // The deletion is put off with deleteLater because this runs inside a block of the
                // look-up object, which the chat screen itself owns.
                if (pending) {
                    pending->deleteLater();
                }
                if (fail) {
                    fail();
                }
            },
            shown.title, shown.subTitle, shown.image, shown.linkUrl, card.has_value());
    });
}

// ---- the more panel ----------------------------------------------------------------------------------

void QX_EMChatMessageController::addMoreItemClick(QX_KitButton *button) {
    // A null button gives tag 0, which matches no item and does nothing more than lower the
    // keyboard.
    runMoreItemWithTag(button ? UIView_Common::tag(button) : 0);
}

void QX_EMChatMessageController::runMoreItemWithTag(qint64 tag) {
    cancleKeyBoardAction();
    if (msgInputView_) {
        msgInputView_->resignKeyboardFirstResponder();
    }
    // Tag 8 depends on the kind of chat: a circle gets the card picker there and a person chat the
    // file centre. Tag 7 is the card in both. Unknown tags do nothing here.
    switch (tag) {
    case 1: takePhotoAction(); break;
    case 2: takePictureAction(); break;
    case 3: takePositionAction(); break;
    case 4: takeSmallVidoicAction(); break;
    case 5: takeAcallVoiceAction(); break;
    case 6: takeAcallVideoAction(); break;
    case 7: takeCardAction(); break;
    case 8:
        if (isCircleChat()) {
            takeCardAction();
        } else {
            takefileAction();
        }
        break;
    default: break;
    }
}

void QX_EMChatMessageController::takePhotoAction() {
    auto *picker = new QX_PhotoViewController(QX_PhotoViewController::Camera, 1, this);
    picker->setDelegate(this);
    picker->presentPhotoViewController();
}

void QX_EMChatMessageController::takePictureAction() {
    auto *picker = new QX_PhotoViewController(QX_PhotoViewController::Album, 1, this);
    picker->setDelegate(this);
    picker->presentPhotoViewController();
}

QX_PositionViewController *QX_EMChatMessageController::positionVC() {
    // The pointer is null before the first pick and again once a popped picker has been destroyed.
    // A new picker is then made and given the last position and address, so the user does not
    // start over; only values reported through the keep block survive.
    if (!positionVC_) {
        positionVC_ = new QX_PositionViewController;
        positionVC_->latd = pickedLatitude_;
        positionVC_->longt = pickedLongitude_;
        positionVC_->positionName = pickedAddress_;
        QPointer<QX_EMChatMessageController> self(this);
        // A popped screen goes away: what it located is kept here for the next pick.
        positionVC_->setKeepPosition([self](double latitude, double longitude, const QString &address) {
            if (self) {
                self->pickedLatitude_ = latitude;
                self->pickedLongitude_ = longitude;
                self->pickedAddress_ = address;
            }
        });
    }
    return positionVC_;
}

void QX_EMChatMessageController::takePositionAction() {
    QX_PositionViewController *picker = positionVC();
    picker->setDelegate(this);
    pushController(picker);
}

void QX_EMChatMessageController::takeSmallVidoicAction() {
    auto *recorder = new QX_RecordVideoViewController;
    recorder->setDelegate(this);
    presentViewController(recorder, true);
}

void QX_EMChatMessageController::takeAcallVoiceAction() {
    const QX_UserBookEntity row = QX_EMUserBookDB::defaultUserBookDB()->getOneUserBookModelWithUserId(friendId);
    QX_CallManger::defaultCallManger()->getAcallVoiceActionWithFriendId(
        QVariantMap{{QStringLiteral("friendId"), friendId},
                    {QStringLiteral("friendIconUS"), row.userImageString()},
                    {QStringLiteral("friendName"), shownTitle()}});
}

void QX_EMChatMessageController::takeAcallVideoAction() {
    QX_CallManger::defaultCallManger()->getAcallVideoActionWithUserDict(
        QVariantMap{{QStringLiteral("friendId"), friendId},
                    {QStringLiteral("friendIconUS"), friendIcon},
                    {QStringLiteral("friendName"), shownTitle()}});
}

void QX_EMChatMessageController::takeCardAction() {
    QPointer<QX_EMChatMessageController> self(this);
    QX_UserBookController *picker = addressVC();
    // The person or circle picked is the content of the card; the receiver stays the open chat,
    // given by friendId, chatType and IMGroupId. The side that was not picked is passed as an
    // empty entity. The picker is popped after the send has been started.
    picker->setUserBlock([self](const std::optional<QX_UserBookEntity> &person, QX_UserBookController *from, int kind,
                                const std::optional<QX_EMGroupEntity> &circle) {
        if (!self) {
            return;
        }
        AppDelegate *session = self->appDelegate();
        const QX_MessageUtilModel model = QX_SendMessageUtil::getMessageUtilModelWithUserEntity(
            person.value_or(QX_UserBookEntity{}), self->friendId, self->chatType(), circle.value_or(QX_EMGroupEntity{}),
            self->IMGroupId, session ? session->idUser : QString(), kind);
        self->messageSendWithChatType(self->chatType(), 0, model);
        if (from && from->navigationController()) {
            from->navigationController()->popViewController(true);
        }
    });
    if (NavigationController *nav = navigationController()) {
        nav->pushViewController(picker, true);
    }
}

void QX_EMChatMessageController::takefileAction() {
    auto *centre = QX_EMFileCenterController::initWithVC(this);
    centre->setFriendId(friendId);
    pushController(centre);
}

void QX_EMChatMessageController::getImageArray(const QList<QX_PhotoDataModel> &imageArr) {
    // Each picture becomes a message of its own with a fresh model, so three pictures make three
    // sends, started in the order of the list.
    for (const QX_PhotoDataModel &photo : imageArr) {
        QX_MessageUtilModel model = receiverModel();
        model.imgData = photo.imgData;
        messageSendWithChatType(chatType(), 1, model);
    }
}

void QX_EMChatMessageController::getPositionLatitude(double latitude, double longitude, const QString &address) {
    QX_MessageUtilModel model = receiverModel();
    model.latitude = latitude;
    model.longitude = longitude;
    model.address = address;
    messageSendWithChatType(chatType(), 4, model);
}

void QX_EMChatMessageController::getRecordVideoPath(const QString &path, const QString &displayName) {
    QX_MessageUtilModel model = receiverModel();
    model.loaclPath = path;
    model.displayName = displayName;
    messageSendWithChatType(chatType(), 3, model);
}

// ---- resend --------------------------------------------------------------------------------------

void QX_EMChatMessageController::_statusButtonAction(IndexPathButton *button) { defeatBtnClick(button); }

// Keeps the failed message until the alert is answered, so the answer does not depend on the
// button still standing for the same row. A null button leaves no message, and confirming then
// does nothing.
void QX_EMChatMessageController::defeatBtnClick(IndexPathButton *button) {
    defeatIndexPathBtn_ = button;
    defeatMessage_ = button ? button->message() : EMMessagePtr();
    auto *alert = AlertController::alertControllerWithTitle(kChatScreenResendTitle, kChatScreenResendMessage);
    QPointer<QX_EMChatMessageController> self(this);
    alert->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel, [self] {
        if (self) {
            self->alertViewClickedButtonAtIndex(0);
        }
    });
    alert->addAction(QStringLiteral("确定"), AlertController::ActionStyle::Default, [self] {
        if (self) {
            self->alertViewClickedButtonAtIndex(1);
        }
    });
    presentViewController(alert, true);
}

// Sends the kept message again as the same object, so nothing is added to the list here. The
// visible rows are drawn once straight away, and again with a scroll to the end when the result is
// in, whether it worked or failed.
void QX_EMChatMessageController::alertViewClickedButtonAtIndex(int index) {
    if (index != 1 || !defeatMessage_) {
        return;
    }
    QPointer<QX_EMChatMessageController> self(this);
    EMClient *client = EMClient::sharedClient();
    if (client && client->chatManager()) {
        client->chatManager()->resendMessage(defeatMessage_, {}, [self](const EMMessagePtr &, const EMErrorOpt &) {
            if (self) {
                self->sendMessageAndRefreshTableView();
                self->reloadTableViewAndScrollToBottom();
            }
        });
    }
    sendMessageAndRefreshTableView();
}

// ---- bubble actions ------------------------------------------------------------------------------

void QX_EMChatMessageController::_tableView(TableView *, const IndexPath &) { cancleKeyBoardAction(); }

void QX_EMChatMessageController::_copyTextMessageWithMsgText(const QString &text) {
    QGuiApplication::clipboard()->setText(text);
    showNoticeView(kChatScreenCopied);
}

// Forwards a message to whoever is picked. A picked person makes it a person chat, type 0; with
// none the circle is used, type 1. The target may be another conversation, so the three blocks go
// through refreshMessage instead of adding the row directly. The block captures the message, so it
// is still at hand when the pick is made.
void QX_EMChatMessageController::_forwardMessageWithMsg(const EMMessagePtr &message) {
    QPointer<QX_EMChatMessageController> self(this);
    QX_UserBookController *picker = addressVC();
    picker->setUserBlock([self, message](const std::optional<QX_UserBookEntity> &person, QX_UserBookController *from,
                                         int, const std::optional<QX_EMGroupEntity> &circle) {
        if (!self) {
            return;
        }
        const qint64 c = person ? 0 : 1;
        const QX_MessageUtilModel model = person ? QX_SendMessageUtil::getMessageUtilModelChatType(0, *person)
                                                 : QX_SendMessageUtil::getMessageUtilModelChatType(
                                                       1, circle.value_or(QX_EMGroupEntity{}));
        self->util()->forwardMessageWithChatType(
            c, message, model,
            [self](const QVariantMap &, const EMMessagePtr &sent) {
                if (!self) {
                    return;
                }
                self->refreshMessage(sent);
                if (sent && std::holds_alternative<EMImageMessageBody>(sent->body)) {
                    self->messageHelper()->addImageToImageArrayWithMessage(sent,
                                                                           sent->chatType != EMChatTypeChat ? 1 : 0);
                }
            },
            [self](const QVariantMap &, const EMMessagePtr &sent) {
                if (self) {
                    self->refreshMessage(sent);
                }
            },
            [self](const QVariantMap &, const EMMessagePtr &sent) {
                if (self) {
                    self->refreshMessage(sent);
                }
            });
        if (from && from->navigationController()) {
            from->navigationController()->popViewController(true);
        }
    });
    if (NavigationController *nav = navigationController()) {
        nav->pushViewController(picker, true);
    }
}

// Shows a forwarded message only if it went to the conversation open here; one sent elsewhere
// would otherwise appear among these rows.
void QX_EMChatMessageController::refreshMessage(const EMMessagePtr &message) {
    if (!message || !chatListView_ || message->to != conversationIds_) {
        return;
    }
    chatListView_->reloadTableViewWithMessage(message);
    reloadTableViewAndScrollToBottom();
}

// The store comes first: only when it reports the deletion does the row go, so the list does not
// hide a message that would be back at the next reading.
void QX_EMChatMessageController::_deleteMessageWithMsg(const EMMessagePtr &message, const IndexPath &) {
    if (!chatListView_ || !QX_ChatMessageManager::defaultChatMessageManager()->deleteHistoryChatMessageWithConversationId(
                              conversationIds_, message)) {
        return;
    }
    chatListView_->removeMessagesWithId(message->messageId);
}

// In a person chat friendId is the answer, whatever account the icon names. A circle chat opened
// through the factory gets no friendId there, so the account of the tapped member is turned into a
// user id.
void QX_EMChatMessageController::_FriendiconTapActionWithMessageFriendId(const QString &account) {
    const QString personId =
        chatScreenHasText(friendId) ? friendId : QX_MessageFormat::userIdForAccount(account);
    QPointer<QX_EMChatMessageController> self(this);
    messageTap()->pushToFriendId(personId, this, [self] {
        if (self) {
            self->showNoticeView(kChatScreenSelfAvatar);
        }
    });
}

// ---- taps ------------------------------------------------------------------------------------------

QX_MessageClickHandle *QX_EMChatMessageController::messageTap() {
    // Made at first use rather than in the constructor, because conversation_ is set only while
    // the screen loads.
    if (!messageTap_) {
        messageTap_ = new QX_MessageClickHandle(conversation_, this);
    }
    return messageTap_;
}

void QX_EMChatMessageController::_messageCellClicked(EMMessagePtr message, QX_EMChatMessageTableViewCell *cell) {
    // A class card's sign-in prompt goes to the hub, which checks that a system account sent it.
    if (QX_EMChatManager::defaultQX_EMChatManager()->uploadPostionWithVCForRichMediaMessage(this, message)) {
        return;
    }
    // Only what the hub turned down gets here. The click handler is given the id of the open chat,
    // and its last block tells the user that their own card cannot be opened.
    AppDelegate *session = appDelegate();
    QPointer<QX_EMChatMessageController> self(this);
    messageTap()->messageCellClicked(message, this, session ? session->idUser : QString(),
                                     isCircleChat() ? IMGroupId : friendId, cell, [self] {
                                         if (self) {
                                             self->showNoticeView(kChatScreenOwnCard);
                                         }
                                     });
}

void QX_EMChatMessageController::_playVideoMsg(EMMessagePtr message, QX_EMChatMessageTableViewCell *cell) {
    _messageCellClicked(std::move(message), cell);
}

void QX_EMChatMessageController::_downloadFile(quint64 fileType, EMMessagePtr message,
                                               QX_EMChatMessageTableViewCell *cell) {
    _messageTapActionWith(fileType, std::move(message), cell);
}

void QX_EMChatMessageController::_messageCellShown(QX_EMChatMessageTableViewCell *cell) {
    // messageTap_ is read directly: showing a row need not create the handler, and before its
    // first use there is nothing to tell it.
    if (messageTap_) {
        messageTap_->cellShown(cell);
    }
}

void QX_EMChatMessageController::_messageTapActionWith(quint64 fileType, EMMessagePtr message,
                                                       QX_EMChatMessageTableViewCell *) {
    cancleKeyBoardAction();
    QPointer<QX_EMChatMessageController> self(this);
    // One reload serves three of the handler's blocks: whatever changed on the message, the rows
    // in view are drawn again. The last block instead carries a text for the user.
    const auto reload = [self] {
        if (self && self->chatListView_) {
            self->chatListView_->reloadVisibleRows();
        }
    };
    messageTap()->fileMsgClicked(
        message, this, fileType, reload, reload, [reload](const QString &) { reload(); },
        [self](const QString &text) {
            if (self) {
                self->showNoticeView(text);
            }
        });
}

// Covers the chat with a document. One overlay is kept at a time, so a former one is deleted
// before the new one is made, and fileMessageShow_ lets backClick and the navigation button find
// it. Type 4 is shown as text and type 7 as a picture; another type gives an empty white page.
void QX_EMChatMessageController::loadDocument(const QString &path, QWidget *view, quint64 fileType) {
    Q_UNUSED(view)
    const QSize screen = screenSize();
    delete fileMessageShow_.data();
    auto *overlay = new QWidget(this);
    overlay->setObjectName(QStringLiteral("fileMessageShow"));
    overlay->setGeometry(contentRect());
    overlay->setAutoFillBackground(true);
    QPalette palette = overlay->palette();
    palette.setColor(QPalette::Window, fileType == 4 ? QColor(237, 236, 243) : QColor(Qt::white));
    overlay->setPalette(palette);
    if (fileType == 4) {
        // Shown as plain text: a file's content never runs or loads anything.
        auto *text = new QPlainTextEdit(overlay);
        text->setObjectName(QStringLiteral("fileTextView"));
        text->setReadOnly(true);
        text->setPlainText(QX_MessageClickHandle::readTextFile(path));
        text->setGeometry(0, 0, overlay->width(), overlay->height());
    } else if (fileType == 7) {
        // The size from the file's header; the picture itself is decoded off the main thread. One
        // larger than a screen shows, damaged or no picture keeps the placeholder, at the
        // placeholder's own size where the file says no size.
        QFile file(path);
        const QSize size = file.open(QIODevice::ReadOnly) ? ImageDecoder::readHeader(&file).shown : QSize();
        const QPixmap placeholder = Images::named(QStringLiteral("default_imageview.jpg"));
        const QSizeF fitted =
            QX_MessageClickHandle::fittedImageSize(size.isEmpty() ? placeholder.deviceIndependentSize().toSize() : size, screen);
        auto *picture = new ImageView(overlay);
        picture->setObjectName(QStringLiteral("fileImageView"));
        picture->setContentMode(ImageView::ContentMode::ScaleAspectFit);
        picture->setImageWithFile(path, placeholder);
        // Centred both ways: on a screen 360 wide a picture fitted to 300 starts at x = 30. The
        // vertical middle is that of the content area, because the overlay has that height and not
        // the screen's.
        picture->setGeometry(QRectF((screen.width() - fitted.width()) / 2,
                                    (contentRect().height() - fitted.height()) / 2, fitted.width(),
                                    fitted.height())
                                 .toRect());
    }
    // Over the chat it holds the keys (nothing reaches the input under it); Escape closes it, as
    // the back button does.
    QPointer<QWidget> shown(overlay);
    // The overlay is hidden at once and destroyed later by the event loop, since the key press is
    // still being handled when this runs. fileMessageShow_ then becomes null by itself.
    Overlay::install(overlay, {.escape = [shown] {
                                   if (shown) {
                                       shown->hide();
                                       shown->deleteLater();
                                   }
                               }});
    overlay->show();
    overlay->raise();
    fileMessageShow_ = overlay;
}
