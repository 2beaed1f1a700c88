#pragma once

#include "uikit/QX_KitButton.h"

#include <QLabel>

// A button with two centred lines: `topLabel` fills the upper half, `bottomLabel` the lower.
class QX_TwoTitleButton : public QX_KitButton {
    Q_OBJECT
public:
    QX_TwoTitleButton(const QRect &frame, const QColor &topLabelTextColor, const QFont &topLabelFont,
                      const QColor &bottomLabelTextColor, const QFont &bottomLabelFont,
                      QWidget *parent = nullptr);

    [[nodiscard]] QLabel *topLabel() const { return topLabel_; }
    [[nodiscard]] QLabel *bottomLabel() const { return bottomLabel_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutLabels();

    QLabel *topLabel_ = nullptr;
    QLabel *bottomLabel_ = nullptr;
};
