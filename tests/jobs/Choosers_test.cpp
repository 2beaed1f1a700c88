// The industry and position choosers over the shipped reference database: what starts ticked, the
// limits with their notices, the rows that cannot be ticked, the order of the posted names, "不限",
// back posting nothing, and observers that hear only the chooser they opened.

#include "JobsFixture.h"

#include "jobs/QX_FindJobChooseIndustryController.h"
#include "jobs/QX_FindJobChooseJobController.h"
#include "jobs/QX_FindJobIndustryTableViewCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"

#include <QLabel>
#include <QPushButton>

namespace {

using namespace jobstest;

struct Heard {
    QString name;
    QObject *object = nullptr;
    QString names;
};

class ChoosersTest : public JobsTest {
protected:
    // `chooser` pushed over the first tab's root, with an observer of `name` from that chooser.
    void open(QX_FindJobChooserController *chooser, const QString &name) {
        showTabs();
        chooser_ = chooser;
        NotificationCenter::defaultCenter().addObserver(
            &owner_, name,
            [this](const Notification &note) {
                heard_.append({note.name, note.object, QX_FindJobChooserController::chosenNames(note)});
            },
            chooser);
        nav_->pushViewController(chooser, false);
        ui::spin();
    }
    [[nodiscard]] TableView *table() const { return chooser_->industryView()->industryTableView(); }
    [[nodiscard]] QStringList rowNames() const {
        QStringList names;
        for (const QX_FindJobSchoolEntity &row : chooser_->industryView()->industrydatasource()) {
            names << row.schoolName;
        }
        return names;
    }
    [[nodiscard]] QStringList tickedNames() const {
        QStringList names;
        for (const QX_FindJobSchoolEntity &row : chooser_->industryView()->industrydatasource()) {
            if (!row.ifMakeFlage) {
                names << row.schoolName;
            }
        }
        return names;
    }
    QX_FindJobIndustryTableViewCell *cellNamed(const QString &name) {
        const int row = int(rowNames().indexOf(name));
        if (row < 0) {
            return nullptr;
        }
        table()->scrollToRow(IndexPath{0, row}, TableView::ScrollPosition::Middle, false);
        ui::spin();
        for (TableViewCell *cell : table()->visibleCells()) {
            auto *industry = qobject_cast<QX_FindJobIndustryTableViewCell *>(cell);
            if (industry && industry->nameTitleLabel()->text() == name) {
                return industry;
            }
        }
        return nullptr;
    }
    bool tapRow(const QString &name) {
        QX_FindJobIndustryTableViewCell *cell = cellNamed(name);
        if (!cell) {
            ADD_FAILURE() << "no row " << name.toStdString();
            return false;
        }
        const bool tapped = ui::tap(cell);
        ui::spin();
        return tapped;
    }
    bool tapDone() {
        auto *done = chooser_->findChild<QPushButton *>("buttonDone");
        return done && done->isVisible() && done->text() == "完成" && ui::tap(done);
    }

    QObject owner_;
    QList<Heard> heard_;
    QPointer<QX_FindJobChooserController> chooser_;
};

// Opening with "不限": the title, the hint, nothing ticked; "完成" posts "不限" with the chooser as
// the object and pops.
TEST_F(ChoosersTest, IndustryChooserWithNothingChosenPostsUnlimited) {
    auto *chooser = new QX_FindJobChooseIndustryController;
    chooser->setCurrentString("不限");
    open(chooser, "refreshIndustryAction");
    const QStringList texts = ui::visibleTexts();
    EXPECT_TRUE(texts.contains("选择行业"));
    EXPECT_TRUE(texts.contains("  最多可选择三项"));
    EXPECT_EQ(chooser->industryView()->geometry(), QRect(0, 64, 375, 603));
    EXPECT_EQ(table()->geometry(), QRect(0, 44, 375, 559));
    EXPECT_TRUE(tickedNames().isEmpty());
    ASSERT_TRUE(tapDone());
    ASSERT_TRUE(waitForDepth(nav_, 1, "chooser popped"));
    ASSERT_EQ(heard_.size(), 1);
    EXPECT_EQ(heard_.at(0).name, "refreshIndustryAction");
    EXPECT_EQ(heard_.at(0).object, chooser);
    EXPECT_EQ(heard_.at(0).names, "不限");
}

// Rows that came in chosen first in table order, then the taps in their order; a fourth tick
// shows the notice and changes nothing; after an untick the fourth goes in. Names that match no
// row are dropped.
TEST_F(ChoosersTest, IndustryLimitAndOrderOfThePostedNames) {
    auto *chooser = new QX_FindJobChooseIndustryController;
    chooser->setCurrentString("教育/培训,没有的行业,互联网/IT");
    open(chooser, "refreshIndustryAction");
    EXPECT_EQ(tickedNames(), (QStringList{"互联网/IT", "教育/培训"}));
    ASSERT_TRUE(tapRow("电子/通信/硬件"));
    EXPECT_EQ(tickedNames().size(), 3);
    ASSERT_TRUE(tapRow("物流/运输"));
    EXPECT_EQ(takeNotice(), "最多只能选择三个行业");
    EXPECT_EQ(tickedNames(), (QStringList{"互联网/IT", "电子/通信/硬件", "教育/培训"}));
    QX_FindJobIndustryTableViewCell *logistics = cellNamed("物流/运输");
    ASSERT_NE(logistics, nullptr);
    EXPECT_FALSE(logistics->makeImageView()->isVisible());

    ASSERT_TRUE(tapRow("教育/培训"));
    ASSERT_TRUE(tapRow("物流/运输"));
    logistics = cellNamed("物流/运输");
    ASSERT_NE(logistics, nullptr);
    EXPECT_TRUE(logistics->makeImageView()->isVisible());
    ASSERT_TRUE(tapDone());
    ASSERT_TRUE(waitForDepth(nav_, 1, "chooser popped"));
    ASSERT_EQ(heard_.size(), 1);
    EXPECT_EQ(heard_.at(0).names, "互联网/IT,电子/通信/硬件,物流/运输");
}

// A heading (code below 100) is blue and cannot be ticked; 101 can.
TEST_F(ChoosersTest, HeadingsAndTheRow100CannotBeTicked) {
    auto *chooser = new QX_FindJobChooseIndustryController;
    open(chooser, "refreshIndustryAction");
    ASSERT_GE(rowNames().size(), 3);
    EXPECT_EQ(rowNames().mid(0, 3), (QStringList{"全部行业", "信息技术", "互联网/IT"}));

    struct Case {
        const char *row;
        QColor colour;
        bool highlights;
        bool ticks;
    };
    for (const Case &c : {Case{"信息技术", QColor(52, 141, 254), false, false},
                          Case{"互联网/IT", QColor(51, 51, 51), true, true}}) {
        SCOPED_TRACE(c.row);
        QX_FindJobIndustryTableViewCell *cell = cellNamed(QString::fromUtf8(c.row));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->nameTitleLabel()->palette().color(QPalette::WindowText), c.colour);
        EXPECT_EQ(cell->nameTitleLabel()->geometry(), QRect(15, 8, 293, 28));
        EXPECT_EQ(cell->selectionStyle() == TableViewCell::SelectionStyle::Default, c.highlights);
        ASSERT_TRUE(tapRow(QString::fromUtf8(c.row)));
        EXPECT_EQ(tickedNames().contains(QString::fromUtf8(c.row)), c.ticks);
    }
    EXPECT_TRUE(ui::visibleNotices().isEmpty());
    EXPECT_FALSE(ui::screenshot("jobs_industry_chooser").isEmpty());
    // A heading given as chosen can still be unticked.
    EXPECT_TRUE(QX_FindJobIndustryTableViewCell::isHeading({"信息技术", "01", {}, true}, 0));
    EXPECT_FALSE(QX_FindJobIndustryTableViewCell::isHeading({"信息技术", "01", {}, true}, 1));
}

// "全部行业" stands for no limit: it shows the tick while no industry is chosen, a tap on it unticks
// every industry (so "完成" posts "不限"), and ticking an industry takes its tick away.
TEST_F(ChoosersTest, AllIndustriesUnticksEveryIndustry) {
    auto *chooser = new QX_FindJobChooseIndustryController;
    chooser->setCurrentString("教育/培训,互联网/IT");
    open(chooser, "refreshIndustryAction");
    ASSERT_EQ(tickedNames().size(), 2);
    QX_FindJobIndustryTableViewCell *all = cellNamed("全部行业");
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->nameTitleLabel()->palette().color(QPalette::WindowText), QColor(51, 51, 51));
    EXPECT_EQ(all->selectionStyle(), TableViewCell::SelectionStyle::Default);
    EXPECT_FALSE(all->makeImageView()->isVisible());
    ASSERT_TRUE(tapRow("全部行业"));
    EXPECT_TRUE(tickedNames().isEmpty());
    all = cellNamed("全部行业");
    ASSERT_NE(all, nullptr);
    EXPECT_TRUE(all->makeImageView()->isVisible());
    QX_FindJobIndustryTableViewCell *internet = cellNamed("互联网/IT");
    ASSERT_NE(internet, nullptr);
    EXPECT_FALSE(internet->makeImageView()->isVisible());
    EXPECT_FALSE(ui::screenshot("jobs_industry_chooser_all").isEmpty());
    ASSERT_TRUE(tapRow("互联网/IT"));
    EXPECT_EQ(tickedNames(), QStringList{"互联网/IT"});
    all = cellNamed("全部行业");
    ASSERT_NE(all, nullptr);
    EXPECT_FALSE(all->makeImageView()->isVisible());
    ASSERT_TRUE(tapRow("全部行业"));
    ASSERT_TRUE(tapDone());
    ASSERT_TRUE(waitForDepth(nav_, 1, "chooser popped"));
    ASSERT_EQ(heard_.size(), 1);
    EXPECT_EQ(heard_.at(0).names, "不限");
}

TEST_F(ChoosersTest, BackPostsNothing) {
    auto *chooser = new QX_FindJobChooseIndustryController;
    chooser->setCurrentString("互联网/IT");
    open(chooser, "refreshIndustryAction");
    ASSERT_TRUE(tapRow("教育/培训"));
    ASSERT_TRUE(ui::tap(chooser->findChild<QPushButton *>("backBgBtn")));
    // The pop follows the tap; a post would have come before it.
    ASSERT_TRUE(waitForDepth(nav_, 1, "chooser popped"));
    EXPECT_TRUE(heard_.isEmpty());
}

// The positions of the first industry, then of the second; the sixth tick shows its notice;
// "完成" posts "refreshJobAction".
TEST_F(ChoosersTest, PositionChooserOfTwoIndustries) {
    auto *chooser = new QX_FindJobChooseJobController;
    chooser->setCurrentIString("金融/银行/保险,互联网/IT");
    chooser->setCurrentJString("理财顾问,软件工程师");
    open(chooser, "refreshJobAction");
    const QStringList texts = ui::visibleTexts();
    EXPECT_TRUE(texts.contains("选择职位"));
    EXPECT_TRUE(texts.contains("  最多可选择五项"));
    const QStringList rows = rowNames();
    ASSERT_EQ(rows.size(), 18);
    EXPECT_EQ(rows.first(), "银行柜员");
    EXPECT_EQ(rows.at(7), "软件工程师");
    EXPECT_EQ(tickedNames(), (QStringList{"理财顾问", "软件工程师"}));
    for (const char *row : {"测试工程师", "信贷专员", "产品经理"}) {
        ASSERT_TRUE(tapRow(QString::fromUtf8(row)));
    }
    EXPECT_EQ(tickedNames().size(), 5);
    ASSERT_TRUE(tapRow("UI设计师"));
    EXPECT_EQ(takeNotice(), "最多只能选择五个职位");
    EXPECT_EQ(tickedNames().size(), 5);
    EXPECT_FALSE(ui::screenshot("jobs_position_chooser").isEmpty());
    ASSERT_TRUE(tapDone());
    ASSERT_TRUE(waitForDepth(nav_, 1, "chooser popped"));
    ASSERT_EQ(heard_.size(), 1);
    EXPECT_EQ(heard_.at(0).name, "refreshJobAction");
    EXPECT_EQ(heard_.at(0).names, "理财顾问,软件工程师,测试工程师,信贷专员,产品经理");
}

TEST_F(ChoosersTest, PositionChooserWithoutIndustriesIsEmpty) {
    auto *chooser = new QX_FindJobChooseJobController;
    chooser->setCurrentIString("不限");
    open(chooser, "refreshJobAction");
    EXPECT_TRUE(rowNames().isEmpty());
    EXPECT_TRUE(ui::visibleTexts().contains("  最多可选择五项"));
    ASSERT_TRUE(tapDone());
    ASSERT_TRUE(waitForDepth(nav_, 1, "chooser popped"));
    ASSERT_EQ(heard_.size(), 1);
    EXPECT_EQ(heard_.at(0).names, "不限");
}

// Two screens in two tabs each open an industry chooser; each observer hears only its own.
TEST_F(ChoosersTest, TwoChoosersInTwoTabsEachObserverTakesOnlyItsOwn) {
    showTabs();
    QObject firstOwner;
    QObject secondOwner;
    QStringList first;
    QStringList second;
    auto *firstChooser = new QX_FindJobChooseIndustryController;
    firstChooser->setCurrentString("互联网/IT");
    auto *secondChooser = new QX_FindJobChooseIndustryController;
    secondChooser->setCurrentString("教育/培训");
    NotificationCenter::defaultCenter().addObserver(
        &firstOwner, "refreshIndustryAction",
        [&](const Notification &note) { first << QX_FindJobChooserController::chosenNames(note); }, firstChooser);
    NotificationCenter::defaultCenter().addObserver(
        &secondOwner, "refreshIndustryAction",
        [&](const Notification &note) { second << QX_FindJobChooserController::chosenNames(note); }, secondChooser);
    nav_->pushViewController(firstChooser, false);
    otherNav_->pushViewController(secondChooser, false);
    tabs_->setSelectedIndex(1);
    ui::spin();
    chooser_ = secondChooser;
    ASSERT_TRUE(tapDone());
    ASSERT_TRUE(waitForDepth(otherNav_, 1, "second chooser popped"));
    EXPECT_EQ(second, QStringList{"教育/培训"});
    EXPECT_TRUE(first.isEmpty());
    tabs_->setSelectedIndex(0);
    ui::spin();
    chooser_ = firstChooser;
    ASSERT_TRUE(tapDone());
    ASSERT_TRUE(waitForDepth(nav_, 1, "first chooser popped"));
    EXPECT_EQ(first, QStringList{"互联网/IT"});
    EXPECT_EQ(second, QStringList{"教育/培训"});
}

}  // namespace
