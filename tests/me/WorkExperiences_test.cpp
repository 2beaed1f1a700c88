// The work experiences of a saved work status: the list with "新增" and the swipe "删除", the
// detail's one-second alerts, add with "workId", update by "expId" without it, the reload on
// "queryWorkExperienceList", a refused delete, leaving.

#include "StatusFixture.h"
#include "TextFit.h"

#include "me/status/QX_JobExperienceDetailController.h"
#include "me/status/QX_JobExperienceListController.h"
#include "platform/foundation/Clock.h"
#include "uikit/QX_TitleAlert.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

namespace {

using namespace statustest;

// One row as the server lists it. The id is called "eId" here, but the requests that update or
// delete an experience send the same value as "expId".
QJsonObject experience(const char *id, const char *time, const char *content) {
    return QJsonObject{{"eId", id}, {"time", time}, {"content", content}};
}

// Tests open a list through openList() and reach the detail by tapping in it. cell() and detail()
// look up their object at each call, because a reload may replace the cells and each visit to the
// detail pushes a new screen; a pointer kept across such a step would be stale.
class WorkExperiencesTest : public StatusTest {
protected:
    // The answer is installed before the list opens, since opening sends the query. A later call
    // opens another list and points list_ at it; the server's other handlers stay as they were.
    QX_JobExperienceListController *openList(const QJsonArray &rows, bool isRead = false) {
        server_.on(kPersonalModule, "queryworkexpresslist.json", ok(rows));
        auto *list = new QX_JobExperienceListController;
        list->setWorkId("62");
        list->setIsRead(isRead);
        list_ = open(list);
        return list_;
    }
    [[nodiscard]] TableView *table() const { return list_->jobExpView()->jobExpTab(); }
    [[nodiscard]] QX_jobExperienceListCell *cell(int row) const {
        return qobject_cast<QX_jobExperienceListCell *>(table()->cellForRow({0, row}));
    }
    // Null when something other than a detail is on top, so a test can also use it to check that
    // the screen opened.
    [[nodiscard]] QX_JobExperienceDetailController *detail() const {
        return qobject_cast<QX_JobExperienceDetailController *>(nav_->topViewController());
    }
    // The title alert showing now; the clock then runs past its second.
    static QString takeTitleAlert() {
        // The alert is read before the clock moves, because it closes on its own after kShowMs.
        // Advancing the clock 50 ms past that and spinning lets its timer run without a real wait.
        const ui::AlertInfo alert = ui::readAlert();
        Clock::advance(QX_TitleAlert::kShowMs + 50);
        ui::spin(8);
        EXPECT_FALSE(ui::readAlert().present);
        // A title alert has a title and neither message nor buttons. For another kind of alert, or
        // none, this returns an empty string, so the caller's comparison fails.
        return alert.present && alert.message.isEmpty() && alert.actions.isEmpty() ? alert.title : QString();
    }

    QX_JobExperienceListController *list_ = nullptr;
};

TEST_F(WorkExperiencesTest, TheListShowsTheExperiencesAndAddsOne) {
    openList(QJsonArray{experience("81", "2016-08-01 09:00", "上线第一版\n第二行"), experience("82", "2016", "立项")});
    EXPECT_EQ(sent("queryworkexpresslist.json").first().query, QStringLiteral("userId=25&workId=62"));
    EXPECT_TRUE(ui::visibleTexts().contains(QStringLiteral("工作经验")));
    EXPECT_TRUE(list_->addButton()->isVisible());
    EXPECT_EQ(list_->addButton()->text(), QStringLiteral("新增"));
    ASSERT_EQ(table()->numberOfRows(0), 2);
    EXPECT_EQ(ui::drawnText(cell(0)->contentLab()), QStringLiteral("上线第一版…")) << "more lines follow";
    // The sent time "2016-08-01 09:00" shows as its date part alone; the second row's "2016" is
    // shorter than a date and must come through uncut.
    EXPECT_EQ(cell(0)->timeLab()->text(), QStringLiteral("2016-08-01"));
    EXPECT_EQ(cell(1)->timeLab()->text(), QStringLiteral("2016")) << "a short time shows whole";
    EXPECT_FALSE(ui::screenshot("status_experiences").isEmpty());

    ASSERT_TRUE(ui::tap(list_->addButton()));
    ui::spin();
    ASSERT_NE(detail(), nullptr);
    EXPECT_EQ(detail()->workId(), QStringLiteral("62"));
    EXPECT_TRUE(ui::visibleTexts().contains(QStringLiteral("添加工作经验")));
    EXPECT_FALSE(ui::screenshot("status_experience_detail").isEmpty());
    // Both fields are empty at this point, so the alert about the time also shows that time is
    // checked before content.
    ASSERT_TRUE(tapSave());
    ui::spin();
    EXPECT_EQ(takeTitleAlert(), QStringLiteral("时间不能为空！"));
    detail()->jobExpDetailView()->setText(QX_JobExperienceDetailView::Time, "2016-09-01");
    // Spaces and a tab count as no content, unlike the line breaks tried further down.
    detail()->jobExpDetailView()->jobExpContentTv()->setPlainText(" \t ");
    ASSERT_TRUE(tapSave());
    ui::spin();
    EXPECT_EQ(takeTitleAlert(), QStringLiteral("工作内容不能为空！"));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(sent("addworkexpress.json").isEmpty());

    // Line breaks alone pass, and the text goes as typed.
    detail()->jobExpDetailView()->jobExpContentTv()->setPlainText(" \n\n ");
    observe();
    server_.on(kPersonalModule, "addworkexpress.json", ok({}, "保存成功"));
    // The longer list is installed before the save, because the save's notification makes the list
    // query again. The third row can only come from that second query, so its arrival proves the
    // reload.
    server_.on(kPersonalModule, "queryworkexpresslist.json",
               ok(QJsonArray{experience("81", "2016-08-01", "上线"), experience("82", "2016", "立项"),
                             experience("83", "2016-09-01", "\n\n")}));
    ASSERT_TRUE(tapSave());
    ASSERT_TRUE(waitForSent("addworkexpress.json"));
    // An add carries "workId" and no "expId", and the content keeps its outer spaces and line
    // breaks, so nothing is trimmed on the way.
    EXPECT_EQ(lastForm("addworkexpress.json"),
              (QStringList{"userId=25", "workId=62", "content= \n\n ", "workTime=2016-09-01"}));
    ASSERT_TRUE(ui::waitFor([&] { return nav_->topViewController() == list_; }, 5000, "back on the list"));
    EXPECT_EQ(posted_, QStringList{"queryWorkExperienceList"});
    ASSERT_TRUE(ui::waitFor([&] { return table()->numberOfRows(0) == 3; }, 5000, "reloaded"));
}

// What the user wrote shows as typed on its one line, a long text ending in "…"; a tap on the
// text opens its experience.
TEST_F(WorkExperiencesTest, ContentShowsAsTypedAndATapOnItOpensTheExperience) {
    QJsonArray rows;
    const QStringList contents = ui::markupShapedTexts();
    for (int i = 0; i < contents.size(); ++i) {
        rows.append(QJsonObject{{"eId", QString::number(90 + i)}, {"time", "2016-08-01"}, {"content", contents.at(i)}});
    }
    // This long row comes after the others and lies outside the loop below, which compares
    // complete texts. It is there for the text-fit check, where it has to be shortened to its
    // line.
    rows.append(experience("99", "2016-08-01", "负责校园二手交易平台后端接口设计与实现，完成订单、支付与消息推送三个模块"));
    openList(rows);
    for (int row = 0; row < contents.size(); ++row) {
        EXPECT_EQ(ui::drawnText(cell(row)->contentLab()), contents.at(row)) << row;
    }
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    server_.on(kPersonalModule, "queryworkexpressbyid.json", ok(experience("90", "2016-08-01", "x")));
    QLabel *content = cell(0)->contentLab();
    // Taps the middle of the drawn characters, not of the label, so the tap surely lands on text;
    // the label must not keep it from the row.
    ASSERT_TRUE(ui::tap(content, ui::drawnInk(content).center().toPoint()));
    ui::spin();
    ASSERT_NE(detail(), nullptr);
}

TEST_F(WorkExperiencesTest, AnExperienceIsUpdatedByItsIdWithoutTheWorkId) {
    openList(QJsonArray{experience("81", "2016-08-01 09:00", "上线")});
    ASSERT_TRUE(ui::tap(cell(0)));
    ui::spin();
    ASSERT_NE(detail(), nullptr);
    EXPECT_FALSE(detail()->isRead());
    QX_JobExperienceDetailView *form = detail()->jobExpDetailView();
    EXPECT_EQ(form->text(QX_JobExperienceDetailView::Time), QStringLiteral("2016-08-01"));
    EXPECT_EQ(form->jobExpContentTv()->toPlainText(), QStringLiteral("上线"));
    // The detail shows "2016-08-01" for a loaded "2016-08-01 09:00"; that shortening must not
    // count as an edit, so leaving asks nothing.
    detail()->backClick();
    ui::spin();
    EXPECT_FALSE(ui::readAlert().present) << "unchanged: no question";
    ASSERT_EQ(nav_->topViewController(), list_);

    ASSERT_TRUE(ui::tap(cell(0)));
    ui::spin();
    // Fetched again, since the form from the first visit belonged to the detail that was just
    // left.
    form = detail()->jobExpDetailView();
    form->jobExpContentTv()->setPlainText("上线第二版");
    detail()->backClick();
    ui::spin();
    EXPECT_EQ(ui::readAlert().message, QStringLiteral("您是否放弃编辑？"));
    // Cancelling the question stays on the detail with the edit kept, which is why the save below
    // still sends "上线第二版".
    ASSERT_TRUE(ui::tapAlertAction("取消"));
    ui::spin();
    server_.on(kPersonalModule, "updateworkexpress.json", ok({}, "修改成功"));
    ASSERT_TRUE(tapSave());
    ASSERT_TRUE(waitForSent("updateworkexpress.json"));
    EXPECT_EQ(lastForm("updateworkexpress.json"),
              (QStringList{"userId=25", "expId=81", "content=上线第二版", "workTime=2016-08-01"}));
}

TEST_F(WorkExperiencesTest, ASwipeDeletesAtOnceAndARefusalKeepsTheRow) {
    openList(QJsonArray{experience("81", "2016-08-01", "上线"), experience("82", "2016-01-01", "立项")});
    observe();
    server_.on(kPersonalModule, "delworkexpressbyid.json", ownedBy("CERT-25", ok({}, "删除成功")));
    // The second row is swiped, so the "expId=82" below shows that the id is taken from the swiped
    // row and not from the first.
    table()->showSwipeActions({0, 1});
    EXPECT_EQ(table()->swipeActionTitles(), QStringList{"删除"});
    ASSERT_TRUE(table()->tapSwipeAction(QStringLiteral("删除")));
    ASSERT_TRUE(waitForSent("delworkexpressbyid.json"));
    EXPECT_EQ(lastForm("delworkexpressbyid.json"), (QStringList{"userId=25", "expId=82"}));
    ASSERT_TRUE(ui::waitFor([&] { return table()->numberOfRows(0) == 1; }, 5000, "row deleted"));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    // Still the one query from opening the list: the row is removed locally once the server
    // agrees, with no reload and no notification.
    EXPECT_EQ(sent("queryworkexpresslist.json").size(), 1) << "not requested again";
    EXPECT_TRUE(posted_.isEmpty());

    // Another account's certificate: the server refuses and the row stays.
    UserDefaults::standard().setString("cert", "CERT-OTHER");
    // The delete handler from the first half still answers, now to a request with the other
    // certificate. The new list starts with one row, so the count after the refusal shows that the
    // row is not removed ahead of the reply.
    openList(QJsonArray{experience("81", "2016-08-01", "上线")});
    table()->showSwipeActions({0, 0});
    ASSERT_TRUE(table()->tapSwipeAction(QStringLiteral("删除")));
    ASSERT_TRUE(waitForNotice("无权操作"));
    EXPECT_EQ(table()->numberOfRows(0), 1);
}

TEST_F(WorkExperiencesTest, ANewUntouchedExperienceAsksBeforeLeaving) {
    openList(QJsonArray{});
    EXPECT_EQ(table()->numberOfRows(0), 0);
    ASSERT_TRUE(ui::tap(list_->addButton()));
    ui::spin();
    // Nothing was typed, yet a new experience asks before it is left, whereas an unchanged
    // existing one closes without a question.
    detail()->backClick();
    ui::spin();
    EXPECT_EQ(ui::readAlert().message, QStringLiteral("您是否放弃编辑？"));
}

}  // namespace
