// The event editor's sheets and pickers belong to the editor: whichever of them is up goes when
// the editor goes (popped, another screen pushed over it, a forced sign-out), and the keys of the
// desktop's keyboard choose in them as a finger does.
#include "FocusDrawn.h"
#include "RunCreatTestSupport.h"

#include "im/QX_EMChatManager.h"
#include "platform/ui/AlertController.h"
#include "schedule/calendar/QX_RunCreatMoreChoiceView.h"
#include "uikit/QX_DateSelectedView.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_SelectedView.h"

#include <QApplication>

namespace rct = runcreattest;

namespace {

// Tuesday 26 July 2016, 08:00 to 09:00, as the week grid's slot "+" gives it.
const QX_RunCreatTimeEntity kSheetsSlot{"2016-7-26", "08:00", "09:00", false};

class RunCreatSheetsTest : public rct::EditorTest {
protected:
    void TearDown() override {
        QX_EMChatManager::reset();
        rct::EditorTest::TearDown();
    }
    struct Opener {
        const char *name;
        std::function<bool(RunCreatSheetsTest &)> open;
    };
    // Every sheet and picker the editor opens, each from a fresh editor.
    static QList<Opener> openers() {
        return {
            {"事件类型", [](RunCreatSheetsTest &t) { return rct::tapRow(t.form(), t.form()->actTypeView()); }},
            {"从 date", [](RunCreatSheetsTest &t) { return rct::tapInForm(t.form(), t.mainPeriod()->starDateBtn()); }},
            {"从 time", [](RunCreatSheetsTest &t) { return rct::tapInForm(t.form(), t.mainPeriod()->startimeBtn()); }},
            {"至 time", [](RunCreatSheetsTest &t) { return rct::tapInForm(t.form(), t.mainPeriod()->stopTimeBtn()); }},
            {"提醒",
             [](RunCreatSheetsTest &t) {
                 return rct::tapRow(t.form(), t.mainPeriod()->bottomView()) && t.form()->moreChoiceView() &&
                        rct::tapInForm(t.form(), t.form()->moreChoiceView()->remBtn());
             }},
        };
    }
    [[nodiscard]] QX_RunCreatActMoreTimeView *mainPeriod() const { return form()->defaultTimeView(); }
    // The sheets and pickers on screen in the window.
    [[nodiscard]] static int sheetsShown() {
        int shown = 0;
        for (QX_SelectedView *sheet : ui::findAll<QX_SelectedView>()) {
            shown += sheet->isVisible();
        }
        for (QX_DateSelectedView *picker : ui::findAll<QX_DateSelectedView>()) {
            shown += picker->isVisible();
        }
        return shown;
    }
};

}  // namespace

// Popped by the program, or covered by another screen it pushed, the editor takes whichever sheet
// or picker it opened with it: the calendar (or the pushed screen) shows, nothing over it.
TEST_F(RunCreatSheetsTest, EverySheetAndPickerGoesWithTheEditor) {
    struct Ending {
        const char *name;
        std::function<ViewController *()> end;  // the screen then in front
    };
    const Ending endings[] = {
        {"popped",
         [this]() -> ViewController * {
             nav_->popViewController(true);
             return root_;
         }},
        {"another screen pushed over it",
         [this]() -> ViewController * {
             auto *next = new ViewController;
             nav_->pushViewController(next, true);
             return next;
         }},
    };
    for (const Ending &ending : endings) {
        for (const Opener &opener : openers()) {
            SCOPED_TRACE(std::string(opener.name) + ", " + ending.name);
            showCreate(kSheetsSlot);
            ASSERT_TRUE(opener.open(*this));
            ASSERT_EQ(sheetsShown(), 1);
            ViewController *front = ending.end();
            ASSERT_TRUE(ui::waitFor([&] { return front->isVisible() && !editor_->isVisible(); }, 5000, "the screen change"));
            rct::settle();
            EXPECT_EQ(sheetsShown(), 0);
            EXPECT_TRUE(ui::waitFor([&] { return !rct::visibleOverlay<QX_SelectedView>() &&
                                                 !rct::visibleOverlay<QX_DateSelectedView>(); },
                                    5000, "the sheets gone"));
        }
    }
    ui::screenshot("run_creat_sheets_gone_with_the_editor");
}

// Forced off while a sheet or picker is up: the question "您已被迫下线" shows alone, and after 取消
// the sign-in screen shows with nothing of the editor over it.
TEST_F(RunCreatSheetsTest, EverySheetAndPickerGoesAtAForcedSignOut) {
    for (const Opener &opener : openers()) {
        SCOPED_TRACE(opener.name);
        showCreate(kSheetsSlot);
        session_->window = window_;
        ASSERT_TRUE(opener.open(*this));
        ASSERT_EQ(sheetsShown(), 1);
        QX_EMChatManager::defaultQX_EMChatManager()->didLoginFromOtherDevice();
        rct::settle();
        AlertController *question = ui::visibleAlert();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->alertTitle(), t("您已被迫下线"));
        ASSERT_TRUE(question->tapAction(t("取消")));
        ASSERT_TRUE(ui::waitFor([&] { return !editor_ || !editor_->isVisible(); }, 5000, "the sign-in screen over the editor"));
        rct::settle();
        EXPECT_EQ(sheetsShown(), 0);
        EXPECT_TRUE(ui::visibleTexts().contains(t("登录"))) << ui::visibleTexts().join(' ').toStdString();
        if (std::string(opener.name) == "从 time") {
            ui::screenshot("run_creat_sheets_gone_at_a_forced_sign_out");
        }
        QX_EMChatManager::reset();
    }
}

// In the type sheet, Tab reaches 完成 (never the dimmed area above the panel), which is drawn
// focused, and Enter gives the type the list was turned to; the form shows it.
TEST_F(RunCreatSheetsTest, TabAndEnterInTheTypeSheetKeepTheChoice) {
    for (const QSize size : {QSize(320, 480), QSize(375, 667)}) {
        SCOPED_TRACE(size.width());
        ui::setPhoneSize(size);
        showCreate(kSheetsSlot);
        const QString before = form()->typeBtn()->text();
        ASSERT_TRUE(rct::tapRow(form(), form()->actTypeView()));
        QX_SelectedView *sheet = rct::visibleOverlay<QX_SelectedView>();
        ASSERT_NE(sheet, nullptr);
        const int row = int(sheet->rowsOfList(0).indexOf(t("授课")));
        ASSERT_GE(row, 0);
        ASSERT_NE(before, t("授课"));
        ui::dragScrollView(sheet->scrollViewOfList(0), QPoint(0, row * QX_SelectedView::kRowHeight));
        rct::settle();
        ASSERT_EQ(sheet->chosenRowOfList(0), row);

        ui::pressKey(Qt::Key_Tab);
        rct::settle();
        EXPECT_EQ(QApplication::focusWidget(), sheet->completeButton());
        EXPECT_TRUE(ui::drawnFocused(sheet->completeButton())) << "完成 shows that it has the focus";
        ui::screenshot(QStringLiteral("run_creat_type_sheet_tab_%1").arg(size.width()));
        ui::pressKey(Qt::Key_Return);
        rct::settle();
        EXPECT_EQ(sheetsShown(), 0);
        EXPECT_EQ(form()->typeBtn()->text(), t("授课"));
        EXPECT_TRUE(ui::visibleTexts().contains(t("授课")));
    }
}
