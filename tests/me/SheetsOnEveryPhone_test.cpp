// The me tab's list, date and area sheets on a small and a large phone: each sheet opens at the
// bottom of the window with everything above it dimmed and blocked, its 完成 is tapped as a finger
// taps it, and the row takes the chosen value.

#include "MeFixture.h"
#include "ScrollGestures.h"
#include "SheetPlacement.h"

#include "me/honours/QX_AwardDetailController.h"
#include "me/honours/QX_AwardDetailView.h"
#include "me/profile/QX_AddressController.h"
#include "me/profile/QX_AddressView.h"
#include "me/profile/QX_BasicInfoController.h"
#include "me/profile/QX_BasicInfoView.h"
#include "me/status/QX_EducationController.h"
#include "me/status/QX_EducationStatesView.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitPickerToolbar.h"

#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace {

using namespace metest;

// A row of a form that opens a sheet, and what the row shows once the sheet's 完成 is tapped
// without a change (the sheet's first choice, or today for a date).
struct SheetCase {
    const char *name;
    std::function<ViewController *()> make;
    std::function<QX_FieldButton *(ViewController *)> row;
    QString taken;
};

QX_BasicInfoView *basicInfo(ViewController *screen) {
    return static_cast<QX_BasicInfoController *>(screen)->basicInfoView();
}
QX_AwardDetailView *honour(ViewController *screen) {
    return static_cast<QX_AwardDetailController *>(screen)->awardView();
}
QX_EducationStatesView *study(ViewController *screen) {
    return static_cast<QX_EducationController *>(screen)->eduView();
}

SheetCase basicInfoRow(const char *name, int row, const QString &taken) {
    return {name, [] { return new QX_BasicInfoController; },
            [row](ViewController *screen) { return basicInfo(screen)->row(row); }, taken};
}

const SheetCase kSheets[] = {
    basicInfoRow("证件类型", QX_BasicInfoView::CertificateType, QStringLiteral("身份证")),
    basicInfoRow("出生日期", QX_BasicInfoView::BirthDate, QStringLiteral("2026-03-09")),
    basicInfoRow("政治面貌", QX_BasicInfoView::PoliticalStatus, QStringLiteral("中共党员")),
    basicInfoRow("民族", QX_BasicInfoView::Nation, QStringLiteral("汉族")),
    basicInfoRow("学历", QX_BasicInfoView::HighestEducation, QStringLiteral("博士研究生")),
    {"荣誉时间", [] { return new QX_AwardDetailController(true); },
     [](ViewController *screen) { return honour(screen)->row(QX_AwardDetailView::Time); }, QStringLiteral("2026-03-09")},
    {"入学时间", [] { return new QX_EducationController(true); },
     [](ViewController *screen) { return study(screen)->row(QX_EducationStatesView::Time); },
     QStringLiteral("2026-03-09")},
    {"学习学历", [] { return new QX_EducationController(true); },
     [](ViewController *screen) { return study(screen)->row(QX_EducationStatesView::PostLevel); },
     QStringLiteral("博士研究生")},
};

const QSize kPhones[] = {QSize(320, 480), QSize(375, 667), QSize(414, 736)};

class SheetsOnEveryPhone : public MeTest {
protected:
    void TearDown() override {
        QX_SelectedView::setAreaCodeResolver({});
        MeTest::TearDown();
    }

    // The screen made on a phone of `size`, pushed and loaded (its load answered with a failure:
    // the rows stay empty).
    ViewController *open(const QSize &size, const std::function<ViewController *()> &make) {
        ui::setPhoneSize(size);
        show(new ViewController);
        ViewController *screen = make();
        nav_->pushViewController(screen, false);
        ui::spin();
        EXPECT_TRUE(server_.waitUntilAllArrived());
        EXPECT_TRUE(ui::waitFor([] { return !ui::find<QPushButton>("loadingCover"); }, 5000, "loaded"));
        Clock::advance(2100);  // past the failure notice
        ui::spin();
        return screen;
    }

    // The sheet showing now: inside the window, with its 完成 (the list sheets') or the date
    // toolbar's 完成 whole on screen.
    static QX_KitButton *doneOfSheetOnScreen(const QRect &window) {
        const QList<QX_SelectedView *> sheets = ui::findAll<QX_SelectedView>();
        if (sheets.size() != 1) {
            ADD_FAILURE() << sheets.size() << " sheets showing";
            return nullptr;
        }
        QX_SelectedView *sheet = sheets.first();
        QX_KitButton *done = sheet->datePicker() ? sheet->toolbar()->doneButton() : sheet->completeButton();
        EXPECT_TRUE(window.contains(ui::rectInWindow(done))) << "完成 at " << ui::rectInWindow(done).y();
        const QWidget *panel = sheet->datePicker() ? static_cast<QWidget *>(sheet->datePicker()) : sheet->backGroundView();
        EXPECT_TRUE(window.contains(ui::rectInWindow(panel))) << "the sheet's bottom at " << ui::rectInWindow(panel).bottom();
        EXPECT_EQ(ui::sheetPlacementProblems(sheet), QStringList());
        return done;
    }
};

TEST_F(SheetsOnEveryPhone, EachSheetIsFinishedAndItsValueTaken) {
    for (const QSize &phone : kPhones) {
        for (const SheetCase &c : kSheets) {
            SCOPED_TRACE(QStringLiteral("%1 on %2x%3").arg(QString::fromUtf8(c.name)).arg(phone.width()).arg(phone.height()).toStdString());
            ViewController *screen = open(phone, c.make);
            QX_FieldButton *row = c.row(screen);
            ui::scrollIntoView(row);
            ASSERT_TRUE(ui::tap(row));
            ui::spin();
            QX_KitButton *done = doneOfSheetOnScreen(window_->rect());
            ASSERT_NE(done, nullptr);
            ASSERT_TRUE(ui::tap(done));
            ui::spin();
            EXPECT_TRUE(ui::findAll<QX_SelectedView>().isEmpty()) << "the sheet is gone";
            EXPECT_EQ(row->rightTf()->text(), c.taken);
            delete window_;
            window_ = nullptr;
            ui::spin();
        }
    }
}

// 居住地: the address chooser's three-list area sheet.
TEST_F(SheetsOnEveryPhone, TheAreaSheetIsFinishedAndTheAreaTaken) {
    installAreaCodeResolver();
    for (const QSize &phone : kPhones) {
        SCOPED_TRACE(phone.width());
        auto *screen = static_cast<QX_BasicInfoController *>(open(phone, [] { return new QX_BasicInfoController; }));
        QX_FieldButton *row = basicInfo(screen)->row(QX_BasicInfoView::LiveAddress);
        ui::scrollIntoView(row);
        ASSERT_TRUE(ui::tap(row));
        ui::spin();
        auto *chooser = qobject_cast<QX_AddressController *>(nav_->topViewController());
        ASSERT_NE(chooser, nullptr);
        ASSERT_TRUE(ui::tap(chooser->addrView()->cityBtn()));
        ui::spin();
        QX_KitButton *done = doneOfSheetOnScreen(window_->rect());
        ASSERT_NE(done, nullptr);
        ASSERT_TRUE(ui::tap(done));
        ui::spin();
        EXPECT_EQ(chooser->addrView()->cityBtn()->rightTf()->text(), QStringLiteral("北京市东城区"));
        delete window_;
        window_ = nullptr;
        ui::spin();
    }
}

}  // namespace
