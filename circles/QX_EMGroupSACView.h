#pragma once

#include "im/QX_EMGroupMemberEntity.h"
#include "messages/QX_EMBSwitchView.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/WeakDelegate.h"

#include <QList>
#include <QWidget>

class QPushButton;

// Told of the circle section's rows, its members and its "全部成员" button.
class QX_EMGroupSACViewDelegate {
public:
    virtual ~QX_EMGroupSACViewDelegate() = default;
    virtual void _editingGroupNameAction() {}
    virtual void _editingGroupIconAction() {}
    virtual void _editingGroupIntroductionAction() {}
    virtual void _editingGroupMembeAction() {}
    virtual void _editingGroupCardAction() {}
    virtual void _editingGroupManagerAction() {}
    virtual void _allMemberAction() {}
    virtual void _didSelectItemAtIndexPath(const IndexPath &path, const QX_EMGroupMemberEntity &member) {
        Q_UNUSED(path) Q_UNUSED(member)
    }
};

// The circle's own section of the circle screen, by view type:
//   0 owner:                rows 名称, 头像, 简介, 成员, 我的圈子名片, 圈主转让, all tappable;
//   1 member:               the member grid, then "我的圈子名片";
//   2 owner, event circle:  rows 头像, 简介, 成员, 我的圈子名片, 圈主转让, all tappable;
//   3 member, event circle: 简介 (display only), 成员, 我的圈子名片;
//   4 not a member:         名称, 简介, 成员, display only.
// Rows carry their tag by title: 100 名称, 101 头像, 102 简介, 103 成员, 104 我的圈子名片, 105 圈主转让.
class QX_EMGroupSACView final : public QWidget,
                                public QX_EMBSwitchViewDelegate,
                                public CollectionViewDataSource,
                                public CollectionViewDelegate {
    Q_OBJECT
public:
    enum RowTag { NameTag = 100, IconTag = 101, IntroductionTag = 102, MemberTag = 103, CardTag = 104, ManagerTag = 105 };
    // Member grid rows from this count on are cut, and "全部成员" follows.
    static constexpr int kGridRowLimit = 10;

    // `memberCount`: the circle's member count (the grid's size in type 1).
    QX_EMGroupSACView(const QRect &frame, int viewType, int memberCount, const QString &ownerId,
                      QWidget *parent = nullptr);

    // The section height for a type (and, in type 1, the member count).
    [[nodiscard]] static int heightFor(int viewType, int memberCount);
    // Columns and rows of the type-1 grid for a member count at the screen width.
    [[nodiscard]] static int gridColumns();
    [[nodiscard]] static int gridRows(int memberCount);

    void setGroupNameWithString(const QString &text);
    void setGroupIntroductionStringWithString(const QString &text);
    void setGroupCardStringWithString(const QString &text);
    void setGroupMemberStringWithString(const QString &text);
    void setGroupMemberStringWithArray(const QList<QX_EMGroupMemberEntity> &members);

    [[nodiscard]] QX_EMBSwitchView *rowWithTag(int tag) const;
    [[nodiscard]] CollectionView *memberGrid() const { return memberGrid_; }
    [[nodiscard]] QPushButton *allMemberButton() const { return allMemberButton_; }
    [[nodiscard]] const QList<QX_EMGroupMemberEntity> &members() const { return members_; }

    void setDelegate(QX_EMGroupSACViewDelegate *delegate) { delegate_ = delegate; }

    void _buttonTapAction(QX_EMBSwitchView *row) override;

    int numberOfItems(CollectionView *view, int section) override;
    CollectionViewCell *cellForItem(CollectionView *view, const IndexPath &path) override;
    void didSelectItem(CollectionView *view, const IndexPath &path) override;

private:
    QX_EMBSwitchView *addRow(int y, const QString &title, int tag, bool tappable);
    void buildMemberSection(int memberCount);
    void setRowText(int tag, const QString &text);

    int viewType_ = 0;
    QString ownerId_;
    QList<QX_EMGroupMemberEntity> members_;
    CollectionView *memberGrid_ = nullptr;
    QPushButton *allMemberButton_ = nullptr;
    WeakDelegate<QX_EMGroupSACViewDelegate> delegate_;
};
