#pragma once

#include "im/QX_EMGroupEntity.h"
#include "messages/QX_EMBSwitchView.h"
#include "platform/ui/WeakDelegate.h"

#include <QWidget>

// Told of the circle screen's pin, silence and report rows.
class QX_EMGroupSetMessageViewDelegate {
public:
    virtual ~QX_EMGroupSetMessageViewDelegate() = default;
    virtual void groupChatStickActionWith(QX_EMBSwitch *switchs) { Q_UNUSED(switchs) }
    virtual void groupNewsDoNotDisturbActionWith(QX_EMBSwitch *switchs) { Q_UNUSED(switchs) }
    virtual void groupReportActionWith(QX_EMBSwitchView *row) { Q_UNUSED(row) }
};

// "聊天置顶" (row 100, switch 200), "消息免打扰" (row 101, switch 201) and "举报此圈子" (row 102).
class QX_EMGroupSetMessageView final : public QWidget, public QX_EMBSwitchViewDelegate {
    Q_OBJECT
public:
    static constexpr int kHeight = 152;
    static constexpr int kStickSwitchTag = 200;
    static constexpr int kDisturbSwitchTag = 201;
    static constexpr int kReportRowTag = 102;

    explicit QX_EMGroupSetMessageView(const QRect &frame, QWidget *parent = nullptr);

    // Switch 200 on for a pinned circle ("stick" "1"), 201 for a silenced one ("disturb" "1").
    void setGroupSetSwitchStatWith(const QX_EMGroupEntity &record);
    [[nodiscard]] QX_EMBSwitchView *rowWithTag(int tag) const;

    void setDelegate(QX_EMGroupSetMessageViewDelegate *delegate) { delegate_ = delegate; }

    void _switchsAction(QX_EMBSwitch *switchs) override;
    void _buttonTapAction(QX_EMBSwitchView *row) override;

private:
    WeakDelegate<QX_EMGroupSetMessageViewDelegate> delegate_;
};
