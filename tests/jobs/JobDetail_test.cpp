// The job and company detail: both details asked for at once and shown whatever order their
// replies take, then the company's jobs; collecting, applying and contacting from the bottom bar;
// the route that opens the screen; the pages' texts and tags.

#include "JobDetailFixture.h"
#include "ScrollGestures.h"
#include "TextFit.h"

#include "core/QX_AppRouteTable.h"
#include "jobs/QX_FindJobCompanyDetailView.h"
#include "jobs/QX_FindJobDetailController.h"
#include "jobs/QX_FindJobEditMyResumeController.h"
#include "jobs/QX_FindJobJACDatailController.h"
#include "jobs/QX_FindJobJobDetailView.h"
#include "jobs/QX_FindJobScrollView.h"
#include "chat/QX_EMChatMessageController.h"
#include "tests/support/DialPrompt.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/QX_LoadStateView.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>

namespace {

// The defaults describe a job that can be collected, applied for and chatted about: the recruiter
// is 25, not the signed-in user 12, and both flags are "0". The flags and numbers are texts on
// purpose, since the screen's record keeps a JSON number in these fields as "".
QJsonObject jobDetail(const QString &userId = "25", const QString &isCollect = "0", const QString &isDelivery = "0") {
    return QJsonObject{{"jobId", "701"},
                       {"companyId", "31"},
                       {"jobTitle", "嵌入式软件工程师"},
                       {"companyName", "西安云启科技有限公司"},
                       {"createTime", "2026-03-09 10:30:00"},
                       {"salaryRange", "8000-10000元"},
                       {"jobCategory", "全职"},
                       {"workingYears", "1-3年"},
                       {"recruitmentNumber", "3"},
                       {"degree", "本科"},
                       {"site", "陕西省西安市雁塔区科技路10号"},
                       {"otherBenefits", "五险一金,双休"},
                       {"responsibilities", "设计<br/>编码"},
                       {"requirements", "熟悉C++"},
                       {"realName", "周远"},
                       {"isCollect", isCollect},
                       {"isDelivery", isDelivery},
                       {"userId", userId},
                       {"companyTel", "029-8888 1234"}};
}

// The companyId matches the one in jobDetail() and in the row that openRow() sets by default, so
// the three loads of a screen speak of the same company.
QJsonObject company() {
    return QJsonObject{{"companyId", "31"},           {"companyName", "西安云启科技有限公司"},
                       {"industry", "计算机软件"},    {"companyType", "民营"},
                       {"companySize", "100-499人"},  {"phone", "029-88881234"},
                       {"companyStreets", "陕西省西安市雁塔区科技路10号"},
                       {"website", "www.yunqi.example"}, {"companyProfile", "专注物联网"}};
}

// The ids start at 800 to keep them apart from the opened job 701, and the number in the title
// follows the row: a count of 2 gives 800 and 801, titled with 0 and 1. A tap on a row can so be
// traced to its job.
QJsonArray companyJobs(int count) {
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        list.append(QJsonObject{{"jobId", QString::number(800 + i)},
                                {"companyId", "31"},
                                {"jobTitle", QStringLiteral("测试工程师%1").arg(i)},
                                {"salaryRange", "面议"},
                                {"companyName", "西安云启科技有限公司"},
                                {"site", "陕西省西安市雁塔区科技路10号"}});
    }
    return list;
}

class JobDetailTest : public JobDetailFixture {
protected:
    // The fixture's own set-up comes first, then the route is registered; TearDown undoes the two
    // in the opposite order, so no route to this screen outlives the test that needs it.
    void SetUp() override {
        JobDetailFixture::SetUp();
        QX_FindJobJACDatailController::registerRoute();
    }
    void TearDown() override {
        QX_AppRouteTable::unregisterRoute(QStringLiteral("QX_FindJobJACDatailController"));
        JobDetailFixture::TearDown();
    }

    // Serves the three loads of one screen.
    void serveJob(const QJsonObject &job, int companyJobCount = 2) {
        // The replies pass through the gate, which is asked when a request comes in and not when
        // the reply is set. A test may therefore call hold() before or after this, as long as it
        // does so before the screen sends its requests.
        serve("jobdetails.json", okData(job));
        serve("companydetails.json", okData(company()));
        serve("companyjob.json", okList(companyJobs(companyJobCount)));
    }
    // The row is set before the push, so the ids are there when the screen asks for its details.
    // Returns without waiting for the replies, which lets a test look at the screen while they are
    // held; openLoaded() is the form that waits.
    QX_FindJobJACDatailController *openRow(const QString &jobId = "701", const QString &companyId = "31") {
        auto *detail = new QX_FindJobJACDatailController;
        QX_FindJobEntity row;
        row.jobId = jobId;
        row.companyId = companyId;
        detail->setEntity(row);
        push(detail);
        return detail;
    }
    // Opens and waits for every load to end.
    QX_FindJobJACDatailController *openLoaded(const QJsonObject &job) {
        serveJob(job);
        QX_FindJobJACDatailController *detail = openRow();
        waitLoaded(detail);
        return detail;
    }
    void waitLoaded(QX_FindJobJACDatailController *detail) {
        // The job and the company part arrive independently, so neither condition can stand for
        // the other. Don't use this where the job detail is meant to fail: jobEntity() then stays
        // empty and the wait runs out.
        ui::waitFor([&] { return detail->jobEntity() && detail->companyFlage(); }, 5000, "loaded");
        EXPECT_TRUE(server_.waitUntilAllArrived());
        waitHandled();
    }
    // The titles come in the fixed order apply, collect, contact, which the expected lists in the
    // tests rely on.
    static QStringList bar(QX_FindJobJACDatailController *detail) {
        QX_CooperateACNButtons *buttons = detail->acnButtons();
        return {buttons->applBtn()->title(), buttons->collectBtn()->title(), buttons->contactBtn()->title()};
    }
    ViewController *top() const { return nav_->topViewController(); }
};

// Runs the same screen twice, with the job's reply let go first and then the company's, and
// expects the same end state. Both replies are held at the start, which is what proves that
// neither request waits for the other's answer.
TEST_F(JobDetailTest, BothDetailsGoOutAtOnceAndShowInEitherOrderThenTheCompanysJobs) {
    for (const bool jobFirst : {true, false}) {
        SCOPED_TRACE(jobFirst ? "job first" : "company first");
        // The checks below count requests from zero and read the first one of an endpoint, so
        // those of the previous round have to go.
        server_.clearRequests();
        gate_->hold("jobdetails.json");
        gate_->hold("companydetails.json");
        serveJob(jobDetail());
        QX_FindJobJACDatailController *detail = openRow();
        // Two requests are in while both replies are still held, so they were sent side by side.
        // Were they sent one after the other, the second would not come and this would fail.
        ASSERT_TRUE(server_.waitForRequests(2));
        EXPECT_TRUE(loadingShown(detail));
        EXPECT_EQ(queryOf(sent("jobdetails.json").value(0)).toString(), "userId=12&jobId=701");
        EXPECT_EQ(queryOf(sent("companydetails.json").value(0)).toString(), "companyId=31");
        EXPECT_TRUE(sent("companyjob.json").isEmpty()) << "the company's jobs follow its detail";

        gate_->release(jobFirst ? "jobdetails.json" : "companydetails.json");
        // Letting the job go first adds no request, so the count stays at 2. Letting the company
        // go first brings the request for its jobs, 2 + 1 = 3, while the job is still held: the
        // jobs depend on the company's reply alone.
        ASSERT_TRUE(server_.waitForRequests(jobFirst ? 2 : 3));
        gate_->release(jobFirst ? "companydetails.json" : "jobdetails.json");
        waitLoaded(detail);

        EXPECT_FALSE(loadingShown(detail));
        EXPECT_EQ(detail->backScrollView()->jobDetailView()->jobNameLabel()->text(), "嵌入式软件工程师");
        // Exactly one request in either order; a second would mean that the job's reply sets off
        // the load of the company's jobs as well.
        ASSERT_EQ(sent("companyjob.json").size(), 1);
        EXPECT_EQ(queryOf(sent("companyjob.json").first()).toString(), "companyId=31&pageIndex=1&pageSize=100");
        QX_FindJobCompanyDetailView *page = detail->backScrollView()->companyDetailView();
        EXPECT_EQ(page->jobsDataArr().size(), 2);
        // Compares the first six blocks only. The last of them is the bare label "地址：", so the
        // address itself is a block of its own after it.
        EXPECT_EQ(page->blockTexts().mid(0, 6),
                  (QStringList{"西安云启科技有限公司", "行业：计算机软件", "性质：民营", "规模：100-499人",
                               "电话：029-88881234", "地址："}));
        EXPECT_EQ(bar(detail), (QStringList{"申请", "收藏", "联系"}));
        nav_->popToRootViewController(false);
        ui::spin();
    }
}

TEST_F(JobDetailTest, TheJobAndCompanyPagesAsTheUserSeesThem) {
    QX_FindJobJACDatailController *detail = openLoaded(jobDetail());
    ui::screenshot(QStringLiteral("job-detail-job-page"));
    EXPECT_TRUE(detail->sgement()->isVisible());
    // The switch is centred on a window 375 wide: (375 - 170) / 2 is 102.5, which gives the left
    // edge 102.
    EXPECT_EQ(detail->sgement()->geometry(), QRect(102, 25, 170, 66)) << "160 wide, grown to its two items";
    QStringList texts = ui::visibleTexts();
    // Several of these are derived from the served fields: the creation time shows as "10:30"
    // alone because the clock stands on the same day, 2026-03-09; the salary gains "/月"; the
    // benefits are split at the comma into two tags; "<br/>" becomes a line break.
    for (const char *shown : {"嵌入式软件工程师", "10:30", "8000-10000元/月", "招聘人数：3人", "本科", "五险一金", "双休",
                              "设计\n编码", "申请", "收藏", "联系"}) {
        EXPECT_TRUE(texts.contains(QString::fromUtf8(shown))) << shown;
    }
    ASSERT_TRUE(ui::tap(detail->sgement(), detail->sgement()->segmentRect(1).center().toPoint()));
    ui::spin();
    EXPECT_FALSE(detail->acnButtons()->isVisible());
    // The two pages lie side by side, so the company page is shown when the view is scrolled by
    // one page width, 375.
    EXPECT_EQ(detail->backScrollView()->contentOffset(), QPoint(375, 0));
    ui::screenshot(QStringLiteral("job-detail-company-page"));
    texts = ui::visibleTexts();
    EXPECT_TRUE(texts.contains("招聘职位"));
    EXPECT_TRUE(texts.contains("测试工程师0"));

    // A job of the company opens the reduced detail: "职位详情", no switch, all three actions.
    serveJob(jobDetail());
    TableView *rows = detail->backScrollView()->companyDetailView()->tableView();
    // Row 1 of section 0 is the second job of companyJobs(2), so its id is 800 + 1 = 801, which
    // the opened screen must carry.
    ASSERT_TRUE(ui::tap(rows->cellForRow({0, 1})));
    ui::spin();
    auto *reduced = qobject_cast<QX_FindJobDetailController *>(top());
    ASSERT_NE(reduced, nullptr);
    EXPECT_EQ(reduced->entity().jobId, "801");
    waitLoaded(reduced);
    // Accepts a switch that was never made as well as one that is hidden; calling isVisible()
    // without the first check would fail on a null pointer.
    EXPECT_FALSE(reduced->sgement() && reduced->sgement()->isVisible());
    EXPECT_TRUE(ui::visibleTexts().contains("职位详情"));
    EXPECT_EQ(bar(reduced), (QStringList{"申请", "收藏", "联系"}));
    // The server answers with job 701 whatever is asked, so the shown texts can't tell which job
    // was wanted. The query of the last request can.
    EXPECT_EQ(queryOf(sent("jobdetails.json").last()).queryItemValue("jobId"), "801");
    ui::screenshot(QStringLiteral("job-detail-reduced"));

    // Back on the first screen, the company page is still the one shown.
    nav_->popViewController(false);
    ui::spin();
    // The offset is checked again after the return, because being covered by another screen and
    // laid out once more must not throw the user back to the job page.
    EXPECT_EQ(detail->backScrollView()->contentOffset(), QPoint(375, 0));
}

// Long and markup-shaped texts of a job and its company show as typed and whole (wrapped, or on
// one line ending in "…") on both pages and in the company's job rows; nothing runs over the
// salary or another text.
TEST_F(JobDetailTest, LongAndMarkupShapedTextsShowWholeOnBothPages) {
    const QString longName = QStringLiteral("陕西省西安市高新技术产业开发区云启智能物联网科技股份有限公司第一分公司");
    QJsonObject job = jobDetail();
    // The tags are part of the title and have to appear as characters. A label that took the text
    // for markup would swallow "<h1>" and change the font.
    job["jobTitle"] = QStringLiteral("<h1>高级</h1>嵌入式Linux驱动与实时操作系统软件开发工程师（物联网方向）");
    job["companyName"] = longName;
    job["salaryRange"] = QStringLiteral("15000-25000元");
    job["site"] = QStringLiteral("陕西省西安市雁塔区科技路10号创业广场B座十二层1201室");
    job["otherBenefits"] = QStringLiteral("五险一金,双休,<b>带薪年假</b>,年终奖金与项目奖金及股票期权激励计划,定期体检");
    // Mixes a real line break, a link and a misspelt break tag, followed by 200 letters without a
    // space, so that wrapping at words alone would not be enough to keep the text inside the page.
    job["responsibilities"] = QStringLiteral("设计<br/><a href='x:y'>编码</a></br>") + QString(200, QLatin1Char('x'));
    job["requirements"] = QStringLiteral("熟悉C++ & Qt <img src='/etc/hosts'>");
    serve("jobdetails.json", okData(job));
    QJsonObject firm = company();
    firm["companyName"] = longName;
    firm["industry"] = QStringLiteral("<i>计算机软件</i>");
    firm["companyStreets"] = QStringLiteral("陕西省西安市雁塔区科技路10号创业广场B座十二层1201室");
    firm["website"] = QStringLiteral("https://www.yunqi-iot-technology-example-company.example.com/careers/index.html");
    firm["companyProfile"] = QString(300, QChar(0x4e13));
    serve("companydetails.json", okData(firm));
    QJsonArray jobs;
    for (int i = 0; i < 3; ++i) {
        jobs.append(QJsonObject{{"jobId", QString::number(800 + i)},
                                {"companyId", "31"},
                                {"jobTitle", QStringLiteral("嵌入式Linux驱动与实时操作系统软件开发工程师%1").arg(i)},
                                {"salaryRange", i == 0 ? QStringLiteral("面议") : QStringLiteral("15000-25000元")},
                                {"companyName", longName},
                                {"browseCnt", "123456"},
                                {"site", "陕西省西安市雁塔区科技路10号创业广场"}});
    }
    serve("companyjob.json", okList(jobs));
    QX_FindJobJACDatailController *detail = openRow();
    waitLoaded(detail);
    ui::spin();
    // Checked here for the job page and once more after the switch to the company page, since each
    // check looks at the screen as it stands at that moment.
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    ui::screenshot(QStringLiteral("job-detail-long-texts"));
    ASSERT_TRUE(ui::tap(detail->sgement(), detail->sgement()->segmentRect(1).center().toPoint()));
    ui::spin();
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    ui::screenshot(QStringLiteral("job-company-long-texts"));
}

// The job page's short values in English, mixed and unbroken text as long as a server may send
// them: each stays in its own place on its row, whole or ending in "…"; the experience never runs
// under the head count, a benefit tag never past the edge.
TEST_F(JobDetailTest, LongShortValuesStayInTheirPlaceOnTheJobPage) {
    // The rows go from long English, mixed and unbroken text down to ordinary short values. The
    // short ones matter as much: they catch a layout that keeps the fields apart by cutting texts
    // that would have fitted.
    const struct {
        const char *workingYears;
        const char *recruitmentNumber;
        const char *jobCategory;
        const char *benefit;
    } cases[] = {
        {"three to five years in embedded development", "120", "Full-time, with occasional travel", "Flexible working hours and remote days"},
        {"3-5年 embedded Linux 开发经验，有大型项目经验者优先", "若干", "全职 Full-time", "带薪年假 paid leave 与年终奖金及股票期权激励计划"},
        {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", "99999", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
         "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"},
        {"1-3年", "3", "全职", "双休"},
        {"5 years", "0", "Part-time", "Free lunch"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.workingYears);
        QJsonObject job = jobDetail();
        job["workingYears"] = QString::fromUtf8(c.workingYears);
        job["recruitmentNumber"] = QString::fromUtf8(c.recruitmentNumber);
        job["jobCategory"] = QString::fromUtf8(c.jobCategory);
        // The tried benefit stands between two short ones, so both the step onto it and the step
        // from it to the next tag are laid out.
        job["otherBenefits"] = QStringLiteral("五险一金,") + QString::fromUtf8(c.benefit) + QStringLiteral(",双休");
        QX_FindJobJACDatailController *detail = openLoaded(job);
        ui::spin();
        QX_FindJobJobDetailView *page = detail->backScrollView()->jobDetailView();
        QLabel *years = page->jobExperenceLabel();
        QLabel *headCount = page->recruitmentNumLabel();
        ASSERT_TRUE(years && headCount);
        // QRect::right() is the last column inside the rectangle, so a strict "less than" means
        // that the two labels share no column.
        EXPECT_LT(years->geometry().right(), headCount->geometry().left());
        const QString shownYears = ui::drawnText(years);
        // The length is counted in UTF-8 bytes, not characters: "1-3年" has 3 + 3 = 6 and "5 years"
        // has 7, so both count as short, while the three long values are far above 12 and must end
        // in U+2026.
        if (qstrlen(c.workingYears) > 12) {
            EXPECT_TRUE(shownYears.endsWith(QChar(0x2026))) << shownYears.toStdString();
        } else {
            EXPECT_EQ(shownYears, QString::fromUtf8(c.workingYears)) << "a short one shows whole";
        }
        for (const auto &tag : page->benefitTags()) {
            // On a window 375 wide the last column of a tag may be 365 at most, which keeps a
            // margin at the right edge even for the 40 unbroken letters.
            EXPECT_LE(tag->geometry().right(), 375 - 10) << tag->text().toStdString();
        }
        EXPECT_EQ(ui::textFitProblems(), QStringList());
        ui::screenshot(QStringLiteral("job-detail-long-short-values"));
        nav_->popToRootViewController(false);
        ui::spin();
    }
}

// Only the job holds the loading view. A company part that takes long leaves the job page, 公司
// and back live, and the company page fills when its part comes; a company part that comes first
// does not lift the job's loading view.
TEST_F(JobDetailTest, OnlyTheJobHoldsTheLoadingView) {
    // Holds one company request per round. With companydetails.json held, the request for the jobs
    // has not gone out either; with companyjob.json held, the company's own data is already there
    // and just the rows are missing.
    for (const char *slow : {"companydetails.json", "companyjob.json"}) {
        SCOPED_TRACE(slow);
        gate_->hold(QString::fromLatin1(slow));
        serveJob(jobDetail());
        QX_FindJobJACDatailController *detail = openRow();
        ASSERT_TRUE(ui::waitFor([&] { return detail->jobEntity().has_value(); }));
        // The held request must have reached the server before the loading view is judged. For
        // companyjob.json that takes a full answer of the company detail first, so it can come
        // well after the job.
        ASSERT_TRUE(ui::waitFor([&] { return sent(QString::fromLatin1(slow)).size() == 1; }));
        EXPECT_FALSE(loadingShown(detail)) << "the job detail stopped it";
        ASSERT_TRUE(ui::tap(detail->sgement(), detail->sgement()->segmentRect(1).center().toPoint()));
        ui::spin();
        EXPECT_FALSE(loadingShown(detail)) << "the company page waits for its part without covering back";
        gate_->release(QString::fromLatin1(slow));
        // The flag has to stand for the jobs too and not just for the company's detail, as the
        // rows are counted right after it.
        ASSERT_TRUE(ui::waitFor([&] { return detail->companyFlage(); }));
        EXPECT_FALSE(loadingShown(detail));
        EXPECT_EQ(detail->backScrollView()->companyDetailView()->jobsDataArr().size(), 2);
        ASSERT_TRUE(server_.waitUntilAllArrived());
        nav_->popToRootViewController(false);
        ui::spin();
        server_.clearRequests();

        // Back while the part is still on its way; its late answer finds the screen gone.
        gate_->hold(QString::fromLatin1(slow));
        // The replies set above are still in force, as clearRequests() drops the recorded requests
        // and not the routes; no second serveJob() is needed.
        detail = openRow();
        ASSERT_TRUE(ui::waitFor([&] { return sent(QString::fromLatin1(slow)).size() == 1; }));
        // Back is tapped only once the job is in, because until then the loading view lies over
        // the screen and would take the tap.
        ASSERT_TRUE(ui::waitFor([&] { return detail->jobEntity().has_value(); }));
        ASSERT_TRUE(ui::tap(detail->findChild<QPushButton *>("backBgBtn")));
        ui::spin();
        EXPECT_EQ(top(), home_);
        // The reply is let go after the screen was popped, and its handling is waited for. A
        // callback that still reached for the screen would run here, inside the test. From the tap
        // on, `detail` must not be used.
        gate_->release(QString::fromLatin1(slow));
        ASSERT_TRUE(server_.waitUntilAllArrived());
        waitHandled();
        server_.clearRequests();
    }

    // The company and its jobs first, the job held: the loading view stays for the job.
    gate_->hold("jobdetails.json");
    // The same routes serve this screen, now with the roles turned round: the company part ends
    // while the job is held, which shows that the end of one load does not stop the view that
    // belongs to another.
    QX_FindJobJACDatailController *detail = openRow();
    ASSERT_TRUE(ui::waitFor([&] { return detail->companyFlage(); }));
    EXPECT_TRUE(loadingShown(detail));
    gate_->release("jobdetails.json");
    ASSERT_TRUE(ui::waitFor([&] { return detail->jobEntity().has_value(); }));
    EXPECT_FALSE(loadingShown(detail));

    // After a failed company load the page shows without the loading view.
    server_.on(kHrModule, "companydetails.json", QByteArray(R"({"status":0,"msg":"x"})"));
    serve("jobdetails.json", okData(jobDetail()));
    // Opened on top of the previous screen, which stays in the stack, so the requests recorded
    // from here on belong to either of the two.
    QX_FindJobJACDatailController *second = openRow();
    EXPECT_EQ(takeNotice(), "数据连接失败，请稍后再试！");
    ASSERT_TRUE(server_.waitUntilAllArrived());
    waitHandled();
    ASSERT_TRUE(ui::tap(second->sgement(), second->sgement()->segmentRect(1).center().toPoint()));
    EXPECT_FALSE(loadingShown(second));
    // The one request is that of the screen before, whose company did load; the requests were last
    // cleared at the end of the loop. A second one would come from this screen, whose company was
    // refused.
    EXPECT_TRUE(sent("companyjob.json").size() == 1) << "no jobs of a company that did not load";
}

// The company page while its part is on its way shows its loading sign, not a blank page; a part
// that failed (HTTP 500, refused) says so and a tap asks again; the company's jobs that did not
// come say so under "招聘职位", and a tap asks for them again; a company without jobs says so.
TEST_F(JobDetailTest, TheCompanyPageWaitsFailsAndAsksAgainVisibly) {
    // An HTTP error and a refusal with status 0 take different ways through the service, yet both
    // have to end in the same state with the same notice and a retry button.
    for (const auto &[body, http] : {std::pair<QByteArray, int>{"{}", 500}, {R"({"status":0,"msg":"x"})", 200}}) {
        SCOPED_TRACE(body.toStdString());
        serveJob(jobDetail());
        gate_->hold("companydetails.json");
        // Replaces the good company reply that serveJob() has just set. Being held as well, the
        // bad one leaves time to see the loading state before the failure.
        serveHeld("companydetails.json", body, http);
        QX_FindJobJACDatailController *detail = openRow();
        ASSERT_TRUE(ui::waitFor([&] { return detail->jobEntity().has_value(); }));
        ASSERT_TRUE(ui::tap(detail->sgement(), detail->sgement()->segmentRect(1).center().toPoint()));
        ui::spin();
        QX_LoadStateView *state = detail->backScrollView()->companyState();
        EXPECT_TRUE(state->isVisible());
        EXPECT_EQ(state->state(), QX_LoadStateView::State::Loading);
        EXPECT_TRUE(ui::visibleTexts().contains("正在加载..."));
        EXPECT_FALSE(ui::screenshot("job-company-waiting").isEmpty());
        gate_->release("companydetails.json");
        ASSERT_TRUE(ui::waitFor([&] { return state->state() == QX_LoadStateView::State::Failed; }));
        EXPECT_EQ(takeNotice(), "数据连接失败，请稍后再试！");
        EXPECT_TRUE(state->retryButton()->isVisible());
        EXPECT_TRUE(ui::textFitProblems(state).isEmpty());
        EXPECT_FALSE(ui::screenshot("job-company-failed").isEmpty());

        // The retry gets a reply with nothing but a name, which has to be enough to leave the
        // failed state, and the jobs are made to fail instead, so the two failures are seen one
        // after the other.
        serve("companydetails.json", okData(QJsonObject{{"companyName", "西安云启科技有限公司"}}));
        server_.on(kHrModule, "companyjob.json", QByteArray("{}"), 500);
        ASSERT_TRUE(ui::tap(state->retryButton()));
        // The state view speaks for the company's detail alone. It gives way to the content
        // although the jobs fail, since their failure is told by the footer of the list and must
        // not hide the company.
        ASSERT_TRUE(ui::waitFor([&] { return state->state() == QX_LoadStateView::State::Content; }));
        EXPECT_FALSE(state->isVisible());
        EXPECT_TRUE(detail->backScrollView()->companyDetailView()->blockTexts().contains("西安云启科技有限公司"));
        QPushButton *jobs = detail->backScrollView()->companyDetailView()->jobsFooter();
        ASSERT_TRUE(ui::waitFor([&] { return jobs->text() == "加载失败，点击重试"; }));
        EXPECT_TRUE(jobs->isVisible());
        EXPECT_EQ(jobs->height(), 60);
        // An empty list is a successful answer: the company part counts as loaded and the footer
        // changes from the retry text to the one for no jobs, in the same place.
        serve("companyjob.json", okList({}));
        ASSERT_TRUE(ui::tap(jobs));
        ASSERT_TRUE(ui::waitFor([&] { return detail->companyFlage(); }));
        EXPECT_EQ(jobs->text(), "暂无招聘职位");
        EXPECT_TRUE(jobs->isVisible());
        ASSERT_TRUE(server_.waitUntilAllArrived());
        waitHandled();
        nav_->popToRootViewController(false);
        ui::spin();
        Clock::advance(3000);
        server_.clearRequests();
    }
}

// Collecting and uncollecting go to different endpoints, chosen by the current state of the job.
// The button, the flag and the notification may change only after an answer with status 1; in the
// three failing cases they must stay as they were.
TEST_F(JobDetailTest, CollectingFollowsTheServersAnswer) {
    int refreshes = 0;
    QObject observer;
    // Counts the notification that tells other screens to load their collections again. The
    // handler writes to a local variable, so the counter and the observer must both live until the
    // last tap has been answered.
    NotificationCenter::defaultCenter().addObserver(&observer, "refreshFJCAction",
                                                    [&](const Notification &) { ++refreshes; });
    const struct {
        const char *name;
        QString isCollect;
        QByteArray reply;
        int http;
        QString endpoint;
        QString lookBefore;
        QString lookAfter;
        QString notice;
        int refreshes;
    } cases[] = {
        {"collect", "0", R"({"status":1,"msg":"收藏成功"})", 200, "addjoborcollection.json", "收藏", "取消收藏", "收藏成功", 1},
        {"uncollect", "1", R"({"status":1,"msg":"取消收藏成功"})", 200, "deljoborcollection.json", "取消收藏", "收藏",
         "取消收藏成功", 1},
        // An answer without words still says what happened, in the screen's own.
        {"collect, no msg", "0", R"({"status":1})", 200, "addjoborcollection.json", "收藏", "取消收藏", "收藏成功！", 1},
        {"uncollect, blank msg", "1", R"({"status":1,"msg":" "})", 200, "deljoborcollection.json", "取消收藏", "收藏",
         "取消成功！", 1},
        {"refused", "1", R"({"status":0,"msg":"不行"})", 200, "deljoborcollection.json", "取消收藏", "取消收藏",
         "数据加载失败，请稍后再试", 0},
        {"status as text", "0", R"({"status":"ok","msg":"收藏成功"})", 200, "addjoborcollection.json", "收藏", "收藏",
         "数据加载失败，请稍后再试", 0},
        {"HTTP 500", "0", R"({"status":1})", 500, "addjoborcollection.json", "收藏", "收藏", "数据加载失败，请稍后再试", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        refreshes = 0;
        QX_FindJobJACDatailController *detail = openLoaded(jobDetail("25", c.isCollect));
        EXPECT_EQ(detail->acnButtons()->collectBtn()->title(), c.lookBefore);
        serveHeld(c.endpoint, c.reply, c.http);
        // Clears the loads of the screen after it has opened, so that the size of 1 below proves
        // that one tap sends one request and sets off no reload.
        server_.clearRequests();
        ASSERT_TRUE(ui::tap(detail->acnButtons()->collectBtn()));
        // A server text is shown as it came, and an absent or blank one (" ") is replaced by the
        // screen's own. In the failing cases the server's text is not shown: "不行" and even "收藏成功"
        // give way to the failure text.
        EXPECT_EQ(takeNotice(), c.notice);
        ASSERT_TRUE(server_.waitUntilAllArrived());
        ASSERT_EQ(server_.requests().size(), 1);
        const TestServer::Request post = server_.requests().first();
        EXPECT_EQ(post.method, "POST");
        EXPECT_EQ(post.endpoint, c.endpoint);
        EXPECT_EQ(formValue(post, "userId"), "12");
        EXPECT_EQ(formValue(post, "jobId"), "701");
        EXPECT_EQ(formValue(post, "operationType"), "2");
        EXPECT_EQ(detail->acnButtons()->collectBtn()->title(), c.lookAfter);
        // The flag has to agree with the button. In the refused case the job was collected and
        // stays so: the title is still "取消收藏" and the flag true.
        EXPECT_EQ(detail->isCellected(), c.lookAfter == "取消收藏");
        EXPECT_EQ(refreshes, c.refreshes);
        EXPECT_FALSE(loadingShown(detail));
        nav_->popToRootViewController(false);
        ui::spin();
    }
}

// Covers both ways a job counts as applied for: the server says so with isDelivery "1", or the
// editor reports it while the screen is open. Either way a tap gives the notice and opens no
// editor.
TEST_F(JobDetailTest, ApplyingOpensTheEditorOnceAndAnAppliedJobIsRefused) {
    QX_FindJobJACDatailController *applied = openLoaded(jobDetail("25", "0", "1"));
    EXPECT_EQ(applied->acnButtons()->applBtn()->title(), "已申请");
    ASSERT_TRUE(ui::tap(applied->acnButtons()->applBtn()));
    EXPECT_EQ(takeNotice(), "不能重复申请同一职位");
    EXPECT_EQ(top(), applied);

    QX_FindJobJACDatailController *detail = openLoaded(jobDetail());
    ASSERT_TRUE(ui::tap(detail->acnButtons()->applBtn()));
    ui::spin();
    auto *editor = qobject_cast<QX_FindJobEditMyResumeController *>(top());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->editType, 3);
    EXPECT_EQ(editor->jobId, "701");
    // The block is the editor's way back to this screen, so it must have been set when the editor
    // was opened; the next line calls it.
    ASSERT_TRUE(editor->applyStatusBlock);
    // Plays the editor's report of a successful application without sending one. The detail has to
    // take the change from this call alone, since nothing is loaded again after the pop.
    editor->applyStatusBlock(1);
    nav_->popViewController(false);
    ui::spin();
    EXPECT_EQ(detail->acnButtons()->applBtn()->title(), "已申请");
    ASSERT_TRUE(ui::tap(detail->acnButtons()->applBtn()));
    EXPECT_EQ(takeNotice(), "不能重复申请同一职位");
    EXPECT_EQ(top(), detail);
}

// On a small and a large phone the bar stands at the window's foot and each of its buttons answers
// a finger's tap; the page follows the finger down to 任职要求, which shows whole above the bar.
TEST_F(JobDetailTest, OnASmallAndALargePhoneTheBarAnswersAndTheRequirementsAreReached) {
    for (const QSize phone : {QSize(320, 480), QSize(414, 736)}) {
        SCOPED_TRACE(phone.width());
        // The size is set before the screen is made, so the first layout is already the one for
        // this phone.
        ui::setPhoneSize(phone);
        QJsonObject job = jobDetail("");  // no recruiter: 联系 dials the company
        job["requirements"] = "熟悉C++与Qt<br/>有嵌入式Linux经验<br/>能读英文资料<br/>善于沟通";
        QX_FindJobJACDatailController *detail = openLoaded(job);
        QX_CooperateACNButtons *bar = detail->acnButtons();
        // QRect::bottom() is the last row inside the rectangle, so on the phone 480 high the bar
        // has to end at 479.
        EXPECT_EQ(ui::rectInWindow(bar).bottom(), phone.height() - 1) << "the bar at the window's foot";
        EXPECT_EQ(ui::rectInWindow(bar).width(), phone.width());

        QX_FindJobJobDetailView *page = detail->backScrollView()->jobDetailView();
        ui::scrollInStrokes(page, page->maximumContentOffset());  // the finger to the page's end
        QLabel *requirements = page->requestLabel();
        // After the stroke to the end the whole text must lie between the top part of the window
        // and the bar. Content that leaves no room for the bar would end its scrolling with the
        // last lines covered.
        EXPECT_LE(ui::rectInWindow(requirements).bottom(), ui::rectInWindow(bar).top()) << "above the bar";
        EXPECT_GE(ui::rectInWindow(requirements).top(), 64);
        EXPECT_EQ(ui::drawnText(requirements), "熟悉C++与Qt\n有嵌入式Linux经验\n能读英文资料\n善于沟通");

        serveHeld("addjoborcollection.json", R"({"status":1,"msg":"收藏成功"})");
        ASSERT_TRUE(ui::tap(bar->collectBtn()));
        EXPECT_EQ(takeNotice(), "收藏成功");
        ASSERT_TRUE(ui::tap(bar->contactBtn()));
        ASSERT_TRUE(ui::waitFor([] { return ui::readAlert().present; }, 5000, "dial prompt"));
        // The prompt has to be closed before the next tap, which is meant for the bar and not for
        // an alert in front of it.
        ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("取消")));
        ui::spin();
        ASSERT_TRUE(ui::tap(bar->applBtn()));
        ui::spin();
        EXPECT_NE(qobject_cast<QX_FindJobEditMyResumeController *>(top()), nullptr) << "the resume to apply with";
        nav_->popToRootViewController(false);
        ui::spin();
    }
}

// The two rounds reach the same state by different ways: the detail is on its way or has failed,
// and the company part is answered well in both. Having the company must not be enough for
// applying or for contact.
TEST_F(JobDetailTest, ApplyAndContactWaitForTheJobDetail) {
    // Before the detail has arrived, and after it failed, both only say so.
    for (const bool failed : {false, true}) {
        SCOPED_TRACE(failed ? "failed" : "outstanding");
        if (failed) {
            server_.on(kHrModule, "jobdetails.json", QByteArray("[]"), 500);
        } else {
            gate_->hold("jobdetails.json");
            serve("jobdetails.json", okData(jobDetail()));
        }
        serve("companydetails.json", okData(company()));
        serve("companyjob.json", okList({}));
        QX_FindJobJACDatailController *detail = openRow();
        if (failed) {
            // The failed load gives the same text that the taps are expected to give. It has to be
            // taken here, or the first tap would seem to have answered when it had not.
            EXPECT_EQ(takeNotice(), "数据连接失败，请稍后再试！");
        } else {
            ASSERT_TRUE(ui::waitFor([&] { return detail->companyFlage(); }));
            detail->viewDataLoading()->stopAnimation();  // the held request's overlay would take the taps
        }
        server_.clearRequests();
        for (QX_ImageButton *button : {detail->acnButtons()->applBtn(), detail->acnButtons()->contactBtn()}) {
            ASSERT_TRUE(ui::tap(button));
            EXPECT_EQ(takeNotice(), "数据连接失败，请稍后再试！");
        }
        EXPECT_EQ(top(), detail);
        EXPECT_TRUE(Application::shared().openedURLs().isEmpty());
        // The held reply has to be let go before the wait, which could not end with it
        // outstanding. In the failed round nothing was held.
        gate_->release("jobdetails.json");
        ASSERT_TRUE(server_.waitUntilAllArrived());
        EXPECT_TRUE(server_.requests(kChatModule, "searchfriends.json").isEmpty()) << "no look-up";
        // Loads of the screen may still be recorded after the clearing, so an empty list can't be
        // asked for. What tells them apart is that they are GET requests to the hr module, while
        // collecting is a POST and the look-up goes to the chat module.
        for (const auto &request : server_.requests()) {
            EXPECT_TRUE(request.module == kHrModule && request.method == "GET")
                << "only the screen's own loads, nothing the taps sent: " << request.endpoint.toStdString();
        }
        nav_->popToRootViewController(false);
        ui::spin();
    }
}

TEST_F(JobDetailTest, ContactChatsWithARecruiterAndDialsTheCompanyOtherwise) {
    // Only a positive decimal id that is no system account leads to a chat; the other ids fall
    // back to the company's number. The last row has neither, so nothing may be opened. In a
    // number, spaces and hyphens go and a leading plus stays: "+86 29 8888" becomes "+86298888".
    const struct {
        const char *name;
        QString userId;
        QString companyTel;
        bool chat;
        QString dialled;  // "" when nothing is opened
    } cases[] = {
        {"a recruiter", "25", "029-8888 1234", true, ""},
        {"no recruiter", "", "029-8888 1234", false, "telprompt:02988881234"},
        {"a system account", "100", "+86 29 8888", false, "telprompt:+86298888"},
        {"zero", "0", "029-8888 1234", false, "telprompt:02988881234"},
        {"a negative id", "-25", "029-8888 1234", false, "telprompt:02988881234"},
        {"letters", "abc", "029-8888 1234", false, "telprompt:02988881234"},
        {"a telephone that is not one", "", "029;reboot", false, ""},
    };
    // Set once for all rounds, so where no look-up is wanted its absence means that the screen did
    // not ask, not that the server had no answer.
    server_.on(kChatModule, "searchfriends.json",
               ok(QJsonObject{{"userId", "25"}, {"name", "周远"}, {"isFriends", "0"}}));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The list of opened addresses grows over the rounds; the count taken here lets mid()
        // below cut out those of this round.
        const qsizetype openedBefore = Application::shared().openedURLs().size();
        QJsonObject job = jobDetail(c.userId);
        job["companyTel"] = c.companyTel;
        QX_FindJobJACDatailController *detail = openLoaded(job);
        server_.clearRequests();
        ASSERT_TRUE(ui::tap(detail->acnButtons()->contactBtn()));
        if (c.chat) {
            ASSERT_TRUE(ui::waitFor([&] { return qobject_cast<QX_EMChatMessageController *>(top()) != nullptr; }));
            auto *chat = qobject_cast<QX_EMChatMessageController *>(top());
            EXPECT_EQ(chat->friendId, "25");
            EXPECT_FALSE(loadingShown(detail));
            const auto lookUps = server_.requests(kChatModule, "searchfriends.json");
            ASSERT_EQ(lookUps.size(), 1);
            // The recruiter 25 is searched for as "100025", while the chat that opens carries the
            // plain "25". The userId in the query is the signed-in user, not the recruiter.
            EXPECT_EQ(queryOf(lookUps.first()).queryItemValue("searchValue"), "100025");
            EXPECT_EQ(queryOf(lookUps.first()).queryItemValue("userId"), "12");
            // Gives a message that might have been sent on opening the chat the time to be stored
            // before the store is found empty.
            settle();
            EXPECT_TRUE(stored(kPeer).isEmpty()) << "no card";
        } else {
            ui::spin();
            EXPECT_TRUE(server_.waitUntilAllArrived());
            EXPECT_TRUE(server_.requests(kChatModule, "searchfriends.json").isEmpty());
            EXPECT_EQ(top(), detail);
            const QList<QUrl> opened = Application::shared().openedURLs().mid(openedBefore);
            // No opened address counts as "", which is also how the table writes that nothing is
            // dialled, so one comparison covers both outcomes.
            EXPECT_EQ(opened.isEmpty() ? QString() : opened.last().toString(), c.dialled);
            EXPECT_LE(opened.size(), 1);
            // The dial prompt asks before anything is called.
            const ui::AlertInfo prompt = ui::readAlert();
            EXPECT_EQ(prompt.present, !c.dialled.isEmpty());
            if (prompt.present) {
                EXPECT_EQ(prompt.actions, (QStringList{"取消", "呼叫"}));
                ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("取消")));
                ui::spin();
            }
        }
        nav_->popToRootViewController(false);
        ui::spin();
    }
}

// A company telephone as people write it is dialled as its digits; a record with no number to
// dial says so instead of leaving the button dead.
TEST_F(JobDetailTest, ContactDialsAnOrdinaryNumberAndSaysSoWhenThereIsNone) {
    // Full-width digits and brackets count as their plain forms, and an extension after "转" is cut
    // off: "029-88881234转8001" dials 02988881234. An extension alone is no number. "029;reboot" is
    // refused as a whole and not shortened to 029.
    const struct {
        const char *companyTel;
        QString dialled;  // "" when nothing is opened
        QString notice;
    } cases[] = {
        {"(029)8888-1234", "telprompt:02988881234", ""},
        {"（０２９）８８８８－１２３４", "telprompt:02988881234", ""},
        {"+86 (29) 8888.1234", "telprompt:+862988881234", ""},
        {"029-88881234转8001", "telprompt:02988881234", ""},
        {"转8001", "", "暂无联系电话"},
        {"", "", "暂无联系电话"},
        {"暂无", "", "暂无联系电话"},
        {"029;reboot", "", "暂无联系电话"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.companyTel);
        const qsizetype openedBefore = Application::shared().openedURLs().size();
        QJsonObject job = jobDetail("");
        job["companyTel"] = QString::fromUtf8(c.companyTel);
        QX_FindJobJACDatailController *detail = openLoaded(job);
        ASSERT_TRUE(ui::tap(detail->acnButtons()->contactBtn()));
        if (c.notice.isEmpty()) {
            ASSERT_TRUE(ui::waitFor([] { return ui::readAlert().present; }, 5000, "dial prompt"));
            // A number that can be dialled must bring the prompt without a notice, and the other
            // branch checks the reverse, so the user gets one answer and not both.
            EXPECT_TRUE(ui::visibleNotices().isEmpty());
        } else {
            EXPECT_EQ(takeNotice(), c.notice);
            EXPECT_FALSE(ui::readAlert().present);
        }
        EXPECT_EQ(ui::lastOpenedUrlSince(openedBefore), c.dialled);
        // Runs in every round, also in those where no prompt came up, so that none is left over
        // the screen when the next round begins.
        ui::cancelDialPrompt();
        nav_->popToRootViewController(false);
        ui::spin();
    }
}

// A job the user posted: 联系 says the user cannot contact themself, and nothing is looked up,
// opened, sent or dialled.
TEST_F(JobDetailTest, ContactRefusesAJobTheUserPosted) {
    // "012" is the same user as "12", so the ids have to be compared as numbers; compared as
    // texts, the second round would go on to look the user up.
    for (const QString &me : {QStringLiteral("12"), QStringLiteral("012")}) {
        SCOPED_TRACE(me.toStdString());
        const qsizetype openedBefore = Application::shared().openedURLs().size();
        QX_FindJobJACDatailController *detail = openLoaded(jobDetail(me));
        // From here on the record must stay empty, which covers a look-up as well as anything else
        // the tap might send.
        server_.clearRequests();
        ASSERT_TRUE(ui::tap(detail->acnButtons()->contactBtn()));
        EXPECT_EQ(takeNotice(), "不能联系自己");
        ASSERT_TRUE(server_.waitUntilAllArrived());
        waitHandled();
        EXPECT_TRUE(server_.requests().isEmpty()) << "no look-up";
        EXPECT_EQ(top(), detail) << "no chat with oneself";
        EXPECT_FALSE(loadingShown(detail));
        EXPECT_TRUE(stored(kMe).isEmpty()) << "nothing sent to oneself";
        EXPECT_EQ(ui::lastOpenedUrlSince(openedBefore), "") << "nothing dialled";
        nav_->popToRootViewController(false);
        ui::spin();
    }
}

// The look-up is answered with status 1 but with a list where an object is expected. That has to
// count as a failure: the loading view goes, no chat opens, and no contact made from an empty
// answer is written to the address book.
TEST_F(JobDetailTest, AFailedRecruiterLookUpSaysSoAndOpensNothing) {
    server_.on(kChatModule, "searchfriends.json", QByteArray(R"({"status":1,"data":[]})"));
    QX_FindJobJACDatailController *detail = openLoaded(jobDetail());
    ASSERT_TRUE(ui::tap(detail->acnButtons()->contactBtn()));
    EXPECT_EQ(takeNotice(), "数据请求失败！");
    EXPECT_EQ(top(), detail);
    EXPECT_FALSE(loadingShown(detail));
    EXPECT_TRUE(book()->getAllUserBookModelsByUserId().isEmpty());
}

// The screen can be opened from an address that carries nothing but the ids of the job and the
// company. The table hands back a screen that is not yet shown, or null when the address is
// refused.
TEST_F(JobDetailTest, ARouteOpensTheScreenWithItsTwoDecimalIdsOnly) {
    serveJob(jobDetail());
    QX_BaseViewController *screen = QX_AppRouteTable::screenForRouteAddress(
        QStringLiteral("brevanto://app#QX_FindJobJACDatailController?positionId=702&companyId=32"));
    auto *detail = qobject_cast<QX_FindJobJACDatailController *>(screen);
    ASSERT_NE(detail, nullptr);
    push(detail);
    waitLoaded(detail);
    // The ids come from the address, 702 and 32, although the server's replies speak of 701 and
    // 31; that difference is what makes the checks of the queries mean something.
    EXPECT_EQ(queryOf(sent("jobdetails.json").last()).toString(), "userId=12&jobId=702");
    EXPECT_EQ(queryOf(sent("companydetails.json").last()).toString(), "companyId=32");
    EXPECT_EQ(queryOf(sent("companyjob.json").last()).queryItemValue("companyId"), "32");
    server_.clearRequests();
    ASSERT_TRUE(ui::tap(detail->acnButtons()->collectBtn()));
    EXPECT_TRUE(server_.waitForRequests(1));
    // Collecting names the job by the id the screen was opened with, 702, and not by the jobId 701
    // in the loaded detail.
    EXPECT_EQ(formValue(server_.requests().first(), "jobId"), "702");

    // In the first address %26 is an encoded "&": decoded, the id would be "7&x=1" and could add a
    // parameter to the request. The second has a sign, which is not a digit, and the third brings
    // a key besides the two the route knows.
    for (const char *refused : {"brevanto://app#QX_FindJobJACDatailController?positionId=7%26x=1&companyId=32",
                                "brevanto://app#QX_FindJobJACDatailController?positionId=-7&companyId=32",
                                "brevanto://app#QX_FindJobJACDatailController?positionId=7&companyId=32&idUser=99"}) {
        SCOPED_TRACE(refused);
        // Held by a smart pointer, so a screen that was made after all is freed when the check
        // fails.
        std::unique_ptr<QX_BaseViewController> none(QX_AppRouteTable::screenForRouteAddress(QString::fromUtf8(refused)));
        EXPECT_EQ(none, nullptr);
    }
    // The idUser in the third address must not reach the session: the signed-in user is still 12.
    EXPECT_EQ(session_.idUser, "12");
}

TEST_F(JobDetailTest, BadJobDetailRepliesEndInTheFailureText) {
    const struct {
        const char *name;
        QByteArray body;
        int http;
    } cases[] = {
        {"data of another type", R"({"status":1,"data":[1,2]})", 200},
        {"no data", R"({"status":1})", 200},
        {"status as text", R"({"status":"yes","data":{}})", 200},
        {"an error status", R"({"status":0,"msg":"无此职位"})", 200},
        {"not JSON", "<html>", 200},
        {"HTTP 500", R"({"status":1,"data":{}})", 500},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server_.on(kHrModule, "jobdetails.json", c.body, c.http);
        serve("companydetails.json", okData(company()));
        serve("companyjob.json", okList({}));
        // Opened with openRow() and not openLoaded(), which would wait in vain for a job that
        // never arrives.
        QX_FindJobJACDatailController *detail = openRow();
        EXPECT_EQ(takeNotice(), "数据连接失败，请稍后再试！");
        // The last case has status 1 and an object as its data, yet HTTP 500 rules it out. No
        // record may be kept from any of these replies, not even an empty one, since applying and
        // contact depend on there being none.
        EXPECT_FALSE(detail->jobEntity().has_value());
        EXPECT_TRUE(server_.waitUntilAllArrived());
        nav_->popToRootViewController(false);
        ui::spin();
    }
    // Fields of the wrong kind are stored as "".
    QJsonObject odd = jobDetail();
    odd["isCollect"] = 1;
    odd["recruitmentNumber"] = 3;
    odd["jobTitle"] = QJsonArray{1};
    // One odd field does not fail the whole reply: the detail still counts as loaded, and just the
    // values of the wrong kind are lost.
    QX_FindJobJACDatailController *detail = openLoaded(odd);
    EXPECT_EQ(detail->jobEntity()->isCollect, "");
    EXPECT_EQ(detail->jobEntity()->recruitmentNumber, "");
    EXPECT_EQ(detail->acnButtons()->collectBtn()->title(), "收藏") << "a number 1 is not collected";
}

}  // namespace
