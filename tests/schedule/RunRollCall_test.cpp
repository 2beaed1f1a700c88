/*
 * Drives a roll call from the detail screen to the results screen against a scripted server. A tap
 * first asks for the event's groups, then takes a position fix, then posts the owner's roll call
 * or the member's sign-in; an owner ends on the results screen, a member stays on the detail. The
 * first tests cover the hint, the forms sent, refusals, missing groups and a period reloaded
 * halfway. The later fixture opens the results screen directly and checks its polling, rows,
 * flips, group strip and failure state. Requests recorded by the server serve as evidence of what
 * was sent and what was not.
 */
#include "DetailTestSupport.h"
#include "LoadFailure.h"

#include "platform/foundation/DeploymentConfig.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PrivacyAccess.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/map/LocationService.h"
#include "platform/ui/ScrollView.h"
#include "schedule/detail/QX_RunActCheckCountView.h"
#include "schedule/detail/QX_RunCheckCountResController.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/QX_KitButton.h"
#include "uikit/UITableView_EmptyData.h"

#include <QAbstractButton>

#include <QPointer>
#include <QFontMetrics>
#include <QJsonArray>
#include <QLabel>
#include <QRegularExpression>
#include <QTextDocument>

using detailtest::DetailScreenTest;
using detailtest::kModule;
using detailtest::occurrence;
using detailtest::period;
using schedtest::jsonReply;
using schedtest::spin;

namespace {

// These names both register the scripted replies and pick out the recorded requests, so they have
// to match what the screens ask for letter for letter, unusual spellings included.
const QString kRollCallGroupsEndpoint = QStringLiteral("findByGroupList.json");
const QString kRollCallOwnerEndpoint = QStringLiteral("insertAttenceByowner.json");
const QString kRollCallMemberEndpoint = QStringLiteral("insertEventSignInfo.json");
const QString kRollCallResultsEndpoint = QStringLiteral("findByAttencePageList.json");
const QString kRollCallFlipEndpoint = QStringLiteral("upadteAttenceInfo.json");

// Ids count up from 60, so the second group is "61" and the third "62". Groups at odd positions
// have no school name, which the strip test uses to check a button without a school label.
QJsonArray rollCallGroups(int count) {
    QJsonArray groups;
    for (int i = 0; i < count; ++i) {
        groups.append(QJsonObject{{"groupId", QString::number(60 + i)},
                                  {"groupName", QStringLiteral("%1班").arg(i + 1)},
                                  {"schoolName", i % 2 ? QString() : QStringLiteral("计算机学院")},
                                  {"groupCnt", "30"}});
    }
    return groups;
}

// Runs the same JSON through the app's own parser, so the result can be compared directly with the
// groups a screen holds.
QList<QX_RunClassEntity> rollCallClassList(int count) {
    QList<QX_RunClassEntity> list;
    for (const QJsonValue &value : rollCallGroups(count)) {
        list << QX_RunClassEntity::fromReply(value.toObject());
    }
    return list;
}

QString rollCallPlain(const QString &html) {
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

// Scripts a server on which the whole roll call succeeds. A test then replaces just the reply, the
// permission or the position it wants to see fail.
class RunRollCallTest : public DetailScreenTest {
protected:
    void SetUp() override {
        DetailScreenTest::SetUp();
        PrivacyAccess::setStatus(PrivacyAccess::kLocation, PrivacyAccess::Status::Authorized);
        // Reads fix_ anew on each call, so a test can take the position away or give it back in
        // the middle of a run.
        LocationService::setSource([this]() -> std::optional<LocationCoordinate> { return fix_; });
        serveCourseware(0);
        serveHomework(0);
        server_.on(kModule, kRollCallGroupsEndpoint,
                   QJsonObject{{"status", 1}, {"msg", "ok"}, {"data", rollCallGroups(2)}});
        // The text differs from the app's own success notice, so a test can tell which of the two
        // is shown.
        server_.on(kModule, kRollCallOwnerEndpoint, QJsonObject{{"status", 1}, {"msg", "服务器说成功"}});
        server_.on(kModule, kRollCallMemberEndpoint, QJsonObject{{"status", 1}, {"msg", "服务器说成功"}});
        server_.on(kModule, kRollCallResultsEndpoint,
                   QJsonObject{{"status", 1}, {"data", QJsonObject{{"list", QJsonArray{}}}}});
    }
    void TearDown() override {
        // The source captures this fixture, so it has to be removed before the fixture goes away.
        LocationService::setSource({});
        DetailScreenTest::TearDown();
    }
    // The detail screen of a teaching event owned by `ownerId` (the user is "10001").
    void openTeaching(const QString &ownerId) {
        // The user is the owner if ownerId is "10001" and gets detail type 2; with another owner
        // he is a member and gets type 3.
        servePeriod(period(QStringLiteral("2"), ownerId));
        showDetail(occurrence(QStringLiteral("2")));
        ASSERT_TRUE(waitForLoad());
    }
    void tapRollCall() {
        // Waits for the loading state to end as well as for the button to show. A failed ASSERT
        // leaves this helper but not the calling test.
        ASSERT_TRUE(ui::waitFor([&] { return view()->takeCallBtn()->isVisible() && !schedtest::stillLoading(detail_); },
                                5000, "roll-call button"));
        ASSERT_TRUE(ui::tap(view()->takeCallBtn()));
        spin();
    }
    // Counts all requests to the endpoint recorded so far, not just new ones, so callers pass a
    // running total. The extra spin gives the screens time to act on the reply and lets a surplus
    // request turn up.
    bool waitForPosts(const QString &endpoint, int count) {
        const bool sent = ui::waitFor([&] { return int(requestsTo(endpoint).size()) >= count; }, 5000, "roll call");
        spin(8);
        return sent;
    }
    // Gives null while another screen is on top, which makes it usable as a waiting condition.
    QX_RunCheckCountResController *results() const {
        return qobject_cast<QX_RunCheckCountResController *>(nav_->topViewController());
    }

    std::optional<LocationCoordinate> fix_ = LocationCoordinate{34.2466, 108.9836};
    QStringList posted_;  // the names posted, where a test records them
};

}  // namespace

// The hint before an owner's roll call: shown until ticked away, never to members, and
// "取消" or a tap on the dimmed area starts nothing.
TEST_F(RunRollCallTest, TheHintShowsForOwnersUntilTickedAway) {
    openTeaching(QStringLiteral("10001"));
    tapRollCall();
    QX_RunActCheckCountView *popup = view()->checkCountView();
    ASSERT_NE(popup, nullptr);
    // The popup covers the whole detail view; what looks like the box is its backView.
    EXPECT_EQ(popup->geometry(), view()->rect());
    EXPECT_EQ(popup->backView()->geometry().size(), QSize(260, 150));
    EXPECT_EQ(popup->promptLabel()->text(), t("请提醒成员主动签到"));
    EXPECT_EQ(popup->checkBtn()->title(), t("查签到"));
    // The buttons fill the bottom 50 of the 150 high box. Check runs from 129 to 260 and cancel
    // from 0 to 130, so they overlap by one and leave no gap.
    EXPECT_EQ(popup->checkBtn()->geometry(), QRect(129, 100, 131, 50));
    EXPECT_EQ(popup->cancelBtn()->geometry(), QRect(0, 100, 130, 50));
    // The label's width depends on the font, so it is measured here and not written as a number.
    // Its right edge stands at 250, ten before the edge of the box, and the tick button is placed
    // from the same width.
    const int w = popup->nextPrompLabel()->width();
    EXPECT_EQ(popup->nextPrompLabel()->geometry(), QRect(250 - w, 50, w, 50));
    EXPECT_EQ(popup->nextPrompBtn()->geometry(), QRect(260 - w - 50, 50, 50, 50));
    ui::screenshot(QStringLiteral("rollcall-popup"), window_);

    // A tap inside the box keeps it; "取消" closes it and sends nothing.
    ASSERT_TRUE(ui::tap(popup->backView(), QPoint(20, 20)));
    spin();
    EXPECT_TRUE(popup->isVisible());
    ASSERT_TRUE(ui::tap(popup->cancelBtn()));
    spin();
    EXPECT_EQ(view()->checkCountView(), nullptr);
    // The groups query is the first request of a roll call, so its absence shows that nothing was
    // started.
    EXPECT_TRUE(requestsTo(kRollCallGroupsEndpoint).isEmpty());

    // The dimmed area closes it too.
    tapRollCall();
    popup = view()->checkCountView();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(ui::tap(popup, QPoint(5, 5)));
    spin();
    EXPECT_EQ(view()->checkCountView(), nullptr);
    EXPECT_TRUE(requestsTo(kRollCallGroupsEndpoint).isEmpty());

    // "查签到" without the tick starts the roll call; the hint comes back next time.
    tapRollCall();
    ASSERT_TRUE(ui::tap(view()->checkCountView()->checkBtn()));
    ASSERT_TRUE(waitForPosts(kRollCallOwnerEndpoint, 1));
    // Going ahead without ticking leaves the key unwritten, which is why the popup appears again
    // further down.
    EXPECT_TRUE(UserDefaults::standard().stringForKey(QStringLiteral("check")).isEmpty());
    ASSERT_TRUE(ui::waitFor([&] { return results() != nullptr; }, 5000, "results"));
    nav_->popViewController(false);
    spin();
    tapRollCall();
    popup = view()->checkCountView();
    ASSERT_NE(popup, nullptr);

    // Ticked: the key is written and later taps start at once.
    ASSERT_TRUE(ui::tap(popup->nextPrompBtn()));
    EXPECT_TRUE(popup->isHidden());
    ASSERT_TRUE(ui::tap(popup->checkBtn()));
    // The counts add up over the test: one post without the tick, the second here and the third
    // after the key is stored.
    ASSERT_TRUE(waitForPosts(kRollCallOwnerEndpoint, 2));
    EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("check")), QStringLiteral("check"));
    ASSERT_TRUE(ui::waitFor([&] { return results() != nullptr; }, 5000, "results"));
    nav_->popViewController(false);
    spin();
    tapRollCall();
    // No popup stands between the tap and the roll call any more, so there is none to find right
    // after the tap.
    EXPECT_EQ(view()->checkCountView(), nullptr);
    EXPECT_TRUE(waitForPosts(kRollCallOwnerEndpoint, 3));
}

// The hint's box is rounded, its two buttons included: at its four corners the dimmed screen shows,
// not a button's square corner.
TEST_F(RunRollCallTest, TheHintsButtonsKeepInsideItsRoundedCorners) {
    openTeaching(QStringLiteral("10001"));
    tapRollCall();
    QX_RunActCheckCountView *popup = view()->checkCountView();
    ASSERT_NE(popup, nullptr);
    spin();
    const QImage shown = popup->grab().toImage();
    const QRect box = popup->backView()->geometry();
    // The reference colour is taken three to the left of the box at half its height, where only
    // the dimmed screen shows.
    const QRgb dimmed = shown.pixel(box.left() - 3, box.center().y());
    for (const QPoint &corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()}) {
        // The box's corner points, where its rounding leaves the dimmed screen.
        const QPoint in(corner.x() == box.left() ? 1 : -1, corner.y() == box.top() ? 1 : -1);
        // Checks the corner, its two neighbours along the edges and the one diagonally inside, so
        // 4 * 4 = 16 places in all.
        for (const QPoint &at : {corner, corner + QPoint(in.x(), 0), corner + QPoint(0, in.y()), corner + in}) {
            EXPECT_EQ(QColor(shown.pixel(at)), QColor(dimmed)) << at.x() << "," << at.y();
        }
    }
    shown.save(ui::artifactsDir() + QStringLiteral("/rollcall-popup-corners.png"));
}

// The owner's form has six fields and a fresh upper-case UUID each time; the member's has five.
TEST_F(RunRollCallTest, OwnerAndMemberFormsCarryTheFix) {
    // Stored beforehand so that the tap starts the roll call without the hint.
    UserDefaults::standard().setString(QStringLiteral("check"), QStringLiteral("check"));
    openTeaching(QStringLiteral("10001"));
    tapRollCall();
    ASSERT_TRUE(waitForPosts(kRollCallOwnerEndpoint, 1));
    const TestServer::Request first = requestsTo(kRollCallOwnerEndpoint).at(0);
    QStringList names;
    for (const auto &field : first.form) {
        names << field.first;
    }
    // The list is compared in order, so a changed sequence of fields fails as well as a missing or
    // an extra one.
    EXPECT_EQ(names, (QStringList{"accountId", "eventId", "uuid", "longitude", "latitude", "eventTimeId"}));
    EXPECT_EQ(first.formValue("accountId"), QStringLiteral("10001"));
    EXPECT_EQ(first.formValue("eventId"), QStringLiteral("501"));
    EXPECT_EQ(first.formValue("eventTimeId"), QStringLiteral("3001"));
    // Coordinates go out with six decimals: 108.9836 becomes "108.983600".
    EXPECT_EQ(first.formValue("longitude"), QStringLiteral("108.983600"));
    EXPECT_EQ(first.formValue("latitude"), QStringLiteral("34.246600"));
    // Groups of 8, 4, 4, 4 and 12 upper-case hexadecimal digits without braces around them; the
    // anchors rule out anything before or after.
    const QRegularExpression uuidShape(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    EXPECT_TRUE(uuidShape.match(first.formValue("uuid")).hasMatch()) << first.formValue("uuid").toStdString();
    EXPECT_EQ(requestsTo(kRollCallGroupsEndpoint).at(0).queryValue("eventId"), QStringLiteral("501"));
    EXPECT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains(t("查签到成功")); }, 5000, "started"));
    // The app shows its own wording on success and not the message of the reply.
    EXPECT_FALSE(ui::visibleNotices().contains(t("服务器说成功")));

    ASSERT_TRUE(ui::waitFor([&] { return results() != nullptr; }, 5000, "results"));
    // The results screen has to ask under the uuid that was posted, or it would show another roll
    // call.
    EXPECT_EQ(results()->uuid(), first.formValue("uuid"));
    EXPECT_EQ(results()->classArr(), rollCallClassList(2));
    EXPECT_EQ(detail_->locationService(), nullptr) << "one fix per tap";
    nav_->popViewController(false);
    spin();

    tapRollCall();
    ASSERT_TRUE(waitForPosts(kRollCallOwnerEndpoint, 2));
    // The request at index 1 is the second post. It needs a uuid of its own, and the second
    // results screen has to carry that one.
    const QString second = requestsTo(kRollCallOwnerEndpoint).at(1).formValue("uuid");
    EXPECT_NE(second, first.formValue("uuid"));
    ASSERT_TRUE(ui::waitFor([&] { return results() != nullptr; }, 5000, "results"));
    EXPECT_EQ(results()->uuid(), second);
}

TEST_F(RunRollCallTest, AMemberSignsInWithoutHintOrUuid) {
    // The owner is not the user "10001", so the detail opens in the member's role.
    openTeaching(QStringLiteral("20002"));
    EXPECT_EQ(detail_->detailType(), 3);
    EXPECT_EQ(view()->takeCallBtn()->title(), t("签到"));
    tapRollCall();
    EXPECT_EQ(view()->checkCountView(), nullptr);
    ASSERT_TRUE(waitForPosts(kRollCallMemberEndpoint, 1));
    const TestServer::Request sent = requestsTo(kRollCallMemberEndpoint).at(0);
    QStringList names;
    for (const auto &field : sent.form) {
        names << field.first;
    }
    // The owner's fields without "uuid", in the same order.
    EXPECT_EQ(names, (QStringList{"accountId", "eventId", "longitude", "latitude", "eventTimeId"}));
    EXPECT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains(t("签到成功")); }, 5000, "signed in"));
    EXPECT_TRUE(requestsTo(kRollCallOwnerEndpoint).isEmpty());
    // A sign-in opens no results; the member stays on the detail screen.
    EXPECT_EQ(nav_->topViewController(), detail_.data());
}

// Failures: no fix or a refused permission sends nothing and stops looking; a refused roll call
// shows the server's text and opens no results; a refusal of the groups query closes the screen
// and its text stays readable over the screen it returns to.
TEST_F(RunRollCallTest, FailuresSayWhyAndSendNothingMore) {
    // The notices' two seconds pass on the project's clock.
    Clock::setNow(schedtest::at(2016, 9, 5, 8, 0));
    UserDefaults::standard().setString(QStringLiteral("check"), QStringLiteral("check"));
    openTeaching(QStringLiteral("10001"));

    // From now on the position source answers with nothing.
    fix_.reset();
    tapRollCall();
    ASSERT_TRUE(ui::waitFor([&] { return ui::visibleNotices().contains(t("定位失败...")); }, 5000, "no fix"));
    EXPECT_EQ(detail_->locationService(), nullptr) << "the failed roll call never goes out later";
    // A position is available again, and yet the failed attempt must not resume. The number of
    // owner posts checked further down would give it away.
    fix_ = LocationCoordinate{34.2466, 108.9836};
    EXPECT_FALSE(schedtest::stillLoading(detail_));

    ASSERT_TRUE(letNoticeGo());
    PrivacyAccess::setStatus(PrivacyAccess::kLocation, PrivacyAccess::Status::Denied);
    tapRollCall();
    // Two groups queries, one for each failed attempt: the query goes out even though the
    // permission is refused.
    ASSERT_TRUE(ui::waitFor([&] { return requestsTo(kRollCallGroupsEndpoint).size() == 2; }, 5000, "groups"));
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains(t("定位失败...")); }, 5000, "denied"));
    EXPECT_EQ(detail_->locationService(), nullptr);
    // Given back so that the next attempt fails by the server's refusal and not by the permission.
    PrivacyAccess::setStatus(PrivacyAccess::kLocation, PrivacyAccess::Status::Authorized);

    // A notice on screen drops the next text, so each step lets the last one go.
    ASSERT_TRUE(letNoticeGo());
    server_.on(kModule, kRollCallOwnerEndpoint, QJsonObject{{"status", 0}, {"msg", "不在上课时间"}});
    tapRollCall();
    ASSERT_TRUE(waitForPosts(kRollCallOwnerEndpoint, 1));
    ASSERT_TRUE(ui::waitFor([&] { return ui::visibleNotices().contains(t("不在上课时间")); }, 5000, "refusal"));
    EXPECT_EQ(nav_->topViewController(), detail_.data());
    // This roll call's post is the marker: the two failed ones before it sent nothing.
    EXPECT_EQ(requestsTo(kRollCallOwnerEndpoint).size(), 1);

    ASSERT_TRUE(letNoticeGo());
    server_.on(kModule, kRollCallGroupsEndpoint, QJsonObject{{"status", 0}, {"msg", "无权限"}});
    tapRollCall();
    // detail_ turns null once the screen is deleted, so this waits for it to be gone and not
    // merely covered.
    ASSERT_TRUE(ui::waitFor([&] { return detail_.isNull(); }, 5000, "closed"));
    ASSERT_NE(nav_->topViewController(), nullptr);
    EXPECT_TRUE(nav_->topViewController()->isVisible());
    EXPECT_TRUE(ui::visibleNotices().contains(t("无权限"))) << "the refusal outlives the screen";
    ui::screenshot("roll-call-refused-groups");
    // The two seconds of the notice run out on the test clock, after which nothing may be left on
    // screen.
    Clock::advance(2000);
    spin();
    EXPECT_TRUE(ui::visibleNotices().isEmpty());
    EXPECT_EQ(requestsTo(kRollCallOwnerEndpoint).size(), 1);
}

// A member's 签到 on an event that went meanwhile (the groups query says it does not exist):
// "该事件已被删除！" as when the detail finds it gone, the calendar reloads, the screen closes a
// second later, and nothing is posted.
TEST_F(RunRollCallTest, AnEventGoneBeforeTheSignInSaysSoAndCloses) {
    Clock::setNow(schedtest::at(2016, 9, 5, 8, 0));
    // Records each notification that tells the calendar to reload. Comparing the whole list later
    // shows that it was posted exactly once.
    NotificationCenter::defaultCenter().addObserver(nullptr, QStringLiteral("updateRunningRootData"),
                                                   [this](const Notification &n) { posted_ << n.name; });
    openTeaching(QStringLiteral("10002"));
    // This message leads to the notice about a deleted event, while the refusal "无权限" in the test
    // before is shown as it is.
    server_.on(kModule, kRollCallGroupsEndpoint, QJsonObject{{"status", 0}, {"msg", t("事件不存在")}});
    tapRollCall();
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains(t("该事件已被删除！")); }, 5000, "notice"));
    EXPECT_EQ(posted_, QStringList{"updateRunningRootData"});
    // The clock has not moved yet, so the screen is still there under its notice.
    EXPECT_EQ(nav_->topViewController(), detail_.data());
    Clock::advance(1000);
    spin();
    EXPECT_NE(nav_->topViewController(), detail_.data());
    EXPECT_TRUE(requestsTo(kRollCallMemberEndpoint).isEmpty());
}

// A member's 签到 after he was taken out of the event's groups, refused at the groups query or at
// the sign-in itself: "您不是该事件的成员" once, the calendar reloads, and the screen closes a second
// later as for a deleted event, rather than a notice over a detail that stays.
TEST_F(RunRollCallTest, ASignInOfAMemberNoMoreSaysSoAndCloses) {
    Clock::setNow(schedtest::at(2016, 9, 5, 8, 0));
    NotificationCenter::defaultCenter().addObserver(nullptr, QStringLiteral("updateRunningRootData"),
                                                   [this](const Notification &n) { posted_ << n.name; });
    const QJsonObject refusal{{"status", 0}, {"msg", t("您不是该事件的成员")}};
    // One round per place of refusal. Both rounds expect the same notice and the same closing and
    // differ in whether a sign-in was sent.
    for (const QString &refused : {kRollCallGroupsEndpoint, kRollCallMemberEndpoint}) {
        SCOPED_TRACE(refused.toStdString());
        posted_.clear();
        server_.clearRequests();
        // Both endpoints go back to success first and then the refused one is overridden. Without
        // that the second round would still meet the groups refusal of the first.
        server_.on(kModule, kRollCallGroupsEndpoint, QJsonObject{{"status", 1}, {"msg", "ok"}, {"data", rollCallGroups(2)}});
        server_.on(kModule, kRollCallMemberEndpoint, QJsonObject{{"status", 1}, {"msg", "服务器说成功"}});
        server_.on(kModule, refused, refusal);
        openTeaching(QStringLiteral("10002"));
        tapRollCall();
        ASSERT_TRUE(ui::waitFor([] { return !ui::visibleNotices().isEmpty(); }, 5000, "notice"));
        // Comparing the whole list makes a second notice fail too.
        EXPECT_EQ(ui::visibleNotices(), QStringList{t("您不是该事件的成员")});
        EXPECT_EQ(posted_, QStringList{"updateRunningRootData"});
        EXPECT_EQ(nav_->topViewController(), detail_.data());
        Clock::advance(1000);
        spin();
        // One controller left in the stack means that the detail was popped and the screen below
        // it remains.
        EXPECT_EQ(nav_->viewControllers().size(), 1);
        EXPECT_EQ(ui::visibleNotices(), QStringList{t("您不是该事件的成员")});
        // A refusal at the groups query stops everything before the sign-in; a refusal of the
        // sign-in itself leaves one recorded request.
        EXPECT_EQ(requestsTo(kRollCallMemberEndpoint).size(), refused == kRollCallMemberEndpoint ? 1 : 0);
        delete window_;
        window_ = nullptr;
        spin();
        // Longer than the two seconds of a notice, so the next round does not start with this
        // round's text on screen.
        Clock::advance(3000);
    }
}

// An event without groups: the owner's roll call still opens its results, with none to show,
// and a member's sign-in still says it went through.
TEST_F(RunRollCallTest, WithoutGroupsTheRollCallStillOpensItsResults) {
    Clock::setNow(schedtest::at(2016, 9, 5, 8, 0));  // the notices run on the project's clock
    UserDefaults::standard().setString(QStringLiteral("check"), QStringLiteral("check"));
    // A successful reply with an empty list, as opposed to a refused query, which closes the
    // screen.
    server_.on(kModule, kRollCallGroupsEndpoint, QJsonObject{{"status", 1}, {"msg", "ok"}, {"data", QJsonArray{}}});
    openTeaching(QStringLiteral("10001"));
    tapRollCall();
    ASSERT_TRUE(waitForPosts(kRollCallOwnerEndpoint, 1));
    ASSERT_TRUE(ui::waitFor([&] { return results() != nullptr; }, 5000, "results"));
    EXPECT_TRUE(results()->classArr().isEmpty());
    EXPECT_EQ(results()->uuid(), requestsTo(kRollCallOwnerEndpoint).at(0).formValue("uuid"));
    EXPECT_TRUE(ui::visibleNotices().contains(t("查签到成功")));
    nav_->popViewController(false);
    spin();

    // The period now names another owner: the user is a member and signs in.
    ASSERT_TRUE(letNoticeGo());
    servePeriod(period(QStringLiteral("2"), QStringLiteral("20002")));
    NotificationCenter::defaultCenter().post(QStringLiteral("updateRunningRootData"));
    // Waits for the second load, the one the notification has just asked for.
    ASSERT_TRUE(waitForLoad(2));
    ASSERT_EQ(detail_->detailType(), 3);
    tapRollCall();
    ASSERT_TRUE(waitForPosts(kRollCallMemberEndpoint, 1));
    EXPECT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains(t("签到成功")); }, 5000, "signed in"));
    EXPECT_EQ(nav_->topViewController(), detail_.data());
}

// The period reloaded while the roll call waits for its groups decides what goes out: the role
// and the event of the period on screen when the fix comes.
TEST_F(RunRollCallTest, APeriodReloadedMeanwhileDecidesWhatIsSent) {
    UserDefaults::standard().setString(QStringLiteral("check"), QStringLiteral("check"));
    openTeaching(QStringLiteral("10001"));
    ASSERT_EQ(detail_->detailType(), 2);
    // Holds back the groups reply until the test releases it, which leaves time to change the
    // period in between.
    auto gate = std::make_shared<schedtest::ReplyGate>();
    gate->hold(kRollCallGroupsEndpoint);
    // The handler keeps its own share of the gate, so the gate lives as long as this reply is
    // registered.
    server_.on(kModule, kRollCallGroupsEndpoint, [gate](const TestServer::Request &) {
        gate->waitWhileHeld(kRollCallGroupsEndpoint);
        return jsonReply({{"status", 1}, {"msg", "ok"}, {"data", rollCallGroups(2)}});
    });
    tapRollCall();
    // The request has to be at the server before the period changes, otherwise the query could
    // already go out for the new event.
    ASSERT_TRUE(ui::waitFor([&] { return requestsTo(kRollCallGroupsEndpoint).size() == 1; }, 5000, "groups asked"));

    // Both the owner and the event id change, so the post shows whether role and event were taken
    // from the old period or the new one.
    QJsonObject reloaded = period(QStringLiteral("2"), QStringLiteral("20002"));
    reloaded.insert("eventId", "502");
    servePeriod(reloaded);
    NotificationCenter::defaultCenter().post(QStringLiteral("updateRunningRootData"));
    ASSERT_TRUE(ui::waitFor([&] { return detail_->detailType() == 3; }, 5000, "period reloaded"));
    gate->release(kRollCallGroupsEndpoint);

    ASSERT_TRUE(waitForPosts(kRollCallMemberEndpoint, 1));
    EXPECT_TRUE(requestsTo(kRollCallOwnerEndpoint).isEmpty());
    // Asked before the reload and therefore for event 501, while the sign-in that follows goes to
    // 502.
    EXPECT_EQ(requestsTo(kRollCallGroupsEndpoint).at(0).queryValue("eventId"), QStringLiteral("501"));
    EXPECT_EQ(requestsTo(kRollCallMemberEndpoint).at(0).formValue("eventId"), QStringLiteral("502"));
    EXPECT_EQ(requestsTo(kRollCallMemberEndpoint).at(0).formValue("eventTimeId"), QStringLiteral("3001"));
    EXPECT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains(t("签到成功")); }, 5000, "signed in"));
}

// ---- Results screen -------------------------------------------------------------------------------

namespace {

// Opens the results screen directly, without a detail screen or a roll call before it. The uuid is
// made up, since the scripted server answers whatever it is asked.
class RunRollCallResultsTest : public RunRollCallTest {
protected:
    QX_RunCheckCountResController *showResults(int groups) {
        window_ = new Window;
        tabs_ = new TabBarController;
        auto *root = new ViewController;
        nav_ = new NavigationController(root);
        tabs_->setViewControllers({nav_, new ViewController});
        window_->setRootViewController(tabs_);
        window_->makeKeyAndVisible();
        ui::processEvents();
        auto *screen = new QX_RunCheckCountResController;
        // Uuid and groups are set before the push, because the first query goes out when the
        // screen shows and carries the uuid.
        screen->setUuid(QStringLiteral("A1B2C3D4-0000-4000-8000-00000000000A"));
        screen->setClassArr(rollCallClassList(groups));
        nav_->pushViewController(screen, false);
        spin();
        return screen;
    }
    // Like waitForPosts, this takes a running total. It also waits until the loading state has
    // ended, but the result tells only whether the queries arrived.
    bool waitForQueries(int count) {
        const bool arrived = ui::waitFor([&] { return int(requestsTo(kRollCallResultsEndpoint).size()) >= count; },
                                         5000, "results query");
        ui::waitFor([&] { return !schedtest::stillLoading(results()); }, 5000, "loading");
        spin();
        return arrived;
    }
    // The groups in the order they were asked for; an empty entry is a query for all groups.
    QStringList queriedGroups() const {
        QStringList groups;
        for (const TestServer::Request &r : requestsTo(kRollCallResultsEndpoint)) {
            groups << r.queryValue("groupId");
        }
        return groups;
    }
};

}  // namespace

// Polling on the project clock: one query at once, one every 5 s for the chosen group, none
// after the screen went.
TEST_F(RunRollCallResultsTest, PollsEveryFiveSecondsWhileShown) {
    Clock::setNow(schedtest::at(2016, 9, 5, 8, 0));
    QX_RunCheckCountResController *screen = showResults(3);
    ASSERT_TRUE(waitForQueries(1));
    const TestServer::Request first = requestsTo(kRollCallResultsEndpoint).at(0);
    EXPECT_EQ(first.queryValue("uuid"), screen->uuid());
    // No group is chosen yet, so the query covers all of them.
    EXPECT_EQ(first.queryValue("groupId"), QString());
    EXPECT_EQ(first.queryValue("pageNow"), QStringLiteral("1"));
    EXPECT_EQ(first.queryValue("pageSize"), QStringLiteral("500"));
    EXPECT_TRUE(screen->isPolling());

    // One millisecond short of the interval nothing may go out; the next advance by 1 completes
    // the 5000.
    Clock::advance(4999);
    spin();
    EXPECT_EQ(requestsTo(kRollCallResultsEndpoint).size(), 1);
    Clock::advance(1);
    ASSERT_TRUE(waitForQueries(2));
    EXPECT_EQ(screen->currentClassId(), QString());

    // Group 2 chosen: that group is asked now and on every tick, until "全部".
    ASSERT_TRUE(ui::tap(screen->resView()->classButtons().at(1)));
    // The clock was not advanced after the tap, so this query comes from the tap and not from a
    // tick.
    ASSERT_TRUE(waitForQueries(3));
    Clock::advance(5000);
    ASSERT_TRUE(waitForQueries(4));
    ASSERT_TRUE(ui::tap(screen->resView()->allClassBtn()));
    ASSERT_TRUE(waitForQueries(5));
    Clock::advance(5000);
    ASSERT_TRUE(waitForQueries(6));
    // In order: first show, first tick, tap on the group, tick, tap on "全部", tick.
    EXPECT_EQ(queriedGroups(), (QStringList{"", "", "61", "61", "", ""}));

    // A popped screen is deleted; whether or not it is gone yet, it no longer polls.
    QPointer<QX_RunCheckCountResController> shown(screen);
    nav_->popViewController(false);
    spin();
    EXPECT_TRUE(!shown || !shown->isPolling());
    // Four intervals pass. A timer still running would raise the count above six.
    Clock::advance(20000);
    spin(8);
    EXPECT_EQ(requestsTo(kRollCallResultsEndpoint).size(), 6);
}

// The header shows the day of the roll call whole: its first ten characters, in a font that fits.
TEST_F(RunRollCallResultsTest, TheDateHeaderShowsTheWholeDay) {
    server_.on(kModule, kRollCallResultsEndpoint,
               QJsonObject{{"status", 1},
                           {"data", QJsonObject{{"normalCnt", "1"}, {"absenceCnt", "1"},
                                                {"beginDate", "2026-12-14 19:30"}, {"list", QJsonArray{}}}}});
    QX_RunCheckCountResController *screen = showResults(2);
    ASSERT_TRUE(waitForQueries(1));
    QLabel *date = nullptr;
    // The condition looks the label up again on each try, since the header may not exist before
    // the reply is shown.
    ASSERT_TRUE(ui::waitFor([&] {
        date = screen->resView()->tableView()->findChild<QLabel *>(QStringLiteral("checkResDateHeader"));
        return date != nullptr && date->isVisible();
    }, 5000, "header"));
    // The first ten characters of "2026-12-14 19:30", the time cut off.
    EXPECT_EQ(date->text(), "2026-12-14");
    EXPECT_EQ(date->width(), 71);
    // The label's width is fixed at 71, so it is the font that has to keep the text from being
    // clipped.
    EXPECT_LE(QFontMetrics(date->font()).horizontalAdvance(date->text()), 71);
    ui::screenshot("roll-call-results-date-header");
}

// Counts, rows and marks from a reply; flipping re-queries the shown group.
TEST_F(RunRollCallResultsTest, CountsRowsAndFlips) {
    // One count comes as a number and the other as a string, and both have to be read. The three
    // members differ in status and isRegister so that each strip colour appears once.
    server_.on(kModule, kRollCallResultsEndpoint,
               QJsonObject{{"status", 1},
                           {"data", QJsonObject{{"normalCnt", 12}, {"absenceCnt", "0"}, {"beginDate", "2016-09-05 08:00"},
                                                {"list", QJsonArray{
                                                             QJsonObject{{"eventRosterId", "900"}, {"studentName", "王芳"},
                                                                         {"studentNo", "2016001"}, {"status", "1"},
                                                                         {"isRegister", "0"}},
                                                             QJsonObject{{"eventRosterId", "901"}, {"studentName", "李雷"},
                                                                         {"studentNo", "2016002"}, {"status", "0"},
                                                                         {"isRegister", "1"}},
                                                             QJsonObject{{"eventRosterId", "902"}, {"studentName", "韩梅"},
                                                                         {"studentNo", "2016003"}, {"status", ""},
                                                                         {"isRegister", "0"}}}}}}});
    server_.on(kModule, kRollCallFlipEndpoint, QJsonObject{{"status", 1}});
    QX_RunCheckCountResController *screen = showResults(3);
    ASSERT_TRUE(waitForQueries(1));
    QX_RunCheckCountResView *resView = screen->resView();
    EXPECT_EQ(resView->normalText(), t("已到：12人"));
    EXPECT_EQ(resView->absenceText(), t("未到：0人"));
    EXPECT_EQ(rollCallPlain(resView->normalLab()->text()), t("已到：12人"));
    // The caption has a colour span of its own, so the raw HTML is checked besides the plain text.
    EXPECT_TRUE(resView->normalLab()->text().startsWith(
        QStringLiteral("<span style=\"color:#333333\">") + t("已到：") + QStringLiteral("</span>")));
    // The view keeps the full date and time; only the header label shortens it to the day.
    EXPECT_EQ(resView->checkDate(), QStringLiteral("2016-09-05 08:00"));
    ASSERT_TRUE(ui::waitFor([&] { return resView->tableView()->visibleCells().size() == 3; }, 5000, "rows"));
    struct Row {
        const char *name;
        const char *mark;
        QColor strip;
    };
    const Row rows[] = {{"王芳", "yes.png", QX_RunCheckCountResCell::kStripGreen},
                        {"李雷", "wrong.png", QX_RunCheckCountResCell::kStripRed},
                        {"韩梅", "wrong.png", QX_RunCheckCountResCell::kStripGrey}};
    QList<QX_RunCheckCountResCell *> cells;
    for (TableViewCell *cell : resView->tableView()->visibleCells()) {
        cells << qobject_cast<QX_RunCheckCountResCell *>(cell);
    }
    // Sorted from top to bottom, so that index i matches the expected rows whatever order the
    // table hands the cells out in.
    std::sort(cells.begin(), cells.end(), [](auto *a, auto *b) { return a->y() < b->y(); });
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(cells[i]->nameLab()->text(), t(rows[i].name));
        EXPECT_EQ(cells[i]->markImageName(), QString::fromUtf8(rows[i].mark));
        EXPECT_EQ(cells[i]->stripColor(), rows[i].strip);
    }
    QWidget *header = resView->tableView()->headerView(0);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->findChild<QLabel *>("checkResDateHeader")->text(), QStringLiteral("2016-09-05"));
    ui::screenshot(QStringLiteral("rollcall-results"), window_);

    // Flip while group 3 is chosen: the flip, then that group again.
    ASSERT_TRUE(ui::tap(resView->classButtons().at(2)));
    ASSERT_TRUE(waitForQueries(2));
    ASSERT_TRUE(ui::tap(cells[1]->markBtn()));
    ASSERT_TRUE(ui::waitFor([&] { return requestsTo(kRollCallFlipEndpoint).size() == 1; }, 5000, "flip"));
    ASSERT_TRUE(waitForQueries(3));
    // The flip names the row by its eventRosterId: the second row carries "901".
    EXPECT_EQ(requestsTo(kRollCallFlipEndpoint).at(0).queryValue("attenceId"), QStringLiteral("901"));
    EXPECT_EQ(requestsTo(kRollCallFlipEndpoint).at(0).queryValue("accountId"), QStringLiteral("10001"));
    EXPECT_EQ(queriedGroups().last(), QStringLiteral("62"));

    // A refused flip says why and asks nothing more.
    server_.on(kModule, kRollCallFlipEndpoint, QJsonObject{{"status", 0}, {"msg", "无权操作"}});
    ASSERT_TRUE(ui::tap(cells[1]->markBtn()));
    ASSERT_TRUE(ui::waitFor([&] { return ui::visibleNotices().contains(t("无权操作")); }, 5000, "refused flip"));
    // Leaves time for a query that should not come; the total has to stay at the three from
    // before.
    spin(8);
    EXPECT_EQ(requestsTo(kRollCallResultsEndpoint).size(), 3);
}

TEST_F(RunRollCallResultsTest, CountTextsForReplyValues) {
    struct Case {
        QVariant value;
        const char *text;
    };
    // A missing value and a text that is no number both count as zero, so the label does not end
    // up empty or showing the raw text.
    const Case cases[] = {{QVariant(), "已到：0人"},
                          {QVariant(QStringLiteral("0")), "已到：0人"},
                          {QVariant(QStringLiteral("abc")), "已到：0人"},
                          {QVariant(QStringLiteral("12")), "已到：12人"}};
    for (const Case &c : cases) {
        EXPECT_EQ(QX_RunCheckCountResView::countText(t("已到："), c.value), t(c.text));
    }
}

// The strip: its content width by group count, borders, and the colours of the palette for 70
// groups.
TEST_F(RunRollCallResultsTest, TheGroupStripGrowsWithItsGroups) {
    const int screenWidth = 375;
    // Whole-number division: (375 - 40) / 3 = 111, which gives each button a step of 111 + 10 =
    // 121.
    const int w = (screenWidth - 40) / 3;
    struct Case {
        int groups;
        int contentWidth;
    };
    // The width is 121 per group plus 70 for the button of all groups, but at least the screen.
    // Two groups need 2 * 121 + 70 = 312 and stay at 375, three need 433 and seventy need 8540.
    const Case cases[] = {{0, screenWidth}, {2, screenWidth}, {3, (w + 10) * 3 + 70}, {70, (w + 10) * 70 + 70}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.groups);
        // Clears the replies of the round before; the recorded requests stay, so each round counts
        // from the total it starts with.
        server_.server().clearRoutes();
        server_.on(kModule, kRollCallResultsEndpoint,
                   QJsonObject{{"status", 1}, {"data", QJsonObject{{"list", QJsonArray{}}}}});
        const int before = int(requestsTo(kRollCallResultsEndpoint).size());
        QX_RunCheckCountResController *screen = showResults(c.groups);
        ASSERT_TRUE(waitForQueries(before + 1));
        QX_RunCheckCountResView *resView = screen->resView();
        EXPECT_EQ(resView->headView()->contentSize(), QSize(c.contentWidth, 70));
        const QList<ClassListButton *> buttons = resView->classButtons();
        ASSERT_EQ(buttons.size(), c.groups);
        // A border of 2 marks the chosen button. With no groups there is nothing to choose
        // between, and the button stays plain.
        EXPECT_EQ(resView->allClassBtn()->borderWidth(), c.groups > 0 ? 2.0 : 0.0);
        for (int i = 0; i < buttons.size(); ++i) {
            // The third button starts at 70 + 2 * 121 = 312 and ends at 423; the gap of 10 after
            // it completes the content width of 433.
            EXPECT_EQ(buttons[i]->geometry(), QRect(70 + i * (w + 10), 10, w, 50));
            EXPECT_EQ(buttons[i]->borderWidth(), 0.0);
        }
        // Groups 0 to 30 in the palette's order, 31 to 60 from its second colour, and on round.
        const QList<QPair<int, QColor>> colours = {{0, QColor(0xeb, 0x61, 0x00)}, {1, QColor(0x63, 0xde, 0xc2)},
                                                   {30, QColor(0x20, 0xcb, 0xd4)}, {31, QColor(0x63, 0xde, 0xc2)},
                                                   {60, QColor(0x20, 0xcb, 0xd4)}, {61, QColor(0x63, 0xde, 0xc2)},
                                                   {69, QColor(0x89, 0xab, 0xd9)}};
        for (const auto &[group, colour] : colours) {
            // Shorter strips check just the entries they have buttons for.
            if (group < buttons.size()) {
                EXPECT_EQ(buttons[group]->backgroundColor(), colour) << "group " << group;
            }
        }
        if (c.groups == 3) {
            // The second group came without a school name, so no label is made for it and the
            // group name takes the whole height of 50.
            EXPECT_EQ(buttons[1]->schoolLab(), nullptr);
            EXPECT_EQ(buttons[1]->professionLab()->geometry(), QRect(0, 0, w, 50));
            ASSERT_TRUE(ui::tap(buttons[0]));
            ASSERT_TRUE(waitForQueries(before + 2));
            // The buttons are asked for again after the tap, and the border has moved from "全部" to
            // the chosen group.
            EXPECT_EQ(resView->classButtons().at(0)->borderWidth(), 2.0);
            EXPECT_EQ(resView->allClassBtn()->borderWidth(), 0.0);
            ui::screenshot(QStringLiteral("rollcall-results-groups"), window_);
        }
        // Closes this round's window before showResults() overwrites window_ with the next one.
        delete window_;
        window_ = nullptr;
        spin();
    }
}

// A first query that did not come (HTTP 500, a refusal, a reply that is no JSON object) is not
// "nobody came": below the column titles the list says it failed, a tap asks again at once, and
// the members it brings replace the failure.
TEST_F(RunRollCallResultsTest, AFailedFirstQuerySaysSoAndATapAsksAgain) {
    Clock::setNow(schedtest::at(2016, 9, 5, 8, 0));
    for (const ui::FailedReply &c : ui::failedReplies()) {
        SCOPED_TRACE(c.what);
        // Cleared so that the counts of 1 and 2 below hold in each round.
        server_.clearRequests();
        server_.on(kModule, kRollCallResultsEndpoint, c.body, c.http);
        QX_RunCheckCountResController *screen = showResults(2);
        ASSERT_TRUE(waitForQueries(1));
        // A refusal shows the server's own message, while a failed or unreadable reply gives the
        // general network text.
        EXPECT_EQ(ui::visibleNotices(), QStringList{c.refusal ? t("不允许") : t("网络异常")});
        TableView *table = screen->resView()->tableView();
        QAbstractButton *failure = ui::shownListFailure(table, t("加载失败，点击重试"));
        ASSERT_NE(failure, nullptr);
        // The failure starts below the header row, so the column titles stay visible above it.
        EXPECT_GE(failure->y(), table->rectForHeader(0).bottom());
        ui::screenshot(QStringLiteral("rollcall-results-failed"), window_);

        server_.on(kModule, kRollCallResultsEndpoint,
                   QJsonObject{{"status", 1},
                               {"data", QJsonObject{{"normalCnt", 1}, {"absenceCnt", 0},
                                                    {"list", QJsonArray{QJsonObject{{"eventRosterId", "900"},
                                                                                    {"studentName", "王芳"},
                                                                                    {"status", "1"}}}}}}});
        // The clock has not moved in this round, so no poll is due and the second query can come
        // from this tap alone.
        ASSERT_TRUE(ui::tap(failure));
        ASSERT_TRUE(waitForQueries(2));
        ASSERT_TRUE(ui::waitFor([&] { return table->numberOfRows(0) == 1; }, 5000, "row"));
        // The failure has to be gone from the table, not just hidden behind the new row.
        EXPECT_EQ(UITableView_EmptyData::failureView(table), nullptr);
        EXPECT_EQ(screen->resView()->normalText(), t("已到：1人"));
        delete window_;
        window_ = nullptr;
        spin();
        // Outlasts the two seconds of the notice, since the next round expects its own notice to
        // be the only one.
        Clock::advance(2100);
    }
}
