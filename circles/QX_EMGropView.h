#pragma once

#include "circles/QX_EMGroupSACView.h"
#include "circles/QX_EMGroupSetMessageView.h"
#include "im/QX_EMGroupEntity.h"
#include "messages/QX_EMSADButtonView.h"
#include "platform/ui/WeakDelegate.h"

#include <QPixmap>
#include <QWidget>

class ImageView;
class QLabel;
class QPushButton;
class ScrollView;

// What the circle screen hears from its page.
class QX_EMGropViewDelegate {
public:
    virtual ~QX_EMGropViewDelegate() = default;
    virtual void _editingGroupNameAction() {}
    virtual void _editingGroupIconAction() {}
    virtual void _editingGroupIntroductionAction() {}
    virtual void _editingGroupMembeAction() {}
    virtual void _editingGroupCardAction() {}
    virtual void _editingGroupManagerAction() {}
    virtual void _groupChatStickActionWith(QX_EMBSwitch *switchs) { Q_UNUSED(switchs) }
    virtual void _groupNewsDoNotDisturbActionWith(QX_EMBSwitch *switchs) { Q_UNUSED(switchs) }
    virtual void _groupReportActionWith(QX_EMBSwitchView *row) { Q_UNUSED(row) }
    virtual void _sendFriendMessageActions() {}
    virtual void _deleteFriendActions() {}
    virtual void _iconImgBtnActionWithIconURLString(const QString &url) { Q_UNUSED(url) }
    virtual void allMemberAction() {}
    virtual void didSelectItemAtIndexPath(const IndexPath &path, const QX_EMGroupMemberEntity &member) {
        Q_UNUSED(path) Q_UNUSED(member)
    }
};

// The scrolling page of the circle screen for one view type (0 owner, 1 member, 2 owner of an
// event circle, 3 member of one, 4 not a member): the header with icon, name and number, the
// circle section, the pin / silence / report rows (not for non-members) and the buttons.
class QX_EMGropView final : public QWidget,
                            public QX_EMGroupSACViewDelegate,
                            public QX_EMGroupSetMessageViewDelegate,
                            public QX_EMSADButtonViewDelegate {
    Q_OBJECT
public:
    // initWithFrame:WithViewType:With: lays everything out at once for the record.
    QX_EMGropView(const QRect &frame, int viewType, const QX_EMGroupEntity &record, QWidget *parent = nullptr);

    // Fills the header, the rows and the switches from the record.
    void setEMGroupSubViewMessageWith(const QX_EMGroupEntity &record);
    // The members for the grid (type 1).
    void setEMGroupSubViewMessageWithArray(const QList<QX_EMGroupMemberEntity> &members);
    // Shows a picture in the header icon at once.
    void setIconImageViewWithImage(const QPixmap &image);

    // "(%d)" of the circle id + 1000000000.
    [[nodiscard]] static QString circleNumberText(const QString &groupId);

    [[nodiscard]] int viewType() const { return viewType_; }
    [[nodiscard]] ScrollView *scrollView() const { return scroll_; }
    [[nodiscard]] QPushButton *iconButton() const { return iconButton_; }
    [[nodiscard]] ImageView *iconImage() const { return iconImage_; }
    [[nodiscard]] QLabel *nameLabel() const { return nameLabel_; }
    [[nodiscard]] QLabel *numberLabel() const { return numberLabel_; }
    [[nodiscard]] QX_EMGroupSACView *sacView() const { return sacView_; }
    [[nodiscard]] QX_EMGroupSetMessageView *setMessageView() const { return setMessageView_; }
    [[nodiscard]] QX_EMSADButtonView *buttonView() const { return buttonView_; }

    void setDelegate(QX_EMGropViewDelegate *delegate) { delegate_ = delegate; }

    void _editingGroupNameAction() override;
    void _editingGroupIconAction() override;
    void _editingGroupIntroductionAction() override;
    void _editingGroupMembeAction() override;
    void _editingGroupCardAction() override;
    void _editingGroupManagerAction() override;
    void _allMemberAction() override;
    void _didSelectItemAtIndexPath(const IndexPath &path, const QX_EMGroupMemberEntity &member) override;
    void groupChatStickActionWith(QX_EMBSwitch *switchs) override;
    void groupNewsDoNotDisturbActionWith(QX_EMBSwitch *switchs) override;
    void groupReportActionWith(QX_EMBSwitchView *row) override;
    void sendFriendMessageAction() override;
    void deleteFriendAction() override;

private:
    int viewType_ = 0;
    QX_EMGroupEntity record_;
    ScrollView *scroll_ = nullptr;
    QPushButton *iconButton_ = nullptr;
    ImageView *iconImage_ = nullptr;
    QLabel *nameLabel_ = nullptr;
    QLabel *numberLabel_ = nullptr;
    QX_EMGroupSACView *sacView_ = nullptr;
    QX_EMGroupSetMessageView *setMessageView_ = nullptr;
    QX_EMSADButtonView *buttonView_ = nullptr;
    WeakDelegate<QX_EMGropViewDelegate> delegate_;
};
