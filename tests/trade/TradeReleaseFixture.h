#pragma once

// What the sell and the ask-to-buy release tests do alike: answer the school and address
// choosers, and pick an entry in an open picker sheet.

#include "core/refdb/QX_SchoolEntity.h"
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

}  // namespace tradetest
