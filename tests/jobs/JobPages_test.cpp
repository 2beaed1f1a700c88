// The job page and the company page on their own: the labelled lines, the benefit tags and their
// rows, line breaks in the texts, the records' filling rule and the company's job rows.

#include "JobDetailFixture.h"

#include "jobs/QX_FindJobCompanyDetailEntity.h"
#include "jobs/QX_FindJobCompanyDetailView.h"
#include "jobs/QX_FindJobJobDetailView.h"
#include "jobs/QX_FindJobPositionDetailEntity.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Checks the job page, the company page and the two detail records by filling them directly and
// reading labels, tag geometry and table cells back, with no server or navigation involved. The
// fixture freezes Clock at 9 March 2026, 08:00:05, because the cut of a collect time depends on
// whether it falls on the current day. The pages are locals of the test bodies, so they are
// destroyed before the 375 by 667 widget that parents them.
class JobPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::setNow(QDateTime(QDate(2026, 3, 9), QTime(8, 0, 5)));
        screen_ = std::make_unique<QWidget>();
        screen_->resize(375, 667);
        screen_->show();
    }
    void TearDown() override { Clock::useSystemClock(); }

    std::unique_ptr<QWidget> screen_;
};

TEST_F(JobPagesTest, TheLabelledLinesOfTheJobPage) {
    // Zero stands for an open number and gets no 人, a real count does, and an empty or blank value
    // leaves nothing after the colon.
    EXPECT_EQ(QX_FindJobJobDetailView::headCountText("0"), "招聘人数：若干");
    EXPECT_EQ(QX_FindJobJobDetailView::headCountText("3"), "招聘人数：3人");
    EXPECT_EQ(QX_FindJobJobDetailView::headCountText(""), "招聘人数：");
    EXPECT_EQ(QX_FindJobJobDetailView::headCountText(" "), "招聘人数：");
    EXPECT_EQ(QX_FindJobJobDetailView::salaryText("面议"), "面议");
    EXPECT_EQ(QX_FindJobJobDetailView::salaryText("3000-5000元"), "3000-5000元/月");

    QX_FindJobJobDetailView page(QRect(0, 0, 375, 559), screen_.get());
    page.show();
    EXPECT_EQ(page.recruitmentNumLabel()->text(), "招聘人数：") << "the empty layout";
    QX_FindJobPositionDetailEntity job;
    job.jobTitle = QStringLiteral("前端工程师");
    job.degree = QStringLiteral(" ");
    job.recruitmentNumber = QStringLiteral("0");
    // Two spellings of the break tag, one with the slash in front, must each become a newline,
    // giving three lines.
    job.responsibilities = QStringLiteral("设计<br/>编码</br>测试");
    job.requirements = QStringLiteral("熟悉Qt");
    page.setMessageWith(job);
    EXPECT_EQ(page.educationLabel()->text(), "不限");
    EXPECT_EQ(page.recruitmentNumLabel()->text(), "招聘人数：若干");
    EXPECT_EQ(page.responsibilityLabel()->text(), "设计\n编码\n测试");
    EXPECT_GT(page.responsibilityLabel()->height(), page.requestLabel()->height()) << "three lines against one";
    EXPECT_TRUE(page.benefitTags().isEmpty());
    EXPECT_EQ(page.responsibilityLabel()->textFormat(), Qt::PlainText) << "server text is never markup";
}

// Each case gets a fresh page, so no tags of an earlier record can remain. Items are split at
// commas, but an empty first item suppresses the whole block: ",双休" gives no tag and no heading
// although a second item follows.
TEST_F(JobPagesTest, BenefitTagsWrapToANewRow35Lower) {
    const struct {
        const char *name;
        QString benefits;
        int tags;
        int rows;
    } cases[] = {
        {"two short items on one row", "五险一金,双休", 2, 1},
        {"none", "", 0, 0},
        {"an empty first item", ",双休", 0, 0},
        {"enough to wrap", "五险一金,双休,带薪年假,年终奖金,定期体检,节日福利,员工旅游", 7, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QX_FindJobJobDetailView page(QRect(0, 0, 375, 559), screen_.get());
        page.show();
        QX_FindJobPositionDetailEntity job;
        job.otherBenefits = c.benefits;
        page.setMessageWith(job);
        ui::spin();
        const auto &tags = page.benefitTags();
        ASSERT_EQ(tags.size(), c.tags);
        // Collects the distinct tops in tag order, so index 0 is the first row and the size is the
        // row count: seven tags at two heights give 2.
        QList<int> tops;
        for (const auto &tag : tags) {
            if (!tops.contains(tag->y())) {
                tops << tag->y();
            }
            EXPECT_LE(tag->geometry().right(), 375);
            EXPECT_EQ(tag->height(), 30);
        }
        EXPECT_EQ(tops.size(), c.rows);
        if (c.rows == 2) {
            // With tags 30 high, a step of 35 leaves 5 between the rows.
            EXPECT_EQ(tops.at(1) - tops.at(0), 35);
            const auto wrapped = std::find_if(tags.begin(), tags.end(), [&](const auto &t) { return t->y() == tops.at(1); });
            EXPECT_EQ((*wrapped)->x(), 10);
        }
        if (c.tags > 0) {
            EXPECT_EQ(tags.first()->x(), 10);
            EXPECT_TRUE(ui::visibleTexts().contains("福利"));
        } else {
            EXPECT_FALSE(ui::visibleTexts().contains("福利"));
        }
        if (c.rows == 2) {
            ui::screenshot(QStringLiteral("job-page-benefit-rows"), &page);
        }
    }
}

TEST_F(JobPagesTest, TheRecordsStoreOnlyNonBlankTextsAndCutTheCollectTime) {
    // Only non-blank JSON strings are stored: the number 1, the single space and the null all end
    // up as empty texts.
    const QJsonObject reply{{"jobTitle", "前端"}, {"isCollect", 1},       {"degree", " "},
                            {"userId", QJsonValue()}, {"collectTime", "2026-03-09 14:25:00"},
                            {"createTime", "2026-03-01 09:00:00"}, {"unknown", "x"}};
    const auto job = QX_FindJobPositionDetailEntity::fromReply(reply);
    EXPECT_EQ(job.jobTitle, "前端");
    EXPECT_EQ(job.isCollect, "");
    EXPECT_EQ(job.degree, "");
    EXPECT_EQ(job.userId, "");
    EXPECT_EQ(job.collectTime, "14:25");
    EXPECT_EQ(job.createTime, "2026-03-01");
    // Today's full time is cut to hours and minutes, another day's to its date. A value too short
    // for that is kept whole, so "2026-03-09 14" stays as it is although the day is today.
    const struct {
        QString collectTime;
        QString stored;
    } cuts[] = {{"2026-03-08 14:25:00", "2026-03-08"}, {"2026-03-09 14", "2026-03-09 14"}, {"2026", "2026"},
                {"2026-03-09", "2026-03-09"}};
    for (const auto &c : cuts) {
        SCOPED_TRACE(c.collectTime.toStdString());
        EXPECT_EQ(QX_FindJobPositionDetailEntity::fromReply({{"collectTime", c.collectTime}}).collectTime, c.stored);
    }
    // The phone is read from its own key and contactTelephone does not replace it; the number 5 is
    // no string, so website stays empty.
    const auto company = QX_FindJobCompanyDetailEntity::fromReply(
        {{"phone", "029-1"}, {"website", 5}, {"companyName", "云启"}, {"contactTelephone", "x"}});
    EXPECT_EQ(company.phone, "029-1");
    EXPECT_EQ(company.website, "");
    EXPECT_EQ(company.companyName, "云启");
}

// Records the id of each job handed over, so a test can tell which row was tapped and how often.
class CompanyPageLog final : public QX_FindJobCompanyDetailViewDelegate {
public:
    void findJobCompanyDidSelectJob(const QX_FindJobEntity &job) override { jobs << job.jobId; }
    QStringList jobs;
};

TEST_F(JobPagesTest, TheCompanyBlockAndItsJobRows) {
    QX_FindJobCompanyDetailView page(QRect(0, 0, 375, 603), screen_.get());
    page.show();
    QX_FindJobCompanyDetailEntity company;
    company.companyName = QStringLiteral("西安云启科技有限公司");
    company.industry = QStringLiteral("计算机软件");
    company.companyStreets = QStringLiteral("西安市雁塔区科技路10号");
    company.companyProfile = QStringLiteral("专注物联网");
    page.setMessageWithEntity(company);
    // Unset fields keep their label with nothing behind it, and the street stands as its own text
    // after its label.
    EXPECT_EQ(page.blockTexts(),
              (QStringList{"西安云启科技有限公司", "行业：计算机软件", "性质：", "规模：", "电话：", "地址：",
                           "西安市雁塔区科技路10号", "网站：", "公司简介", "专注物联网", "招聘职位"}));
    QX_FindJobEntity first;
    first.jobId = QStringLiteral("801");
    first.jobTitle = QStringLiteral("测试工程师");
    // Both rows share one title, so only the id can tell them apart.
    QX_FindJobEntity second = first;
    second.jobId = QStringLiteral("802");
    page.setComJobsValue({first, second});
    ui::spin();
    EXPECT_EQ(page.tableView()->numberOfRows(0), 2);
    // Without a delegate a tap goes nowhere; with one it names the row.
    ASSERT_TRUE(ui::tap(page.tableView()->cellForRow({0, 1})));
    CompanyPageLog log;
    page.setDetailDelegate(&log);
    ASSERT_TRUE(ui::tap(page.tableView()->cellForRow({0, 1})));
    // A single entry also shows that the earlier tap was not delivered late.
    EXPECT_EQ(log.jobs, QStringList{"802"});
}

}  // namespace
