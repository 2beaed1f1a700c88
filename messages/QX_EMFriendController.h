#pragma once

#include "core/QX_BaseViewController.h"
#include "im/QX_UserBookEntity.h"
#include "messages/QX_EMFriendView.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QX_LoadStateView;

class QX_EMSettingServers;
struct QX_EMGroupMemberEntity;

// The screen of one other user: for a friend the friend settings (signature, remark, pin,
// do-not-disturb, black list, report, send message, delete), for anybody else the details
// (shield, send message, add as friend), and for a person seen in a circle or class the doubt
// count and the doubt row.
//
// The opener gives its guess of the relation (the view type: 0 friend, 1 not a friend, 2 friend
// seen in a circle or class, 3 non-friend seen there, 4 black-listed); the screen asks the server
// and corrects the type from the reply, rebuilding its content when the type changed.
//
// A setting whose save failed goes back to where it was: the switch never shows a state the
// server did not take.
class QX_EMFriendController final : public QX_BaseViewController, public QX_EMFriendViewDelegate {
    Q_OBJECT
public:
    using RefreshAddressBook = std::function<void(const QX_UserBookEntity &record)>;
    using RefreshGroupMemberList = std::function<void(const QVariant &value)>;

    // initWithFriendViewType
    explicit QX_EMFriendController(int viewTypes, QWidget *parent = nullptr);
    ~QX_EMFriendController() override;

    void setFriendId(const QString &friendId) { friendId_ = friendId; }
    [[nodiscard]] QString friendId() const { return friendId_; }
    void setGroupId(const QString &groupId) { groupId_ = groupId; }
    [[nodiscard]] QString groupId() const { return groupId_; }
    void setQuestionNumber(const QString &questionNumber) { questionNumber_ = questionNumber; }
    [[nodiscard]] QString questionNumber() const { return questionNumber_; }
    // Called after the friend was deleted and after a friend was added without verification.
    void setRefreshAddressBook(RefreshAddressBook callback) { refreshAddressBook_ = std::move(callback); }
    // Called (with no value) after a successful doubt.
    void setRefreshGroupMemberList(RefreshGroupMemberList callback) { refreshGroupMemberList_ = std::move(callback); }
    // Opened from a chat: a deletion returns to the root of the stack.
    void setIfChatVCPush(bool ifChatVCPush) { ifChatVCPush_ = ifChatVCPush; }
    [[nodiscard]] bool ifChatVCPush() const { return ifChatVCPush_; }

    [[nodiscard]] int viewTypes() const { return viewTypes_; }
    [[nodiscard]] const QX_UserBookEntity &userEntity() const { return userEntity_; }
    [[nodiscard]] QX_EMFriendView *friendView() const { return friendView_; }
    // The page's load state: the loading sign until the person first shows, the failure while no
    // person did.
    [[nodiscard]] QX_LoadStateView *personState() const { return personState_; }

    // The view type a reply corrects the opener's type to: the record's "isFriends", or without one
    // "0" for a black-listed person and "1" otherwise, decides.
    [[nodiscard]] static int correctedViewType(int viewType, const QX_UserBookEntity &record);
    // The screen of a member of circle `groupId`, with the member's id and doubt count: the view
    // type guesses from the member's "isFriends", seen in a circle or class (2 friend, 3 not)
    // when the member's "groupType" is "3", else 0 friend, 1 not.
    [[nodiscard]] static QX_EMFriendController *circleMemberScreen(const QX_EMGroupMemberEntity &member,
                                                                   const QString &groupId);
    // A member of circle `groupId` tapped on `from`: the signed-in user's own tile only says
    // "自己不能看自己！"; anybody else's screen is pushed.
    static void openCircleMember(QX_BaseViewController &from, const QX_EMGroupMemberEntity &member,
                                 const QString &groupId);

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

    void _shieldSwitchsAction(QX_EMBSwitch *switchs) override;
    void _changeNameButtonAction(QX_EMBSwitchView *row) override;
    void _questionButtonAction(QX_EMBSwitchView *row) override;
    void _chatStickActionWith(QX_EMBSwitch *switchs) override;
    void _newsDoNotDisturbActionWith(QX_EMBSwitch *switchs) override;
    void _blackActionWith(QX_EMBSwitch *switchs) override;
    void _reportActionWith(QX_EMBSwitchView *row) override;
    void _questionActionWith(QX_EMBSwitchView *row) override;
    void _sendFriendMessageAction() override;
    void _deleteFriendAction() override;
    void _iconImgBtnActionWithIconURLString(const QString &url) override;

protected:
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    [[nodiscard]] QX_EMSettingServers *dataSeverse();
    [[nodiscard]] QString me() const;
    [[nodiscard]] QString personUrl();
    void rebuildFriendView();
    // The record of the person asked about among a look-up's answer: none when it found no one
    // (an empty answer, a record without an id, or somebody else's).
    [[nodiscard]] std::optional<QX_UserBookEntity> askedPerson(const QList<QX_UserBookEntity> &records) const;
    void loadedPerson(const QX_UserBookEntity &record);
    void personNotLoaded();
    // Edit type 0 pin, 1 do-not-disturb, 2 black list.
    void saveFriendSetting(QX_EMBSwitch *switchs, int editType);
    void questionFriend();
    void addFriendStep();
    void addFriendWithoutVerification();
    void offerDeletion();
    void deleteFriend();

    int viewTypes_ = 0;
    QString friendId_;
    QString groupId_;
    QString questionNumber_;
    RefreshAddressBook refreshAddressBook_;
    RefreshGroupMemberList refreshGroupMemberList_;
    bool ifChatVCPush_ = false;
    QX_EMFriendView *friendView_ = nullptr;
    QX_LoadStateView *personState_ = nullptr;
    std::unique_ptr<QX_EMSettingServers> dataSeverse_;
    QX_UserBookEntity userEntity_;
};
