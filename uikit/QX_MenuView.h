#pragma once

#include "platform/ui/WeakDelegate.h"

#include <QStringList>
#include <QWidget>

class QX_ImageButton;

class QX_MenuViewDelegate {
public:
    virtual ~QX_MenuViewDelegate() = default;
    // The row chosen, from 0.
    virtual void menuViewClick(qint64 index) { Q_UNUSED(index) }
};

// The drop-down menu at the top right of a screen: a dark 130-point panel of titled icon rows,
// 45 points apart. Choosing a row removes the menu and then tells the delegate; a tap anywhere
// else on the menu only removes it, and so does Escape (it holds the keyboard while it is up: see
// Overlay).
class QX_MenuView : public QWidget {
    Q_OBJECT
public:
    QX_MenuView(const QRect &frame, const QStringList &titlesArr, const QStringList &imgsArr,
                QWidget *parent = nullptr);

    void setDelegagte(QX_MenuViewDelegate *delegate) { delegagte_ = delegate; }
    [[nodiscard]] QX_MenuViewDelegate *delegagte() const { return delegagte_.get(); }

    [[nodiscard]] QStringList titlesArr() const { return titlesArr_; }
    [[nodiscard]] QStringList imgsArr() const { return imgsArr_; }
    [[nodiscard]] QWidget *backView() const { return backView_; }
    [[nodiscard]] QList<QX_ImageButton *> buttons() const { return buttons_; }

    // Removes the menu (it is deleted once control returns to the event loop).
    void disappear();
    void menuButtonClick(QX_ImageButton *sender);

private:
    QStringList titlesArr_;
    QStringList imgsArr_;
    QWidget *backView_ = nullptr;
    QList<QX_ImageButton *> buttons_;
    WeakDelegate<QX_MenuViewDelegate> delegagte_;
    bool removed_ = false;
};
