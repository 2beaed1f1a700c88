// The project list "技术合作": the query of every page (opening, search, cycle filter, pull-up),
// paging that advances only on an arrived page and ends after a short one, the failure text, the rows with and without view counts, the
// cycle filter's titles and the menu to the collections and applications.

#include "CooperationFixture.h"
#include "LoadFailure.h"
#include "TextFit.h"
#include "cooperation/QX_CooperListController.h"
#include "cooperation/QX_CooperateDetailController.h"
#include "cooperation/QX_CooperateTableViewCell.h"
#include "cooperation/QX_cooperateApplicationController.h"
#include "cooperation/QX_cooperateCollectionController.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "uikit/QX_KitButton.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace {

class CooperListTest : public CooperationFixture {
protected:
    QX_CooperListController *open() {
        list_ = new QX_CooperListController;
        push(list_);
        EXPECT_TRUE(waitPages(1));
        return list_;
    }
    // Waits until `count` list requests have been answered and handled.
    bool waitPages(int count) {
        const bool arrived = ui::waitFor([&] { return coopSent("queryprojectinfo.json").size() >= count; }, 5000, "page");
        waitHandled();
        ui::waitFor([&] { return !list_->listTableView()->loadMoreFooter()->isLoading(); }, 5000, "footer ended");
        return arrived;
    }
    QStringList rowNames() const {
        QStringList names;
        for (const QX_CooperateEntity &entity : list_->listTableView()->datasourceArr) {
            names << entity.projectName;
        }
        return names;
    }
    void chooseCycle(const QString &option) {
        ASSERT_TRUE(ui::tap(list_->projectCV()));
        ASSERT_TRUE(ui::tapAlertAction(option));
        ui::spin();
    }
    void search(const QString &text) {
        list_->searchBut()->searchBar()->clear();
        if (!text.isEmpty()) {
            ASSERT_TRUE(ui::type(list_->searchBut()->searchBar(), text));
        }
        ASSERT_TRUE(ui::tap(reinterpret_cast<QWidget *>(list_->searchBut()->searchBtn())));
    }

    QX_CooperListController *list_ = nullptr;
};

// Opening asks for page 1 with "" and cycle "0"; a blank search sends ""; "6个月" then pull-up
// asks page 2 with cycle "2" and the first page's keyword; a search after a filter sends "0" and
// the filter shows "项目周期" again.
TEST_F(CooperListTest, EveryPageCarriesItsQuery) {
    serveCoop("queryprojectinfo.json", okArray(projects(1, 10)));
    open();
    EXPECT_TRUE(ui::visibleTexts().contains("技术合作"));
    const QString prefix = "userId=12&keyWord=";
    EXPECT_EQ(lastQuery("queryprojectinfo.json"), prefix + "&projectCycle=0&pageNow=1&pageSize=10");

    struct Step {
        const char *what;
        std::function<void()> act;
        const char *query;
        const char *cycleTitle;
    };
    const QList<Step> steps{
        {"blank search", [&] { search("   "); }, "&projectCycle=0&pageNow=1&pageSize=10", "项目周期"},
        {"search", [&] { search("软件&x"); }, "%E8%BD%AF%E4%BB%B6%26x&projectCycle=0&pageNow=1&pageSize=10", "项目周期"},
        {"6个月", [&] {
             ASSERT_TRUE(ui::tap(list_->projectCV()));
             EXPECT_EQ(ui::readAlert().actions, (QStringList{"不限", "2个月", "6个月", "1年", "1年以上", "取消"}));
             ui::screenshot("cooperation-list-cycle-sheet");
             ASSERT_TRUE(ui::tapAlertAction("6个月"));
             ui::spin();
         }, "%E8%BD%AF%E4%BB%B6%26x&projectCycle=2&pageNow=1&pageSize=10",
         "项目周期-6个月"},
        {"pull-up", [&] { ui::pullUp(list_->listTableView()); },
         "%E8%BD%AF%E4%BB%B6%26x&projectCycle=2&pageNow=2&pageSize=10", "项目周期-6个月"},
        {"typed, not searched, then 1年以上", [&] {
             ASSERT_TRUE(ui::type(list_->searchBut()->searchBar(), "新"));
             chooseCycle("1年以上");
         }, "%E8%BD%AF%E4%BB%B6%26x&projectCycle=4&pageNow=1&pageSize=10", "项目周期-1年以上"},
        {"search after the filter", [&] { search("云"); }, "%E4%BA%91&projectCycle=0&pageNow=1&pageSize=10",
         "项目周期"},
        {"不限", [&] { chooseCycle("不限"); }, "%E4%BA%91&projectCycle=0&pageNow=1&pageSize=10", "项目周期"},
    };
    int sent = 1;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        ASSERT_TRUE(waitPages(++sent));
        EXPECT_EQ(lastQuery("queryprojectinfo.json"), prefix + QString::fromUtf8(step.query));
        EXPECT_EQ(list_->projectCV()->cycleBtnTitle(), QString::fromUtf8(step.cycleTitle));
    }
    // Cancelling the sheet asks for nothing and keeps the title.
    chooseCycle("2个月");
    ASSERT_TRUE(waitPages(++sent));
    ASSERT_TRUE(ui::tap(list_->projectCV()));
    ASSERT_TRUE(ui::tapAlertAction("取消"));
    waitHandled();
    EXPECT_EQ(coopSent("queryprojectinfo.json").size(), sent);
    EXPECT_EQ(list_->projectCV()->cycleBtnTitle(), "项目周期-2个月");
}

// A further page that fails, is refused or comes in another shape leaves the page number and the
// rows and says so, so the next pull asks for it again; a page shorter than ten rows is the last:
// the footer says there is no more and a pull asks for nothing.
TEST_F(CooperListTest, PagingAdvancesOnlyOnAnArrivedPageAndStopsAfterAShortOne) {
    serveCoop("queryprojectinfo.json", okArray(projects(1, 10)));
    open();
    ASSERT_EQ(rowNames().size(), 10);
    EXPECT_EQ(list_->listTableView()->loadMoreFooter()->text(), "点击或上拉加载更多");
    struct Step {
        const char *what;
        QByteArray reply;
        int http;
        const char *pageAsked;
        int rows;
        const char *notice;
    };
    const QList<Step> steps{
        {"page 2", QJsonDocument(okArray(projects(11, 10))).toJson(), 200, "2", 20, ""},
        {"page 3 fails", R"({"status":1,"data":[]})", 500, "3", 20, "网络错误！"},
        {"page 3 refused", R"({"status":0,"data":[]})", 200, "3", 20, "网络错误！"},
        {"page 3 of another shape", R"({"status":1,"data":{"list":[]}})", 200, "3", 20, "网络错误！"},
        {"page 3 short", QJsonDocument(okArray(projects(21, 2))).toJson(), 200, "3", 22, ""},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        serveCoopRaw("queryprojectinfo.json", step.reply, step.http);
        const qsizetype before = coopSent("queryprojectinfo.json").size();
        ui::pullUp(list_->listTableView());
        ASSERT_TRUE(waitPages(int(before) + 1));
        const auto pages = coopSent("queryprojectinfo.json");
        EXPECT_EQ(QUrlQuery(pages.at(before).query).queryItemValue("pageNow"), QString::fromUtf8(step.pageAsked));
        EXPECT_EQ(rowNames().size(), step.rows);
        EXPECT_EQ(ui::visibleNotices().join("|"), QString::fromUtf8(step.notice));
        Clock::advance(2100);
        ui::spin();
    }
    EXPECT_EQ(rowNames().first(), "项目1");
    EXPECT_EQ(rowNames().at(20), "项目21");
    EXPECT_EQ(list_->listTableView()->loadMoreFooter()->text(), "没有更多数据了");
    ui::screenshot("cooperation-list-no-more");
    const qsizetype before = coopSent("queryprojectinfo.json").size();
    ui::pullUp(list_->listTableView());
    waitHandled();
    EXPECT_EQ(coopSent("queryprojectinfo.json").size(), before) << "nothing more is asked";
    // A new first page with more behind it makes the footer ready again.
    serveCoop("queryprojectinfo.json", okArray(projects(1, 10)));
    search("项目");
    ASSERT_TRUE(waitPages(int(before) + 1));
    EXPECT_EQ(list_->listTableView()->loadMoreFooter()->text(), "点击或上拉加载更多");
}

// A list of nine rows is all there is: the footer says so and no pull asks for page 2 or 3.
TEST_F(CooperListTest, AShortFirstPageIsTheWholeList) {
    serveCoop("queryprojectinfo.json", okArray(projects(1, 9)));
    open();
    ASSERT_EQ(rowNames().size(), 9);
    EXPECT_EQ(list_->listTableView()->loadMoreFooter()->text(), "没有更多数据了");
    for (int pull = 0; pull < 2; ++pull) {
        ui::pullUp(list_->listTableView());
        waitHandled();
    }
    EXPECT_EQ(coopSent("queryprojectinfo.json").size(), 1);
}

// A list that cannot be had says so instead of staying blank: at opening and on a search that
// the server turns away (an over-long URL, 414), the rows shown before stay.
TEST_F(CooperListTest, AFailedListSaysSoAndKeepsItsRows) {
    serveCoopRaw("queryprojectinfo.json", "{}", 500);
    list_ = new QX_CooperListController;
    push(list_);
    EXPECT_EQ(takeNotice(), "网络错误！");
    EXPECT_TRUE(rowNames().isEmpty());
    serveCoop("queryprojectinfo.json", okArray(projects(1, 3)));
    search("");
    ASSERT_TRUE(waitPages(2));
    ASSERT_EQ(rowNames().size(), 3);
    for (const auto &[body, http] : {std::pair<QByteArray, int>{"", 414}, {R"({"status":0})", 200}}) {
        SCOPED_TRACE(http);
        serveCoopRaw("queryprojectinfo.json", body, http);
        search("软件");
        EXPECT_EQ(takeNotice(), "网络错误！");
        EXPECT_EQ(rowNames().size(), 3);
    }
}

// A session without the cooperation module (the sign-in listed none, or none with a usable
// address) cannot have the list: it is not a blank list but one that says it failed, and a tap
// asks again (and fails again, asking nothing of any server) while the module is missing.
TEST_F(CooperListTest, WithoutTheModuleTheListSaysItFailed) {
    QX_ModuleTable::Table table;
    for (const char *module : {kChatModule, kScheduleModule, kHrModule}) {
        table.insert(QString::fromLatin1(module), server_.moduleUrl(QString::fromLatin1(module)));
    }
    ASSERT_TRUE(QX_ModuleTable::write(table));
    list_ = new QX_CooperListController;
    push(list_);
    EXPECT_EQ(takeNotice(), "网络错误！");
    EXPECT_TRUE(rowNames().isEmpty());
    QAbstractButton *failure = ui::shownListFailure(list_->listTableView(), "加载失败，点击重试");
    ASSERT_NE(failure, nullptr);
    ui::screenshot("cooper-list-without-module");
    ASSERT_TRUE(ui::tap(failure));
    EXPECT_EQ(takeNotice(), "网络错误！");
    EXPECT_NE(ui::shownListFailure(list_->listTableView(), "加载失败，点击重试"), nullptr);
    EXPECT_TRUE(server_.requests().isEmpty());
}

// Rows of 80 points: with views the time stands on the company line and "浏览%@次" ("0" when
// missing) on the budget line; without views the time stays on the budget line.
TEST_F(CooperListTest, RowsWithAndWithoutViews) {
    serveCoop("queryprojectinfo.json",
              okArray({project(1, "智能灌溉", "12"), project(2, "无人机巡检", QString()), project(3, "数据平台", " ")}));
    open();
    ui::screenshot("cooperation-list");
    auto *cell = qobject_cast<QX_CooperateTableViewCell *>(list_->listTableView()->cellForRow({0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->height(), 80);
    EXPECT_EQ(cell->projectSubLabel()->text(), "智能灌溉");
    EXPECT_EQ(cell->projectSubLabel()->geometry(), QRect(10, 3, 355, 30));
    EXPECT_EQ(cell->projectDetailLabel()->text(), "预算:50000元");
    EXPECT_EQ(cell->projectTimeLabel()->text(), "14:30");
    EXPECT_EQ(cell->projectTimeLabel()->geometry().y(), 33);
    EXPECT_EQ(cell->projectBroCntLabel()->text(), "浏览12次");
    EXPECT_EQ(cell->projectBroCntLabel()->geometry().y(), 56);
    EXPECT_EQ(cell->projectBroCntLabel()->geometry().right() + 1, 365);
    for (int row : {1, 2}) {
        auto *other = qobject_cast<QX_CooperateTableViewCell *>(list_->listTableView()->cellForRow({0, row}));
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->projectBroCntLabel()->text(), "浏览0次");
    }

    QX_CooperateTableView plain(QRect(0, 0, 375, 400), TableView::Style::Grouped, false);
    plain.datasourceArr = list_->listTableView()->datasourceArr;
    plain.reloadData();
    plain.show();
    ui::spin();
    auto *bare = qobject_cast<QX_CooperateTableViewCell *>(plain.cellForRow({0, 0}));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->projectBroCntLabel(), nullptr);
    EXPECT_EQ(bare->projectTimeLabel()->geometry().y(), 56);
    EXPECT_EQ(bare->projectTimeLabel()->geometry().right() + 1, 365);
    EXPECT_FALSE(ui::textOf(&plain).contains("浏览"));
}

// Project names, companies and budgets as the server wrote them, in English or mixed,
// markup-shaped or long: each
// shows as typed on its row, whole or ending in "…", and a tap on a name opens its project.
TEST_F(CooperListTest, RowTextsShowAsTypedAndATapOnTheNameOpensTheProject) {
    QJsonArray rows;
    const QStringList shapes = ui::wordedTexts() + ui::markupShapedTexts() + ui::tallMarkTexts();
    for (int i = 0; i < shapes.size(); ++i) {
        QJsonObject row = project(10 + i, shapes.at(i), "123456789");
        row["companyName"] = shapes.at(shapes.size() - 1 - i);
        row["budget"] = i == 0 ? QStringLiteral("<s>100</s>") : QStringLiteral("99999999999999999999");
        rows.append(row);
    }
    rows.append(project(30, QStringLiteral("智能灌溉系统与农田物联网数据平台建设项目（一期）及配套设施"), "1"));
    serveCoop("queryprojectinfo.json", okArray(rows));
    open();
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    ui::screenshot("cooperation-list-long-texts");
    auto *cell = qobject_cast<QX_CooperateTableViewCell *>(list_->listTableView()->cellForRow({0, 1}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(ui::drawnText(cell->projectSubLabel()), shapes.at(1));
    serveCoop("projectdetails.json", okData(project(11, shapes.at(1))));
    ASSERT_TRUE(ui::tap(cell->projectSubLabel(), ui::drawnInk(cell->projectSubLabel()).center().toPoint()));
    ui::spin();
    EXPECT_NE(nav_->topViewController(), list_) << "the project opened";
}

// A row opens the project with its ids; the menu opens the collections and the applications and
// goes away when the user taps outside it or leaves.
TEST_F(CooperListTest, RowsAndTheMenuOpenTheirScreens) {
    serveCoop("queryprojectinfo.json", okArray(projects(7, 1)));
    serveCoop("projectdetails.json", QJsonObject{{"status", 0}});
    serveCoop("querycollect.json", okArray({}));
    serveCoop("queryapply.json", okArray({}));
    open();
    ASSERT_TRUE(ui::tap(list_->listTableView()->cellForRow({0, 0})));
    auto *detail = qobject_cast<QX_CooperateDetailController *>(nav_->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->projectId(), "7");
    EXPECT_EQ(detail->companyId(), "31");
    nav_->popViewController(false);
    ui::spin();

    ASSERT_TRUE(ui::tap(list_->menuButton()));
    ASSERT_NE(list_->menuB(), nullptr);
    EXPECT_TRUE(ui::visibleTexts().contains("我的收藏"));
    EXPECT_TRUE(ui::visibleTexts().contains("我的申请"));
    ui::screenshot("cooperation-list-menu");
    ASSERT_TRUE(ui::tap(list_->menuB(), QPoint(20, 400)));
    ui::spin();
    EXPECT_EQ(list_->menuB(), nullptr);
    EXPECT_EQ(nav_->topViewController(), list_);

    struct Entry {
        const char *title;
        const char *opens;
        const char *screenTitle;
    };
    for (const Entry &entry : {Entry{"我的收藏", "QX_cooperateCollectionController", "我的收藏"},
                               Entry{"我的申请", "QX_cooperateApplicationController", "申请记录"}}) {
        SCOPED_TRACE(entry.title);
        ASSERT_TRUE(ui::tap(list_->menuButton()));
        ASSERT_TRUE(ui::tap(QString::fromUtf8(entry.title)));
        ui::spin();
        EXPECT_EQ(QString::fromLatin1(nav_->topViewController()->metaObject()->className()), entry.opens);
        EXPECT_TRUE(ui::visibleTexts().contains(QString::fromUtf8(entry.screenTitle)));
        nav_->popViewController(false);
        ui::spin();
        EXPECT_EQ(list_->menuB(), nullptr);
    }
}

// The filter's sheet and titles on their own: option i shows "项目周期-%@" (不限: "项目周期").
TEST_F(CooperListTest, CycleFilterTitles) {
    QX_CooperateProjectCycleView view(QRect(0, 0, 375, 42));
    EXPECT_EQ(view.cycleBtnTitle(), "项目周期");
    const QStringList titles{"项目周期", "项目周期-2个月", "项目周期-6个月", "项目周期-1年", "项目周期-1年以上"};
    for (int i : {4, 1, 2, 3, 0}) {
        SCOPED_TRACE(i);
        view.chooseOption(i);
        EXPECT_EQ(view.cycleBtnTitle(), titles.at(i));
    }
    view.show();
    ASSERT_TRUE(ui::tap(&view));
    const ui::AlertInfo sheet = ui::readAlert();
    EXPECT_EQ(sheet.actions, (QStringList{"不限", "2个月", "6个月", "1年", "1年以上", "取消"}));
    ASSERT_TRUE(ui::tapAlertAction("取消"));
}

// A pasted keyword is cut to the fifty characters a server takes, in the field and on the wire;
// the projects of that search show.
TEST_F(CooperListTest, APastedKeywordIsCutToWhatTheServerTakes) {
    serveCoop("queryprojectinfo.json", okArray(projects(1, 10)));
    open();
    QLineEdit *field = list_->searchBut()->searchBar();
    ASSERT_TRUE(ui::paste(field, QString(10000, QLatin1Char('p'))));
    EXPECT_EQ(field->text(), QString(50, QLatin1Char('p')));
    ASSERT_TRUE(ui::tap(reinterpret_cast<QWidget *>(list_->searchBut()->searchBtn())));
    ASSERT_TRUE(waitPages(2));
    EXPECT_EQ(lastQuery("queryprojectinfo.json"),
              "userId=12&keyWord=" + QString(50, QLatin1Char('p')) + "&projectCycle=0&pageNow=1&pageSize=10");
    EXPECT_EQ(rowNames().size(), 10);
}

}  // namespace
