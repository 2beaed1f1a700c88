// Bad replies to every request of the job detail, the records, shielding and the resume, through
// the real network handle: fields missing, numbers where texts are read, "data" of another type,
// "status" as text, an error status, HTTP 500. Each ends in the failure path its screen turns into
// the failure text; none stores or shows half a record.

#include "JobDetailFixture.h"

#include "jobs/QX_FindJobServers.h"

namespace {

// What the service handed back for one request.
class ReplyLog final : public QX_FindJobServersDelegate {
public:
    // Keeps just the number of rows, so an entry of the wrong kind still counts: the list case
    // with one object and a bare 7 gives "list:2".
    void backDataToController(const QVariantList &companies) override { outcome = "list:" + QString::number(companies.size()); }
    // The prefix keeps the accepted flag apart from the text, so an agreement and a refusal with
    // the same words still give different outcomes.
    void backIfShieldSucceedMsg(const QString &text, bool accepted) override {
        outcome = (accepted ? "agreed:" : "refused:") + text;
    }
    // Stays as it is when neither the delegate nor a callback is called. The refused list cases
    // expect exactly this value, which sets a request that ends in silence apart from one that
    // answers with an empty list ("list:0").
    QString outcome = "<none>";
};

class JobDetailRepliesTest : public JobDetailFixture {
protected:
    // Runs `request` against a reply of `body` with HTTP `http` and answers what came back.
    QString outcomeOf(const QString &endpoint, const QByteArray &body, int http,
                      const std::function<void(QX_FindJobServers &, const QString &url, ReplyLog &log)> &request) {
        server_.on(kHrModule, endpoint, body, http);
        QX_FindJobServers servers;
        ReplyLog log;
        servers.setDelegate(&log);
        request(servers, server_.moduleUrl(kHrModule) + endpoint + "?userId=12", log);
        EXPECT_TRUE(server_.waitUntilAllArrived());
        waitHandled();
        return log.outcome;
    }
};

using Request = std::function<void(QX_FindJobServers &, const QString &, ReplyLog &)>;

TEST_F(JobDetailRepliesTest, EveryRequestFailsOnABadReply) {
    // Makes the failure callback for the log of the current round. The inner lambda captures the
    // reference it is handed; with a copy, outcomeOf would not see "failed".
    const auto failed = [](ReplyLog &log) { return [&log] { log.outcome = "failed"; }; };
    const struct {
        const char *name;
        const char *endpoint;
        Request request;
    } requests[] = {
        {"job detail", "jobdetails.json",
         [&](QX_FindJobServers &s, const QString &url, ReplyLog &log) {
             s.requestFindJobJobDetailMessageWithURL(url, [&log](const auto &) { log.outcome = "ok"; }, failed(log));
         }},
        {"company detail", "companydetails.json",
         [&](QX_FindJobServers &s, const QString &url, ReplyLog &log) {
             s.requestFindJobCompanyDetailMessageWithURL(url, [&log](const auto &) { log.outcome = "ok"; }, failed(log));
         }},
        {"company jobs", "companyjob.json",
         [&](QX_FindJobServers &s, const QString &url, ReplyLog &log) {
             s.requestFindJobRecuitmentListWithURL(url, [&log](const auto &) { log.outcome = "ok"; }, failed(log));
         }},
        {"collections", "querycollection.json",
         [&](QX_FindJobServers &s, const QString &url, ReplyLog &log) {
             s.requestFindJobCollectedListWithURL(url, [&log](const auto &) { log.outcome = "ok"; }, failed(log));
         }},
        {"collect", "addjoborcollection.json",
         [&](QX_FindJobServers &s, const QString &url, ReplyLog &log) {
             s.upLoadFindJobJACDatailDateWithURL(url, QX_FindJobServers::collectionForm("12", "701", "2"),
                                                 [&log](const QString &) { log.outcome = "ok"; }, failed(log));
         }},
        {"resume", "queryownresume.json",
         [&](QX_FindJobServers &s, const QString &url, ReplyLog &log) {
             s.requestFindJobPreviewMyResumeDateWithURL(url, [&log](const auto &) { log.outcome = "ok"; }, failed(log));
         }},
    };
    const struct {
        const char *name;
        QByteArray body;
        int http;
        bool listsFail;  // a list request fails too (a detail or resume needs an object)
    } replies[] = {
        {"status as text", R"({"status":"ok","data":{"list":[]}})", 200, true},
        {"an error status", R"({"status":0,"msg":"x","data":{}})", 200, true},
        {"HTTP 500", R"({"status":1,"data":{}})", 500, true},
        {"not JSON", "<html>", 200, true},
        {"data of another type", R"({"status":1,"data":[1,2]})", 200, false},
        {"no data", R"({"status":1})", 200, false},
    };
    for (const auto &r : requests) {
        for (const auto &reply : replies) {
            SCOPED_TRACE(std::string(r.name) + ": " + reply.name);
            // The collect request counts as a list here because it, too, is expected to pass on a
            // good status when "data" is an array or absent.
            const bool list = QString::fromLatin1(r.endpoint).startsWith("companyjob") ||
                              QString::fromLatin1(r.endpoint).startsWith("querycollection") ||
                              QString::fromLatin1(r.endpoint).startsWith("addjob");
            // Reads as (listsFail || !list). With "data":[1,2] companyjob.json is a list and
            // listsFail is false, so "ok" is expected; jobdetails.json is no list, so "failed".
            // HTTP 500 has listsFail true and fails both.
            const QString expected = reply.listsFail || !list ? "failed" : "ok";
            EXPECT_EQ(outcomeOf(r.endpoint, reply.body, reply.http, r.request), expected);
        }
    }
}

TEST_F(JobDetailRepliesTest, ShieldRepliesAnswerOnlyWhatTheServerSaid) {
    // These two requests take no callbacks: their answers come through the delegate that outcomeOf
    // sets, and the log parameter is there just to fit the Request type.
    const Request list = [](QX_FindJobServers &s, const QString &url, ReplyLog &) { s.requestFindJobShareCommpanyWithUrl(url); };
    const Request change = [](QX_FindJobServers &s, const QString &url, ReplyLog &) { s.shieldCompanySucceedWithUrl(url); };
    // HTTP 500 leaves a list request silent, while a shield change still answers, as a refusal
    // with a text for the user, although the body says status 1. A msg that is the number 5 comes
    // out as the text "5".
    const struct {
        const char *name;
        const char *endpoint;
        const Request *request;
        QByteArray body;
        int http;
        QString outcome;
    } cases[] = {
        {"list", "queryshield.json", &list, R"({"status":1,"data":{"list":[{"companyName":"甲","companyId":"31"},7]}})", 200, "list:2"},
        {"list without a list", "queryshield.json", &list, R"({"status":1,"data":{}})", 200, "list:0"},
        {"list refused", "queryshield.json", &list, R"({"status":0,"msg":"x"})", 200, "<none>"},
        {"list status as text", "searchcompany.json", &list, R"({"status":"x","data":{"list":[]}})", 200, "<none>"},
        {"list HTTP 500", "searchcompany.json", &list, R"({"status":1,"data":{"list":[]}})", 500, "<none>"},
        {"shield agreed", "addshield.json", &change, R"({"status":1,"msg":"添加屏蔽成功"})", 200, "agreed:添加屏蔽成功"},
        {"shield refused", "addshield.json", &change, R"({"status":0,"msg":"已屏蔽过该公司"})", 200, "refused:已屏蔽过该公司"},
        {"shield msg a number", "delshield.json", &change, R"({"status":1,"msg":5})", 200, "agreed:5"},
        {"shield HTTP 500", "delshield.json", &change, R"({"status":1})", 500, "refused:网络开小差"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcomeOf(c.endpoint, c.body, c.http, *c.request), c.outcome);
    }
}

}  // namespace
