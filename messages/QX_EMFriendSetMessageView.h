#pragma once

#include "im/QX_UserBookEntity.h"
#include "messages/QX_EMBSwitchView.h"
#include "platform/ui/WeakDelegate.h"

#include <QWidget>

// Told of the second section's events of the person screen.
class QX_EMFriendSetMessageViewDelegate {
public:
    virtual ~QX_EMFriendSetMessageViewDelegate() = default;
    virtual void chatStickActionWith(QX_EMBSwitch *switchs) { Q_UNUSED(switchs) }
    virtual void newsDoNotDisturbActionWith(QX_EMBSwitch *switchs) { Q_UNUSED(switchs) }
    virtual void blackActionWith(QX_EMBSwitch *switchs) { Q_UNUSED(switchs) }
    virtual void reportActionWith(QX_EMBSwitchView *row) { Q_UNUSED(row) }
    virtual void questionActionWith(QX_EMBSwitchView *row) { Q_UNUSED(row) }
};

// The friend settings of the person screen: "聊天置顶", "消息免打扰", "加入黑名单" (switch tags 100,
// 101, 102; row tags 200, 201, 202), "举报此人" (203) and, for a friend seen in a circle (type 2),
// "质疑此人" (204). A black-listed person (type 4) gets the black-list row alone.
class QX_EMFriendSetMessageView final : public QWidget, public QX_EMBSwitchViewDelegate {
    Q_OBJECT
public:
    static constexpr int kStickSwitchTag = 100;
    static constexpr int kDisturbSwitchTag = 101;
    static constexpr int kBlackSwitchTag = 102;
    static constexpr int kReportRowTag = 203;
    static constexpr int kDoubtRowTag = 204;

    QX_EMFriendSetMessageView(const QRect &frame, int viewTypes, QWidget *parent = nullptr);

    // Sets the switches from the record's stick, disturb and blacklist ("1" is on).
    void setFriendSetSwitchStatWith(const QX_UserBookEntity &record);
    // The row with that tag, null when this layout has none.
    [[nodiscard]] QX_EMBSwitchView *rowWithTag(int tag) const;
    [[nodiscard]] int viewTypes() const { return viewTypes_; }

    void setDelegate(QX_EMFriendSetMessageViewDelegate *delegate) { delegate_ = delegate; }

    void _switchsAction(QX_EMBSwitch *switchs) override;
    void _buttonTapAction(QX_EMBSwitchView *row) override;

private:
    QX_EMBSwitchView *addRow(int y, const QString &title, int rowTag, int switchTag, bool arrow);

    int viewTypes_ = 0;
    WeakDelegate<QX_EMFriendSetMessageViewDelegate> delegate_;
};
