#pragma once

// The province and city picker in tests of the screens that open it.

#include "Ui.h"
#include "launcher/QX_DirectChooseCityViewController.h"

// The picker's row showing `name`, scrolled into view; null when it has none.
inline QWidget *pickerRow(QX_DirectChooseCityViewController *picker, const QString &name) {
    TableView *table = picker->cityTab();
    for (int section = 0; section < table->numberOfSections(); ++section) {
        for (int row = 0; row < table->numberOfRows(section); ++row) {
            if (picker->nameForRow(section, row) == name) {
                table->scrollToRow({section, row}, TableView::ScrollPosition::Middle, false);
                ui::spin();
                return table->cellForRow({section, row});
            }
        }
    }
    return nullptr;
}
