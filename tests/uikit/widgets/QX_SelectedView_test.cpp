/*
 * Exercises a bottom sheet that offers one, two or three linked lists, or a date picker, and
 * answers through blocks when its complete button is tapped. The fixture's show() parents a sheet
 * to the simulated screen, records its text answers in results_ and displays it; tests then
 * scroll, tap or wheel its lists, found by tag, and compare the resting offset, the chosen rows
 * and the answer. Rows are 40 points high, so a resting offset of 40 times n means row n is
 * chosen. A sheet deletes itself when it completes or is dismissed, so most tests hold it by
 * QPointer and run the event loop before expecting null.
 */
#include "KitTestSupport.h"

#include "platform/foundation/Clock.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitPickerToolbar.h"
#include "uikit/NSDate_Common.h"
#include "uikit/QX_SelectedView.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QTableView>
#include <QTimeZone>

namespace {

using Item = QX_SelectedView::Item;

// The number in the text is the row's index, so an answer such as "行4" tells directly which row
// was chosen.
QStringList numbered(const QString &prefix, int count) {
    QStringList rows;
    for (int i = 0; i < count; ++i) {
        rows.append(prefix + QString::number(i));
    }
    return rows;
}

// Two provinces with two cities each, each city with two or three districts, in caller order.
QList<Item> areas() {
    // Turns flat province, city and district triples into the nested items the sheet takes;
    // repeated names are merged, so nine triples give two provinces with two cities each.
    return QX_SelectedView::areaTree({
        {"江苏省", "南京市", "玄武区"}, {"江苏省", "南京市", "秦淮区"}, {"江苏省", "南京市", "鼓楼区"},
        {"江苏省", "苏州市", "姑苏区"}, {"江苏省", "苏州市", "吴中区"},
        {"浙江省", "杭州市", "西湖区"}, {"浙江省", "杭州市", "上城区"},
        {"浙江省", "宁波市", "海曙区"}, {"浙江省", "宁波市", "江北区"},
    });
}

struct Results {
    QStringList texts;
    QStringList codes;
};

class SelectedViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen_ = kit::makeScreen();
        // The resolver is static and so shared by all sheets. It is cleared before and after a
        // test because one test installs a resolver that refers to its own local list, which must
        // not be called once that test is over.
        QX_SelectedView::setAreaCodeResolver({});
    }
    void TearDown() override { QX_SelectedView::setAreaCodeResolver({}); }

    // Hands the sheet to the screen and returns it once it is on display. The parent is set before
    // show() because QWidget::setParent() hides a widget. The text block is installed here; tests
    // that want the area code add that block themselves.
    QX_SelectedView *show(QX_SelectedView *sheet) {
        sheet->setParent(screen_.get());
        sheet->setViewTitleWithTitleString(QStringLiteral("选择"), QStringLiteral("完成"));
        sheet->getResultStringWithBlock([this](const QString &text) { results_.texts.append(text); });
        sheet->show();
        kit::spin();
        return sheet;
    }

    std::unique_ptr<QWidget> screen_;
    Results results_;
};

TEST_F(SelectedViewTest, AShownSheetLiesOverItsWholeWindowWhereverItIsOpened) {
    QPointer<QX_SelectedView> sheet = show(new QX_SelectedView(0, 0, numbered("行", 5), {}));
    EXPECT_EQ(sheet->geometry(), QRect(0, 0, 375, 667));
    EXPECT_EQ(sheet->backButton()->geometry(), QRect(0, 0, 375, 427));
    EXPECT_EQ(sheet->backGroundView()->geometry(), QRect(0, 427, 375, 240));
    // Five rows make 200 points and the rest is blank space, which lets the last row be scrolled
    // up to the middle as well.
    EXPECT_EQ(sheet->scrollViewWithTag(100)->contentSize(), QSize(375, 5 * 40 + 200));
    // The table starts 80 points down, the height of two rows, so at offset 0 it is row 0 that
    // lies in the middle band from 80 to 120.
    EXPECT_EQ(sheet->tableViewWithTag(110)->geometry(), QRect(0, 80, 375, 200));
    EXPECT_EQ(sheet->completeButton()->title(), QStringLiteral("完成"));
}

// Opened in a form below the bar, moved there or given frames for its panel: once shown it lies
// over the window, and it goes as a tap on the dimmed area would when the widget it was opened in
// is hidden or deleted under it.
TEST_F(SelectedViewTest, ASheetOpenedInAFormLiesOverTheWindowAndGoesWithTheForm) {
    // The first round hides the form and the second deletes it; both must take the sheet away
    // without an answer.
    for (const bool deleteIt : {false, true}) {
        SCOPED_TRACE(deleteIt);
        auto *form = new QWidget(screen_.get());
        form->setGeometry(0, 64, 375, 603);
        form->show();
        auto *sheet = new QX_SelectedView(0, 0, numbered("行", 5), {}, form);
        sheet->move(0, 64);
        // Frames that differ from the standard ones (300 instead of 427), so the checks below
        // prove that showing the sheet lays the panel out anew.
        sheet->setBackGroundViewFrame(QRect(0, 300, 375, 240), QRect(0, 0, 375, 300));
        QPointer<QX_SelectedView> guard(sheet);
        sheet->getResultStringWithBlock([this](const QString &text) { results_.texts.append(text); });
        sheet->show();
        kit::spin();
        EXPECT_EQ(sheet->parentWidget(), screen_.get());
        EXPECT_EQ(sheet->geometry(), QRect(0, 0, 375, 667));
        EXPECT_EQ(sheet->backGroundView()->geometry(), QRect(0, 427, 375, 240));
        EXPECT_EQ(sheet->backButton()->geometry(), QRect(0, 0, 375, 427));
        // The point at y 20 is above the form, which starts at 64, so a sheet still inside the
        // form could not be found there.
        EXPECT_EQ(screen_->childAt(187, 20), sheet->backButton()) << "the bar's place is dimmed and taken";
        if (deleteIt) {
            delete form;
        } else {
            form->hide();
        }
        kit::spin();
        EXPECT_TRUE(guard.isNull());
        EXPECT_TRUE(results_.texts.isEmpty());
        // A hidden form is still a child of the screen, so it is deleted here before the test
        // ends; in the other round it is already gone.
        if (!deleteIt) {
            delete form;
        }
    }
}

// A drag released 20 points past a row goes back to it; 21 points past goes on to the next.
TEST_F(SelectedViewTest, ReleasedListSnapsToTheNearerRow) {
    struct Case {
        int releasedAt;
        int restsAt;
        QString chosen;
    };
    // The middle between two rows belongs to the upper one: 140 is row 3 plus 20 and returns to
    // 120, while 141 goes on to 160.
    const Case cases[] = {{3 * 40 + 20, 120, "行3"}, {3 * 40 + 21, 160, "行4"}, {3 * 40 + 1, 120, "行3"},
                          {3 * 40 + 39, 160, "行4"}, {0, 0, "行0"}};
    for (const Case &c : cases) {
        results_ = {};
        QPointer<QX_SelectedView> sheet = show(new QX_SelectedView(0, 0, numbered("行", 10), {}));
        ScrollView *list = sheet->scrollViewWithTag(100);
        kit::dragScrollTo(list, QPoint(0, c.releasedAt));
        EXPECT_EQ(list->contentOffset().y(), c.restsAt) << c.releasedAt;
        ASSERT_TRUE(sheet->completeButton()->isEnabled());
        // Tapped once the list has come to rest, so the answer must match the row it snapped to
        // and not the offset where the finger let go.
        kit::tap(sheet->completeButton());
        EXPECT_EQ(results_.texts, QStringList{c.chosen}) << c.releasedAt;
        kit::spin();
        EXPECT_TRUE(sheet.isNull()) << "the sheet removes itself after completing";
    }
}

TEST_F(SelectedViewTest, CompleteButtonIsOffWhileAListMoves) {
    QPointer<QX_SelectedView> sheet = show(new QX_SelectedView(0, 0, numbered("行", 10), {}));
    ScrollView *list = sheet->scrollViewWithTag(100);
    // The finger stays down at 95, which is 15 points past row 2, so the list still counts as
    // moving and the button is off.
    kit::dragScrollTo(list, QPoint(0, 95), /*release=*/false);
    EXPECT_FALSE(sheet->completeButton()->isEnabled());
    // Ends the drag that was left open above; the list then snaps back to 80 and the button comes
    // on again.
    ui::release();
    kit::spin();
    EXPECT_TRUE(sheet->completeButton()->isEnabled());
    EXPECT_EQ(list->contentOffset().y(), 80);
}

TEST_F(SelectedViewTest, PreselectsTheCurrentValueOrStaysAtRowZero) {
    struct Case {
        QStringList current;
        int row;
    };
    // A value that is not in the list and no value at all both leave the list at row 0, and
    // completing then answers with that row.
    const Case cases[] = {{{"行6"}, 6}, {{"不在列表"}, 0}, {{}, 0}};
    for (const Case &c : cases) {
        results_ = {};
        QPointer<QX_SelectedView> sheet = show(new QX_SelectedView(0, 0, numbered("行", 8), c.current));
        EXPECT_EQ(sheet->chosenRowOfList(0), c.row);
        kit::tap(sheet->completeButton());
        EXPECT_EQ(results_.texts, QStringList{QStringLiteral("行%1").arg(c.row)});
    }
}

TEST_F(SelectedViewTest, EmptyListCompletesWithoutCallingAndRemovesItself) {
    // With no row there is nothing to answer, so the block must not be called at all, not even
    // with an empty text, yet the sheet still closes.
    QPointer<QX_SelectedView> sheet = show(new QX_SelectedView(0, 0, QStringList(), {}));
    kit::tap(sheet->completeButton());
    kit::spin();
    EXPECT_TRUE(results_.texts.isEmpty());
    EXPECT_TRUE(sheet.isNull());
}

TEST_F(SelectedViewTest, TapOnDimmedAreaCallsNothing) {
    QPointer<QX_SelectedView> sheet = show(new QX_SelectedView(2, 2, areas(), {}));
    // Both blocks are installed, so the test shows that dismissing the sheet reaches neither the
    // text nor the code.
    sheet->getResultCodeWithBlock([this](const QString &code) { results_.codes.append(code); });
    kit::tap(sheet->backButton());
    kit::spin();
    EXPECT_TRUE(sheet.isNull());
    EXPECT_TRUE(results_.texts.isEmpty());
    EXPECT_TRUE(results_.codes.isEmpty());
}

TEST_F(SelectedViewTest, TwoListsRestOnTheirCurrentValues) {
    const QList<Item> data = {Item{"a", {Item{"x", {}}, Item{"y", {}}}}, Item{"b", {Item{"z", {}}}}};
    // In these tests the leading numbers 0, 0 give one list, 1, 1 two and 2, 2 three. The current
    // values are matched list by list: "a" in the first, then "y" among the children of "a".
    QPointer<QX_SelectedView> sheet = show(new QX_SelectedView(1, 1, data, {"a", "y"}));
    EXPECT_EQ(sheet->chosenRowOfList(0), 0);
    EXPECT_EQ(sheet->chosenRowOfList(1), 1);
    kit::tap(sheet->completeButton());
    EXPECT_EQ(results_.texts, QStringList{"a,y"});
}

TEST_F(SelectedViewTest, TwoListsLinkedRefillTheSecondList) {
    const QList<Item> data = {Item{"a", {Item{"x", {}}, Item{"y", {}}}}, Item{"b", {Item{"z", {}}}}};
    QPointer<QX_SelectedView> sheet = show(new QX_SelectedView(1, 1, data, {"a", "y"}));
    // Turns the first list to "b". The second list stood at row 1, but "b" has a single child, so
    // it is refilled and has to go back to row 0 to stay in range.
    kit::dragScrollTo(sheet->scrollViewWithTag(220), QPoint(0, 40));
    EXPECT_EQ(sheet->rowsOfList(1), QStringList{"z"});
    EXPECT_EQ(sheet->chosenRowOfList(1), 0);
    kit::tap(sheet->completeButton());
    EXPECT_EQ(results_.texts, QStringList{"b,z"});
}

TEST_F(SelectedViewTest, ThreeListsFollowTheProvinceAndCity) {
    // Knows one full name only, so the code 330106 can come back only if the sheet asks with the
    // three names joined by commas in list order.
    QX_SelectedView::setAreaCodeResolver([](const QString &name) {
        return name == QStringLiteral("浙江省,杭州市,西湖区") ? QStringLiteral("330106") : QString();
    });
    QPointer<QX_SelectedView> sheet = show(new QX_SelectedView(2, 2, areas(), {}));
    sheet->getResultCodeWithBlock([this](const QString &code) { results_.codes.append(code); });
    EXPECT_EQ(sheet->rowsOfList(1), (QStringList{"南京市", "苏州市"}));
    EXPECT_EQ(sheet->rowsOfList(2), (QStringList{"玄武区", "秦淮区", "鼓楼区"}));

    // Turning to a city of the first province refills the districts.
    kit::dragScrollTo(sheet->scrollViewWithTag(331), QPoint(0, 40));
    EXPECT_EQ(sheet->rowsOfList(2), (QStringList{"姑苏区", "吴中区"}));
    // Moves the district list off its top, so that its return to row 0 after the change of
    // province can be seen.
    kit::dragScrollTo(sheet->scrollViewWithTag(332), QPoint(0, 40));
    EXPECT_EQ(sheet->chosenRowOfList(2), 1);

    // Another province: its first city and that city's districts, every list at its top.
    kit::dragScrollTo(sheet->scrollViewWithTag(330), QPoint(0, 40));
    EXPECT_EQ(sheet->chosenRowOfList(0), 1);
    EXPECT_EQ(sheet->rowsOfList(1), (QStringList{"杭州市", "宁波市"}));
    EXPECT_EQ(sheet->rowsOfList(2), (QStringList{"西湖区", "上城区"}));
    EXPECT_EQ(sheet->chosenRowOfList(1), 0);
    EXPECT_EQ(sheet->chosenRowOfList(2), 0);

    // No list below the province was touched after it changed, so the answer is made of the first
    // city and its first district.
    kit::tap(sheet->completeButton());
    EXPECT_EQ(results_.texts, QStringList{"浙江省,杭州市,西湖区"});
    EXPECT_EQ(results_.codes, QStringList{"330106"});
}

// A tap on a row in view chooses it, as on a phone's wheel: the list turns to it and its linked
// lists follow; a tap on the middle row or below the last row changes nothing.
TEST_F(SelectedViewTest, ATapOnAVisibleRowChoosesIt) {
    // A tapped row follows from (offset + y - 80) / 40, rounded down, since 80 points lie above
    // the table. With row 3 chosen the offset is 120, and y 175 gives 215 / 40, row 5.
    QPointer<QX_SelectedView> sheet = show(new QX_SelectedView(0, 0, numbered("行", 10), {"行3"}));
    ScrollView *list = sheet->scrollViewWithTag(100);
    ASSERT_EQ(list->contentOffset().y(), 120);
    // The list area shows row 3 in its 80-120 band; rows 4 and 5 lie at 120-160 and 160-200.
    kit::tap(list, QPoint(187, 175));
    kit::spin();
    EXPECT_EQ(sheet->chosenRowOfList(0), 5);
    // The offset is now 200, so y 30 gives 150 / 40, row 3: a tap above the middle goes back two
    // rows.
    kit::tap(list, QPoint(187, 30));
    kit::spin();
    EXPECT_EQ(sheet->chosenRowOfList(0), 3);
    kit::tap(list, QPoint(187, 100));
    kit::spin();
    EXPECT_EQ(sheet->chosenRowOfList(0), 3);
    EXPECT_TRUE(sheet->completeButton()->isEnabled());
    kit::tap(sheet->completeButton());
    EXPECT_EQ(results_.texts, QStringList{"行3"});

    results_ = {};
    QPointer<QX_SelectedView> linked = show(new QX_SelectedView(2, 2, areas(), {}));
    // From offset 0, y 140 gives 60 / 40, row 1. The x of 62 is the middle of a list 125 points
    // wide.
    kit::tap(linked->scrollViewWithTag(330), QPoint(62, 140));
    kit::spin();
    EXPECT_EQ(linked->chosenRowOfList(0), 1);
    EXPECT_EQ(linked->rowsOfList(1), (QStringList{"杭州市", "宁波市"}));
    kit::tap(linked->scrollViewWithTag(331), QPoint(62, 140));
    kit::spin();
    EXPECT_EQ(linked->chosenRowOfList(1), 1);
    EXPECT_EQ(linked->rowsOfList(2), (QStringList{"海曙区", "江北区"}));
    // From offset 0, y 190 gives 110 / 40, row 2, but this city has two districts, rows 0 and 1,
    // so the tap chooses nothing.
    kit::tap(linked->scrollViewWithTag(332), QPoint(62, 190));
    kit::spin();
    EXPECT_EQ(linked->chosenRowOfList(2), 0) << "below the last row";
    kit::tap(linked->completeButton());
    EXPECT_EQ(results_.texts, QStringList{"浙江省,宁波市,海曙区"});
}

TEST_F(SelectedViewTest, ThreeListsPreselectAndCompleteWithTheCurrentNames) {
    // Each name is the second in its list, so a list that ignored its current value would show up
    // as row 0.
    QPointer<QX_SelectedView> sheet = show(new QX_SelectedView(2, 2, areas(), {"浙江省", "宁波市", "江北区"}));
    EXPECT_EQ(sheet->chosenRowOfList(0), 1);
    EXPECT_EQ(sheet->chosenRowOfList(1), 1);
    EXPECT_EQ(sheet->chosenRowOfList(2), 1);
    kit::tap(sheet->completeButton());
    EXPECT_EQ(results_.texts, QStringList{"浙江省,宁波市,江北区"});
}

TEST_F(SelectedViewTest, UnknownCityLeavesDistrictsEmptyAndAsksCodeForTwoNames) {
    QStringList asked;
    QX_SelectedView::setAreaCodeResolver([&asked](const QString &name) {
        asked.append(name);
        return QString();
    });
    // The unknown city matches nothing: the city list rests on its first row while the district
    // list stays empty. The answer is then the two names that exist, without a trailing comma.
    QPointer<QX_SelectedView> sheet = show(new QX_SelectedView(2, 2, areas(), {"江苏省", "温州市", "鹿城区"}));
    sheet->getResultCodeWithBlock([this](const QString &code) { results_.codes.append(code); });
    EXPECT_TRUE(sheet->rowsOfList(2).isEmpty());
    kit::tap(sheet->completeButton());
    EXPECT_EQ(results_.texts, QStringList{"江苏省,南京市"});
    EXPECT_EQ(asked, QStringList{"江苏省,南京市"});
    // The resolver found nothing, but the code block is still called once, with an empty text.
    EXPECT_EQ(results_.codes, QStringList{QString()});
}

TEST_F(SelectedViewTest, BlockThatDeletesTheSheetIsSafe) {
    // Built without the fixture's show(), because the block installed here has to delete the sheet
    // while the sheet is still calling it. After such a call the sheet may not touch its own
    // members.
    auto *sheet = new QX_SelectedView(0, 0, numbered("行", 3), {});
    sheet->setParent(screen_.get());
    sheet->show();
    QPointer<QX_SelectedView> guard(sheet);
    QString got;
    sheet->getResultStringWithBlock([&got, sheet](const QString &text) {
        // Stored before the delete, since the sheet that made this call no longer exists after it.
        got = text;
        delete sheet;  // an owner that removes the sheet itself, at once
    });
    kit::tap(sheet->completeButton());
    kit::spin();
    EXPECT_EQ(got, QStringLiteral("行0"));
    EXPECT_TRUE(guard.isNull());
}

TEST_F(SelectedViewTest, DateFormGivesLocalTimeWithLiteralZeroZone) {
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 3, 9), QTimeZone("Asia/Shanghai"));
    QPointer<QX_SelectedView> sheet =
        show(new QX_SelectedView(QStringLiteral("出生日期"), when, QX_KitDatePicker::Mode::Date));
    EXPECT_EQ(sheet->toolbar()->titleLabel()->text(), QStringLiteral("   出生日期"));
    // The toolbar takes 40 points and the picker 200 below it: 427 + 40 + 200 = 667, the bottom of
    // the window.
    EXPECT_EQ(sheet->toolbar()->geometry(), QRect(0, 427, 375, 40));
    EXPECT_EQ(sheet->datePicker()->geometry(), QRect(0, 467, 375, 200));
    kit::tap(sheet->toolbar()->doneButton());
    // The clock time is given as it was put in, 14:03:09, and "+0000" is fixed text. The same
    // moment in GMT would be 06:03:09.
    EXPECT_EQ(results_.texts, QStringList{"2024-03-05 14:03:09 +0000"});
    kit::spin();
    EXPECT_TRUE(sheet.isNull());
}

// A mouse wheel or trackpad turns a list as a finger does: "完成" is off while the list moves;
// once the wheel has stopped the list settles on a row and "完成" answers with it.
TEST_F(SelectedViewTest, WheelTurnedListSettlesOnARowAndEnablesCompletion) {
    // With the clock pinned, the wait after the last turn of the wheel ends only when the test
    // advances it.
    Clock::setNowMs(1'700'000'000'000);
    QPointer<QX_SelectedView> sheet = show(new QX_SelectedView(0, 0, numbered("行", 10), {}));
    ScrollView *list = sheet->scrollViewWithTag(100);
    ui::wheel(list, QPoint(0, -120));  // one notch: 60 points, between rows 1 and 2
    // The second notch brings the list to 120 and the third takes it back to 60, so directions add
    // up before the list settles.
    ui::wheel(list, QPoint(0, -120));
    ui::wheel(list, QPoint(0, 120));
    EXPECT_EQ(list->contentOffset().y(), 60);
    EXPECT_FALSE(sheet->completeButton()->isEnabled());
    // The list counts as stopped 150 ms after the last notch: at 149 ms the button is still off,
    // and one more millisecond settles the list.
    Clock::advance(149);
    EXPECT_FALSE(sheet->completeButton()->isEnabled()) << "still turning";
    Clock::advance(1);
    kit::spin();
    EXPECT_EQ(list->contentOffset().y(), 40) << "20 points past row 1 snaps back to it";
    EXPECT_TRUE(sheet->completeButton()->isEnabled());
    kit::tap(sheet->completeButton());
    EXPECT_EQ(results_.texts, QStringList{"行1"});
}

// Laid over the whole window (as the event editor does), the panel reaches the window's bottom
// edge: it shows there in full, white, and a finger there turns its list.
TEST_F(SelectedViewTest, OverTheWholeWindowThePanelShowsAndTakesTouchesDownToTheBottom) {
    // A red screen makes three things distinguishable: the panel is white, the dimmed screen is a
    // darker red, and a green of 0 shows that nothing white lies above the panel.
    QPalette red = screen_->palette();
    red.setColor(QPalette::Window, Qt::red);
    screen_->setPalette(red);
    QPointer<QX_SelectedView> sheet = show(new QX_SelectedView(0, 0, numbered("行", 10), {}));
    sheet->setBackGroundViewFrame(QRect(0, 667 - 240, 375, 240), QRect(0, 0, 375, 667 - 240));
    kit::spin();
    EXPECT_EQ(sheet->backGroundView()->geometry(), QRect(0, 427, 375, 240));
    EXPECT_EQ(sheet->backButton()->geometry(), QRect(0, 0, 375, 427));
    EXPECT_TRUE(sheet->geometry().contains(QRect(0, 0, 375, 667)));

    const QImage shot = screen_->grab().toImage();
    // The heights run from just inside the panel, which starts at 427, to 666, the last line of a
    // window 667 high.
    for (const int y : {430, 610, 650, 666}) {
        EXPECT_EQ(shot.pixelColor(2, y), QColor(Qt::white)) << "the panel shows at y " << y;
    }
    const QColor dimmed = shot.pixelColor(2, 300);
    EXPECT_LT(dimmed.red(), 255) << "the screen above the panel is dimmed";
    EXPECT_GT(dimmed.red(), 100);
    EXPECT_EQ(dimmed.green(), 0);

    // The list starts 40 points into the panel (window y 467); y 190 of it is window y 657.
    ScrollView *list = sheet->scrollViewWithTag(100);
    // The finger moves up by 80 points, two rows, so the list rests on row 2 without any snapping.
    ui::drag(list, QPoint(100, 190), QPoint(100, 110));
    kit::spin();
    EXPECT_EQ(list->contentOffset().y(), 80);
    kit::tap(sheet->completeButton());
    EXPECT_EQ(results_.texts, QStringList{"行2"});
}

TEST_F(SelectedViewTest, ScreenshotsShowTheTitlesAndTheChosenRows) {
    auto *one = show(new QX_SelectedView(0, 0, QStringList{"管理", "授课", "自学", "活动"}, {"授课"}));
    // Replaces the title that show() has set; the picture and the checks below rely on the later
    // call winning.
    one->setViewTitleWithTitleString(QStringLiteral("事件类型"), QStringLiteral("完成"));
    kit::screenshot(screen_.get(), QStringLiteral("uikit-selectedview-one-list"));
    EXPECT_TRUE(ui::visibleTexts().contains(QStringLiteral("事件类型")));
    EXPECT_TRUE(ui::visibleTexts().contains(QStringLiteral("完成")));
    EXPECT_EQ(one->chosenRowOfList(0), 1);
    const QImage shot = screen_->grab().toImage();
    EXPECT_EQ(shot.pixelColor(300, 500), QColor(Qt::white)) << "the panel at the bottom";
    EXPECT_LT(shot.pixelColor(300, 100).red(), 255) << "the screen above it is dimmed";
    // A sheet covers the whole window, so this one is removed before the next is opened and
    // photographed.
    one->removeAction();
    kit::spin();

    auto *three = show(new QX_SelectedView(2, 2, areas(), {"浙江省", "杭州市", "上城区"}));
    three->setViewTitleWithTitleString(QStringLiteral("居住地"), QStringLiteral("确认"));
    kit::screenshot(screen_.get(), QStringLiteral("uikit-selectedview-three-lists"));
    EXPECT_EQ(three->titleLabel()->text(), QStringLiteral("居住地"));
    EXPECT_EQ(three->completeButton()->title(), QStringLiteral("确认"));
    // Three lists share the width evenly, 375 / 3 = 125, so the third starts at 250.
    EXPECT_EQ(three->scrollViewWithTag(330)->geometry(), QRect(0, 0, 125, 240));
    EXPECT_EQ(three->scrollViewWithTag(332)->geometry(), QRect(250, 0, 125, 240));
    EXPECT_EQ((QList<int>{three->chosenRowOfList(0), three->chosenRowOfList(1), three->chosenRowOfList(2)}),
              (QList<int>{1, 0, 1}));
    three->removeAction();
    kit::spin();

    auto *date = show(new QX_SelectedView(QStringLiteral("出生日期"),
                                          QDateTime(QDate(2024, 3, 5), QTime(8, 0)), QX_KitDatePicker::Mode::Date));
    kit::screenshot(screen_.get(), QStringLiteral("uikit-selectedview-date"));
    EXPECT_EQ(date->toolbar()->titleLabel()->text(), QStringLiteral("   出生日期"));
    EXPECT_TRUE(date->toolbar()->doneButton()->isVisible());
    EXPECT_EQ(date->datePicker()->date().date(), QDate(2024, 3, 5));
    EXPECT_TRUE(date->datePicker()->isVisible());
}

// The device's time zone for one test case; the sandbox's zone comes back after it.
class ZoneForCase final {
public:
    // Keeps the former value before overwriting it. tzset() makes the C library read TZ again;
    // without it local times could still follow the zone in force before.
    explicit ZoneForCase(const char *zone) : old_(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneForCase() {
        qputenv("TZ", old_);
        tzset();
    }

private:
    QByteArray old_;
};

// The day the calendar draws highlighted: the text of its highlighted cell and the month shown.
QString highlightedDay(QX_KitDatePicker *picker) {
    QCalendarWidget *calendar = picker->calendar();
    // QCalendarWidget offers no access to its cells, so the table inside it is looked up by type.
    auto *cells = calendar->findChild<QTableView *>();
    if (!cells || cells->selectionModel()->selectedIndexes().size() != 1) {
        // A readable text instead of a failed check: it never equals a date, so the comparison in
        // the caller fails and prints it.
        return QStringLiteral("<no single highlighted day>");
    }
    const QString day = cells->selectionModel()->selectedIndexes().first().data().toString();
    // A cell holds only the number of its day, so year and month come from the page shown. Day 9
    // on the page for March 2026 becomes "2026-03-09", padded with zeros.
    return QStringLiteral("%1-%2-%3")
        .arg(calendar->yearShown())
        .arg(calendar->monthShown(), 2, 10, QLatin1Char('0'))
        .arg(day.toInt(), 2, 10, QLatin1Char('0'));
}

// What the date sheet highlights is the day "完成" gives: with no date it starts at the device's
// day, a second before and a second after midnight, and a row's date is that day in every zone,
// before and behind GMT.
TEST_F(SelectedViewTest, TheHighlightedDayIsTheDayTheSheetGives) {
    const struct {
        const char *zone;
        QTime clock;  // on 9 March 2026 in that zone
        // The date a row already has, or an empty text when it has none and the sheet starts from
        // the clock.
        const char *row;
        const char *day;
    } cases[] = {
        {"Asia/Shanghai", QTime(23, 59, 59), "", "2026-03-09"},
        {"Asia/Shanghai", QTime(0, 0, 1), "", "2026-03-09"},
        {"Asia/Shanghai", QTime(23, 59, 59), "2024-05-10", "2024-05-10"},
        {"America/New_York", QTime(23, 59, 59), "", "2026-03-09"},
        {"America/New_York", QTime(0, 0, 1), "", "2026-03-09"},
        {"America/New_York", QTime(12, 0), "2024-05-10", "2024-05-10"},
        {"Pacific/Pago_Pago", QTime(0, 0, 1), "1990-01-01", "1990-01-01"},
        {"Pacific/Kiritimati", QTime(23, 59, 59), "", "2026-03-09"},
        {"Pacific/Kiritimati", QTime(0, 0, 1), "2024-12-31", "2024-12-31"},
        {"UTC", QTime(0, 0, 1), "", "2026-03-09"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.clock.toString().toStdString() + " row " + c.row);
        // Set before the clock and the dates of the case, so local times below are worked out in
        // this zone; it ends with the round, after the sheet has gone.
        const ZoneForCase zone(c.zone);
        // Near midnight the local day and the GMT day differ: 00:00:01 on 9 March in Shanghai is
        // still 16:00:01 on 8 March in GMT.
        Clock::setNow(QDateTime(QDate(2026, 3, 9), c.clock, QTimeZone(c.zone)));
        results_ = {};
        // The date has to be read as a local day. Taken as midnight GMT, 1990-01-01 would be 13:00
        // on 31 December 1989 in Pago Pago, and the wrong day would be highlighted.
        const QDateTime start = NSDate_Common::stringToDate(QString::fromLatin1(c.row), QStringLiteral("yyyy-MM-dd"));
        QPointer<QX_SelectedView> sheet =
            show(new QX_SelectedView(QStringLiteral("选择时间"), start, QX_KitDatePicker::Mode::Date));
        EXPECT_EQ(highlightedDay(sheet->datePicker()), QString::fromLatin1(c.day));
        // The zone is wrapped in a QByteArray so that the texts are compared; two plain char
        // pointers would compare addresses.
        if (QByteArray(c.zone) == "Asia/Shanghai" && c.clock == QTime(0, 0, 1)) {
            kit::screenshot(screen_.get(), QStringLiteral("uikit-selectedview-date-today"));
        }
        kit::tap(sheet->toolbar()->doneButton());
        // Stops the test when there is no answer, because first() may not be called on an empty
        // list.
        ASSERT_EQ(results_.texts.size(), 1);
        // The first ten characters are the date; the clock time behind them is not part of this
        // check.
        EXPECT_EQ(results_.texts.first().left(10), QString::fromLatin1(c.day));
        kit::spin();
    }
}

}  // namespace

