// The trade service and its records: the city button's text, the price and time of a row, the
// list reply's rows and page count, the details whatever their status, and the collect answers
// (only status 1 collects; anything else, and a failed request, reach the failure callback).

#include "TradeFixture.h"

#include "trade/home/QX_TradeSellCell.h"
#include "trade/service/QX_TradeServer.h"
#include "uikit/NSDate_Common.h"

namespace {

using namespace tradetest;

// Sends list, detail and collect requests to the test server and records which callback ran and
// with what, while the city text, row texts and first photo are checked by direct calls. list()
// and collect() register a reply, send one request and wait until the service reports that it is
// finished; the detail test does the same inline. The outcome is read straight after that wait, so
// the service must have run its callback by the time isFinished() turns true.
class TradeServerTest : public TradeTest {
protected:
    QString url(const QString &endpoint) const { return server_.moduleUrl(kTradeModule) + endpoint; }

    // The -1 stays in place when the success callback never runs, which keeps a failed request
    // apart from an accepted page whose count is 0.
    struct ListOutcome {
        bool answered = false;
        bool failed = false;
        QList<QX_TradeEntity> rows;
        qint64 pageCount = -1;
    };
    // Waiting on isFinished() and not on a flag ends the wait for success and failure alike. The
    // callbacks hold out by reference, so the wait must come before the return.
    ListOutcome list(const QByteArray &body, int http = 200) {
        server_.on(kTradeModule, "querycommoditylist.json", body, http);
        ListOutcome out;
        auto server = QX_TradeServer::defaultTradeServer();
        server->requestTradeDataWithUrl(
            url("querycommoditylist.json?userId=12"),
            [&](const QList<QX_TradeEntity> &rows, qint64 pageCount) {
                out.answered = true;
                out.rows = rows;
                out.pageCount = pageCount;
            },
            [&] { out.failed = true; });
        EXPECT_TRUE(ui::waitFor([&] { return server->isFinished(); }));
        return out;
    }

    // Holds the text of each success call, so the list shows both what arrived and how often.
    struct CollectOutcome {
        QStringList succeeded;
        int failed = 0;
    };
    CollectOutcome collect(const QByteArray &body, int http = 200) {
        server_.on(kTradeModule, "addcollection.json", body, http);
        CollectOutcome out;
        auto server = QX_TradeServer::defaultTradeServer();
        server->uploadSellCollectWithUrl(
            url("addcollection.json"), {{"userId", "12"}, {"typeId", "1"}, {"commodityId", "57"}},
            [&](const QString &msg) { out.succeeded << msg; }, [&] { ++out.failed; });
        EXPECT_TRUE(ui::waitFor([&] { return server->isFinished(); }));
        return out;
    }
};

TEST_F(TradeServerTest, TheCityButtonTextKeepsShortNamesAndCutsLongOnes) {
    // Names of up to three characters stay whole; the five characters of "乌鲁木齐市" become the first
    // three and "...". Null, empty and blank names all give an empty text.
    const struct {
        QString name;
        QString text;
    } cases[] = {
        {QString(), ""},
        {"", ""},
        {"   ", ""},
        {"北京市", "北京市"},
        {"上海", "上海"},
        {"陕西省", "陕西省"},
        {"乌鲁木齐市", "乌鲁木..."},
        {"内蒙古自治区", "内蒙古..."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(QX_TradeServer::getLocalButtonString(c.name), c.text);
    }
}

TEST_F(TradeServerTest, RowsShowThePriceGroupedAndTheTimeOfTodayOrTheDate) {
    // Only the whole part is grouped in threes and the fraction is kept: "12345.5" becomes
    // "12,345.5". An empty price still gets its signs, with nothing between them.
    const struct {
        QString price;
        QString shown;
    } prices[] = {
        {"12345.5", "￥12,345.5元"}, {"800", "￥800元"}, {"1200", "￥1,200元"}, {"1234567", "￥1,234,567元"}, {"", "￥元"},
    };
    for (const auto &c : prices) {
        SCOPED_TRACE(c.price.toStdString());
        EXPECT_EQ(QX_TradeSellCell::priceText(c.price), c.shown);
    }
    // These results hold only while the code under test takes 2026-03-09 as today. The day
    // decides, not the hours passed: 23:59 on the 8th is shown as a date. A text too short to hold
    // a date comes back unchanged.
    const struct {
        QString publishTime;
        QString shown;
    } times[] = {
        {"2026-03-09 09:05:00", "09:05"},
        {"2016-03-01 09:05:00", "2016-03-01"},
        {"2026-03-08 23:59", "2026-03-08"},
        {"2026", "2026"},
    };
    for (const auto &c : times) {
        SCOPED_TRACE(c.publishTime.toStdString());
        EXPECT_EQ(NSDate_Common::dateFomateForItIsToday(c.publishTime, nullptr), c.shown);
    }
}

TEST_F(TradeServerTest, AListReplyGivesItsRowsInOrderAndTheTopLevelPageCount) {
    // The price is a number on purpose, while the other known fields are texts; "password" and
    // "extra" are keys the record has no field for.
    const QJsonObject row{{"commodityId", "7"},       {"commodityName", "高等数学"}, {"commodityCategory", "1"},
                          {"distance", "1.2"},        {"picPath", "http://p/1.png"}, {"price", 35},
                          {"publishTime", "2026-03-09 09:05:00"}, {"school", "西安交通大学"}, {"userId", "57"},
                          {"password", "secret"},     {"extra", QJsonObject{{"a", 1}}}};
    ListOutcome out = list(QJsonDocument(listReply(QJsonArray{row, QJsonObject{{"commodityId", "8"}}}, 3)).toJson());
    ASSERT_TRUE(out.answered);
    EXPECT_EQ(out.pageCount, 3);
    ASSERT_EQ(out.rows.size(), 2);
    // The values are matched to the members by position, so a change in the member order of
    // QX_TradeEntity has to be followed here.
    const QX_TradeEntity expected{"1", "7", "高等数学", "1.2", "http://p/1.png", "35", "2026-03-09 09:05:00",
                                  "西安交通大学", "57"};
    EXPECT_EQ(out.rows.at(0), expected) << "unknown keys dropped, a number read as its text";
    EXPECT_EQ(out.rows.at(1).commodityId, "8");
    // The second row carries only its id; a missing key leaves its field empty and does not cost
    // the row.
    EXPECT_TRUE(out.rows.at(1).commodityName.isEmpty());
}

// A list page reaches the success callback with what it carries; a refused page, one of another
// shape and a failed request reach the failure callback, so the screen keeps its rows.
TEST_F(TradeServerTest, OnlyAnAcceptedListPageIsAPage) {
    // The page count is read only at the top level: a page inside data gives 0, though its row
    // still arrives. A missing status is accepted, but a page that is a number fails the reply.
    // Entries that are no objects still count as rows, so [3,"x",null] gives three. HTTP 500 fails
    // even with status 1 in the body.
    const struct {
        const char *what;
        QByteArray body;
        int http;
        bool failed;
        int rows;
        qint64 pageCount;
    } cases[] = {
        {"page inside data", R"({"status":1,"data":{"list":[{"commodityId":"1"}],"page":{"pageCount":4}}})", 200,
         false, 1, 0},
        {"empty list, page count 0", R"({"status":1,"page":{"pageCount":0},"data":{"list":[]}})", 200, false, 0, 0},
        {"page count as text", R"({"page":{"pageCount":"5"},"data":{"list":[]}})", 200, false, 0, 5},
        {"status 0 without data", R"({"status":0,"msg":"失败"})", 200, true, 0, -1},
        {"status -1 with a page", R"({"status":-1,"page":{"pageCount":0},"data":{"list":[]}})", 200, true, 0, -1},
        {"status as text", R"({"status":"1","page":{"pageCount":2},"data":{"list":[{}]}})", 200, false, 1, 2},
        // The reply envelope reads true as 1: a page like any accepted one.
        {"status true", R"({"status":true,"page":{"pageCount":2},"data":{"list":[{}]}})", 200, false, 1, 2},
        {"status false", R"({"status":false,"page":{"pageCount":2},"data":{"list":[{}]}})", 200, true, 0, -1},
        {"data a list", R"({"status":1,"page":{"pageCount":2},"data":[{"commodityId":"1"}]})", 200, true, 0, -1},
        {"list an object", R"({"status":1,"data":{"list":{"commodityId":"1"}}})", 200, true, 0, -1},
        {"rows not objects", R"({"status":1,"data":{"list":[3,"x",null]}})", 200, false, 3, 0},
        {"page a number", R"({"page":7,"data":{"list":[]}})", 200, true, 0, -1},
        {"a reply that is no object", R"([1,2])", 200, true, 0, -1},
        {"HTTP 500", R"({"status":1})", 500, true, 0, -1},
        {"not JSON", "<html>", 200, true, 0, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ListOutcome out = list(c.body, c.http);
        EXPECT_EQ(out.failed, c.failed);
        // Exactly one of the two callbacks must have run, so the flags are always opposite.
        EXPECT_EQ(out.answered, !c.failed);
        EXPECT_EQ(out.rows.size(), c.rows);
        EXPECT_EQ(out.pageCount, c.pageCount);
    }
}

TEST_F(TradeServerTest, DetailsReachTheScreenWithTheirStatusWhateverItIs) {
    // Unlike a list page, a detail reply with status 0 or with data of the wrong type still
    // reaches the success callback, carrying an empty post. The caller has to look at the status
    // to tell a removed post from a live one.
    const struct {
        const char *what;
        QByteArray body;
        qint64 status;
        QString name;
        int photos;
    } cases[] = {
        {"a post", R"({"status":1,"data":{"sellId":"57","commodityName":"自行车","cimmodityImgList":[{"filePath":"a"}]}})",
         1, "自行车", 1},
        {"a removed post", R"({"status":0,"msg":"已下架"})", 0, "", 0},
        {"status as text", R"({"status":"1","data":{"commodityName":"台灯"}})", 1, "台灯", 0},
        {"data a list", R"({"status":1,"data":[{"commodityName":"x"}]})", 1, "", 0},
        {"photos not a list", R"({"status":1,"data":{"cimmodityImgList":"a.png"}})", 1, "", 0},
        {"a number for the name", R"({"status":1,"data":{"commodityName":12}})", 1, "12", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        server_.on(kTradeModule, "queryselldetails.json", QByteArray(c.body));
        auto server = QX_TradeServer::defaultTradeServer();
        // Empty until the success callback runs, which keeps "never called" apart from a genuine
        // status of 0.
        std::optional<qint64> status;
        QX_TradeSellDetailEntity post;
        server->requestSellDetailDataWithUrl(
            url("queryselldetails.json?userId=12&sellId=57"),
            [&](const QX_TradeSellDetailEntity &p, qint64 s) {
                post = p;
                status = s;
            },
            [] { ADD_FAILURE() << "no failure for an answer"; });
        // The callbacks write into locals of this loop pass, so the test stops if the request has
        // not finished. The check after it guards the dereference of status.
        ASSERT_TRUE(ui::waitFor([&] { return server->isFinished(); }));
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(*status, c.status);
        EXPECT_EQ(post.commodityName, c.name);
        EXPECT_EQ(post.cimmodityImgList.size(), c.photos);
    }
}

TEST_F(TradeServerTest, TheSellCardsPictureIsTheFirstPhotoWhenThereIsOne) {
    // Only the first entry is looked at: with an empty object in front, the second photo's path is
    // not used instead. A bare text in the list is not taken as a path either.
    const struct {
        const char *what;
        QByteArray photos;
        QString image;
    } cases[] = {
        {"two photos", R"([{"filePath":"http://p/1.png"},{"filePath":"http://p/2.png"}])", "http://p/1.png"},
        {"none", R"([])", ""},
        {"an empty object first", R"([{},{"filePath":"http://p/2.png"}])", ""},
        {"a text first", R"(["http://p/1.png"])", ""},
        {"no filePath", R"([{"imgId":"3"}])", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QJsonObject data{{"cimmodityImgList", QJsonDocument::fromJson(c.photos).array()}};
        const QString image = QX_TradeSellDetailEntity::fromReply(data).firstPhotoPath();
        EXPECT_EQ(image, c.image);
        // QString compares a null text equal to an empty one, so the comparison above cannot tell
        // them apart; this line requires an empty, non-null text when there is no photo.
        EXPECT_FALSE(image.isNull());
    }
}

// The collect answer table: "msg" of status 1 is the collection id; a refusal, a failed request
// and a reply of another shape all tell the screen that nothing was collected.
TEST_F(TradeServerTest, OnlyAnAcceptedCollectSucceeds) {
    // A numeric id arrives as text, 88 as "88". Here a missing status is a refusal, while a list
    // page without one is accepted, so the two checks cannot be merged into one rule. Words such
    // as "ok" do not count as status 1.
    const struct {
        const char *what;
        QByteArray body;
        int http;
        QStringList succeeded;
        int failed;
    } cases[] = {
        {"accepted", R"({"status":1,"msg":"88"})", 200, {"88"}, 0},
        {"accepted, id a number", R"({"status":"1","msg":88})", 200, {"88"}, 0},
        {"refused", R"({"status":0,"msg":"已收藏"})", 200, {}, 1},
        {"an error status", R"({"status":-1,"msg":"error"})", 200, {}, 1},
        {"status as words", R"({"status":"ok","msg":"88"})", 200, {}, 1},
        {"no status", R"({"msg":"88"})", 200, {}, 1},
        {"HTTP 500", R"({"status":1,"msg":"88"})", 500, {}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const CollectOutcome out = collect(c.body, c.http);
        EXPECT_EQ(out.succeeded, c.succeeded);
        EXPECT_EQ(out.failed, c.failed);
    }
    // Each case posts the same form, so the first recorded request stands for all of them.
    const TestServer::Request sent = asked("addcollection.json").first();
    EXPECT_EQ(sent.method, "POST");
    // The fields are compared as a list of pairs, so their order counts as well as their values.
    EXPECT_EQ(sent.form, (QList<QPair<QString, QString>>{{"userId", "12"}, {"typeId", "1"}, {"commodityId", "57"}}));
}

}  // namespace
