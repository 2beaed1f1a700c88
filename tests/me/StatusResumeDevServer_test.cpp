// The resume of the development run against the statuses and tags the personal module holds:
// each sample account's resume shows its own studies, trainings and work (those it keeps out of
// the resume left out) and its tags whole, "#" and all; a study added through "去自信完善" is in
// the resume when the editor comes back.

#include "StatusFixture.h"
#include "ScrollGestures.h"

#include "core/QX_ModuleTable.h"
#include "jobs/QX_FindJobEditMyResumeController.h"
#include "jobs/QX_FindJobEditMyResumeTableView.h"
#include "jobs/QX_FindJobMySkillsAndMyHobbyView.h"
#include "me/status/QX_EducationController.h"
#include "me/status/QX_StatesController.h"
#include "tools/devserver/lib/DevPaths.h"
#include "tools/devserver/lib/DevSessions.h"
#include "tools/devserver/lib/FileStore.h"
#include "tools/devserver/lib/HonourData.h"
#include "tools/devserver/lib/JobData.h"
#include "tools/devserver/lib/PersonalData.h"
#include "tools/devserver/lib/ResumeSource.h"
#include "tools/devserver/lib/StatusData.h"
#include "tools/devserver/lib/TagPointsData.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using namespace statustest;

// Checks that the resume is put together from the same status and tag data that the personal
// screens change. All the data objects sit on one loopback server, and the job data reads the
// others through a resume source. Tests open the resume editor, scroll its rows into view and
// compare the visible texts, or ask the job data for the resume JSON directly. The last test goes
// the whole way round: from the resume to the timeline, through the study editor, and back to a
// reloaded resume.
const QString kHr = QStringLiteral("lomira-hr-mobile2");
const QString kResumeCert10001 = QStringLiteral("dev-cert-10001-7f3a9c2e5b8d4e61");
const QString kResumeCert10002 = QStringLiteral("dev-cert-10002-2c81e4d07a9f5b36");

class StatusResumeDevServerTest : public StatusTest {
protected:
    // The data objects go onto the server before any screen opens, and the resume source is set
    // before the job data is installed. Account 10001 is signed in by default; a test may switch
    // with signIn.
    void SetUp() override {
        StatusTest::SetUp();
        // Both modules lead to the same loopback server, so the job requests and the personal ones
        // reach the data objects installed below.
        ASSERT_TRUE(QX_ModuleTable::write({{kPersonalModule, server_.moduleUrl(kPersonalModule)},
                                           {kHr, server_.moduleUrl(kHr)}}));
        files_.install(server_.server());
        personal_.install(server_.server());
        honours_.install(server_.server());
        tags_.install(server_.server());
        statuses_.install(server_.server());
        // As the development server wires its resume.
        jobs_.setResumeSource(resumeSourceOf(personal_, honours_, tags_, statuses_));
        jobs_.install(server_.server());
        signIn("10001", kResumeCert10001);
    }
    // Changes the id and the certificate together, because the server refuses a form whose user
    // differs from the certificate's.
    void signIn(const QString &user, const QString &cert) {
        session_->idUser = user;
        UserDefaults::standard().setString("cert", cert);
    }

    // Pushes a new editor for the user's own resume and returns it once loaded. The root screen is
    // made only when there is no window, so a test that wants a fresh start must delete window_
    // and set it to null. A failed wait is recorded, but the editor is still returned.
    QX_FindJobEditMyResumeController *openEditor() {
        if (!window_) {
            show(new ViewController);
        }
        auto *editor = new QX_FindJobEditMyResumeController;
        // Set before the push, so the screen already has its type when it appears.
        editor->editType = QX_FindJobEditMyResumeController::kOwnResume;
        nav_->pushViewController(editor, false);
        ui::spin();
        EXPECT_TRUE(waitForResume(editor));
        return editor;
    }
    bool waitForResume(QX_FindJobEditMyResumeController *editor) {
        return ui::waitFor(
            [editor] {
                // Two conditions: the study list has a value, even an empty one, and the loading
                // view is absent or has stopped. Checking the loading view alone could pass before
                // the answer has arrived.
                return editor->editEntity().educationLists.has_value() &&
                       (!editor->viewDataLoading() || !editor->viewDataLoading()->isAnimating());
            },
            5000, "resume shown");
    }
    // The texts the rows of a section show, scrolled into view one after another.
    static QStringList rowTexts(QX_FindJobEditMyResumeController *editor, int section) {
        QX_FindJobEditMyResumeTableView *list = editor->editTableView();
        QStringList texts;
        // Rows are found by object name: for section 2 the pattern matches "row2_0" and "row2_1".
        // The anchors keep out longer names such as "row12_0".
        const QRegularExpression name(QStringLiteral("^row%1_\\d+$").arg(section));
        for (QPushButton *row : list->findChildren<QPushButton *>(name)) {
            ui::scrollIntoView(row);
            ui::spin();
            QStringList labels;
            for (QLabel *label : row->findChildren<QLabel *>()) {
                // isVisible stays true for a label scrolled out of sight, while visibleRegion is
                // clipped by the parents and is then empty. That is why each row is scrolled into
                // view before its labels are read.
                if (label->isVisible() && !label->visibleRegion().isEmpty()) {
                    labels << label->text();
                }
            }
            // One string per row, for example "2026-03-06 新东方西安学校" from a date label and a name
            // label.
            texts << labels.join(QLatin1Char(' '));
        }
        return texts;
    }
    // The tags the skill and hobby sections show, scrolled into view.
    static QStringList tagRows(QX_FindJobEditMyResumeController *editor) {
        QX_FindJobEditMyResumeTableView *list = editor->editTableView();
        QStringList tags;
        // Gives one string per tag view, and the test expects the skills first and the hobbies
        // second. Tags are joined with commas, as in "篮球,吉他,长跑,围棋".
        for (auto *view : list->findChildren<QX_FindJobMySkillsAndMyHobbyView *>()) {
            ui::scrollIntoView(view);
            ui::spin();
            QStringList shown;
            for (QPushButton *tag : view->tagButtons()) {
                if (tag && tag->isVisible()) {
                    shown << tag->text();
                }
            }
            tags << shown.join(QLatin1Char(','));
        }
        return tags;
    }

    // The order of these members matters: each is built from those above it. sessions_ is shared
    // by all the data objects, and files_ lies in the temporary folder and is lent by pointer to
    // personal_ and honours_, so it must outlive them.
    std::shared_ptr<DevSessions> sessions_ = std::make_shared<DevSessions>(devServerDataDir());
    QTemporaryDir folder_;
    FileStore files_{folder_.path(), sessions_};
    PersonalData personal_{devServerDataDir(), sessions_, &files_, devReferenceDatabasePath()};
    HonourData honours_{devServerDataDir(), sessions_, &files_};
    TagPointsData tags_{devServerDataDir(), sessions_};
    StatusData statuses_{devServerDataDir(), sessions_, QDate(2026, 3, 9)};
    // The clock is fixed to the same day that statuses_ uses, so the job data and the statuses
    // agree on what today is.
    JobData jobs_{sessions_, devReferenceDatabasePath(), 30, [] { return QDateTime(QDate(2026, 3, 9), QTime(8, 0, 5)); }};
};

// Newest first; the part-time post of the first account and the training of the second are kept
// out of the resume.
TEST_F(StatusResumeDevServerTest, EachAccountsResumeIsItsOwnStatusesAndTags) {
    // The texts expected for each account. Trainings share the education section with studies: the
    // first account's 2026-03-06 row is a training, the 2023-09-21 row a study.
    const struct {
        QString user;
        QString cert;
        QStringList education;
        QStringList work;
        QStringList tags;  // skills, then hobbies
    } accounts[] = {
        {"10001", kResumeCert10001, {"2026-03-06 新东方西安学校", "2023-09-21 西安交通大学"},
         {"2025-08-21 西安软件园科技有限公司"}, {"C++,Qt,数据结构,英语六级,摄影,C#入门", "篮球,吉他,长跑,围棋"}},
        {"10002", kResumeCert10002, {"2022-11-25 西北工业大学"}, {"2026-03-04 西北工业大学"},
         {"会计,Excel,普通话二甲", "羽毛球,读书,旅行"}},
    };
    for (const auto &account : accounts) {
        SCOPED_TRACE(account.user.toStdString());
        signIn(account.user, account.cert);
        QX_FindJobEditMyResumeController *editor = openEditor();
        // Section 2 holds studies and trainings, section 3 the work.
        EXPECT_EQ(rowTexts(editor, 2), account.education);
        EXPECT_EQ(rowTexts(editor, 3), account.work);
        EXPECT_EQ(tagRows(editor), account.tags);
        ui::screenshot(QStringLiteral("resume-devserver-") + account.user);
        // Clears the screens of this account, so that openEditor builds a new root for the next
        // one and no widget of the old resume is left to be found. The null is needed because
        // openEditor tests the pointer.
        delete window_;
        window_ = nullptr;
        ui::spin();
    }
}

// The resume's evaluation, work and experience keys as the preview reads them.
TEST_F(StatusResumeDevServerTest, TheStatusDetailsGoIntoTheResumeItems) {
    // Taken straight from the data object, without a screen or a request, to see keys the editor's
    // rows do not show.
    const QJsonObject resume = jobs_.resume(QStringLiteral("10001"));
    // Newest first: index 0 is the training of 2026-03-06 and index 1 the study of 2023-09-21.
    const QJsonObject study = resume.value("educationList").toArray().at(1).toObject();
    EXPECT_EQ(study.value("school").toString(), "西安交通大学");
    EXPECT_EQ(study.value("specialty").toString(), "软件工程");
    EXPECT_EQ(study.value("evaluation").toString(), "3") << "大学本科, the third level";
    EXPECT_EQ(study.value("statusCategory").toString(), "1");
    const QJsonObject training = resume.value("educationList").toArray().at(0).toObject();
    EXPECT_EQ(training.value("statusCategory").toString(), "2");
    EXPECT_EQ(training.value("trainContent").toString(), "听说读写四项强化\n每周两次模考");
    const QJsonArray work = resume.value("workExperienceList").toArray();
    // One item, as the part-time job is kept out of the resume; the check also guards the first()
    // that follows.
    ASSERT_EQ(work.size(), 1);
    const QJsonObject job = work.first().toObject();
    EXPECT_EQ(job.value("statusCategory").toString(), "3");
    EXPECT_EQ(job.value("company").toString(), "西安软件园科技有限公司");
    EXPECT_EQ(job.value("industryDirection").toString(), "互联网/IT");
    EXPECT_EQ(job.value("department").toString(), "移动开发部");
    EXPECT_EQ(job.value("postOffice").toString(), "客户端工程师");
    EXPECT_EQ(job.value("responsibilities").toString(), "负责校园应用的客户端开发与发布");
    // The experiences become one string, each as its date, a space and its content, joined with
    // "<br/>" and here the older one first.
    EXPECT_EQ(job.value("experience").toString(), "2025-09-10 完成课表模块的重构<br/>2026-01-08 上线消息推送与离线缓存");
    // The item carries the id of the status it came from; index 2 is the full-time job, after the
    // part-time job and the training.
    EXPECT_EQ(job.value("vitaeId").toString(), statuses_.statuses("10001").at(2).id);
}

TEST_F(StatusResumeDevServerTest, AStudyAddedThroughTheTimelineIsInTheResumeAtOnce) {
    QX_FindJobEditMyResumeController *editor = openEditor();
    QWidget *header = editor->editTableView()->findChild<QWidget *>(QStringLiteral("sectionHeader2"));
    ASSERT_NE(header, nullptr);
    ui::scrollIntoView(header);
    ui::spin();
    // The link is hit by position, 20 from the header's right edge and 22 down: in a header 375
    // wide, that is the point (355, 22).
    ASSERT_TRUE(ui::tap(header, QPoint(header->width() - 20, 22)));  // "去自信完善"
    ASSERT_TRUE(ui::waitFor([&] { return qobject_cast<QX_StatesController *>(nav_->topViewController()); }, 5000,
                            "timeline"));
    auto *timeline = qobject_cast<QX_StatesController *>(nav_->topViewController());
    // The list and its loading view must have settled before the add button is tapped.
    waitUntilLoaded(timeline);
    ASSERT_TRUE(ui::tap(timeline->statesView()->stateAddBtn()));
    ui::spin();
    ASSERT_TRUE(ui::tapAlertAction("学历教育"));
    ui::spin();
    auto *form = qobject_cast<QX_EducationController *>(nav_->topViewController());
    ASSERT_NE(form, nullptr);
    QX_EducationStatesView *rows = form->eduView();
    rows->setText(QX_EducationStatesView::Time, "2024-09-01");
    rows->setText(QX_EducationStatesView::School, "西北工业大学");
    // Filled in because the resume's "specialty" is compared with it at the end.
    rows->setText(QX_EducationStatesView::Profession, "计算机技术");
    rows->setText(QX_EducationStatesView::ClassName, "研21");
    rows->setText(QX_EducationStatesView::StudentNo, "2024001");
    rows->setText(QX_EducationStatesView::PostLevel, "硕士研究生");
    ASSERT_TRUE(tapSave());
    ui::spin();
    ASSERT_TRUE(ui::tapAlertAction("确定"));
    // Compares the pointer, so it must be the very timeline opened before and not another one.
    ASSERT_TRUE(ui::waitFor([&] { return nav_->topViewController() == timeline; }, 5000, "back on the timeline"));
    ASSERT_TRUE(ui::waitFor([&] { return timeline->statesView()->stateArray().size() == 5; }, 5000, "timeline reloaded"));
    waitUntilLoaded(timeline);
    ASSERT_TRUE(ui::tap(QStringLiteral("backBgBtn")));
    ASSERT_TRUE(ui::waitFor([&] { return nav_->topViewController() == editor; }, 5000, "back on the resume"));
    // Two entries before, the training and the study, and three with the new one. The optional can
    // be read without a check because openEditor waited until it had a value.
    ASSERT_TRUE(ui::waitFor([&] { return editor->editEntity().educationLists->size() == 3; }, 5000, "resume reloaded"));
    ui::spin();
    EXPECT_EQ(rowTexts(editor, 2),
              (QStringList{"2026-03-06 新东方西安学校", "2024-09-01 西北工业大学", "2023-09-21 西安交通大学"}));
    // The new study of 2024-09-01 now takes index 1 and moves the one of 2023-09-21 to index 2.
    const QJsonObject added = jobs_.resume(QStringLiteral("10001")).value("educationList").toArray().at(1).toObject();
    EXPECT_EQ(added.value("specialty").toString(), "计算机技术");
    // The resume has its own numbering of levels: the same 硕士研究生 that the status stores as "14" is
    // "2" here.
    EXPECT_EQ(added.value("evaluation").toString(), "2") << "硕士研究生, the second level";
    ui::screenshot(QStringLiteral("resume-devserver-added-study"));
}

}  // namespace
