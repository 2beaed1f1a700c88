// The training service and its records: area lists and filter codes over the shipped reference
// database, the request URLs and forms, each reply read into the result (with and without
// "page", of the wrong shape, refused, failed), and two requests in flight on one object.

#include "TrainFixture.h"

#include "training/QX_FindTrainSearchServer.h"

namespace {

using namespace traintest;

// Drives the training service one request at a time against the loopback server and checks what
// its callbacks receive. A test hands ask() a kind and a reply body; ask() installs that reply,
// calls the matching request method and hands back an Outcome with a copy of the result. Tests of
// area lists, filter codes and URLs call the service directly, and those about overlapping
// requests send their own so they can control the order of the answers.
class TrainServiceTest : public TrainTest {
protected:
    // Counts instead of flags, so a callback that runs twice, or a success followed by a failure,
    // shows up. After a failure `dict` keeps its default values, which the tests can tell from a
    // parsed "0".
    struct Outcome {
        int answered = 0;
        int failed = 0;
        QX_FindTrainDataDict dict;
    };

    // Sends one request of `kind` with the reply `body` and waits for its callback.
    enum class Kind { Search, Course, Org, MyApply, MyCollect, Operate };
    // The callbacks write into the local `out` by reference, so the wait for one of them has to
    // come before the return. The reply is installed before the request is sent in each branch, as
    // the request would otherwise meet whatever the endpoint answered before.
    Outcome ask(Kind kind, const QByteArray &body, int http = 200) {
        Outcome out;
        auto server = QX_FindTrainSearchServer::defaultFindTrainSearchServer();
        const auto success = [&](const QX_FindTrainDataDict &dict) {
            ++out.answered;
            out.dict = dict;
        };
        const auto failed = [&] { ++out.failed; };
        const QX_FindTrainSearchServer::SearchCodes codes{"6101", "", "", ""};
        switch (kind) {
        case Kind::Search:
            server_.on(kTrainModule, "searchtrain.json", body, http);
            server->requestSearchFindtrainDataWithUrl(
                QX_FindTrainSearchServer::searchTrainUrl(trainUrl(), "12", "", codes, 1), success, failed);
            break;
        case Kind::Course:
            server_.on(kTrainModule, "querycoursedetails.json", body, http);
            server->requestFindtrainCoureseDataWithUrl(QX_FindTrainSearchServer::courseDetailUrl(trainUrl(), "12", "5"),
                                                       success, failed);
            break;
        case Kind::Org:
            // The organisation's details come from the HR module, not the training module, so both
            // the stub and the URL use that base.
            server_.on(kHrModule, "companydetails.json", body, http);
            server->requestFindtrainOrgDataWithUrl(QX_FindTrainSearchServer::orgDetailUrl(hrUrl(), "31"), success,
                                                   failed);
            break;
        case Kind::MyApply:
            server_.on(kTrainModule, "queryenroll.json", body, http);
            server->requestFindtrainMyDataWithUrl(QX_FindTrainSearchServer::myApplyUrl(trainUrl(), "12", 1), success,
                                                  failed);
            break;
        case Kind::MyCollect:
            server_.on(kTrainModule, "querycollect.json", body, http);
            // This list is posted: the URL stays bare and the user and page travel as form
            // parameters, unlike the applications above, whose values sit in the query string.
            server->requestFindtrainMyCollectDataWithUrl(trainUrl() + "querycollect.json",
                                                         QX_FindTrainSearchServer::myCollectParameters("12", 1),
                                                         success, failed);
            break;
        case Kind::Operate:
            server_.on(kTrainModule, "addoperate.json", body, http);
            server->requestFindtrainApplyAndCollectWithUrl(trainUrl() + "addoperate.json",
                                                           {{"userId", "12"}, {"courseId", "5"}, {"type", "2"}},
                                                           success, failed);
            break;
        }
        EXPECT_TRUE(ui::waitFor([&] { return out.answered + out.failed > 0; }));
        EXPECT_TRUE(server_.waitUntilAllArrived());
        // Exactly one callback per request: a sum of 2 would mean that both ran or that one ran
        // twice.
        EXPECT_EQ(out.answered + out.failed, 1);
        return out;
    }
};

// The same call lists districts for a city and cities for a province or autonomous region. The
// code dictionary has to match the latest list alone: after 西安市 (13) and 陕西省 (10) it holds 10
// entries, not 23.
TEST_F(TrainServiceTest, AreaListsGiveTheDistrictsOfACityOrTheCitiesOfAProvince) {
    const struct {
        QString name;
        int count;
        QString first;
        QString last;
        QString someName;
        QString someCode;
    } cases[] = {
        {"西安市", 13, "新城区", "周至县", "雁塔区", "610113"},
        {"陕西省", 10, "西安市", "商洛市", "宝鸡市", "6103"},
        {"宁夏回族自治区", 5, "银川市", "中卫市", "吴忠市", "6403"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        auto server = QX_FindTrainSearchServer::defaultFindTrainSearchServer();
        const QStringList areas = server->loadAllAdjectiveWithCity(c.name);
        // Stops here on a wrong count, because first() and last() below need a list that is not
        // empty.
        ASSERT_EQ(areas.size(), c.count);
        EXPECT_EQ(areas.first(), c.first);
        EXPECT_EQ(areas.last(), c.last);
        EXPECT_EQ(server->cityDict().size(), c.count);
        EXPECT_EQ(server->loadAreaCoderWithAreaName(c.someName), c.someCode);
    }
}

// A name with nothing beneath it must leave the codes loaded earlier in place. The 13 districts
// are loaded once, then a district, a name not in the database, a null string and a blank one are
// each tried; each gives an empty list while 碑林区 still maps to 610103.
TEST_F(TrainServiceTest, ADistrictAnUnknownOrABlankNameListsNothingAndKeepsTheCodes) {
    auto server = QX_FindTrainSearchServer::defaultFindTrainSearchServer();
    ASSERT_EQ(server->loadAllAdjectiveWithCity("西安市").size(), 13);
    for (const QString &name : {QStringLiteral("雁塔区"), QStringLiteral("火星"), QString(), QStringLiteral("  ")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(server->loadAllAdjectiveWithCity(name).isEmpty());
        EXPECT_EQ(server->cityDict().size(), 13);
        EXPECT_EQ(server->loadAreaCoderWithAreaName("碑林区"), "610103");
    }
    // A blank name matches no area (not every area).
    EXPECT_EQ(QX_FindTrainSearchServer::loadCityCodeWithCity(""), "");
    EXPECT_EQ(QX_FindTrainSearchServer::loadCityCodeWithCity("   "), "");
    // A real name finds its code, so the empty results for blank names come from the names and not
    // from a database that cannot be read.
    EXPECT_EQ(QX_FindTrainSearchServer::loadCityCodeWithCity("西安市"), "6101");
}

// An untouched filter and a chosen "不限" are different things. The titles 价格, 班型 and 开课时间 give
// empty codes, while "不限" gives "0" for price, class type and start time but an empty code for the
// area. Unknown titles give empty codes too.
TEST_F(TrainServiceTest, TheFilterTitlesBecomeTheCodesOfTheSearch) {
    auto server = QX_FindTrainSearchServer::defaultFindTrainSearchServer();
    // Only the districts of 西安市 are loaded, yet the table expects 6103 for 宝鸡市 and 6101 for the
    // city itself, so the area lookup must reach beyond the loaded list.
    ASSERT_FALSE(server->loadAllAdjectiveWithCity("西安市").isEmpty());
    using Codes = QX_FindTrainSearchServer::SearchCodes;
    // Each row pairs the four titles with their codes in the order city, price, class type, start
    // time. In the second row 雁塔区 becomes 610113, 价格从高到低 "2", 晚班 "3" and 一月之后 "5"; the similar
    // 一个月内 in the fifth row is "4".
    const struct {
        Codes texts;
        Codes codes;
    } cases[] = {
        {{"不限", "价格", "班型", "开课时间"}, {"", "", "", ""}},
        {{"雁塔区", "价格从高到低", "晚班", "一月之后"}, {"610113", "2", "3", "5"}},
        {{"西安市", "不限", "不限", "不限"}, {"6101", "0", "0", "0"}},
        {{"宝鸡市", "价格从低到高", "全日制", "一周之内"}, {"6103", "1", "1", "1"}},
        {{"", "", "业余班", "一个月内"}, {"", "", "4", "4"}},
        {{"火星", "免费", "夜校", "明天"}, {"", "", "", ""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.texts.city.toStdString() + " " + c.texts.price.toStdString());
        const Codes codes = server->searchCatalogueTypeChange(c.texts);
        EXPECT_EQ(codes.city, c.codes.city);
        EXPECT_EQ(codes.price, c.codes.price);
        EXPECT_EQ(codes.classType, c.codes.classType);
        EXPECT_EQ(codes.beginTime, c.codes.beginTime);
    }
}

// The keyword holds characters that have a meaning in a URL. Unescaped, its "&" would begin a
// second city parameter and its "#" would cut off everything after it, paging included. The whole
// string is compared, so the order of the parameters and the presence of empty ones count as well.
TEST_F(TrainServiceTest, TheSearchUrlCarriesEveryValueAsItselfInTheServersOrder) {
    // The codes {"6101", "1", "", "5"} become city, coursePrice, classType and classTime. The
    // empty class type still appears as "classType=", and the start time travels under the name
    // classTime.
    const QString url = QX_FindTrainSearchServer::searchTrainUrl(
        "http://h/lomira-train-mobile2/", "12", "java&city=11 #班", {"6101", "1", "", "5"}, 2);
    EXPECT_EQ(url, "http://h/lomira-train-mobile2/searchtrain.json?userId=12&keyWord=java%26city%3D11%20%23%E7%8F%AD"
                   "&city=6101&coursePrice=1&classType=&classTime=5&pageNow=2&pageSize=10");
    EXPECT_EQ(QX_FindTrainSearchServer::courseDetailUrl("http://h/t/", "12", "5"),
              "http://h/t/querycoursedetails.json?userId=12&courseId=5");
    EXPECT_EQ(QX_FindTrainSearchServer::orgDetailUrl("http://h/hr/", "31"), "http://h/hr/companydetails.json?companyId=31");
    EXPECT_EQ(QX_FindTrainSearchServer::myApplyUrl("http://h/t/", "12", 3),
              "http://h/t/queryenroll.json?userId=12&pageNow=3&pageSize=10");

    // The server reads the keyword as it was typed.
    ask(Kind::Search, json(pagedReply({}, 0, 0)));
    server_.on(kTrainModule, "searchtrain.json", json(pagedReply({}, 0, 0)));
    // Set by both callbacks, since this part is about the request that was sent and either result
    // may end the wait.
    bool done = false;
    auto server = QX_FindTrainSearchServer::defaultFindTrainSearchServer();
    server->requestSearchFindtrainDataWithUrl(
        QX_FindTrainSearchServer::searchTrainUrl(trainUrl(), "12", "java&city=11 #班", {"6101", "", "", ""}, 1),
        [&](const QX_FindTrainDataDict &) { done = true; }, [&] { done = true; });
    ASSERT_TRUE(ui::waitFor([&] { return done; }));
    // The last request is the one to read: ask() has already sent a search with an empty keyword
    // to the same endpoint.
    const TestServer::Request request = asked("searchtrain.json").last();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.queryValue("keyWord"), "java&city=11 #班");
    // The keyword contains "city=11", so a city of 6101 shows that no part of it became a
    // parameter of its own.
    EXPECT_EQ(request.queryValue("city"), "6101");
    EXPECT_EQ(request.queryValue("pageSize"), "10");
}

// The three paged lists share one reply shape but fill different arrays: search rows go to
// dataArr, the user's applications and collections to myDataArr. Ten rows numbered from 41 end at
// 50, hence 课程50 as the last name, and the numeric counts 3 and 25 come back as text.
TEST_F(TrainServiceTest, PagedRepliesGiveTheCountsAndTheRowsInOrder) {
    for (const Kind kind : {Kind::Search, Kind::MyApply, Kind::MyCollect}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const Outcome out = ask(kind, json(pagedReply(courseRows(10, 41), 3, 25)));
        ASSERT_EQ(out.answered, 1);
        EXPECT_EQ(out.dict.pageCount, "3");
        EXPECT_EQ(out.dict.totalCount, "25");
        if (kind == Kind::Search) {
            ASSERT_EQ(out.dict.dataArr.size(), 10);
            EXPECT_EQ(out.dict.dataArr.first().tid, "41");
            EXPECT_EQ(out.dict.dataArr.last().courseName, "课程50");
            EXPECT_EQ(out.dict.dataArr.first().classType, "周末班");
        } else {
            ASSERT_EQ(out.dict.myDataArr.size(), 10);
            EXPECT_EQ(out.dict.myDataArr.first().courseId, "41");
            EXPECT_EQ(out.dict.myDataArr.last().courseName, "课程50");
        }
    }
}

// The user's two lists are stricter than the search, which accepts a reply without "page". All
// these bodies arrive with HTTP 200, so the failure is decided by the content alone. Rows may be
// missing only when the total is 0: a total of 2 without "data" fails, while the empty page
// further down succeeds.
TEST_F(TrainServiceTest, ListRepliesRefusedOrOfTheWrongShapeReachTheFailureCallback) {
    const QByteArray bodies[] = {
        R"({"status":1,"data":[{"courseId":"1"}]})",                                   // no "page"
        R"({"status":1,"page":"3","data":[{"courseId":"1"}]})",                        // page of another type
        R"({"status":1,"page":{"pageCount":1,"totalCount":1},"data":{"courseId":"1"}})",  // data of another type
        R"({"status":1,"page":{"pageCount":1,"totalCount":2}})",                       // rows left out
        R"({"status":0,"msg":"error","page":{"pageCount":"x","totalCount":null}})",    // refused, bad counts
        R"({"status":"error","page":{"pageCount":1,"totalCount":1},"data":[]})",       // status as text
        R"([1,2])",
    };
    for (const QByteArray &body : bodies) {
        SCOPED_TRACE(body.toStdString());
        for (const Kind kind : {Kind::MyApply, Kind::MyCollect}) {
            const Outcome out = ask(kind, body);
            EXPECT_EQ(out.answered, 0);
            EXPECT_EQ(out.failed, 1);
        }
    }
    // An empty page may leave its rows out.
    const Outcome empty = ask(Kind::MyCollect, R"({"status":1,"page":{"pageCount":0,"totalCount":0}})");
    ASSERT_EQ(empty.answered, 1);
    EXPECT_EQ(empty.dict.totalCount, "0");
    EXPECT_TRUE(empty.dict.myDataArr.isEmpty());
    // Counts sent as text or as fractions are read as integers.
    const Outcome counted = ask(Kind::MyApply, R"({"status":1,"page":{"pageCount":"2","totalCount":12.0},"data":[]})");
    EXPECT_EQ(counted.dict.pageCount, "2");
    // 12.0 must read "12", without a fraction.
    EXPECT_EQ(counted.dict.totalCount, "12");
}

// A search is accepted when its status reads as 1, as a number or as text, even without "page". A
// missing or other status, a body that is not a JSON object and an HTTP error each end in the
// failure callback; in the last row the body alone would pass, but the 500 decides.
TEST_F(TrainServiceTest, ASearchThatIsNotAcceptedReachesTheFailureCallback) {
    const struct {
        QByteArray body;
        int http;
        bool answered;
    } cases[] = {
        {R"({"status":1,"page":{"pageCount":1,"totalCount":0},"data":[]})", 200, true},
        {R"({"status":"1","data":[{"tid":7}]})", 200, true},
        {R"({"status":0,"msg":"参数错误"})", 200, false},
        {R"({"status":"error"})", 200, false},
        {R"({"msg":"no status"})", 200, false},
        {R"("text")", 200, false},
        {"not json", 200, false},
        {R"({"status":1,"data":[]})", 500, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        const Outcome out = ask(Kind::Search, c.body, c.http);
        EXPECT_EQ(out.answered, c.answered ? 1 : 0);
        EXPECT_EQ(out.failed, c.answered ? 0 : 1);
    }
    // Numbers in a row become text as they stand: 7 gives "7" and 99.5 gives "99.5". With no
    // "page" in the reply the page count is "0", not an empty string.
    const Outcome numbers = ask(Kind::Search, R"({"status":1,"data":[{"tid":7,"coursePrice":99.5,"isOverdue":1}]})");
    ASSERT_EQ(numbers.dict.dataArr.size(), 1);
    EXPECT_EQ(numbers.dict.dataArr.first().tid, "7");
    EXPECT_EQ(numbers.dict.dataArr.first().coursePrice, "99.5");
    EXPECT_EQ(numbers.dict.dataArr.first().isOverdue, "1");
    EXPECT_EQ(numbers.dict.pageCount, "0");
}

// A detail accepted without a record to show reads as not accepted.
TEST_F(TrainServiceTest, DetailRepliesReachTheCallerWhateverTheirStatus) {
    // With HTTP 200 the success callback runs even for a refusal, so a caller has to look at
    // dict.status. Status 1 is lowered to "0" when "data" is missing or is not an object. The
    // record is filled regardless of the status: the row without one still gives the name "12",
    // read from a number.
    const struct {
        QByteArray body;
        QString status;
        QString name;
    } cases[] = {
        {R"({"status":1,"data":{"courseName":"会计","teacherName":"王"}})", "1", "会计"},
        {R"({"status":0,"msg":"no","data":{"courseName":"会计"}})", "0", "会计"},
        {R"({"status":"1","data":["会计"]})", "0", ""},
        {R"({"status":1})", "0", ""},
        {R"({"status":"abc","data":"会计"})", "0", ""},
        {R"({"data":{"courseName":12}})", "0", "12"},
        {R"([])", "0", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        const Outcome course = ask(Kind::Course, c.body);
        ASSERT_EQ(course.answered, 1);
        EXPECT_EQ(course.dict.status, c.status);
        EXPECT_EQ(course.dict.entity.courseName, c.name);
        // The same table serves the organisation by renaming the one key that differs; bodies
        // without that key are sent unchanged.
        const Outcome org = ask(Kind::Org, QByteArray(c.body).replace("courseName", "companyName"));
        ASSERT_EQ(org.answered, 1);
        EXPECT_EQ(org.dict.status, c.status);
        EXPECT_EQ(org.dict.dataEntity.companyName, c.name);
    }
    // Only a failed transfer reaches the failure callback of the details, whatever status the body
    // claims.
    for (const Kind kind : {Kind::Course, Kind::Org}) {
        const Outcome failed = ask(kind, R"({"status":1})", 500);
        EXPECT_EQ(failed.failed, 1);
    }
}

// Fields arrive as text or as numbers and all read as text, such as 25 as "25" and 1200 as "1200".
// The key "unknown" belongs to no field and must not disturb the others.
TEST_F(TrainServiceTest, TheCourseRecordKeepsEveryFieldAsText) {
    const Outcome out = ask(Kind::Course, R"({"status":1,"data":{
        "videoPath":"http://h/lomira-mobile2/upload/v.mp4","videoName":"试听","contactAccountId":25,
        "courseName":"会计","companyName":"启航","courseDetail":"详情","coursePrice":1200,"teacherName":"王",
        "beginTime":"2026-04-01 09:00:00","industry":"教育","isCollect":1,"courseType":"职业","classType":"周末班",
        "enrollment":"30","classHour":"40","classroom":"A101","isEnroll":"0","collectId":88,"companyTel":"029-1",
        "unknown":"x"}})");
    // The reference stays valid across the next ask(), because that call returns an Outcome of its
    // own and leaves `out` alone.
    const QX_FindTrainCoureseEntity &e = out.dict.entity;
    EXPECT_EQ(e.videoPath, "http://h/lomira-mobile2/upload/v.mp4");
    EXPECT_EQ(e.contactAccountId, "25");
    EXPECT_EQ(e.coursePrice, "1200");
    EXPECT_EQ(e.isCollect, "1");
    EXPECT_EQ(e.collectId, "88");
    EXPECT_EQ(e.isEnroll, "0");
    EXPECT_EQ(e.companyTel, "029-1");
    EXPECT_EQ(e.classroom, "A101");
    EXPECT_EQ(e.beginTime, "2026-04-01 09:00:00");

    const Outcome org = ask(Kind::Org, R"({"status":1,"data":{"companyName":"启航","phone":"029-8","cid":3,
        "companyStreets":"雁塔路1号","companyProfile":"简介","website":"w","companySize":"50人","companyType":"民营"}})");
    const QX_FindTrainOrgEntity &o = org.dict.dataEntity;
    EXPECT_EQ(o.phone, "029-8");
    EXPECT_EQ(o.cid, "3");
    EXPECT_EQ(o.companyStreets, "雁塔路1号");
    EXPECT_EQ(o.companySize, "50人");
}

// A refused operation still counts as answered, with status "0" and the server's message for the
// caller to show. An unreadable status or an array in place of the object also reads "0" with an
// empty message. After HTTP 500 the status is "", the untouched default, because no result was
// delivered.
TEST_F(TrainServiceTest, OperationsGiveTheirStatusAndMessageAndSendTheirForms) {
    const struct {
        QByteArray body;
        int http;
        bool answered;
        QString status;
        QString msg;
    } cases[] = {
        {R"({"status":1,"msg":"77"})", 200, true, "1", "77"},
        {R"({"status":1,"msg":78})", 200, true, "1", "78"},
        {R"({"status":0,"msg":"已收藏"})", 200, true, "0", "已收藏"},
        {R"({"status":"x"})", 200, true, "0", ""},
        {R"(["msg"])", 200, true, "0", ""},
        {R"({"status":1,"msg":"77"})", 500, false, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        const Outcome out = ask(Kind::Operate, c.body, c.http);
        EXPECT_EQ(out.answered, c.answered ? 1 : 0);
        EXPECT_EQ(out.dict.status, c.status);
        EXPECT_EQ(out.dict.msg, c.msg);
    }
    const TestServer::Request operate = asked("addoperate.json").last();
    EXPECT_EQ(operate.method, "POST");
    // Comparing lists of pairs checks the order of the form fields as well as their values.
    EXPECT_EQ(operate.form, (QList<QPair<QString, QString>>{{"userId", "12"}, {"courseId", "5"}, {"type", "2"}}));

    ask(Kind::MyCollect, json(pagedReply({}, 0, 0)));
    const TestServer::Request collect = asked("querycollect.json").last();
    EXPECT_EQ(collect.method, "POST");
    EXPECT_EQ(collect.form, (QList<QPair<QString, QString>>{{"userId", "12"}, {"pageNow", "1"}, {"pageSize", "10"}}));
}

// The course is asked for first but answered last. The two replies carry different statuses, 1 and
// 0, so a result mixed up between the requests would show in the recorded text.
TEST_F(TrainServiceTest, TwoRequestsInFlightEachFindTheirOwnResult) {
    server_.on(kTrainModule, "querycoursedetails.json", [this](const TestServer::Request &) {
        gate_.waitWhileHeld("course");
        return TestServer::Reply{200, "application/json", R"({"status":1,"data":{"courseName":"会计"}})"};
    });
    server_.on(kHrModule, "companydetails.json", json(QJsonObject{{"status", 0}, {"data", QJsonObject{{"companyName", "启航"}}}}));
    // The gate has to be closed before the request goes out, or the course could answer first and
    // the expected order would depend on timing.
    gate_.hold("course");
    auto server = QX_FindTrainSearchServer::defaultFindTrainSearchServer();
    QStringList seen;
    server->requestFindtrainCoureseDataWithUrl(
        QX_FindTrainSearchServer::courseDetailUrl(trainUrl(), "12", "5"),
        [&](const QX_FindTrainDataDict &dict) { seen << "course " + dict.status + " " + dict.entity.courseName; },
        [&] { seen << "course failed"; });
    server->requestFindtrainOrgDataWithUrl(
        QX_FindTrainSearchServer::orgDetailUrl(hrUrl(), "31"),
        [&](const QX_FindTrainDataDict &dict) { seen << "org " + dict.status + " " + dict.dataEntity.companyName; },
        [&] { seen << "org failed"; });
    ASSERT_TRUE(ui::waitFor([&] { return seen.size() == 1; }));
    // Released only once the organisation's answer has been recorded, which fixes the order of the
    // two entries.
    gate_.release("course");
    ASSERT_TRUE(ui::waitFor([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen, (QStringList{"org 0 启航", "course 1 会计"}));
    // The object's own result keeps both records, so the later course answer must not wipe the
    // organisation stored before it.
    EXPECT_EQ(server->dataDict().entity.courseName, "会计");
    EXPECT_EQ(server->dataDict().dataEntity.companyName, "启航");
}

}  // namespace

namespace {

using namespace traintest;

using TrainServiceResultTest = TrainTest;

// A callback may send another request on the same object while it still reads its own answer. If
// starting the second request reset the data behind `dict`, the first entry would lose its status
// or its course name.
TEST_F(TrainServiceResultTest, AnAnswerStaysWholeWhenItsCallbackSendsTheNextRequest) {
    server_.on(kTrainModule, "querycoursedetails.json", R"({"status":1,"data":{"courseName":"会计"}})");
    server_.on(kHrModule, "companydetails.json", R"({"status":1,"data":{"companyName":"启航"}})");
    auto server = QX_FindTrainSearchServer::defaultFindTrainSearchServer();
    QStringList seen;
    server->requestFindtrainCoureseDataWithUrl(
        QX_FindTrainSearchServer::courseDetailUrl(trainUrl(), "12", "5"),
        [&](const QX_FindTrainDataDict &dict) {
            // The nested request is sent before `dict` is read on purpose; reading first would
            // leave nothing to test.
            server->requestFindtrainOrgDataWithUrl(
                QX_FindTrainSearchServer::orgDetailUrl(hrUrl(), "31"),
                [&](const QX_FindTrainDataDict &org) { seen << org.dataEntity.companyName; }, [] {});
            seen << dict.status + " " + dict.entity.courseName;
        },
        [] {});
    // Waits for both entries, as the callbacks write to locals of this test. The failure callbacks
    // are empty, so a failed request shows as a wait that runs out.
    ASSERT_TRUE(ui::waitFor([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen, (QStringList{"1 会计", "启航"}));
}

}  // namespace
