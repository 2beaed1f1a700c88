#pragma once

// What the sell and the ask-to-buy release tests do alike: answer the school and address
// choosers, and pick an entry in an open picker sheet.

#include "core/refdb/QX_SchoolEntity.h"
#include "platform/ui/ScrollView.h"
#include "tests/support/SheetPlacement.h"
#include "tests/support/Ui.h"
#include "trade/release/QX_TradeReleaseViewController.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_SelectedView.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace tradetest {

inline void chooseSchool(QX_TradeReleaseViewController *screen, const QString &name, const QString &area) {
    QX_SchoolEntity school;
    school.schoolName = name;
    school.areaName = area;
    screen->schoolNameSellrcted(school);
}

inline void choosePlace(QX_TradeReleaseViewController *screen, const QString &address, double lat, double lng) {
    QX_TradeSchoolAddsEntity place;
    place.name = "某处";
    place.address = address;
    place.location = QJsonObject{{"lat", lat}, {"lng", lng}};
    screen->didSelectGetSchoolAdds(place);
}

// Scrolls the open sheet's list `steps` rows down and taps its done button.
inline void pickInSheet(QX_SelectedView *sheet, qsizetype steps) {
    ASSERT_TRUE(sheet);
    if (steps > 0) {
        ui::dragScrollView(sheet->scrollViewOfList(0), QPoint(0, int(steps) * QX_SelectedView::kRowHeight));
        ui::spin(8);
    }
    ASSERT_TRUE(ui::tap(sheet->completeButton()));
    ui::spin();
}

// The open sheet lies over the whole window, whatever its size (see sheetPlacementProblems); a
// drag where its panel lies moves the sheet's list, never the form under it.
inline void expectSheetOverTheWindow(QX_SelectedView *sheet, ScrollView *form) {
    ASSERT_TRUE(sheet);
    EXPECT_EQ(ui::sheetPlacementProblems(sheet), QStringList());
    const int w = sheet->window()->width();
    const int h = sheet->window()->height();
    const QPoint formAt = form->contentOffset();
    ASSERT_TRUE(ui::drag(sheet, sheet->mapFrom(sheet->window(), QPoint(w / 2, h - 10)),
                         sheet->mapFrom(sheet->window(), QPoint(w / 2, h - 150))));
    ui::spin(8);
    EXPECT_EQ(form->contentOffset(), formAt) << "the form under the sheet stays";
}

}  // namespace tradetest
