#pragma once

#include "uikit/QX_KitButton.h"

// A button whose image and title sit exactly in the rectangles its owner gives (in the button's
// own coordinates). Until a rectangle is set it is empty, so that part does not show.
class QX_ImageButton : public QX_KitButton {
    Q_OBJECT
public:
    explicit QX_ImageButton(QWidget *parent = nullptr);
    explicit QX_ImageButton(const QRect &frame, QWidget *parent = nullptr);

    [[nodiscard]] QRectF imageRect() const { return imageRect_; }
    void setImageRect(const QRectF &rect);
    [[nodiscard]] QRectF titleRect() const { return titleRect_; }
    void setTitleRect(const QRectF &rect);

    // A selection flag for the owner's use; the button looks the same either way.
    [[nodiscard]] bool isSelect() const { return isSelect_; }
    void setIsSelect(bool select) { isSelect_ = select; }

    [[nodiscard]] QRectF imageRectForContentRect(const QRectF &contentRect) const override;
    [[nodiscard]] QRectF titleRectForContentRect(const QRectF &contentRect) const override;

private:
    QRectF imageRect_;
    QRectF titleRect_;
    bool isSelect_ = false;
};
