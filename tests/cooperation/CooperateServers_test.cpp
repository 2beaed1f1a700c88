// The cooperation service against the loopback server: every operation's envelope and shape
// rules, the release-time and profile rules on the project's clock, the saved description and
// the URLs with their outside values encoded.

#include "TestServer.h"
#include "Ui.h"
#include "cooperation/QX_CooperateServers.h"
#include "platform/foundation/Clock.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kCoop = QStringLiteral("lomira-cooperation-mobile2");

// Each test queues replies on the loopback server, drives an operation through run() and judges
// the Outcome it returns. The service object is created by the tests themselves, while the fixture
// owns the server and the clock setting.
class CooperateServersTest : public ::testing::Test {
protected:
    // A fixed starting time keeps results independent of the day the tests run on;
    // ReleaseTimeRules replaces it for each of its rows.
    void SetUp() override { Clock::setNow(QDateTime(QDate(2026, 3, 9), QTime(8, 0, 5))); }
    // The clock is set through static calls, so a fixed time would outlive the fixture object and
    // reach later tests unless it is put back here.
    void TearDown() override {
        server_.server().clearRoutes();
        Clock::useSystemClock();
    }

    // Both flags start false and are set by separate callbacks, so a test can tell "succeeded",
    // "failed", "neither" and "both" apart. List, Detail and Company fill records on success; the
    // other operations fill object.
    struct Outcome {
        bool succeeded = false;
        bool failed = false;
        QList<QX_CooperateEntity> records;
        QJsonObject object;
        // Null, and not merely empty, when the failure carried no server text;
        // ListOrderAndPostReplies checks exactly that with isNull().
        QString msg;  // a refused POST's "msg"
    };
    enum class Op { List, Detail, Company, Collect, Apply, SaveSupplement, Supplement };

    // Turns one callback-style request into a plain return value. The callbacks write into the
    // local outcome by reference, so the wait has to come before the return. The endpoint is
    // appended directly to the module URL and may carry a query, as in "projectdetails.json?x=1".
    Outcome run(QX_CooperateServers &servers, Op op, const QString &endpoint) {
        Outcome outcome;
        const QString url = server_.moduleUrl(kCoop) + endpoint;
        auto records = [&](const QList<QX_CooperateEntity> &list) {
            outcome.succeeded = true;
            outcome.records = list;
        };
        auto object = [&](const QJsonObject &reply) {
            outcome.succeeded = true;
            outcome.object = reply;
        };
        auto failed = [&] { outcome.failed = true; };
        // Only the three POST operations report failure with a text; the reading operations use
        // the callback without arguments, which leaves msg null.
        auto refused = [&](const QString &msg) {
            outcome.failed = true;
            outcome.msg = msg;
        };
        // Used only by the three POST cases. ListOrderAndPostReplies expects these same two
        // values, userId 12 and projectId 5, in the recorded request, so both places must change
        // together.
        const QX_FormParameters form = QX_CooperateServers::projectForm("12", "5");
        switch (op) {
        case Op::List: servers.requestCooperateListDateWithURL(url, records, failed); break;
        case Op::Detail: servers.requestCooperateDetailDateWithURL(url, records, failed); break;
        case Op::Company: servers.requestCooperateCommpanyDetailDateWithURL(url, records, failed); break;
        case Op::Collect: servers.upLoadCollectionCooperateCommpanyDetailDateWithURL(url, form, object, refused); break;
        case Op::Apply: servers.upLoadApplyCooperateCommpanyDetailDateWithURL(url, form, object, refused); break;
        case Op::SaveSupplement: servers.uplaodApplyMessageWithURL(url, form, object, refused); break;
        case Op::Supplement: servers.requestApplyMessageWithURL(url, object, failed); break;
        }
        // Either callback ends the wait. EXPECT is needed here because the ASSERT macros return
        // without a value and so cannot be used in a function that returns an Outcome.
        EXPECT_TRUE(ui::waitFor([&] { return outcome.succeeded || outcome.failed; }, 5000, "reply"));
        // Comes after the first callback and before the copy is returned: a second callback for
        // the same request counts in the checks only if it arrives by then.
        ui::spin();
        return outcome;
    }

    TestServer server_;
};

// Every operation: "status" 1 as number or text succeeds; an error status, "status" missing or
// of another kind, "data" of another shape, no JSON and HTTP 500 end in the failure, with no value.
TEST_F(CooperateServersTest, EveryOperationJudgesItsReply) {
    QX_CooperateServers servers;
    // The HTTP code is separate from the body so that a row can pair a body that would succeed
    // with code 500 and show that the code alone decides the failure.
    struct Case {
        const char *what;
        Op op;
        const char *endpoint;
        QByteArray body;
        int http;
        bool succeeds;
    };
    // The shape rules differ by operation. A list may lack "data" and still succeed, yet an
    // explicit null fails; a company reply without "data" fails. The POSTs need no "data" at all,
    // so {"status":"1"} is enough for Apply. A status of 2 fails just as 0 does, and a top-level
    // array such as [1] fails although it is valid JSON.
    const QList<Case> cases{
        {"list", Op::List, "queryprojectinfo.json?x=1", R"({"status":1,"data":[{"projectName":"a"}]})", 200, true},
        {"list status text", Op::List, "queryprojectinfo.json?x=1", R"({"status":"1","data":[]})", 200, true},
        {"list without data", Op::List, "queryprojectinfo.json?x=1", R"({"status":1})", 200, true},
        {"list data object", Op::List, "queryprojectinfo.json?x=1", R"({"status":1,"data":{"a":1}})", 200, false},
        {"list data null", Op::List, "queryprojectinfo.json?x=1", R"({"status":1,"data":null})", 200, false},
        {"list error", Op::List, "queryprojectinfo.json?x=1", R"({"status":0,"msg":"错误","data":[]})", 200, false},
        {"list status text 0", Op::List, "queryprojectinfo.json?x=1", R"({"status":"0","data":[]})", 200, false},
        {"list no status", Op::List, "queryprojectinfo.json?x=1", R"({"data":[]})", 200, false},
        {"list HTTP 500", Op::List, "queryprojectinfo.json?x=1", R"({"status":1,"data":[]})", 500, false},
        {"list not JSON", Op::List, "queryprojectinfo.json?x=1", "<html>", 200, false},
        {"detail", Op::Detail, "projectdetails.json?x=1", R"({"status":1,"data":{"projectName":"a"}})", 200, true},
        {"detail data list", Op::Detail, "projectdetails.json?x=1", R"({"status":1,"data":[{}]})", 200, false},
        {"detail data text", Op::Detail, "projectdetails.json?x=1", R"({"status":1,"data":"x"})", 200, false},
        {"detail error", Op::Detail, "projectdetails.json?x=1", R"({"status":2,"data":{}})", 200, false},
        {"company", Op::Company, "companydetails.json?x=1", R"({"status":1,"data":{"companyName":"c"}})", 200, true},
        {"company no data", Op::Company, "companydetails.json?x=1", R"({"status":1})", 200, false},
        {"company HTTP 500", Op::Company, "companydetails.json?x=1", R"({"status":1,"data":{}})", 500, false},
        {"collect", Op::Collect, "addcollect.json", R"({"status":1,"msg":"ok"})", 200, true},
        {"collect error", Op::Collect, "addcollect.json", R"({"status":0,"msg":"no"})", 200, false},
        {"apply", Op::Apply, "addapplynew.json", R"({"status":"1"})", 200, true},
        {"apply 500", Op::Apply, "addapplynew.json", R"({"status":1})", 500, false},
        {"save", Op::SaveSupplement, "updateprojectsupplement.json", R"({"status":1})", 200, true},
        {"save list reply", Op::SaveSupplement, "updateprojectsupplement.json", R"([1])", 200, false},
        {"supplement", Op::Supplement, "queryprojectsupplement.json?x=1", R"({"status":1,"data":{"supplement":"a"}})", 200, true},
        {"supplement data list", Op::Supplement, "queryprojectsupplement.json?x=1", R"({"status":1,"data":[]})", 200, false},
        {"supplement error", Op::Supplement, "queryprojectsupplement.json?x=1", R"({"status":0,"data":{}})", 200, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString endpoint = QString::fromLatin1(c.endpoint);
        // Routes are registered without the query: "queryprojectinfo.json?x=1" becomes
        // "queryprojectinfo.json", and a name without "?" stays whole. Rows reuse the same route,
        // so each registration has to take the place of the previous one.
        server_.on(kCoop, endpoint.section('?', 0, 0), c.body, c.http);
        const Outcome outcome = run(servers, c.op, endpoint);
        // Both flags are compared, so a row also fails when an operation calls both callbacks or
        // neither.
        EXPECT_EQ(outcome.succeeded, c.succeeds);
        EXPECT_EQ(outcome.failed, !c.succeeds);
    }
}

// The list keeps reply order and drops elements that are no object; the POSTs hand on the whole
// reply and send their form.
TEST_F(CooperateServersTest, ListOrderAndPostReplies) {
    QX_CooperateServers servers;
    // The bare 3 between the two objects is the element to be dropped. The numbers 7 and 42 must
    // come out as the texts "7" and "42".
    server_.on(kCoop, "queryprojectinfo.json",
               QJsonObject{{"status", 1},
                           {"data", QJsonArray{QJsonObject{{"projectName", "甲"}, {"browseCnt", 7}}, 3,
                                               QJsonObject{{"projectName", "乙"}, {"projectId", 42}}}}});
    const Outcome list = run(servers, Op::List, "queryprojectinfo.json?a=1");
    // Fatal on purpose: at(1) below would be out of range if fewer than two records came back.
    ASSERT_EQ(list.records.size(), 2);
    EXPECT_EQ(list.records.at(0).projectName, "甲");
    EXPECT_EQ(list.records.at(0).browseCnt, "7");
    EXPECT_EQ(list.records.at(1).projectId, "42");

    server_.on(kCoop, "addapplynew.json", QJsonObject{{"status", 1}, {"msg", "好"}});
    const Outcome applied = run(servers, Op::Apply, "addapplynew.json?");
    EXPECT_EQ(applied.object.value("msg").toString(), "好");
    // Read before the second Apply below, so exactly one request is expected here.
    const auto sent = server_.requests(kCoop, "addapplynew.json");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.last().method, "POST");
    // List equality also compares positions, so userId has to be sent before projectId.
    EXPECT_EQ(sent.last().form, (QList<QPair<QString, QString>>{{"userId", "12"}, {"projectId", "5"}}));

    // A refused POST hands on what the server said; a failed one nothing.
    server_.on(kCoop, "addapplynew.json", QJsonObject{{"status", 0}, {"msg", "不能重复申请"}});
    EXPECT_EQ(run(servers, Op::Apply, "addapplynew.json?").msg, "不能重复申请");
    server_.on(kCoop, "addcollect.json", QJsonObject{{"status", 0}}, 500);
    const Outcome failed = run(servers, Op::Collect, "addcollect.json");
    EXPECT_TRUE(failed.failed);
    EXPECT_TRUE(failed.msg.isNull());
    // The server's text wins when it says something; a blank or null one gives way to the fallback
    // passed by the caller.
    EXPECT_EQ(QX_CooperateServers::refusalText("不能重复申请", "申请失败"), "不能重复申请");
    EXPECT_EQ(QX_CooperateServers::refusalText(" ", "申请失败"), "申请失败");
    EXPECT_EQ(QX_CooperateServers::refusalText(QString(), "申请失败"), "申请失败");
}

// Today's project shows its time ("HH:mm" in a list, " HH:mm" in a detail), any other its date;
// today is judged on the project's clock, on the last and first days of a year too.
TEST_F(CooperateServersTest, ReleaseTimeRules) {
    struct Case {
        QDateTime now;
        const char *release;
        const char *list;
        const char *detail;
    };
    // Only the calendar date decides: 14:30 on 1 January counts as today at 00:01, while 23:59 on
    // 31 December, two minutes earlier, shows its date. Short values are accepted: "2026-03-09 14"
    // still matches today and leaves "14", whereas "2026-03" matches no day and stays as it is.
    const QList<Case> cases{
        {QDateTime(QDate(2026, 3, 9), QTime(15, 0)), "2026-03-09 14:30:00", "14:30", " 14:30"},
        {QDateTime(QDate(2026, 3, 9), QTime(15, 0)), "2026-03-08 14:30:00", "2026-03-08", "2026-03-08"},
        {QDateTime(QDate(2026, 12, 31), QTime(23, 59)), "2026-12-31 14:30:00", "14:30", " 14:30"},
        {QDateTime(QDate(2027, 1, 1), QTime(0, 1)), "2027-01-01 14:30:00", "14:30", " 14:30"},
        {QDateTime(QDate(2027, 1, 1), QTime(0, 1)), "2026-12-31 23:59:00", "2026-12-31", "2026-12-31"},
        {QDateTime(QDate(2026, 3, 9), QTime(15, 0)), "2026-03-09 14", "14", " 14"},
        {QDateTime(QDate(2026, 3, 9), QTime(15, 0)), "2026-03", "2026-03", "2026-03"},
    };
    QX_CooperateServers servers;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.release);
        // Has to precede both requests, as their results are judged against this time.
        Clock::setNow(c.now);
        const QJsonObject record{{"releaseTime", c.release}};
        server_.on(kCoop, "queryprojectinfo.json", QJsonObject{{"status", 1}, {"data", QJsonArray{record}}});
        // The same record is sent as a bare object here and inside an array for the list; the
        // detail still arrives as a list of one.
        server_.on(kCoop, "projectdetails.json", QJsonObject{{"status", 1}, {"data", record}});
        const Outcome list = run(servers, Op::List, "queryprojectinfo.json?a=1");
        const Outcome detail = run(servers, Op::Detail, "projectdetails.json?a=1");
        ASSERT_EQ(list.records.size(), 1);
        ASSERT_EQ(detail.records.size(), 1);
        EXPECT_EQ(list.records.first().releaseTime, QString::fromUtf8(c.list));
        EXPECT_EQ(detail.records.first().releaseTime, QString::fromUtf8(c.detail));
    }
    // A record without a release time keeps none.
    EXPECT_TRUE(QX_CooperateServers::setDataStringWith({}, QDate(2026, 3, 9)).releaseTime.isNull());
}

// A line break followed by a blank loses that blank, in one pass; the saved description is always
// a text.
TEST_F(CooperateServersTest, ProfileAndSupplementRules) {
    QX_CooperateServers servers;
    // Each break shows one case: "\n 二" loses its only blank, "\n  三" keeps one of two because the
    // result is not scanned again, and "\n四" has none to lose.
    server_.on(kCoop, "companydetails.json",
               QJsonObject{{"status", 1},
                           {"data", QJsonObject{{"companyProfile", "一\n 二\n  三\n四"}, {"contactTelephone", "029-1"}}}});
    const Outcome company = run(servers, Op::Company, "companydetails.json?companyId=3");
    ASSERT_EQ(company.records.size(), 1);
    EXPECT_EQ(company.records.first().companyProfile, "一\n二\n 三\n四");
    EXPECT_EQ(company.records.first().contactTelephone, "029-1");

    struct Case {
        const char *what;
        QJsonObject data;
        const char *supplement;
    };
    // A missing, null or numeric description becomes an empty text, and so does one made only of
    // blanks. Once there is real content, the blanks around it are kept.
    const QList<Case> cases{
        {"absent", QJsonObject{{"projectId", "5"}}, ""},
        {"empty", QJsonObject{{"supplement", ""}}, ""},
        {"blanks", QJsonObject{{"supplement", "   "}}, ""},
        {"number", QJsonObject{{"supplement", 5}}, ""},
        {"null", QJsonObject{{"supplement", QJsonValue::Null}}, ""},
        {"kept untrimmed", QJsonObject{{"supplement", " 计划 "}}, " 计划 "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        server_.on(kCoop, "queryprojectsupplement.json", QJsonObject{{"status", 1}, {"data", c.data}});
        const Outcome outcome = run(servers, Op::Supplement, "queryprojectsupplement.json?a=1");
        // Checked before the value because toString() gives an empty string for a missing or
        // non-text entry, which would let the rows expecting "" pass wrongly.
        ASSERT_TRUE(outcome.object.value("supplement").isString());
        EXPECT_EQ(outcome.object.value("supplement").toString(), QString::fromUtf8(c.supplement));
    }
}

// Outside values become encoded components; an id that is not decimal digits gives no URL.
TEST_F(CooperateServersTest, UrlsEncodeValuesAndCheckIds) {
    // Ends in a slash, since the expected URLs put the endpoint name straight after it.
    const QString base = "http://h/lomira-cooperation-mobile2/";
    // An empty keyword keeps its parameter, with nothing after the equals sign. The page size is
    // not an argument; it is 10 in every paged URL here.
    EXPECT_EQ(QX_CooperateServers::projectListUrl(base, "12", "", "0", 1),
              base + "queryprojectinfo.json?userId=12&keyWord=&projectCycle=0&pageNow=1&pageSize=10");
    // The "&" and "=" inside the keyword become %26 and %3D, so "pageSize=99" stays part of the
    // search text and cannot add a second parameter. The Chinese characters are encoded as their
    // UTF-8 bytes.
    EXPECT_EQ(QX_CooperateServers::projectListUrl(base, "12", "软件&pageSize=99", "2", 3),
              base + "queryprojectinfo.json?userId=12&keyWord=%E8%BD%AF%E4%BB%B6%26pageSize%3D99&projectCycle=2&pageNow=3&pageSize=10");
    EXPECT_EQ(QX_CooperateServers::userListUrl(base, "querycollect.json", "12", 2),
              base + "querycollect.json?userId=12&pageNow=2&pageSize=10");
    EXPECT_EQ(QX_CooperateServers::projectDetailsUrl(base, "12", "5"), base + "projectdetails.json?userId=12&projectId=5");
    EXPECT_EQ(QX_CooperateServers::companyDetailsUrl("http://h/hr/", "7"), "http://h/hr/companydetails.json?companyId=7");
    EXPECT_EQ(QX_CooperateServers::supplementUrl(base, "12", "5"),
              base + "queryprojectsupplement.json?userId=12&projectId=5");
    // The whole id must be digits: an appended parameter, a sign, an empty text and a trailing
    // blank are each refused, with no trimming. The user id stays valid, so the refusal comes from
    // the project id.
    for (const char *bad : {"5&userId=1", "-5", "", "5 "}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(QX_CooperateServers::projectDetailsUrl(base, "12", bad), "");
        EXPECT_EQ(QX_CooperateServers::companyDetailsUrl(base, bad), "");
    }
}

}  // namespace
