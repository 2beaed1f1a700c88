/*
 * Runs the sign-in manager and the shake view against a scripted server, a fake location source
 * and, where timing counts, a clock moved by hand. A sign-in takes three steps in order: fetch the
 * group list, get a location fix, then send the roll call or sign-in request. The fixture builds a
 * manager for a role, the manager's callbacks write into one shared outcome, and the tests wait
 * for that and then read the requests the server took. The callbacks add to the outcome's
 * counters, so it has to be reset before another manager runs.
 */
#include "ScheduleTestSupport.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/PrivacyAccess.h"
#include "platform/map/LocationService.h"
#include "schedule/detail/QX_RunActCheckSignManger.h"
#include "schedule/detail/QX_RunCheckCountView.h"

#include <QJsonArray>
#include <QLabel>
#include <QRegularExpression>
#include <atomic>

using schedtest::kModule;
using schedtest::spin;

namespace {

const QString kSignInGroups = QStringLiteral("findByGroupList.json");
const QString kSignInOwner = QStringLiteral("insertAttenceByowner.json");
const QString kSignInMember = QStringLiteral("insertEventSignInfo.json");

// signInGroups(2) gives ids 60 and 61, named 1班 and 2班; the tests compare only how many groups
// arrive.
QJsonArray signInGroups(int count) {
    QJsonArray groups;
    for (int i = 0; i < count; ++i) {
        groups.append(QJsonObject{{"groupId", QString::number(60 + i)}, {"groupName", QStringLiteral("%1班").arg(i + 1)}});
    }
    return groups;
}

// Calls are counted, not flagged, so a callback that fires twice shows up as 2.
struct SignInOutcome {
    int successes = 0;
    int failures = 0;
    int groups = 0;
    QString notice;
    QString flag;
    QString message;
};

class RunSignInTest : public schedtest::ScheduleTest {
protected:
    void SetUp() override {
        schedtest::ScheduleTest::SetUp();
        // Set for every test, so that the denied status one test ends with does not carry over
        // into the next.
        PrivacyAccess::setStatus(PrivacyAccess::kLocation, PrivacyAccess::Status::Authorized);
        looks_ = std::make_shared<std::atomic<int>>(0);
        auto looks = looks_;
        // Counts how often a position is asked for and answers with whatever fix_ holds at that
        // moment, so a test can change or empty it between runs. The counter is shared with the
        // lambda and does not depend on the fixture's lifetime, but fix_ is reached through
        // `this`.
        LocationService::setSource([this, looks]() -> std::optional<LocationCoordinate> {
            ++*looks;
            return fix_;
        });
        // By default every step succeeds; a test registers again only the reply it wants to
        // differ.
        server_.on(kModule, kSignInGroups, QJsonObject{{"status", 1}, {"msg", "ok"}, {"data", signInGroups(2)}});
        server_.on(kModule, kSignInOwner, QJsonObject{{"status", 1}, {"msg", "ok"}});
        server_.on(kModule, kSignInMember, QJsonObject{{"status", 1}, {"msg", "ok"}});
    }
    void TearDown() override {
        // The source refers to this fixture, so it has to be taken out while the fixture still
        // exists.
        LocationService::setSource({});
        schedtest::ScheduleTest::TearDown();
    }
    // Builds a manager with its inputs and callbacks set but does not start it; the test calls
    // checkSignCount(). The new host widget replaces that of the run before, which is deleted at
    // that point, so the earlier sign-in must be over by then. The callbacks capture the fixture,
    // so the manager must not outlive it.
    std::unique_ptr<QX_RunActCheckSignManger> manager(unsigned role) {
        auto m = std::make_unique<QX_RunActCheckSignManger>();
        QX_RunEventTimeEntity event;
        event.eventId = QStringLiteral("501");
        host_ = std::make_unique<QWidget>();
        loading_ = new QX_CustomProgressView(host_.get());
        // The inputs travel as variants, and a QVariant keeps the exact pointer type it was given;
        // the progress view is therefore stored as a plain QObject pointer on purpose.
        m->setCheckParDic({{"eventTimeId", QStringLiteral("3005")},
                           {"activityEntity", QVariant::fromValue(event)},
                           {"userId", QStringLiteral("10001")},
                           {"ipRunAddress", server_.moduleUrl(kModule)},
                           {"view", QVariant::fromValue(host_.get())},
                           {"loadView", QVariant::fromValue(static_cast<QObject *>(loading_))}});
        m->activityType = role;
        m->successBlock = [this](const QList<QX_RunClassEntity> &groups, const QString &notice, const QString &flag) {
            ++outcome_.successes;
            outcome_.groups = int(groups.size());
            outcome_.notice = notice;
            outcome_.flag = flag;
        };
        m->faildBlock = [this](const QString &message) {
            ++outcome_.failures;
            outcome_.message = message;
        };
        return m;
    }
    // Ends on success or failure, whichever comes first. The extra spin gives a second, unwanted
    // callback the chance to be counted before the test looks. A case in which neither callback
    // fires cannot use this.
    bool waitForOutcome() {
        const bool done =
            ui::waitFor([&] { return outcome_.successes + outcome_.failures > 0; }, 5000, "sign-in outcome");
        spin();
        return done;
    }
    [[nodiscard]] QList<TestServer::Request> requestsTo(const QString &endpoint) const {
        return server_.requests(kModule, endpoint);
    }

    std::optional<LocationCoordinate> fix_ = LocationCoordinate{34.2466, 108.9836};
    std::shared_ptr<std::atomic<int>> looks_;
    std::unique_ptr<QWidget> host_;
    QX_CustomProgressView *loading_ = nullptr;
    SignInOutcome outcome_;
};

}  // namespace

// Owner roles start a roll call with a new upper-case UUID each time; the other roles sign in
// without one. Each reports its own notice and flag with the group list.
TEST_F(RunSignInTest, OwnersStartRollCallsAndMembersSignIn) {
    struct Case {
        unsigned role;
        QString endpoint;
        QString notice;
        QString flag;
    };
    const QList<Case> cases = {{0, kSignInOwner, t("查签到成功"), "0"}, {2, kSignInOwner, t("查签到成功"), "0"},
                               {5, kSignInOwner, t("查签到成功"), "0"}, {1, kSignInMember, t("签到成功"), "1"},
                               {3, kSignInMember, t("签到成功"), "1"}, {6, kSignInMember, t("签到成功"), "1"},
                               {4, kSignInMember, t("签到成功"), "1"}};
    // The server's log is not cleared between cases, so the expected sizes are running totals:
    // after roles 0 and 2 the owner endpoint must hold two requests and the member endpoint none.
    int owners = 0;
    int members = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.role);
        outcome_ = {};
        auto m = manager(c.role);
        m->checkSignCount();
        ASSERT_TRUE(waitForOutcome());
        EXPECT_EQ(outcome_.successes, 1);
        EXPECT_EQ(outcome_.notice, c.notice);
        EXPECT_EQ(outcome_.flag, c.flag);
        EXPECT_EQ(outcome_.groups, 2);
        // The location service must be gone once the outcome is reported, not left running in the
        // manager.
        EXPECT_EQ(m->locationService(), nullptr);
        EXPECT_FALSE(loading_->isVisible());
        c.endpoint == kSignInOwner ? ++owners : ++members;
        ASSERT_EQ(requestsTo(c.endpoint).size(), c.endpoint == kSignInOwner ? owners : members);
        const TestServer::Request sent = requestsTo(c.endpoint).last();
        QStringList fields = {"accountId", "eventId", "longitude", "latitude", "eventTimeId"};
        if (c.endpoint == kSignInOwner) {
            // Field order is checked too: the UUID belongs between eventId and longitude.
            fields.insert(2, QStringLiteral("uuid"));
            // QUuid writes lower-case digits, and by default braces around them; this pattern
            // accepts neither.
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                            .match(sent.formValue("uuid"))
                            .hasMatch());
            EXPECT_EQ(sent.formValue("uuid"), m->uuid());
        }
        QStringList names;
        for (const auto &field : sent.form) {
            names << field.first;
        }
        EXPECT_EQ(names, fields);
        EXPECT_EQ(sent.formValue("accountId"), QStringLiteral("10001"));
        EXPECT_EQ(sent.formValue("eventId"), QStringLiteral("501"));
        EXPECT_EQ(sent.formValue("eventTimeId"), QStringLiteral("3005"));
        // Coordinates go out with six decimals, so 108.9836 is padded to 108.983600.
        EXPECT_EQ(sent.formValue("longitude"), QStringLiteral("108.983600"));
        EXPECT_EQ(sent.formValue("latitude"), QStringLiteral("34.246600"));
    }
    const QStringList uuids = [&] {
        QStringList out;
        for (const TestServer::Request &r : requestsTo(kSignInOwner)) {
            out << r.formValue("uuid");
        }
        return out;
    }();
    // A set drops repeats, so three entries from the three owner cases (roles 0, 2 and 5) mean
    // that no UUID was used again.
    EXPECT_EQ(QSet<QString>(uuids.begin(), uuids.end()).size(), 3) << "each start has its own UUID";
}

// Failures: a refused group request never starts the location service; a start whose groups are
// empty calls neither callback; a failed fix stops the service and sends nothing later; a refused
// request passes on the server's text; denied access sends nothing.
TEST_F(RunSignInTest, FailuresReportOnceAndSendNothing) {
    server_.on(kModule, kSignInGroups, QJsonObject{{"status", 0}, {"msg", "no"}});
    auto m = manager(2);
    m->checkSignCount();
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(outcome_.message, t("班组信息获取失败"));
    EXPECT_EQ(m->locationService(), nullptr);
    // Not a single look at the position: the run ended at the group step.
    EXPECT_EQ(looks_->load(), 0);
    EXPECT_FALSE(loading_->isVisible());

    outcome_ = {};
    server_.on(kModule, kSignInGroups, QJsonObject{{"status", 1}, {"data", QJsonArray{}}});
    m = manager(2);
    m->checkSignCount();
    // Neither callback is expected here, so the wait is for the request itself; the spins after it
    // leave time for a callback that should not come.
    ASSERT_TRUE(ui::waitFor([&] { return requestsTo(kSignInOwner).size() == 1; }, 5000, "start"));
    spin(8);
    EXPECT_EQ(outcome_.successes + outcome_.failures, 0);

    outcome_ = {};
    server_.on(kModule, kSignInGroups, QJsonObject{{"status", 1}, {"data", signInGroups(1)}});
    fix_.reset();
    m = manager(3);
    m->checkSignCount();
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(outcome_.message, t("定位失败"));
    EXPECT_EQ(m->locationService(), nullptr);
    // A fix is on offer again, so a service still running would find it and go on to sign in.
    // Three update intervals then pass on the hand-moved clock, and the look count must not
    // change.
    fix_ = LocationCoordinate{34.2, 108.9};
    const int looked = looks_->load();
    Clock::setNow(schedtest::at(2016, 9, 5, 8, 0));
    Clock::advance(3 * LocationService::kUpdateIntervalMs);
    spin(8);
    // Back to real time before the next sign-in is started.
    Clock::useSystemClock();
    EXPECT_EQ(looks_->load(), looked) << "the service stopped";
    EXPECT_TRUE(requestsTo(kSignInMember).isEmpty());
    EXPECT_EQ(outcome_.failures, 1);

    outcome_ = {};
    server_.on(kModule, kSignInMember, QJsonObject{{"status", 0}, {"msg", "不在签到时间"}});
    m = manager(3);
    m->checkSignCount();
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(outcome_.message, t("不在签到时间"));

    outcome_ = {};
    PrivacyAccess::setStatus(PrivacyAccess::kLocation, PrivacyAccess::Status::Denied);
    m = manager(3);
    m->checkSignCount();
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(outcome_.message, t("定位失败"));
    // The one request is the refused sign-in of the case before; denied access has added none.
    EXPECT_EQ(requestsTo(kSignInMember).size(), 1);
}

// A host that words the outcome itself: each failure comes with its step and the server's text,
// and every request the server took is reported with the groups and UUID it went out with, even
// without groups. The two plain callbacks hear nothing then.
TEST_F(RunSignInTest, AHostThatWordsTheOutcomeHearsEachStep) {
    // The groups start at -1, so that an accepted request with an empty list, which reports 0,
    // differs from no report.
    struct Heard {
        int failures = 0;
        QX_RunActCheckSignManger::SignStep step = QX_RunActCheckSignManger::SignStep::Groups;
        QString message;
        int accepted = 0;
        bool rollCall = false;
        int groups = -1;
        QString uuid;
    };
    Heard heard;
    // Runs one sign-in with the two detailed callbacks set on top of the plain ones and checks
    // what holds for every role and result: one report in all, none through the plain callbacks,
    // and the progress view hidden. It returns the manager so that the caller can look at its
    // state afterwards.
    const auto host = [&](unsigned role) {
        heard = {};
        outcome_ = {};
        auto m = manager(role);
        m->stepFaildBlock = [&heard](QX_RunActCheckSignManger::SignStep step, const QString &message) {
            ++heard.failures;
            heard.step = step;
            heard.message = message;
        };
        m->acceptedBlock = [&heard](bool rollCall, const QList<QX_RunClassEntity> &groups, const QString &uuid) {
            ++heard.accepted;
            heard.rollCall = rollCall;
            heard.groups = int(groups.size());
            heard.uuid = uuid;
        };
        m->checkSignCount();
        EXPECT_TRUE(ui::waitFor([&] { return heard.failures + heard.accepted > 0; }, 5000, "outcome"));
        spin();
        EXPECT_EQ(outcome_.successes + outcome_.failures, 0);
        EXPECT_EQ(heard.failures + heard.accepted, 1);
        EXPECT_FALSE(loading_->isVisible());
        return m;
    };

    using Step = QX_RunActCheckSignManger::SignStep;
    struct FailureCase {
        const char *what;
        QJsonObject groupsReply;
        bool fix;
        QJsonObject memberReply;
        Step step;
        QString message;
    };
    const QJsonObject groupsOk{{"status", 1}, {"data", signInGroups(1)}};
    const QJsonObject memberOk{{"status", 1}, {"msg", "ok"}};
    // One case for each step that can fail. The missing fix comes with an empty message because no
    // server text exists for it, which leaves the wording to the host.
    const FailureCase failures[] = {
        {"groups refused", QJsonObject{{"status", 0}, {"msg", "无权限"}}, true, memberOk, Step::Groups, t("无权限")},
        {"no fix", groupsOk, false, memberOk, Step::Location, QString()},
        {"sign-in refused", groupsOk, true, QJsonObject{{"status", 0}, {"msg", "不在签到时间"}}, Step::Request,
         t("不在签到时间")},
    };
    for (const FailureCase &c : failures) {
        SCOPED_TRACE(c.what);
        server_.on(kModule, kSignInGroups, c.groupsReply);
        server_.on(kModule, kSignInMember, c.memberReply);
        // An empty optional makes the location source report that it has no position.
        fix_ = c.fix ? std::optional<LocationCoordinate>(LocationCoordinate{34.2466, 108.9836}) : std::nullopt;
        auto m = host(3);
        EXPECT_EQ(heard.failures, 1);
        EXPECT_EQ(heard.step, c.step);
        EXPECT_EQ(heard.message, c.message);
        EXPECT_EQ(m->locationService(), nullptr);
    }

    fix_ = LocationCoordinate{34.2466, 108.9836};
    // The last failure case left a refusal registered, so the good reply is put back.
    server_.on(kModule, kSignInMember, memberOk);
    server_.on(kModule, kSignInGroups, QJsonObject{{"status", 1}, {"data", QJsonArray{}}});
    auto owner = host(2);
    EXPECT_EQ(heard.accepted, 1);
    EXPECT_TRUE(heard.rollCall);
    EXPECT_EQ(heard.groups, 0);
    // The failure cases all ran as role 3, which uses the member endpoint, so this is the first
    // roll call in the log.
    ASSERT_EQ(requestsTo(kSignInOwner).size(), 1);
    EXPECT_EQ(heard.uuid, requestsTo(kSignInOwner).at(0).formValue("uuid"));
    EXPECT_FALSE(heard.uuid.isEmpty());

    server_.on(kModule, kSignInGroups, QJsonObject{{"status", 1}, {"data", signInGroups(2)}});
    auto member = host(6);
    EXPECT_EQ(heard.accepted, 1);
    EXPECT_FALSE(heard.rollCall);
    EXPECT_EQ(heard.groups, 2);
    // A plain sign-in has no roll call and so reports no UUID.
    EXPECT_TRUE(heard.uuid.isEmpty());
}

// The shake view: the man behind two halves, which part and close on the project's clock.
TEST_F(RunSignInTest, ShakeViewPartsAndClosesTheHalves) {
    // The animation is checked at exact moments, which needs a clock that stands still between the
    // steps.
    Clock::setNow(schedtest::at(2016, 9, 5, 8, 0));
    auto *window = new Window;
    window_ = window;
    auto *root = new ViewController;
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    auto *shake = new QX_RunCheckCountView(root->view());
    shake->show();
    spin();
    EXPECT_EQ(shake->geometry(), QRect(0, 0, 375, 667));
    // The 267-high picture is centred in the 667-high view: (667 - 267) / 2 = 200. The upper half
    // covers 0 to 334 and the lower one starts at 334, so closed they meet without a gap.
    EXPECT_EQ(shake->middleImageView()->geometry(), QRect(0, 200, 375, 267));
    EXPECT_EQ(shake->upImageView()->geometry(), QRect(0, 0, 375, 334));
    EXPECT_EQ(shake->downImageView()->geometry().topLeft(), QPoint(0, 334));
    EXPECT_FALSE(shake->upImageView()->pixmap().isNull());
    shake->startAnimation();
    spin();
    // Half a second takes the halves fully apart: the upper one from 0 to -67, the lower one from
    // 334 to 400. The spin before this lets the animation start, so that the step counts from its
    // beginning.
    Clock::advance(500);
    ASSERT_TRUE(ui::waitFor([&] { return shake->upImageView()->y() == -67; }, 5000, "parted"));
    EXPECT_EQ(shake->downImageView()->y(), 400);
    ui::screenshot(QStringLiteral("rollcall-shake-view"), window);
    Clock::advance(500);
    // 0 is also where the upper half began, so this proves a closing movement only because the
    // wait above has already seen it at -67.
    ASSERT_TRUE(ui::waitFor([&] { return shake->upImageView()->y() == 0; }, 5000, "closed"));
    EXPECT_EQ(shake->downImageView()->y(), 334);
    // Stopped while the clock is still held, before real time comes back.
    shake->stopAnimation();
    Clock::useSystemClock();
}
