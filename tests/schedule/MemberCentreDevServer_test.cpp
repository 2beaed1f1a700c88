/*
 * Exercises the member centre of the development server end to end: requests go out through
 * QX_RunMemberCenterServers to a TestServer on which MemberCenterData is installed, and the parsed
 * replies are compared with expected figures. Replies come through callbacks that write to locals,
 * so a request is followed by ui::waitFor on such a local before the next step relies on its
 * effect. The tests cover groups, roll calls, scores and notices, mostly by changing something and
 * reading it back. The fixture is built anew for each test, so the expected figures start from the
 * data in the data directory and not from what another test did.
 */
#include "schedule/detail/QX_RunMemberCenterServers.h"

#include "tests/support/TestServer.h"
#include "tests/support/Text.h"
#include "tests/support/Ui.h"
#include "tools/devserver/lib/ChatData.h"
#include "tools/devserver/lib/DevPaths.h"
#include "tools/devserver/lib/MemberCenterData.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <atomic>
#include <optional>

namespace {

// The development server's member centre, driven through the service as the screens will.
class MemberCentreDevServer : public testing::Test {
protected:
    // Has to come before the first request, since this is what connects the member centre's data
    // to the server the requests go to.
    void SetUp() override {
        members_.install(server_.server());
    }
    QString base() const { return server_.moduleUrl("lomira-schedule-mobile2"); }
    // Lists the groups of event 31 as "name:count", for example "一班:2", so one list comparison
    // checks names, counts and order together. The default user 10001 is the owner.
    QStringList groups(const QString &userId = "10001") {
        QStringList names;
        bool done = false;
        servers_.requestMineRootDataWithUrl(
            QX_RunMemberCenterServers::findByGroupListUrl(base(), userId, "31"),
            [&](const QList<QX_RunClassEntity> &list) {
                for (const auto &group : list) {
                    names << group.groupName + ":" + group.groupCnt;
                }
                // Set on failure as well, so a refused request ends the wait at once and shows up
                // as an empty list in the caller's comparison.
                done = true;
            },
            [&](const QString &) { done = true; });
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and so
        // can't be used in a function that returns one.
        EXPECT_TRUE(ui::waitFor([&] { return done; }));
        return names;
    }
    // Sends a form to the named endpoint and folds both callbacks into one text, "ok:" or
    // "failed:" plus the server's message. addStuToClass serves here for different endpoints, as
    // only the URL and the form vary.
    QString post(const char *endpoint, const QX_NetworkHandle::Parameters &form) {
        QString outcome;
        servers_.addStuToClass(QX_RunMemberCenterServers::postUrl(base(), endpoint), form,
                               [&](const QString &msg) { outcome = "ok:" + msg; },
                               [&](const QString &msg) { outcome = "failed:" + msg; });
        // The prefix makes outcome non-empty even when the server's message is empty, so it can
        // double as the sign that the reply has come.
        EXPECT_TRUE(ui::waitFor([&] { return !outcome.isEmpty(); }));
        return outcome;
    }

    // Declaration order matters from here on: members_ is built from chat_.people(), so chat_ must
    // come first. Destruction runs in reverse, so the service and the server go before the data
    // that was installed on the server.
    ChatData chat_{devServerDataDir()};
    MemberCenterData members_{devServerDataDir(), chat_.people()};
    TestServer server_;
    QX_RunMemberCenterServers servers_;
};

TEST_F(MemberCentreDevServer, GroupsAndMembersChangeOnlyForTheOwner) {
    // The starting point for the sums below: two confirmed members in 一班 and one in 二班. The
    // pending 10004 is in neither count.
    EXPECT_EQ(groups(), (QStringList{"一班:2", "二班:1"}));
    EXPECT_EQ(post("insertGroupInfo.json", QX_RunMemberCenterServers::insertGroupInfoForm("10001", "31", "", "三班")),
              "ok:创建成功");
    // Same endpoint and event as above with another user id in the form, so the refusal depends on
    // who asks.
    EXPECT_EQ(post("insertGroupInfo.json", QX_RunMemberCenterServers::insertGroupInfoForm("10002", "31", "", "冒名")),
              "failed:只有创建者可以创建分组");
    // Confirming the pending 10004 and moving 10006 into group one.
    EXPECT_EQ(post("insertMemberByGroupInfo.json",
                   QX_RunMemberCenterServers::insertMemberByGroupInfoForm("10001", "31", "1", "10004,10006")),
              "ok:添加成功");
    // 一班 goes from 2 to 4 by gaining 10004 and 10006, while 二班 drops from 1 to 0 because 10006 is
    // moved and not copied. The new 三班 is listed with no members, and the refused 冒名 is absent.
    EXPECT_EQ(groups(), (QStringList{"一班:4", "二班:0", "三班:0"}));

    bool pendingDone = false;
    // Starts at -1 so that the 0 expected at the end can only come from a reply.
    qsizetype pending = -1;
    servers_.requestUnConfirmedStudentListWithUrl(
        QX_RunMemberCenterServers::queryconfirmpersonspageUrl(base(), "10001", "31", "1"),
        [&](const QList<QX_RunMemberStuEntity> &list) {
            pending = list.size();
            pendingDone = true;
        },
        {});
    ASSERT_TRUE(ui::waitFor([&] { return pendingDone; }));
    EXPECT_EQ(pending, 0);
}

TEST_F(MemberCentreDevServer, ARollCallCollectsTheMembersAnswers) {
    // The caller picks the id of the roll call. The same value must go into the start, the
    // members' answers and the results query, as it is what ties them together.
    const QString uuid = "6B1C9E2A-0F5D-4C1B-9D63-2B7A51E0C4F8";
    QString started;
    servers_.checkCount(QX_RunMemberCenterServers::postUrl(base(), "insertAttenceByowner.json"),
                        QX_RunMemberCenterServers::insertAttenceByownerForm("10001", "31", uuid, 116.39, 39.9, "44"),
                        [&](const QString &msg) { started = msg; }, {});
    // The message itself serves as the completion flag, so this wait needs a success reply with a
    // non-empty text.
    ASSERT_TRUE(ui::waitFor([&] { return !started.isEmpty(); }));

    bool answered = false;
    servers_.studentUploadPosition(QX_RunMemberCenterServers::postUrl(base(), "insertAttenceBymember.json"),
                                   QX_RunMemberCenterServers::insertAttenceBymemberForm("10002", 116.39, 39.9, uuid),
                                   [&] { answered = true; }, {});
    ASSERT_TRUE(ui::waitFor([&] { return answered; }));

    // Fetches the roll call's current figures afresh on each call, so it can be used again after
    // each change. Without a reply it records a failure and returns a default result.
    const auto results = [&] {
        std::optional<QX_RunCheckCountResult> got;
        servers_.queryCheckCountRes(QX_RunMemberCenterServers::findByAttencePageListUrl(base(), uuid, ""),
                                    [&](const QX_RunCheckCountResult &result) { got = result; }, {});
        EXPECT_TRUE(ui::waitFor([&] { return got.has_value(); }));
        return got.value_or(QX_RunCheckCountResult{});
    };
    // Three confirmed members are registered: 10002 has answered, 10003 and 10006 have not, which
    // gives 1 present and 2 absent. The pending 10004 is not counted.
    QX_RunCheckCountResult first = results();
    EXPECT_EQ(first.registerCnt.toInt(), 3);
    EXPECT_EQ(first.normalCnt.toInt(), 1);
    EXPECT_EQ(first.absenceCnt.toInt(), 2);

    // The owner marks the absent 10003 present.
    QString roster;
    // The update below addresses a row of this roll call by its eventRosterId and not by the
    // member's id, so the id has to be taken from the results just fetched. If the name is not
    // found, roster stays empty and the test stops before sending it.
    for (const auto &row : first.stuArr) {
        if (row.studentName == "陈思雨") {
            roster = row.eventRosterId;
        }
    }
    ASSERT_FALSE(roster.isEmpty());
    bool flipped = false;
    servers_.updateCheckCountRes(QX_RunMemberCenterServers::upadteAttenceInfoUrl(base(), "10001", roster),
                                 [&] { flipped = true; }, {});
    ASSERT_TRUE(ui::waitFor([&] { return flipped; }));
    // 10002 by answering and 10003 by the owner's change: 1 + 1 = 2.
    EXPECT_EQ(results().normalCnt.toInt(), 2);

    QString refused;
    // The same row requested by 10002, who is not the owner. Only the failure callback fills
    // refused, so the wait succeeds only on a refusal.
    servers_.updateCheckCountRes(QX_RunMemberCenterServers::upadteAttenceInfoUrl(base(), "10002", roster), {},
                                 [&](const QString &msg) { refused = msg; });
    ASSERT_TRUE(ui::waitFor([&] { return !refused.isEmpty(); }));

    // A member's own "签到" answers the roll call: the owner's results count it.
    QString signedIn;
    // Both callbacks write to signedIn, so a refusal ends the wait too and is then told apart by
    // the text comparison. The form carries no roll call id; the server finds the roll call
    // itself.
    servers_.checkCount(QX_RunMemberCenterServers::postUrl(base(), "insertEventSignInfo.json"),
                        QX_RunMemberCenterServers::insertEventSignInfoForm("10006", "31", 116.39, 39.9, "44"),
                        [&](const QString &msg) { signedIn = msg; }, [&](const QString &msg) { signedIn = msg; });
    ASSERT_TRUE(ui::waitFor([&] { return !signedIn.isEmpty(); }));
    EXPECT_EQ(signedIn, QString::fromUtf8("签到成功"));
    // 10006 was the last one absent, so the figures go from 2 present and 1 absent to 3 and 0.
    // This also shows that the refused update left 10003 present.
    const QX_RunCheckCountResult last = results();
    EXPECT_EQ(last.normalCnt.toInt(), 3);
    EXPECT_EQ(last.absenceCnt.toInt(), 0);
}

// A phone's answer counts while the roll call is live, 30 seconds from its start; a later one
// (the phone got the roll call when it came back on) is refused and the member stays absent.
TEST_F(MemberCentreDevServer, AnAnswerAfterTheRollCallsThirtySecondsIsRefused) {
    std::atomic<qint64> now{1'473'000'000'000};
    // Installed before the roll call starts, so that its start and the later answers are measured
    // on the same clock. The lambda reads now by reference, so assigning to now moves the server's
    // time without any real waiting.
    members_.setClock([&now] { return now.load(); });
    const QString uuid = "0D3F7A52-9C1E-4B8A-A6F2-5E7D19C3B0A4";
    QString started;
    servers_.checkCount(QX_RunMemberCenterServers::postUrl(base(), "insertAttenceByowner.json"),
                        QX_RunMemberCenterServers::insertAttenceByownerForm("10001", "31", uuid, 116.39, 39.9, "44"),
                        [&](const QString &msg) { started = msg; }, {});
    ASSERT_TRUE(ui::waitFor([&] { return !started.isEmpty(); }));

    struct Case {
        const char *member;
        qint64 afterMs;
        QString outcome;
    };
    // The two sides of the limit: an answer at exactly 30,000 ms still counts, one at 31,000 ms
    // does not.
    const Case cases[] = {{"10002", 30 * 1000, "ok"}, {"10003", 31 * 1000, t("failed:点名已结束")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.member);
        // Set from the fixed start and not added to the previous value, so each afterMs is the
        // time since the roll call began.
        now = 1'473'000'000'000 + c.afterMs;
        QString outcome;
        servers_.studentUploadPosition(
            QX_RunMemberCenterServers::postUrl(base(), "insertAttenceBymember.json"),
            QX_RunMemberCenterServers::insertAttenceBymemberForm(c.member, 116.39, 39.9, uuid),
            [&] { outcome = "ok"; }, [&](const QString &msg) { outcome = "failed:" + msg; });
        ASSERT_TRUE(ui::waitFor([&] { return !outcome.isEmpty(); }));
        EXPECT_EQ(outcome, c.outcome);
    }
    std::optional<QX_RunCheckCountResult> got;
    servers_.queryCheckCountRes(QX_RunMemberCenterServers::findByAttencePageListUrl(base(), uuid, ""),
                                [&](const QX_RunCheckCountResult &result) { got = result; }, {});
    ASSERT_TRUE(ui::waitFor([&] { return got.has_value(); }));
    // Only 10002 counts as present. 10003 was refused and 10006 never answered, which makes the 2
    // absent.
    EXPECT_EQ(got->normalCnt.toInt(), 1);
    EXPECT_EQ(got->absenceCnt.toInt(), 2);
}

// A member's own 签到 answers the latest roll call only while it is live: one after the roll
// call's 30 seconds is taken as a sign-in and leaves the ended roll call as it counted.
TEST_F(MemberCentreDevServer, ASignInAfterTheRollCallEndedLeavesItAsItWas) {
    std::atomic<qint64> now{1'473'000'000'000};
    members_.setClock([&now] { return now.load(); });
    const QString uuid = "7E2B4C91-5A3D-4F08-B6C2-9D1E0A7F3B58";
    QString started;
    servers_.checkCount(QX_RunMemberCenterServers::postUrl(base(), "insertAttenceByowner.json"),
                        QX_RunMemberCenterServers::insertAttenceByownerForm("10001", "31", uuid, 116.39, 39.9, "44"),
                        [&](const QString &msg) { started = msg; }, {});
    ASSERT_TRUE(ui::waitFor([&] { return !started.isEmpty(); }));

    struct Case {
        const char *member;
        qint64 afterMs;
        const char *counted;  // "<present>/<absent>" of the roll call afterwards
    };
    // 10002 signs in at exactly 30 s and is counted, giving 1 present and 2 absent. The sign-ins
    // at 31 s and 600 s must leave those figures alone, so the expected text is the same in all
    // three rows.
    const Case cases[] = {{"10002", 30 * 1000, "1/2"}, {"10003", 31 * 1000, "1/2"}, {"10006", 600 * 1000, "1/2"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.member);
        now = 1'473'000'000'000 + c.afterMs;
        // Accepted in every case, in time or late. A late sign-in differs from a late answer to
        // the roll call, which is refused, so only the figures read next show whether it counted.
        EXPECT_EQ(post("insertEventSignInfo.json",
                       QX_RunMemberCenterServers::insertEventSignInfoForm(c.member, "31", 116.39, 39.9, "44")),
                  t("ok:签到成功"));
        std::optional<QX_RunCheckCountResult> got;
        servers_.queryCheckCountRes(QX_RunMemberCenterServers::findByAttencePageListUrl(base(), uuid, ""),
                                    [&](const QX_RunCheckCountResult &result) { got = result; }, {});
        ASSERT_TRUE(ui::waitFor([&] { return got.has_value(); }));
        EXPECT_EQ(QString::number(got->normalCnt.toInt()) + "/" + QString::number(got->absenceCnt.toInt()), c.counted);
    }
}

TEST_F(MemberCentreDevServer, ScoreFiguresAreTextsWithTheirDeviation) {
    std::optional<QJsonObject> reply;
    servers_.queryAnalysisRes(QX_RunMemberCenterServers::findScorePageListUrl(base(), "10001", "31", ""),
                              [&](const QJsonObject &whole) { reply = whole; }, {});
    ASSERT_TRUE(ui::waitFor([&] { return reply.has_value(); }));
    const QJsonObject data = reply->value("data").toObject();
    // Final scores 88 and 76.
    EXPECT_EQ(data.value("scoreMax"), QJsonValue("88"));
    EXPECT_EQ(data.value("scoreMin"), QJsonValue("76"));
    // (88 + 76) / 2 = 82.
    EXPECT_EQ(data.value("scoreAvg"), QJsonValue("82"));
    // Both scores lie 6 from the mean, so dividing by the number of scores gives sqrt((36 + 36) /
    // 2) = 6. Dividing by one less would give about 8.5.
    EXPECT_EQ(data.value("scoreSamp"), QJsonValue("6"));
    EXPECT_EQ(data.value("list").toArray().size(), 2);
}

TEST_F(MemberCentreDevServer, NoticesArePublishedAndDeleted) {
    // Reads the notice texts in the order the server sends them, which the check on the first
    // entry below relies on.
    const auto notices = [&] {
        QStringList texts;
        bool done = false;
        servers_.getPublicNotice(QX_RunMemberCenterServers::findEventNoticeByeventIdListUrl(base(), "10001", "31"),
                                 [&](const QList<QX_RunPublicNoticeEntity> &list) {
                                     for (const auto &notice : list) {
                                         texts << notice.noticeContent;
                                     }
                                     done = true;
                                 },
                                 {});
        EXPECT_TRUE(ui::waitFor([&] { return done; }));
        return texts;
    };
    ASSERT_EQ(notices().size(), 1);
    bool published = false;
    servers_.creatPulicNotice(QX_RunMemberCenterServers::postUrl(base(), "insertEventNoticeInfo.json"),
                              QX_RunMemberCenterServers::insertEventNoticeInfoForm("10001", "31", "周五停课"),
                              [&] { published = true; }, {});
    ASSERT_TRUE(ui::waitFor([&] { return published; }));
    const QStringList now = notices();
    ASSERT_EQ(now.size(), 2);
    // The newly published notice is listed ahead of the one that was there from the start.
    EXPECT_EQ(now.first(), "周五停课");

    // An empty notice id is answered with an error. The success callback is left empty, so only a
    // failure can end the wait.
    QString failure;
    servers_.deleteNoticeId(QX_RunMemberCenterServers::postUrl(base(), "deleteEventNoticeInfo.json"),
                            QX_RunMemberCenterServers::deleteEventNoticeInfoForm("10001", ""), {},
                            [&](const QString &text) { failure = text; });
    ASSERT_TRUE(ui::waitFor([&] { return !failure.isEmpty(); }));
    EXPECT_EQ(failure, "处理异常!");
    bool deleted = false;
    servers_.deleteNoticeId(QX_RunMemberCenterServers::postUrl(base(), "deleteEventNoticeInfo.json"),
                            QX_RunMemberCenterServers::deleteEventNoticeInfoForm("10001", "1"), [&] { deleted = true; }, {});
    ASSERT_TRUE(ui::waitFor([&] { return deleted; }));
    // Id 1 belonged to the notice present from the start, so the one published in this test is
    // what remains.
    EXPECT_EQ(notices(), QStringList{"周五停课"});
}

}  // namespace
