#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <optional>

class QPushButton;

class UIButton_Common final {
public:
    UIButton_Common() = delete;

    // A new flat button (no parent): black title, the named bundle image, the background colour
    // when one is given.
    [[nodiscard]] static QPushButton *creatButtonWithFrame(const QRect &frame, const QString &title,
                                                           const QString &imageName,
                                                           const std::optional<QColor> &backColor);
};
