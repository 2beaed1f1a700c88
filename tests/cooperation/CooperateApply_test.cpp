// The application description: the saved text loaded, the save rules, the apply sequence (the
// description saved first, the application only after that save), the resume hub, the leave
// check against the last saved text; and the user's collections and applications lists.

#include "CooperationFixture.h"
#include "TextFit.h"
#include "cooperation/QX_CooperateApplyMessageController.h"
#include "cooperation/QX_CooperateDetailController.h"
#include "cooperation/QX_CooperateServers.h"
#include "cooperation/QX_cooperateApplicationController.h"
#include "cooperation/QX_cooperateCollectionController.h"
#include "jobs/QX_FindJobMyResumeController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "uikit/QX_PlaceholderTextView.h"
#include "uikit/UITableView_EmptyData.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <functional>

namespace {

// Drives the application description screen and the two record lists against a scripted server. A
// test sets an endpoint's reply, pushes a screen, waits until the request has arrived and been
// handled, and then compares the requests, the notices and what the screen shows. A reply stays in
// force until the same endpoint is served again, so one reply can answer several taps. The request
// log runs through the whole test, which is why it is cleared before a step whose requests are
// counted or read by index. The description helpers share apply_, so a screen has to be open
// before text is typed.
class CooperateApplyTest : public CooperationFixture {
protected:
    // The reply is set before the push because showing the screen starts the load, and the wait at
    // the end means the saved text is in place before a test types. A gtest ASSERT can only return
    // from a void function, so a missing request is recorded with EXPECT and the caller still gets
    // the screen.
    QX_CooperateApplyMessageController *openApply(const QJsonObject &saved) {
        serveCoop("queryprojectsupplement.json", saved);
        apply_ = new QX_CooperateApplyMessageController;
        apply_->setProjectId("7");
        apply_->setDataManger(std::make_shared<QX_CooperateServers>());
        push(apply_);
        EXPECT_TRUE(server_.waitForRequests(1));
        waitHandled();
        return apply_;
    }
    // Replaces the text rather than adding to it; an empty string just clears the field. A failed
    // ASSERT ends this helper only, and the calling test goes on.
    void typeText(const QString &text) {
        apply_->messageView()->textView()->clear();
        if (!text.isEmpty()) {
            ASSERT_TRUE(ui::type(apply_->messageView()->textView(), text));
        }
    }
    QPushButton *saveButton() const { return ui::find<QPushButton>(QStringLiteral("buttonDone")); }

    // Null until openApply or a test's own push sets it; typeText uses it without a check.
    QX_CooperateApplyMessageController *apply_ = nullptr;
};

// Opens the screen by hand instead of through openApply, because the cases need raw bodies and
// HTTP codes. No setDataManger call is made either: the load is expected to work without one.
TEST_F(CooperateApplyTest, TheSavedDescriptionLoads) {
    // An empty text has two meanings here, told apart by the notice. {"data":{}} and a supplement
    // of two spaces both load as "" in silence, while a failure leaves "" and shows a notice. A
    // list as data fails even though its status is 1, and HTTP 500 fails even though its body
    // would pass.
    const struct {
        const char *what;
        QByteArray body;
        int http;
        const char *text;
        const char *notice;
    } cases[] = {
        {"saved", R"({"status":1,"data":{"supplement":"三个月完成"}})", 200, "三个月完成", ""},
        {"never saved", R"({"status":1,"data":{}})", 200, "", ""},
        {"blank", R"({"status":1,"data":{"supplement":"  "}})", 200, "", ""},
        {"refused", R"({"status":0})", 200, "", "数据请求失败！"},
        {"data a list", R"({"status":1,"data":["x"]})", 200, "", "数据请求失败！"},
        {"HTTP 500", R"({"status":1,"data":{}})", 500, "", "数据请求失败！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        serveCoopRaw("queryprojectsupplement.json", c.body, c.http);
        // Without this, the wait below would be met at once by the request of the round before.
        server_.clearRequests();
        apply_ = new QX_CooperateApplyMessageController;
        apply_->setProjectId("7");
        push(apply_);
        ASSERT_TRUE(server_.waitForRequests(1));
        waitHandled();
        EXPECT_EQ(lastQuery("queryprojectsupplement.json"), "userId=12&projectId=7");
        EXPECT_EQ(apply_->messageView()->textView()->text(), QString::fromUtf8(c.text));
        // Joining all visible notices makes the check exact: "" means none is up, and a second
        // notice would show as "a|b".
        EXPECT_EQ(ui::visibleNotices().join("|"), QString::fromUtf8(c.notice));
        EXPECT_TRUE(ui::visibleTexts().contains("申请描述"));
        // Moves the test clock on so that this round's notice is gone before the next round reads
        // the visible ones.
        Clock::advance(2100);
        nav_->popToRootViewController(false);
        ui::spin();
    }
}

// Save: a blank text asks for the plan and sends nothing; a text goes out untrimmed and "保存成功"
// shows. Apply: a blank text asks for the description; otherwise the confirmation, then the save
// and only after it the application; a failed save sends no application.
TEST_F(CooperateApplyTest, SaveAndApplySequence) {
    openApply(QJsonObject{{"status", 1}, {"data", QJsonObject{}}});
    ui::screenshot("cooperation-application-description");
    serveCoop("updateprojectsupplement.json", QJsonObject{{"status", 1}});
    serveCoop("addapplynew.json", QJsonObject{{"status", 1}});

    // Three spaces count as blank for both buttons, yet each has its own wording. The log is
    // cleared after the load, so the empty log checked below covers both taps.
    typeText("   ");
    server_.clearRequests();
    ASSERT_TRUE(ui::tap(saveButton()));
    EXPECT_EQ(takeNotice(), "请输入您对此项目的合作计划！");
    ASSERT_TRUE(ui::tap(apply_->messageView()->applyBtn()));
    EXPECT_EQ(takeNotice(), "请输入申请描述");
    // Gives a request sent by mistake time to arrive; an empty log read straight after the tap
    // would prove little.
    waitHandled();
    EXPECT_TRUE(server_.requests().isEmpty());

    // The spaces around the word matter: trimming decides only whether the text is blank, and the
    // form must still carry " 计划 " with both spaces.
    typeText(" 计划 ");
    ASSERT_TRUE(ui::tap(saveButton()));
    EXPECT_EQ(takeNotice(), "保存成功");
    auto saves = coopSent("updateprojectsupplement.json");
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(saves.first().form,
              (QList<QPair<QString, QString>>{{"userId", "12"}, {"projectId", "7"}, {"supplement", " 计划 "}}));
    // The save button only saves; the application needs its own button and the confirmation.
    EXPECT_TRUE(coopSent("addapplynew.json").isEmpty());

    // Cancelling the confirmation sends nothing.
    server_.clearRequests();
    // The text was saved a moment ago, but the apply button asks again and sends nothing before
    // "确定".
    ASSERT_TRUE(ui::tap(apply_->messageView()->applyBtn()));
    EXPECT_EQ(ui::readAlert().title, "您的简历将会发给该公司,是否确认申请?");
    ASSERT_TRUE(ui::tapAlertAction("取消"));
    waitHandled();
    EXPECT_TRUE(server_.requests().isEmpty());

    // A failed save sends no application.
    serveCoopRaw("updateprojectsupplement.json", R"({"status":0})");
    ASSERT_TRUE(ui::tap(apply_->messageView()->applyBtn()));
    ASSERT_TRUE(ui::tapAlertAction("确定"));
    EXPECT_EQ(takeNotice(), "数据请求失败！");
    waitHandled();
    // The log was cleared before the cancelled attempt, which sent nothing, so the one save
    // counted here is the refused one.
    EXPECT_EQ(coopSent("updateprojectsupplement.json").size(), 1);
    EXPECT_TRUE(coopSent("addapplynew.json").isEmpty());

    // A refused application says so and stays.
    serveCoop("updateprojectsupplement.json", QJsonObject{{"status", 1}});
    // Now the save passes and only the application is refused. The reply has no msg, so the screen
    // uses its own wording; the detail tests expect the server's words when there is one.
    serveCoopRaw("addapplynew.json", R"({"status":0})");
    server_.clearRequests();
    ASSERT_TRUE(ui::tap(apply_->messageView()->applyBtn()));
    ASSERT_TRUE(ui::tapAlertAction("确定"));
    EXPECT_EQ(takeNotice(), "申请失败，请检查网络...");
    EXPECT_EQ(nav_->topViewController(), apply_);

    // Save, then apply, then the pop 2 seconds later.
    serveCoop("addapplynew.json", QJsonObject{{"status", 1}});
    // Clearing here lets the two requests be read by index below: 0 is the save, 1 is the
    // application.
    server_.clearRequests();
    ASSERT_TRUE(ui::tap(apply_->messageView()->applyBtn()));
    ASSERT_TRUE(ui::tapAlertAction("确定"));
    // Success is announced only after the application's reply, so by the time the notice is up
    // both requests must be in the log.
    ASSERT_TRUE(ui::waitFor([&] { return !ui::visibleNotices().isEmpty(); }));
    EXPECT_EQ(ui::visibleNotices().join("|"), "申请成功！");
    const auto all = server_.requests();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.at(0).endpoint, "updateprojectsupplement.json");
    EXPECT_EQ(all.at(1).endpoint, "addapplynew.json");
    EXPECT_EQ(all.at(1).form, (QList<QPair<QString, QString>>{{"userId", "12"}, {"projectId", "7"}}));
    EXPECT_EQ(nav_->topViewController(), apply_);
    // Brackets the 2 second delay: at 1900 ms the screen must still be there, and at 1900 + 200 =
    // 2100 ms the pop is due. The user gets time to read the notice before the screen goes.
    Clock::advance(1900);
    ui::spin();
    EXPECT_EQ(nav_->topViewController(), apply_);
    Clock::advance(200);
    ASSERT_TRUE(ui::waitFor([&] { return nav_->topViewController() == home_; }, 5000, "popped"));
}

// Leaving asks only about changes since the last load or successful save; "完善简历" opens the
// resume hub and coming back leaves the text.
TEST_F(CooperateApplyTest, LeaveCheckAndResume) {
    // The loaded "旧计划" is the text that the leave check compares with.
    openApply(QJsonObject{{"status", 1}, {"data", QJsonObject{{"supplement", "旧计划"}}}});
    ASSERT_TRUE(ui::tap(apply_->messageView()->editResumeBtn()));
    ui::spin();
    // The cast gives null for any other screen, so this also fails when the tap opened nothing.
    EXPECT_NE(qobject_cast<QX_FindJobMyResumeController *>(nav_->topViewController()), nullptr);
    nav_->popViewController(false);
    ui::spin();
    EXPECT_EQ(apply_->messageView()->textView()->text(), "旧计划");

    // "新计划" differs from the loaded "旧计划", so leaving asks. Answering "取消" keeps both the screen
    // and the typed text, which the save below then sends.
    typeText("新计划");
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>(QStringLiteral("cancelBtn"))));
    EXPECT_EQ(ui::readAlert().message, "您是否放弃编辑？");
    ASSERT_TRUE(ui::tapAlertAction("取消"));
    ui::spin();

    // A successful save makes "新计划" the text to compare with. The same cancel button that asked a
    // moment ago now leaves without a question.
    serveCoop("updateprojectsupplement.json", QJsonObject{{"status", 1}});
    ASSERT_TRUE(ui::tap(saveButton()));
    EXPECT_EQ(takeNotice(), "保存成功");
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>(QStringLiteral("cancelBtn"))));
    ui::spin();
    EXPECT_FALSE(ui::readAlert().present);
    EXPECT_EQ(nav_->topViewController(), home_);
}

// The collections: pages of ten, page 1 again on pull-down and on the notification while covered,
// the page number advancing only on an arrived page; the applications open the project.
TEST_F(CooperateApplyTest, CollectionsAndApplications) {
    // projects(1, 10) gives ten records numbered from 1, which is a full page, so a pull-up has a
    // next page to ask for.
    serveCoop("querycollect.json", okArray(projects(1, 10)));
    auto *collections = new QX_cooperateCollectionController;
    push(collections);
    ASSERT_TRUE(server_.waitForRequests(1));
    waitHandled();
    EXPECT_EQ(lastQuery("querycollect.json"), "userId=12&pageNow=1&pageSize=10");
    EXPECT_EQ(collections->tableView()->datasourceArr.size(), 10);
    EXPECT_TRUE(ui::visibleTexts().contains("我的收藏"));
    ui::screenshot("cooperation-collections");

    // The body alone would be a valid empty page; only the HTTP 500 makes it a failure. That shows
    // the page number depends on the page arriving and not on it being asked for.
    serveCoopRaw("querycollect.json", R"({"status":1,"data":[]})", 500);
    // The log is kept here, so the old count is also the index of the next request: with one
    // request logged, the pull-up's is at(1).
    const qsizetype before = coopSent("querycollect.json").size();
    ui::pullUp(collections->tableView());
    ASSERT_TRUE(ui::waitFor([&] { return coopSent("querycollect.json").size() > before; }));
    waitHandled();
    EXPECT_EQ(QUrlQuery(coopSent("querycollect.json").at(before).query).queryItemValue("pageNow"), "2");
    EXPECT_EQ(collections->pageNow(), 1);
    EXPECT_EQ(takeNotice(), "网络错误！");

    // Page 1 again when a detail changes the collection, also while it covers the list.
    serveCoop("querycollect.json", okArray(projects(1, 3)));
    // The detail is needed only as a screen lying over the list, so its own load may be refused.
    serveCoop("projectdetails.json", QJsonObject{{"status", 0}});
    // The pull-up left the list scrolled down; row 0 has to be back in view to be tapped.
    collections->tableView()->setContentOffset(QPoint(0, 0));
    ui::spin();
    ASSERT_TRUE(ui::tap(collections->tableView()->cellForRow(IndexPath{0, 0})));
    ASSERT_NE(qobject_cast<QX_CooperateDetailController *>(nav_->topViewController()), nullptr);
    waitHandled();
    // The detail's own requests are dropped first, so the one waited for after the post can only
    // be the reload of the covered list.
    server_.clearRequests();
    NotificationCenter::defaultCenter().post(QStringLiteral("cooperateCollectionRefA"));
    ASSERT_TRUE(server_.waitForRequests(1));
    waitHandled();
    EXPECT_EQ(lastQuery("querycollect.json"), "userId=12&pageNow=1&pageSize=10");
    // The reload replaces the rows: ten become three, not thirteen.
    EXPECT_EQ(collections->tableView()->datasourceArr.size(), 3);
    nav_->popToRootViewController(false);
    ui::spin();

    // An empty first page is a success, so no notice may show.
    serveCoop("queryapply.json", okArray({}));
    auto *applications = new QX_cooperateApplicationController;
    push(applications);
    ASSERT_TRUE(server_.waitForRequests(1));
    waitHandled();
    EXPECT_EQ(lastQuery("queryapply.json"), "userId=12&pageNow=1&pageSize=10");
    EXPECT_TRUE(applications->tableView()->datasourceArr.isEmpty());
    EXPECT_TRUE(ui::visibleTexts().contains("申请记录"));
    EXPECT_TRUE(ui::visibleNotices().isEmpty());
    // The numbers start at 9 so that row and id differ: the rows hold 9 and 10, and tapping row 1
    // must open project 10.
    serveCoop("queryapply.json", okArray(projects(9, 2)));
    ui::pullDown(applications->tableView());
    ASSERT_TRUE(ui::waitFor([&] { return applications->tableView()->datasourceArr.size() == 2; }));
    ui::screenshot("cooperation-applications");
    ASSERT_TRUE(ui::tap(applications->tableView()->cellForRow(IndexPath{0, 1})));
    auto *detail = qobject_cast<QX_CooperateDetailController *>(nav_->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->projectId(), "10");
    waitHandled();
}

// A pull-down of the collections or the applications that fails keeps the rows shown, and the
// next pull-up asks for the page after them and adds it below.
TEST_F(CooperateApplyTest, AFailedPullDownKeepsTheRecordsAndAPullUpGoesOnFromThem) {
    // Both lists share the base QX_CooperateRecordListController, so one run of steps serves both.
    // Factories are used because each round needs a new screen.
    const struct {
        const char *endpoint;
        std::function<QX_CooperateRecordListController *()> make;
    } lists[] = {
        {"querycollect.json", [] { return new QX_cooperateCollectionController; }},
        {"queryapply.json", [] { return new QX_cooperateApplicationController; }},
    };
    for (const auto &list : lists) {
        SCOPED_TRACE(list.endpoint);
        const QString endpoint = QString::fromLatin1(list.endpoint);
        // Reads the page numbers from the whole log in the order sent, so the log must not be
        // cleared between the push and the check.
        const auto pagesAsked = [&] {
            QStringList pages;
            for (const auto &request : coopSent(endpoint)) {
                pages << QUrlQuery(request.query).queryItemValue("pageNow");
            }
            return pages;
        };
        const auto rowTexts = [](QX_CooperateRecordListController *screen) {
            QStringList names;
            for (const QX_CooperateEntity &record : screen->tableView()->datasourceArr) {
                names << record.projectName;
            }
            return names;
        };
        serveCoop(endpoint, okArray(projects(1, 10)));
        QX_CooperateRecordListController *screen = list.make();
        push(screen);
        ASSERT_TRUE(ui::waitFor([&] { return screen->tableView()->datasourceArr.size() == 10; }));
        // A second full page, so the list still expects more. The four rows of the third page are
        // fewer than ten and end it.
        serveCoop(endpoint, okArray(projects(11, 10)));
        ui::pullUp(screen->tableView());
        ASSERT_TRUE(ui::waitFor([&] { return screen->tableView()->datasourceArr.size() == 20; }));
        waitHandled();

        serveCoopRaw(endpoint, R"({"status":1,"data":[]})", 500);
        ui::pullDown(screen->tableView());
        EXPECT_EQ(takeNotice(), "网络错误！");
        // The header has to stop after a failure too, or the list would seem to load for ever.
        ASSERT_TRUE(ui::waitFor([&] { return !screen->tableView()->refreshHeader()->isRefreshing(); }));
        EXPECT_EQ(rowTexts(screen).size(), 20);
        // The failure view belongs to a list that has no rows; here the twenty rows stay and the
        // notice alone tells of the failure.
        EXPECT_EQ(UITableView_EmptyData::failureView(screen->tableView()), nullptr);

        serveCoop(endpoint, okArray(projects(21, 4)));
        ui::pullUp(screen->tableView());
        ASSERT_TRUE(ui::waitFor([&] { return coopSent(endpoint).size() == 4; }));
        waitHandled();
        // The failed pull-down asked for page 1 but must leave the number at 2, so the pull-up
        // asks for 3. The scripted reply is the same whatever page is asked for, so the rows alone
        // would not reveal a repeated page 2; this list does.
        EXPECT_EQ(pagesAsked(), (QStringList{"1", "2", "1", "3"}));
        QStringList expected;
        // 10 + 10 + 4 = 24 names in order, with none lost or doubled by the failed request in
        // between.
        for (int i = 1; i <= 24; ++i) {
            expected << QStringLiteral("项目%1").arg(i);
        }
        EXPECT_EQ(rowTexts(screen), expected);
        EXPECT_EQ(screen->pageNow(), 3);
        // What the list draws at its end: the last row added, and the footer saying no more follow.
        ui::scrollInStrokes(screen->tableView(), screen->tableView()->maximumContentOffset());
        EXPECT_TRUE(ui::visibleTexts().contains(QStringLiteral("项目24")));
        EXPECT_EQ(ui::drawnText(screen->tableView()->loadMoreFooter()->findChild<QLabel *>()),
                  QStringLiteral("没有更多数据了"));
        nav_->popToRootViewController(false);
        ui::spin();
        server_.clearRequests();
    }
}

// An empty collection or application list says it is empty, in its own words; a failed first
// page says it failed instead, and a tap on that text asks again.
TEST_F(CooperateApplyTest, EmptyAndFailedRecordListsSaySo) {
    const struct {
        const char *endpoint;
        const char *empty;
        std::function<QX_CooperateRecordListController *()> make;
    } lists[] = {
        {"querycollect.json", "暂无收藏记录", [] { return new QX_cooperateCollectionController; }},
        {"queryapply.json", "暂无申请记录", [] { return new QX_cooperateApplicationController; }},
    };
    for (const auto &list : lists) {
        SCOPED_TRACE(list.endpoint);
        const QString endpoint = QString::fromLatin1(list.endpoint);
        serveCoop(endpoint, okArray({}));
        QX_CooperateRecordListController *screen = list.make();
        push(screen);
        ASSERT_TRUE(server_.waitForRequests(1));
        waitHandled();
        // The empty message and the failure text are separate views, and each look-up gives null
        // when its view is not there. The checks below use that to prove that only one of them is
        // up.
        QLabel *empty = UITableView_EmptyData::backgroundView(screen->tableView());
        ASSERT_NE(empty, nullptr);
        EXPECT_TRUE(empty->isVisible());
        EXPECT_EQ(empty->text(), QString::fromUtf8(list.empty));
        EXPECT_EQ(ui::drawnText(empty), QString::fromUtf8(list.empty));
        EXPECT_EQ(ui::textFitProblems(screen), QStringList());
        ui::screenshot(endpoint == "querycollect.json" ? "cooperation-collections-empty" : "cooperation-applications-empty");

        // Rows take the message away.
        serveCoop(endpoint, okArray(projects(1, 2)));
        // An empty list can still be pulled down, which is how it recovers once records exist.
        ui::pullDown(screen->tableView());
        ASSERT_TRUE(ui::waitFor([&] { return screen->tableView()->datasourceArr.size() == 2; }));
        EXPECT_EQ(UITableView_EmptyData::backgroundView(screen->tableView()), nullptr);
        nav_->popToRootViewController(false);
        ui::spin();
        server_.clearRequests();

        // A failed first page: never the empty words; a tap asks again.
        serveCoopRaw(endpoint, R"({"status":-1})", 200);
        screen = list.make();
        push(screen);
        // Once the notice is up the failure has been handled, so the two views can be checked
        // right after it.
        EXPECT_EQ(takeNotice(), "网络错误！");
        EXPECT_EQ(UITableView_EmptyData::backgroundView(screen->tableView()), nullptr);
        QAbstractButton *failure = UITableView_EmptyData::failureView(screen->tableView());
        ASSERT_NE(failure, nullptr);
        EXPECT_TRUE(failure->isVisible());
        // The good reply must be in place before the tap, because the tap itself sends the
        // request.
        serveCoop(endpoint, okArray(projects(1, 2)));
        ASSERT_TRUE(ui::tap(failure));
        ASSERT_TRUE(ui::waitFor([&] { return screen->tableView()->datasourceArr.size() == 2; }));
        EXPECT_EQ(UITableView_EmptyData::failureView(screen->tableView()), nullptr);
        nav_->popToRootViewController(false);
        ui::spin();
        server_.clearRequests();
    }
}

}  // namespace
