// The course detail screen as the user meets it: both requests at once, the course page's texts
// and stacking (with and without a trial video), the organisation page behind the title switch,
// the bar's booked and collected looks, booking and collecting with the flags turning only on an
// accepted answer, "reloadMyFindTrainData", contacting the organisation (chat or dial), and the
// trial video played full screen from its rewritten address.

#include "TrainFixture.h"
#include "TextFit.h"

#include "tests/support/DialPrompt.h"
#include "chat/QX_EMChatMessageController.h"
#include "tools/devserver/lib/DevPaths.h"
#include "platform/media/VideoPlayerController.h"
#include "platform/media/VideoPlayerView.h"
#include "training/QX_FIndTrainDetailViewCotroller.h"
#include "training/QX_FindTrainDetailOrgView.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_LabelView.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace {

using namespace traintest;

// Each key in `changes` overwrites the default under the same key or adds a new one, so a test
// names only what it varies. The defaults give a course neither booked nor collected, without a
// video, with contact 25 and a telephone number to fall back on.
QJsonObject detailCourseReply(const QJsonObject &changes = {}) {
    QJsonObject course{{"courseName", "初级会计实务"},
                       {"companyName", "西安启航培训学校"},
                       {"coursePrice", "1200"},
                       {"courseType", "职业技能"},
                       {"teacherName", "王老师"},
                       {"classType", "周末班"},
                       {"enrollment", "30"},
                       {"beginTime", "2026-04-01 09:00:00"},
                       {"classHour", "40"},
                       {"classroom", "雁塔区科技路10号三楼"},
                       {"courseDetail", "会计基础与实务操作，配套练习。"},
                       {"contactAccountId", "25"},
                       {"companyTel", "029-8888 1234"},
                       {"isEnroll", "0"},
                       {"isCollect", "0"},
                       {"collectId", ""},
                       {"videoPath", ""}};
    // The changes go in after the defaults; the other way round, the defaults would win.
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        course.insert(it.key(), it.value());
    }
    return course;
}

// Built like the course reply: the defaults fill every fact of the organisation page, and
// `changes` replaces single ones, for example an empty "website" or a null "companyProfile".
QJsonObject detailOrgReply(const QJsonObject &changes = {}) {
    QJsonObject org{{"companyName", "西安启航培训学校"},
                    {"industry", "教育培训"},
                    {"companyType", "民营"},
                    {"companySize", "50-99人"},
                    {"phone", "029-88881234"},
                    {"companyStreets", "陕西省西安市雁塔区科技路10号"},
                    {"website", "www.qihang.example"},
                    {"companyProfile", "专注职业培训十年。"}};
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        org.insert(it.key(), it.value());
    }
    return org;
}

// Wraps the data in the envelope of an accepted answer, with the status as the number 1. Tests
// that need a refusal or another shape write the raw bytes themselves.
QByteArray detailOk(const QJsonObject &data) { return json(QJsonObject{{"status", 1}, {"msg", ""}, {"data", data}}); }

// A test either calls open(), which registers both replies and returns once they are handled, or
// registers its own handlers and calls openHeld(), which returns while the requests may still be
// on their way.
class TrainDetailTest : public TrainTest {
protected:
    // The handler that observe() registers captures this fixture, so it is taken out before the
    // fixture goes. This also runs after tests that never called observe().
    void TearDown() override {
        NotificationCenter::defaultCenter().removeObserver(&observer_);
        TrainTest::TearDown();
    }

    // Opens the screen and returns it with both parts handled. It registers its own successful
    // replies under both endpoints, replacing whatever the test put there, so handlers that wait
    // at the gate need openHeld() instead.
    QX_FIndTrainDetailViewCotroller *open(const QJsonObject &course = detailCourseReply(),
                                          const QJsonObject &org = detailOrgReply(), bool booked = false,
                                          bool collected = false) {
        server_.on(kTrainModule, "querycoursedetails.json", detailOk(course));
        server_.on(traintest::kHrModule, "companydetails.json", detailOk(org));
        auto *detail = openHeld(booked, collected);
        // EXPECT rather than ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_TRUE(server_.waitUntilAllArrived());
        waitHandled();
        return detail;
    }
    // Pushes the screen without registering replies and without waiting, so a test can look at it
    // before any answer has come. The replies must be registered before this call.
    QX_FIndTrainDetailViewCotroller *openHeld(bool booked = false, bool collected = false) {
        auto *detail = new QX_FIndTrainDetailViewCotroller;
        // The two ids come back in the requests: 5 as courseId and 31 as companyId. The tests of
        // queries and forms compare against these values.
        detail->setTrainId("5");
        detail->setCompanyId("31");
        detail->setIsApplay(booked);
        detail->setIsCollect(collected);
        // The push comes last, so that the ids for the requests and the flags for the bar's first
        // look are set by the time the screen appears.
        push(detail);
        return detail;
    }
    // The course and the organisation, each answered once the gate lets "course" or "org" go.
    void serveHeldParts() {
        server_.on(kTrainModule, "querycoursedetails.json", [this](const TestServer::Request &) {
            gate_.waitWhileHeld("course");
            return TestServer::Reply{200, "application/json", detailOk(detailCourseReply())};
        });
        server_.on(traintest::kHrModule, "companydetails.json", [this](const TestServer::Request &) {
            gate_.waitWhileHeld("org");
            return TestServer::Reply{200, "application/json", detailOk(detailOrgReply())};
        });
    }
    static QX_FinaTrainDetailBottomButtons *bar(QX_FIndTrainDetailViewCotroller *detail) {
        return detail->courseView()->bottomButtons();
    }
    // Taps the book button and answers the question with `answer`.
    void book(QX_FIndTrainDetailViewCotroller *detail, const QString &answer = QStringLiteral("确定")) {
        ASSERT_TRUE(ui::tap(bar(detail)->applyButton()));
        ASSERT_TRUE(ui::waitFor([] { return ui::readAlert().present; }));
        // The question is checked at each booking, so every test that books also covers its text
        // and the order of its two actions.
        EXPECT_EQ(ui::readAlert().title, "预约成功培训机构会和您联系\n是否预约本课程");
        EXPECT_EQ(ui::readAlert().actions, (QStringList{"取消", "确定"}));
        ASSERT_TRUE(ui::tapAlertAction(answer));
        EXPECT_TRUE(server_.waitUntilAllArrived());
        waitHandled();
    }
    // Keeps the object of each posting in `posted_`. Call it before the first action that may
    // post, since earlier postings are not recorded.
    void observe() {
        NotificationCenter::defaultCenter().addObserver(&observer_, "reloadMyFindTrainData", [this](const Notification &n) {
            posted_.append(n.object);
        });
    }
    // Lists the adding requests first and the removing ones after them, not in the order they
    // arrived. The callers expect none or exactly one, so the order does not matter to them.
    QList<TestServer::Request> operations() const {
        QList<TestServer::Request> out = asked("addoperate.json");
        out += asked("deloperate.json");
        return out;
    }
    // QRect::bottom() is y + height - 1, so one is added to get the first free line below. A label
    // at y 10 with height 30 has bottom() 39 and bottomOf() 40, which is where a row without a gap
    // starts.
    static int bottomOf(const QWidget *w) { return w->geometry().bottom() + 1; }

    // A plain object that serves as the key under which the observation is registered and removed.
    QObject observer_;
    // Grows over the whole test and is never cleared, so the expected sizes are running totals.
    // The pointers are only compared, not followed.
    QList<QObject *> posted_;
};

TEST_F(TrainDetailTest, OpeningAsksForCourseAndOrganisationAtOnceAndShowsTheCourse) {
    // Both parts are held before the screen opens. If the second request went out only after the
    // first was answered, two requests would never be there together and the wait below would
    // fail.
    gate_.hold("course");
    gate_.hold("org");
    serveHeldParts();
    QX_FIndTrainDetailViewCotroller *detail = openHeld();
    ASSERT_TRUE(server_.waitForRequests(2));
    EXPECT_TRUE(loadingShown(detail));
    // Before the course: the headings, rules and the bar.
    EXPECT_EQ(bar(detail)->applyButton()->title(), "预约报名");
    EXPECT_TRUE(ui::visibleTexts().contains("课程介绍"));
    gate_.release("course");
    gate_.release("org");
    EXPECT_TRUE(server_.waitUntilAllArrived());
    waitHandled();
    EXPECT_FALSE(loadingShown(detail));

    // value(0) yields an empty request when none was sent, so the comparisons below fail in the
    // ordinary way instead of reading past the end of the list.
    const TestServer::Request course = asked("querycoursedetails.json").value(0);
    EXPECT_EQ(course.method, "GET");
    // 12 is the user's own id; the contact test for the user's own course uses the same number.
    EXPECT_EQ(course.query, "userId=12&courseId=5");
    const QList<TestServer::Request> org = server_.requests(traintest::kHrModule, "companydetails.json");
    ASSERT_EQ(org.size(), 1);
    EXPECT_EQ(org.first().query, "companyId=31");
    const QStringList texts = ui::visibleTexts();
    // Several values are dressed by the page: "1200" becomes "¥1200元", "30" becomes "30人", "40"
    // becomes "40课时", and the begin time loses its hours. The list is searched for whole entries,
    // so each label must hold exactly this text.
    for (const char *text : {"初级会计实务", "¥1200元", "西安启航培训学校", "职业技能", "课程介绍", "授课老师：王老师",
                             "班型：周末班", "招生人数：30人", "开课日期：2026-04-01", "学时：40课时", "上课地点",
                             "雁塔区科技路10号三楼", "课程详情", "会计基础与实务操作，配套练习。", "预约报名", "收藏", "联系"}) {
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    }
    // The default course has an empty videoPath, so the video heading must not show.
    EXPECT_FALSE(texts.contains("试听视频"));
    EXPECT_EQ(detail->segment()->titleForSegment(0), "课程");
    EXPECT_EQ(detail->segment()->titleForSegment(1), "机构");
    EXPECT_TRUE(detail->orgView()->isHidden());
    EXPECT_EQ(bar(detail)->collectImageName(), "shoucang (1)");
    EXPECT_EQ(bar(detail)->applyButton()->image().toImage(), QX_KitScreen::imageNamed("yuyuebaoming").toImage());
    // Two missing pictures would also compare equal, so this makes sure that the comparison above
    // was made with a real one.
    EXPECT_FALSE(QX_KitScreen::imageNamed("yuyuebaoming").isNull());
}

// Only the course holds the loading view: an organisation part that takes long leaves the course,
// 机构 and back live, and the organisation page fills when its part comes; one that comes first
// does not lift the course's loading view.
TEST_F(TrainDetailTest, OnlyTheCourseHoldsTheLoadingView) {
    serveHeldParts();
    // Taken before the first opening, to compare with what lies on top after going back.
    ViewController *home = nav_->topViewController();
    const auto courseShown = [] { return ui::visibleTexts().contains("初级会计实务"); };
    // Declared ahead of `orgFilled`, which captures it by reference: the same lambda then reads
    // whichever of the three openings is current. It may only be called after an opening has
    // assigned the pointer.
    QX_FIndTrainDetailViewCotroller *detail = nullptr;
    const auto orgFilled = [&] { return detail->orgView()->profileLabel()->text().contains("专注职业培训十年。"); };

    // Only "org" is held; the course handler finds its name free and answers at once.
    gate_.hold("org");
    detail = openHeld();
    ASSERT_TRUE(ui::waitFor(courseShown));
    EXPECT_FALSE(loadingShown(detail));
    // Segment 0 is the course and segment 1 the organisation. The tap goes to the middle of the
    // segment's own rectangle, as a finger would.
    ASSERT_TRUE(ui::tap(detail->segment(), detail->segment()->segmentRect(1).center().toPoint()));
    ui::spin();
    EXPECT_FALSE(detail->orgView()->isHidden());
    EXPECT_FALSE(loadingShown(detail)) << "the organisation page waits for its part without covering back";
    gate_.release("org");
    ASSERT_TRUE(ui::waitFor(orgFilled));
    EXPECT_TRUE(ui::visibleTexts().contains("西安启航培训学校"));
    EXPECT_FALSE(loadingShown(detail));
    // The first opening's requests are finished before its screen is popped, so nothing of it is
    // left over for the next round.
    ASSERT_TRUE(server_.waitUntilAllArrived());
    nav_->popToRootViewController(false);
    ui::spin();

    // Back while the organisation is still on its way; its late answer finds the screen gone.
    gate_.hold("org");
    detail = openHeld();
    ASSERT_TRUE(ui::waitFor(courseShown));
    // From this tap on the screen may be gone, so nothing reads `detail` again until the next
    // opening assigns it.
    ASSERT_TRUE(ui::tap(detail->findChild<QPushButton *>("backBgBtn")));
    ui::spin();
    EXPECT_EQ(nav_->topViewController(), home);
    // Let go only now, after the way back is complete, so that the answer really arrives late. The
    // check is that handling it does no harm.
    gate_.release("org");
    ASSERT_TRUE(server_.waitUntilAllArrived());
    waitHandled();

    // The organisation first, the course held: the loading view stays for the course.
    gate_.hold("course");
    // The two earlier openings sent two requests each. Without clearing them, the wait for two
    // requests below could be met before this opening had sent its own.
    server_.clearRequests();
    detail = openHeld();
    ASSERT_TRUE(server_.waitForRequests(2));
    // The organisation page is hidden at this point, so its label is read directly; the list of
    // visible texts would not show it.
    ASSERT_TRUE(ui::waitFor(orgFilled));
    EXPECT_TRUE(loadingShown(detail));
    gate_.release("course");
    ASSERT_TRUE(ui::waitFor(courseShown));
    EXPECT_FALSE(loadingShown(detail));
}

// The organisation page while its part is on its way shows its loading sign, not a blank page; a
// part that failed (HTTP 500, refused) says so and a tap asks again. A course that failed says so
// on its page above the bottom bar, and a tap asks for it again.
TEST_F(TrainDetailTest, TheOrganisationPageWaitsFailsAndAsksAgainVisibly) {
    struct Case {
        const char *what;
        QByteArray body;
        int http;
    };
    for (const Case &c : {Case{"HTTP 500", "{}", 500}, Case{"refused", R"({"status":0,"msg":"x"})", 200}}) {
        SCOPED_TRACE(c.what);
        server_.on(kTrainModule, "querycoursedetails.json", detailOk(detailCourseReply()));
        // Copied so that the handler holds its own answer instead of a reference to the loop's
        // case.
        const QByteArray body = c.body;
        const int http = c.http;
        server_.on(traintest::kHrModule, "companydetails.json", [this, body, http](const TestServer::Request &) {
            gate_.waitWhileHeld("org");
            return TestServer::Reply{http, "application/json", body};
        });
        gate_.hold("org");
        QX_FIndTrainDetailViewCotroller *detail = openHeld();
        // The course must be in first, because its loading view would otherwise still cover the
        // screen when the switch is tapped.
        ASSERT_TRUE(ui::waitFor([] { return ui::visibleTexts().contains("初级会计实务"); }));
        ASSERT_TRUE(ui::tap(detail->segment(), detail->segment()->segmentRect(1).center().toPoint()));
        ui::spin();
        QX_LoadStateView *state = detail->orgState();
        EXPECT_EQ(state->state(), QX_LoadStateView::State::Loading);
        EXPECT_TRUE(ui::visibleTexts().contains("正在加载..."));
        EXPECT_FALSE(ui::screenshot("training-organisation-waiting").isEmpty());
        gate_.release("org");
        // An HTTP 500 and a refusal with HTTP 200 and status 0 must both end in the same state.
        ASSERT_TRUE(ui::waitFor([&] { return state->state() == QX_LoadStateView::State::Failed; }));
        EXPECT_TRUE(state->retryButton()->isVisible());
        EXPECT_TRUE(ui::textFitProblems(state).isEmpty());
        EXPECT_FALSE(ui::screenshot("training-organisation-failed").isEmpty());
        // The good reply replaces the failing one before the tap, since the tap sends the request
        // at once. It does not wait at the gate.
        server_.on(traintest::kHrModule, "companydetails.json", detailOk(detailOrgReply()));
        ASSERT_TRUE(ui::tap(state->retryButton()));
        ASSERT_TRUE(ui::waitFor([&] { return detail->orgView()->profileLabel()->text().contains("专注职业培训十年。"); }));
        EXPECT_FALSE(state->isVisible());
        ASSERT_TRUE(server_.waitUntilAllArrived());
        waitHandled();
        nav_->popToRootViewController(false);
        ui::spin();
        Clock::advance(3000);
    }

    // The course itself failed: its page says so, and a tap asks for it again.
    server_.on(kTrainModule, "querycoursedetails.json", QByteArray("{}"), 500);
    server_.on(traintest::kHrModule, "companydetails.json", detailOk(detailOrgReply()));
    QX_FIndTrainDetailViewCotroller *detail = openHeld();
    // The state view is there as soon as the screen opens, before any answer, so it can be watched
    // from the start.
    QX_LoadStateView *course = detail->courseState();
    ASSERT_TRUE(ui::waitFor([&] { return course->state() == QX_LoadStateView::State::Failed; }));
    // A failed course must lift the loading view too; otherwise the retry button would stay
    // covered.
    ASSERT_TRUE(ui::waitFor([&] { return !loadingShown(detail); }));
    EXPECT_TRUE(course->retryButton()->isVisible());
    server_.on(kTrainModule, "querycoursedetails.json", detailOk(detailCourseReply()));
    ASSERT_TRUE(ui::tap(course->retryButton()));
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleTexts().contains("初级会计实务"); }));
    EXPECT_FALSE(course->isVisible());
    ASSERT_TRUE(server_.waitUntilAllArrived());
    waitHandled();
}

TEST_F(TrainDetailTest, TheCoursePageRestacksItsRowsWithAndWithoutAVideo) {
    // Both layouts run through the same row checks; only the last row and the end of the page
    // differ.
    for (const bool video : {false, true}) {
        SCOPED_TRACE(video ? "with video" : "without video");
        // The video address only has to be non-empty to bring up the play area. It is not tapped
        // here, so nothing needs to answer there. The details are repeated three times to make
        // them wrap.
        QX_FIndTrainDetailViewCotroller *detail = open(detailCourseReply(
            {{"videoPath", video ? "http://127.0.0.1:9/lomira-mobile2/upload/train/demo.mp4" : ""},
             {"courseDetail", "会计基础与实务操作，配套练习。会计基础与实务操作，配套练习。会计基础与实务操作，配套练习。"}}));
        QX_FindTrainDetailCourseView *page = detail->courseView();
        const QList<QLabel *> rows = page->rows();
        // The rows are read by index up to 17, so a shorter list must stop the test here. The
        // video heading keeps its place in the list even without a video, which is why the count
        // is the same in both rounds.
        ASSERT_EQ(rows.size(), 18);
        // name, price, organisation, kind, heading, rule, teacher, class type, places, date, hours,
        // heading, rule, place, heading, rule, details, video heading
        EXPECT_EQ(rows.at(0)->pos(), QPoint(20, 10));
        // The expected positions are worked out from the row above rather than written as fixed
        // numbers, so a row that grows moves the expectations below it as well.
        EXPECT_EQ(rows.at(1)->y(), bottomOf(rows.at(0)));
        EXPECT_EQ(rows.at(1)->size(), QSize(200, 30));
        EXPECT_EQ(rows.at(2)->y(), bottomOf(rows.at(1)));
        EXPECT_EQ(rows.at(4)->y(), bottomOf(rows.at(3)) + 10);
        EXPECT_EQ(rows.at(5)->y(), bottomOf(rows.at(4)) + 5);
        // The rule leaves 10 on either side of the 375 wide page: 375 - 2 * 10 = 355.
        EXPECT_EQ(rows.at(5)->geometry(), QRect(10, rows.at(5)->y(), 355, 1));
        EXPECT_EQ(rows.at(6)->y(), bottomOf(rows.at(5)) + 10);
        // Rows 6 to 10 are five facts of height 30 without gaps, so the last one starts 120 below
        // the first.
        EXPECT_EQ(rows.at(10)->y(), rows.at(6)->y() + 4 * 30);
        EXPECT_EQ(rows.at(11)->y(), bottomOf(rows.at(10)) + 10);
        EXPECT_EQ(rows.at(13)->y(), bottomOf(rows.at(12)) + 10);
        EXPECT_EQ(rows.at(14)->y(), bottomOf(rows.at(13)) + 10);
        EXPECT_EQ(rows.at(16)->y(), bottomOf(rows.at(15)) + 10);
        EXPECT_GT(rows.at(16)->height(), 30) << "the details take the lines they need";
        EXPECT_EQ(rows.at(17)->y(), bottomOf(rows.at(16)) + 10);
        // The heading is as high as its 16-point line (24), not the 16 points that cut its feet.
        EXPECT_EQ(rows.at(17)->height(), 24);
        if (video) {
            EXPECT_EQ(rows.at(17)->text(), "试听视频");
            QPushButton *play = page->playButton();
            ASSERT_NE(play, nullptr);
            // The area starts 24 below the heading and leaves 20 on either side, 375 - 40 = 335.
            // With the heading ending at 500, it runs from 524 to 724, and the page's content ends
            // at 784.
            EXPECT_EQ(play->geometry(), QRect(20, bottomOf(rows.at(17)) + 3 + 1 + 20, 335, 200));
            EXPECT_EQ(page->scrollView()->contentSize(), QSize(375, bottomOf(play) + 60));
            ui::screenshot("training-course-page-video");
        } else {
            EXPECT_EQ(rows.at(17)->text(), "");
            EXPECT_EQ(page->playButton(), nullptr);
            // The empty heading still lies 10 below the details and is 24 high, so it takes 34 of
            // these 50 and stays within the content.
            EXPECT_EQ(page->scrollView()->contentSize(), QSize(375, bottomOf(rows.at(16)) + 50));
            ui::screenshot("training-course-page");
        }
        nav_->popToRootViewController(false);
        ui::spin();
    }
}

TEST_F(TrainDetailTest, RowTextsFollowTheirFormats) {
    // `shown` must be a label's entire text and `hidden` must not be one; an empty `hidden` checks
    // nothing. A count in words gets no second 人, a JSON number is taken like text, and of a date
    // with a time only the date remains. In the last two rows `shown` proves that the page is
    // filled although the price or the teacher is left out.
    const struct {
        QJsonObject changes;
        QString shown;
        QString hidden;
    } cases[] = {
        {{{"enrollment", "若干人"}}, "招生人数：若干人", "招生人数：若干人人"},
        {{{"enrollment", 45}}, "招生人数：45人", ""},
        {{{"beginTime", "2026-4-1"}}, "开课日期：2026-4-1", ""},
        {{{"beginTime", "2026-05-20 18:30:00"}}, "开课日期：2026-05-20", "开课日期：2026-05-20 18:30:00"},
        {{{"coursePrice", "  "}}, "西安启航培训学校", "¥  元"},
        {{{"teacherName", QJsonValue::Null}}, "班型：周末班", "授课老师："},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        open(detailCourseReply(c.changes));
        // contains() on a string list compares whole entries. A label reading "开课日期：2026-05-20
        // 18:30:00" would therefore not count as the shorter date.
        const QStringList texts = ui::visibleTexts();
        EXPECT_TRUE(texts.contains(c.shown));
        if (!c.hidden.isEmpty()) {
            EXPECT_FALSE(texts.contains(c.hidden));
        }
        nav_->popToRootViewController(false);
        ui::spin();
    }
}

TEST_F(TrainDetailTest, TheBarTakesTheOpenersFlagsThenTheCourses) {
    // The "before" texts follow the opener's two flags, the "after" texts the course's isEnroll
    // and isCollect. In "booked course" the opener knows nothing, so the bar starts with 预约报名 and
    // turns to 已预约 when the course arrives.
    const struct {
        const char *what;
        bool booked;
        bool collected;
        const char *isEnroll;
        const char *isCollect;
        QString applyBefore, collectBefore, applyAfter, collectAfter;
    } cases[] = {
        {"from the search", false, false, "0", "0", "预约报名", "收藏", "预约报名", "收藏"},
        {"booked course", false, false, "1", "0", "预约报名", "收藏", "已预约", "收藏"},
        {"from my appointments", true, false, "1", "0", "已预约", "收藏", "已预约", "收藏"},
        {"from my collections", false, true, "0", "1", "预约报名", "取消收藏", "预约报名", "取消收藏"},
        {"collected course", false, false, "0", "1", "预约报名", "收藏", "预约报名", "取消收藏"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        gate_.hold("course");
        // `c` refers to an element of `cases`, which lives until the test ends, so the handler may
        // keep the reference.
        server_.on(kTrainModule, "querycoursedetails.json", [this, &c](const TestServer::Request &) {
            gate_.waitWhileHeld("course");
            return TestServer::Reply{200, "application/json",
                                     detailOk(detailCourseReply({{"isEnroll", c.isEnroll}, {"isCollect", c.isCollect}, {"collectId", "77"}}))};
        });
        server_.on(traintest::kHrModule, "companydetails.json", detailOk(detailOrgReply()));
        QX_FIndTrainDetailViewCotroller *detail = openHeld(c.booked, c.collected);
        // The course is still held here, so these looks can only come from the flags set before
        // the push.
        EXPECT_EQ(bar(detail)->applyButton()->title(), c.applyBefore);
        EXPECT_EQ(bar(detail)->collButton()->title(), c.collectBefore);
        EXPECT_EQ(bar(detail)->collectImageName(), c.collectBefore == "收藏" ? "shoucang (1)" : "shoucang (2)");
        gate_.release("course");
        EXPECT_TRUE(server_.waitUntilAllArrived());
        waitHandled();
        EXPECT_EQ(bar(detail)->applyButton()->title(), c.applyAfter);
        EXPECT_EQ(bar(detail)->collButton()->title(), c.collectAfter);
        // The page's own flags must agree with the answer, not just the button texts, since later
        // taps depend on them.
        EXPECT_EQ(detail->courseView()->isApply(), QString::fromLatin1(c.isEnroll) == "1");
        EXPECT_EQ(detail->courseView()->isCollect(), QString::fromLatin1(c.isCollect) == "1");
        nav_->popToRootViewController(false);
        ui::spin();
    }
}

TEST_F(TrainDetailTest, BookingCountsOnlyOnceTheServerAcceptedIt) {
    QX_FIndTrainDetailViewCotroller *detail = open();
    // "取消" asks nothing.
    book(detail, "取消");
    EXPECT_TRUE(operations().isEmpty());

    // All steps run on one screen, so the order counts: the accepted booking has to be last,
    // because after it a confirmation sends nothing more. A refusal shows the server's message
    // when there is one, even the number 17 as "17", and otherwise 预约失败！. HTTP 500 counts as
    // failed although its body says status 1.
    const struct {
        const char *what;
        QByteArray reply;
        int http;
        QString notice;
        bool booked;
    } steps[] = {
        {"refused", R"({"status":0,"msg":"名额已满"})", 200, "名额已满", false},
        {"refused without a word", R"({"status":"0"})", 200, "预约失败！", false},
        {"failed", R"({"status":1})", 500, "预约失败！", false},
        {"status as text", R"({"status":"ok","msg":"稍后再试"})", 200, "稍后再试", false},
        {"fields missing", R"({})", 200, "预约失败！", false},
        {"a number for the message", R"({"status":0,"msg":17})", 200, "17", false},
        {"not an object", R"([1])", 200, "预约失败！", false},
        {"not JSON", "<html>", 200, "预约失败！", false},
        {"booked", R"({"status":1,"msg":"预约成功"})", 200, "预约成功！", true},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        server_.on(kTrainModule, "addoperate.json", step.reply, step.http);
        // Cleared before each try, so that the count of one below belongs to this step alone.
        server_.clearRequests();
        book(detail);
        const QList<TestServer::Request> sent = asked("addoperate.json");
        ASSERT_EQ(sent.size(), 1) << "a refused or failed booking may be tried again";
        EXPECT_EQ(sent.first().method, "POST");
        // The form is compared with its order. Type 3 stands for a booking here, while the
        // collecting test expects type 2 at the same endpoint.
        EXPECT_EQ(sent.first().form, (QList<QPair<QString, QString>>{{"userId", "12"}, {"courseId", "5"}, {"type", "3"}}));
        EXPECT_EQ(takeNotice(), step.notice);
        EXPECT_EQ(detail->courseView()->isApply(), step.booked);
    }
    // Once accepted, a second confirmation asks nothing.
    server_.clearRequests();
    // The question still appears, as book() requires; it is the confirmation after it that is
    // turned down without a request.
    book(detail);
    EXPECT_TRUE(operations().isEmpty());
    EXPECT_EQ(takeNotice(), "您已经预约过了");
}

TEST_F(TrainDetailTest, CollectingTurnsTheBarOnlyOnAnAcceptedAnswerAndRemovesByTheRightId) {
    // Registered before the screen opens, so that no posting is missed.
    observe();
    QX_FIndTrainDetailViewCotroller *detail = open();
    // `title` is the collect button's text after the step, and `posted` the total of notifications
    // since the start, not those of this step.
    struct Step {
        const char *what;
        const char *endpoint;
        QByteArray reply;
        int http;
        QList<QPair<QString, QString>> form;
        QString notice;
        QString title;
        int posted;
    };
    const QList<QPair<QString, QString>> collectForm{{"userId", "12"}, {"courseId", "5"}, {"type", "2"}};
    // The steps build on each other. The message of an accepted collecting answer is the new
    // record's id: "88" is sent as oId by the next removals, and after collecting again "91" takes
    // its place. A failed removal keeps both the look and the id, so the next tap tries 88 once
    // more. Only accepted answers raise the total: 0, 0, 1, 1, 2, 3, 4.
    const QList<Step> steps{
        {"failed", "addoperate.json", R"({"status":1,"msg":"88"})", 500, collectForm, "收藏失败！", "收藏", 0},
        {"refused", "addoperate.json", R"({"status":0,"msg":"已收藏"})", 200, collectForm, "已收藏", "收藏", 0},
        {"collected", "addoperate.json", R"({"status":1,"msg":"88"})", 200, collectForm, "收藏成功！", "取消收藏", 1},
        {"removal failed", "deloperate.json", R"({"status":1})", 500, {{"userId", "12"}, {"oId", "88"}}, "取消失败！",
         "取消收藏", 1},
        {"removed", "deloperate.json", R"({"status":1,"msg":"ok"})", 200, {{"userId", "12"}, {"oId", "88"}}, "取消成功！",
         "收藏", 2},
        {"collected again", "addoperate.json", R"({"status":1,"msg":"91"})", 200, collectForm, "收藏成功！", "取消收藏", 3},
        {"removed again", "deloperate.json", R"({"status":1})", 200, {{"userId", "12"}, {"oId", "91"}}, "取消成功！", "收藏",
         4},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        server_.on(kTrainModule, step.endpoint, step.reply, step.http);
        server_.clearRequests();
        ASSERT_TRUE(ui::tap(bar(detail)->collButton()));
        // Collecting asks no question first, so the tap itself sends the request.
        ASSERT_TRUE(server_.waitForRequests(1));
        waitHandled();
        const QList<TestServer::Request> sent = operations();
        // Exactly one request over both endpoints: the tap must choose between adding and
        // removing, never do both.
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent.first().endpoint, step.endpoint);
        EXPECT_EQ(sent.first().form, step.form);
        EXPECT_EQ(takeNotice(), step.notice);
        EXPECT_EQ(bar(detail)->collButton()->title(), step.title);
        EXPECT_EQ(bar(detail)->collectImageName(), step.title == "收藏" ? "shoucang (1)" : "shoucang (2)");
        EXPECT_EQ(posted_.size(), step.posted);
    }
    // The last step removed record 91, and the id stays in place afterwards; whether the course is
    // collected is told by the flag, not by this id.
    EXPECT_EQ(detail->collectedID(), "91");
    // The notification carries the screen that changed the collection, so a receiver can tell who
    // sent it.
    for (QObject *object : posted_) {
        EXPECT_EQ(object, detail);
    }
}

TEST_F(TrainDetailTest, ACourseCollectedBeforeIsRemovedByItsRecordsId) {
    // Nothing is collected on this screen, so the id for the removal can only come from the
    // course's own collectId, here 77.
    QX_FIndTrainDetailViewCotroller *detail = open(detailCourseReply({{"isCollect", "1"}, {"collectId", "77"}}));
    server_.on(kTrainModule, "deloperate.json", R"({"status":1})");
    server_.clearRequests();
    ASSERT_TRUE(ui::tap(bar(detail)->collButton()));
    ASSERT_TRUE(server_.waitForRequests(1));
    waitHandled();
    ASSERT_EQ(asked("deloperate.json").size(), 1);
    EXPECT_EQ(asked("deloperate.json").first().form, (QList<QPair<QString, QString>>{{"userId", "12"}, {"oId", "77"}}));
    EXPECT_EQ(takeNotice(), "取消成功！");
    EXPECT_EQ(bar(detail)->collButton()->title(), "收藏");
}

TEST_F(TrainDetailTest, ContactChatsWithTheContactPersonOrDialsTheOrganisation) {
    // Only a usable account id leads to a chat, whether it comes as text or as a number. Empty,
    // absent, "abc", "0" and the system account "100" all fall back to the telephone.
    const struct {
        const char *name;
        QJsonValue contact;
        bool chat;
    } cases[] = {
        {"25", "25", true},
        {"25 as a number", 25, true},
        {"none", "", false},
        {"absent", QJsonValue::Undefined, false},
        {"letters", "abc", false},
        {"zero", "0", false},
        {"a system account", "100", false},
    };
    server_.on(kChatModule, "searchfriends.json",
               detailOk(QJsonObject{{"userId", "25"}, {"name", "周远"}, {"isFriends", "0"}}));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject course = detailCourseReply();
        // The default course names contact 25, so the key is taken out first; in the "absent" case
        // the record then goes out without it.
        course.remove("contactAccountId");
        if (!c.contact.isUndefined()) {
            course.insert("contactAccountId", c.contact);
        }
        // Opened addresses pile up over the cases, so each case looks only at those that came
        // after this count.
        const qsizetype openedBefore = Application::shared().openedURLs().size();
        const qsizetype messagesBefore = stored(kPeer).size();
        QX_FIndTrainDetailViewCotroller *detail = open(course);
        server_.clearRequests();
        ASSERT_TRUE(ui::tap(bar(detail)->conButton()));
        if (c.chat) {
            // The chat comes up only after the look-up has been answered, so the test waits for it
            // instead of looking once.
            ASSERT_TRUE(ui::waitFor([&] { return qobject_cast<QX_EMChatMessageController *>(ui::topViewController()) != nullptr; }));
            const auto lookUps = server_.requests(kChatModule, "searchfriends.json");
            ASSERT_EQ(lookUps.size(), 1);
            // Account 25 is looked up as "100025", and the number 25 must lead to the same value
            // as the text "25".
            EXPECT_EQ(lookUps.first().queryValue("searchValue"), "100025");
            // Gives a message that might still be sent the time to turn up before the stored ones
            // are counted.
            settle();
            EXPECT_EQ(stored(kPeer).size(), messagesBefore) << "a course sends no card";
            EXPECT_FALSE(loadingShown(detail));
            EXPECT_EQ(Application::shared().openedURLs().size(), openedBefore);
        } else {
            waitHandled();
            EXPECT_TRUE(server_.requests(kChatModule, "searchfriends.json").isEmpty());
            EXPECT_EQ(nav_->topViewController(), detail);
            // The default "029-8888 1234" reaches the prompt without its dash and space.
            EXPECT_EQ(ui::lastOpenedUrlSince(openedBefore), "telprompt:02988881234");
            // The prompt is closed before the next case, which needs the screen free for its own
            // taps.
            ui::cancelDialPrompt();
        }
        nav_->popToRootViewController(false);
        ui::spin();
    }
}

// Only a telephone number reaches the dial prompt, dialled as its digits; a course whose record
// holds no number to dial says so instead of leaving 联系 dead.
TEST_F(TrainDetailTest, OnlyAPhoneNumberReachesTheDialPrompt) {
    // A leading plus is kept, while spaces, dashes and brackets fall away: "+86 29 8888" becomes
    // "+86298888". The extension after 转 is left out, not appended to the number. "029;reboot" and
    // "tel:110" contain digits and still count as no number at all.
    const struct {
        const char *tel;
        QString dialled;
        QString notice;
    } cases[] = {
        {"029-8888 1234", "telprompt:02988881234", ""},
        {"+86 29 8888", "telprompt:+86298888", ""},
        {"(029)8888-1234", "telprompt:02988881234", ""},
        {"029-88881234转8001", "telprompt:02988881234", ""},
        {"029;reboot", "", "暂无联系电话"},
        {"tel:110", "", "暂无联系电话"},
        {"", "", "暂无联系电话"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tel);
        const qsizetype openedBefore = Application::shared().openedURLs().size();
        // The empty contact rules out the chat, so the tap has to go by way of the telephone
        // number.
        QX_FIndTrainDetailViewCotroller *detail = open(detailCourseReply({{"contactAccountId", ""}, {"companyTel", c.tel}}));
        server_.clearRequests();
        ASSERT_TRUE(ui::tap(bar(detail)->conButton()));
        // An empty `notice` means that a prompt is expected; the two never come together.
        if (c.notice.isEmpty()) {
            ASSERT_TRUE(ui::waitFor([] { return ui::readAlert().present; }, 5000, "dial prompt"));
        } else {
            EXPECT_EQ(takeNotice(), c.notice);
            EXPECT_FALSE(ui::readAlert().present);
        }
        waitHandled();
        EXPECT_TRUE(server_.requests().isEmpty());
        // For the rows without a number the expected address is empty, meaning that nothing was
        // opened since the count was taken.
        EXPECT_EQ(ui::lastOpenedUrlSince(openedBefore), c.dialled);
        // Called in every case, also when no prompt is showing.
        ui::cancelDialPrompt();
        nav_->popToRootViewController(false);
        ui::spin();
    }
}

// A course of the user's own organisation: 联系 says the user cannot contact themself, and no
// look-up, chat or call follows.
TEST_F(TrainDetailTest, ContactRefusesACourseWhoseContactIsTheUser) {
    // The user's id is 12. As text and as a number it must be recognised alike.
    for (const QJsonValue &me : {QJsonValue("12"), QJsonValue(12)}) {
        SCOPED_TRACE(me.toVariant().toString().toStdString());
        const qsizetype openedBefore = Application::shared().openedURLs().size();
        QJsonObject course = detailCourseReply();
        course.insert("contactAccountId", me);
        QX_FIndTrainDetailViewCotroller *detail = open(course);
        // Opening the screen sent two requests of its own; they are cleared so that an empty list
        // below means that the tap sent none.
        server_.clearRequests();
        ASSERT_TRUE(ui::tap(bar(detail)->conButton()));
        EXPECT_EQ(takeNotice(), "不能联系自己");
        ASSERT_TRUE(server_.waitUntilAllArrived());
        waitHandled();
        EXPECT_TRUE(server_.requests().isEmpty()) << "no look-up";
        EXPECT_EQ(nav_->topViewController(), detail);
        EXPECT_FALSE(loadingShown(detail));
        EXPECT_TRUE(stored(kMe).isEmpty());
        // The course still has a telephone number, but the refusal must not fall back to dialling
        // it.
        EXPECT_EQ(ui::lastOpenedUrlSince(openedBefore), "");
        nav_->popToRootViewController(false);
        ui::spin();
    }
}

TEST_F(TrainDetailTest, AFailedLookUpSaysSoAndStaysOnTheCourse) {
    // The refusal brings the message "no", yet the notice expected below is the screen's own text.
    server_.on(kChatModule, "searchfriends.json", R"({"status":0,"msg":"no"})");
    QX_FIndTrainDetailViewCotroller *detail = open();
    ASSERT_TRUE(ui::tap(bar(detail)->conButton()));
    EXPECT_EQ(takeNotice(), "数据请求失败！");
    EXPECT_EQ(nav_->topViewController(), detail);
    EXPECT_FALSE(loadingShown(detail));
}

TEST_F(TrainDetailTest, TheTrialVideoAddressIsRewrittenAndEscaped) {
    // "/upload" drops out and each "lomira-mobile2" becomes "lomira-video". The first row loses
    // "/upload" and changes its module; the second has the name twice and both change; the third
    // loses only "/upload". Chinese characters and blanks are escaped as UTF-8 bytes, 试 as
    // %E8%AF%95, while the "?", "=" and "&" of a query stay as they are.
    const struct {
        QString path;
        QString played;
    } cases[] = {
        {"http://h:8/lomira-mobile2/upload/train/a.mp4", "http://h:8/lomira-video/train/a.mp4"},
        {"http://h/lomira-mobile2/lomira-mobile2/b.mp4", "http://h/lomira-video/lomira-video/b.mp4"},
        {"http://h/media/upload/c.mp4", "http://h/media/c.mp4"},
        {"http://h/media/试听 1.mp4", "http://h/media/%E8%AF%95%E5%90%AC%201.mp4"},
        {"http://h/v.mp4?a=1&b=2", "http://h/v.mp4?a=1&b=2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The function is static, so no screen is opened. The fully encoded form is compared
        // because the default form may show escaped characters in readable form.
        EXPECT_EQ(QX_FIndTrainDetailViewCotroller::trialVideoUrl(c.path).toString(QUrl::FullyEncoded), c.played);
    }
}

TEST_F(TrainDetailTest, ThePlayAreaPlaysTheVideoFullScreen) {
    // The clip comes from the development server's data folder; if it cannot be read, the test
    // stops here instead of serving an empty video.
    QFile clip(QDir(devServerDataDir()).filePath("lomira-mobile2/upload/demo.mp4"));
    ASSERT_TRUE(clip.open(QIODevice::ReadOnly));
    // Served only under the rewritten address. The path given to the course stays without a file,
    // so a player that used it unchanged would not fetch the clip.
    server_.onFile("lomira-video", "train/trial-7001.mp4", clip.readAll(), {}, "video/mp4");
    const QString path = server_.baseUrl() + "/lomira-mobile2/upload/train/trial-7001.mp4";
    QX_FIndTrainDetailViewCotroller *detail = open(detailCourseReply({{"videoPath", path}}));
    QPushButton *play = detail->courseView()->playButton();
    ASSERT_NE(play, nullptr);
    // The play area lies below the first screen: the user scrolls down to it.
    ScrollView *page = detail->courseView()->scrollView();
    // The distance brings the area's lower edge to 20 above the page's lower edge. With the area
    // ending at 900 and a page 560 high, the drag is 360 and the area then ends at 540.
    ui::dragScrollView(page, QPoint(0, play->geometry().bottom() - page->height() + 20));
    ui::spin();
    ASSERT_TRUE(ui::tap(play));
    ASSERT_TRUE(ui::waitFor([&] { return qobject_cast<VideoPlayerView *>(detail->presentedViewController()) != nullptr; }));
    auto *player = qobject_cast<VideoPlayerView *>(detail->presentedViewController());
    EXPECT_EQ(player->player()->source().toString(), server_.baseUrl() + "/lomira-video/train/trial-7001.mp4");
    // It plays at once: the player fetches the clip from the rewritten address.
    EXPECT_TRUE(ui::waitFor([&] { return !server_.requests("lomira-video", "train/trial-7001.mp4").isEmpty(); }));
    detail->dismissViewController(false);
    ui::spin();
}

// Uses an address too long for one line and an empty website, to show that rows move with the
// height of the one above and that an empty fact keeps its place.
TEST_F(TrainDetailTest, TheOrganisationPageStacksItsFacts) {
    QX_FIndTrainDetailViewCotroller *detail = open(
        detailCourseReply(), detailOrgReply({{"companyStreets", "陕西省西安市雁塔区科技路10号创业广场B座十二层一千二百零一室（地铁三号线旁）"},
                                      {"website", ""}}));
    // The opening's two requests are cleared, so that whatever is left after the switch was caused
    // by it.
    server_.clearRequests();
    ASSERT_TRUE(ui::tap(detail->segment(), detail->segment()->segmentRect(1).center().toPoint()));
    ui::spin();
    EXPECT_TRUE(detail->courseView()->isHidden());
    EXPECT_FALSE(detail->orgView()->isHidden());
    waitHandled();
    EXPECT_TRUE(server_.requests().isEmpty()) << "switching asks nothing";
    const QStringList texts = ui::visibleTexts();
    // The profile is expected with two blanks in front, which the page adds to the text of the
    // reply. The empty website still shows its heading 网站：.
    for (const char *text : {"西安启航培训学校", "行业：", "教育培训", "性质：", "民营", "规模：", "50-99人", "电话：",
                             "029-88881234", "地址：", "网站：", "机构简介", "  专注职业培训十年。"}) {
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    }
    QX_FindTrainDetailOrgView *page = detail->orgView();
    const QList<QX_LabelView *> &facts = page->factRows();
    // The facts stand in a fixed order: industry, kind, size, telephone, address, website. Index 4
    // below is therefore the address and 5 the website.
    ASSERT_EQ(facts.size(), 6);
    EXPECT_EQ(facts.at(0)->y(), bottomOf(page->titleLabel()) + 10);
    for (int i = 1; i < facts.size(); ++i) {
        EXPECT_EQ(facts.at(i)->y(), bottomOf(facts.at(i - 1)) + 10) << i;
    }
    // The long address wraps, and the rows below it move down.
    EXPECT_GT(facts.at(4)->height(), facts.at(3)->height());
    EXPECT_EQ(facts.at(5)->titleLabel()->text(), "");
    // The rule follows the last fact even though that one is empty, so the lower part hangs on row
    // 5 in any case.
    EXPECT_EQ(page->rule()->y(), bottomOf(facts.at(5)) + 10);
    EXPECT_EQ(page->profileHeading()->y(), bottomOf(page->rule()) + 10);
    EXPECT_EQ(page->profileLabel()->y(), bottomOf(page->profileHeading()));
    EXPECT_EQ(page->contentSize().height(), bottomOf(page->profileLabel()) + 10);
    ui::screenshot("training-organisation-page");

    ASSERT_TRUE(ui::tap(detail->segment(), detail->segment()->segmentRect(0).center().toPoint()));
    ui::spin();
    EXPECT_FALSE(detail->courseView()->isHidden());
    EXPECT_TRUE(detail->orgView()->isHidden());
}

// A course and an organisation written with markup and at length: both pages show every text
// as typed, wrapped within the screen or ending in "…", nothing cut or drawn over another.
TEST_F(TrainDetailTest, MarkupAndLongTextsShowAsTypedOnBothPages) {
    // The details are 200 letters without a blank, which offer no word boundary to wrap at. The
    // organisation's profile below is 300 times the same Chinese character.
    const QJsonObject course = detailCourseReply(
        {{"courseName", "<font color=red>注册会计师</font>全科精讲班（含历年真题解析与模拟考试）暨职业规划指导"},
         {"teacherName", "<b>王老师</b>"},
         {"classroom", "陕西省西安市雁塔区科技路10号创业广场B座十二层一千二百零一室（地铁三号线旁）"},
         {"courseDetail", QString(200, QLatin1Char('x'))},
         {"coursePrice", "99999999"}});
    const QJsonObject org = detailOrgReply({{"companyName", "<i>西安启航</i>职业技能培训学校高新分校第一教学点"},
                                            {"industry", "<i>教育培训</i>"},
                                            {"website", "https://www.qihang-training-school-example.example.com/index.html"},
                                            {"companyProfile", QString(300, QChar(0x4e13))}});
    QX_FIndTrainDetailViewCotroller *detail = open(course, org);
    // Compared with an empty list instead of asking isEmpty(), so that a failure prints the
    // problems found.
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    ui::screenshot("training-course-page-long-texts");
    ASSERT_TRUE(ui::tap(detail->segment(), detail->segment()->segmentRect(1).center().toPoint()));
    ui::spin();
    // Reads what is drawn rather than what was set: had the label taken the tags as markup, the
    // text would match but the drawing would not.
    EXPECT_EQ(ui::drawnText(detail->orgView()->factRows().at(0)->titleLabel()), QStringLiteral("<i>教育培训</i>"));
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    ui::screenshot("training-organisation-page-long-texts");
}

// Without a name the facts move up to y 25 instead of following the title. Without a profile its
// heading stays empty and the content ends 20 below the rule.
TEST_F(TrainDetailTest, AnOrganisationWithoutNameOrProfile) {
    QX_FIndTrainDetailViewCotroller *detail =
        open(detailCourseReply(), detailOrgReply({{"companyName", ""}, {"companyProfile", QJsonValue::Null}}));
    QX_FindTrainDetailOrgView *page = detail->orgView();
    EXPECT_EQ(page->factRows().first()->y(), 25);
    EXPECT_EQ(page->profileHeading()->text(), "");
    EXPECT_EQ(page->contentSize().height(), bottomOf(page->rule()) + 20);
}

TEST_F(TrainDetailTest, BadRepliesEndInTheirTextsAndLeaveTheOtherPageUsable) {
    // Each case spoils one of the two parts, except the last, whose numbers in place of texts are
    // accepted without a notice. An organisation that fails with HTTP 500 says 网络出错！; the other
    // bad replies, the failed course included, say 网络错误！. `courseShown` is false just when the
    // course part was bad.
    const struct {
        const char *what;
        QByteArray course;
        int courseHttp;
        QByteArray org;
        int orgHttp;
        QStringList notices;
        bool courseShown;
    } cases[] = {
        {"organisation failed", detailOk(detailCourseReply()), 200, "{}", 500, {"网络出错！"}, true},
        {"organisation refused", detailOk(detailCourseReply()), 200, R"({"status":0,"msg":"x"})", 200, {"网络错误！"}, true},
        {"organisation of another shape", detailOk(detailCourseReply()), 200, R"({"status":"1","data":[1]})", 200,
         {"网络错误！"}, true},
        {"organisation without data", detailOk(detailCourseReply()), 200, R"({"status":1})", 200, {"网络错误！"}, true},
        {"course refused", R"({"status":0})", 200, detailOk(detailOrgReply()), 200, {"网络错误！"}, false},
        {"course status as text", R"({"status":"ok","data":{"courseName":"x"}})", 200, detailOk(detailOrgReply()), 200,
         {"网络错误！"}, false},
        {"course failed", "{}", 500, detailOk(detailOrgReply()), 200, {"网络错误！"}, false},
        {"course of another shape", R"({"status":1,"data":"初级会计实务"})", 200, detailOk(detailOrgReply()), 200,
         {"网络错误！"}, false},
        {"course without data", R"({"status":1,"msg":"ok"})", 200, detailOk(detailOrgReply()), 200, {"网络错误！"},
         false},
        {"course with numbers", R"({"status":1,"data":{"courseName":12,"coursePrice":99.5,"isCollect":1}})", 200,
         detailOk(detailOrgReply()), 200, {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        server_.on(kTrainModule, "querycoursedetails.json", c.course, c.courseHttp);
        server_.on(traintest::kHrModule, "companydetails.json", c.org, c.orgHttp);
        // openHeld() rather than open(), because open() would register good replies over the bad
        // ones.
        QX_FIndTrainDetailViewCotroller *detail = openHeld();
        EXPECT_TRUE(server_.waitUntilAllArrived());
        waitHandled();
        // The whole list is compared, so a notice left over from the case before would fail here,
        // as would a second one for the same reply.
        EXPECT_EQ(ui::visibleNotices(), c.notices);
        EXPECT_EQ(detail->trainCoureseEntity().has_value(), c.courseShown);
        EXPECT_FALSE(loadingShown(detail));
        // Moves the test's clock on so that the network notice is gone before the booking's own
        // notice is read.
        Clock::advance(2100);
        ui::spin();
        // The course page still books.
        server_.on(kTrainModule, "addoperate.json", R"({"status":1})");
        server_.clearRequests();
        book(detail);
        EXPECT_EQ(asked("addoperate.json").size(), 1);
        EXPECT_EQ(takeNotice(), "预约成功！");
        nav_->popToRootViewController(false);
        ui::spin();
    }
}

}  // namespace

namespace {

// On a small and a large phone the bar stands at the window's foot and each of its buttons
// answers a finger's tap.
TEST_F(TrainDetailTest, OnASmallAndALargePhoneTheBarAnswers) {
    for (const QSize phone : {QSize(320, 480), QSize(414, 736)}) {
        SCOPED_TRACE(phone.width());
        // The size is set before the screen is opened, so that the screen is laid out for this
        // phone from the start.
        ui::setPhoneSize(phone);
        QX_FIndTrainDetailViewCotroller *detail =
            open(detailCourseReply({{"contactAccountId", ""}, {"companyTel", "029-8888 1234"}}));
        QX_FinaTrainDetailBottomButtons *buttons = bar(detail);
        // QRect::bottom() is the last line inside the rectangle, so on the 480 high phone a bar at
        // the foot ends at 479.
        EXPECT_EQ(ui::rectInWindow(buttons).bottom(), phone.height() - 1) << "the bar at the window's foot";
        EXPECT_EQ(ui::rectInWindow(buttons).width(), phone.width());

        // One reply serves two taps: booking needs only the status, while collecting also takes
        // "88" as the id of the new record.
        server_.on(kTrainModule, "addoperate.json", QByteArray(R"({"status":1,"msg":"88"})"));
        book(detail);
        EXPECT_EQ(takeNotice(), "预约成功！");
        ASSERT_TRUE(ui::tap(buttons->collButton()));
        ASSERT_TRUE(server_.waitForRequests(1));
        waitHandled();
        EXPECT_EQ(takeNotice(), "收藏成功！");
        // The course has no contact account, so this tap leads to the dial prompt and not to a
        // chat.
        ASSERT_TRUE(ui::tap(buttons->conButton()));
        ASSERT_TRUE(ui::waitFor([] { return ui::readAlert().present; }, 5000, "dial prompt"));
        ui::cancelDialPrompt();
        nav_->popToRootViewController(false);
        ui::spin();
    }
}

}  // namespace
