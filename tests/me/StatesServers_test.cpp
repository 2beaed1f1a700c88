// The status service: every request against the loopback server with good and bad replies, the
// education level read from its code, the reference lookups and the change strings.

#include "StatusFixture.h"

#include "me/status/QX_StatesServers.h"

#include <functional>

namespace {

using namespace statustest;

// Filled by the callbacks of one request. `calls` goes up for success and failure alike, so a
// request that answered twice, or both ways, shows as 2; `success` turns true only in a success
// callback, and `list`, `details` and `detail` stay empty unless the operation delivers that kind
// of record.
struct Outcome {
    int calls = 0;
    bool success = false;
    QString text;
    QList<QX_StatesEntity> list;
    QList<QX_StatesDetailEntity> details;
    QX_StatesDetailEntity detail;
};

// One operation of the service, run against `url` (and a small form for POSTs).
struct Operation {
    const char *name;
    // Used twice, to register the reply on the server and to build the request's URL, so both
    // sides agree by construction.
    const char *endpoint;
    // Decides whether run() adds the query string and whether a success is expected to hand on a
    // text.
    bool post;
    // The callbacks built inside keep a reference to the Outcome, so the caller's object has to
    // outlive the reply.
    std::function<void(QX_StatesServers &, const QString &, Outcome &)> run;
};

// Leaves `success` alone instead of clearing it: a failure after a success is caught by the call
// count, not by the flag.
QX_StatesServers::Failed failedInto(Outcome &o) {
    return [&o](const QString &t) {
        ++o.calls;
        o.text = t;
    };
}
QX_StatesServers::TextSuccess textInto(Outcome &o) {
    return [&o](const QString &t) {
        ++o.calls;
        o.success = true;
        o.text = t;
    };
}

// Replies are registered by endpoint and no test here looks at the form sent, so one pair of
// values serves all POSTs.
const QX_StatesServers::Parameters kForm{{"userId", "25"}, {"statusId", "7"}};

// The order is part of the contract: tests pick entries by position, first() for the status list,
// at(3) for the study detail, at(6) for the training detail and at(9) for the experience list.
// Inserting an entry before one of these silently points such a test at another endpoint, so add
// new ones at the end.
QList<Operation> operations() {
    using S = QX_StatesServers;
    // Turns a member function pointer into a runnable operation. It fits only members with exactly
    // these four parameters, as default arguments are not part of a pointer's type;
    // addTrainingWithUrl, which also takes a Delivery, therefore needs a lambda of its own below.
    const auto post = [](void (S::*op)(const QString &, const S::Parameters &, S::TextSuccess, S::Failed)) {
        return [op](S &s, const QString &url, Outcome &o) { (s.*op)(url, kForm, textInto(o), failedInto(o)); };
    };
    // The counterpart for requests that deliver a single record, which is copied into `detail`
    // because the reference ends with the callback.
    const auto detail = [](void (S::*op)(const QString &, S::DetailSuccess, S::Failed)) {
        return [op](S &s, const QString &url, Outcome &o) {
            (s.*op)(url,
                    [&o](const QX_StatesDetailEntity &e) {
                        ++o.calls;
                        o.success = true;
                        o.detail = e;
                    },
                    failedInto(o));
        };
    };
    return {
        {"list", "querystatuslist.json", false,
         [](S &s, const QString &url, Outcome &o) {
             s.requestStatesListDataWithUrl(url,
                                            [&o](const QList<QX_StatesEntity> &l) {
                                                ++o.calls;
                                                o.success = true;
                                                o.list = l;
                                            },
                                            failedInto(o));
         }},
        {"delete", "delstatusbyid.json", true, post(&S::deleteStatesWithUrl)},
        {"display", "updatedisplay.json", true, post(&S::updateStatesDisplayWithUrl)},
        {"study detail", "querystudystatusdetails.json", false, detail(&S::requestEducationDataWithUrl)},
        {"study add", "addstudystatusandupdatecircleversion5.json", true, post(&S::addEduWithUrl)},
        {"study update", "updatestudystatusandupdatecircleversion5.json", true, post(&S::updateEduWithUrl)},
        {"training detail", "querytrainstatusdetails.json", false, detail(&S::requestTrainingDataWithUrl)},
        {"training add", "addtrainstatusandupdatecircleversion5.json", true,
         [](S &s, const QString &url, Outcome &o) { s.addTrainingWithUrl(url, kForm, textInto(o), failedInto(o)); }},
        {"training update", "updatetrainstatusandupdatecircleversion5.json", true,
         [](S &s, const QString &url, Outcome &o) { s.updateTrainingWithUrl(url, kForm, textInto(o), failedInto(o)); }},
        {"experience list", "queryworkexpresslist.json", false,
         [](S &s, const QString &url, Outcome &o) {
             // Experiences arrive as detail records, not as QX_StatesEntity, hence `details`
             // rather than `list`.
             s.requestJobExperienceWithUrl(url,
                                           [&o](const QList<QX_StatesDetailEntity> &l) {
                                               ++o.calls;
                                               o.success = true;
                                               o.details = l;
                                           },
                                           failedInto(o));
         }},
        {"experience delete", "delworkexpressbyid.json", true, post(&S::deleteJobExperienceWithUrl)},
        {"experience save", "addworkexpress.json", true,
         [](S &s, const QString &url, Outcome &o) {
             s.updateJobExperienceWithUrl(url, kForm, textInto(o), failedInto(o));
         }},
    };
}

class StatesServersTest : public StatusTest {
protected:
    // Sends one operation and checks that it answers exactly once. The result comes back through a
    // parameter because ASSERT_TRUE needs a function returning void; on a timeout it leaves only
    // this function, so the caller goes on with an untouched Outcome. The service is a local that
    // lives until the reply is in.
    void run(const Operation &op, Outcome &outcome) {
        QX_StatesServers service;
        const QString url = personalBase() + QString::fromLatin1(op.endpoint) + (op.post ? "" : "?userId=25");
        op.run(service, url, outcome);
        ASSERT_TRUE(ui::waitFor([&] { return outcome.calls > 0; }, 5000, op.name));
        // Gives a stray second callback time to arrive; counting right after the first one would
        // miss it.
        ui::spin();
        EXPECT_EQ(outcome.calls, 1) << op.name;
    }
};

TEST_F(StatesServersTest, EveryRequestReadsTheEnvelopeAlike) {
    struct Case {
        const char *what;
        QByteArray body;
        // Sent as the HTTP status of the reply, independent of the `status` inside the body.
        int http;
        bool success;
        QString text;  // the text a POST or a failure hands on
    };
    // The HTTP 500 body claims status 1 and msg "x", yet failure with the general text is
    // expected, so the HTTP code outranks the envelope. The two good replies carry a list and an
    // object as data, and both must succeed for list and detail requests alike.
    const QList<Case> cases{
        {"status 1 as a number", R"({"status":1,"msg":"保存成功","data":[]})", 200, true, "保存成功"},
        {"status 1 as text", R"({"status":"1","msg":"保存成功","data":{}})", 200, true, "保存成功"},
        {"status 0 with msg", R"({"status":0,"msg":"状态不存在"})", 200, false, "状态不存在"},
        {"status as other text", R"({"status":"ok","msg":"坏的"})", 200, false, "坏的"},
        {"an error status", R"({"status":-1,"msg":"服务器繁忙"})", 200, false, "服务器繁忙"},
        {"HTTP 500", R"({"status":1,"msg":"x"})", 500, false, "数据请求失败！"},
        {"not JSON", "<html>", 200, false, "数据请求失败！"},
        {"a list, not an envelope", "[1,2]", 200, false, "数据请求失败！"},
    };
    for (const Operation &op : operations()) {
        for (const Case &c : cases) {
            // Registered anew for each case, since the endpoint stays the same while body and HTTP
            // code change.
            server_.on(kPersonalModule, op.endpoint, c.body, c.http);
            Outcome outcome;
            run(op, outcome);
            EXPECT_EQ(outcome.success, c.success) << op.name << ": " << c.what;
            // A successful GET hands on records and leaves `text` empty, so comparing it with
            // "保存成功" would fail although nothing is wrong.
            if (!c.success || op.post) {
                EXPECT_EQ(outcome.text, c.text) << op.name << ": " << c.what;
            }
        }
    }
}

// A good envelope around unusable data still counts as success. That only one callback fires is
// checked by the call count in run(), not in this body.
TEST_F(StatesServersTest, RecordsOfTheWrongShapeGiveEmptyRecordsNeverBothCallbacks) {
    struct Case {
        const char *what;
        QByteArray body;
    };
    // The last case is used again after the loop, so a new one belongs before it.
    const QList<Case> cases{
        {"no data", R"({"status":1,"msg":"ok"})"},
        {"data a text", R"({"status":1,"msg":"ok","data":"x"})"},
        {"data a number", R"({"status":1,"msg":"ok","data":5})"},
        {"a list of numbers", R"({"status":1,"msg":"ok","data":[1,"a",null]})"},
        {"fields of other types", R"({"status":1,"msg":"ok","data":{"name":[1],"statusTime":{"a":1},"dept":7}})"},
    };
    for (const Operation &op : operations()) {
        // POSTs deliver a text and no records, which leaves nothing to compare here.
        if (op.post) {
            continue;
        }
        for (const Case &c : cases) {
            server_.on(kPersonalModule, op.endpoint, c.body);
            Outcome outcome;
            run(op, outcome);
            EXPECT_TRUE(outcome.success) << op.name << ": " << c.what;
            // Accepts an empty list as well as a list of default records. Only the status list
            // request fills `list`; for the other GETs the loop has no rounds and the success
            // check above is what counts.
            for (const QX_StatesEntity &e : outcome.list) {
                EXPECT_EQ(e, QX_StatesEntity{}) << op.name << ": " << c.what;
            }
        }
    }
    // Takes a closer look at single fields: `name` is the array [1] and gives "", while `dept` is
    // the number 7 and gives "7". Position 6 is the training detail.
    server_.on(kPersonalModule, "querytrainstatusdetails.json", cases.last().body);
    Outcome outcome;
    run(operations().at(6), outcome);
    EXPECT_EQ(outcome.detail.name, QString()) << "a list where a text is read gives the empty text";
    EXPECT_EQ(outcome.detail.dept, QStringLiteral("7")) << "a number gives its decimal text";
}

TEST_F(StatesServersTest, StudyEntriesShowTheEducationLevelByName) {
    // Category 1 makes `logContent` an education code: "21" becomes 大学本科, the unknown "99" stays
    // as it is and blanks become empty. The same "21" under category 2 is left alone. The fifth
    // row sends bare numbers, 1 and 14, and must be read like their text forms, giving 硕士研究生.
    server_.on(kPersonalModule, "querystatuslist.json",
               ok(QJsonArray{QJsonObject{{"sId", "1"}, {"statusCategory", "1"}, {"logContent", "21"}},
                             QJsonObject{{"sId", "2"}, {"statusCategory", "1"}, {"logContent", "99"}},
                             QJsonObject{{"sId", "3"}, {"statusCategory", "1"}, {"logContent", "  "}},
                             QJsonObject{{"sId", "4"}, {"statusCategory", "2"}, {"logContent", "21"}},
                             QJsonObject{{"sId", "5"}, {"statusCategory", 1}, {"logContent", 14}},
                             QJsonObject{{"sId", "6"}, {"statusCategory", "3"}, {"logContent", "软件"},
                                         {"statuTime", "2016-03-01 08:00:00"}, {"displayConfig", "0"},
                                         {"deleteFlag", "0"}, {"name", "西安软件园"}}}));
    Outcome outcome;
    run(operations().first(), outcome);
    ASSERT_EQ(outcome.list.size(), 6);
    // Gathered into one list so that a mismatch prints all six contents together; the size
    // assertion before it keeps the indexing in range.
    const QStringList contents{outcome.list[0].logContent, outcome.list[1].logContent, outcome.list[2].logContent,
                               outcome.list[3].logContent, outcome.list[4].logContent, outcome.list[5].logContent};
    EXPECT_EQ(contents, (QStringList{"大学本科", "99", "", "21", "硕士研究生", "软件"}));
    // The values go in by position, so reordering the fields of QX_StatesEntity changes what this
    // compares.
    EXPECT_EQ(outcome.list[5],
              (QX_StatesEntity{"6", "0", "3", "软件", "0", "2016-03-01 08:00:00", "西安软件园"}));

    server_.on(kPersonalModule, "querystudystatusdetails.json",
               ok(QJsonObject{{"name", "西安交通大学"}, {"postLevel", "11"}, {"statusTime", "2015-09-01"}}));
    Outcome study;
    run(operations().at(3), study);
    EXPECT_EQ(study.detail.postLevel, QStringLiteral("博士研究生"));
    EXPECT_EQ(study.detail.name, QStringLiteral("西安交通大学"));

    // Sends the same code "11" that the study detail just turned into 博士研究生; here it has to come
    // through unchanged.
    server_.on(kPersonalModule, "querytrainstatusdetails.json", ok(QJsonObject{{"postLevel", "11"}}));
    Outcome training;
    run(operations().at(6), training);
    EXPECT_EQ(training.detail.postLevel, QStringLiteral("11")) << "only the study detail reads the level";
}

TEST_F(StatesServersTest, ExperiencesComeInReplyOrder) {
    // The ids run 9, 4, so sorting by ascending id would swap the rows and fail the checks. The
    // second time is only a year and must arrive as sent.
    server_.on(kPersonalModule, "queryworkexpresslist.json",
               ok(QJsonArray{QJsonObject{{"eId", "9"}, {"time", "2016-05-01"}, {"content", "上线"}},
                             QJsonObject{{"eId", "4"}, {"time", "2016"}, {"content", "立项"}}}));
    Outcome outcome;
    run(operations().at(9), outcome);
    ASSERT_EQ(outcome.details.size(), 2);
    EXPECT_EQ(outcome.details[0].eId, QStringLiteral("9"));
    EXPECT_EQ(outcome.details[1].time, QStringLiteral("2016"));
    EXPECT_EQ(outcome.details[1].content, QStringLiteral("立项"));
}

// The change strings join a record's fields without separators. Only the date part of a time
// counts, so "2016-03-01 08:00:00" and "2016-03-01" give the same string.
TEST_F(StatesServersTest, ChangeStrings) {
    QX_StatesDetailEntity dated;
    dated.statusTime = "2016-03-01";
    dated.name = "西安交通大学";
    dated.postLevel = "大学本科";
    QX_StatesDetailEntity timed = dated;
    timed.statusTime = "2016-03-01 08:00:00";
    EXPECT_EQ(QX_StatesServers::appendEduStringWithEduEntity(dated), QStringLiteral("2016-03-01西安交通大学大学本科"));
    EXPECT_EQ(QX_StatesServers::appendEduStringWithEduEntity(dated),
              QX_StatesServers::appendEduStringWithEduEntity(timed));

    // Fields holding nothing but spaces or a tab count as empty, so such a record gives the same
    // string as a fresh one.
    QX_StatesDetailEntity blank;
    blank.statusTime = "  ";
    blank.name = " ";
    blank.companyName = "\t";
    blank.content = " ";
    // The braces need one common type, so the four static functions must keep the same signature;
    // giving one of them another parameter stops this loop from compiling.
    for (const auto &change : {&QX_StatesServers::appendEduStringWithEduEntity,
                               &QX_StatesServers::appendTrainingStringWithTrainingEntity,
                               &QX_StatesServers::appendJobStringWithJobEntity,
                               &QX_StatesServers::appendJobExperienceStringWithJobEntity}) {
        EXPECT_EQ(change(blank), QString());
        EXPECT_EQ(change(blank), change(QX_StatesDetailEntity{}));
    }

    // Text with blanks around it keeps them, unlike a field of blanks alone: " 华为 " goes in whole.
    // The leading zeros of "007" stay too, and a time shorter than a full date, "2016", is used as
    // it is.
    QX_StatesDetailEntity job;
    job.statusTime = "2016";
    job.companyName = " 华为 ";
    job.memberId = "007";
    job.industry = "计算机软件";
    job.dept = "研发";
    job.workName = "工程师";
    job.responsibilities = "编码";
    EXPECT_EQ(QX_StatesServers::appendJobStringWithJobEntity(job), QStringLiteral("2016 华为 007计算机软件研发工程师编码"));
    QX_StatesDetailEntity training;
    training.statusTime = "2016-03-01";
    training.name = "新东方";
    training.memberId = "12";
    training.position4Name = "一班";
    training.trainContent = "英语";
    EXPECT_EQ(QX_StatesServers::appendTrainingStringWithTrainingEntity(training),
              QStringLiteral("2016-03-01新东方12一班英语"));
    // Experiences are dated by `time`, not `statusTime`, and "2016-05-01 10:00" is again cut to
    // its date.
    QX_StatesDetailEntity experience;
    experience.time = "2016-05-01 10:00";
    experience.content = "上线";
    EXPECT_EQ(QX_StatesServers::appendJobExperienceStringWithJobEntity(experience), QStringLiteral("2016-05-01上线"));
}

TEST_F(StatesServersTest, ReferenceLookups) {
    QX_StatesServers service;
    EXPECT_EQ(service.selectAllEducationType().first(), QStringLiteral("博士研究生"));
    // The reverse of the code lookup in the study test: 大学本科 gives "21". The name has to match
    // whole, so 本科 gives an empty text, not the nearest level.
    EXPECT_EQ(service.queryEducationCodeWithEducationString("大学本科"), QStringLiteral("21"));
    EXPECT_EQ(service.queryEducationCodeWithEducationString("本科"), QString(""));
    const QList<QX_SchoolEntity> schools = service.querySchoolCodeWithSchoolName("西北工业大学");
    ASSERT_EQ(schools.size(), 1);
    EXPECT_EQ(schools.first().schoolCode, QStringLiteral("10699"));
    EXPECT_EQ(schools.first().areaName, QStringLiteral("西安市"));

    // Only the department name is set, as the narrowing is judged by that field alone. The mixed
    // spellings are there for the case check: "Soft" must find "Software Lab" but not "software
    // 组".
    QList<QX_SchoolEntity> rows;
    for (const char *name : {"Software Lab", "软件学院", "software 组", "计算机学院", "软件工程系"}) {
        QX_SchoolEntity row;
        row.departmentName = QString::fromUtf8(name);
        rows << row;
    }
    const auto names = [](const QList<QX_SchoolEntity> &list) {
        QStringList out;
        for (const QX_SchoolEntity &row : list) {
            out << row.departmentName;
        }
        return out;
    };
    // Matches come back in the order of the rows passed in.
    EXPECT_EQ(names(QX_StatesServers::queryDepartmentWithString("软件", rows)), (QStringList{"软件学院", "软件工程系"}));
    EXPECT_EQ(names(QX_StatesServers::queryDepartmentWithString("Soft", rows)), (QStringList{"Software Lab"}))
        << "the narrowing is case-sensitive";
}

TEST_F(StatesServersTest, ADetachedChangeIsAnsweredAfterItsServiceIsGone) {
    // Shared with the server's handler, which is registered on the fixture's server and can
    // outlast this test body; a plain local would leave it with a dangling reference.
    auto gate = std::make_shared<ReplyGate>();
    gate->hold("add");
    server_.on(kPersonalModule, "addworkfullstatusversion5.json", [gate](const TestServer::Request &) {
        gate->waitWhileHeld("add");
        return jsonReply(ok({}, "保存成功"));
    });
    // Declared outside the block on purpose: the callbacks write to it after the service has been
    // destroyed. run() cannot be used here because it keeps its service until the reply is in.
    Outcome outcome;
    {
        QX_StatesServers service;
        service.addTrainingWithUrl(personalBase() + "addworkfullstatusversion5.json", kForm, textInto(outcome),
                                   failedInto(outcome), QX_StatesServers::Delivery::Detached);
        // The request must have reached the server before the block ends, so that the service goes
        // away with its reply still outstanding.
        ASSERT_TRUE(waitForSent("addworkfullstatusversion5.json"));
    }
    // Released only after the service's destructor has run; any earlier and the reply could arrive
    // while the service still exists, proving nothing about Detached.
    gate->release("add");
    ASSERT_TRUE(ui::waitFor([&] { return outcome.calls > 0; }, 5000, "detached reply"));
    EXPECT_TRUE(outcome.success);
    EXPECT_EQ(outcome.text, QStringLiteral("保存成功"));
}

}  // namespace
