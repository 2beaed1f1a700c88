#pragma once

#include "core/QX_BaseViewController.h"
#include "im/QX_EMGroupEntity.h"
#include "im/QX_EMGroupMemberEntity.h"
#include "im/QX_UserBookEntity.h"
#include "messages/QX_UserBookView.h"
#include "schedule/detail/QX_RunMemberStuEntity.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QX_AddressListServers;
class QX_GroupListController;
class QX_RunMemberCenterServers;

// The address book and friend picker. Mode 0 is the address book of the quick-message tab: the
// user's friends from the local user book under their index letters, a search, and the "圈子"
// entry. The same screen picks people for the rest of the app:
//   1  friends to invite into a circle ("完成" opens the verification screen with the ids);
//   2  one recipient, a person or a circle, handed to `userBlock` (the chat's card and forward,
//      the resource forward);
//   4  friends to add to a group of an event ("完成" posts them to the schedule module).
// It shows no server data; the only request it sends is the mode-4 insertion.
class QX_UserBookController final : public QX_BaseViewController, public QX_UserBookViewDelegate {
    Q_OBJECT
public:
    enum Mode { AddressBook = 0, InviteIntoCircle = 1, PickRecipient = 2, AddToEventGroup = 4 };
    // The pick of mode 2: (person or nothing, this screen, kind 0 person / 1 circle, circle or
    // nothing). The picker does not close itself: the receiver pops it through the screen given.
    using UserBlock = std::function<void(const std::optional<QX_UserBookEntity> &person,
                                         QX_UserBookController *picker, int kind,
                                         const std::optional<QX_EMGroupEntity> &circle)>;

    // initWithEMUserBookVCType
    explicit QX_UserBookController(int vcTypes, QWidget *parent = nullptr);
    ~QX_UserBookController() override;

    [[nodiscard]] int vcTypes() const { return vcTypes_; }
    // Mode 1: the circle's id; mode 4: the event group's id.
    void setGroupId(const QString &groupId) { groupId_ = groupId; }
    [[nodiscard]] QString groupId() const { return groupId_; }
    // Mode 1: the circle's current members, shown as chosen and never picked.
    void setCurrentGMArray(const QList<QX_EMGroupMemberEntity> &members) { currentGMArray_ = members; }
    void setEventId(const QString &eventId) { eventId_ = eventId; }
    [[nodiscard]] QString eventId() const { return eventId_; }
    // Mode 4: the group's current members, shown as chosen and never picked.
    void setCurrentCMArray(const QList<QX_RunMemberStuEntity> &members) { currentCMArray_ = members; }
    // Mode 2 forwarding a teaching resource: persons only, no "圈子" entry.
    void setIsShareRes(bool isShareRes) { isShareRes_ = isShareRes; }
    [[nodiscard]] bool isShareRes() const { return isShareRes_; }
    void setUserBlock(UserBlock userBlock) { userBlock_ = std::move(userBlock); }
    void setIsGroupAsk(bool isGroupAsk) { isGroupAsk_ = isGroupAsk; }
    [[nodiscard]] bool isGroupAsk() const { return isGroupAsk_; }

    [[nodiscard]] QX_UserBookView *userBookView() const { return userBookView_; }
    // The circle list this screen opened, while it is open.
    [[nodiscard]] QX_GroupListController *groupListController() const;

    // The friend list, or for a search text the people whose remark or real name holds it
    // (remark matches first under each letter), black-listed people left out.
    [[nodiscard]] static QX_FriendList searchResults(const QString &text);

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

    void toGroupList() override;
    void _searchBar(QLineEdit *searchBar, const QString &text) override;
    void _tableView(TableView *tableView, const IndexPath &path, const QX_UserBookEntity &record) override;
    void _sendNomalMessageTableView(TableView *tableView, const IndexPath &path,
                                    const QX_UserBookEntity &record) override;

protected:
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void buttonAction();
    void insertMembers(const QString &accountIds);
    [[nodiscard]] QX_AddressListServers *addressServers();
    [[nodiscard]] QSet<QString> oldMemberIds() const;

    int vcTypes_ = 0;
    QString groupId_;
    QList<QX_EMGroupMemberEntity> currentGMArray_;
    QString eventId_;
    QList<QX_RunMemberStuEntity> currentCMArray_;
    bool isShareRes_ = false;
    UserBlock userBlock_;
    bool isGroupAsk_ = false;
    QX_UserBookView *userBookView_ = nullptr;
    std::unique_ptr<QX_AddressListServers> addressServers_;
    std::unique_ptr<QX_RunMemberCenterServers> memberServers_;
    QPointer<QX_GroupListController> groupList_;
};
