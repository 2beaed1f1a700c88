/*
 * Builds a styled push button from a frame, title, optional icon and optional background; the
 * caller owns the result until it gives it a parent.
 */
#include "uikit/UIButton_Common.h"

#include "platform/ui/Images.h"

#include <QIcon>
#include <QPushButton>

QPushButton *UIButton_Common::creatButtonWithFrame(const QRect &frame, const QString &title,
                                                   const QString &imageName,
                                                   const std::optional<QColor> &backColor) {
    auto *button = new QPushButton(title);
    button->setGeometry(frame);
    button->setFlat(true);
    QString style = QStringLiteral("QPushButton { color: black; border: none;");
    if (backColor && backColor->isValid()) {
        // HexArgb keeps the alpha: half-transparent red is written "#80ff0000".
        style += QStringLiteral(" background-color: %1;").arg(backColor->name(QColor::HexArgb));
    }
    style += QStringLiteral(" }");
    button->setStyleSheet(style);
    if (!imageName.isEmpty()) {
        const QPixmap image = Images::named(imageName);
        if (!image.isNull()) {
            button->setIcon(QIcon(image));
            // Without this the icon would be drawn at the style's default size, not the picture's
            // own.
            button->setIconSize(image.size());
        }
    }
    return button;
}
