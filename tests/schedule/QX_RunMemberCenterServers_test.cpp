/*
 * Checks the member-centre service against a loopback server: how replies are turned into handler
 * calls, which requests replace each other, and what URLs and forms are sent. A table of
 * operations feeds one test that gives each operation a success, a refusal, a reply without status
 * and an HTTP error. Each run records its handler calls in a small structure and waits until the
 * service has nothing pending, so a second call would be counted. The remaining tests cover
 * parsing details, cancelling, exact request contents, rejected ids and the local school look-up.
 */
#include "schedule/detail/QX_RunMemberCenterServers.h"

#include "platform/net/HttpClient.h"

#include "tests/support/ReplyGate.h"
#include "tests/support/TestServer.h"
#include "tests/support/Ui.h"

#include <QJsonDocument>
#include <QStringList>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

// Replies are registered under this module and URLs are built from it, so both sides must use the
// same value for a request to find its reply.
const QString kMemberModule = QStringLiteral("lomira-schedule-mobile2");

// The text is read as UTF-8 JSON. Malformed text yields an empty object instead of an error, so a
// typo in a reply would show up as a reply without "status", which counts as a refusal.
QJsonObject memberJson(const char *text) {
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// What one request's handlers saw.
struct MemberCall {
    int successes = 0;
    int failures = 0;
    QString failureText;
    QString summary;  // what the success handler was given, written out

    // Adds both kinds of outcome, so a wait on it ends whichever handler runs, and the counts can
    // then show that just one did.
    [[nodiscard]] int calls() const { return successes + failures; }
    std::function<void(const QString &)> failed() {
        return [this](const QString &text) {
            ++failures;
            failureText = text;
        };
    }
    // For operations whose failure handler takes no text. The marker differs from an empty string,
    // so a test can tell "called without text" from "called with empty text".
    std::function<void()> failedWithoutText() {
        return [this] {
            ++failures;
            failureText = QStringLiteral("<none>");
        };
    }
    std::function<void()> done() {
        return [this] {
            ++successes;
            summary = QStringLiteral("done");
        };
    }
    // The prefix keeps a message apart from the plain "done" of handlers without arguments, and
    // shows that the handler ran even if the message were empty.
    std::function<void(const QString &)> message() {
        return [this](const QString &msg) {
            ++successes;
            summary = QStringLiteral("msg:") + msg;
        };
    }
};

// How an operation answers a refusal and a failed request.
enum class MemberRefusal { Msg, NoticeText, NoText };

// One table row: how to send a request, a reply that succeeds, and what its handlers should then
// have recorded. The last two members have defaults, so rows name them only where an operation
// deviates.
struct MemberOp {
    const char *name;
    const char *endpoint;
    // Sends the request to base + endpoint (the query does not matter here).
    std::function<void(QX_RunMemberCenterServers &servers, const QString &url, MemberCall &call)> run;
    const char *successReply;
    QString successSummary;
    // By default a refusal passes on the server's own "msg". NoticeText means a fixed text is
    // given in its place, NoText that the handler receives nothing.
    MemberRefusal refusal = MemberRefusal::Msg;
    // Expected after an HTTP error. Group deletion overrides it because its handler takes no text,
    // and the history query because it reports a different wording.
    QString transportText = QStringLiteral("网络异常");
};

// The count in front separates an empty list, "0:", from a list holding one empty name, "1:". Two
// groups give "2:一班/30,二班/".
QString memberNames(const QStringList &names) {
    return QString::number(names.size()) + QLatin1Char(':') + names.join(QLatin1Char(','));
}

QList<MemberOp> memberOps() {
    // A placeholder body: these tests look at replies, not at what was posted. The lambdas copy
    // it, since they run after this function has returned.
    const QX_NetworkHandle::Parameters form{{"userId", "7"}};
    return {
        {"groups", "findByGroupList.json",
         [](auto &servers, const QString &url, MemberCall &call) {
             // The sample covers three things at once: the number 30 is read as the text "30", the
             // unknown key "x" is ignored, and the second group's absent count becomes an empty
             // string.
             servers.requestMineRootDataWithUrl(
                 url,
                 [&call](const QList<QX_RunClassEntity> &groups) {
                     ++call.successes;
                     QStringList names;
                     for (const auto &group : groups) {
                         names << group.groupName + "/" + group.groupCnt;
                     }
                     call.summary = memberNames(names);
                 },
                 call.failed());
         },
         R"({"status":1,"data":[{"groupId":"1","groupName":"一班","groupCnt":30,"x":1},{"groupName":"二班"}]})",
         "2:一班/30,二班/"},
        {"members", "findByMemberList.json",
         [](auto &servers, const QString &url, MemberCall &call) {
             // The numeric accountId 12 must arrive as the text "12", as it would if the server
             // had sent a string.
             servers.requestStudentListWithUrl(
                 url,
                 [&call](const QList<QX_RunMemberStuEntity> &members) {
                     ++call.successes;
                     QStringList names;
                     for (const auto &member : members) {
                         names << member.accountId + "/" + member.realName;
                     }
                     call.summary = memberNames(names);
                 },
                 call.failed());
         },
         R"({"status":1,"data":[{"accountId":12,"realName":"林晓","studentNo":"2101"}]})", "1:12/林晓"},
        {"pending members", "queryconfirmpersonspage.json",
         [](auto &servers, const QString &url, MemberCall &call) {
             // This list sits one level deeper, under data.list, whereas confirmed members come
             // directly as the data array.
             servers.requestUnConfirmedStudentListWithUrl(
                 url,
                 [&call](const QList<QX_RunMemberStuEntity> &members) {
                     ++call.successes;
                     QStringList names;
                     for (const auto &member : members) {
                         names << member.realName;
                     }
                     call.summary = memberNames(names);
                 },
                 call.failed());
         },
         R"({"status":1,"data":{"list":[{"realName":"甲"},{"realName":"乙"}]}})", "2:甲,乙"},
        {"search", "findByMemberPageList.json",
         [](auto &servers, const QString &url, MemberCall &call) {
             // The result is optional: an empty value means nobody was found and is written as
             // "nobody". Otherwise the page fields are taken from pageNo, pageSize and totalCount,
             // which with one student gives "1/100/250/1".
             servers.searchStuWithUrl(
                 url,
                 [&call](const std::optional<QX_RunStuSearchResult> &result) {
                     ++call.successes;
                     call.summary = result ? result->pageNow + "/" + result->pageSize + "/" + result->totalPages + "/" +
                                                 QString::number(result->stuArr.size())
                                           : QStringLiteral("nobody");
                 },
                 call.failed());
         },
         R"({"status":1,"page":{"pageNo":1,"pageSize":100,"totalCount":250},"data":{"list":[{"realName":"甲"}]}})",
         "1/100/250/1"},
        {"add members", "insertMemberByGroupInfo.json",
         [form](auto &servers, const QString &url, MemberCall &call) {
             servers.addStuToClass(url, form, call.message(), call.failed());
         },
         R"({"status":1,"msg":"添加成功"})", "msg:添加成功"},
        {"delete group", "deleteGroupInfo.json",
         [](auto &servers, const QString &url, MemberCall &call) {
             servers.deleteClass(url, call.done(), call.failedWithoutText());
         },
         R"({"status":1})", "done", MemberRefusal::NoText, QStringLiteral("<none>")},
        {"create group", "insertGroupInfo.json",
         [form](auto &servers, const QString &url, MemberCall &call) {
             servers.creatClassWithUrl(url, form, call.message(), call.failed());
         },
         R"({"status":1,"msg":"创建成功"})", "msg:创建成功"},
        {"roll call", "insertAttenceByowner.json",
         [form](auto &servers, const QString &url, MemberCall &call) {
             // The reply carries its status as the string "1", which must count as success just
             // like the number 1.
             servers.checkCount(url, form, call.message(), call.failed());
         },
         R"({"status":"1","msg":"点名开始"})", "msg:点名开始"},
        {"member position", "insertAttenceBymember.json",
         [form](auto &servers, const QString &url, MemberCall &call) {
             // The success handler takes no message, so the "msg" in this reply must not matter.
             servers.studentUploadPosition(url, form, call.done(), call.failed());
         },
         R"({"status":1,"msg":"ignored"})", "done"},
        {"results", "findByAttencePageList.json",
         [](auto &servers, const QString &url, MemberCall &call) {
             // registerCnt is read from the top level of the reply and normalCnt from inside data,
             // hence the two different places in the sample. Going through a variant turns the raw
             // JSON numbers into text: one student, 3 and 2 give "1/3/2".
             servers.queryCheckCountRes(
                 url,
                 [&call](const QX_RunCheckCountResult &result) {
                     ++call.successes;
                     call.summary = QString::number(result.stuArr.size()) + "/" +
                                    result.registerCnt.toVariant().toString() + "/" +
                                    result.normalCnt.toVariant().toString();
                 },
                 call.failed());
         },
         R"({"status":1,"registerCnt":3,"data":{"list":[{"studentName":"甲"}],"normalCnt":2}})", "1/3/2"},
        {"flip result", "upadteAttenceInfo.json",
         [](auto &servers, const QString &url, MemberCall &call) {
             servers.updateCheckCountRes(url, call.done(), call.failed());
         },
         R"({"status":1})", "done"},
        {"notices", "findEventNoticeByeventIdList.json",
         [](auto &servers, const QString &url, MemberCall &call) {
             // The numeric id 4 has to come out as text, giving "1:4/明天停课".
             servers.getPublicNotice(
                 url,
                 [&call](const QList<QX_RunPublicNoticeEntity> &notices) {
                     ++call.successes;
                     QStringList texts;
                     for (const auto &notice : notices) {
                         texts << notice.id + "/" + notice.noticeContent;
                     }
                     call.summary = memberNames(texts);
                 },
                 call.failed());
         },
         R"({"status":1,"data":[{"id":4,"noticeContent":"明天停课","createTime":"2016-05-04 08:00"}]})",
         "1:4/明天停课"},
        {"publish notice", "insertEventNoticeInfo.json",
         [form](auto &servers, const QString &url, MemberCall &call) {
             servers.creatPulicNotice(url, form, call.done(), call.failed());
         },
         R"({"status":1})", "done"},
        {"delete notice", "deleteEventNoticeInfo.json",
         [form](auto &servers, const QString &url, MemberCall &call) {
             // A refusal here gives the fixed notice text and not the server's "msg", unlike
             // publishing a notice just above.
             servers.deleteNoticeId(url, form, call.done(), call.failed());
         },
         R"({"status":1})", "done", MemberRefusal::NoticeText},
        {"scores", "findScorePageList.json",
         [](auto &servers, const QString &url, MemberCall &call) {
             // The handler receives the whole reply object instead of a parsed entity, so the
             // summary has to go through data itself to reach scoreMax.
             servers.queryAnalysisRes(
                 url,
                 [&call](const QJsonObject &reply) {
                     ++call.successes;
                     call.summary = reply.value("data").toObject().value("scoreMax").toVariant().toString();
                 },
                 call.failed());
         },
         R"({"status":1,"data":{"scoreMax":98,"list":[]}})", "98"},
        {"history", "findByAttenceHistoryDateList.json",
         [](auto &servers, const QString &url, MemberCall &call) {
             // Only the first ten characters of checkDate are compared, so "2016-05-04 10:00" with
             // weeks "W" is summed up as "2016-05-04 W".
             servers.queryRecodeList(
                 url,
                 [&call](const QList<QX_RunRecodeTimeEntity> &dates) {
                     ++call.successes;
                     QStringList texts;
                     for (const auto &date : dates) {
                         texts << date.checkDate.left(10) + " " + date.weeks;
                     }
                     call.summary = memberNames(texts);
                 },
                 call.failed());
         },
         R"({"status":1,"data":[{"checkDate":"2016-05-04 10:00","weeks":"W"}]})", "1:2016-05-04 W",
         MemberRefusal::Msg, QStringLiteral("网张异常")},
    };
}

// Each test gets its own server and service, so registered replies and recorded requests do not
// carry over from one test to the next.
class MemberCenterService : public testing::Test {
protected:
    QString url(const char *endpoint) const { return server_.moduleUrl(kMemberModule) + endpoint; }

    // Runs one request and waits for its handler and for the service to have nothing under way:
    // a second handler call, if there were one, would have come in the same handling.
    MemberCall run(const MemberOp &op) {
        MemberCall call;
        op.run(servers_, url(op.endpoint), call);
        // An EXPECT and not an ASSERT, because the fatal form can only be used in functions that
        // return void. Waiting for the pending count to fall to zero also means that no handler
        // still refers to the local call object when it is returned.
        EXPECT_TRUE(ui::waitFor([&] { return call.calls() > 0 && underWay() == 0; }, 5000, op.name));
        return call;
    }

    // Requests of the service whose replies have not been handled yet.
    int underWay() { return servers_.network()->sessionMgr()->pendingCount(); }

    // Declared before the service, so it is destroyed after it: the service goes away while its
    // server still exists.
    TestServer server_;
    QX_RunMemberCenterServers servers_;
};

TEST_F(MemberCenterService, EveryOperationCallsExactlyOneHandlerForEachKindOfReply) {
    for (const MemberOp &op : memberOps()) {
        SCOPED_TRACE(op.name);
        // The endpoint is registered anew before each run below, and the latest registration
        // decides the answer.
        server_.on(kMemberModule, op.endpoint, memberJson(op.successReply));
        MemberCall ok = run(op);
        EXPECT_EQ(ok.successes, 1);
        EXPECT_EQ(ok.failures, 0);
        EXPECT_EQ(ok.summary, op.successSummary);

        // Chosen once per operation and used for both the explicit refusal and the reply without
        // status, since the two must look the same to the caller.
        const QString refusedText = op.refusal == MemberRefusal::Msg          ? QStringLiteral("不在本组")
                                    : op.refusal == MemberRefusal::NoticeText ? QStringLiteral("处理异常!")
                                                                              : QStringLiteral("<none>");
        server_.on(kMemberModule, op.endpoint, memberJson(R"({"status":0,"msg":"不在本组","data":[]})"));
        MemberCall refused = run(op);
        EXPECT_EQ(refused.successes, 0);
        EXPECT_EQ(refused.failures, 1);
        EXPECT_EQ(refused.failureText, refusedText);

        // No "status" at all counts as a refusal.
        server_.on(kMemberModule, op.endpoint, memberJson(R"({"msg":"不在本组","data":[{"groupId":"1"}]})"));
        // The reply does contain a non-empty data array, but data alone is not enough to make it a
        // success.
        MemberCall statusless = run(op);
        EXPECT_EQ(statusless.successes, 0);
        EXPECT_EQ(statusless.failures, 1);
        EXPECT_EQ(statusless.failureText, refusedText);

        // The body alone would be a success. The HTTP status 500 has to outweigh it and lead to
        // the failure handler with the transport text.
        server_.on(kMemberModule, op.endpoint, QByteArray("{\"status\":1}"), 500);
        MemberCall unreachable = run(op);
        EXPECT_EQ(unreachable.successes, 0);
        EXPECT_EQ(unreachable.failures, 1);
        EXPECT_EQ(unreachable.failureText, op.transportText);
    }
}

TEST_F(MemberCenterService, ListsWithoutElementsAreEmptySuccesses) {
    // No data, null, an empty array and data of the wrong type are all accepted as long as status
    // is 1; the handler then gets an empty list.
    for (const char *reply : {R"({"status":1})", R"({"status":1,"data":null})", R"({"status":1,"data":[]})",
                              R"({"status":1,"data":"text"})"}) {
        SCOPED_TRACE(reply);
        server_.on(kMemberModule, "findByGroupList.json", memberJson(reply));
        int successes = 0;
        // Starts at -1 so that a final 0 must have been written by the handler.
        qsizetype rows = -1;
        servers_.requestMineRootDataWithUrl(
            url("findByGroupList.json"),
            [&](const QList<QX_RunClassEntity> &groups) {
                ++successes;
                rows = groups.size();
            },
            [](const QString &) { ADD_FAILURE() << "a success was reported as a failure"; });
        ASSERT_TRUE(ui::waitFor([&] { return successes > 0; }));
        EXPECT_EQ(rows, 0);
    }
}

TEST_F(MemberCenterService, SearchReportsNobodyForAnEmptyListAndPlaceholdersForAMissingPage) {
    struct Case {
        const char *reply;
        // No value means the search should report nobody; otherwise the three strings are compared
        // in this order.
        std::optional<QStringList> expected;  // pageNow, pageSize, totalPages
    };
    // An empty list means nobody even when the page block is complete. With a student present,
    // each missing page field becomes "0" by itself: a page holding just pageNo "1" gives "1",
    // "0", "0". pageNo may be a number or a string.
    const Case cases[] = {
        {R"({"status":1,"page":{"pageNo":1,"pageSize":100,"totalCount":250},"data":{"list":[]}})", std::nullopt},
        {R"({"status":1,"page":{"pageNo":2,"pageSize":100,"totalCount":250},"data":{"list":[{"accountId":"3"}]}})",
         QStringList{"2", "100", "250"}},
        {R"({"status":1,"data":{"list":[{"accountId":"3"}]}})", QStringList{"0", "0", "0"}},
        {R"({"status":1,"page":{"pageNo":"1"},"data":{"list":[{"accountId":"3"}]}})", QStringList{"1", "0", "0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        server_.on(kMemberModule, "findByMemberPageList.json", memberJson(c.reply));
        // Kept apart from got because an empty result is a legitimate answer: got alone could not
        // show whether the handler has run.
        bool answered = false;
        std::optional<QX_RunStuSearchResult> got;
        servers_.searchStuWithUrl(
            url("findByMemberPageList.json"),
            [&](const std::optional<QX_RunStuSearchResult> &result) {
                answered = true;
                got = result;
            },
            [](const QString &) { ADD_FAILURE(); });
        ASSERT_TRUE(ui::waitFor([&] { return answered; }));
        // Fatal on a mismatch, because the comparison below dereferences both optionals.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            // The extra parentheses are needed: the preprocessor does not treat braces as grouping
            // and would split the list at its commas into several macro arguments.
            EXPECT_EQ((QStringList{got->pageNow, got->pageSize, got->totalPages}), *c.expected);
        }
    }
}

TEST_F(MemberCenterService, RollCallResultsTakeRegisterCountFromTheTopLevelOnly) {
    // registerCnt is placed only inside data here, beside counts that are read from there, so a
    // look-up in the wrong place would show up as 9.
    server_.on(kMemberModule, "findByAttencePageList.json", memberJson(R"({"status":1,
        "page":{"pageNo":1,"pageCount":1},
        "data":{"registerCnt":9,"normalCnt":12,"absenceCnt":1,"beginDate":"2016-05-04 08:00",
                "list":[{"eventRosterId":"81","studentName":"甲","status":"1","isRegister":"0"}]}})"));
    std::optional<QX_RunCheckCountResult> got;
    servers_.queryCheckCountRes(url("findByAttencePageList.json"),
                                [&](const QX_RunCheckCountResult &result) { got = result; },
                                [](const QString &) { ADD_FAILURE(); });
    ASSERT_TRUE(ui::waitFor([&] { return got.has_value(); }));
    // The missing count stays undefined and does not become 0, so a caller can tell "not sent"
    // from "nobody registered".
    EXPECT_TRUE(got->registerCnt.isUndefined()) << "a count inside data is not the top-level one";
    EXPECT_EQ(got->normalCnt.toInt(), 12);
    EXPECT_EQ(got->absenceCnt.toInt(), 1);
    EXPECT_EQ(got->beginDate.toString(), "2016-05-04 08:00");
    // The page block is handed over as raw JSON, so its fields are read from the object and not
    // from members of the result.
    EXPECT_EQ(got->page.toObject().value("pageCount").toInt(), 1);
    ASSERT_EQ(got->stuArr.size(), 1);
    EXPECT_EQ(got->stuArr.at(0).eventRosterId, "81");
    EXPECT_EQ(got->stuArr.at(0).isRegister, "0");
}

// The poll replaces its previous query; a flip of a result sent just before must still arrive.
TEST_F(MemberCenterService, AResultsQueryCancelsOnlyThePreviousResultsQuery) {
    // Shared because both reply handlers keep a copy, which leaves the gate alive for as long as
    // either handler exists.
    auto gate = std::make_shared<ReplyGate>();
    gate->hold("first answers");
    // Atomic because the handler can block on the gate while the test body goes on, so the two do
    // not run on the same thread.
    std::atomic<int> resultsServed{0};
    server_.on(kMemberModule, "findByAttencePageList.json", [&, gate](const TestServer::Request &) {
        const int n = ++resultsServed;
        // Only the first results query is held back; the second is answered at once. Both first
        // answers share one key, so a single release lets them go together.
        if (n == 1) {
            gate->waitWhileHeld("first answers");
        }
        TestServer::Reply reply;
        reply.body = QJsonDocument(memberJson(R"({"status":1,"data":{"list":[]}})")).toJson();
        return reply;
    });
    server_.on(kMemberModule, "upadteAttenceInfo.json", [gate](const TestServer::Request &) {
        // The flip is held as well, so it is still unanswered when the second results query is
        // sent. That is the moment at which cancelling too much would lose it.
        gate->waitWhileHeld("first answers");
        TestServer::Reply reply;
        reply.body = R"({"status":1})";
        return reply;
    });
    // Success and failure handlers raise the same counter, so first == 0 at the end means that the
    // replaced query called neither of them.
    int first = 0;
    int second = 0;
    int flips = 0;
    servers_.queryCheckCountRes(url("findByAttencePageList.json"), [&](const auto &) { ++first; },
                                [&](const QString &) { ++first; });
    // Without this wait the server might receive the requests in another order, and the query
    // counted as number 1 would not surely be the one that is replaced.
    ASSERT_TRUE(server_.waitForRequests(1));
    servers_.updateCheckCountRes(url("upadteAttenceInfo.json"), [&] { ++flips; }, [&](const QString &) { ++flips; });
    ASSERT_TRUE(server_.waitForRequests(2));
    // Sent while the first query and the flip are both waiting on the gate. It must cancel the
    // former and leave the latter alone.
    servers_.queryCheckCountRes(url("findByAttencePageList.json"), [&](const auto &) { ++second; },
                                [&](const QString &) { ++second; });
    gate->release("first answers");
    // The pending count must also reach zero, so that a late call for the first query would
    // already have happened before the counters are checked.
    ASSERT_TRUE(ui::waitFor([&] { return second == 1 && flips == 1 && underWay() == 0; }));
    EXPECT_EQ(first, 0) << "the replaced query reports nothing";
    EXPECT_EQ(flips, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(MemberCenterService, RequestUrlsAndFormsAreExact) {
    const QString base = server_.moduleUrl(kMemberModule);
    // get and withFormat pick the sending method, query applies to GET cases and form to POST
    // cases; the member that does not apply stays empty.
    struct Case {
        QString url;
        bool get;           // GET (else form POST)
        bool withFormat;    // "format=get" after the cipher text
        QString endpoint;
        QString query;      // deciphered query of a GET
        QX_NetworkHandle::Parameters form;
    };
    using S = QX_RunMemberCenterServers;
    // Free text is percent-encoded, so the keyword "张 三&userId=1" remains one value: the space
    // becomes %20, & becomes %26 and = becomes %3D, and no second userId appears. The comma
    // between account ids becomes %2C. An empty group id is accepted for roll-call results and
    // scores and is sent as "groupId=".
    const QList<Case> cases{
        {S::findByGroupListUrl(base, "7", "31"), true, false, "findByGroupList.json", "userId=7&eventId=31", {}},
        {S::findByMemberListUrl(base, "7", "31", "5"), true, false, "findByMemberList.json",
         "userId=7&eventId=31&groupId=5", {}},
        {S::queryconfirmpersonspageUrl(base, "7", "31", "5"), true, false, "queryconfirmpersonspage.json",
         "accountId=7&eventId=31&groupId=5&pageSize=500&pageNow=1", {}},
        {S::findByMemberPageListUrl(base, "7", "31", "张 三&userId=1", 2), true, false, "findByMemberPageList.json",
         "userId=7&eventId=31&school=&classProfession=&keyWord=%E5%BC%A0%20%E4%B8%89%26userId%3D1&pageNow=2"
         "&pageSize=100",
         {}},
        {S::upadteMemberListUrl(base, "7", "31", "5", "12,13"), true, false, "upadteMemberList.json",
         "userId=7&eventId=31&groupId=5&accountIds=12%2C13", {}},
        {S::deleteGroupInfoUrl(base, "7", "5"), true, false, "deleteGroupInfo.json", "userId=7&groupId=5", {}},
        {S::findByAttencePageListUrl(base, "8f2c-1A", ""), true, true, "findByAttencePageList.json",
         "uuid=8f2c-1A&groupId=&pageNow=1&pageSize=500", {}},
        {S::upadteAttenceInfoUrl(base, "7", "81"), true, true, "upadteAttenceInfo.json", "accountId=7&attenceId=81", {}},
        {S::findEventNoticeByeventIdListUrl(base, "7", "31"), true, true, "findEventNoticeByeventIdList.json",
         "accountId=7&eventId=31", {}},
        {S::findScorePageListUrl(base, "7", "31", ""), true, true, "findScorePageList.json",
         "accountId=7&eventId=31&groupId=&pageNow=1&pageSize=500", {}},
        {S::findByAttenceHistoryDateListUrl(base, "7", "31"), true, true, "findByAttenceHistoryDateList.json",
         "accountId=7&eventId=31", {}},
        {S::postUrl(base, "insertMemberByGroupInfo.json"), false, false, "insertMemberByGroupInfo.json", {},
         S::insertMemberByGroupInfoForm("7", "31", "5", "12,13")},
        {S::postUrl(base, "insertGroupInfo.json"), false, false, "insertGroupInfo.json", {},
         S::insertGroupInfoForm("7", "31", QString(), " 一班 ")},
        {S::postUrl(base, "updategroupnamebyid.json"), false, false, "updategroupnamebyid.json", {},
         S::updategroupnamebyidForm("7", "5", "二班")},
        {S::postUrl(base, "insertAttenceByowner.json"), false, false, "insertAttenceByowner.json", {},
         S::insertAttenceByownerForm("7", "31", "UUID-1", 116.3975, 39.9087, "44")},
        {S::postUrl(base, "insertEventSignInfo.json"), false, false, "insertEventSignInfo.json", {},
         S::insertEventSignInfoForm("7", "31", 116.3975, 39.9087, "44")},
        {S::postUrl(base, "insertAttenceBymember.json"), false, false, "insertAttenceBymember.json", {},
         S::insertAttenceBymemberForm("7", 116.3975, 39.9087, "UUID-2")},
        {S::postUrl(base, "insertEventNoticeInfo.json"), false, false, "insertEventNoticeInfo.json", {},
         S::insertEventNoticeInfoForm("7", "31", "明天&停课")},
        {S::postUrl(base, "deleteEventNoticeInfo.json"), false, false, "deleteEventNoticeInfo.json", {},
         S::deleteEventNoticeInfoForm("7", "")},
    };
    // Answers every endpoint alike, because only the request matters here and the reply merely has
    // to end the wait.
    server_.server().setFallback([](const TestServer::Request &) {
        TestServer::Reply reply;
        reply.body = R"({"status":1})";
        return reply;
    });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.endpoint.toStdString());
        ASSERT_FALSE(c.url.isEmpty());
        // Clearing first makes sure that the last request read below belongs to this case and not
        // to the one before.
        server_.clearRequests();
        QX_NetworkHandle handle;
        bool answered = false;
        // Three ways to send: a form POST, a GET that adds "format=get", and a GET without it.
        // Both callbacks set the flag, since the outcome is not under test.
        if (!c.get) {
            handle.postJSONWithUrl(c.url, c.form, [&](const QJsonValue &) { answered = true; }, [&] { answered = true; });
        } else if (c.withFormat) {
            handle.getJSONWithUrl(c.url, [&](const QJsonValue &) { answered = true; }, [&] { answered = true; });
        } else {
            handle.JSONDataWithUrl(c.url, [&](const QJsonValue &) { answered = true; }, [&] { answered = true; });
        }
        ASSERT_TRUE(ui::waitFor([&] { return answered; }));
        const TestServer::Request request = server_.lastRequest();
        EXPECT_TRUE(request.enciphered);
        EXPECT_EQ(request.endpoint, c.endpoint);
        EXPECT_EQ(request.method, c.get ? "GET" : "POST");
        if (c.get) {
            EXPECT_EQ(request.query, c.query);
            // The format marker travels outside the enciphered part, so it is checked separately
            // from the deciphered query.
            EXPECT_EQ(request.clearQuery, c.withFormat ? "format=get" : "");
        } else {
            EXPECT_EQ(request.form, c.form.fields()) << "every field, in its order";
        }
    }

    // What the forms hold, field by field, where the rules are easy to get wrong.
    using Fields = QList<QPair<QString, QString>>;
    // Coordinates are written with six decimals, so 116.3975 becomes "116.397500" and 39.9087
    // becomes "39.908700".
    EXPECT_EQ(S::insertAttenceByownerForm("7", "31", "UUID-1", 116.3975, 39.9087, "44").fields(),
              (Fields{{"accountId", "7"}, {"eventId", "31"}, {"uuid", "UUID-1"}, {"longitude", "116.397500"},
                      {"latitude", "39.908700"}, {"eventTimeId", "44"}}));
    EXPECT_EQ(S::insertEventSignInfoForm("7", "31", 1, 2, "44").fields(),
              (Fields{{"accountId", "7"}, {"eventId", "31"}, {"longitude", "1.000000"}, {"latitude", "2.000000"},
                      {"eventTimeId", "44"}}))
        << "a sign-in carries no uuid";
    // The event and time ids are still sent, but empty, and the uuid comes last, unlike in the
    // owner's form where it precedes the coordinates.
    EXPECT_EQ(S::insertAttenceBymemberForm("7", 1, 2, "UUID-2").fields(),
              (Fields{{"accountId", "7"}, {"eventId", ""}, {"eventTimeId", ""}, {"longitude", "1.000000"},
                      {"latitude", "2.000000"}, {"uuid", "UUID-2"}}));
    // An empty notice id is sent as a single space; the next line shows that a real id goes
    // through unchanged.
    EXPECT_EQ(S::deleteEventNoticeInfoForm("7", "").fields(), (Fields{{"accountId", "7"}, {"eventNoticeId", " "}}));
    EXPECT_EQ(S::deleteEventNoticeInfoForm("7", "4").fields(), (Fields{{"accountId", "7"}, {"eventNoticeId", "4"}}));
    // The null unit name must still produce a field, with an empty value, instead of being left
    // out.
    EXPECT_EQ(S::insertGroupInfoForm("7", "31", QString(), "一班").fields(),
              (Fields{{"userId", "7"}, {"eventId", "31"}, {"unitName", ""}, {"groupName", "一班"}}));
    // The fields hold the comma as it is, whereas the GET URL with the same ids carries %2C:
    // encoding is no part of the stored form.
    EXPECT_EQ(S::insertMemberByGroupInfoForm("7", "31", "5", "12,13").fields(),
              (Fields{{"userId", "7"}, {"eventId", "31"}, {"groupId", "5"}, {"accountIds", "12,13"}}));
    EXPECT_EQ(S::updategroupnamebyidForm("7", "5", "二班").fields(),
              (Fields{{"userId", "7"}, {"groupId", "5"}, {"groupName", "二班"}}));
    EXPECT_EQ(S::insertEventNoticeInfoForm("7", "31", "明天&停课").fields(),
              (Fields{{"accountId", "7"}, {"eventId", "31"}, {"noticeContent", "明天&停课"}}));
}

TEST_F(MemberCenterService, IdsThatAreNotDigitsMakeNoUrlAndTheRequestFails) {
    const QString base = server_.moduleUrl(kMemberModule);
    using S = QX_RunMemberCenterServers;
    // Each id breaks the digits-only rule differently: an added parameter, nothing at all, a
    // trailing space, a letter within a comma-separated list, a minus sign and a word. An empty
    // user id is refused, although an empty group id is allowed in some of the URLs above.
    for (const QString &url : {S::findByGroupListUrl(base, "7&eventId=1", "31"), S::findByGroupListUrl(base, "", "31"),
                               S::findByMemberListUrl(base, "7", "31", "5 "),
                               S::upadteMemberListUrl(base, "7", "31", "5", "12,x"),
                               S::findByAttencePageListUrl(base, "u", "-1"),
                               S::findScorePageListUrl(base, "7", "31", "all")}) {
        EXPECT_TRUE(url.isEmpty()) << url.toStdString();
    }
    MemberCall call;
    // The empty URL is passed on as a caller would do without checking. The failure handler must
    // still run, with the same text as a failed connection, and nothing may reach the server.
    servers_.requestMineRootDataWithUrl(S::findByGroupListUrl(base, "x", "31"), [&](const auto &) { ++call.successes; },
                                        call.failed());
    ASSERT_TRUE(ui::waitFor([&] { return call.calls() > 0; }));
    EXPECT_EQ(call.failureText, "网络异常");
    EXPECT_TRUE(server_.requests().isEmpty());
}

TEST_F(MemberCenterService, SchoolLookUpReadsTheReferenceDatabase) {
    // The quote at the end belongs to the name being searched. It has to be treated as plain text
    // and lead to an empty list.
    const QList<QX_SchoolEntity> none = servers_.querySchoolWithSchoolName(QStringLiteral("不存在的学校名字'"));
    EXPECT_TRUE(none.isEmpty());
    const QList<QX_SchoolEntity> found = servers_.querySchoolWithSchoolName(QStringLiteral("大学"));
    // Fatal when empty, because the loop below would otherwise check nothing and still pass.
    ASSERT_FALSE(found.isEmpty());
    for (const QX_SchoolEntity &school : found) {
        // The name is matched anywhere in the school's name, so a fragment such as this one is a
        // valid search.
        EXPECT_TRUE(school.schoolName.contains(QStringLiteral("大学"))) << school.schoolName.toStdString();
    }
}

}  // namespace
