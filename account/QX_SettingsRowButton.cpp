/*
 * Creates one row button for the settings pages, with its place worked out from the row index; row
 * 2 starts at y 102.
 */
#include "account/QX_SettingsRowButton.h"

#include "uikit/QX_FieldButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/UIView_Common.h"

QX_FieldButton *QX_SettingsRowButton::createButtonWithButtonFrame(QWidget *page, int row, const QString &title,
                                                                  int tag) {
    auto *button = new QX_FieldButton(QRect(0, row * kRowPitch, page->width(), kRowHeight), page);
    button->setTitle(title);
    UIView_Common::setTag(button, tag);
    // The title's width follows the screen, not the page: at a screen width of 375 it spans x 10
    // to 125.
    button->setTitleRect(QRectF(10, 0, QX_KitScreen::width() / 3.0 - 10, kRowHeight));
    button->setTitleColor(QX_KitScreen::rgb(85, 85, 85));
    button->setFont(QX_KitScreen::systemFont(16));
    button->setBackgroundImage(QX_KitScreen::imageNamed(QStringLiteral("buttonHighLight")),
                               QX_KitButton::State::Highlighted);
    return button;
}
