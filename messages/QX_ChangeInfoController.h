#pragma once

#include "core/QX_BaseViewController.h"

#include <QString>
#include <memory>

class QX_ChangeInfoView;
class QX_ChatChangeInfoServers;
class QX_EMSettingServers;

// The one-field edit screen: the verification text of a friend request, the name of a new
// circle (which creates it), a circle's name, introduction or the user's nickname in it, and a
// friend's remark. The opener picks the mode, sets the properties, then pushes the screen.
//
// "完成" stays disabled from the tap until the server has answered, so one tap sends one
// request. Typed text travels as URL components: it can never add or change a parameter.
class QX_ChangeInfoController final : public QX_BaseViewController {
    Q_OBJECT
public:
    enum Mode {
        FriendRequest = 0,
        CreateCircle = 2,
        CircleName = 3,
        CircleIntroduction = 4,
        CircleCard = 5,
        FriendRemark = 6,
    };
    // The server's code of the field an edit saves.
    enum EditType { EditCircleName = 0, EditCircleCard = 1, EditFriendRemark = 2, EditCircleIntroduction = 3 };

    explicit QX_ChangeInfoController(int addTypes, QWidget *parent = nullptr);
    ~QX_ChangeInfoController() override;

    [[nodiscard]] int addTypes() const { return addTypes_; }
    void setTitleName(const QString &titleName) { titleName_ = titleName; }
    [[nodiscard]] QString titleName() const { return titleName_; }
    void setTextFieldText(const QString &text) { textFieldText_ = text; }
    [[nodiscard]] QString textFieldText() const { return textFieldText_; }
    void setFriendId(const QString &friendId) { friendId_ = friendId; }
    [[nodiscard]] QString friendId() const { return friendId_; }
    void setGroupId(const QString &groupId) { groupId_ = groupId; }
    [[nodiscard]] QString groupId() const { return groupId_; }
    void setEditType(int editType) { editType_ = editType; }
    [[nodiscard]] int editType() const { return editType_; }
    // A saved remark also posts "refreshFriendVC" again and "refreshBlackListVC".
    void setIfBlackPost(bool ifBlackPost) { ifBlackPost_ = ifBlackPost; }
    [[nodiscard]] bool ifBlackPost() const { return ifBlackPost_; }
    void setIfCreatGroup(bool ifCreatGroup) { ifCreatGroup_ = ifCreatGroup; }
    [[nodiscard]] bool ifCreatGroup() const { return ifCreatGroup_; }

    [[nodiscard]] QX_ChangeInfoView *changeInfoView() const { return changeInfoView_; }
    // How many characters of the text a mode sends: 15, 20 for an introduction, -1 for all.
    [[nodiscard]] static int sendLengthForMode(int mode);

    void configureNavigation() override;
    void layoutSubviews() override;
    // Asks before leaving with a changed text (the circle creation leaves at once).
    void backClick() override;

protected:
    void viewWillAppear(bool animated) override;

private:
    void buttonAction();
    void addFriendOrGroupShipWithUrl(const QString &url);
    void createGroupWithName(const QString &name);
    void setMessageWithURLString(const QString &url, const QString &changeText);
    void postEditNotifications();
    void goBackLater();
    void setDoneEnabled(bool enabled);
    [[nodiscard]] QString userId() const;

    int addTypes_ = 0;
    QString titleName_;
    QString textFieldText_;
    QString friendId_;
    QString groupId_;
    int editType_ = 0;
    bool ifBlackPost_ = false;
    bool ifCreatGroup_ = false;
    QX_ChangeInfoView *changeInfoView_ = nullptr;
    std::unique_ptr<QX_ChatChangeInfoServers> changeInfoServers_;
    std::unique_ptr<QX_EMSettingServers> dateServers_;
};
