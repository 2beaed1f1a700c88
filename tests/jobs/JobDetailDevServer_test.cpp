// The development server's side of the job detail, the records, shielding and the resume: the
// screens against JobData as the app meets it, the session binding the user, and the resume
// assembled from the personal module with positions of the reference lists, not codes.

#include "JobDetailFixture.h"
#include "ScrollGestures.h"

#include "app/QX_AppRoutes.h"
#include "core/QX_AppRouteTable.h"
#include "jobs/QX_FindJobCollectionListController.h"
#include "jobs/QX_FindJobJACDatailController.h"
#include "jobs/QX_FindJobServers.h"
#include "platform/foundation/UserDefaults.h"
#include "tools/devserver/lib/DevPaths.h"
#include "tools/devserver/lib/DevSessions.h"
#include "tools/devserver/lib/JobData.h"
#include "jobs/QX_FindJobEditMyResumeController.h"
#include "jobs/QX_FindJobEditMyResumeTableView.h"

#include <QFile>
#include <QJsonDocument>

namespace {

// Handed to the job data as its clock, so answers that depend on the time do not change from run
// to run.
const QDateTime kDevNow(QDate(2026, 3, 9), QTime(8, 0, 5));

// Runs the real screens and the real client service against JobData on the loopback server. One
// session ties the token "cert-12" to user 12, and that user is who the server takes the app to
// be.
class JobDetailDevServerTest : public JobDetailFixture {
protected:
    void SetUp() override {
        JobDetailFixture::SetUp();
        sessions_ = std::make_shared<DevSessions>(devServerDataDir());
        sessions_->add(QStringLiteral("cert-12"), QStringLiteral("12"));
        // The app's stored token must be the same text as the one added to the sessions above,
        // otherwise the server could not tell that user 12 is asking.
        UserDefaults::standard().setObject(QStringLiteral("cert"), QStringLiteral("cert-12"));
        jobs_ = std::make_unique<JobData>(sessions_, devReferenceDatabasePath(), 300, [] { return kDevNow; });
        // Stands in for the personal module. It gives the same person for whichever user id is
        // asked, with codes such as "03" and "21" where the resume has to show positions. No sex
        // is given, and the test of the incomplete resume depends on that.
        jobs_->setResumeSource([](const QString &userId) {
            JobData::ResumeInputs inputs;
            inputs.personal = QJsonObject{{"userId", userId},          {"fullName", "林晓"},
                                          {"politicalStatus", "03"},   {"highestEducation", "21"},
                                          {"highestEducationName", "大学本科"}, {"maritalStatus", "2"},
                                          {"liveAreaName", "北京市市辖区海淀区"}};
            inputs.skills = QStringList{"C++", "Qt"};
            // One study entry, which becomes the single row of the resume's educationList.
            StatusData::Status study;
            study.id = "1";
            study.kind = "1";
            study.time = "2016-09-01";
            study.detail = QJsonObject{{"name", "西北大学"}, {"professional", "软件工程"}, {"postLevel", "21"}};
            inputs.statuses = {study};
            inputs.honours = QJsonArray{QJsonObject{{"grantId", "7"}, {"grantName", "优秀毕业生"},
                                                    {"grantPicList", QJsonArray{QJsonObject{{"grantPic", "http://127.0.0.1/p.png"}}}}}};
            return inputs;
        });
        jobs_->install(server_.server());
    }
    void TearDown() override {
        // The stored defaults outlive the fixture object, so the token is removed before the base
        // class cleans up.
        UserDefaults::standard().removeObjectForKey(QStringLiteral("cert"));
        JobDetailFixture::TearDown();
    }
    // Opens a job as a tap on a list row would, with only the two ids filled in. It returns once
    // both the job and its company have arrived, so a caller can read either without waiting
    // again.
    QX_FindJobJACDatailController *openJob(const QString &jobId, const QString &companyId) {
        auto *detail = new QX_FindJobJACDatailController;
        QX_FindJobEntity row;
        row.jobId = jobId;
        row.companyId = companyId;
        detail->setEntity(row);
        push(detail);
        EXPECT_TRUE(ui::waitFor([&] { return detail->jobEntity() && detail->companyFlage(); }));
        waitHandled();
        return detail;
    }

    // Declared before the job data that uses it. Members are destroyed in reverse order, so the
    // job data goes first.
    std::shared_ptr<DevSessions> sessions_;
    std::unique_ptr<JobData> jobs_;
};

TEST_F(JobDetailDevServerTest, TheResumeShowsPositionsNotCodes) {
    const QJsonObject resume = jobs_->resume(QStringLiteral("12"));
    // Positions count from one and are texts: code "03" is the third entry and becomes "3".
    EXPECT_EQ(resume.value("spinfoBean").toObject().value("politicalName").toString(), "3") << "03 is the third";
    ASSERT_EQ(resume.value("educationList").toArray().size(), 1);
    EXPECT_EQ(resume.value("educationList").toArray().first().toObject().value("evaluation").toString(), "3")
        << "21 is the third level";
    // A code that the reference list does not hold gives an empty position, not the code itself.
    EXPECT_EQ(jobs_->referencePosition("com_brevanto_mobile_personal_bean_politics", "99"), "");
    EXPECT_EQ(resume.value("skillStrs").toString(), "C++,Qt");
    EXPECT_EQ(resume.value("favoriteStrs").toString(), "");
    // The picture sits inside grantPicList in the source but directly on the honour in the resume.
    EXPECT_EQ(resume.value("honorPraiseList").toArray().first().toObject().value("picPath").toString(),
              "http://127.0.0.1/p.png");

    // As the preview reads it.
    QX_FindJobServers servers;
    QX_FindJobPreviewSections sections;
    bool done = false;
    // The failure callback also ends the wait. A refused request then shows as empty sections in
    // the check below, not as a timeout.
    servers.requestFindJobPreviewMyResumeDateWithURL(
        QX_FindJobServers::userListUrl(server_.moduleUrl(kHrModule), "queryownresume.json", "12"),
        [&](const QX_FindJobPreviewSections &s) {
            sections = s;
            done = true;
        },
        [&] { done = true; });
    ASSERT_TRUE(ui::waitFor([&] { return done; }));
    ASSERT_FALSE(sections.isEmpty());
    // Follows the political status all the way: code "03" becomes position "3" on the server, and
    // the preview turns that back into 共青团员.
    EXPECT_EQ(sections.value("个人信息").first().lines.at(1).second, "未婚 | 大学本科 | 共青团员");
    // The placeholder 市辖区 is taken out of "北京市市辖区海淀区", while the city keeps its 市.
    EXPECT_EQ(sections.value("个人信息").first().lines.at(3).second, "北京市海淀区");
    EXPECT_EQ(sections.value("教育经历").first().lines.at(3).second, "大学本科");
}

TEST_F(JobDetailDevServerTest, ADetailWithItsCompanyCollectedAndFoundUnderTheCollections) {
    // Job 20001 names the second sample account as recruiter; 20002 names none.
    QX_FindJobJACDatailController *detail = openJob("20001", "501");
    EXPECT_EQ(detail->jobEntity()->userId, "10002");
    EXPECT_EQ(detail->backScrollView()->companyDetailView()->jobsDataArr().size(), 25);
    ASSERT_TRUE(ui::tap(detail->acnButtons()->collectBtn()));
    EXPECT_EQ(takeNotice(), "收藏成功");
    EXPECT_EQ(detail->acnButtons()->collectBtn()->title(), "取消收藏");
    QX_FindJobJACDatailController *other = openJob("20002", "502");
    EXPECT_EQ(other->jobEntity()->userId, "");
    // A job without a recruiter's account still has a telephone number for the company.
    EXPECT_FALSE(other->jobEntity()->companyTel.isEmpty());
    // The screens opened so far are left here, and their pointers are not used again below.
    nav_->popToRootViewController(false);
    ui::spin();

    auto *collection = new QX_FindJobCollectionListController;
    push(collection);
    // Exactly one row: 20001 was collected by the tap, 20002 was only looked at.
    ASSERT_TRUE(ui::waitFor([&] { return collection->listTableView()->dataSourceArray().size() == 1; }));
    EXPECT_EQ(collection->listTableView()->dataSourceArray().first().jobId, "20001");
    // A new screen starts without the state of the earlier one, so its collected mark shows that
    // the server kept the collection.
    QX_FindJobJACDatailController *again = openJob("20001", "501");
    EXPECT_TRUE(again->isCellected());
}

TEST_F(JobDetailDevServerTest, TheSessionNamesTheUser) {
    // Another user's collections, shields and resume are refused for this session.
    QX_FindJobServers servers;
    bool failed = false;
    bool done = false;
    // The form names user 10002 while the session belongs to user 12. The server must go by the
    // session and refuse.
    servers.upLoadFindJobJACDatailDateWithURL(server_.moduleUrl(kHrModule) + "addjoborcollection.json",
                                              QX_FindJobServers::collectionForm("10002", "20001", "2"),
                                              [&](const QString &) { done = true; },
                                              [&] {
                                                  failed = true;
                                                  done = true;
                                              });
    ASSERT_TRUE(ui::waitFor([&] { return done; }));
    EXPECT_TRUE(failed);
    for (const char *endpoint : {"queryshield.json", "querycollection.json", "queryownresume.json"}) {
        SCOPED_TRACE(endpoint);
        // Both flags are cleared on each pass. A done left over from the pass before would end the
        // wait at once, and an old failure would count for the new endpoint.
        done = false;
        failed = false;
        // The job list request serves for all three endpoints, the resume included, because only
        // success or failure is looked at, not the rows.
        servers.requestFindJobApplyListWithURL(
            QX_FindJobServers::userListUrl(server_.moduleUrl(kHrModule), endpoint, "10002"),
            [&](const QList<QX_FindJobEntity> &) { done = true; },
            [&] {
                failed = true;
                done = true;
            });
        ASSERT_TRUE(ui::waitFor([&] { return done; }));
        EXPECT_TRUE(failed);
    }
}

TEST_F(JobDetailDevServerTest, TheSampleAdvertOpensAJobThatExists) {
    QFile adverts(devServerDataDir() + "/lomira-entry-mobile/queryadvertisement.json");
    ASSERT_TRUE(adverts.open(QIODevice::ReadOnly));
    QString route;
    // Goes through all adverts and keeps the last link that names the job detail screen.
    for (const QJsonValue &advert : QJsonDocument::fromJson(adverts.readAll()).object().value("data").toArray()) {
        const QString link = advert.toObject().value("linkUrl").toString();
        if (link.contains("QX_FindJobJACDatailController")) {
            route = link;
        }
    }
    ASSERT_FALSE(route.isEmpty());
    // The routes must be registered before the address is looked up in the table.
    QX_AppRoutes::registerAll();
    // The cast gives null when the route leads to another kind of screen, so the check below
    // covers that as well as no screen at all.
    auto *detail = qobject_cast<QX_FindJobJACDatailController *>(QX_AppRouteTable::screenForRouteAddress(route));
    ASSERT_NE(detail, nullptr);
    push(detail);
    ASSERT_TRUE(ui::waitFor([&] { return detail->jobEntity() && detail->companyFlage(); }));
    // No entity is set by hand here: the job and company ids have to come out of the route
    // address, and the server must know both.
    EXPECT_EQ(detail->jobEntity()->jobId, "20004");
    EXPECT_EQ(detail->jobEntity()->companyId, "504");
    EXPECT_FALSE(detail->backScrollView()->companyDetailView()->jobsDataArr().isEmpty());
}

TEST_F(JobDetailDevServerTest, AnIncompleteResumeFailsTheCheckAndAnApplicationMarksTheJobApplied) {
    // The sample resume of user 12 has no sex: the check stops the application.
    auto *editor = new QX_FindJobEditMyResumeController;
    // The type and the job id are set before the screen is pushed, so it opens as an application
    // for that job and not as a plain edit.
    editor->editType = QX_FindJobEditMyResumeController::kJobApplication;
    editor->jobId = "20001";
    push(editor);
    // Waits for the text of the resume and for the loading cover to go, since a cover still lying
    // over the screen could take the tap meant for the button.
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleTexts().contains("西北大学") && !ui::find<QPushButton>("loadingCover"); }));
    auto *confirm = editor->editTableView()->findChild<QPushButton *>("ensureButton");
    ui::scrollIntoView(confirm);
    ASSERT_TRUE(ui::tap(confirm));
    EXPECT_EQ(takeNotice(), "简历中性别信息不完善,请尽快完善!");
    // Lets requests under way finish first. Without it the empty list below could just mean that
    // one had not arrived yet.
    waitHandled();
    EXPECT_TRUE(sent("addjoborcollection.json").isEmpty());

    // An application through the endpoint marks the job applied for the next detail.
    QX_FindJobServers servers;
    bool done = false;
    // The last argument of the form tells the actions apart: "3" applies for the job, where "2" in
    // the collection form above collects it. No failure callback is given, so a refusal shows as
    // the wait running out.
    servers.upLoadFindJobApplicationWithURL(server_.moduleUrl(kHrModule) + "addjoborcollection.json",
                                            QX_FindJobServers::collectionForm("12", "20001", "3"),
                                            [&](const QString &) { done = true; }, {});
    ASSERT_TRUE(ui::waitFor([&] { return done; }));
    QX_FindJobJACDatailController *detail = openJob("20001", "501");
    EXPECT_EQ(detail->jobEntity()->isDelivery, "1");
    EXPECT_EQ(detail->acnButtons()->applBtn()->title(), "已申请");
}

TEST_F(JobDetailDevServerTest, TheIntentionIsSavedAsNamesAndTheSwitchKept) {
    // Holds both when the key is missing and when it is there without an object; either way user
    // 12 has no intention yet.
    EXPECT_FALSE(jobs_->resume("12").contains("jobBean") && jobs_->resume("12").value("jobBean").isObject());
    EXPECT_TRUE(jobs_->resume("10001").value("jobBean").isObject());
    QX_FindJobServers servers;
    bool done = false;
    // The client sends positions and codes, and the server stores names: jobType "0" becomes 全职,
    // money "4" becomes 8000-10000元 and place "6101" becomes 西安市. The industry codes stay as sent,
    // with their trailing comma, next to the joined names, which have none.
    servers.upLoadFindJobJobBeansWithURL(
        server_.moduleUrl(kHrModule) + "editjobintention.json",
        {{"userId", "12"}, {"intentionId", "9012"}, {"jobType", "0"}, {"money", "4"}, {"place", "6101"},
         {"industry", "101,105,"}, {"professionType", "10101,"}},
        [&](const QString &) { done = true; }, {});
    ASSERT_TRUE(ui::waitFor([&] { return done; }));
    EXPECT_EQ(jobs_->resume("12").value("jobBean").toObject(),
              (QJsonObject{{"jobType", "全职"}, {"money", "8000-10000元"}, {"place", "西安市"}, {"industry", "101,105,"},
                           {"industryName", "互联网/IT,教育/培训"}, {"job", "软件工程师"}}));
    done = false;
    QString msg;
    // Sending isOpen "0" hides the resume. The message is checked here, and the value is then read
    // back through another endpoint to show that it was kept.
    servers.upDateFindJobMyResumeIfPublicWithURL(server_.moduleUrl(kHrModule) + "isopenjob.json",
                                                 {{"userId", "12"}, {"isOpen", "0"}}, [&](const QString &m) {
                                                     msg = m;
                                                     done = true;
                                                 }, {});
    ASSERT_TRUE(ui::waitFor([&] { return done; }));
    EXPECT_EQ(msg, "简历已隐藏");
    // Cleared again, or the wait below would end before the answer has come.
    done = false;
    QString isOpen;
    servers.requestFindJobMyResumeIfPublicWithURL(
        QX_FindJobServers::userListUrl(server_.moduleUrl(kHrModule), "queryjobintention.json", "12"),
        [&](const QString &value) {
            isOpen = value;
            done = true;
        }, {});
    ASSERT_TRUE(ui::waitFor([&] { return done; }));
    EXPECT_EQ(isOpen, "0");
}

}  // namespace
