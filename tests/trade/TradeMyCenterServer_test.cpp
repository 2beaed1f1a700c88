// The service of the user's own corner of the trade area: the three list replies as counts in
// decimal text and records in reply order (whatever the status), and the change answers handed
// on as exactly the reply's entries; a failed request reaches only the failure callback.

#include "TradeFixture.h"

#include "trade/service/QX_TradeMyCenterServer.h"

namespace {

using namespace tradetest;
using DataDict = QX_TradeMyCenterServer::DataDict;

// Exercises the trade area's list and change requests directly on the service object, without a
// screen. Each test hands ask() a canned reply together with a sender that picks the request;
// ask() installs the reply, sends, waits for a callback and returns what the callbacks delivered.
// Because the sender is separate from the reply, the same body can be put through different
// requests and the results compared. A test passes its own service object when it needs to see
// what one request leaves behind for the next, or what the object itself still holds; otherwise
// each request gets a fresh one.
class TradeMyCenterServerTest : public TradeTest {
protected:
    // Joins the two without adding a separator, so the module's address has to end in one; the
    // endpoint may bring its query along.
    QString url(const QString &endpoint) const { return server_.moduleUrl(kTradeModule) + endpoint; }

    // The callbacks are counted rather than flagged, so a reply reported twice, or both as
    // answered and as failed, can be told from a proper one. On a failure `dataDict` stays as
    // constructed.
    struct Outcome {
        int answered = 0;
        int failed = 0;
        DataDict dataDict;
    };
    using Send = std::function<void(QX_TradeMyCenterServer &, QX_TradeMyCenterServer::Success,
                                    QX_TradeMyCenterServer::Failed)>;

    // One request on `server` (a fresh one when null), answered with `body`.
    Outcome ask(const char *endpoint, const QByteArray &body, const Send &send, int http = 200,
                QX_TradeMyCenterServer *server = nullptr) {
        // The reply is installed under `endpoint`, but the sender holds its own address; the two
        // must name the same endpoint or the reply is never used.
        server_.on(kTradeModule, endpoint, body, http);
        // Declared outside the branch so that a service made here lives until the answer has come
        // and the function returns.
        std::unique_ptr<QX_TradeMyCenterServer> own;
        if (server == nullptr) {
            own = QX_TradeMyCenterServer::defaultTradeMyCenterServer();
            server = own.get();
        }
        Outcome out;
        // Both callbacks write into the local `out` by reference, so this function must not return
        // before the request has ended; the wait below sees to that.
        send(
            *server,
            [&](const DataDict &dataDict) {
                ++out.answered;
                out.dataDict = dataDict;
            },
            [&] { ++out.failed; });
        // An EXPECT, because the fatal assertions of GoogleTest cannot be used in a function that
        // returns a value. After a timeout the caller receives an Outcome with both counters at 0.
        EXPECT_TRUE(ui::waitFor([&] { return out.answered + out.failed > 0; }));
        // Gives a wrongly repeated callback the chance to arrive and be counted before the result
        // is handed back.
        ui::spin();
        return out;
    }
    Send mySells() const {
        // The address is built when the sender runs, through the captured fixture, so a sender
        // must not outlive its test.
        return [this](QX_TradeMyCenterServer &s, auto ok, auto fail) {
            s.requestMySellDataWithUrl(url("queryonsale.json?userId=12&pageNow=1&pageSize=10"), ok, fail);
        };
    }
    Send myBuys() const {
        return [this](QX_TradeMyCenterServer &s, auto ok, auto fail) {
            s.requestMyBuyDataWithUrl(url("querybuy.json?userId=12&pageNow=1&pageSize=10"), ok, fail);
        };
    }
    Send myCollects() const {
        return [this](QX_TradeMyCenterServer &s, auto ok, auto fail) {
            s.requestMyCollectDataWithUrl(url("querycollection.json?userId=12&typeId=1&pageNow=1&pageSize=10"), ok,
                                          fail);
        };
    }
    Send sellChange() const {
        return [this](QX_TradeMyCenterServer &s, auto ok, auto fail) {
            // The fields are a list of pairs and not a map, which keeps the order that the check
            // on the sent form relies on.
            s.changeMySellStatesWithUrl(url("selloff.json"),
                                        {{"userId", "12"}, {"buyId", "31"}, {"commodityStatus", "0"}}, ok, fail);
        };
    }
};

QJsonArray sellRows(int count) {
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        // Rows carry an id and a name only; ids run from 100, so row 9 is 109.
        list.append(QJsonObject{{"onSaleId", QString::number(100 + i)}, {"commodityName", QStringLiteral("台灯%1").arg(i)}});
    }
    return list;
}

TEST_F(TradeMyCenterServerTest, ASellPageGivesItsCountsAsTextAndItsRowsInOrder) {
    // The total of 13 differs from the 10 rows sent, so a total worked out from the rows would be
    // noticed.
    const QJsonObject reply{{"status", 1},
                            {"page", QJsonObject{{"pageCount", 2}, {"totalCount", 13}}},
                            {"data", QJsonObject{{"list", sellRows(10)}}}};
    const Outcome out = ask("queryonsale.json", QJsonDocument(reply).toJson(), mySells());
    ASSERT_EQ(out.answered, 1);
    EXPECT_EQ(out.dataDict.pageCount, "2");
    EXPECT_EQ(out.dataDict.totalCount, "13");
    // Checked fatally because at(9) below needs all ten rows to be there.
    ASSERT_EQ(out.dataDict.mySellArr.size(), 10);
    EXPECT_EQ(out.dataDict.mySellArr.at(0).onSaleId, "100");
    EXPECT_EQ(out.dataDict.mySellArr.at(9).onSaleId, "109");
    EXPECT_EQ(out.dataDict.mySellArr.at(9).commodityName, "台灯9");
}

TEST_F(TradeMyCenterServerTest, OwnPostRowsAreFilledByKeyWithNumbersAsText) {
    // This reply has no status at all and is still taken as a page: a missing status is not a
    // refusal. The id, price and view count come as numbers and have to turn into text, 1200.5
    // into "1200.5", and the key userPwd, which the row type does not hold, is passed over.
    const QByteArray sell = R"({"page":{"pageCount":1,"totalCount":1},"data":{"list":[
        {"onSaleId":31,"commodityName":"自行车","price":1200.5,"picPath":"http://p/1.png","browseCnt":7,
         "publishTime":"2026-03-01 10:00:00","commodityStatus":"0","userPwd":"x"}]}})";
    const Outcome sells = ask("queryonsale.json", sell, mySells());
    ASSERT_EQ(sells.dataDict.mySellArr.size(), 1);
    const QX_TradeMySellEntity expectedSell{"31", "自行车", "1200.5", "http://p/1.png", "7", "2026-03-01 10:00:00",
                                            "0"};
    EXPECT_EQ(sells.dataDict.mySellArr.first(), expectedSell);

    // The other way round from the sell reply: texts nearly throughout, with commodityStatus as
    // the number 1. The second row is an empty object, which keeps its place as a row of empty
    // fields instead of being dropped.
    const QByteArray buy = R"({"page":{"pageCount":"1","totalCount":"1"},"data":{"list":[
        {"buyId":"44","commodityName":"求购台灯","price":"30","browseCnt":"2","publishTime":"2026-03-02 11:00",
         "commodityStatus":1,"onSaleId":"9"},{}]}})";
    const Outcome buys = ask("querybuy.json", buy, myBuys());
    ASSERT_EQ(buys.dataDict.myBuyArr.size(), 2);
    const QX_TradeMyBuyEntity expectedBuy{"44", "求购台灯", "30", "2", "2026-03-02 11:00", "1"};
    EXPECT_EQ(buys.dataDict.myBuyArr.first(), expectedBuy);
    EXPECT_EQ(buys.dataDict.myBuyArr.at(1), QX_TradeMyBuyEntity{});
    // A reply for ask-to-buy posts fills only its own array, although its row also carries an
    // onSaleId.
    EXPECT_TRUE(buys.dataDict.mySellArr.isEmpty());
}

// An own-posts page is a page when it is accepted and has a list page's shape; a refusal, another
// shape and a failed request fail, so the screen keeps its rows and never says "暂无数据" for them.
TEST_F(TradeMyCenterServerTest, OnlyAnAcceptedListPageIsAPage) {
    // What is absent is forgiven and what has the wrong type is not: a reply without a page or a
    // list passes with counts of 0 or no rows, while a page that is a number or a list that is an
    // object fails. Counts are cut and not rounded, 2.7 to "2" and "13.9" to "13", and words or
    // null give "0". Entries that are no objects still count as rows, so [3,"x",null] gives three.
    const struct {
        const char *what;
        QByteArray body;
        int http;
        bool failed;
        QString pageCount;
        QString totalCount;
        int rows;
    } cases[] = {
        {"status 0 without a page", R"({"status":0,"msg":"失败"})", 200, true, "", "", 0},
        {"status -1 with an empty page", R"({"status":-1,"page":{"pageCount":0,"totalCount":0},"data":{"list":[]}})",
         200, true, "", "", 0},
        {"counts as text", R"({"page":{"pageCount":"3","totalCount":"25"},"data":{"list":[{}]}})", 200, false, "3",
         "25", 1},
        {"counts as fractions", R"({"page":{"pageCount":2.7,"totalCount":"13.9"},"data":{"list":[]}})", 200, false,
         "2", "13", 0},
        {"counts as words", R"({"page":{"pageCount":"many","totalCount":null}})", 200, false, "0", "0", 0},
        {"page inside data", R"({"data":{"list":[{}],"page":{"pageCount":4,"totalCount":40}}})", 200, false, "0",
         "0", 1},
        {"page a number", R"({"page":7,"data":{"list":[]}})", 200, true, "", "", 0},
        {"data a list", R"({"page":{"pageCount":1,"totalCount":1},"data":[{"onSaleId":"1"}]})", 200, true, "", "",
         0},
        {"list an object", R"({"data":{"list":{"onSaleId":"1"}}})", 200, true, "", "", 0},
        {"rows not objects", R"({"data":{"list":[3,"x",null]}})", 200, false, "0", "0", 3},
        {"a reply that is no object", R"([1,2])", 200, true, "", "", 0},
        {"HTTP 500", R"({"page":{"pageCount":1,"totalCount":1}})", 500, true, "", "", 0},
        {"not JSON", "<html>", 200, true, "", "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome sells = ask("queryonsale.json", c.body, mySells(), c.http);
        // Both counters are checked, so a case passes only when exactly one callback came, and
        // came once.
        EXPECT_EQ(sells.failed, c.failed ? 1 : 0);
        EXPECT_EQ(sells.answered, c.failed ? 0 : 1);
        // Failed cases expect empty text here, the untouched Outcome, which differs from the "0"
        // of an accepted page without counts.
        EXPECT_EQ(sells.dataDict.pageCount, c.pageCount);
        EXPECT_EQ(sells.dataDict.totalCount, c.totalCount);
        EXPECT_EQ(sells.dataDict.mySellArr.size(), c.rows);
        // The same body goes through the ask-to-buy request, which must judge it alike; the rows
        // are only counted, since their keys may belong to the other kind of post.
        const Outcome buys = ask("querybuy.json", c.body, myBuys(), c.http);
        EXPECT_EQ(buys.failed, c.failed ? 1 : 0);
        EXPECT_EQ(buys.dataDict.totalCount, c.totalCount);
        EXPECT_EQ(buys.dataDict.myBuyArr.size(), c.rows);
    }
}

// Unlike the own-post lists, a refused collections page still reaches the success callback, and
// its status text is what tells the caller of the refusal. A status that is no number, such as
// "ok", becomes "0".
TEST_F(TradeMyCenterServerTest, ACollectionsPageCarriesItsStatusAsTextAndTradeRows) {
    const struct {
        const char *what;
        QByteArray body;
        QString status;
        QString totalCount;
        int rows;
    } cases[] = {
        {"accepted", QJsonDocument(listReply(rows(3, 57), 3)).toJson(), "1", "30", 3},
        {"status as text", R"({"status":"1","page":{"pageCount":1,"totalCount":"2"},"data":{"list":[{},{}]}})", "1",
         "2", 2},
        {"refused without a page", R"({"status":0,"msg":"失败"})", "0", "0", 0},
        {"an error status", R"({"status":-1})", "-1", "0", 0},
        {"status as words", R"({"status":"ok"})", "0", "0", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome out = ask("querycollection.json", c.body, myCollects());
        // Fatal for the refused cases too: with status 0 or -1 the request has still been
        // answered.
        ASSERT_EQ(out.answered, 1);
        EXPECT_EQ(out.dataDict.status, c.status);
        EXPECT_EQ(out.dataDict.totalCount, c.totalCount);
        EXPECT_EQ(out.dataDict.dataArr.size(), c.rows);
    }
    // A collections page of another shape is no page: it fails as a failed request does.
    for (const QByteArray &body : {QByteArray(R"({"status":1,"data":[1,2]})"), QByteArray(R"([1])"),
                                  QByteArray(R"({"status":1,"data":{"list":"x"}})")}) {
        SCOPED_TRACE(body.toStdString());
        const Outcome misshapen = ask("querycollection.json", body, myCollects());
        EXPECT_EQ(misshapen.failed, 1);
        EXPECT_EQ(misshapen.answered, 0);
    }
    // Two rows numbered from 57, so the second one must be 58 in both its id and its name.
    const Outcome out = ask("querycollection.json", QJsonDocument(listReply(rows(2, 57), 1)).toJson(), myCollects());
    ASSERT_EQ(out.dataDict.dataArr.size(), 2);
    EXPECT_EQ(out.dataDict.dataArr.at(1).commodityId, "58");
    EXPECT_EQ(out.dataDict.dataArr.at(1).commodityName, "商品58");
}

// A change answer is exactly the reply's entries, even right after a list on the same object;
// the form goes as the screen built it.
TEST_F(TradeMyCenterServerTest, AChangeAnswerIsExactlyTheRepliesEntries) {
    // One service object is kept through the whole test, because leftovers from an earlier reply
    // can only show on a reused object.
    auto server = QX_TradeMyCenterServer::defaultTradeMyCenterServer();
    const Outcome list = ask("queryonsale.json", QJsonDocument(QJsonObject{{"page", QJsonObject{{"totalCount", 13}}},
                                                                            {"data", QJsonObject{{"list", sellRows(2)}}}})
                                                     .toJson(),
                             mySells(), 200, server.get());
    // Makes sure the list really left rows behind; otherwise finding none after the change would
    // prove nothing.
    ASSERT_EQ(list.dataDict.mySellArr.size(), 2);

    const Outcome change = ask("selloff.json", R"({"status":1,"msg":"0"})", sellChange(), 200, server.get());
    ASSERT_EQ(change.answered, 1);
    // The entries keep the types of the reply, status as a number and msg as text; it is
    // changeStatus() and changeMsg() that convert them for the caller.
    EXPECT_EQ(change.dataDict.entries, (QJsonObject{{"status", 1}, {"msg", "0"}}));
    EXPECT_TRUE(change.dataDict.mySellArr.isEmpty());
    EXPECT_TRUE(change.dataDict.totalCount.isEmpty());
    EXPECT_EQ(change.dataDict.changeStatus(), 1);
    EXPECT_EQ(change.dataDict.changeMsg(), "0");
    // The result kept on the service has to be replaced as well, not just the one handed to the
    // callback.
    EXPECT_TRUE(server->dataDict().mySellArr.isEmpty());

    const TestServer::Request sent = asked("selloff.json").first();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.form, (QList<QPair<QString, QString>>{{"userId", "12"}, {"buyId", "31"}, {"commodityStatus", "0"}}));

    // Here only a failed request fails. A refusal with status 0 is an answer, and so is [1,2],
    // which reads as status 0 with an empty msg. A status of "1" reads as 1 and a msg of 1 as "1".
    // The HTTP 500 case has to stay last, because the check after the loop looks at what it left
    // on the service.
    const struct {
        const char *what;
        QByteArray body;
        int http;
        int failed;
        qint64 status;
        QString msg;
    } cases[] = {
        {"refused", R"({"status":0,"msg":"不是您的商品"})", 200, 0, 0, "不是您的商品"},
        {"status as text", R"({"status":"1","msg":"2026-03-09 08:00:05"})", 200, 0, 1, "2026-03-09 08:00:05"},
        {"msg a number", R"({"status":1,"msg":1})", 200, 0, 1, "1"},
        {"no object", R"([1,2])", 200, 0, 0, ""},
        {"HTTP 500", R"({"status":1,"msg":"0"})", 500, 1, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome out = ask("selloff.json", c.body, sellChange(), c.http, server.get());
        // A count and not a flag, so 0 also says that the failure callback stayed silent for a
        // refusal.
        EXPECT_EQ(out.failed, c.failed);
        EXPECT_EQ(out.dataDict.changeStatus(), c.status);
        EXPECT_EQ(out.dataDict.changeMsg(), c.msg);
    }
    EXPECT_TRUE(server->dataDict().entries.isEmpty()) << "a failed change leaves nothing behind";
}

// Both services are alive at the same time and only the first one is used, so a result shared
// between them would appear on the second.
TEST_F(TradeMyCenterServerTest, EachScreenGetsItsOwnServiceAndResult) {
    auto first = QX_TradeMyCenterServer::defaultTradeMyCenterServer();
    auto second = QX_TradeMyCenterServer::defaultTradeMyCenterServer();
    EXPECT_NE(first.get(), second.get());
    const Outcome out = ask("querybuy.json", R"({"page":{"totalCount":4},"data":{"list":[{"buyId":"1"}]}})", myBuys(),
                            200, first.get());
    ASSERT_EQ(out.answered, 1);
    // The service keeps its latest result after the callback has returned; the 4 comes from the
    // reply's total, as the list holds a single row.
    EXPECT_EQ(first->dataDict().totalCount, "4");
    EXPECT_TRUE(second->dataDict().totalCount.isEmpty());
    EXPECT_NE(&first->dataDict(), &second->dataDict());
}

}  // namespace
