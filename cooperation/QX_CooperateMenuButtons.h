#pragma once

#include "platform/ui/WeakDelegate.h"

#include <QPointer>
#include <QPushButton>
#include <QStringList>

// Told which entry of the cooperation menu the user chose.
class QX_CooperateMBDelegate {
public:
    virtual ~QX_CooperateMBDelegate() = default;
    virtual void collectionButtonAction(QPushButton *button) { Q_UNUSED(button) }
    virtual void applicationButtonAction(QPushButton *button) { Q_UNUSED(button) }
};

// The drop-down menu of the project list: a transparent overlay over the area it is given with a
// dark panel of two entries below the navigation bar at the right edge ("我的收藏", "我的申请").
// A tap outside the panel removes the menu, and so does Escape (it holds the keyboard while it is
// up: see Overlay); an entry tap tells the delegate and leaves it open.
class QX_CooperateMenuButtons final : public QPushButton {
    Q_OBJECT
public:
    QX_CooperateMenuButtons(const QRect &frame, uint menuButtonsType, QWidget *parent = nullptr);

    [[nodiscard]] uint menuType() const { return menuType_; }
    [[nodiscard]] const QStringList &titleArrays() const { return titleArrays_; }
    [[nodiscard]] const QStringList &imageArrays() const { return imageArrays_; }
    [[nodiscard]] QWidget *menuView() const { return menuView_; }
    void setDelegate(QX_CooperateMBDelegate *delegate) { delegate_ = delegate; }

    void shadowButtonClicked();

private:
    void setStateAndButton();
    QPushButton *configureButtonWithFrame(const QRect &frame, const QString &btnTitle, const QString &btnImage);

    uint menuType_ = 0;
    QStringList titleArrays_;
    QStringList imageArrays_;
    QPointer<QWidget> menuView_;
    WeakDelegate<QX_CooperateMBDelegate> delegate_;
};
