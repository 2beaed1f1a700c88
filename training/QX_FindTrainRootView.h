#pragma once

#include "platform/ui/WeakDelegate.h"
#include "uikit/QX_MenuView.h"

// What the training menu's two entries open.
class QX_FindTrainRootViewDelegate {
public:
    virtual ~QX_FindTrainRootViewDelegate() = default;
    virtual void clickMyApply() = 0;
    virtual void clickMyCollect() = 0;
};

// The drop-down menu of the training screens: a clear overlay with the dark panel "我的预约" /
// "我的收藏" at its top right. An entry removes the menu and tells the delegate; a tap anywhere
// else on the overlay only removes it.
class QX_FindTrainRootView final : public QX_MenuView, private QX_MenuViewDelegate {
    Q_OBJECT
public:
    explicit QX_FindTrainRootView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(QX_FindTrainRootViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] QRect defaultFrame() const { return defaultFrame_; }

private:
    void menuViewClick(qint64 index) override;

    QRect defaultFrame_;
    WeakDelegate<QX_FindTrainRootViewDelegate> delegate_;
};
