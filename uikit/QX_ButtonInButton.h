#pragma once

#include "uikit/QX_KitButton.h"

// A button holding an inner "add" button half a point inside its edges; the inner one starts
// hidden and its owner shows it and gives it an action. The outer button shows around it as a
// thin frame.
class QX_ButtonInButton : public QX_KitButton {
    Q_OBJECT
public:
    explicit QX_ButtonInButton(const QRect &frame, QWidget *parent = nullptr);

    [[nodiscard]] QX_KitButton *insideBtn() const { return insideBtn_; }

private:
    QX_KitButton *insideBtn_ = nullptr;
};
