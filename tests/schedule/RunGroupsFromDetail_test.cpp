// The event detail's members, scores and notices buttons open the group screens with the
// viewer's role and the loaded period.

#include "DetailTestSupport.h"
#include "schedule/detail/PulicNoticeController.h"
#include "schedule/detail/QX_RunActivityDetailView.h"
#include "schedule/detail/QX_RunAnalysisClassListController.h"
#include "schedule/detail/QX_RunAnalysisResultController.h"
#include "schedule/detail/QX_RunClassListController.h"
#include "uikit/QX_ImageButton.h"

using detailtest::DetailScreenTest;
using detailtest::kModule;
using detailtest::occurrence;
using detailtest::period;
using schedtest::spin;

namespace {

class RunGroupsFromDetailTest : public DetailScreenTest {
protected:
    void openDetail(const QString &owner) {
        servePeriod(period("2", owner));
        serveCourseware(0);
        serveHomework(0);
        server_.on(kModule, "findByGroupList.json", QJsonObject{{"status", 1}, {"data", QJsonArray()}});
        server_.on(kModule, "findScorePageList.json", QJsonObject{{"status", 1}, {"data", QJsonObject()}});
        server_.on(kModule, "findEventNoticeByeventIdList.json", QJsonObject{{"status", 1}, {"data", QJsonArray()}});
        showDetail(occurrence("2"));
        ASSERT_TRUE(waitForLoad());
    }

    void tapFunction(const QString &title) {
        for (QX_ImageButton *button : view()->imageButtons()) {
            if (button->isVisible() && button->title() == title) {
                ASSERT_TRUE(ui::tap(button));
                spin();
                return;
            }
        }
        ADD_FAILURE() << "no button " << title.toStdString();
    }

    void back() {
        nav_->popViewController(false);
        spin();
    }
};

TEST_F(RunGroupsFromDetailTest, TheTeachersButtonsOpenGroupsChooserAndNoticeBoard) {
    openDetail("10001");
    ASSERT_EQ(detail_->detailType(), 2);
    tapFunction("成员");
    auto *groups = ui::topViewControllerAs<QX_RunClassListController>();
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(groups->activityType(), 2u);
    EXPECT_EQ(groups->timeEntity().eventId, "501");
    EXPECT_EQ(groups->timeEntity().circleId, "7");
    back();
    tapFunction("成绩");
    EXPECT_NE(ui::topViewControllerAs<QX_RunAnalysisClassListController>(), nullptr);
    back();
    tapFunction("公告");
    auto *notices = ui::topViewControllerAs<PulicNoticeController>();
    ASSERT_NE(notices, nullptr);
    ASSERT_TRUE(ui::waitFor([this] { return !server_.requests(kModule, "findEventNoticeByeventIdList.json").isEmpty(); }));
    EXPECT_EQ(server_.requests(kModule, "findEventNoticeByeventIdList.json").first().queryValue("eventId"), "501");
    EXPECT_NE(notices->pulicNoticeView()->textView(), nullptr);
}

TEST_F(RunGroupsFromDetailTest, AStudentsScoresButtonAsksForTheWholeEvent) {
    openDetail("10002");
    ASSERT_EQ(detail_->detailType(), 3);
    tapFunction("成绩");
    auto *result = ui::topViewControllerAs<QX_RunAnalysisResultController>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->classId(), "");
    ASSERT_TRUE(ui::waitFor([this] { return !server_.requests(kModule, "findScorePageList.json").isEmpty(); }));
    EXPECT_EQ(server_.requests(kModule, "findScorePageList.json").first().queryValue("groupId"), "");
    back();
    tapFunction("公告");
    auto *notices = ui::topViewControllerAs<PulicNoticeController>();
    ASSERT_NE(notices, nullptr);
    EXPECT_EQ(notices->pulicNoticeView()->textView(), nullptr);
}

}  // namespace
