// The trade module of the development server: the lists by type, area and page, the details with
// their photos in the file store and the removed post, and collections that only their owner can
// remove; and the home and a detail against it.

#include "TradeFixture.h"

#include "tools/devserver/lib/DevPaths.h"
#include "tools/devserver/lib/DevSessions.h"
#include "tools/devserver/lib/FileStore.h"
#include "tools/devserver/lib/TradeData.h"
#include "trade/detail/QX_TradeSellDetailController.h"
#include "trade/home/QX_TradeRootViewController.h"
#include "trade/service/QX_TradeServer.h"
#include "uikit/QX_ImageButton.h"

#include <QTemporaryDir>

namespace {

using namespace tradetest;

// Runs the app's own trade service and screens against the development server's handlers instead
// of scripted replies. SetUp signs in sample user 10001 and installs the file store and the trade
// data on the test's loopback server. From then on a test either sends one request through
// QX_TradeServer and waits for it to finish, or pushes a screen and waits for its contents. The
// server side is checked through trade_, whose collections change as requests come in. Users are
// switched with signIn, which affects the requests that follow it.
class TradeDevServerTest : public TradeTest {
protected:
    void SetUp() override {
        // The base set-up goes first because it fills the session that the next lines partly
        // replace: its province 上海市 becomes 陕西省 here, the area for which the sample data has
        // enough sells for two pages.
        TradeTest::SetUp();
        signIn("10001", kCert10001);
        files_.install(server_.server());
        trade_.install(server_.server());
        session_.locModel.provinceStr = QStringLiteral("陕西省");
    }
    // The user id and the certificate are changed together: the id goes into the session and the
    // certificate into the user defaults. Changing one without the other would leave the two
    // naming different users.
    void signIn(const QString &user, const QString &cert) {
        session_.idUser = user;
        UserDefaults::standard().setString("cert", cert);
    }
    QString base() const { return server_.moduleUrl(kTradeModule); }

    struct Page {
        QStringList ids;
        // Stays -1 when the success callback never runs, so a refused request can be told from an
        // accepted list without rows, which reports 0.
        qint64 pageCount = -1;
    };
    Page list(const QString &query) {
        auto server = QX_TradeServer::defaultTradeServer();
        Page page;
        // The failure callback is left empty on purpose: a refusal shows as a Page still holding
        // its defaults. The success callback writes to the local page by reference, which is why
        // the method waits for the request to finish before it returns.
        server->requestTradeDataWithUrl(
            base() + "querycommoditylist.json?" + query,
            [&](const QList<QX_TradeEntity> &rows, qint64 count) {
                for (const QX_TradeEntity &row : rows) {
                    page.ids << row.commodityId;
                }
                page.pageCount = count;
            },
            {});
        EXPECT_TRUE(ui::waitFor([&] { return server->isFinished(); }));
        return page;
    }
    // A collect or uncollect as the signed-in user: "ok:" and its message, or "failed".
    QString change(const QString &endpoint, const QX_FormParameters &form) {
        // Out stays empty if neither callback runs, so a request that ends without an answer
        // matches neither "failed" nor a text starting with "ok:".
        auto server = QX_TradeServer::defaultTradeServer();
        QString out;
        server->uploadSellCollectWithUrl(
            base() + endpoint, form, [&](const QString &msg) { out = "ok:" + msg; }, [&] { out = "failed"; });
        EXPECT_TRUE(ui::waitFor([&] { return server->isFinished(); }));
        return out;
    }

    // The order of these four members matters, since members are built from top to bottom and
    // destroyed in reverse. The file store needs the folder's path and the sessions, and the trade
    // data needs the sessions and the address of the file store. The fixed date matches the
    // fixture's clock.
    std::shared_ptr<DevSessions> sessions_ = std::make_shared<DevSessions>(devServerDataDir());
    QTemporaryDir folder_;
    FileStore files_{folder_.path(), sessions_};
    TradeData trade_{devServerDataDir(), sessions_, &files_, QDate(2026, 3, 9)};
};

TEST_F(TradeDevServerTest, ListsFilterByTypeAndAreaAndPage) {
    // The province has 15 sells, so a page size of 10 gives 10 rows, then 5, and a page count of
    // 2. Page 3 has no rows but still reports 2 pages. With no area and a page size of 20, all 17
    // sells fit on one page.
    const struct {
        const char *what;
        QString query;
        int rows;
        qint64 pageCount;
        QString first;
    } cases[] = {
        {"sells of 陕西省, page 1", "userId=10001&typeId=1&place=61&pageNow=1&pageSize=10", 10, 2, "7"},
        {"sells of 陕西省, page 2", "userId=10001&typeId=1&place=61&pageNow=2&pageSize=10", 5, 2, "17"},
        {"sells of 西安市", "userId=10001&typeId=1&place=6101&pageNow=1&pageSize=10", 10, 2, "7"},
        {"asks of 陕西省", "userId=10001&typeId=2&place=61&pageNow=1&pageSize=10", 10, 2, "107"},
        {"sells of 上海市", "userId=10001&typeId=1&place=31&pageNow=1&pageSize=10", 1, 1, "40"},
        {"asks of 北京市", "userId=10001&typeId=2&place=11&pageNow=1&pageSize=10", 0, 0, ""},
        {"a page past the end", "userId=10001&typeId=1&place=61&pageNow=3&pageSize=10", 0, 2, ""},
        {"every area", "userId=10001&typeId=1&place=&pageNow=1&pageSize=20", 17, 1, "7"},
        // Refused: no page at all (the home keeps its rows and says it failed).
        {"another user named", "userId=10002&typeId=1&place=61&pageNow=1&pageSize=10", 0, -1, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Page page = list(c.query);
        EXPECT_EQ(page.ids.size(), c.rows);
        EXPECT_EQ(page.pageCount, c.pageCount);
        // For a page without rows value(0) gives an empty string instead of failing on the index,
        // and that equals the "" in the table.
        EXPECT_EQ(page.ids.value(0), c.first);
    }
}

TEST_F(TradeDevServerTest, ACollectionCanOnlyBeRemovedByItsOwner) {
    // The message of a successful collect is the id of the new collection; the same "2" is what
    // the removals below send as collectionId.
    EXPECT_EQ(change("addcollection.json", {{"userId", "10001"}, {"typeId", "1"}, {"commodityId", "7"}}), "ok:2");
    EXPECT_EQ(change("addcollection.json", {{"userId", "10001"}, {"typeId", "1"}, {"commodityId", "7"}}), "failed")
        << "collected already";
    EXPECT_EQ(change("addcollection.json", {{"userId", "10001"}, {"typeId", "1"}, {"commodityId", "999"}}), "failed");
    signIn("10002", kCert10002);
    EXPECT_EQ(change("delcollection.json", {{"collectionId", "2"}}), "failed") << "not 10002's";
    EXPECT_EQ(change("delcollection.json", {{"collectionId", ""}}), "failed");
    // The sample's collection and the one just added: the repeated collect, the unknown post 999
    // and both refused removals changed nothing.
    EXPECT_EQ(trade_.collections().size(), 2);
    signIn("10001", kCert10001);
    EXPECT_EQ(change("delcollection.json", {{"collectionId", "2"}}), "ok:取消收藏成功");
    ASSERT_EQ(trade_.collections().size(), 1);
    // Checks that the right one went: what is left is the sample's collection of post 9, not the
    // new one of post 7.
    EXPECT_EQ(trade_.collections().first().postId, "9");
}

TEST_F(TradeDevServerTest, AnOpenedPostShowsItsPhotosAndItsCollectionAndARemovedOneCloses) {
    auto *screen = new QX_TradeSellDetailController;
    screen->setSellId("9");
    nav_->pushViewController(screen, false);
    QX_TradeSellDetailView *view = screen->sellDetailView();
    ASSERT_TRUE(ui::waitFor([&] { return view->isLoaded(); }));
    EXPECT_EQ(view->titleLabel()->text(), "护眼台灯");
    EXPECT_EQ(view->timeLabel()->text(), "2026-03-08");
    ASSERT_EQ(view->carousel()->pageCount(), 1);
    EXPECT_TRUE(view->carousel()->imageURLStringsGroup().first().startsWith(server_.baseUrl() + "/lomira-file-common/"));
    EXPECT_EQ(view->bottomButtons()->collButton()->text(), "取消收藏") << "10001 collected it in the sample";
    ASSERT_TRUE(ui::tap(view->bottomButtons()->collButton()));
    // The label turns only after the server has answered, so waiting for it makes the next check
    // of the server's collections meaningful. Post 9 was the only sample collection, hence the
    // empty list.
    ASSERT_TRUE(ui::waitFor([&] { return view->bottomButtons()->collButton()->text() == "收藏"; }));
    EXPECT_TRUE(trade_.collections().isEmpty());
    nav_->popViewController(false);
    ui::spin();

    auto *removed = new QX_TradeSellDetailController;
    // Sell 30 is still in the province's list, where the next test finds it as the last row, but
    // opening it ends in the notice that it was removed.
    removed->setSellId("30");
    nav_->pushViewController(removed, false);
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("此商品已被删除或下架！"); }));
}

TEST_F(TradeDevServerTest, TheHomeShowsTheLocatedProvincesPostsAndPagesThroughThem) {
    auto *home = new QX_TradeRootViewController;
    nav_->pushViewController(home, false);
    ASSERT_TRUE(ui::waitFor([&] { return home->tradeView()->tradeSellArr().size() == 10; }));
    ASSERT_TRUE(ui::waitFor([&] { return home->tradeView()->tradeBuyArr().size() == 10; }));
    EXPECT_EQ(home->tradeView()->sellPageCount(), 2);
    // Asks for page 2 directly, without a gesture. The 5 remaining sells bring the list from 10 to
    // 15 rows.
    home->tradeView()->loadMoreTradeRefreshData();
    ASSERT_TRUE(ui::waitFor([&] { return home->tradeView()->tradeSellArr().size() == 15; }));
    EXPECT_EQ(home->tradeView()->tradeSellArr().last().commodityId, "30");
}

}  // namespace
