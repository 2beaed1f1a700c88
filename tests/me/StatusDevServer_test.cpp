// The status screens against the development server: the sample timeline of the first account
// (four kinds, one hidden, the old ones kept for good), a study status added through the editor
// appearing on the timeline and among the event editor's organisations, the resume switch, the
// experiences, and the server's refusal of another account's statuses.

#include "StatusFixture.h"

#include "me/status/QX_EducationController.h"
#include "me/status/QX_JobExperienceListController.h"
#include "me/status/QX_StatesController.h"
#include "tools/devserver/lib/DevPaths.h"
#include "tools/devserver/lib/DevSessions.h"
#include "tools/devserver/lib/ScheduleData.h"
#include "tools/devserver/lib/StatusData.h"
#include "uikit/QX_IndexPathSwitch.h"

#include <QLabel>

namespace {

using namespace statustest;

// Runs the status screens against the development server's status and schedule data, signed in as
// account 10001 on a fixed day. The fixture installs both data objects on the loopback server, so
// a tap or a service call travels as a request, changes statuses_ and shows up when the screen
// reloads. The tests look at both ends: the rows a screen shows and the contents of statuses_ read
// directly. Replies arrive through the event loop, so a check that follows a request has to wait
// for its effect first.
const QString kStatusCert10001 = QStringLiteral("dev-cert-10001-7f3a9c2e5b8d4e61");
const QString kStatusCert10002 = QStringLiteral("dev-cert-10002-2c81e4d07a9f5b36");
// The sample statuses are dated back from this day, so fixing it fixes their dates and ages: 900
// days before 2026-03-09 is 2023-09-21, and the 7-day limit on deleting gives the same answer on
// every run.
const QDate kStatusDevToday(2026, 3, 9);

class StatusDevServerTest : public StatusTest {
protected:
    // The base set-up comes first because session_ and server_ are used right after it. The user
    // id and the certificate must name the same account; the delete test below shows a mismatch
    // answered as an expired login.
    void SetUp() override {
        StatusTest::SetUp();
        session_->idUser = "10001";
        UserDefaults::standard().setString("cert", kStatusCert10001);
        statuses_.install(server_.server());
        schedule_.install(server_.server());
        // The callback reads statuses_ each time the schedule asks, so a status added or hidden
        // later counts without wiring it again.
        schedule_.setUnitsSource([this](const QString &userId) { return statuses_.units(userId); });
    }
    // Reads the data object directly, without a request, so it gives the server's state even
    // before the timeline has reloaded.
    [[nodiscard]] QStringList unitNames(const QString &userId) const {
        QStringList names;
        for (const StatusData::Unit &unit : statuses_.units(userId)) {
            names << unit.name;
        }
        return names;
    }
    // Needs timeline_, which stays null until a test assigns the screen it opened.
    [[nodiscard]] QList<QX_StatesEntity> shownRows() const { return timeline_->statesView()->stateArray(); }

    // Declared before statuses_, whose initialiser uses it: members are built in declaration
    // order.
    std::shared_ptr<DevSessions> sessions_ = std::make_shared<DevSessions>(devServerDataDir());
    StatusData statuses_{devServerDataDir(), sessions_, kStatusDevToday};
    ScheduleData schedule_{kStatusDevToday};
    QX_StatesController *timeline_ = nullptr;
};

TEST_F(StatusDevServerTest, TheSampleTimelineOfTheFirstAccount) {
    timeline_ = open(new QX_StatesController);
    const QList<QX_StatesEntity> rows = shownRows();
    ASSERT_EQ(rows.size(), 4);
    QStringList kinds, deletable, shown, names;
    for (const QX_StatesEntity &row : rows) {
        kinds << row.statusCategory;
        deletable << row.deleteFlag;
        shown << row.displayConfig;
        names << row.name;
    }
    // Newest first: the part-time job of two days ago (hidden), the training of three days ago,
    // the full-time job of 200 days ago and the study of 900 days ago (both kept for good).
    EXPECT_EQ(kinds, (QStringList{"4", "2", "3", "1"}));
    // Ages of 2 and 3 days lie within the 7-day limit and give "1"; 200 and 900 days give "0".
    EXPECT_EQ(deletable, (QStringList{"1", "1", "0", "0"}));
    EXPECT_EQ(shown, (QStringList{"0", "1", "1", "1"}));
    EXPECT_EQ(names.last(), QStringLiteral("西安交通大学"));
    EXPECT_EQ(rows.last().logContent, QStringLiteral("大学本科"));
    // Three names for four statuses: the part-time job has display "0" and is not offered as an
    // organisation.
    EXPECT_EQ(unitNames("10001"), (QStringList{"新东方西安学校", "西安软件园科技有限公司", "西安交通大学"}));
    EXPECT_FALSE(ui::screenshot("status_timeline_devserver").isEmpty());
}

TEST_F(StatusDevServerTest, AStudyStatusAddedInTheEditorBecomesAnOrganisation) {
    timeline_ = open(new QX_StatesController);
    ASSERT_TRUE(ui::tap(timeline_->statesView()->stateAddBtn()));
    ui::spin();
    ASSERT_TRUE(ui::tapAlertAction("学历教育"));
    ui::spin();
    auto *editor = qobject_cast<QX_EducationController *>(nav_->topViewController());
    ASSERT_NE(editor, nullptr);
    QX_EducationStatesView *form = editor->eduView();
    form->setText(QX_EducationStatesView::Time, "2024-09-01");
    form->setText(QX_EducationStatesView::School, "西北工业大学");
    form->setText(QX_EducationStatesView::ClassName, "研21");
    form->setText(QX_EducationStatesView::StudentNo, "2024001");
    form->setText(QX_EducationStatesView::PostLevel, "硕士研究生");
    ASSERT_TRUE(tapSave());
    ui::spin();
    ASSERT_TRUE(ui::tapAlertAction("确定"));
    // Four sample rows plus the new one. The rows come from the server's answer, so the new status
    // is in statuses_ by the time there are five.
    ASSERT_TRUE(ui::waitFor([&] { return shownRows().size() == 5; }, 5000, "timeline reloaded"));
    EXPECT_TRUE(unitNames("10001").contains(QStringLiteral("西北工业大学")));
    // Newest first, 2024-09-01 falls between the job of 2025-08-21 at index 2 and the study of
    // 2023-09-21, hence index 3.
    const StatusData::Status added = statuses_.statuses("10001").at(3);
    // The form was given the level as text; what the server stores is a code, kept as a string.
    EXPECT_EQ(added.detail.value("postLevel").toString(), QStringLiteral("14"));
    EXPECT_EQ(added.time, QStringLiteral("2024-09-01"));

    // The resume switch hides it again from the organisations.
    QList<QX_StatesEntity> rows = shownRows();
    // The row is looked up by name, and -1 left after the loop means it is not shown.
    int at = -1;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).name == QStringLiteral("西北工业大学")) {
            at = i;
        }
    }
    ASSERT_GE(at, 0);
    timeline_->statesView()->stateTab()->scrollToRow({0, at}, TableView::ScrollPosition::Top, false);
    ui::spin();
    auto *cell = qobject_cast<QX_StatesListCell *>(timeline_->statesView()->stateTab()->cellForRow({0, at}));
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(ui::tap(cell->switchBtn()));
    // The tap only starts the request, so the wait watches the server's data until the change is
    // stored there.
    ASSERT_TRUE(ui::waitFor([&] { return !unitNames("10001").contains(QStringLiteral("西北工业大学")); }, 5000,
                            "hidden"));
}

TEST_F(StatusDevServerTest, DeletingKeepsOldStatusesAndRefusesOtherAccounts) {
    timeline_ = open(new QX_StatesController);
    QX_StatesServers service;
    // Sends a form to the given endpoint and waits for the answer. The service method takes the
    // full address, so it serves the update endpoints as well as the delete. A success comes back
    // with "ok:" in front and a refusal as the bare message, which keeps the two apart in the
    // comparisons below.
    const auto post = [&](const QString &endpoint, const QX_StatesServers::Parameters &form) {
        QString text;
        bool done = false;
        service.deleteStatesWithUrl(
            personalBase() + endpoint, form, [&](const QString &t) { text = "ok:" + t, done = true; },
            [&](const QString &t) { text = t, done = true; });
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns a
        // string.
        EXPECT_TRUE(ui::waitFor([&] { return done; }, 5000, endpoint));
        return text;
    };
    // Order of the sample: part-time job, training, full-time job, study. So at(1) is 3 days old
    // and last() is 900 days old.
    const QList<StatusData::Status> mine = statuses_.statuses("10001");
    const QString oldStudy = mine.last().id;
    const QString training = mine.at(1).id;
    const QString othersStudy = statuses_.statuses("10002").first().id;
    EXPECT_EQ(post("delstatusbyid.json", {{"userId", "10001"}, {"statusId", oldStudy}}),
              QStringLiteral("个人状态创建7天后不可删除"));
    // The id exists, but under 10002; the answer is that of an unknown id.
    EXPECT_EQ(post("delstatusbyid.json", {{"userId", "10001"}, {"statusId", othersStudy}}), QStringLiteral("状态不存在"));
    EXPECT_EQ(post("updatedisplay.json", {{"userId", "10001"}, {"statusId", othersStudy}, {"isDisplay", "0"}}),
              QStringLiteral("状态不存在"));
    EXPECT_EQ(post("updateworkexpress.json", {{"userId", "10001"},
                                              {"expId", statuses_.statuses("10002").at(0).experiences.value(0).id},
                                              {"content", "x"},
                                              {"workTime", "2026-03-01"}}),
              QStringLiteral("经验不存在"));
    // Here the status does belong to the user in the form, so ownership alone would let it pass;
    // the refusal comes from the certificate of 10001.
    EXPECT_EQ(post("delstatusbyid.json", {{"userId", "10002"}, {"statusId", othersStudy}}),
              QStringLiteral("登录已失效，请重新登录"))
        << "the certificate names another user";
    EXPECT_EQ(post("delstatusbyid.json", {{"userId", "10001"}, {"statusId", training}}), QStringLiteral("ok:删除成功"));
    // Four less the training. A refused delete that had gone through would lower one of these two
    // counts.
    EXPECT_EQ(statuses_.statuses("10001").size(), 3);
    EXPECT_EQ(statuses_.statuses("10002").size(), 3);
}

TEST_F(StatusDevServerTest, ExperiencesOfTheSampleWorkStatus) {
    const StatusData::Status work = statuses_.statuses("10001").at(2);
    ASSERT_EQ(work.kind, QStringLiteral("3"));
    auto *list = new QX_JobExperienceListController;
    // The id is set before open, which pushes the screen and waits for its loading to end.
    list->setWorkId(work.id);
    open(list);
    ASSERT_EQ(list->jobExpView()->jobExpArr().size(), 2);
    EXPECT_EQ(list->jobExpView()->jobExpArr().first().content, QStringLiteral("完成课表模块的重构"));
    QX_StatesServers service;
    // Either callback ends the wait, so this shows only that an answer came; the third row below
    // proves the experience was added.
    bool done = false;
    service.updateJobExperienceWithUrl(personalBase() + "addworkexpress.json",
                                       {{"userId", "10001"}, {"workId", work.id}, {"content", "发布 2.0"},
                                        {"workTime", "2026-03-08"}},
                                       [&](const QString &) { done = true; }, [&](const QString &) { done = true; });
    ASSERT_TRUE(ui::waitFor([&] { return done; }, 5000, "added"));
    // The request went past the screen, through a separate service object, so the list has to be
    // told to query again.
    NotificationCenter::defaultCenter().post("queryWorkExperienceList");
    ASSERT_TRUE(ui::waitFor([&] { return list->jobExpView()->jobExpArr().size() == 3; }, 5000, "reloaded"));
}

}  // namespace
