// The job search home: its rows and texts, the filters through the city picker, the option
// sheets and the industry chooser, the search URL as the result list sends it (by "搜索" and by
// the keyboard's search key), a tap above the keyboard that only closes it, and the icons.

#include "JobsFixture.h"
#include "SheetPlacement.h"
#include "TextFit.h"

#include "jobs/QX_FindJobAllImageLView.h"
#include "jobs/QX_FindJobAllKindView.h"
#include "jobs/QX_FindJobChooseIndustryController.h"
#include "jobs/QX_FindJobIndustryTableViewCell.h"
#include "jobs/QX_FindJobJobBeansController.h"
#include "jobs/QX_FindJobListController.h"
#include "jobs/QX_FindJobSearchTextField.h"
#include "jobs/QX_FindJobView.h"
#include "jobs/QX_FindJobViewController.h"
#include "launcher/QX_DirectChooseCityViewController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/QX_SearchTapOverlay.h"
#include "uikit/QX_SelectedView.h"
#include "uikit/QX_UISearchBarAndButtonView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using namespace jobstest;

class FindJobHomeTest : public JobsTest {
protected:
    void SetUp() override {
        JobsTest::SetUp();
        server_.on(kHrModule, "searchjob.json", QByteArray(R"({"status":1,"data":{"list":[]}})"));
    }
    void open(const QString &province, const QString &city) {
        session_->locModel.provinceStr = province;
        session_->locModel.cityStr = city;
        showTabs();
        home_ = new QX_FindJobViewController;
        nav_->pushViewController(home_, false);
        ui::spin();
    }
    [[nodiscard]] QX_FindJobAllKindView *rows() const { return home_->backView()->allKindViews(); }
    [[nodiscard]] QX_FindJobSearchTextField *field() const { return home_->backView()->textFiled(); }
    [[nodiscard]] QPushButton *searchButton() const { return home_->backView()->buttonView()->searchBtn(); }
    // The query the result list sent for the search, without its paging.
    QString searched(int count) {
        if (!ui::waitFor([&] { return sent().size() >= count; }, 5000, "search")) {
            return {};
        }
        EXPECT_TRUE(waitForDepth(nav_, 3, "result list"));
        EXPECT_NE(qobject_cast<QX_FindJobListController *>(nav_->topViewController()), nullptr);
        const QString query = sent().at(count - 1).query;
        EXPECT_TRUE(query.endsWith("&pageIndex=1&pageSize=10")) << query.toStdString();
        nav_->popViewController(false);
        ui::spin();
        return query.section("&pageIndex=", 0, 0);
    }
    [[nodiscard]] QList<TestServer::Request> sent() const { return server_.requests(kHrModule, "searchjob.json"); }
    QX_DirectChooseCityViewController *picker() {
        ui::waitFor([&] { return qobject_cast<QX_DirectChooseCityViewController *>(nav_->topViewController()); }, 5000,
                    "picker");
        return qobject_cast<QX_DirectChooseCityViewController *>(nav_->topViewController());
    }
    // Taps the row `tag` (of the search's rows, or of `form`'s), scrolls the sheet `steps` rows on
    // and completes it.
    void chooseInSheet(int tag, int steps, const char *title, QX_BaseViewController *form = nullptr) {
        QX_BaseViewController *screen = form ? form : home_;
        QX_FindJobAllKindView *kinds = form ? screen->findChild<QX_FindJobAllKindView *>() : rows();
        ASSERT_NE(kinds, nullptr);
        ASSERT_TRUE(ui::tap(kinds->rowWithTag(tag)));
        ui::spin();
        auto *sheet = ui::find<QX_SelectedView>(QStringLiteral("optionSheet"));
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(ui::visibleTexts().contains(QString::fromUtf8(title)));
        // Over the whole window, the bar too: the panel at its bottom, the rest dimmed.
        EXPECT_EQ(ui::sheetPlacementProblems(sheet), QStringList());
        if (steps > 0) {
            ui::dragScrollView(sheet->scrollViewOfList(0), QPoint(0, steps * QX_SelectedView::kRowHeight));
            ui::spin(8);
        }
        ASSERT_TRUE(ui::tap(sheet->completeButton()));
        ui::spin();
    }

    QX_FindJobViewController *home_ = nullptr;
};

TEST_F(FindJobHomeTest, RowsTextsAndTheDefaultSearch) {
    open("陕西省", "西安市");
    const QStringList texts = ui::visibleTexts();
    for (const char *shown : {"找工作", "地区", "类型", "行业", "发布日期", "搜索", "我的简历", "申请记录", "我的收藏", "屏蔽"}) {
        EXPECT_TRUE(texts.contains(QString::fromUtf8(shown))) << shown;
    }
    EXPECT_EQ(field()->placeholderText(), "输入职位/公司名");
    EXPECT_EQ(home_->backView()->geometry(), QRect(0, 20, 375, 667));
    EXPECT_EQ(field()->geometry(), QRect(0, 44, 375, 50));
    EXPECT_EQ(rows()->geometry(), QRect(0, 94, 375, 176));
    EXPECT_EQ(home_->backView()->buttonView()->geometry(), QRect(10, 295, 355, 44));
    EXPECT_EQ(home_->backView()->nACSview()->geometry(), QRect(0, 360, 375, 93));
    struct Row {
        int tag;
        const char *title;
        const char *value;
        QRect frame;
    };
    for (const Row &r : {Row{187, "地区", "陕西省", QRect(0, 0, 375, 44)}, Row{188, "类型", "全职", QRect(0, 44, 375, 44)},
                         Row{189, "行业", "不限", QRect(0, 88, 375, 44)}, Row{190, "发布日期", "不限", QRect(0, 132, 375, 44)}}) {
        SCOPED_TRACE(r.tag);
        QX_FieldButton *row = rows()->rowWithTag(r.tag);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(), QString::fromUtf8(r.title));
        EXPECT_EQ(row->rightTf()->text(), QString::fromUtf8(r.value));
        EXPECT_EQ(row->geometry(), r.frame);
    }
    EXPECT_EQ(rows()->rowWithTag(191), nullptr);
    EXPECT_EQ(rows()->showFindJobPushJobNameAction(), "");
    for (int tag = 156; tag <= 159; ++tag) {
        EXPECT_NE(home_->backView()->nACSview()->buttonWithTag(tag), nullptr) << tag;
    }
    EXPECT_FALSE(ui::screenshot("jobs_search_home").isEmpty());
    // The location's city gives the site; the area row shows the province.
    ASSERT_TRUE(ui::tap(searchButton()));
    EXPECT_EQ(searched(1), "&keyWord=&site=6101&jobCategory=0&industry=&updateTime=0");
}

// The keyword as typed, by the button and by the keyboard's search key; a keyword of spaces is
// sent empty; "&" and "=" stay inside the keyword.
TEST_F(FindJobHomeTest, KeywordByButtonAndSearchKey) {
    open("陕西省", "西安市");
    struct Case {
        const char *typed;
        bool searchKey;
        const char *keyWord;
    };
    int count = 0;
    for (const Case &c : {Case{"软件", false, "%E8%BD%AF%E4%BB%B6"}, Case{"软件", true, "%E8%BD%AF%E4%BB%B6"},
                          Case{"   ", true, ""}, Case{"C&site=1", false, "C%26site%3D1"}}) {
        SCOPED_TRACE(c.typed);
        field()->clear();
        ASSERT_TRUE(ui::tap(field()));
        ASSERT_TRUE(ui::type(field(), QString::fromUtf8(c.typed)));
        if (c.searchKey) {
            QTest::keyClick(field(), Qt::Key_Return);
            EXPECT_FALSE(field()->hasFocus());
        } else {
            // The first tap only closes the keyboard.
            auto *cover = home_->findChild<QX_SearchTapOverlay *>();
            ASSERT_NE(cover, nullptr);
            ASSERT_TRUE(ui::tap(cover, cover->mapFromGlobal(searchButton()->mapToGlobal(searchButton()->rect().center()))));
            ASSERT_TRUE(ui::waitFor([&] { return !field()->hasFocus(); }, 5000, "keyboard closed"));
            ui::spin();
            ASSERT_TRUE(ui::tap(searchButton()));
        }
        EXPECT_EQ(searched(++count),
                  QStringLiteral("&keyWord=%1&site=6101&jobCategory=0&industry=&updateTime=0").arg(c.keyWord));
    }
}

// On every phone the keyword field at rest shows what it holds (after a search and back, and
// ending in "…" before its clear button when it is longer than the field); a drag on the field or
// on the cover above the keyboard keeps the typing, and the next key goes into the field.
TEST_F(FindJobHomeTest, TheKeywordShowsAtRestAndDragsKeepTheTyping) {
    const QString longKeyword = QStringLiteral("软件工程师 software engineer 西安高新区 full stack");
    for (const QSize size : {QSize(320, 480), QSize(375, 667), QSize(414, 736)}) {
        SCOPED_TRACE(size.width());
        ui::setPhoneSize(size);
        open("陕西省", "西安市");
        ASSERT_TRUE(ui::tap(field()));
        ASSERT_TRUE(ui::type(field(), QStringLiteral("ab")));
        auto *cover = home_->findChild<QX_SearchTapOverlay *>();
        ASSERT_NE(cover, nullptr);
        const QPoint onField = field()->rect().center();
        ASSERT_TRUE(ui::drag(field(), onField, onField + QPoint(0, 60)));
        ASSERT_TRUE(ui::drag(field(), onField, onField + QPoint(-80, 0)));
        const QPoint onCover = cover->mapFromGlobal(rows()->mapToGlobal(rows()->rect().center()));
        ASSERT_TRUE(ui::drag(cover, onCover, onCover + QPoint(0, -70)));
        ui::spin();
        EXPECT_TRUE(field()->hasFocus()) << "a drag does not end the typing";
        ui::pressKeys(QStringLiteral("c"));
        EXPECT_EQ(field()->text(), QStringLiteral("abc"));

        const int searches = int(sent().size());
        QTest::keyClick(field(), Qt::Key_Return);
        EXPECT_FALSE(searched(searches + 1).isEmpty());
        ASSERT_FALSE(field()->hasFocus());
        EXPECT_EQ(ui::drawnText(field()), QStringLiteral("abc")) << "the field at rest shows its keyword";
        EXPECT_EQ(ui::textFitProblems(), QStringList());

        field()->setText(longKeyword);
        ui::spin();
        const QString drawn = ui::drawnText(field());
        EXPECT_TRUE(drawn.endsWith(QChar(0x2026)) && longKeyword.startsWith(drawn.chopped(1).trimmed()))
            << drawn.toStdString();
        QWidget *clear = nullptr;
        for (QWidget *child : field()->findChildren<QWidget *>()) {
            clear = child->isVisible() && child->geometry().left() > field()->width() / 2 ? child : clear;
        }
        ASSERT_NE(clear, nullptr) << "the clear button shows beside the keyword";
        EXPECT_LT(ui::drawnInk(field()).right(), clear->geometry().left());
        EXPECT_GT(ui::drawnInk(field()).left(), 35) << "clear of the magnifier";
        EXPECT_EQ(ui::textFitProblems(), QStringList());
        ui::screenshot(QStringLiteral("jobs-keyword-at-rest-%1").arg(size.width()));
        delete window_;
        window_ = nullptr;
        ui::spin();
    }
}

// While the keyboard is up, taps on "搜索" and on a filter row only close it.
TEST_F(FindJobHomeTest, TapAboveTheKeyboardOnlyClosesIt) {
    open("陕西省", "西安市");
    for (QWidget *target : std::initializer_list<QWidget *>{searchButton(), rows()->rowWithTag(188)}) {
        ASSERT_TRUE(ui::tap(field()));
        ASSERT_TRUE(ui::waitFor([&] { return field()->hasFocus(); }, 5000, "keyboard up"));
        // What the finger touches there is the clear cover above the keyboard.
        auto *cover = home_->findChild<QX_SearchTapOverlay *>();
        ASSERT_NE(cover, nullptr);
        ASSERT_TRUE(ui::tap(cover, cover->mapFromGlobal(target->mapToGlobal(target->rect().center()))));
        // The keyboard going down is the tap handled.
        ASSERT_TRUE(ui::waitFor([&] { return !field()->hasFocus(); }, 5000, "keyboard closed"));
        ui::spin();
        EXPECT_EQ(nav_->viewControllers().size(), 2);
        EXPECT_EQ(ui::find<QX_SelectedView>(QStringLiteral("optionSheet")), nullptr);
    }
    EXPECT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(sent().isEmpty());
}

// Type and date from their sheets, two industries from the chooser: the codes go out.
TEST_F(FindJobHomeTest, FiltersFromSheetsAndTheIndustryChooser) {
    open("陕西省", "西安市");
    chooseInSheet(188, 2, "选择工作类型");
    EXPECT_EQ(rows()->showFindJobKindTypeNowNameAction(), "实习");
    chooseInSheet(190, 2, "选择发布日期");
    EXPECT_EQ(rows()->showFindJobPushDateNowNameAction(), "最近一周");

    ASSERT_TRUE(ui::tap(rows()->rowWithTag(189)));
    ASSERT_TRUE(waitForDepth(nav_, 3, "chooser"));
    auto *chooser = qobject_cast<QX_FindJobChooseIndustryController *>(nav_->topViewController());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->currentString(), "不限");
    TableView *table = chooser->industryView()->industryTableView();
    for (const char *name : {"教育/培训", "互联网/IT"}) {
        const int row = int(chooser->industryView()->industrydatasource().indexOf(
            QX_FindJobSchoolEntity{QString::fromUtf8(name),
                                   chooser->dataServers()->getIndustryCodeStrs({QString::fromUtf8(name)}), {}, true}));
        ASSERT_GE(row, 0) << name;
        table->scrollToRow(IndexPath{0, row}, TableView::ScrollPosition::Middle, false);
        ui::spin();
        for (TableViewCell *cell : table->visibleCells()) {
            auto *industry = qobject_cast<QX_FindJobIndustryTableViewCell *>(cell);
            if (industry && industry->nameTitleLabel()->text() == QString::fromUtf8(name)) {
                // The tap reloads the table: the cells of this list are reused from here on.
                ASSERT_TRUE(ui::tap(industry));
                break;
            }
        }
        ui::spin();
    }
    ASSERT_TRUE(ui::tap(chooser->findChild<QPushButton *>("buttonDone")));
    ASSERT_TRUE(waitForDepth(nav_, 2, "chooser popped"));
    EXPECT_EQ(rows()->showFindJobProfessionNowNameAction(), "教育/培训,互联网/IT");

    ASSERT_TRUE(ui::tap(searchButton()));
    EXPECT_EQ(searched(1), "&keyWord=&site=6101&jobCategory=2&industry=105%2C101&updateTime=2");

    // Opening the chooser again ticks what the row shows; "完成" without a change keeps it, in
    // table order.
    ASSERT_TRUE(ui::tap(rows()->rowWithTag(189)));
    ASSERT_TRUE(waitForDepth(nav_, 3, "chooser"));
    chooser = qobject_cast<QX_FindJobChooseIndustryController *>(nav_->topViewController());
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(ui::tap(chooser->findChild<QPushButton *>("buttonDone")));
    ASSERT_TRUE(waitForDepth(nav_, 2, "chooser popped"));
    EXPECT_EQ(rows()->showFindJobProfessionNowNameAction(), "互联网/IT,教育/培训");
}

// On a small and a large phone the search's sheets and the job intention's sheets lie inside the
// window: the finger moves each list and taps 完成, and the row takes the value.
TEST_F(FindJobHomeTest, TheSheetsAreFinishedOnASmallAndALargePhone) {
    server_.on(kHrModule, "queryjobintention.json",
               QByteArray(R"({"status":1,"data":{"jobId":"5","jobType":"1","money":"1"}})"));
    for (const QSize phone : {QSize(320, 480), QSize(414, 736)}) {
        SCOPED_TRACE(phone.width());
        ui::setPhoneSize(phone);
        open("陕西省", "西安市");
        chooseInSheet(188, 2, "选择工作类型");
        EXPECT_EQ(rows()->showFindJobKindTypeNowNameAction(), "实习");
        chooseInSheet(190, 2, "选择发布日期");
        EXPECT_EQ(rows()->showFindJobPushDateNowNameAction(), "最近一周");

        auto *intention = new QX_FindJobJobBeansController;
        nav_->pushViewController(intention, false);
        ASSERT_TRUE(ui::waitFor([&] { return intention->intentionId() == "5"; }, 5000, "intention loaded"));
        ui::spin();
        chooseInSheet(QX_FindJobAllKindView::kAddressTag, 1, "选择类型", intention);
        EXPECT_EQ(intention->currentRows().at(0), "兼职");
        chooseInSheet(QX_FindJobAllKindView::kKindTypeTag, 3, "选择类型", intention);
        EXPECT_EQ(intention->currentRows().at(1), "8000-10000元") << "three rows on from 3000元以下";
        delete window_;
        window_ = nullptr;
        ui::spin();
    }
}

// Many industries chosen: the row shows the list from its start and ends in "…", no glyph cut
// at either end; nothing else on the screen is cut.
TEST_F(FindJobHomeTest, ALongIndustryListEndsInAnEllipsis) {
    open("陕西省", "西安市");
    rows()->rowWithTag(189)->rightTf()->setText(QStringLiteral("教育/培训,互联网/IT,计算机软件,计算机硬件,通信/电信/网络设备,电子技术/半导体"));
    ui::spin();
    QLineEdit *value = rows()->rowWithTag(189)->rightTf();
    const QString drawn = ui::drawnText(value);
    EXPECT_TRUE(drawn.startsWith(QStringLiteral("教育/培训,互联网/IT"))) << drawn.toStdString();
    EXPECT_TRUE(drawn.endsWith(QStringLiteral("…"))) << drawn.toStdString();
    EXPECT_EQ(ui::textFitProblems(), QStringList());
}

// A chooser opened elsewhere (another tab's screen) does not change this screen's industry row.
TEST_F(FindJobHomeTest, AnotherScreensChooserLeavesTheIndustryRow) {
    open("陕西省", "西安市");
    auto *other = new QX_FindJobChooseIndustryController;
    other->setCurrentString("互联网/IT");
    otherNav_->pushViewController(other, false);
    tabs_->setSelectedIndex(1);
    ui::spin();
    ASSERT_TRUE(ui::tap(other->findChild<QPushButton *>("buttonDone")));
    ASSERT_TRUE(waitForDepth(otherNav_, 1, "other chooser popped"));
    tabs_->setSelectedIndex(0);
    ui::spin();
    EXPECT_EQ(rows()->showFindJobProfessionNowNameAction(), "不限");
}

// The area row: the picker offers the located province; its header answers it, a row its city;
// without a location the header offers "定位失败", which empties the site.
TEST_F(FindJobHomeTest, AreaRowThroughThePicker) {
    open("陕西省", "西安市");
    ASSERT_TRUE(ui::tap(rows()->rowWithTag(187)));
    QX_DirectChooseCityViewController *cities = picker();
    ASSERT_NE(cities, nullptr);
    EXPECT_EQ(cities->locCityBtn()->text(), "   当前位置：陕西省");
    ASSERT_TRUE(ui::tap(cities->locCityBtn()));
    ASSERT_TRUE(waitForDepth(nav_, 2, "picker popped"));
    EXPECT_EQ(rows()->showFindJobAddressNowNameAction(), "陕西省");
    EXPECT_EQ(home_->currentCityCode(), "61");
    ASSERT_TRUE(ui::tap(searchButton()));
    EXPECT_EQ(searched(1), "&keyWord=&site=61&jobCategory=0&industry=&updateTime=0");
}

TEST_F(FindJobHomeTest, WithoutALocationThePickerComesFirst) {
    open("", "");
    QX_DirectChooseCityViewController *cities = picker();
    ASSERT_NE(cities, nullptr);
    EXPECT_EQ(nav_->viewControllers().size(), 3);
    EXPECT_EQ(cities->locCityBtn()->text(), "   当前位置：定位失败...");
    // A city row answers its name into the area row and the site.
    const int section = int([&] {
        for (int s = 0; s < cities->provinceArr().size(); ++s) {
            if (cities->provinceArr().at(s).schoolName == "陕西省") {
                return s;
            }
        }
        return -1;
    }());
    ASSERT_GE(section, 0);
    cities->cityTab()->scrollToRow(IndexPath{section, 0}, TableView::ScrollPosition::Top, false);
    ui::spin();
    TableViewCell *xian = nullptr;
    for (TableViewCell *cell : cities->cityTab()->visibleCells()) {
        if (cell->textLabel()->text() == "西安市") {
            xian = cell;
        }
    }
    ASSERT_NE(xian, nullptr);
    ASSERT_TRUE(ui::tap(xian));
    ASSERT_TRUE(waitForDepth(nav_, 2, "picker popped"));
    EXPECT_EQ(rows()->showFindJobAddressNowNameAction(), "西安市");
    EXPECT_EQ(home_->currentCityName(), "西安市");
    ASSERT_TRUE(ui::tap(searchButton()));
    EXPECT_EQ(searched(1), "&keyWord=&site=6101&jobCategory=0&industry=&updateTime=0");

    // The area row's picker offers "定位失败"; its header puts it in the row and empties the site.
    ASSERT_TRUE(ui::tap(rows()->rowWithTag(187)));
    cities = picker();
    ASSERT_NE(cities, nullptr);
    EXPECT_EQ(cities->locCityBtn()->text(), "   当前位置：定位失败");
    ASSERT_TRUE(ui::tap(cities->locCityBtn()));
    ASSERT_TRUE(waitForDepth(nav_, 2, "picker popped"));
    EXPECT_EQ(rows()->showFindJobAddressNowNameAction(), "定位失败");
    ASSERT_TRUE(ui::tap(searchButton()));
    EXPECT_EQ(searched(2), "&keyWord=&site=&jobCategory=0&industry=&updateTime=0");
}

// A location with a province but no city: no look-up of a blank name, the site goes empty.
TEST_F(FindJobHomeTest, LocationWithoutACitySendsAnEmptySite) {
    open("陕西省", " ");
    EXPECT_EQ(home_->currentCityCode(), "");
    ASSERT_TRUE(ui::tap(searchButton()));
    EXPECT_EQ(searched(1), "&keyWord=&site=&jobCategory=0&industry=&updateTime=0");
}

TEST_F(FindJobHomeTest, IconsOpenTheirScreens) {
    open("陕西省", "西安市");
    struct Case {
        int tag;
        const char *className;
        const char *title;
    };
    for (const Case &c : {Case{156, "QX_FindJobMyResumeController", "我的简历"},
                          Case{157, "QX_FindJobApplicationListController", "申请记录"},
                          Case{158, "QX_FindJobCollectionListController", "职位收藏"},
                          Case{159, "QX_FindJobSharedListViewController", "屏蔽"}}) {
        SCOPED_TRACE(c.className);
        ASSERT_TRUE(ui::tap(home_->backView()->nACSview()->buttonWithTag(c.tag)));
        ASSERT_TRUE(waitForDepth(nav_, 3, "pushed"));
        EXPECT_STREQ(nav_->topViewController()->metaObject()->className(), c.className);
        EXPECT_TRUE(ui::visibleTexts().contains(QString::fromUtf8(c.title)));
        nav_->popViewController(false);
        ui::spin();
    }
    EXPECT_TRUE(tabs_->isTabBarHidden());
}

// A pasted keyword is cut to the fifty characters a server takes, in the field and on the wire.
TEST_F(FindJobHomeTest, APastedKeywordIsCutToWhatTheServerTakes) {
    open("陕西省", "西安市");
    ASSERT_TRUE(ui::tap(field()));
    ASSERT_TRUE(ui::paste(field(), QString(10000, QLatin1Char('k'))));
    EXPECT_EQ(field()->text(), QString(50, QLatin1Char('k')));
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(searched(1), "&keyWord=" + QString(50, QLatin1Char('k')) +
                               "&site=6101&jobCategory=0&industry=&updateTime=0");
}

}  // namespace
