/*
 * Tests the schedule module's resource service at three levels: records filled from JSON, static
 * rules that build forms and URLs, and whole calls over HTTP. The first two levels are plain
 * functions and need no fixture. For the calls, the fixture signs in user 10001, a test registers
 * a canned reply with answer(), calls the service with handlers that count into a ResSrvOutcome,
 * and then waits, because replies come back through the event loop. The reply has to be registered
 * before the call, and what the handlers write to must live until the wait is over.
 */
#include "ScheduleTestSupport.h"

#include "platform/foundation/UserDefaults.h"
#include "schedule/resources/QX_RunResourcesServer.h"

#include <QJsonDocument>

using schedtest::kModule;

namespace {

// What one call handed back: how often each handler ran and with what.
struct ResSrvOutcome {
    // Counters rather than flags, so that a handler run twice, or both handlers run for one call,
    // shows up as a wrong number.
    int successes = 0;
    int failures = 0;
    QString text;
    // QString treats a null and an empty string as equal in comparisons, so the handler has to
    // note isNull() separately for a test to tell "no text" from "".
    bool textIsNull = false;
};

class RunResourcesServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The application state is shared by the whole process, so it is reset before the session
        // goes in and again in TearDown. The delegate is handed over as a raw pointer: session_
        // keeps the ownership.
        Application::reset();
        session_ = std::make_unique<AppDelegate>();
        session_->idUser = QStringLiteral("10001");
        Application::shared().setDelegate(session_.get());
    }
    void TearDown() override {
        // Routes go first, so that no canned reply stays registered once the test is over.
        server_.server().clearRoutes();
        session_.reset();
        Application::reset();
    }
    // Registering the same endpoint again replaces its reply. The loops below depend on that when
    // they switch one endpoint from an accepted to a refused answer.
    void answer(const QString &endpoint, const QByteArray &body, int status = 200) {
        server_.on(kModule, endpoint, body, status);
    }
    QString base() const { return server_.moduleUrl(kModule); }
    // Waits until either handler has run, for at most 5000 ms, then lets the event loop turn a
    // little longer so that an unwanted second call is counted as well. A timeout is not reported
    // to the caller: the counts stay at 0 and the expectations after it fail.
    static void settle(const ResSrvOutcome &outcome) {
        ui::waitFor([&] { return outcome.successes + outcome.failures > 0; }, 5000, "service reply");
        ui::processEvents(5);
    }
    // A URL no server answers.
    static QString deadUrl(const QString &endpoint) {
        // Port 9 on the loopback address stands for a host without a listener, so the request
        // fails in transport and yields neither an HTTP status nor a body.
        return QStringLiteral("http://127.0.0.1:9/lomira-schedule-mobile2/") + endpoint + "?";
    }

    // Members are destroyed in reverse order, so the service goes before the server it talks to.
    // TearDown has already dropped the session by then.
    TestServer server_;
    std::unique_ptr<AppDelegate> session_;
    QX_RunResourcesServer service_;
};

// Text that does not parse gives an empty object, not an error, so a typo in a literal shows up as
// a record with empty fields.
QJsonObject resSrvObject(const char *json) {
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

}  // namespace

// Ids may arrive as a number, as text or as null, and end up as decimal text: 57 and "57" both
// give "57", "12abc" keeps its leading digits "12", and 3.9 is cut to "3". A null id becomes "0"
// while a missing key stays empty, so the two cases remain distinguishable.
TEST(RunResourcesRecords, KeysAreReadAsTheRowsShowThem) {
    struct Case {
        const char *json;
        const char *sourseFileId;
        const char *eventSourseId;
        const char *fileName;
        // Records the JSON type of the count, not its value: "3" gives true, the number 3 and a
        // missing key give false.
        bool browseCntIsText;
    };
    // The last three rows pin how the public resource marker is cut from a name: everything up to
    // and including its first occurrence goes. So a prefix before the marker is lost with it, and
    // of two markers in a row the second one survives.
    const Case cases[] = {
        {R"({"sourseFileId":57,"eventSourseId":"57","fileName":"a.pdf","browseCnt":"3"})", "57", "57", "a.pdf", true},
        {R"({"sourseFileId":"57","eventSourseId":null,"fileName":"b.pdf","browseCnt":3})", "57", "0", "b.pdf", false},
        {R"({"sourseFileId":null,"fileName":"【公共资源】c.pdf"})", "0", "", "c.pdf", false},
        {R"({"fileName":"【公共资源】【公共资源】d.pdf","sourseFileId":"12abc"})", "12", "", "【公共资源】d.pdf", false},
        {R"({"fileName":"讲义【公共资源】e.pdf","sourseFileId":3.9})", "3", "", "e.pdf", false},
    };
    for (const Case &c : cases) {
        // All cases share the expectations below, so the trace adds the JSON text to a failure to
        // show which one broke.
        SCOPED_TRACE(c.json);
        const QX_RunResourcesEntity e = QX_RunResourcesEntity::fromReply(resSrvObject(c.json));
        EXPECT_EQ(e.sourseFileId, t(c.sourseFileId));
        EXPECT_EQ(e.eventSourseId, t(c.eventSourseId));
        EXPECT_EQ(e.fileName, t(c.fileName));
        EXPECT_EQ(e.browseCntIsText, c.browseCntIsText);
    }

    // The id passes through a number here too, which drops leading zeros: "0031" becomes "31".
    // Keys the record does not know, such as "x", are ignored.
    const QX_RunHomeworkFileEntity file = QX_RunHomeworkFileEntity::fromReply(
        resSrvObject(R"({"fileId":"0031","fileName":null,"fileSize":2048,"downloadCnt":4,"browseCnt":"2","x":1})"));
    EXPECT_EQ(file.fileId, "31");
    // A null name stays a null string, unlike a null id, which turns into "0".
    EXPECT_TRUE(file.fileName.isNull());
    EXPECT_EQ(file.fileSize, "2048");
    EXPECT_FALSE(file.downloadCntIsText);
    EXPECT_TRUE(file.browseCntIsText);
    EXPECT_TRUE(QX_RunHomeworkFileEntity::fromReply(resSrvObject(R"({"fileName":"x"})")).fileId.isEmpty());

    // The reply's "description" lands in the member descriptions; the two names differ.
    const QX_RunResHomeworkEntity homework =
        QX_RunResHomeworkEntity::fromReply(resSrvObject(R"({"titleId":8,"title":"作业","description":"说明"})"));
    EXPECT_EQ(homework.titleId, "8");
    EXPECT_EQ(homework.descriptions, t("说明"));
}

// Kind 1 covers documents, 2 pictures, 3 mp4 video, and 4 is the fallback for whatever matches
// none of them, including an empty name.
TEST(RunResourcesRules, FileKindsByTheTextAfterTheLastDot) {
    // The comparison is exact, so "a.PDF" and "a.pdf " with its trailing space both fall to 4.
    // Only the text after the last dot counts, which makes "课件.v2.docx" a document. Without a dot
    // the whole name is compared: "pdf" gives 1, "report" gives 4.
    const std::pair<const char *, int> cases[] = {
        {"a.doc", 1},    {"a.docx", 1},       {"a.xls", 1},  {"a.xlsx", 1}, {"a.et", 1},  {"a.ppt", 1},
        {"a.pptx", 1},   {"a.pdf", 1},        {"a.wps", 1},  {"a.txt", 1},  {"a.jpg", 2}, {"a.jpeg", 2},
        {"a.png", 2},    {"a.mp4", 3},        {"a.PDF", 4},  {"a.MP4", 4},  {"report", 4}, {"report.", 4},
        {"pdf", 1},
        {"", 4},         {"课件.v2.docx", 1}, {"a.zip", 4},  {"a.pdf ", 4},
    };
    for (const auto &[name, kind] : cases) {
        EXPECT_EQ(QX_RunResourcesServer::getResTypeWithFileName(t(name)), kind) << name;
    }
}

TEST(RunResourcesRules, JoinedFieldsAndIds) {
    // The first file has all three values, the second lacks a size, to show what a gap does to the
    // joined text.
    QX_RunHomeworkFileEntity a;
    a.filePath = "p1";
    a.fileName = t("一.jpg");
    a.fileSize = "10";
    QX_RunHomeworkFileEntity b;
    b.filePath = "p2";
    b.fileName = "2.jpg";
    const auto fields = QX_RunResourcesServer::getResDataParameterWithDataArr(QList<QX_RunHomeworkFileEntity>{a, b}).fields();
    // The three lists run in parallel, so position n in each belongs to file n. A missing value
    // must therefore keep its place: sizes "10" and "" give "10,", not "10".
    EXPECT_EQ(fields, (QList<QX_FormParameters::Field>{{"filePath", "p1,p2"}, {"fileName", t("一.jpg,2.jpg")},
                                                       {"fileSize", "10,"}}));
    // An upload's record, filled by key from the reply's "data": numbers as their decimal text.
    const QX_RunResImgDataEntity uploaded = QX_RunResImgDataEntity::fromReply(
        QJsonObject{{"fileName", t("一.jpg")}, {"filePath", "p1"}, {"fileSize", 10}, {"fileType", "jpg"}});
    // The reply's "fileType" has no counterpart in the record and is dropped.
    EXPECT_EQ(uploaded, (QX_RunResImgDataEntity{t("一.jpg"), "p1", "10"}));
    // Missing keys leave empty members, so an upload reply with only a path still gives a usable
    // record.
    EXPECT_EQ(QX_RunResImgDataEntity::fromReply(QJsonObject{{"filePath", "p3"}}), (QX_RunResImgDataEntity{"", "p3", ""}));
    const auto form = QX_RunResourcesServer::insertEventResourceForm("10001", "31", {uploaded}).fields();
    // QList equality also compares the order, so this fixes the sequence in which the fields are
    // sent. isShare is not an argument: the form builder adds it as "0".
    EXPECT_EQ(form, (QList<QX_FormParameters::Field>{{"accountId", "10001"}, {"eventId", "31"}, {"filePath", "p1"},
                                                     {"fileName", t("一.jpg")}, {"fileSize", "10"}, {"isShare", "0"}}));

    QX_RunSelectShareResEntity r1;
    r1.resourceId = "5";
    QX_RunSelectShareResEntity r2;
    r2.resourceId = "9";
    EXPECT_EQ(QX_RunResourcesServer::getShareResIDWithResArr({r1, r2}), "5,9");
    // An empty selection gives an empty string without a stray comma.
    EXPECT_EQ(QX_RunResourcesServer::getShareResIDWithResArr({}), "");

    // The id for the usage log is eventSourseId if it holds more than blanks, otherwise
    // sourseFileId. With sourseFileId "12", an unset or " " event id gives "12", and "44" takes
    // over as soon as it is set.
    QX_RunResourcesEntity courseware;
    courseware.sourseFileId = "12";
    EXPECT_EQ(QX_RunResourcesServer::logFileIdOfCourseware(courseware), "12");
    courseware.eventSourseId = " ";
    EXPECT_EQ(QX_RunResourcesServer::logFileIdOfCourseware(courseware), "12");
    courseware.eventSourseId = "44";
    EXPECT_EQ(QX_RunResourcesServer::logFileIdOfCourseware(courseware), "44");
    // A file id of blanks only is sent as an empty field; the field itself is not left out.
    EXPECT_EQ(QX_RunResourcesServer::insertEventResourceOperateLogForm("10001", "  ", "").fields(),
              (QList<QX_FormParameters::Field>{{"accountId", "10001"}, {"fileId", ""}, {"operateType", ""}}));
}

// Each builder joins base, endpoint and query, and returns an empty string if an id is not
// decimal, so a caller can tell from isEmpty() that there is nothing to request.
TEST(RunResourcesRules, UrlsEncodeValuesAndRefuseIdsThatAreNotDecimal) {
    const QString b = "http://h/s/";
    // Page size is the caller's choice here. The homework titles below fix it at 10 and the shared
    // resources at 20.
    EXPECT_EQ(QX_RunResourcesServer::findByResourcesPageListUrl(b, "10001", "31", 2, 30),
              "http://h/s/findByResourcesPageList.json?accountId=10001&eventId=31&pageNow=2&pageSize=30");
    EXPECT_EQ(QX_RunResourcesServer::queryEventFileTitlePageListUrl(b, "10001", "31", 3),
              "http://h/s/queryEventFileTitlePageList.json?accountId=10001&eventId=31&pageNow=3&pageSize=10");
    EXPECT_EQ(QX_RunResourcesServer::queryEventFileHomeworkListUrl(b, "10001", "31", "7"),
              "http://h/s/queryEventFileHomeworkList.json?accountId=10001&eventId=31&titleId=7");
    // Several files go in one parameter, joined by commas; the comma itself is encoded, so "7,8"
    // becomes "7%2C8".
    EXPECT_EQ(QX_RunResourcesServer::deleteEventResourceUrl(b, "10001", "7,8"),
              "http://h/s/deleteEventResource.json?accountId=10001&fileIds=7%2C8");
    EXPECT_EQ(QX_RunResourcesServer::deleteEventFileTitleInfoUrl(b, "10001", "7"),
              "http://h/s/deleteEventFileTitleInfo.json?accountId=10001&titleId=7");
    // The search text is typed by the user, so the characters that have a meaning in a query must
    // be encoded: a bare "&" would start another parameter and "#" would cut the URL off. A space
    // becomes %20, not "+". The category and school filters are sent even though they are empty.
    EXPECT_EQ(QX_RunResourcesServer::findByShareResourcesPageListUrl(b, "10001", "31", t("数据 & x=1#%"), 1),
              "http://h/s/findByShareResourcesPageList.json?accountId=10001&eventId=31&categoryCode=&school="
              "&courseName=%E6%95%B0%E6%8D%AE%20%26%20x%3D1%23%25&pageNow=1&pageSize=20");
    // This endpoint names the account "userId", not "accountId" as the other queries do.
    EXPECT_EQ(QX_RunResourcesServer::queryresourcesdetailsUrl("http://h/share/", "10001", "88"),
              "http://h/share/queryresourcesdetails.json?userId=10001&resourcesId=88");
    // A POST address carries no query, as its values travel in the form.
    EXPECT_EQ(QX_RunResourcesServer::postUrl(b, "insertEventResource.json"), "http://h/s/insertEventResource.json");
    // Ids from outside (a chat message, a reply) never change the query.
    EXPECT_TRUE(QX_RunResourcesServer::queryresourcesdetailsUrl(b, "10001", "88&userId=1").isEmpty());
    // An empty account id counts as not decimal, so without a signed-in user no URL is built.
    EXPECT_TRUE(QX_RunResourcesServer::findByResourcesPageListUrl(b, "", "31", 1, 10).isEmpty());
    // One bad entry refuses the whole list: "7,x" does not shrink to a deletion of 7.
    EXPECT_TRUE(QX_RunResourcesServer::deleteEventResourceUrl(b, "10001", "7,x").isEmpty());
    EXPECT_TRUE(QX_RunResourcesServer::deleteEventFileTitleInfoUrl(b, "10001", "").isEmpty());
}

// For lists, success means that a JSON object came back, even with status 0; the caller has to
// look at result.status. The failure handler is left for a body that is not JSON and for an HTTP
// error.
TEST_F(RunResourcesServerTest, ListsHandEveryReplyToSuccessWithThePageOfTheTopLevel) {
    struct Case {
        const char *name;
        QByteArray body;
        const char *status;
        const char *pageNow;
        // Filled from the reply's pageCount, despite its name: in the "rows" case the reply has
        // totalCount 12 and pageCount 2, and "2" is expected.
        const char *totalCount;
        int rows;  // -1: the failure handler
    };
    // A missing page block gives "0" for both numbers, and a page nested in "data" counts as
    // missing. In the "rows" case the entry 7 is no object and is skipped, which leaves two
    // records out of three entries.
    const Case cases[] = {
        {"empty list", R"({"status":1,"page":{"pageNo":2,"pageCount":5},"data":{"list":[]}})", "1", "2", "5", 0},
        {"refusal", R"({"status":0,"msg":"x","page":{"pageNo":"1","pageCount":"3"}})", "0", "1", "3", 0},
        {"rows", R"({"status":"1","page":{"pageNo":1,"pageCount":2,"totalCount":12},"data":{"list":[{"fileName":"a"},7,{"fileName":"b"}]}})",
         "1", "1", "2", 2},
        {"no page", R"({"status":1,"data":{"list":[{"fileName":"a"}]}})", "1", "0", "0", 1},
        {"page inside data is not read", R"({"status":1,"data":{"page":{"pageNo":4},"list":[]}})", "1", "0", "0", 0},
        {"not JSON", "<html>", "", "", "", -1},
        {"server error", "", "", "", "", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The last case differs only in its HTTP status, so it is picked by name. QByteArray makes
        // this a comparison of text, where two const char pointers would compare addresses.
        answer("findByResourcesPageList.json", c.body, QByteArray(c.name) == "server error" ? 500 : 200);
        ResSrvOutcome outcome;
        QX_RunResListResult<QX_RunResourcesEntity> result;
        // Both lambdas write to locals of this pass, so settle() has to run before the pass ends.
        service_.requestEventResourcesDataWithUrl(
            QX_RunResourcesServer::findByResourcesPageListUrl(base(), "10001", "31", 1, 10),
            [&](const QX_RunResListResult<QX_RunResourcesEntity> &r) {
                ++outcome.successes;
                result = r;
            },
            [&] { ++outcome.failures; });
        settle(outcome);
        // In the failure cases no result is handed over, so there are no fields left to compare.
        if (c.rows < 0) {
            EXPECT_EQ(outcome.failures, 1);
            EXPECT_EQ(outcome.successes, 0);
            continue;
        }
        EXPECT_EQ(outcome.successes, 1);
        EXPECT_EQ(outcome.failures, 0);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.pageNow, c.pageNow);
        EXPECT_EQ(result.totalCount, c.totalCount);
        // hasData follows the records that were kept: an empty list and a refusal both give false.
        EXPECT_EQ(result.hasData, c.rows > 0);
        EXPECT_EQ(result.data.size(), c.rows);
    }

    // The homework titles and public resources read the same way.
    answer("queryEventFileTitlePageList.json", R"({"status":1,"page":{"pageNo":1,"pageCount":1},"data":{"list":[{"titleId":"4","title":"一","description":"d"}]}})");
    QX_RunResListResult<QX_RunResHomeworkEntity> titles;
    ResSrvOutcome titleOutcome;
    service_.requestClassHomeworkDataWithUrl(QX_RunResourcesServer::queryEventFileTitlePageListUrl(base(), "10001", "31", 1),
                                             [&](const auto &r) {
                                                 ++titleOutcome.successes;
                                                 titles = r;
                                             },
                                             {});
    settle(titleOutcome);
    // ASSERT rather than EXPECT, since first() on an empty list is not allowed.
    ASSERT_EQ(titles.data.size(), 1);
    EXPECT_EQ(titles.data.first().descriptions, "d");
    answer("findByShareResourcesPageList.json", R"({"status":1,"page":{"pageNo":1,"pageCount":1},"data":{"list":[{"resourceId":"5","courseName":"C"}]}})");
    QX_RunResListResult<QX_RunSelectShareResEntity> shared;
    ResSrvOutcome shareOutcome;
    service_.requestShareResDataWithUrl(QX_RunResourcesServer::findByShareResourcesPageListUrl(base(), "10001", "31", "C", 1),
                                        [&](const auto &r) {
                                            ++shareOutcome.successes;
                                            shared = r;
                                        },
                                        {});
    settle(shareOutcome);
    ASSERT_EQ(shared.data.size(), 1);
    EXPECT_EQ(shared.data.first().resourceId, "5");
    // The selection mark belongs to the screen, not to the reply, and starts out false.
    EXPECT_FALSE(shared.data.first().isSelect);
    EXPECT_EQ(server_.lastRequest().queryValue("courseName"), "C");
}

// Every operation runs three times, with an accepted reply, a refusal and no reply at all, and
// must call exactly one handler each time. Unlike the lists above, a status of 0 counts as a
// failure here.
TEST_F(RunResourcesServerTest, WritesReachExactlyOneHandlerWithTheirText) {
    using Call = std::function<void(const QString &url, ResSrvOutcome &outcome)>;
    // Builds a failure handler that keeps a reference to the outcome, so the outcome must outlive
    // the request. That is why each one is settled in the scope that declares it.
    auto record = [](ResSrvOutcome &outcome) {
        return [&outcome](const QString &text) {
            ++outcome.failures;
            outcome.text = text;
            outcome.textIsNull = text.isNull();
        };
    };
    struct Op {
        const char *name;
        const char *endpoint;
        Call call;
        const char *refusedText;   // for {"status":0,"msg":"拒绝"}; "(none)" when the failure has no text
        const char *transportText; // for a request that got no reply
    };
    const QByteArray photo("JPEGDATA");
    const Op ops[] = {
        {"courseware upload", "appuploadfile.json",
         [&](const QString &url, ResSrvOutcome &o) {
             // A lost request hands over a null text here, so the caller can tell it from a
             // message the server sent.
             service_.uploadResourcesImgWithUrl(url, QX_RunResourcesServer::appuploadfileForm("courseware"), photo,
                                                "file", "20160905.jpg", "jpg", [&o](const QJsonObject &) { ++o.successes; },
                                                record(o));
         },
         "拒绝", "(null)"},
        {"homework upload", "appuploadfile.json",
         [&](const QString &url, ResSrvOutcome &o) {
             // Same endpoint as the courseware upload, but a lost request comes with a fixed text
             // instead of null.
             service_.uploadHomeworkImgWithUrl(url, QX_RunResourcesServer::appuploadfileForm("homework"), photo,
                                               "file", "20160905.jpg", "jpg", [&o](const QJsonObject &) { ++o.successes; },
                                               record(o));
         },
         "拒绝", "网络异常"},
        {"attach uploaded files", "insertEventResource.json",
         [&](const QString &url, ResSrvOutcome &o) {
             service_.uploadResourcesDataWithUrl(url, {{"accountId", "10001"}}, [&o] { ++o.successes; }, record(o));
         },
         "拒绝", "(null)"},
        {"publish homework", "insertEventFileTitleInfo.json",
         [&](const QString &url, ResSrvOutcome &o) {
             service_.pulishHomeworkWithUrl(url, "10001", "31", "T", "D", {}, [&o] { ++o.successes; }, record(o));
         },
         "拒绝", "网络异常"},
        {"homework files", "queryEventFileHomeworkList.json",
         [&](const QString &url, ResSrvOutcome &o) {
             // The accepted reply below carries an object in "data" where this call reads a list.
             // Success is still expected, because the status decides and not the shape of the
             // data.
             service_.queryHomeworkDetail(url, [&o](const QList<QX_RunHomeworkFileEntity> &) { ++o.successes; },
                                          record(o));
         },
         "拒绝", "网络异常"},
        {"delete", "deleteEventResource.json",
         [&](const QString &url, ResSrvOutcome &o) {
             service_.deleteCoursewareWithUrl(url, [&o] { ++o.successes; }, record(o));
         },
         "拒绝", "网络异常"},
        {"usage log", "insertEventResourceOperateLog.json",
         [&](const QString &url, ResSrvOutcome &o) {
             // The exception among the refusals: the handler gets a fixed text, not the server's
             // msg. On success it gets the reply's status.
             service_.uploadRunResCountWithUrl(url, {{"accountId", "10001"}},
                                               [&o](const QString &status) {
                                                   ++o.successes;
                                                   o.text = status;
                                               },
                                               record(o));
         },
         "参数异常！", "数据请求失败！"},
        {"resource detail", "queryresourcesdetails.json",
         [&](const QString &url, ResSrvOutcome &o) {
             service_.requestRescourcesDetailWithResId(url, [&o](const QX_RunResourcesEntity &) { ++o.successes; },
                                                       record(o));
         },
         "拒绝", "数据请求失败！"},
    };
    for (const Op &op : ops) {
        SCOPED_TRACE(op.name);
        const QString url = base() + t(op.endpoint) + "?";
        // One accepted reply serves all operations. Its "data" is there for the uploads and the
        // detail; the others need only the status.
        answer(t(op.endpoint), R"({"status":1,"msg":"ok","data":{"fileName":"a.jpg","filePath":"p","fileSize":"9"}})");
        ResSrvOutcome accepted;
        op.call(url, accepted);
        settle(accepted);
        EXPECT_EQ(accepted.successes, 1);
        EXPECT_EQ(accepted.failures, 0);

        answer(t(op.endpoint), R"({"status":0,"msg":"拒绝"})");
        // A fresh outcome for each call, so the counts start from 0 and a refusal is not mixed up
        // with the accepted call before it.
        ResSrvOutcome refused;
        op.call(url, refused);
        settle(refused);
        EXPECT_EQ(refused.successes, 0);
        EXPECT_EQ(refused.failures, 1);
        if (QByteArray(op.refusedText) != "(none)") {
            EXPECT_EQ(refused.text, t(op.refusedText));
        }

        ResSrvOutcome lost;
        op.call(deadUrl(t(op.endpoint)), lost);
        settle(lost);
        EXPECT_EQ(lost.successes, 0);
        EXPECT_EQ(lost.failures, 1);
        // "(null)" is a marker in the table, not an expected text. It needs the recorded flag,
        // since comparing with "" would also accept an empty text.
        if (QByteArray(op.transportText) == "(null)") {
            EXPECT_TRUE(lost.textIsNull);
        } else if (QByteArray(op.transportText) != "(none)") {
            EXPECT_EQ(lost.text, t(op.transportText));
        }
    }
}

TEST_F(RunResourcesServerTest, RequestsGoOutAsTheirEndpointsExpect) {
    // From here on the requests themselves are checked. lastRequest() holds the newest one only,
    // so it has to be read before the next call goes out.
    answer("appuploadfile.json", R"({"status":1,"data":{"fileName":"a.jpg","filePath":"/u/a.jpg","fileSize":"9"}})");
    QJsonObject uploaded;
    service_.uploadResourcesImgWithUrl(base() + "appuploadfile.json", QX_RunResourcesServer::appuploadfileForm("courseware"),
                                       QByteArray("JPEG"), "file", "20160905101010.jpg", "jpg",
                                       [&](const QJsonObject &data) { uploaded = data; }, {});
    ASSERT_TRUE(ui::waitFor([&] { return !uploaded.isEmpty(); }));
    EXPECT_EQ(uploaded.value("filePath").toString(), "/u/a.jpg");
    TestServer::Request request = server_.lastRequest();
    EXPECT_EQ(request.method, "POST");
    // Must stop the test when the part is missing, because the next lines dereference the pointer.
    ASSERT_NE(request.part("file"), nullptr);
    EXPECT_EQ(request.part("file")->fileName, "20160905101010.jpg");
    EXPECT_EQ(request.part("file")->data, "JPEG");
    // "schedule" is added by the form builder; the file type is the argument it was given.
    EXPECT_EQ(request.value("projectName"), "schedule");
    EXPECT_EQ(request.value("fileType"), "courseware");

    answer("insertEventFileTitleInfo.json", R"({"status":1})");
    QX_RunHomeworkFileEntity a;
    a.fileName = "a.jpg";
    a.fileSize = "9";
    a.filePath = "/u/a.jpg";
    QX_RunHomeworkFileEntity b;
    b.fileName = "b.jpg";
    b.fileSize = "10";
    b.filePath = "/u/b.jpg";
    // Both entries have to deduce the same tuple type for the braced list to compile, which works
    // because the literals decay to const char pointers. The second entry is homework without
    // files: its three file fields are still sent, but empty.
    for (const auto &[files, names, sizes, paths] :
         {std::tuple{QList<QX_RunHomeworkFileEntity>{a, b}, "a.jpg,b.jpg", "9,10", "/u/a.jpg,/u/b.jpg"},
          std::tuple{QList<QX_RunHomeworkFileEntity>{}, "", "", ""}}) {
        bool done = false;
        service_.pulishHomeworkWithUrl(base() + "insertEventFileTitleInfo.json", "10001", "31", t("作业一"), t("说明"),
                                       files, [&] { done = true; }, {});
        ASSERT_TRUE(ui::waitFor([&] { return done; }));
        request = server_.lastRequest();
        // Collects only the keys, in the order they were sent. Name comes before size and path
        // here, while the form that attaches uploaded files starts with the path.
        QStringList order;
        for (const auto &field : request.form) {
            order << field.first;
        }
        EXPECT_EQ(order, (QStringList{"accountId", "eventId", "title", "description", "fileName", "fileSize",
                                      "filePath", "isShare"}));
        EXPECT_EQ(request.formValue("fileName"), names);
        EXPECT_EQ(request.formValue("fileSize"), sizes);
        EXPECT_EQ(request.formValue("filePath"), paths);
        EXPECT_EQ(request.formValue("isShare"), "0");
    }

    // The entry "x" is no object and is skipped, so three entries give two files.
    answer("queryEventFileHomeworkList.json",
           R"({"status":1,"data":[{"fileId":5,"fileName":"a.pdf","browseCnt":"2"},"x",{"fileId":"6"}]})");
    QList<QX_RunHomeworkFileEntity> files;
    service_.queryHomeworkDetail(QX_RunResourcesServer::queryEventFileHomeworkListUrl(base(), "10001", "31", "4"),
                                 [&](const QList<QX_RunHomeworkFileEntity> &f) { files = f; }, {});
    ASSERT_TRUE(ui::waitFor([&] { return !files.isEmpty(); }));
    EXPECT_EQ(files.size(), 2);
    EXPECT_EQ(files.first().fileId, "5");
    // The URL builder does not add this parameter, as its own test shows; the service appends it
    // when it sends the request.
    EXPECT_EQ(server_.lastRequest().queryValue("format"), "get");

    // Attaching shared resources differs from the other writes: a refusal with status 0 still
    // reaches the success handler, and the caller reads the status from the result. A missing msg
    // leaves the optional without a value.
    answer("insertEventShareResources.json", R"({"status":0})");
    QX_RunResAttachResult attach;
    bool attached = false;
    service_.uploadShareResToEventWithUrl(base() + "insertEventShareResources.json",
                                          QX_RunResourcesServer::insertEventShareResourcesForm("10001", "31", "5,9"),
                                          [&](const QX_RunResAttachResult &r) {
                                              attach = r;
                                              attached = true;
                                          },
                                          {});
    ASSERT_TRUE(ui::waitFor([&] { return attached; }));
    EXPECT_EQ(attach.status, "0");
    EXPECT_FALSE(attach.msg.has_value());
    EXPECT_EQ(server_.lastRequest().formValue("ids"), "5,9");
    EXPECT_EQ(server_.lastRequest().formValue("type"), "1");

    // The detail reply uses other keys than the list rows: createTime fills uploadTime, fileId
    // sourseFileId, filePath downloadPath and createUser fileSource. Its fileName is not taken
    // over, so the record's name stays empty.
    answer("queryresourcesdetails.json", R"({"status":1,"data":{"createTime":"2016-09-01 10:00","introduce":"介绍",
        "fileId":33,"filePath":"http://f/x.mp4","createUser":"王老师","fileName":"ignored"}})");
    QX_RunResourcesEntity detail;
    bool detailed = false;
    service_.requestRescourcesDetailWithResId(base() + "queryresourcesdetails.json?userId=10001&resourcesId=8",
                                              [&](const QX_RunResourcesEntity &r) {
                                                  detail = r;
                                                  detailed = true;
                                              },
                                              {});
    ASSERT_TRUE(ui::waitFor([&] { return detailed; }));
    EXPECT_EQ(detail.uploadTime, "2016-09-01 10:00");
    EXPECT_EQ(detail.introduce, t("介绍"));
    EXPECT_EQ(detail.sourseFileId, "33");
    EXPECT_EQ(detail.downloadPath, "http://f/x.mp4");
    EXPECT_EQ(detail.fileSource, t("王老师"));
    EXPECT_TRUE(detail.fileName.isEmpty());
}

// The keyword history belongs to the signed-in user: another user of the phone never sees it,
// and signing out deletes nothing.
TEST_F(RunResourcesServerTest, SearchHistoryIsOrderedUniqueAndKeptPerUser) {
    // Nothing saved yet gives no value, which is different from an empty list. This relies on user
    // 10001 having no stored history when the test begins.
    EXPECT_FALSE(service_.loadSearchKeyWords().has_value());
    // A word saved again moves to the end: A, B, A leaves B, A. Blank input is ignored, and the
    // comparison respects case, so "a" is kept beside "A".
    service_.searchKeyWordsSaveWith("A");
    service_.searchKeyWordsSaveWith("B");
    service_.searchKeyWordsSaveWith("A");
    service_.searchKeyWordsSaveWith("   ");
    service_.searchKeyWordsSaveWith("a");
    EXPECT_EQ(service_.loadSearchKeyWords(), (QStringList{"B", "A", "a"}));
    EXPECT_EQ(service_.searchKeys(), (QStringList{"B", "A", "a"}));
    // The user id is part of the storage key; the bare key without an id is not written.
    EXPECT_FALSE(UserDefaults::standard().contains("resSearchArr"));
    EXPECT_TRUE(UserDefaults::standard().contains("resSearchArr10001"));

    // Changing the id on the session is enough to switch histories, since the service looks it up
    // at each call and does not keep the first one.
    session_->idUser = "10002";
    EXPECT_FALSE(service_.loadSearchKeyWords().has_value());
    service_.searchKeyWordsSaveWith(t("数据"));
    EXPECT_EQ(service_.loadSearchKeyWords(), (QStringList{t("数据")}));
    // Clearing removes only the current user's words, as the return to 10001 shows, and brings
    // back "no value", not an empty list.
    service_.cleanSearchKeyWords();
    EXPECT_FALSE(service_.loadSearchKeyWords().has_value());

    session_->idUser = "10001";
    EXPECT_EQ(service_.loadSearchKeyWords(), (QStringList{"B", "A", "a"}));
    // Without a user id there is no history: the word saved now cannot be loaded back.
    session_->idUser.clear();
    service_.searchKeyWordsSaveWith("C");
    EXPECT_FALSE(service_.loadSearchKeyWords().has_value());
}
