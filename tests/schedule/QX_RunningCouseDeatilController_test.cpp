#include "ScheduleTestSupport.h"

#include "ScrollGestures.h"
#include "TextFit.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"
#include "schedule/calendar/QX_RunningCouseDeatilController.h"
#include "schedule/calendar/QX_RunningCouseListTableViewCell.h"
#include "schedule/calendar/QX_RunningGeometry.h"
#include "uikit/QX_IndexPathButton.h"
#include "uikit/QX_UISearchBarAndButtonView.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using schedtest::at;
using schedtest::entity;
using schedtest::jsonReply;
using schedtest::kModule;
using schedtest::kWeekEndpoint;
using schedtest::occ;
using schedtest::ScheduleTest;
using schedtest::scrollInStrokes;
using schedtest::spin;
using schedtest::stillLoading;

namespace {
const QString kCouseList = QStringLiteral("queryEventListPage.json");
const QString kCouseApply = QStringLiteral("insertEventApply.json");

// The public courses the test server pages through: 45 of them, "课程 1" … "课程 45".
QJsonObject couseReply(const LoopbackServer::Request &request, int total, const QSet<QString> &applied) {
    const int pageNow = request.formValue("pageNow").toInt();
    const int pageSize = request.formValue("pageSize").toInt();
    const QString keywords = request.formValue("keywords");
    QJsonArray list;
    int matched = 0;
    for (int i = 1; i <= total; ++i) {
        const QString name = t("课程 %1").arg(i);
        if (!keywords.isEmpty() && !name.contains(keywords)) {
            continue;
        }
        ++matched;
        if (matched > (pageNow - 1) * pageSize && matched <= pageNow * pageSize) {
            const QString id = QString::number(900 + i);
            list.append(QJsonObject{{"eventId", id},
                                    {"eventName", name},
                                    {"eventUnit", t("计算机学院")},
                                    {"realName", t("赵磊")},
                                    {"isApply", applied.contains(id) ? "1" : "0"}});
        }
    }
    return QJsonObject{{"status", 1}, {"msg", ""}, {"data", QJsonObject{{"list", list}}}};
}

class RunCouseTest : public ScheduleTest {
protected:
    void serveCourses(int total, QSet<QString> applied = {}) {
        serveWeeks({});
        server_.on(kModule, kCouseList, [total, applied](const LoopbackServer::Request &request) {
            return jsonReply(couseReply(request, total, applied));
        });
        server_.on(kModule, kCouseApply, QJsonObject{{"status", 1}, {"msg", t("申请成功")}});
    }
    // Opens the search and waits for its first page to come back: until then the loading veil
    // takes every touch.
    QX_RunningCouseDeatilController *openSearch() {
        showScheduleTab();
        ui::waitFor([&] { return weekRequests().size() == 1 && !stillLoading(schedule_); }, 5000, "week");
        couse_ = new QX_RunningCouseDeatilController;
        nav_->pushViewController(couse_, false);
        spin();
        ui::waitFor([&] { return !listRequests().isEmpty() && !stillLoading(couse_); }, 5000, "first page");
        spin();
        return couse_;
    }
    QList<TestServer::Request> listRequests() const { return server_.requests(kModule, kCouseList); }
    TableView *list() const { return couse_->couseView()->listTableView(); }
    QLineEdit *field() const { return couse_->couseView()->searchView()->searchBar(); }
    bool waitForListRequests(int count) {
        return ui::waitFor([&] { return listRequests().size() >= count; }, 5000, "course list request");
    }
    bool waitForRows(int rows) {
        const bool ok = ui::waitFor([&] { return couse_->dataSource().size() == rows; }, 5000, "course rows");
        spin();
        return ok;
    }
    void pullUp() { ui::pullUp(list()); }
    void pullDown() { ui::pullDown(list()); }
    QX_RunningCouseListTableViewCell *row(int index) {
        list()->scrollToRow(IndexPath{0, index}, TableView::ScrollPosition::Middle, false);
        spin();
        return qobject_cast<QX_RunningCouseListTableViewCell *>(list()->cellForRow(IndexPath{0, index}));
    }

    QX_RunningCouseDeatilController *couse_ = nullptr;
};
}  // namespace

TEST_F(RunCouseTest, FirstPageAndTheScreensLayout) {
    serveCourses(45, {"902"});
    openSearch();
    ASSERT_TRUE(waitForRows(20));
    const TestServer::Request first = listRequests().first();
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.formValue("userId"), "10001");
    EXPECT_EQ(first.formValue("pageNow"), "1");
    EXPECT_EQ(first.formValue("pageSize"), "20");
    EXPECT_TRUE(first.hasFormField("keywords"));
    EXPECT_EQ(first.formValue("keywords"), "");
    EXPECT_TRUE(ui::visibleTexts().contains(t("搜索课程")));
    EXPECT_EQ(field()->placeholderText(), t("课程名称\\课程编号"));
    EXPECT_EQ(list()->geometry(), QRect(0, 44, 375, 667 - 64 - 44));
    EXPECT_TRUE(tabs_->isTabBarHidden());
    QX_RunningCouseListTableViewCell *cell = row(0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->couseName()->text(), t("课程 1"));
    EXPECT_EQ(cell->teacherName()->text(), t("赵磊"));
    EXPECT_EQ(cell->commpanyName()->text(), t("计算机学院"));
    ui::screenshot("schedule_course_search");
}

TEST_F(RunCouseTest, EmptyResultsAreQuietOnlyOnTheFirstLoad) {
    serveCourses(0);
    openSearch();
    ASSERT_TRUE(waitForListRequests(1));
    spin(6);
    EXPECT_FALSE(ui::visibleNotices().contains(t("当前没有任何课程")));
    ui::type(field(), t("物理"));
    ASSERT_TRUE(ui::tap(t("搜索")));
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains(t("当前没有任何课程")); }, 5000, "notice"));
}

TEST_F(RunCouseTest, PagesLoadMoreAndRefreshReloadsEveryLoadedPage) {
    serveCourses(45);
    openSearch();
    ASSERT_TRUE(waitForRows(20));
    pullUp();
    ASSERT_TRUE(waitForRows(40));
    EXPECT_EQ(listRequests().last().formValue("pageNow"), "2");
    EXPECT_EQ(listRequests().last().formValue("pageSize"), "20");
    EXPECT_EQ(list()->loadMoreFooter()->text(), t("点击或上拉加载更多"));
    pullUp();
    ASSERT_TRUE(waitForRows(45));
    EXPECT_EQ(couse_->currentPage(), 3);
    EXPECT_EQ(couse_->dataSource().last().eventName, t("课程 45"));
    // A short page is the last: the footer says so and a pull asks nothing.
    EXPECT_EQ(list()->loadMoreFooter()->text(), t("没有更多数据了"));
    pullUp();
    spin(6);
    // Whatever the pull asked has arrived before the count says it asked nothing.
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(listRequests().size(), 3);

    pullDown();
    ASSERT_TRUE(waitForListRequests(4));
    ASSERT_TRUE(ui::waitFor([&] { return !list()->refreshHeader()->isRefreshing(); }, 5000, "refresh"));
    ASSERT_TRUE(waitForRows(45));
    EXPECT_EQ(listRequests().last().formValue("pageNow"), "1");
    EXPECT_EQ(listRequests().last().formValue("pageSize"), "60");
    EXPECT_EQ(couse_->dataSource().first().eventName, t("课程 1"));
    EXPECT_EQ(list()->loadMoreFooter()->text(), t("没有更多数据了"));
}

// One pull asks for one page, however long the finger keeps pushing after its answer came; a page
// past the end brings no rows, so the list ends there without a word over its rows, and the page
// count stays with the pages held.
TEST_F(RunCouseTest, OnePullAsksOncePastTheLastPageTheListEnds) {
    serveCourses(40);
    openSearch();
    ASSERT_TRUE(waitForRows(20));
    ui::pullUpHolding(list(), [&] { ASSERT_TRUE(waitForRows(40)); });
    spin();
    EXPECT_EQ(listRequests().size(), 2);
    EXPECT_EQ(couse_->currentPage(), 2);
    for (int pull = 0; pull < 3; ++pull) {
        ui::pullUpHolding(list(), [&] {
            ASSERT_TRUE(waitForListRequests(3));
            // The empty page's answer is handled while the finger still pushes: a request that has
            // only arrived keeps its loading veil over the list, and the next pull would meet that.
            ASSERT_TRUE(ui::waitFor([&] { return !stillLoading(couse_); }, 5000, "page 3 answered"));
            spin();
        });
    }
    spin(6);
    // Whatever the pulls asked has arrived before the count says they asked once.
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(listRequests().size(), 3) << "page 3, empty, once";
    EXPECT_EQ(listRequests().last().formValue("pageNow"), "3");
    EXPECT_EQ(couse_->currentPage(), 2);
    EXPECT_EQ(couse_->dataSource().size(), 40);
    EXPECT_FALSE(ui::visibleNotices().contains(t("当前没有任何课程")));
    EXPECT_EQ(list()->loadMoreFooter()->text(), t("没有更多数据了"));
    EXPECT_TRUE(ui::visibleTexts().contains(t("没有更多数据了")));
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    ui::screenshot("schedule_course_search_end");

    pullDown();
    ASSERT_TRUE(waitForListRequests(4));
    EXPECT_EQ(listRequests().last().formValue("pageSize"), "40") << "the two pages held";
}

// Back from a screen that covered the search (another screen pushed over it and popped), the
// pages shown stay counted: a pull-up asks for the page after them, never page 2 again under
// them, and a pull-down asks for every page shown.
TEST_F(RunCouseTest, BackFromACoveringScreenAPullUpGoesOnAfterThePagesShown) {
    serveCourses(45);
    openSearch();
    ASSERT_TRUE(waitForRows(20));
    pullUp();
    ASSERT_TRUE(waitForRows(40));
    nav_->pushViewController(new QX_BaseViewController, false);
    spin();
    nav_->popViewController(false);
    spin();
    pullUp();
    ASSERT_TRUE(waitForListRequests(3));
    ASSERT_TRUE(ui::waitFor([&] { return !stillLoading(couse_); }, 5000, "page answered"));
    spin();
    EXPECT_EQ(listRequests().last().formValue("pageNow"), "3");
    ASSERT_EQ(couse_->dataSource().size(), 45);
    EXPECT_EQ(couse_->dataSource().at(40).eventName, t("课程 41"));
    EXPECT_EQ(couse_->dataSource().last().eventName, t("课程 45"));
    pullDown();
    ASSERT_TRUE(waitForListRequests(4));
    ASSERT_TRUE(ui::waitFor([&] { return !list()->refreshHeader()->isRefreshing(); }, 5000, "refresh"));
    EXPECT_EQ(listRequests().last().formValue("pageSize"), "60");
    EXPECT_EQ(couse_->dataSource().size(), 45);
}

TEST_F(RunCouseTest, AFailedLoadMoreAsksForTheSamePageAgain) {
    serveWeeks({});
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    server_.on(kModule, kCouseList, [calls](const LoopbackServer::Request &request) {
        if ((*calls)++ == 1) {
            return jsonReply({{"status", 0}, {"msg", t("服务器繁忙")}});
        }
        return jsonReply(couseReply(request, 45, {}));
    });
    openSearch();
    ASSERT_TRUE(waitForRows(20));
    // The refusal comes while the finger still pushes: that pull asks no more.
    ui::pullUpHolding(list(), [] {
        ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains(t("服务器繁忙")); }, 5000, "refusal"));
    });
    spin();
    EXPECT_EQ(listRequests().size(), 2);
    EXPECT_EQ(couse_->currentPage(), 1);
    EXPECT_EQ(couse_->dataSource().size(), 20);
    EXPECT_EQ(list()->loadMoreFooter()->state(), LoadMoreFooter::State::Idle);
    pullUp();
    ASSERT_TRUE(waitForRows(40));
    EXPECT_EQ(listRequests().last().formValue("pageNow"), "2");
}

TEST_F(RunCouseTest, SearchOnlyOnTheButtonAndClearingReloadsAtOnce) {
    serveCourses(45);
    openSearch();
    ASSERT_TRUE(waitForRows(20));
    ui::type(field(), t("课程 4"));
    spin();
    EXPECT_EQ(listRequests().size(), 1);
    ASSERT_TRUE(ui::tap(t("搜索")));
    ASSERT_TRUE(waitForRows(7));  // 4 and 40 to 45
    EXPECT_EQ(listRequests().last().formValue("keywords"), t("课程 4"));
    EXPECT_EQ(listRequests().last().formValue("pageNow"), "1");
    EXPECT_EQ(listRequests().last().formValue("pageSize"), "20");

    field()->setFocus();
    field()->selectAll();
    QTest::keyClick(field(), Qt::Key_Backspace);
    ASSERT_TRUE(waitForRows(20));
    EXPECT_EQ(listRequests().last().formValue("keywords"), "");
    EXPECT_FALSE(ui::visibleNotices().contains(t("当前没有任何课程")));
}

TEST_F(RunCouseTest, ALongTitleMakesItsRowTallerAndCentresTheButton) {
    serveWeeks({});
    const QJsonObject longCourse{{"eventId", "1"},
                                 {"eventName", t("面向新工科的人工智能与大数据综合实践课程（含项目实训与企业导师指导）")},
                                 {"isApply", "0"}};
    const QJsonObject shortCourse{{"eventId", "2"}, {"eventName", t("短名")}, {"isApply", "0"}};
    const QJsonObject data{{"list", QJsonArray{longCourse, shortCourse}}};
    server_.on(kModule, kCouseList, QJsonObject{{"status", 1}, {"data", data}});
    openSearch();
    ASSERT_TRUE(waitForRows(2));
    const double longTitle = QX_RunningCouseListTableViewCell::titleHeightWithName(couse_->dataSource()[0].eventName);
    const double shortTitle = QX_RunningCouseListTableViewCell::titleHeightWithName(couse_->dataSource()[1].eventName);
    EXPECT_GT(longTitle, 1.5 * shortTitle);
    QX_RunningCouseListTableViewCell *cell = row(0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(list()->rectForRow(IndexPath{0, 0}).height(), qCeil(longTitle + 60));
    EXPECT_EQ(QX_RunningGeometry::frameOf(cell->applyButton()), QRectF(375 - 80, (longTitle + 30) / 2, 70, 30));
}

// Course names, teachers and schools as the server wrote them, in English or mixed,
// markup-shaped or very long: the
// rows show them as typed, wrapped or ending in "…", nothing cut or run over the button.
TEST_F(RunCouseTest, LongAndMarkupShapedTextsShowAsTyped) {
    serveWeeks({});
    QJsonArray rows;
    const QStringList shapes = ui::wordedTexts() + ui::markupShapedTexts() + ui::tallMarkTexts();
    for (int i = 0; i < shapes.size(); ++i) {
        rows.append(QJsonObject{{"eventId", QString::number(i + 1)},
                                {"eventName", shapes.at(i)},
                                {"realName", shapes.at(shapes.size() - 1 - i)},
                                {"eventUnit", QString(60, QChar(0x5b66))},
                                {"isApply", i % 2 ? "1" : "0"}});
    }
    rows.prepend(QJsonObject{{"eventId", "99"}, {"eventName", QString(300, QLatin1Char('x'))}, {"isApply", "0"}});
    server_.on(kModule, kCouseList, QJsonObject{{"status", 1}, {"data", QJsonObject{{"list", rows}}}});
    openSearch();
    ASSERT_TRUE(waitForRows(int(rows.size())));
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    ui::screenshot("schedule_course_search_long_texts");
}

TEST_F(RunCouseTest, ApplyingConfirmsPostsAndMarksTheRow) {
    Clock::setNow(at(2016, 8, 8, 9, 0));
    serveCourses(45, {"902"});
    openSearch();
    ASSERT_TRUE(waitForRows(20));
    // Already applied: a notice and no request.
    QX_RunningCouseListTableViewCell *applied = row(1);
    ASSERT_NE(applied, nullptr);
    EXPECT_EQ(applied->applyButton()->text(), t("已申请"));
    ASSERT_TRUE(ui::tap(applied->applyButton()));
    EXPECT_TRUE(ui::visibleNotices().contains(t("该课程已申请")));
    EXPECT_FALSE(ui::readAlert().present);

    Clock::advance(2100);
    QX_RunningCouseListTableViewCell *cell = row(2);
    ASSERT_TRUE(ui::tap(cell->applyButton()));
    const ui::AlertInfo alert = ui::readAlert();
    ASSERT_TRUE(alert.present);
    EXPECT_EQ(alert.title, "");
    EXPECT_EQ(alert.message, t("您确定申请加入《课程 3》课程吗？"));
    EXPECT_EQ(alert.actions, (QStringList{t("确定"), t("取消")}));
    ASSERT_TRUE(ui::tapAlertAction(t("取消")));
    spin();
    EXPECT_TRUE(server_.requests(kModule, kCouseApply).isEmpty());

    ASSERT_TRUE(ui::tap(row(2)->applyButton()));
    ASSERT_TRUE(ui::tapAlertAction(t("确定")));
    ASSERT_TRUE(ui::waitFor([&] { return couse_->dataSource()[2].isApply == "1"; }, 5000, "applied"));
    spin();
    const QList<TestServer::Request> posts = server_.requests(kModule, kCouseApply);
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].method, "POST");
    EXPECT_EQ(posts[0].formValue("userId"), "10001");
    EXPECT_EQ(posts[0].formValue("eventId"), "903");
    EXPECT_EQ(row(2)->applyButton()->text(), t("已申请"));
    Clock::advance(2100);
    ASSERT_TRUE(ui::tap(row(2)->applyButton()));
    EXPECT_TRUE(ui::visibleNotices().contains(t("该课程已申请")));
    EXPECT_EQ(server_.requests(kModule, kCouseApply).size(), 1);
}

TEST_F(RunCouseTest, AFailedApplicationLeavesTheRow) {
    serveCourses(5);
    server_.on(kModule, kCouseApply, QJsonObject{{"status", 0}, {"msg", t("课程人数已满")}});
    openSearch();
    ASSERT_TRUE(waitForRows(5));
    ASSERT_TRUE(ui::tap(row(0)->applyButton()));
    ASSERT_TRUE(ui::tapAlertAction(t("确定")));
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains(t("课程人数已满")); }, 5000, "refusal"));
    EXPECT_EQ(couse_->dataSource()[0].isApply, "0");
}

TEST_F(RunCouseTest, TheKeyboardShortensTheList) {
    serveCourses(5);
    openSearch();
    const QRect full = list()->geometry();
    NotificationCenter::defaultCenter().post(QX_RunningCouseDeatilController::kKeyboardWillShow, nullptr,
                                             {{QX_RunningCouseDeatilController::kKeyboardFrameEndKey,
                                               QRect(0, 667 - 258, 375, 258)}});
    EXPECT_EQ(list()->geometry(), QRect(full.x(), full.y(), full.width(), full.height() - 258));
    NotificationCenter::defaultCenter().post(QX_RunningCouseDeatilController::kKeyboardWillHide);
    EXPECT_EQ(list()->geometry(), full);
}
