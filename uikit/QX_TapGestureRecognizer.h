#pragma once

#include "uikit/QX_KitTapRecognizer.h"
#include "uikit/QX_TwoTitleButton.h"

#include <QPointer>

class QAbstractButton;

// A tap recognizer that carries the buttons of the row it serves, set by its owner and read by
// the action that receives it.
class QX_TapGestureRecognizer : public QX_KitTapRecognizer {
    Q_OBJECT
public:
    explicit QX_TapGestureRecognizer(QWidget *view, Action action = {})
        : QX_KitTapRecognizer(view, std::move(action)) {}

    [[nodiscard]] QAbstractButton *leftBtn() const { return leftBtn_; }
    void setLeftBtn(QAbstractButton *button) { leftBtn_ = button; }
    [[nodiscard]] QAbstractButton *rightBtn() const { return rightBtn_; }
    void setRightBtn(QAbstractButton *button) { rightBtn_ = button; }
    [[nodiscard]] QX_TwoTitleButton *titleBtn() const { return titleBtn_; }
    void setTitleBtn(QX_TwoTitleButton *button) { titleBtn_ = button; }

private:
    QPointer<QAbstractButton> leftBtn_;
    QPointer<QAbstractButton> rightBtn_;
    QPointer<QX_TwoTitleButton> titleBtn_;
};
