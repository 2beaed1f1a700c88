// The event detail's members, scores and notices buttons open the group screens with the
// viewer's role and the loaded period.

#include "DetailTestSupport.h"
#include "schedule/detail/PulicNoticeController.h"
#include "schedule/detail/QX_RunActivityDetailView.h"
#include "schedule/detail/QX_RunAnalysisClassListController.h"
#include "schedule/detail/QX_RunAnalysisResultController.h"
#include "schedule/detail/QX_RunClassListController.h"
#include "schedule/resources/QX_RunHomeworkController.h"
#include "platform/foundation/NotificationCenter.h"
#include "uikit/QX_ImageButton.h"

using detailtest::DetailScreenTest;
using detailtest::kModule;
using detailtest::occurrence;
using detailtest::period;
using schedtest::spin;

namespace {

// Opens the event detail with canned replies, taps one of its buttons by title and inspects the
// screen that lands on top. openDetail must come first, as it registers the replies, shows the
// detail and waits for it to load; tapFunction and back then move between the detail and the
// screens over it. The owner passed in decides the viewer's role: "10001" makes the viewer the
// teacher, type 2, and "10002" a student, type 3. A test that wants a refusal registers it after
// openDetail, over the empty successful replies.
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

    // Takes the first visible button with this title. Hidden ones are passed over, and a title
    // that is not found fails the test instead of being ignored.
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

    QStringList posted_;  // the names posted, where a test records them
};

// One detail serves all three buttons, so each opened screen is popped before the next tap; the
// buttons belong to the detail underneath.
TEST_F(RunGroupsFromDetailTest, TheTeachersButtonsOpenGroupsChooserAndNoticeBoard) {
    openDetail("10001");
    ASSERT_EQ(detail_->detailType(), 2);
    tapFunction("成员");
    auto *groups = ui::topViewControllerAs<QX_RunClassListController>();
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(groups->activityType(), 2u);
    // The event and circle ids come from the period the detail loaded, which shows that the whole
    // entity was handed on.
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
    // The teacher's board has an input field; the student's test expects none.
    EXPECT_NE(notices->pulicNoticeView()->textView(), nullptr);
}

// A student skips the group chooser: the result screen opens with an empty class id, which goes
// out as an empty groupId.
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

// A screen the detail opened asks for its list and hears that the event is gone (deleted, or
// the user taken out of its groups): no notice of its own, the detail's words once, the calendar
// told once, and a second later every screen of the event closes, back to the week.
TEST_F(RunGroupsFromDetailTest, AScreenOverTheDetailThatFindsTheEventGoneClosesThemAll) {
    // With the clock set by hand, the closing delay passes only when the test advances it, so the
    // state before and after can both be checked.
    Clock::setNow(schedtest::at(2016, 9, 14, 9, 0));
    // Registered once for all the cases; posted_ is emptied in each pass, so a case counts only
    // its own posts.
    NotificationCenter::defaultCenter().addObserver(nullptr, QStringLiteral("updateRunningRootData"),
                                                   [this](const Notification &n) { posted_ << n.name; });
    struct Case {
        const char *what;
        QString button;  // the detail's button that opens it; none: the first homework's row
        QString endpoint;
        QString refusal;
        QString words;
    };
    // A missing event and a missing period are both reported in the detail's own words, while the
    // text for a non-member is shown as the server sent it.
    const Case cases[] = {
        {"成员", t("成员"), "findByGroupList.json", t("事件不存在"), t("该事件已被删除！")},
        {"公告", t("公告"), "findEventNoticeByeventIdList.json", t("您不是该事件的成员"), t("您不是该事件的成员")},
        {"成绩", t("成绩"), "findScorePageList.json", t("事件不存在"), t("该事件已被删除！")},
        {"a homework", QString(), "queryEventFileHomeworkList.json", t("时段不存在"), t("该事件已被删除！")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        server_.clearRequests();
        openDetail("10002");
        serveHomework(1);
        // Registered only after openDetail has finished, since the detail itself must load well
        // before the screen over it is refused.
        server_.on(kModule, c.endpoint, QJsonObject{{"status", 0}, {"msg", c.refusal}});
        // Posts made while the detail was loading do not count, so the list is emptied just before
        // the action.
        posted_.clear();
        // The detail loaded with no homework, so it is told to refresh and now gets the one served
        // above. Its row can be tapped once the tab shows it.
        if (c.button.isEmpty()) {
            NotificationCenter::defaultCenter().post("UpdateEventHomework");
            ASSERT_TRUE(ui::tap(QStringLiteral("tabButton31")));
            ASSERT_TRUE(ui::waitFor([&] { return view()->homeWorkArr().size() == 1; }, 5000, "homework"));
            spin();
            ASSERT_TRUE(ui::tap(list()->cellForRow(IndexPath{0, 0})));
            ASSERT_TRUE(ui::waitFor([] { return ui::topViewControllerAs<QX_RunHomeworkController>() != nullptr; }, 5000,
                                    "homework screen"));
        } else {
            tapFunction(c.button);
        }
        ASSERT_NE(nav_->topViewController(), detail_.data());
        ASSERT_TRUE(ui::waitFor([] { return !ui::visibleNotices().isEmpty(); }, 5000, "notice"));
        // Comparing the whole list, not just looking for the text, also rules out a second notice
        // from the screen that was refused.
        EXPECT_EQ(ui::visibleNotices(), QStringList{c.words});
        EXPECT_EQ(posted_, QStringList{"updateRunningRootData"});
        // The detail is marked as deleted at once, before the delayed closing.
        EXPECT_TRUE(detail_->isDelete());
        // One second sets off the closing. Only the root is left on the stack, and neither the
        // notice nor the post may have been repeated.
        Clock::advance(1000);
        spin();
        EXPECT_EQ(nav_->viewControllers().size(), 1);
        EXPECT_EQ(ui::visibleNotices(), QStringList{c.words});
        EXPECT_EQ(posted_, QStringList{"updateRunningRootData"});
        delete window_;
        window_ = nullptr;
        spin();
        // Moves the clock on so that this case's notice is not still showing when the next case
        // compares the visible ones.
        Clock::advance(3000);
    }
}

}  // namespace
