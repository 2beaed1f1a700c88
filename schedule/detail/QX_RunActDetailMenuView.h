#pragma once

#include "platform/ui/AlertController.h"
#include "platform/ui/WeakDelegate.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QX_ImageButton;

// What the detail screen does for its drop-down menu.
class QX_RunActDetailMenuViewDelegate {
public:
    virtual ~QX_RunActDetailMenuViewDelegate() = default;
    // The deletion was confirmed.
    virtual void delegateActivity() {}
    // The first item was tapped.
    virtual void modifyActivity() {}
    // The menu closed itself.
    virtual void disappearMenuView() {}
};

// The detail screen's drop-down menu under its navigation bar: a dark panel at the right edge
// with one button per title (45 points apart, tags 50, 51…). The first item calls
// modifyActivity after the menu closed; the second ("删除" of the edit menu) asks "确定删除？"
// first. A tap beside the panel closes the menu, and so does Escape (it holds the keyboard while it
// is up: see Overlay).
class QX_RunActDetailMenuView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPanelWidth = 130;
    static constexpr int kItemPitch = 45;

    QX_RunActDetailMenuView(const QRect &frame, const QStringList &titleArr, const QStringList &imgArr,
                            QWidget *parent = nullptr);

    void setDelegate(QX_RunActDetailMenuViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] QWidget *backView() const { return backView_; }
    [[nodiscard]] const QList<QX_ImageButton *> &buttons() const { return buttons_; }
    // The confirmation sheet, once shown.
    [[nodiscard]] AlertController *actionSheet() const { return actionSheet_; }

    void menuButtonClick(int tag);
    // Takes the menu off the screen, then tells the delegate.
    void disappear();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void layoutMenuViewWithTitleArr(const QStringList &titleArr, const QStringList &imgArr);

    QWidget *backView_ = nullptr;
    QList<QX_ImageButton *> buttons_;
    QPointer<AlertController> actionSheet_;
    WeakDelegate<QX_RunActDetailMenuViewDelegate> delegate_;
    bool pressedOutside_ = false;
};
