// The me tab's lists whose first load did not come: 我的状态, a work status's 工作经历 and 收获.
// None of them is an empty list then: each says it failed in place of its rows, beside the
// failure's notice, and a tap asks again.

#include "LoadFailure.h"
#include "MeFixture.h"

#include "me/honours/QX_AwardController.h"
#include "me/honours/QX_AwardView.h"
#include "me/status/QX_JobExperienceListController.h"
#include "me/status/QX_JobExperienceListView.h"
#include "me/status/QX_StatesController.h"
#include "me/status/QX_StatesView.h"
#include "platform/ui/TableView.h"
#include "uikit/UITableView_EmptyData.h"

#include <QAbstractButton>
#include <QJsonArray>

#include <functional>

namespace {

struct MeList {
    const char *name;
    QString endpoint;
    std::function<QX_BaseViewController *()> make;
    std::function<TableView *(QX_BaseViewController *)> table;
    QJsonObject rows;  // a reply with one row
};

QList<MeList> meLists() {
    return {
        {"我的状态", "querystatuslist.json", [] { return new QX_StatesController; },
         [](QX_BaseViewController *screen) {
             return static_cast<QX_StatesController *>(screen)->statesView()->stateTab();
         },
         ok(QJsonArray{QJsonObject{{"sId", "11"}, {"statusCategory", "3"}, {"statuTime", "2014-12-25"},
                                   {"name", "华为"}, {"logContent", "研发"}}})},
        {"工作经历", "queryworkexpresslist.json",
         [] {
             auto *list = new QX_JobExperienceListController;
             list->setWorkId("62");
             return list;
         },
         [](QX_BaseViewController *screen) {
             return static_cast<QX_JobExperienceListController *>(screen)->jobExpView()->jobExpTab();
         },
         ok(QJsonArray{QJsonObject{{"eId", "5"}, {"time", "2026-03-01"}, {"content", "整理需求"}}})},
        {"收获", "querygrant.json", [] { return new QX_AwardController; },
         [](QX_BaseViewController *screen) {
             return static_cast<QX_AwardController *>(screen)->awardView()->awardTab();
         },
         ok(QJsonObject{{"list", QJsonArray{QJsonObject{{"grantId", "7"}, {"grantName", "三好学生"},
                                                         {"grantUnits", "北京大学"}}}}})},
    };
}

class MeListFailuresTest : public MeTest {};

TEST_F(MeListFailuresTest, AFailedFirstLoadSaysSoAndATapAsksAgain) {
    show(new ViewController);
    for (const MeList &list : meLists()) {
        for (const ui::FailedReply &failure : ui::failedReplies()) {
            SCOPED_TRACE(std::string(list.name) + ", " + failure.what);
            server_.clearRequests();
            server_.on(kPersonalModule, list.endpoint, failure.body, failure.http);
            QX_BaseViewController *screen = list.make();
            nav_->pushViewController(screen, false);
            ASSERT_TRUE(waitForNotice(failure.refusal ? QStringLiteral("不允许") : QStringLiteral("数据请求失败！")));
            ASSERT_TRUE(ui::waitFor([&] { return UITableView_EmptyData::failureView(list.table(screen)); }));
            QAbstractButton *shown = ui::shownListFailure(list.table(screen), QStringLiteral("加载失败，点击重试"));
            ASSERT_NE(shown, nullptr);
            ui::screenshot(QStringLiteral("me-list-failed-%1").arg(QString::fromUtf8(list.name)));
            takeNotice();

            server_.on(kPersonalModule, list.endpoint, list.rows);
            ASSERT_TRUE(ui::tap(shown));
            ASSERT_TRUE(ui::waitFor([&] { return list.table(screen)->numberOfRows(0) == 1; }));
            EXPECT_EQ(UITableView_EmptyData::failureView(list.table(screen)), nullptr);
            EXPECT_EQ(sent(list.endpoint).size(), 2);
            nav_->popToRootViewController(false);
            ui::spin();
        }
    }
}

}  // namespace
