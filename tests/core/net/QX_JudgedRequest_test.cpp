#include "core/net/QX_JudgedRequest.h"

#include "core/RecordFill.h"
#include "platform/foundation/Dispatch.h"
#include "tests/core/net/NetTestSupport.h"
#include "tests/support/TestServer.h"
#include "WaitLimit.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kJudgedModule = QStringLiteral("lomira-chat-mobile2");
// Port 9 (discard) is closed on loopback: the request fails without an answer.
const QString kJudgedClosedUrl = QStringLiteral("http://127.0.0.1:9/lomira-chat-mobile2/closed.json");

using JudgedVerb = QX_JudgedRequest::Verb;
using JudgedTexts = QX_JudgedRequest::FailureTexts;
using JudgedFields = QList<QPair<QString, QString>>;

// What one request's handlers saw. An accepted reply is summed up as "<data.n>|<page.n>", the
// second taken from beside "data" at the top of the reply.
struct JudgedOutcome {
    int accepted = 0;
    int failed = 0;
    QString summary;
    QString text;  // "<null>" for a null text

    QX_JudgedRequest::Accepted onAccepted() {
        return [this](const QX_ReplyEnvelope &envelope, const QJsonObject &reply) {
            ++accepted;
            summary = fillText(envelope.dataObject(), QStringLiteral("n")) + "|" +
                      fillText(reply.value("page").toObject(), QStringLiteral("n"));
        };
    }
    QX_JudgedRequest::Done onDone() {
        return [this] {
            ++accepted;
            summary = QStringLiteral("done");
        };
    }
    QX_JudgedRequest::Failed onFailed() {
        return [this](const QString &value) {
            ++failed;
            text = value.isNull() ? QStringLiteral("<null>") : value;
        };
    }
    [[nodiscard]] bool wait() const {
        return ui::waitUntil([this] { return accepted + failed > 0; }, 15000);
    }
};

// Runs the event loop until work queued now has run: whatever was due before has happened.
bool judgedEventLoopMarker() {
    auto ran = std::make_shared<bool>(false);
    Dispatch::async([ran] { *ran = true; });
    return ui::waitUntil([ran] { return *ran; }, 5000);
}

// One reply shape and what it must come to. `endpoint` null: the request goes to a closed port.
struct JudgedCase {
    const char *name;
    JudgedVerb verb;
    const char *endpoint;
    QByteArray body;
    int httpStatus;
    JudgedTexts texts;
    const char *summary;  // accepted: the summary; null when the failure handler must run
    const char *text;     // the failure text
    const char *method;
    const char *clearQuery;
};

const JudgedTexts kJudgedFixedTexts{.refused = QStringLiteral("修改失败"),
                                    .unreachable = QStringLiteral("网络异常")};
const JudgedTexts kJudgedMsgTexts{.unreachable = QStringLiteral("网络异常"), .refusedWithMsg = true};
const JudgedTexts kJudgedMsgFixedTexts{
    .refused = QStringLiteral("修改失败"), .unreachable = QStringLiteral("网络异常"), .refusedWithMsg = true};

// Sent with every request: a GET must leave it off the wire, a POST send it in this order.
const QX_FormParameters kJudgedForm{{"userId", "12"}, {"realName", "周 远&"}, {"pageNow", "1"}};

}  // namespace

TEST(JudgedRequest, EachReplyShapeReachesExactlyOneHandlerWithItsText) {
    const QList<JudgedCase> cases{
        {"GET, status 1: the envelope and the whole reply", JudgedVerb::Get, "get.json",
         R"({"status":1,"msg":"好","data":{"n":"7"},"page":{"n":"3"}})", 200, kJudgedFixedTexts, "7|3", nullptr, "GET",
         ""},
        {"GET with format, status 1 as text", JudgedVerb::GetWithFormat, "format.json",
         R"({"status":"1","data":{"n":8}})", 200, kJudgedFixedTexts, "8|", nullptr, "GET", "format=get"},
        {"POST, status 1", JudgedVerb::Post, "post.json", R"({"status":1,"data":{"n":"9"}})", 200, kJudgedFixedTexts,
         "9|", nullptr, "POST", ""},
        {"status 0: the fixed refusal, not the msg", JudgedVerb::Post, "refused.json",
         R"({"status":0,"msg":"服务器的话"})", 200, kJudgedFixedTexts, nullptr, "修改失败", "POST", ""},
        {"status 2: the msg passed on", JudgedVerb::Get, "two.json", R"({"status":2,"msg":"服务器的话"})", 200,
         kJudgedMsgTexts, nullptr, "服务器的话", "GET", ""},
        {"no status: the msg passed on", JudgedVerb::GetWithFormat, "nostatus.json", R"({"msg":"维护中"})", 200,
         kJudgedMsgTexts, nullptr, "维护中", "GET", "format=get"},
        {"refused without msg: the failed request's text", JudgedVerb::Post, "nomsg.json", R"({"status":0})", 200,
         kJudgedMsgTexts, nullptr, "网络异常", "POST", ""},
        {"refused with a blank msg: the refusal's text", JudgedVerb::Get, "blankmsg.json", R"({"status":0,"msg":" "})",
         200, kJudgedMsgFixedTexts, nullptr, "修改失败", "GET", ""},
        {"refused, no texts given: a null text", JudgedVerb::Get, "notexts.json", R"({"status":0,"msg":"x"})", 200,
         {}, nullptr, "<null>", "GET", ""},
        {"a list is no envelope: the failed request's text", JudgedVerb::Get, "list.json", R"([{"status":1}])", 200,
         kJudgedMsgTexts, nullptr, "网络异常", "GET", ""},
        {"a list is no envelope, fixed texts", JudgedVerb::Post, "list2.json", R"([{"status":1}])", 200,
         kJudgedFixedTexts, nullptr, "网络异常", "POST", ""},
        {"HTTP 500 fails whatever its body says", JudgedVerb::Post, "error.json", R"({"status":1})", 500,
         kJudgedFixedTexts, nullptr, "网络异常", "POST", ""},
        {"connection refused", JudgedVerb::Get, nullptr, {}, 0, kJudgedMsgTexts, nullptr, "网络异常", nullptr, nullptr},
    };
    TestServer server;
    for (const JudgedCase &c : cases) {
        if (c.endpoint) {
            server.on(kJudgedModule, c.endpoint, c.body, c.httpStatus);
        }
    }
    QX_JudgedRequest request;
    std::vector<std::unique_ptr<JudgedOutcome>> outcomes;
    for (const JudgedCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto &outcome = *outcomes.emplace_back(std::make_unique<JudgedOutcome>());
        const QString url = c.endpoint ? server.moduleUrl(kJudgedModule) + c.endpoint : kJudgedClosedUrl;
        request.sendJudged(c.verb, url, kJudgedForm, outcome.onAccepted(), outcome.onFailed(), c.texts);
        // Handlers run from the event loop, never inside the call.
        EXPECT_EQ(outcome.accepted + outcome.failed, 0);
        ASSERT_TRUE(outcome.wait());
        ASSERT_TRUE(judgedEventLoopMarker());
        if (c.summary) {
            EXPECT_EQ(outcome.accepted, 1);
            EXPECT_EQ(outcome.summary, c.summary);
        } else {
            EXPECT_EQ(outcome.failed, 1);
            EXPECT_EQ(outcome.text, QString::fromUtf8(c.text));
        }
        if (!c.endpoint) {
            continue;
        }
        const QList<TestServer::Request> sent = server.requests(kJudgedModule, c.endpoint);
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent.first().method, c.method);
        EXPECT_TRUE(sent.first().enciphered);
        EXPECT_EQ(sent.first().clearQuery, c.clearQuery);
        EXPECT_EQ(sent.first().form, QString(c.method) == "POST"
                                         ? (JudgedFields{{"userId", "12"}, {"realName", "周 远&"}, {"pageNow", "1"}})
                                         : JudgedFields{});
    }
    // Every later request has come back since: none of the earlier ones ran a second handler.
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        SCOPED_TRACE(cases[static_cast<int>(i)].name);
        EXPECT_EQ(outcomes[i]->accepted + outcomes[i]->failed, 1);
    }
}

TEST(JudgedRequest, AnAcceptanceAloneRunsTheDoneHandler) {
    TestServer server;
    server.on(kJudgedModule, "ok.json", QJsonObject{{"status", 1}, {"msg", "好"}});
    server.on(kJudgedModule, "no.json", QJsonObject{{"status", 0}, {"msg", "服务器的话"}});
    struct Case {
        const char *endpoint;
        JudgedTexts texts;
        const char *summary;
        const char *text;
    };
    const Case cases[] = {
        {"ok.json", kJudgedFixedTexts, "done", ""},
        {"no.json", kJudgedFixedTexts, "", "修改失败"},
        {"no.json", kJudgedMsgTexts, "", "服务器的话"},
    };
    QX_JudgedRequest request;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.endpoint);
        JudgedOutcome outcome;
        request.sendAccepted(JudgedVerb::Post, server.moduleUrl(kJudgedModule) + c.endpoint, kJudgedForm,
                             outcome.onDone(), outcome.onFailed(), c.texts);
        ASSERT_TRUE(outcome.wait());
        ASSERT_TRUE(judgedEventLoopMarker());
        EXPECT_EQ(outcome.accepted + outcome.failed, 1);
        EXPECT_EQ(outcome.summary, c.summary);
        EXPECT_EQ(outcome.text, c.text);
    }
}

namespace {
// A record as the services' records are: filled from an object by key.
struct JudgedRow {
    QString id;
    static JudgedRow fromReply(const QJsonObject &object) { return {fillText(object, QStringLiteral("id"))}; }
};
}  // namespace

TEST(JudgedRequest, AListRequestHandsOnOneRecordPerElementOfData) {
    TestServer server;
    struct Case {
        const char *endpoint;
        QByteArray body;
        const char *ids;   // accepted: the ids in order, "" for no records
        const char *text;  // refused: the failure text
    };
    const Case cases[] = {
        {"list.json", R"({"status":1,"data":[{"id":"3"},{"id":1},"no object",{"id":"2"}]})", "3,1,,2", nullptr},
        {"object.json", R"({"status":1,"data":{"id":"3"}})", "", nullptr},
        {"nodata.json", R"({"status":1})", "", nullptr},
        {"refused.json", R"({"status":0,"data":[{"id":"3"}],"msg":"服务器的话"})", nullptr, "服务器的话"},
    };
    for (const Case &c : cases) {
        server.on(kJudgedModule, c.endpoint, c.body);
    }
    QX_JudgedRequest request;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.endpoint);
        JudgedOutcome outcome;
        request.sendRecords<JudgedRow>(
            JudgedVerb::Post, server.moduleUrl(kJudgedModule) + c.endpoint, kJudgedForm,
            [&outcome](const QList<JudgedRow> &rows) {
                ++outcome.accepted;
                QStringList ids;
                for (const JudgedRow &row : rows) {
                    ids << row.id;
                }
                outcome.summary = ids.join(',');
            },
            outcome.onFailed(), kJudgedMsgTexts);
        ASSERT_TRUE(outcome.wait());
        ASSERT_TRUE(judgedEventLoopMarker());
        EXPECT_EQ(outcome.accepted + outcome.failed, 1);
        if (c.ids) {
            EXPECT_EQ(outcome.accepted, 1);
            EXPECT_EQ(outcome.summary, c.ids);
        } else {
            EXPECT_EQ(outcome.text, QString::fromUtf8(c.text));
        }
        EXPECT_EQ(server.lastRequest().method, "POST");
        EXPECT_EQ(server.lastRequest().formValue("realName"), "周 远&");
    }
}

TEST(JudgedRequest, AnUploadIsJudgedAlikeThroughTheSameHandle) {
    TestServer server;
    server.on(kJudgedModule, "icon.json", QJsonObject{{"status", 1}, {"data", QJsonObject{{"n", "5"}}}});
    server.on(kJudgedModule, "refused.json", QJsonObject{{"status", "0"}, {"msg", "服务器的话"}});
    QX_JudgedRequest request;
    ASSERT_EQ(request.handle(), request.handle()) << "one handle, made once";

    JudgedOutcome accepted;
    QX_ReplyEnvelope::Handlers handlers =
        QX_JudgedRequest::judged(accepted.onAccepted(), accepted.onFailed(), kJudgedFixedTexts);
    request.handle()->postUploadWithUrlFileData(server.moduleUrl(kJudgedModule) + "icon.json", {{"groupId", "4"}},
                                                "PNG", "file", "icon.png", "image/png", handlers.success,
                                                handlers.fail);
    ASSERT_TRUE(accepted.wait());
    EXPECT_EQ(accepted.summary, "5|");
    const TestServer::Request sent = server.lastRequest();
    EXPECT_EQ(sent.method, "POST");
    ASSERT_NE(sent.part("file"), nullptr);
    EXPECT_EQ(sent.part("file")->data, "PNG");

    JudgedOutcome refused;
    handlers = QX_JudgedRequest::judged(refused.onAccepted(), refused.onFailed(), kJudgedFixedTexts);
    request.handle()->postUploadWithUrlFileData(server.moduleUrl(kJudgedModule) + "refused.json", {}, "PNG",
                                                "file", "icon.png", "image/png", handlers.success, handlers.fail);
    ASSERT_TRUE(refused.wait());
    ASSERT_TRUE(judgedEventLoopMarker());
    EXPECT_EQ(accepted.accepted + accepted.failed, 1);
    EXPECT_EQ(refused.failed, 1);
    EXPECT_EQ(refused.accepted, 0);
    EXPECT_EQ(refused.text, "修改失败");
}

TEST(JudgedRequest, UnsetHandlersAreNotCalled) {
    TestServer server;
    server.on(kJudgedModule, "ok.json", QJsonObject{{"status", 1}});
    server.on(kJudgedModule, "no.json", QJsonObject{{"status", 0}});
    QX_JudgedRequest request;
    request.sendJudged(JudgedVerb::Get, server.moduleUrl(kJudgedModule) + "ok.json", {}, nullptr, nullptr,
                       kJudgedFixedTexts);
    request.sendAccepted(JudgedVerb::Post, server.moduleUrl(kJudgedModule) + "no.json", {}, nullptr, nullptr,
                         kJudgedMsgTexts);
    request.sendJudged(JudgedVerb::Get, kJudgedClosedUrl, {}, nullptr, nullptr, kJudgedFixedTexts);
    // Requests sent after those, with handlers: once they are back, so are the others.
    JudgedOutcome last;
    request.sendJudged(JudgedVerb::Get, server.moduleUrl(kJudgedModule) + "ok.json", {}, last.onAccepted(),
                       last.onFailed(), kJudgedFixedTexts);
    JudgedOutcome lastClosed;
    request.sendJudged(JudgedVerb::Get, kJudgedClosedUrl, {}, lastClosed.onAccepted(), lastClosed.onFailed(),
                       kJudgedFixedTexts);
    ASSERT_TRUE(last.wait());
    ASSERT_TRUE(lastClosed.wait());
    ASSERT_TRUE(judgedEventLoopMarker());
    ASSERT_TRUE(server.waitUntilAllArrived());
    EXPECT_EQ(server.requests().size(), 3);
    EXPECT_EQ(lastClosed.text, "网络异常");
    EXPECT_EQ(last.accepted, 1);
}
