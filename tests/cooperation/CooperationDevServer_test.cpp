// The development server's cooperation module as the cooperation service meets it: the cycle
// filter and the keyword, paging, a collection and an application seen on the next list, the
// saved description, and the jobs module's company details for the projects' companies.

#include "TestServer.h"
#include "Ui.h"
#include "cooperation/QX_CooperateServers.h"
#include "platform/foundation/Clock.h"
#include "tools/devserver/lib/CooperationData.h"
#include "tools/devserver/lib/DevPaths.h"
#include "tools/devserver/lib/DevSessions.h"
#include "tools/devserver/lib/JobData.h"

#include <gtest/gtest.h>

namespace {

// A Monday, early enough that a release at 07:00 has already happened that day. The client clock
// and both server modules get this same instant, so they agree on what today is.
const QDateTime kCoopNow(QDate(2026, 3, 9), QTime(8, 0, 5));

// Both data modules share one DevSessions and are installed in the same TestServer. Members are
// destroyed in reverse order, so the modules go before the sessions and the server they were built
// on.
class CooperationDevServerTest : public ::testing::Test {
protected:
    // The 36 given to CooperationData is the total the unfiltered list must reach in the paging
    // test, so changing it means changing the table of cases too.
    void SetUp() override {
        Clock::setNow(kCoopNow);
        sessions_ = std::make_shared<DevSessions>(devServerDataDir());
        data_ = std::make_unique<CooperationData>(sessions_, 36, [] { return kCoopNow; });
        data_->install(server_.server());
        jobs_ = std::make_unique<JobData>(sessions_, devReferenceDatabasePath(), 24, [] { return kCoopNow; });
        jobs_->install(server_.server());
    }
    void TearDown() override { Clock::useSystemClock(); }

    QString base() const { return server_.moduleUrl("lomira-cooperation-mobile2"); }
    // Turns the asynchronous request into a plain call. The callbacks write to locals, which is
    // why it waits for one of them before returning. A failed request also returns an empty list,
    // since the failure callback only ends the wait.
    QList<QX_CooperateEntity> list(const QString &url) {
        QList<QX_CooperateEntity> rows;
        bool done = false;
        servers_.requestCooperateListDateWithURL(
            url,
            [&](const QList<QX_CooperateEntity> &records) {
                rows = records;
                done = true;
            },
            [&] { done = true; });
        EXPECT_TRUE(ui::waitFor([&] { return done; }, 5000, "list"));
        return rows;
    }
    // True only when the success callback ran; the failure text is dropped. The endpoint is joined
    // to base() with nothing between, so callers may pass a trailing "?".
    bool post(const QString &endpoint, const QX_FormParameters &form) {
        bool ok = false;
        bool done = false;
        servers_.upLoadCollectionCooperateCommpanyDetailDateWithURL(
            base() + endpoint, form,
            [&](const QJsonObject &) {
                ok = true;
                done = true;
            },
            [&](const QString &) { done = true; });
        EXPECT_TRUE(ui::waitFor([&] { return done; }, 5000, "post"));
        return ok;
    }

    TestServer server_;
    QX_CooperateServers servers_;
    std::shared_ptr<DevSessions> sessions_;
    std::unique_ptr<CooperationData> data_;
    std::unique_ptr<JobData> jobs_;
};

TEST_F(CooperationDevServerTest, CycleKeywordAndPaging) {
    // The four cycles "1" to "4" split the 36 projects evenly, 4 × 9. Both "0" and "9" must leave
    // the list unfiltered.
    const struct {
        const char *cycle;
        int total;
    } cases[] = {{"0", 36}, {"1", 9}, {"2", 9}, {"3", 9}, {"4", 9}, {"9", 36}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cycle);
        int seen = 0;
        // Five pages are one more than 36 rows need: 10 + 10 + 10 + 6 + 0. A server that ignored
        // the page number would give 5 × 10 = 50 and fail the total.
        for (int page = 1; page <= 5; ++page) {
            const QList<QX_CooperateEntity> rows =
                list(QX_CooperateServers::projectListUrl(base(), "10001", "", QString::fromLatin1(c.cycle), page));
            EXPECT_LE(rows.size(), 10);
            seen += int(rows.size());
        }
        EXPECT_EQ(seen, c.total);
    }
    // The totals alone would not show that the right rows were picked, so one cycle is checked by
    // its text. The list must not be empty, or the loop would check nothing.
    const QList<QX_CooperateEntity> six = list(QX_CooperateServers::projectListUrl(base(), "10001", "", "2", 1));
    ASSERT_FALSE(six.isEmpty());
    for (const QX_CooperateEntity &row : six) {
        EXPECT_EQ(row.projectCycle, "6个月");
    }
    // Cycle "0" keeps the filter out of the way, so only the keyword decides these three rows.
    const QList<QX_CooperateEntity> found = list(QX_CooperateServers::projectListUrl(base(), "10001", "灌溉", "0", 1));
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found.first().projectName, "智能灌溉系统");
    EXPECT_EQ(found.first().releaseTime, "07:00");  // today's, shown by its time
    // Read straight from the module's own records instead of through a request.
    EXPECT_EQ(std::count_if(data_->projects().begin(), data_->projects().end(),
                            [](const CooperationData::Project &p) { return p.overdue; }),
              1);
}

// The steps build on each other: project 3004 is collected, applied for and then described, and it
// must still be in the collection at the end, where its company is looked up.
TEST_F(CooperationDevServerTest, CollectionsApplicationsAndDescriptions) {
    const QString collected = QX_CooperateServers::userListUrl(base(), "querycollect.json", "10001", 1);
    EXPECT_TRUE(list(collected).isEmpty());
    EXPECT_TRUE(post("addcollect.json", QX_CooperateServers::projectForm("10001", "3004")));
    EXPECT_TRUE(post("addcollect.json", QX_CooperateServers::projectForm("10001", "3002")));
    QList<QX_CooperateEntity> rows = list(collected);
    // Project 3002 was added last and is expected first.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.first().projectId, "3002");
    EXPECT_EQ(rows.first().isCollect, "1");
    // Collections belong to a user, so what 10001 collected must not appear for 10002.
    EXPECT_TRUE(list(QX_CooperateServers::userListUrl(base(), "querycollect.json", "10002", 1)).isEmpty());
    EXPECT_TRUE(post("delcollect.json", QX_CooperateServers::projectForm("10001", "3002")));
    rows = list(collected);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().projectId, "3004");
    // Collecting project 999 must end in the failure callback.
    EXPECT_FALSE(post("addcollect.json", QX_CooperateServers::projectForm("10001", "999")));

    EXPECT_TRUE(post("addapplynew.json?", QX_CooperateServers::projectForm("10001", "3004")));
    // A second application for the same project is refused, and the list below must still hold one
    // entry.
    EXPECT_FALSE(post("addapplynew.json?", QX_CooperateServers::projectForm("10001", "3004")));
    ASSERT_EQ(list(QX_CooperateServers::userListUrl(base(), "queryapply.json", "10001", 1)).size(), 1);

    QX_FormParameters form = QX_CooperateServers::projectForm("10001", "3004");
    // The spaces at both ends are deliberate: the description must come back exactly as sent,
    // untrimmed.
    form.append("supplement", " 三个月 ");
    EXPECT_TRUE(post("updateprojectsupplement.json?", form));
    QString supplement;
    bool done = false;
    servers_.requestApplyMessageWithURL(
        QX_CooperateServers::supplementUrl(base(), "10001", "3004"),
        [&](const QJsonObject &data) {
            supplement = data.value("supplement").toString();
            done = true;
        },
        [&] { done = true; });
    ASSERT_TRUE(ui::waitFor([&] { return done; }));
    EXPECT_EQ(supplement, " 三个月 ");

    // The company of a project is one of the jobs module's, with both telephone keys.
    bool companyDone = false;
    QX_CooperateEntity company;
    // The rows still come from the last read of the collection, so this is the company of project
    // 3004. The id was issued by the cooperation module and is resolved by the jobs module, which
    // ties the two data sets together. On failure the entity stays as constructed and the name
    // check below fails.
    servers_.requestCooperateCommpanyDetailDateWithURL(
        QX_CooperateServers::companyDetailsUrl(server_.moduleUrl("lomira-hr-mobile2"), rows.first().companyId),
        [&](const QList<QX_CooperateEntity> &records) {
            company = records.first();
            companyDone = true;
        },
        [&] { companyDone = true; });
    ASSERT_TRUE(ui::waitFor([&] { return companyDone; }));
    EXPECT_EQ(company.companyName, "丝路物流集团");
    EXPECT_FALSE(company.contactTelephone.isEmpty());
}

}  // namespace
