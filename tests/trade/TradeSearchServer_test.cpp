// The trade search service: an answer's counts as decimal text and its rows in order (also for an
// answer without page or list), the failure text for a refused or misshapen answer, the schools of an area,
// the filter texts to request codes, and the keyword history kept per signed-in user.

#include "TradeFixture.h"

#include "trade/service/QX_TradeSearchServer.h"

namespace {

using namespace tradetest;

// Feeds the search service canned replies from server_ and compares what its callbacks receive;
// the tests for schools, filter texts and keyword history call the service directly and need no
// reply. For a request, ask() registers the reply, sends the request and waits for a callback, so
// each test only compares the Outcome it returns. ids() reduces the rows to their ids in order,
// which lets one comparison cover both the number of rows and their sequence.
class TradeSearchServerTest : public TradeTest {
protected:
    // Counters instead of flags: a callback that runs twice, or both callbacks running for one
    // request, shows up as a wrong number.
    struct Outcome {
        int answered = 0;
        int failed = 0;
        QString failText;
        QX_TradeSearchServer::DataDict dataDict;
    };

    // The reply has to be registered before the request goes out. Both callbacks write into the
    // local out by reference, which is why the wait comes before the return.
    Outcome ask(const QByteArray &body, int http = 200) {
        server_.on(kTradeModule, "querycommodityseach.json", body, http);
        auto service = QX_TradeSearchServer::defaultTradeSearchServer();
        Outcome out;
        service->requestSearchDataWithUrl(
            server_.moduleUrl(kTradeModule) + "querycommodityseach.json?userId=12&type=1&pageNow=1&pageSize=10",
            [&](const QX_TradeSearchServer::DataDict &dataDict) {
                ++out.answered;
                out.dataDict = dataDict;
            },
            [&](const QString &text) {
                ++out.failed;
                out.failText = text;
            });
        EXPECT_TRUE(ui::waitFor([&] { return out.answered + out.failed > 0; }));
        // Runs after the first callback has been counted, so a second one arriving here still
        // raises its counter before the tests read it.
        ui::spin();
        return out;
    }
    static QStringList ids(const QX_TradeSearchServer::DataDict &dataDict) {
        QStringList list;
        for (const QX_TradeEntity &entity : dataDict.dataArr) {
            list.append(entity.commodityId);
        }
        return list;
    }
};

TEST_F(TradeSearchServerTest, APageGivesItsCountsAsTextAndItsRowsInOrder) {
    // Ten rows starting at id 21, in a reply whose page count is 3; the ids expected below
    // therefore run from 21 to 30.
    const Outcome out = ask(QJsonDocument(listReply(rows(10, 21), 3)).toJson());
    EXPECT_EQ(out.answered, 1);
    EXPECT_EQ(out.dataDict.pageCount, "3");
    EXPECT_EQ(out.dataDict.totalCount, "30");
    EXPECT_EQ(ids(out.dataDict), QStringList({"21", "22", "23", "24", "25", "26", "27", "28", "29", "30"}));
    EXPECT_EQ(out.dataDict.dataArr.at(0).commodityName, QStringLiteral("商品21"));
}

TEST_F(TradeSearchServerTest, AnswersWithoutPageOrListAreEmptyResults) {
    struct Case {
        const char *name;
        QByteArray body;
        QString pageCount;
        QString totalCount;
        int rows;
    };
    // A missing page gives "0" for both counts, not an empty text. The rows counted are those the
    // answer carries, not its totalCount: the second case announces 12 and delivers 1, the third
    // announces 3 and delivers none.
    const Case cases[] = {
        {"status and msg only", R"({"status":1,"msg":"ok"})", "0", "0", 0},
        {"status as text", R"({"status":"1","page":{"pageCount":"2","totalCount":"12"},"data":{"list":[{"commodityId":5}]}})",
         "2", "12", 1},
        {"no list", R"({"status":1,"page":{"pageCount":1,"totalCount":3},"data":{}})", "1", "3", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = ask(c.body);
        EXPECT_EQ(out.answered, 1);
        EXPECT_EQ(out.failed, 0);
        EXPECT_EQ(out.dataDict.pageCount, c.pageCount);
        EXPECT_EQ(out.dataDict.totalCount, c.totalCount);
        EXPECT_EQ(out.dataDict.dataArr.size(), c.rows);
    }
    // A number where a text is read arrives as its decimal text.
    const Outcome numbers = ask(R"({"page":{"pageCount":1,"totalCount":1},"data":{"list":[{"commodityId":5,"price":1200}]}})");
    // Stops the test here when the row is missing, since at(0) must not be called on an empty
    // list. The body above has no status at all and still counts as an answer.
    ASSERT_EQ(numbers.dataDict.dataArr.size(), 1);
    EXPECT_EQ(numbers.dataDict.dataArr.at(0).commodityId, "5");
    EXPECT_EQ(numbers.dataDict.dataArr.at(0).price, "1200");
}

TEST_F(TradeSearchServerTest, AFailedRequestOrARefusedOrMisshapenAnswerGivesOnlyTheFailureText) {
    // Each pair is a body and its HTTP code. A status of 0 refuses the answer even as text and
    // with a good page and list beside it. A page, data or list of the wrong type fails the whole
    // answer, whereas the previous test shows that a missing page or list is accepted.
    const std::pair<QByteArray, int> cases[] = {
        {"{}", 500},
        {"not json", 200},
        {R"({"status":0,"msg":"错误"})", 200},
        {R"({"status":"0","page":{"pageCount":1,"totalCount":3},"data":{"list":[{"commodityId":5}]}})", 200},
        {R"({"status":1,"page":{"pageCount":1,"totalCount":3},"data":[1,2,3]})", 200},
        {R"({"status":1,"page":{"pageCount":1,"totalCount":3},"data":{"list":"x"}})", 200},
        {R"({"status":1,"page":"x","data":{"list":[{"commodityId":"7"}]}})", 200},
        {R"([1,2])", 200},
    };
    for (const auto &[body, http] : cases) {
        SCOPED_TRACE(body.toStdString());
        const Outcome out = ask(body, http);
        EXPECT_EQ(out.answered, 0);
        EXPECT_EQ(out.failed, 1);
        // The text is the same for each cause; the "msg" of a refused reply is not passed on.
        EXPECT_EQ(out.failText, QStringLiteral("数据请求失败"));
    }
}

TEST_F(TradeSearchServerTest, SchoolsOfAnAreaAreThoseWhoseCodeBeginsWithIt) {
    // The order of the names is part of the expectation. A longer code narrows the choice: "31"
    // takes in a whole area, "6101" only the codes that begin with those four digits.
    EXPECT_EQ(QX_TradeSearchServer::loadSchoolNameFromSqliteWithPlace("31"),
              QStringList({QStringLiteral("复旦大学"), QStringLiteral("同济大学"), QStringLiteral("上海交通大学"),
                           QStringLiteral("华东师范大学")}));
    EXPECT_EQ(QX_TradeSearchServer::loadSchoolNameFromSqliteWithPlace("6101"),
              QStringList({QStringLiteral("西安交通大学"), QStringLiteral("西北工业大学")}));
    // Each code begins with the empty text, so an empty place selects the whole table.
    EXPECT_EQ(QX_TradeSearchServer::loadSchoolNameFromSqliteWithPlace("").size(), 40) << "every school";
    EXPECT_TRUE(QX_TradeSearchServer::loadSchoolNameFromSqliteWithPlace("99").isEmpty());
    // A quote in the code stays a value.
    EXPECT_TRUE(QX_TradeSearchServer::loadSchoolNameFromSqliteWithPlace("3' or '1'='1").isEmpty());
}

TEST_F(TradeSearchServerTest, FilterTextsBecomeRequestCodes) {
    struct Case {
        QStringList texts;
        bool isDistance;
        QStringList codes;
    };
    // Codes come back position by position, one for each text given, so a list of one gives one
    // code and an empty list none. The flag decides how the second text is read: as a distance,
    // "3千米" gives "2" and an unknown one falls back to "1"; as a school, the name passes through
    // unchanged, "a&b=c" included, and only "全部院校" becomes empty. Unknown categories and sort
    // orders give an empty code.
    const Case cases[] = {
        {{"全部", "范围", "排序"}, true, {"", "1", ""}},
        {{"生活用品", "全部院校"}, false, {"3", ""}},
        {{"图书/音像", "复旦大学", "智能排序"}, false, {"1", "复旦大学", "0"}},
        {{"其他", "3千米", "价格由高到低"}, true, {"7", "2", "1"}},
        {{"电脑/配件", "5千米", "价格由低到高"}, true, {"5", "3", "2"}},
        {{"数码产品", "1千米", "时间最新"}, true, {"6", "1", "3"}},
        {{"小家电", "a&b=c"}, false, {"4", "a&b=c"}},
        {{"文体户外", "十千米", "随便"}, true, {"2", "1", ""}},
        {{"未知"}, false, {""}},
        {{}, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.texts.join(",").toStdString());
        EXPECT_EQ(QX_TradeSearchServer::searchCatalogueTypeChange(c.texts, c.isDistance), c.codes);
    }
}

TEST_F(TradeSearchServerTest, KeywordHistoryKeepsEachKeywordOnceNewestLast) {
    auto service = QX_TradeSearchServer::defaultTradeSearchServer();
    EXPECT_FALSE(service->loadSearchKeyWords().has_value()) << "nothing stored";
    struct Step {
        QString save;
        QStringList after;
    };
    // The steps build on one another, so their order matters. Saving "A" again moves it from the
    // front to the end: A, B becomes B, A. Blank texts leave the list alone, but a keyword is not
    // trimmed, so " A" is stored as a different one from "A".
    const Step steps[] = {
        {"A", {"A"}},
        {"B", {"A", "B"}},
        {"A", {"B", "A"}},
        {"   ", {"B", "A"}},
        {"\t", {"B", "A"}},
        {"", {"B", "A"}},
        {" A", {"B", "A", " A"}},
        {"自行车", {"B", "A", " A", "自行车"}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.save.toStdString());
        service->searchKeyWordsSaveWith(step.save);
        // No step expects "none", so a history that is missing altogether fails the comparison.
        EXPECT_EQ(service->loadSearchKeyWords().value_or(QStringList{"none"}), step.after);
    }
    // Another object of the service reads the same stored list.
    EXPECT_EQ(QX_TradeSearchServer::defaultTradeSearchServer()->loadSearchKeyWords().value_or(QStringList()),
              QStringList({"B", "A", " A", "自行车"}));
    // Clearing brings back the state of nothing stored, not an empty list, and the next save
    // starts afresh without the old keywords.
    service->cleanSearchKeyWords();
    EXPECT_FALSE(service->loadSearchKeyWords().has_value());
    service->searchKeyWordsSaveWith("C");
    EXPECT_EQ(service->loadSearchKeyWords().value_or(QStringList()), QStringList({"C"}));
}

TEST_F(TradeSearchServerTest, KeywordHistoryIsTheSignedInUsersOwn) {
    auto service = QX_TradeSearchServer::defaultTradeSearchServer();
    service->searchKeyWordsSaveWith("自行车");
    // The same service object is used on both sides of this change, so it has to look up the user
    // at each call and not once when it is obtained.
    session_.idUser = QStringLiteral("13");
    EXPECT_FALSE(service->loadSearchKeyWords().has_value()) << "the next user of the phone sees nothing";
    service->searchKeyWordsSaveWith("台灯");
    service->cleanSearchKeyWords();
    // Back to the user the first keyword was saved under; the test relies on the fixture starting
    // with "12" signed in.
    session_.idUser = QStringLiteral("12");
    EXPECT_EQ(service->loadSearchKeyWords().value_or(QStringList()), QStringList({QStringLiteral("自行车")}))
        << "the other user's clearing leaves this list";
}

TEST_F(TradeSearchServerTest, ADamagedHistoryStoreReadsAsWhatItHoldsOfTexts) {
    // A bare list stands where a map by user id belongs. It reads as nothing stored, and the save
    // that follows has to replace it without carrying over 1 and 2.
    UserDefaults::standard().setObject("searchArr", QVariantList{1, 2});
    auto service = QX_TradeSearchServer::defaultTradeSearchServer();
    EXPECT_FALSE(service->loadSearchKeyWords().has_value());
    service->searchKeyWordsSaveWith("A");
    EXPECT_EQ(service->loadSearchKeyWords().value_or(QStringList()), QStringList({"A"}));
    // The regular shape: user id to list of keywords. The number 3 is dropped here, not turned
    // into text as numbers in a reply are.
    UserDefaults::standard().setObject("searchArr", QVariantMap{{"12", QVariantList{"X", 3, "Y"}}});
    EXPECT_EQ(service->loadSearchKeyWords().value_or(QStringList()), QStringList({"X", "Y"}));
}

}  // namespace
