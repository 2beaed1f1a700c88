#pragma once

#include "messages/QX_EMBSwitchView.h"
#include "platform/ui/WeakDelegate.h"

#include <QWidget>

// Told of the first section's events of the person screen.
class QX_EMFriendSACViewDelegate {
public:
    virtual ~QX_EMFriendSACViewDelegate() = default;
    virtual void shieldSwitchsAction(QX_EMBSwitch *switchs) { Q_UNUSED(switchs) }
    virtual void changeNameButtonAction(QX_EMBSwitchView *row) { Q_UNUSED(row) }
    virtual void questionButtonAction(QX_EMBSwitchView *row) { Q_UNUSED(row) }
};

// The first section of the person screen. Friends and black-listed people (types 0, 2, 4): the
// signature (text only) and "修改备注" (tag 100). Others (types 1, 3): "屏蔽此人" with a switch,
// and for a non-friend seen in a circle (type 3) "质疑此人" (tag 101).
class QX_EMFriendSACView final : public QWidget, public QX_EMBSwitchViewDelegate {
    Q_OBJECT
public:
    static constexpr int kRemarkTag = 100;
    static constexpr int kDoubtTag = 101;

    QX_EMFriendSACView(const QRect &frame, int viewType, QWidget *parent = nullptr);

    void setSingeNameWithString(const QString &signature);
    void setSwitchStateWithFlage(bool on);

    [[nodiscard]] QX_EMBSwitchView *sigeView() const { return sigeView_; }
    [[nodiscard]] QX_EMBSwitchView *changeName() const { return changeName_; }
    [[nodiscard]] QX_EMBSwitchView *shieldView() const { return shieldView_; }
    [[nodiscard]] QX_EMBSwitchView *questionView() const { return questionView_; }

    void setDelegate(QX_EMFriendSACViewDelegate *delegate) { delegate_ = delegate; }

    void _switchsAction(QX_EMBSwitch *switchs) override;
    void _buttonTapAction(QX_EMBSwitchView *row) override;

private:
    QX_EMBSwitchView *sigeView_ = nullptr;
    QX_EMBSwitchView *changeName_ = nullptr;
    QX_EMBSwitchView *shieldView_ = nullptr;
    QX_EMBSwitchView *questionView_ = nullptr;
    WeakDelegate<QX_EMFriendSACViewDelegate> delegate_;
};
