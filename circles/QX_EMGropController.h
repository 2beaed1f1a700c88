#pragma once

#include "circles/QX_EMGropView.h"
#include "core/QX_BaseViewController.h"
#include "im/QX_EMGroupEntity.h"
#include "im/QX_EMGroupMemberEntity.h"
#include "platform/media/MediaImage.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QX_EMSettingServers;
class QX_LoadStateView;

// The screen of one circle: icon, name, number, introduction, members and the user's nickname
// in it; changing name, icon, introduction and nickname; the member grid, the owner transfer,
// pin, silence, report, chat, joining, leaving and dissolving.
//
// The opener gives a first guess of the view type (0 owner, 1 member, 2 owner of an event
// circle, 3 member of one, 4 not a member); every circle reply corrects it (4 never changes) and
// the page is rebuilt when it changed. The server decides who may do what: it refuses a
// non-owner's dissolve, rename, icon, transfer and member removal, and the screen shows that
// failure.
class QX_EMGropController final : public QX_BaseViewController, public QX_EMGropViewDelegate {
    Q_OBJECT
public:
    struct Correction {
        int viewType = 0;
        bool changed = false;
    };

    // initWithGroupViewType
    explicit QX_EMGropController(int viewType, QWidget *parent = nullptr);
    ~QX_EMGropController() override;

    void setGroupId(const QString &groupId) { groupId_ = groupId; }
    [[nodiscard]] QString groupId() const { return groupId_; }
    // Opened from this circle's chat: a dissolve or leave returns to the root.
    void setIfChatVCPush(bool ifChatVCPush) { ifChatVCPush_ = ifChatVCPush; }
    [[nodiscard]] bool ifChatVCPush() const { return ifChatVCPush_; }
    // Opened right after creating the circle: back returns to the root.
    void setIfCreatVCPush(bool ifCreatVCPush) { ifCreatVCPush_ = ifCreatVCPush; }
    [[nodiscard]] bool ifCreatVCPush() const { return ifCreatVCPush_; }
    // The chat was reached from the schedule: handed to the owner transfer as its pop-to-root.
    void setRunningVCPush(bool runningVCPush) { runningVCPush_ = runningVCPush; }
    [[nodiscard]] bool runningVCPush() const { return runningVCPush_; }
    // Opened by the plain circle list: a dissolved event circle's screen goes back one screen.
    void setNomalVCPush(bool nomalVCPush) { nomalVCPush_ = nomalVCPush; }
    [[nodiscard]] bool nomalVCPush() const { return nomalVCPush_; }

    [[nodiscard]] int viewType() const { return viewType_; }
    [[nodiscard]] QX_EMGropView *groupView() const { return groupView_; }
    // The page's load state: the loading sign until the circle first shows, the failure while no
    // circle did.
    [[nodiscard]] QX_LoadStateView *circleState() const { return circleState_; }
    [[nodiscard]] const QX_EMGroupEntity &groupEntity() const { return groupEntity_; }
    [[nodiscard]] const QList<QX_EMGroupMemberEntity> &memberArray() const { return memberArray_; }

    // The view type a circle reply leads to from `viewType` for the signed-in user `me`.
    [[nodiscard]] static Correction correctedViewType(int viewType, const QX_EMGroupEntity &record, const QString &me);
    // The second JPEG quality for a first encoding (at 1.0) of `bytes` bytes: 1.0 when it is at
    // most 1000 KiB, else 1024000 / bytes.
    [[nodiscard]] static double iconJpegQualityForSize(qsizetype bytes);
    // The icon's upload data: JPEG at 1.0, encoded again at the quality above when too big.
    [[nodiscard]] static QByteArray iconJpegData(const QImage &image);

    void configureNavigation() override;
    void layoutSubviews() override;
    // The circle request.
    void dataRequest() override;
    void backClick() override;

    void _editingGroupNameAction() override;
    void _editingGroupIconAction() override;
    void _editingGroupIntroductionAction() override;
    void _editingGroupMembeAction() override;
    void _editingGroupCardAction() override;
    void _editingGroupManagerAction() override;
    void _groupChatStickActionWith(QX_EMBSwitch *switchs) override;
    void _groupNewsDoNotDisturbActionWith(QX_EMBSwitch *switchs) override;
    void _groupReportActionWith(QX_EMBSwitchView *row) override;
    void _sendFriendMessageActions() override;
    void _deleteFriendActions() override;
    void _iconImgBtnActionWithIconURLString(const QString &url) override;
    void allMemberAction() override;
    void didSelectItemAtIndexPath(const IndexPath &path, const QX_EMGroupMemberEntity &member) override;

protected:
    void viewWillAppear(bool animated) override;

private:
    [[nodiscard]] QX_EMSettingServers *dataServers();
    [[nodiscard]] QString me() const;
    [[nodiscard]] bool isOwner() const;
    void buildGroupView();
    void circleLoaded(const QX_EMGroupEntity &record);
    // The members; `then` runs once they came.
    void dataRequestMemberList(std::function<void()> then = {});
    void pushEdit(int mode, const QString &text, const QString &title, int editType);
    void pushMemberGrid();
    void setGroupChatStickAndgroupNewsDoNotDisturb(QX_EMBSwitch *switchs, bool stickSwitch);
    // The switch moved last goes back: the server took it, the phone's row did not.
    void switchNotKept();
    void deleteGroup(int deleteType, bool eventDissolve);
    void returnAfterDelete(bool toRoot);
    void pictureChosen(const MediaImage &picture);
    void uploadIcon(const QImage &upright);

    int viewType_ = 0;
    QString groupId_;
    bool ifChatVCPush_ = false;
    bool ifCreatVCPush_ = false;
    bool runningVCPush_ = false;
    bool nomalVCPush_ = false;
    QX_EMGropView *groupView_ = nullptr;
    QX_LoadStateView *circleState_ = nullptr;
    // The members came at least once: until then the member grid is not an empty circle.
    bool membersCame_ = false;
    std::unique_ptr<QX_EMSettingServers> dataServers_;
    QX_EMGroupEntity groupEntity_;
    QList<QX_EMGroupMemberEntity> memberArray_;
    bool observing_ = false;
    // A switch the server took, until the circle's reload is kept (or not) on the phone.
    struct SwitchChange {
        bool stick = false;  // 聊天置顶, else 消息免打扰
        bool on = false;
    };
    std::optional<SwitchChange> switchChange_;
};
