#pragma once

#include "uikit/QX_KitButton.h"

#include <QLabel>
#include <QLineEdit>

// The settings-style row: a white button with its title in `titleRect`, the row's value in a
// right-aligned read-only field and a push arrow at the right edge. Owners may enable, re-frame
// or restyle `rightTf` and hide `rightImg`.
class QX_FieldButton : public QX_KitButton {
    Q_OBJECT
public:
    explicit QX_FieldButton(const QRect &frame, QWidget *parent = nullptr);

    [[nodiscard]] QRectF titleRect() const { return titleRect_; }
    void setTitleRect(const QRectF &rect);
    [[nodiscard]] QLineEdit *rightTf() const { return rightTf_; }
    [[nodiscard]] QLabel *rightImg() const { return rightImg_; }

    [[nodiscard]] QRectF titleRectForContentRect(const QRectF &contentRect) const override;

private:
    QRectF titleRect_;
    QLineEdit *rightTf_ = nullptr;
    QLabel *rightImg_ = nullptr;
};
