#pragma once

#include <QString>

class QWidget;
class QX_FieldButton;

// The rows of the settings and account security pages: full width, 50 high and 1 apart (row i at
// y 51 * i), a dark grey title in the system font 16 inside the left third, and the
// "buttonHighLight" background while pressed. The row carries its tag (UIView_Common::tag) for the
// page's dispatch.
class QX_SettingsRowButton final {
public:
    QX_SettingsRowButton() = delete;

    static constexpr int kRowHeight = 50;
    static constexpr int kRowPitch = 51;

    [[nodiscard]] static QX_FieldButton *createButtonWithButtonFrame(QWidget *page, int row, const QString &title,
                                                                     int tag);
};
