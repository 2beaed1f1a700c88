#include "ScheduleTestSupport.h"

#include "schedule/calendar/QX_RunningRootServers.h"

#include <optional>

using schedtest::jsonReply;
using schedtest::kModule;

namespace {
// What one call of the service handed back.
struct ServersOutcome {
    int successes = 0;
    int failures = 0;
    QString text;
    QList<QX_RunningRootEntity> events;
    QList<QX_RunningCouseEntity> courses;
};

class RunningRootServersTest : public ::testing::Test {
protected:
    void answer(const QString &endpoint, const QByteArray &body, int status = 200) {
        server_.on(kModule, endpoint, body, status);
    }
    QString url(const QString &endpoint) const { return server_.moduleUrl(kModule) + endpoint + "?"; }
    // Waits until a handler ran and the service has nothing under way: a second call would have
    // come in the same handling of the reply.
    void settle(const ServersOutcome &outcome) const {
        ui::waitFor([&] { return outcome.successes + outcome.failures > 0 && service_.requestsUnderWay() == 0; }, 5000,
                    "service reply");
    }

    TestServer server_;
    QX_RunningRootServers service_;
};
}  // namespace

TEST_F(RunningRootServersTest, WeekRepliesBecomeRecordsOrOneFailureText) {
    struct Case {
        const char *name;
        QByteArray body;
        int httpStatus;
        int rows;       // -1: a failure is expected
        const char *text;
    };
    const Case cases[] = {
        {"rows in reply order", R"({"status":1,"data":[{"eventId":"1","eventName":"A","extra":"x"},{"eventId":2}]})", 200, 2, ""},
        {"status as text", R"({"status":"1","data":[]})", 200, 0, ""},
        {"no data", R"({"status":1})", 200, 0, ""},
        {"empty text data", R"({"status":1,"data":""})", 200, 0, ""},
        {"rows that are not objects are skipped", R"({"status":1,"data":[1,{"eventId":"3"},"x"]})", 200, 1, ""},
        {"refusal with its message", R"({"status":0,"msg":"没有权限"})", 200, -1, "没有权限"},
        {"refusal without a message", R"({"status":2})", 200, -1, "数据请求失败！"},
        {"data of another shape", R"({"status":1,"data":{"list":[]}})", 200, -1, "数据请求失败！"},
        {"not JSON", "<html>", 200, -1, "数据请求失败！"},
        {"server error", R"({"status":1,"data":[]})", 500, -1, "数据请求失败！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        answer("eventInfoListByWeek.json", c.body, c.httpStatus);
        ServersOutcome outcome;
        service_.requestRunningEventDataWithUrl(
            url("eventInfoListByWeek.json"),
            [&](const QList<QX_RunningRootEntity> &events) {
                ++outcome.successes;
                outcome.events = events;
            },
            [&](const QString &text) {
                ++outcome.failures;
                outcome.text = text;
            });
        settle(outcome);
        if (c.rows < 0) {
            EXPECT_EQ(outcome.failures, 1);
            EXPECT_EQ(outcome.successes, 0);
            EXPECT_EQ(outcome.text, t(c.text));
        } else {
            EXPECT_EQ(outcome.successes, 1);
            EXPECT_EQ(outcome.failures, 0);
            EXPECT_EQ(outcome.events.size(), c.rows);
        }
    }
}

TEST_F(RunningRootServersTest, RecordsTakeTheirFieldsByKey) {
    answer("eventInfoListByWeek.json", R"({"status":1,"data":[{"eventId":7,"eventTimeId":"12","eventName":"高数",
        "eventType":"2","color":"#5ADBEE","runDate":"2016-08-08","beginTime":"08:00","endTime":"09:35","isAllDay":"0",
        "eventPlace":"A201","eventUnit":"数学学院","realName":"王建国","remindWay":30,"beginDate":"2016-08-01 08:00:00",
        "endDate":"2016-12-30 09:35:00","cycleValue":"1,3","accountId":"0","isSystem":"1","begingStamp":1470614400000,
        "endStamp":null,"unknown":"x"}]})");
    ServersOutcome outcome;
    service_.requestRunningEventDataWithUrl(url("eventInfoListByWeek.json"),
                                            [&](const QList<QX_RunningRootEntity> &events) {
                                                ++outcome.successes;
                                                outcome.events = events;
                                            },
                                            {});
    settle(outcome);
    ASSERT_EQ(outcome.events.size(), 1);
    const QX_RunningRootEntity &e = outcome.events.first();
    EXPECT_EQ(e.eventId, "7");
    EXPECT_EQ(e.eventName, t("高数"));
    EXPECT_EQ(e.remindWay, "30");
    EXPECT_EQ(e.cycleValue, "1,3");
    EXPECT_EQ(e.isSystem, "1");
    EXPECT_EQ(e.begingStamp, "1470614400000");
    EXPECT_TRUE(e.endStamp.isEmpty());
}

TEST_F(RunningRootServersTest, CourseListAndApplication) {
    answer("queryEventListPage.json", R"({"status":1,"data":{"list":[{"eventId":"9","eventName":"Python","isApply":1}]}})");
    ServersOutcome list;
    service_.requestRunningCouseDataWithUrl(
        url("queryEventListPage.json"), {{"userId", "10001"}, {"pageNow", "1"}},
        [&](const QList<QX_RunningCouseEntity> &courses) {
            ++list.successes;
            list.courses = courses;
        },
        [&](const QString &) { ++list.failures; });
    settle(list);
    ASSERT_EQ(list.courses.size(), 1);
    EXPECT_EQ(list.courses.first(), (QX_RunningCouseEntity{"9", "Python", QString(), QString(), "1"}));
    const TestServer::Request request = server_.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.formValue("pageNow"), "1");

    for (const auto &[body, successes, text] :
         {std::tuple{QByteArray(R"({"status":1})"), 1, ""}, std::tuple{QByteArray(R"({"status":0,"msg":"已满"})"), 0, "已满"},
          std::tuple{QByteArray(R"({"status":1,"data":"x"})"), 1, ""}}) {
        answer("insertEventApply.json", body);
        ServersOutcome apply;
        service_.applayRunningCouseDataWithUrl(
            url("insertEventApply.json"), {{"userId", "10001"}, {"eventId", "9"}}, [&] { ++apply.successes; },
            [&](const QString &failure) {
                ++apply.failures;
                apply.text = failure;
            });
        settle(apply);
        EXPECT_EQ(apply.successes, successes);
        EXPECT_EQ(apply.text, t(text));
    }
}

TEST_F(RunningRootServersTest, PositionPostNeverReportsAReplyOnlyAFailedRequest) {
    for (const QByteArray &body : {QByteArray(R"({"status":1})"), QByteArray(R"({"status":0,"msg":"x"})"),
                                   QByteArray(R"({"msg":"no status"})")}) {
        answer("startaddnew.json", body);
        int successes = 0;
        int failures = 0;
        const int before = int(server_.requests().size());
        service_.upLaodLngLatDataWithUrl(url("startaddnew.json"), {{"userId", "10001"}}, [&] { ++successes; },
                                         [&](const QString &) { ++failures; });
        ASSERT_TRUE(server_.waitForRequests(before + 1));
        // Nothing under way: the reply has been read, and reported to nobody.
        ASSERT_TRUE(ui::waitFor([&] { return service_.requestsUnderWay() == 0; }, 5000, "reply handled"));
        EXPECT_EQ(successes, 0);
        EXPECT_EQ(failures, 0);
    }
    QString text;
    service_.upLaodLngLatDataWithUrl("http://127.0.0.1:9/lomira-personal-mobile2/startaddnew.json?", {}, {},
                                     [&](const QString &failure) { text = failure; });
    ASSERT_TRUE(ui::waitFor([&] { return !text.isEmpty(); }, 5000, "failure"));
    EXPECT_EQ(text, t("数据请求失败！"));
}

TEST_F(RunningRootServersTest, WeekUrlEncodesItsValuesAndRefusesAnIdThatIsNotDecimal) {
    EXPECT_EQ(QX_RunningRootServers::eventInfoListByWeekUrl("http://h/s/", "10001", "2016-08-07", "2016-08-13"),
              "http://h/s/eventInfoListByWeek.json?userId=10001&startDate=2016-08-07&endDate=2016-08-13");
    EXPECT_EQ(QX_RunningRootServers::eventInfoListByWeekUrl("http://h/s/", "1", "a&b", "#"),
              "http://h/s/eventInfoListByWeek.json?userId=1&startDate=a%26b&endDate=%23");
    EXPECT_TRUE(QX_RunningRootServers::eventInfoListByWeekUrl("http://h/s/", "1&userId=2", "a", "b").isEmpty());
    EXPECT_TRUE(QX_RunningRootServers::eventInfoListByWeekUrl("http://h/s/", "", "a", "b").isEmpty());
    EXPECT_EQ(QX_RunningRootServers::couseListUrl("http://h/s/"), "http://h/s/queryEventListPage.json?");
    EXPECT_EQ(QX_RunningRootServers::couseApplyUrl("http://h/s/"), "http://h/s/insertEventApply.json?");

    // A request to the empty URL fails without reaching a server.
    QX_RunningRootServers service;
    QString text;
    service.requestRunningEventDataWithUrl(QX_RunningRootServers::eventInfoListByWeekUrl("http://h/s/", "x", "a", "b"),
                                           {}, [&](const QString &failure) { text = failure; });
    ASSERT_TRUE(ui::waitFor([&] { return !text.isEmpty(); }, 5000, "failure"));
    EXPECT_EQ(text, t("数据请求失败！"));
}
