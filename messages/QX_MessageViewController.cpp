/*
 * Runs the quick-message tab: it decides from the session's loginType whether to show the
 * conversation list, a loading view or a retry bar, and keeps the list current. Full reloads go
 * through reloadList, which has the order rebuilt and hands its row sources to the object that
 * fills the cells. Incoming messages are gathered in arrived_ and taken as a batch that moves only
 * the rows concerned. The message listener is set when the screen appears and cleared when it
 * disappears, so each appearance reloads the list. Methods that touch the list first check
 * messageView_, which is absent until the state allows a chat list.
 */
#include "messages/QX_MessageViewController.h"

#include "core/AppDelegate.h"
#include "core/QX_AppRouteTable.h"
#include "im/QX_ChatMessageManager.h"
#include "im/QX_EMChatManager.h"
#include "im/QX_GroupManger.h"
#include "im/QX_MessageFormat.h"
#include "im/QX_PersonNames.h"
#include "messages/QX_MessageCell.h"
#include "messages/QX_MessageServers.h"
#include "messages/QX_MessageVCManager.h"
#include "messages/QX_NotifyMsgController.h"
#include "messages/QX_SetController.h"
#include "messages/QX_UserBookController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/UIView_Common.h"

#include <QLabel>
#include <QPushButton>
#include <QHash>
#include <QSet>

const QString QX_MessageViewController::kDeleteFailed = QStringLiteral("删除失败，请重试！");
const QString QX_MessageViewController::kCircleListFailed = QStringLiteral("圈子列表加载失败，点击重试");
const QString QX_MessageViewController::kCircleListLoading = QStringLiteral("正在重新加载圈子列表…");

namespace {

const QColor kCircleStripBackground(0xFD, 0xEC, 0xEA);
const QColor kCircleStripText(0xD9, 0x3F, 0x35);

}  // namespace

// Commands are listened to from construction on, before any list exists; redPoint_ remembers them
// until a view can show the dot.
QX_MessageViewController::QX_MessageViewController(QWidget *parent) : QX_BaseViewController(parent) {
    arrivals_ = new CoalescedWork([this] { takeArrivedMessages(); }, this);
    listenToCommands();
}

QX_MessageViewController::~QX_MessageViewController() {
    // The observers added in viewDidLoad capture this unguarded, so they have to be gone before
    // the object is.
    NotificationCenter::defaultCenter().removeObserver(this);
}

QX_MessageServers *QX_MessageViewController::messageServers() {
    if (!messageServers_) {
        messageServers_ = std::make_unique<QX_MessageServers>();
    }
    return messageServers_.get();
}

// Made on first use and kept when layoutSubviews replaces the view. The row sources handed to
// messageServers() point into this object, so it must not be replaced while they are in use.
QX_MessageVCManager *QX_MessageViewController::messageVCMgr() {
    if (!messageVCMgr_) {
        messageVCMgr_ = std::make_unique<QX_MessageVCManager>();
    }
    return messageVCMgr_.get();
}

QPushButton *QX_MessageViewController::setButton() const {
    return setButton_;
}

void QX_MessageViewController::viewDidLoad() {
    QX_BaseViewController::viewDidLoad();
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("markmessageasread"),
                                                    [this](const Notification &) { markMessagesAsRead(); });
    // Someone's name or picture became known (a look-up ended): the rows that show them read
    // again, or every row when the notice names nobody.
    NotificationCenter::defaultCenter().addObserver(
        this, QStringLiteral("refreshMessageAction"), [this](const Notification &notice) {
            if (notice.userInfo.contains(QX_PersonNames::kNamedPeople)) {
                redrawRowsShowing(notice.userInfo.value(QX_PersonNames::kNamedPeople).toStringList(),
                                  notice.userInfo.value(QX_PersonNames::kNamedChat).toString());
            } else {
                reloadList();
            }
        });
}

// Gives the inherited title and buttons this tab's roles. The left button is first disconnected
// from this controller, so that a press runs only pushToFindPeople and not an earlier handler as
// well.
void QX_MessageViewController::configureNavigation() {
    titleLab->setText(QStringLiteral("快信"));
    // The left button finds people and circles.
    backBgBtn->disconnect(this);
    const QPixmap search = Images::named(QStringLiteral("runingSearchPic"));
    backBgBtn->setIcon(QIcon(search));
    // Insets 11.5 / 17 / 11.5 / 7.5 of the 44-point button.
    backBgBtn->setIconSize(QSize(20, 21));
    backBgBtn->setToolTip(QStringLiteral("找人"));
    backBgBtn->show();
    connect(backBgBtn, &QPushButton::clicked, this, &QX_MessageViewController::pushToFindPeople);

    // The right button opens the address book.
    buttonDone->setGeometry(screenSize().width() - 40, 30, 25, 25);
    buttonDone->setIcon(QIcon(Images::named(QStringLiteral("addressBook"))));
    buttonDone->setIconSize(QSize(25, 25));
    buttonDone->setToolTip(QStringLiteral("通讯录"));
    connect(buttonDone, &QPushButton::clicked, this, &QX_MessageViewController::menuClicked);

    // Sits left of the address book button: it ends at width - 55 and the other starts at width -
    // 40, a gap of 15 points.
    setButton_ = new QX_KitButton(QRect(screenSize().width() - 80, 30, 25, 25), navView);
    setButton_->setObjectName(QStringLiteral("setButton"));
    setButton_->setToolTip(QStringLiteral("设置"));
    setButton_->setBackgroundImage(Images::named(QStringLiteral("emSetPic")));
    setButton_->show();
    connect(setButton_, &QPushButton::clicked, this, &QX_MessageViewController::setButtonClicked);
}

// ---- layout by the messaging state ---------------------------------------------------------------

void QX_MessageViewController::layoutSubviews() {
    // Chooses the screen for the present state. Without chat, the loading view or the retry bar is
    // put up and the method ends; otherwise the bar, list and strip are dropped and the list is
    // built anew. It can therefore be called again after each change of loginType.
    listenToAddressData();
    AppDelegate *session = appDelegate();
    const unsigned loginType = session ? session->loginType : 0;
    if (!QX_EMChatManager::showsChat(loginType, false)) {
        addLoginTypeViewAction(loginType);
        return;
    }
    delete loginTypeView_;
    delete messageView_;
    delete circleStrip_;
    QRect listFrame = contentRect().adjusted(0, 0, 0, -UIView_Common::kTabBarHeight);
    if (loginType == QX_EMChatManager::kCircleListFailed) {
        // setTop moves only the top edge and keeps the bottom, so the list becomes shorter by the
        // strip's height instead of sliding under the tab bar.
        listFrame.setTop(listFrame.top() + kCircleStripHeight);
        auto *strip = new QPushButton(this);
        strip->setObjectName(QStringLiteral("circleListStrip"));
        strip->setGeometry(contentRect().x(), contentRect().y(), contentRect().width(), kCircleStripHeight);
        strip->setFont(QX_KitScreen::systemFont(14));
        strip->setStyleSheet(QStringLiteral("QPushButton { color: %1; background-color: %2; border: none; }")
                                 .arg(kCircleStripText.name(), kCircleStripBackground.name()));
        connect(strip, &QPushButton::clicked, this, &QX_MessageViewController::askCircleListAgain);
        strip->show();
        circleStrip_ = strip;
        // Works only after circleStrip_ is assigned, since showCircleStrip returns early without
        // it and the strip would have no text.
        showCircleStrip(false);
    }
    auto *view = new QX_MessageView(listFrame, this);
    // Set before reloadList, because rows are filled through the delegate.
    view->setDelegate(this);
    // The new view starts with its dot hidden; redPoint_ carries the state over from the view just
    // deleted, or from commands that came before there was one.
    view->setRedPointShown(redPoint_);
    view->setNotKeptNoticeShown(!QX_EMChatManager::isKeepingMessages());
    view->show();
    messageView_ = view;
    // Must follow the assignment of messageView_, without which reloadList does nothing.
    reloadList();
}

// State 1 only starts the loading view, which addressDataEnded stops again. Other states without
// chat get a fresh retry bar, raised above whatever is already on the screen.
void QX_MessageViewController::addLoginTypeViewAction(unsigned loginType) {
    if (loginType == 1) {
        startLoading();
        return;
    }
    delete loginTypeView_;
    auto *bar = new QX_EMloginTypeView(contentRect(), this);
    bar->setDelegate(this);
    bar->show();
    bar->raise();
    loginTypeView_ = bar;
}

// Connects to the current hub once, however often it is called: the same hub returns at once,
// which prevents doubled slots. When the hub is another object, the old connections are cut before
// the new ones are made.
void QX_MessageViewController::listenToAddressData() {
    QX_EMChatManager *hub = QX_EMChatManager::defaultQX_EMChatManager();
    if (hub == listenedHub_) {
        return;
    }
    disconnect(loadedConnection_);
    disconnect(failedConnection_);
    disconnect(keepingConnection_);
    listenedHub_ = hub;
    // Every tab hears the end of the chain, whoever was told last; a failure ends the loading
    // view and brings the retry bar back.
    loadedConnection_ = connect(hub, &QX_EMChatManager::addressDataLoaded, this,
                                &QX_MessageViewController::addressDataEnded);
    // Success and failure end in the same slot, which tells them apart by loginType and not by the
    // signal.
    failedConnection_ = connect(hub, &QX_EMChatManager::addressDataFailed, this,
                                &QX_MessageViewController::addressDataEnded);
    keepingConnection_ = connect(hub, &QX_EMChatManager::keepingMessagesChanged, this, [this](bool keeping) {
        if (!messageView_) {
            return;
        }
        messageView_->setNotKeptNoticeShown(!keeping);
        // A store that opened once the disk had room may hold chats its waiting connection could
        // not read.
        if (keeping) {
            reloadList();
        }
    });
    // The notice may be out of date after a change of hub, since only changes from now on are
    // signalled.
    if (messageView_) {
        messageView_->setNotKeptNoticeShown(!QX_EMChatManager::isKeepingMessages());
    }
}

// Ends the loading view and shows the outcome. If the circle list failed again while its strip is
// up, only the strip's text is reset and the list keeps its place. In other cases the screen is
// laid out again; after a success, for example, the strip goes and the list gets the full height.
void QX_MessageViewController::addressDataEnded() {
    stopLoading();
    // The circle list failed again: the list stays as it is, and its strip says so again.
    AppDelegate *session = appDelegate();
    if (messageView_ && circleStrip_ && session && session->loginType == QX_EMChatManager::kCircleListFailed) {
        showCircleStrip(false);
        return;
    }
    layoutSubviews();
}

void QX_MessageViewController::showCircleStrip(bool asking) {
    if (!circleStrip_) {
        return;
    }
    circleStrip_->setText(asking ? kCircleListLoading : kCircleListFailed);
    // A disabled strip marks a request under way: it takes no second tap, and viewWillAppear looks
    // at this flag before asking again.
    circleStrip_->setEnabled(!asking);
}

void QX_MessageViewController::askCircleListAgain() {
    // The strip changes before the request goes out, so a failure reported during the call would
    // still have the last word on its text.
    showCircleStrip(true);
    askAddressDataAgain();
}

// ---- the list -------------------------------------------------------------------------------------

void QX_MessageViewController::reloadList() {
    // Callers need not check for a list: without one nothing is read, and layoutSubviews reloads
    // when it creates the view.
    if (!messageView_) {
        return;
    }
    messageView_->setMessageArr(messageVCMgr()->resortMessageSequence());
    // The sources belong to the order just rebuilt and are handed over before the table reloads,
    // so its rows are filled from the same reading.
    messageServers()->setRowSources(&messageVCMgr()->rowSources());
    messageView_->msgTableView()->reloadData();
}

// Takes a batch of messages into the list on screen. The batch is reduced to one message per
// conversation, the manager moves each of those conversations, and the table then gets a single
// set of row changes. If the manager had to rebuild the order, the whole table is reloaded
// instead.
void QX_MessageViewController::takeMessages(const QList<EMMessagePtr> &messages) {
    if (!messageView_) {
        return;
    }
    // Only where each conversation ends up counts: it moves once, in the order of its last
    // message (moving it for each of its messages gives the same order).
    QList<EMMessagePtr> lastOfEach;
    QSet<QString> seen;
    // Walking backwards meets each conversation's last message first, and prepending restores the
    // order of arrival. A1, B1, A2 is read as A2, B1, with A1 skipped, and gives B1, A2. Null
    // messages are dropped.
    for (auto it = messages.crbegin(); it != messages.crend(); ++it) {
        if (*it && !seen.contains((*it)->conversationId)) {
            seen.insert((*it)->conversationId);
            lastOfEach.prepend(*it);
        }
    }
    QX_MessageVCManager *manager = messageVCMgr();
    // The list on screen is the one to move in (a deletion changed it since the last reload).
    const QList<EMConversationPtr> before = messageView_->messageArr();
    manager->messArray() = before;
    messageServers()->setRowSources(&manager->rowSources());
    TableView *table = messageView_->msgTableView();
    QSet<const EMConversation *> placed;
    bool rebuilt = false;
    QX_MessageVCManager::Placement last;  // of the conversation placed last
    for (const EMMessagePtr &message : std::as_const(lastOfEach)) {
        const QX_MessageVCManager::Placement placement = manager->moveConversationOfMessage(message);
        // Stays set once any placement was a rebuild, because row numbers from before it no longer
        // match the table. The loop still goes on, so the remaining messages are placed as well.
        rebuilt = rebuilt || placement.rebuilt;
        if (!rebuilt && placement.to >= 0) {
            // The conversation is remembered, not its row, because a later placement in this loop
            // can shift it.
            placed.insert(manager->messArray().at(placement.to).get());
            last = placement;
        }
    }
    const QList<EMConversationPtr> &after = manager->messArray();
    if (rebuilt) {
        messageView_->setMessageArr(after);
        table->reloadData();
        return;
    }
    // No conversation got a row, so the table and its list are left alone.
    if (placed.isEmpty()) {
        return;
    }
    // The table is told once for the whole turn: a listed conversation moves with its row (its
    // cell, an open "删除" and a finger's swipe or press on it go along) and is drawn again there,
    // a new one comes in; the other rows on screen stay as they are.
    TableRowChanges changes;
    // Takes the row in the list before the batch and the row in the finished list. A from of -1
    // means the conversation was not listed and its row is inserted.
    const auto place = [&changes](int from, int to) {
        if (from >= 0) {
            // Even to its own place: the rows around it keep their order, not it.
            changes.moved.append(TableRowMove{IndexPath{0, from}, IndexPath{0, to}});
            changes.redrawn.append(IndexPath{0, to});
        } else {
            changes.inserted.append(IndexPath{0, to});
        }
    };
    // With one conversation placed, nothing shifted it afterwards, so the manager's own from and
    // to still hold and both lists need no search.
    if (placed.size() == 1) {
        place(last.from, last.to);
    } else {
        // With several, each placement was measured against a list already changed by earlier
        // ones. Take rows A, B, C, none pinned, with new messages for C and then B: C goes to 0,
        // then B goes to 0 and pushes C to 1. Comparing the first and last lists gives the real
        // moves, B from 1 to 0 and C from 2 to 1.
        QHash<const EMConversation *, int> rowBefore;
        for (int row = 0; row < before.size(); ++row) {
            if (placed.contains(before.at(row).get())) {
                rowBefore.insert(before.at(row).get(), row);
            }
        }
        for (int row = 0; row < after.size(); ++row) {
            if (placed.contains(after.at(row).get())) {
                place(rowBefore.value(after.at(row).get(), -1), row);
            }
        }
    }
    // The view's list is replaced before the table hears of the changes, because the table counts
    // and fills its rows from it.
    messageView_->setMessageArr(after);
    table->changeRows(changes);
}

// Redraws only the rows that show the named people or chat. The manager reads their sources again
// in place, so the pointer handed over beforehand sees the new values.
void QX_MessageViewController::redrawRowsShowing(const QStringList &userIds, const QString &chatId) {
    if (!messageView_) {
        return;
    }
    messageServers()->setRowSources(&messageVCMgr()->rowSources());
    QList<IndexPath> rows;
    for (const int row : messageVCMgr()->refreshRowsShowing(messageView_->messageArr(), userIds, chatId)) {
        rows.append(IndexPath{0, row});
    }
    if (!rows.isEmpty()) {
        messageView_->msgTableView()->reloadRows(rows);
    }
}

void QX_MessageViewController::takeArrivedMessages() {
    // The batch is emptied before it is handled, so a message that arrives during the work starts
    // the next one. An empty batch is normal when the screen disappears with nothing waiting.
    const QList<EMMessagePtr> arrived = std::exchange(arrived_, {});
    if (arrived.isEmpty()) {
        return;
    }
    // Without a list the batch changes no rows; those conversations are read when the list is
    // built.
    takeMessages(arrived);
    if (AppDelegate *session = appDelegate()) {
        session->setNeedsUnreadMessageCount();
    }
}

void QX_MessageViewController::recountBadge() {
    if (AppDelegate *session = appDelegate()) {
        session->setupUnreadMessageCount();
    }
}

void QX_MessageViewController::markMessagesAsRead() {
    recountBadge();
}

void QX_MessageViewController::messageViewTableView(TableView *tableView, const IndexPath &indexPath,
                                                    QX_MessageCell *cell) {
    Q_UNUSED(tableView)
    if (messageView_) {
        messageServers()->messageServersCellForRowAtIndexPath(indexPath, cell, messageView_->messageArr());
    }
}

void QX_MessageViewController::messageViewTableViewDidSelectRow(TableView *tableView, const IndexPath &indexPath) {
    Q_UNUSED(tableView)
    if (!messageView_ || indexPath.row < 0 || indexPath.row >= messageView_->messageArr().size()) {
        return;
    }
    // The screen to push may be delivered after this controller is gone, hence the guarded
    // pointer.
    QPointer<QX_MessageViewController> self(this);
    messageServers()->messageServersDidSelectRowAtIndexPath(indexPath, messageView_->messageArr().at(indexPath.row),
                                                            [self](ViewController *screen) {
                                                                if (!self) {
                                                                    // Nobody else takes the screen in this case, so it
                                                                    // is deleted here and does not leak.
                                                                    delete screen;
                                                                    return;
                                                                }
                                                                self->pushController(screen);
                                                            });
}

// The table row goes only if the conversation was deleted. On failure the row stays, the open
// swipe is closed and a notice asks to try again. The list passed is the view's own, the one
// takeMessages starts from next time.
void QX_MessageViewController::messageViewTableViewDeleteRow(TableView *tableView, const IndexPath &indexPath) {
    if (!messageView_) {
        return;
    }
    if (messageServers()->messageServersDeleteConversationWithIndexPath(indexPath, messageView_->messageArr())) {
        tableView->deleteRows({indexPath});
    } else {
        tableView->hideSwipeActions();
        showNoticeView(kDeleteFailed);
    }
}

// ---- retry ----------------------------------------------------------------------------------------

void QX_MessageViewController::_reqestIMDataWithmarkButtonAction() {
    // The loading view started here is ended by addressDataEnded, or by viewWillDisappear if the
    // user leaves first.
    startLoading();
    askAddressDataAgain();
}

void QX_MessageViewController::askAddressDataAgain() {
    AppDelegate *session = appDelegate();
    // Without a session the addresses are built with an empty user id.
    const QX_EMChatManager::AddressDataUrls urls =
        QX_EMChatManager::addressDataUrls(ipChatAddress, session ? session->idUser : QString());
    // Comes before the request, so its end is heard even if the hub has changed since the last
    // call.
    listenToAddressData();
    messageServers()->reqestIMDataWithmarkButtonActionWithUserBookURLString(urls.userBookUrl, urls.groupListUrl,
                                                                           urls.shieldUrl, urls.shieldParameters);
}

// ---- screen life ----------------------------------------------------------------------------------

void QX_MessageViewController::viewWillAppear(bool animated) {
    QX_BaseViewController::viewWillAppear(animated);
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(false);
    }
    listenToAddressData();
    // The chain may have ended while another screen was on top.
    const unsigned loginType = appDelegate() ? appDelegate()->loginType : 0;
    // Lays out again when chat is possible but there is no list, or when the strip no longer fits
    // the state. If the circle list failed while another screen was on top, the state says true
    // and the missing strip false, so the two differ and the strip is built.
    if (appDelegate() && QX_EMChatManager::showsChat(loginType, false) &&
        (!messageView_ || (loginType == QX_EMChatManager::kCircleListFailed) != bool(circleStrip_))) {
        layoutSubviews();
    }
    // A circle list that failed is asked again each time the tab shows.
    if (circleStrip_ && circleStrip_->isEnabled()) {
        askCircleListAgain();
    }
    // Messages that came while the screen was away moved no rows, because the listener was cleared
    // on leaving; this reload catches up with them.
    reloadList();

    QPointer<QX_MessageViewController> self(this);
    QX_ChatMessageManager *listener = QX_ChatMessageManager::defaultChatMessageManager();
    // The listener only collects the message and requests the work, so a burst can be handled in
    // one pass. The guarded pointer is needed because the shared message manager keeps this
    // function.
    listener->setRefreshVCBlock([self](const EMMessagePtr &message) {
        if (self && message) {
            self->arrived_.append(message);
            self->arrivals_->request();
        }
    });
    // Sets the command listener again on each appearance. Unlike the message listener it is not
    // cleared on leaving, so the dot is still noted while another screen is on top.
    listenToCommands();
    QX_GroupManger::defaultGroupManger()->setRefreshBlock([self] {
        if (self) {
            self->reloadList();
            self->recountBadge();
        }
    });
}

void QX_MessageViewController::listenToCommands() {
    QPointer<QX_MessageViewController> self(this);
    QX_ChatMessageManager::defaultChatMessageManager()->setRefreshCmdCBlock([self](const QList<EMMessagePtr> &messages) {
        // Only the system's accounts tell of a request waiting in the inbox; anyone else's
        // command is ignored, as the roll call ignores it. A revocation took a chat's message back.
        QList<EMMessagePtr> news = messages;
        // Drops null messages, messages without a command body, commands from senders other than
        // the system's accounts, and revocations. Only what remains may light the dot.
        news.removeIf([](const EMMessagePtr &command) {
            const EMCmdMessageBody *body = command ? command->bodyAs<EMCmdMessageBody>() : nullptr;
            return !body || !QX_MessageFormat::isSystemSender(command->from) ||
                   body->action == QX_MessageFormat::kRevokeTag;
        });
        if (!self || news.isEmpty()) {
            return;
        }
        // Remembered before the view is looked for, so a command that comes while there is no list
        // still shows its dot later.
        self->redPoint_ = true;
        if (self->messageView_) {
            self->messageView_->receiveCmdMessages(news);
        }
    });
}

void QX_MessageViewController::viewDidAppear(bool animated) {
    QX_BaseViewController::viewDidAppear(animated);
    // Undoes the disabling in menuClicked once the screen is back.
    backBgBtn->setEnabled(true);
}

void QX_MessageViewController::viewWillDisappear(bool animated) {
    // Messages still waiting are taken now, while the list is in place, and before the listener is
    // cleared and the badge recounted below.
    arrivals_->runNow();
    QX_BaseViewController::viewWillDisappear(animated);
    QX_ChatMessageManager::defaultChatMessageManager()->setRefreshVCBlock({});
    messageServers()->setLoginTypeBlock({});
    stopLoading();
    recountBadge();
}

// ---- the ways out ---------------------------------------------------------------------------------

void QX_MessageViewController::menuClicked() {
    // Keeps the search button from pushing a second screen during the transition; viewDidAppear
    // enables it again.
    backBgBtn->setEnabled(false);
    pushController(new QX_UserBookController(QX_UserBookController::AddressBook));
}

void QX_MessageViewController::setButtonClicked() {
    pushController(new QX_SetController);
}

void QX_MessageViewController::messageViewMayKnowBtnClicked(QAbstractButton *button) {
    Q_UNUSED(button)
    pushToRecommend();
}

// The view has already hidden its dot; clearing redPoint_ as well keeps the next layoutSubviews
// from showing it again.
void QX_MessageViewController::messageViewMessageBtnClicked(QAbstractButton *button) {
    Q_UNUSED(button)
    redPoint_ = false;
    pushToInbox();
}

// A route that yields no screen pushes nothing, and the user stays on the list.
void QX_MessageViewController::pushNamedScreen(const QString &screenName, const QVariantMap &parameters) {
    if (QX_BaseViewController *screen = QX_AppRouteTable::screenForRoute(screenName, parameters)) {
        pushController(screen);
    }
}

void QX_MessageViewController::pushToFindPeople() {
    pushNamedScreen(QStringLiteral("QX_SearchController"));
}

void QX_MessageViewController::pushToRecommend() {
    // The constant that labels the header entry is also passed as titleName, so the two texts
    // cannot drift apart.
    pushNamedScreen(QStringLiteral("QX_MayBeKnowController"),
                    {{QStringLiteral("titleName"), QX_MessageView::kMayKnowTitle},
                     {QStringLiteral("SearchFlage"), QStringLiteral("0")}});
}

void QX_MessageViewController::pushToInbox() {
    pushController(new QX_NotifyMsgController);
}
