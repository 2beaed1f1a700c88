#pragma once

#include "core/QX_BaseViewController.h"
#include "im/QX_EMloginTypeView.h"
#include "messages/QX_MessageView.h"
#include "platform/im/EMMessage.h"

#include <QMetaObject>
#include <QPointer>
#include <memory>

class CoalescedWork;
class QX_ChatMessageManager;
class QX_EMChatManager;
class QX_KitButton;
class QX_MessageServers;
class QX_MessageVCManager;

// Root screen of the quick-message tab "快信": the conversations in the application's order,
// the entries to people you may know and the request inbox, and in the bar the find screen
// (left), the privacy settings and the address book (right). While the messaging address data is
// loading it shows the loading view; when a step of it failed, the retry bar. A circle list that
// failed covers nothing: the list shows (a circle's row by its id until the circle list comes)
// under a strip that says the circle list failed, whose tap asks it again, as the tab's showing
// again does. While messages that came could not be kept (a full disk), a band above the list says so.
class QX_MessageViewController final : public QX_BaseViewController,
                                       public QX_MessageViewDelegate,
                                       public QX_EMloginTypeViewDelegate {
    Q_OBJECT
public:
    static const QString kDeleteFailed;  // "删除失败，请重试！"
    static const QString kCircleListFailed;    // "圈子列表加载失败，点击重试"
    static const QString kCircleListLoading;   // "正在重新加载圈子列表…"
    static constexpr int kCircleStripHeight = 36;

    explicit QX_MessageViewController(QWidget *parent = nullptr);
    ~QX_MessageViewController() override;

    void configureNavigation() override;
    // The list (under the circle list's strip while that failed), the loading view or the retry
    // bar, by the session's loginType.
    void layoutSubviews() override;

    // Opens the address book; the find button stays off until the tab shows again.
    void menuClicked();
    // Opens the privacy settings.
    void setButtonClicked();
    // The screens built elsewhere: find people and circles, people you may know, the inbox.
    void pushToFindPeople();
    void pushToRecommend();
    void pushToInbox();
    // "markmessageasread": the tab badge is recounted.
    void markMessagesAsRead();
    // The conversations read afresh into the list.
    void reloadList();
    // Messages came in: each one's conversation moves or comes in where the order puts it (once
    // however many of its messages came), the other rows stay as they are.
    void takeMessages(const QList<EMMessagePtr> &messages);
    // These people (user ids) were named anew, or the member list of the chat told of them: the
    // rows that show them are drawn again, the others stay as they are.
    void redrawRowsShowing(const QStringList &userIds, const QString &chatId);

    // QX_MessageViewDelegate
    void messageViewMayKnowBtnClicked(QAbstractButton *button) override;
    void messageViewMessageBtnClicked(QAbstractButton *button) override;
    void messageViewTableView(TableView *tableView, const IndexPath &indexPath, QX_MessageCell *cell) override;
    void messageViewTableViewDidSelectRow(TableView *tableView, const IndexPath &indexPath) override;
    void messageViewTableViewDeleteRow(TableView *tableView, const IndexPath &indexPath) override;
    // QX_EMloginTypeViewDelegate: "确定" on the retry bar.
    void _reqestIMDataWithmarkButtonAction() override;

    [[nodiscard]] QX_MessageView *messageView() const { return messageView_; }
    [[nodiscard]] QX_EMloginTypeView *loginTypeView() const { return loginTypeView_; }
    // The strip that says the circle list failed; null while it did not.
    [[nodiscard]] QPushButton *circleListStrip() const { return circleStrip_; }
    [[nodiscard]] QPushButton *setButton() const;
    [[nodiscard]] QX_MessageServers *messageServers();
    [[nodiscard]] QX_MessageVCManager *messageVCMgr();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void addLoginTypeViewAction(unsigned loginType);
    // Listens to how the address-data chain of the current hub ends.
    void listenToAddressData();
    void addressDataEnded();
    // The chain again from its failed step (the hub's retry).
    void askAddressDataAgain();
    // The circle list asked again from its strip, which says so meanwhile.
    void askCircleListAgain();
    void showCircleStrip(bool asking);
    void recountBadge();
    // The messages heard since the last turn of the main thread, taken together.
    void takeArrivedMessages();
    // The red dot on "验证消息" for a new command message other than a roll call (which the hub
    // answers itself) or a revocation (which takes a chat's message back): the system's word
    // that a request waits in the inbox. Listened to from the start, so one that comes before the
    // tab was first shown shows too.
    void listenToCommands();
    void pushNamedScreen(const QString &screenName, const QVariantMap &parameters = {});

    QPointer<QX_MessageView> messageView_;
    QPointer<QX_EMloginTypeView> loginTypeView_;
    QPointer<QPushButton> circleStrip_;
    QX_KitButton *setButton_ = nullptr;
    std::unique_ptr<QX_MessageServers> messageServers_;
    std::unique_ptr<QX_MessageVCManager> messageVCMgr_;
    QPointer<QX_EMChatManager> listenedHub_;
    QMetaObject::Connection loadedConnection_;
    QMetaObject::Connection failedConnection_;
    QMetaObject::Connection keepingConnection_;
    // The red dot survives a new list view.
    bool redPoint_ = false;
    QList<EMMessagePtr> arrived_;
    CoalescedWork *arrivals_ = nullptr;
};
