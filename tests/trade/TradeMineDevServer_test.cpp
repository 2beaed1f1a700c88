// The development server's own-post lists and actions over the sample posts: each user sees only
// their own posts, an action on another user's post is refused, and every action changes the
// later reads of the run.

#include "TradeFixture.h"

#include "trade/service/QX_TradeMyCenterServer.h"
#include "tools/devserver/lib/DevPaths.h"
#include "tools/devserver/lib/DevSessions.h"
#include "tools/devserver/lib/FileStore.h"
#include "tools/devserver/lib/TradeData.h"
#include "tools/devserver/lib/TradeMineData.h"

#include <QTemporaryDir>

namespace {

using namespace tradetest;
using DataDict = QX_TradeMyCenterServer::DataDict;

// Fixture that signs a user in, installs the three data sources on the development server and
// drives them through the client's own request methods, so a check covers both the server's answer
// and the client's parsing of it.
class TradeMineDevServerTest : public TradeTest {
protected:
    void SetUp() override {
        TradeTest::SetUp();
        signIn("10001", QStringLiteral("dev-cert-10001-7f3a9c2e5b8d4e61"));
        files_.install(server_.server());
        trade_.install(server_.server());
        mine_.install(server_.server());
    }
    // Changes the session user and the stored cert together. Requests name their userId
    // separately, so a test can sign in as one user and still ask for another's posts.
    void signIn(const QString &user, const QString &cert) {
        session_.idUser = user;
        UserDefaults::standard().setString("cert", cert);
    }
    QString base() const { return server_.moduleUrl(kTradeModule); }

    // Turns the callback request into a blocking call. The endpoint picks the client method, and
    // any name other than the two tested falls through to the collection request. A failed request
    // also ends the wait and returns a default DataDict, so callers must check the content.
    DataDict get(const QString &endpoint, const QString &query) {
        auto server = QX_TradeMyCenterServer::defaultTradeMyCenterServer();
        DataDict out;
        bool done = false;
        const QString url = base() + endpoint + "?" + query;
        auto ok = [&](const DataDict &d) {
            out = d;
            done = true;
        };
        auto fail = [&] { done = true; };
        if (endpoint == "queryonsale.json") {
            server->requestMySellDataWithUrl(url, ok, fail);
        } else if (endpoint == "querybuy.json") {
            server->requestMyBuyDataWithUrl(url, ok, fail);
        } else {
            server->requestMyCollectDataWithUrl(url, ok, fail);
        }
        // Both callbacks write to locals of this call, so the result can be read only after one of
        // them has set done.
        EXPECT_TRUE(ui::waitFor([&] { return done; }));
        return out;
    }
    // All the sell actions share this one client method; the endpoint and form alone tell them
    // apart.
    DataDict post(const QString &endpoint, const QX_FormParameters &form) {
        auto server = QX_TradeMyCenterServer::defaultTradeMyCenterServer();
        DataDict out;
        bool done = false;
        server->changeMySellStatesWithUrl(
            base() + endpoint, form,
            [&](const DataDict &d) {
                out = d;
                done = true;
            },
            [&] { done = true; });
        EXPECT_TRUE(ui::waitFor([&] { return done; }));
        return out;
    }

    // Members are built in declaration order: sessions_ and folder_ must precede files_, and
    // trade_ must precede mine_, because each is passed to the next one's constructor.
    std::shared_ptr<DevSessions> sessions_ = std::make_shared<DevSessions>(devServerDataDir());
    QTemporaryDir folder_;
    FileStore files_{folder_.path(), sessions_};
    TradeData trade_{devServerDataDir(), sessions_, &files_, QDate(2026, 3, 9)};
    TradeMineData mine_{trade_};
};

TEST_F(TradeMineDevServerTest, OwnPostsAreTheUsersAndActionsChangeLaterReads) {
    const DataDict sells = get("queryonsale.json", "userId=10001&pageNow=1&pageSize=10");
    ASSERT_FALSE(sells.mySellArr.isEmpty());
    // This id is followed through every later step, up to its deletion.
    const QString id = sells.mySellArr.first().onSaleId;
    EXPECT_EQ(sells.mySellArr.first().commodityStatus, "1");

    DataDict change = post("selloff.json", {{"userId", "10001"}, {"buyId", id}, {"commodityStatus", "0"}});
    EXPECT_EQ(change.changeStatus(), 1);
    EXPECT_EQ(change.changeMsg(), "0");
    // Asks for 100 rows instead of 10, so the post is still found if the change moved it beyond
    // the first ten.
    const DataDict after = get("queryonsale.json", "userId=10001&pageNow=1&pageSize=100");
    const auto row = std::find_if(after.mySellArr.begin(), after.mySellArr.end(),
                                  [&](const QX_TradeMySellEntity &e) { return e.onSaleId == id; });
    ASSERT_NE(row, after.mySellArr.end());
    EXPECT_EQ(row->commodityStatus, "0");

    change = post("refreshsell.json", {{"userId", "10001"}, {"sellId", id}});
    EXPECT_EQ(change.changeStatus(), 1);
    EXPECT_EQ(change.changeMsg().size(), 19);

    // Another user can neither see nor touch the post.
    signIn("10002", QStringLiteral("dev-cert-10002-2c81e4d07a9f5b36"));
    const DataDict theirs = get("queryonsale.json", "userId=10001&pageNow=1&pageSize=100");
    for (const QX_TradeMySellEntity &e : theirs.mySellArr) {
        EXPECT_NE(e.onSaleId, id);
    }
    // Every form still claims userId 10001, the owner, so only the sign-in differs from a request
    // that would succeed. The post id travels as buyId for selloff and as sellId for the other
    // two.
    const struct {
        const char *endpoint;
        QX_FormParameters form;
    } refused[] = {
        {"selloff.json", {{"userId", "10001"}, {"buyId", id}, {"commodityStatus", "1"}}},
        {"delsell.json", {{"userId", "10001"}, {"sellId", id}}},
        {"refreshsell.json", {{"userId", "10001"}, {"sellId", id}}},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.endpoint);
        EXPECT_EQ(post(c.endpoint, c.form).changeStatus(), 0);
    }

    signIn("10001", QStringLiteral("dev-cert-10001-7f3a9c2e5b8d4e61"));
    // Read after the refused calls and just before the delete. The total is compared, not the row
    // count, because a page of 10 can stay full: 12 posts become 11, yet both fill it.
    const qint64 total = get("queryonsale.json", "userId=10001&pageNow=1&pageSize=10").totalCount.toLongLong();
    change = post("delsell.json", {{"userId", "10001"}, {"sellId", id}});
    EXPECT_EQ(change.changeStatus(), 1);
    EXPECT_EQ(get("queryonsale.json", "userId=10001&pageNow=1&pageSize=10").totalCount.toLongLong(), total - 1);

    const DataDict buys = get("querybuy.json", "userId=10001&pageNow=1&pageSize=10");
    ASSERT_FALSE(buys.myBuyArr.isEmpty());
    // Only the status is checked here, so an empty collection list passes, whereas the buy list
    // must have rows.
    const DataDict collections = get("querycollection.json", "userId=10001&typeId=1&pageNow=1&pageSize=10");
    EXPECT_EQ(collections.status, "1");
}

}  // namespace
