// The sell and ask-to-buy post details: what a loaded post shows, a removed post, the user's own
// post, the bar that acts only on a loaded post, collecting and uncollecting with the answer table,
// contacting the publisher with the post's card, and the card's route back to the same post.

#include "LoadFailure.h"
#include "TextFit.h"
#include "TradeFixture.h"

#include "app/QX_AppRoutes.h"
#include "chat/QX_EMChatMessageController.h"
#include "core/QX_AppRouteTable.h"
#include "platform/foundation/DeploymentConfig.h"
#include "platform/im/EMMessage.h"
#include "platform/ui/AdvertCarouselView.h"
#include "platform/ui/ScrollView.h"
#include "tests/launcher/LauncherFixture.h"
#include "trade/detail/QX_TradeBuyDetailController.h"
#include "trade/detail/QX_TradeSellDetailController.h"
#include "uikit/LTPhotoBrowser.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/QX_LoadStateView.h"

#include <QAbstractButton>
#include <QLabel>

namespace {

using namespace tradetest;

const QString kSellDetail = QStringLiteral("queryselldetails.json");
const QString kBuyDetail = QStringLiteral("querybuydetails.json");

// A sell post by user 57, with two photos on the test server.
QJsonObject sellPost(const QString &photoBase) {
    return QJsonObject{{"sellId", "57"},
                       {"accountId", "57"},
                       {"commodityName", "九成新山地自行车"},
                       {"price", "12345.5"},
                       {"publishTime", "2026-03-09 09:05:00"},
                       {"browseCnt", "12"},
                       {"commodityCategory", "4"},
                       {"quality", "9成新"},
                       {"introduce", "骑了一个学期，变速正常。\n刹车新换过。\n送车锁和打气筒。\n可小刀。"},
                       {"realName", "王同学"},
                       {"school", "西安交通大学"},
                       {"address", "陕西省西安市碑林区咸宁西路28号"},
                       {"place", "6101"},
                       {"collectId", ""},
                       {"cimmodityImgList", QJsonArray{QJsonObject{{"filePath", photoBase + "photo-1.png"}},
                                                       QJsonObject{{"filePath", photoBase + "photo-2.png"}}}}};
}

QJsonObject buyPost() {
    return QJsonObject{{"buyId", "12"},
                       {"userId", "57"},
                       {"commodityName", "求购二手考研数学全套资料，最好带有笔记，价格可以商量，西安交大本校优先"},
                       {"price", "1500"},
                       {"publishTime", "2026-03-09 14:20:11"},
                       {"browseCnt", "3"},
                       {"commodityCategory", "1"},
                       {"commodityDetails", "需要数学一的复习全书和历年真题。"},
                       {"realName", "李同学"},
                       {"school", "西北工业大学"},
                       {"address", "陕西省西安市碑林区友谊西路127号"},
                       {"collectId", ""}};
}

QByteArray reply(const QJsonObject &data, int status = 1) {
    return QJsonDocument(QJsonObject{{"status", status}, {"msg", ""}, {"data", data}}).toJson();
}

class TradeDetailTest : public TradeTest {
protected:
    void SetUp() override {
        TradeTest::SetUp();
        QX_AppRoutes::registerAll();
        DeploymentConfig::setValue(DeploymentConfig::kWebHost, server_.moduleUrl("web"));
        server_.onFile(kTradeModule, "photo-1.png", launchertest::png(Qt::red, QSize(400, 300)), {}, "image/png");
        server_.onFile(kTradeModule, "photo-2.png", launchertest::png(Qt::blue, QSize(400, 300)), {}, "image/png");
        NotificationCenter::defaultCenter().addObserver(nullptr, QString(), [this](const Notification &n) {
            if (n.name.startsWith("reloadMy")) {
                posted_ << n.name;
            }
        });
    }
    void TearDown() override {
        DeploymentConfig::reset();
        TradeTest::TearDown();
    }
    QString photoBase() const { return server_.moduleUrl(kTradeModule); }

    QX_TradeSellDetailController *openSell(const QByteArray &body, const QString &sellId = QStringLiteral("57")) {
        server_.on(kTradeModule, kSellDetail, body);
        auto *screen = new QX_TradeSellDetailController;
        screen->setSellId(sellId);
        nav_->pushViewController(screen, false);
        ui::spin();
        return screen;
    }
    QX_TradeBuyDetailController *openBuy(const QByteArray &body) {
        server_.on(kTradeModule, kBuyDetail, body);
        auto *screen = new QX_TradeBuyDetailController;
        screen->setBuyId(QStringLiteral("12"));
        nav_->pushViewController(screen, false);
        ui::spin();
        return screen;
    }
    static bool loaded(QX_TradeDetailView *view) {
        return ui::waitFor([view] { return view->isLoaded(); });
    }
    static QString plain(const QLabel *label) {
        return label->textFormat() == Qt::RichText ? label->property("plainText").toString() : label->text();
    }
    // Lets the 2-second notice go, so the next one shows.
    void noticeGone() {
        Clock::advance(3000);
        ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().isEmpty(); }));
    }
    QX_EMChatMessageController *openedChat() const {
        return qobject_cast<QX_EMChatMessageController *>(nav_->topViewController());
    }

    QStringList posted_;
};

TEST_F(TradeDetailTest, ASellPostShowsItsPhotosFieldsAndBlocksGrowingWithTheirText) {
    QX_TradeSellDetailController *screen = openSell(reply(sellPost(photoBase())));
    EXPECT_TRUE(ui::visibleTexts().contains("商品"));
    QX_TradeSellDetailView *view = screen->sellDetailView();
    ASSERT_TRUE(loaded(view));
    EXPECT_FALSE(loadingShown(screen));
    EXPECT_EQ(asked(kSellDetail).first().query, "userId=12&sellId=57");
    EXPECT_EQ(view->titleLabel()->text(), "九成新山地自行车");
    EXPECT_EQ(view->priceLabel()->text(), "￥12,345.5元");
    EXPECT_EQ(view->timeLabel()->text(), "09:05");
    EXPECT_EQ(view->viewsLabel()->text(), "浏览12次");
    EXPECT_EQ(plain(view->categoryLabel()), "类别：小家电");
    EXPECT_EQ(plain(view->qualityLabel()), "成色：9成新");
    EXPECT_EQ(plain(view->contactLabel()), "联系人：王同学");
    EXPECT_EQ(plain(view->schoolLabel()), "学校：西安交通大学");
    EXPECT_EQ(plain(view->addressLabel()), "地址：陕西省西安市碑林区咸宁西路28号");
    EXPECT_EQ(view->categoryLabel()->palette().color(QPalette::WindowText), QColor(0x66, 0x66, 0x66));
    EXPECT_EQ(ui::drawnText(view->categoryLabel()), "类别：小家电");

    // Geometry: the carousel, then the blocks 10 apart, the description's block grown.
    ASSERT_NE(view->carousel(), nullptr);
    EXPECT_EQ(view->carousel()->geometry(), QRect(0, 0, 375, 667 / 3 - 30));
    EXPECT_EQ(view->carousel()->imageURLStringsGroup(),
              QStringList({photoBase() + "photo-1.png", photoBase() + "photo-2.png"}));
    EXPECT_FALSE(view->carousel()->autoScroll());
    EXPECT_EQ(view->block1()->y(), view->carousel()->geometry().bottom() + 1 + 10);
    const int describeHeight = view->descriptionLabel()->height();
    EXPECT_GT(describeHeight, 60) << "four lines";
    EXPECT_EQ(view->block2()->height(), describeHeight + 80);
    EXPECT_EQ(view->block2()->y(), view->block1()->geometry().bottom() + 1 + 10);
    EXPECT_EQ(view->contactBlock()->y(), view->block2()->geometry().bottom() + 1 + 10);
    EXPECT_EQ(view->scrollView()->contentSize().height(), view->contactBlock()->geometry().bottom() + 1 + 10);
    QX_TradeImageButtons *bar = view->bottomButtons();
    EXPECT_EQ(bar->geometry(), QRect(0, 603 - 46, 375, 46));
    ASSERT_NE(bar->conButton(), nullptr);
    EXPECT_TRUE(bar->conButton()->isEnabled());
    EXPECT_EQ(bar->collButton()->text(), "收藏");
    EXPECT_EQ(bar->collButton()->titleAlignment(), Qt::AlignCenter);
    EXPECT_EQ(bar->collButton()->titleRect(), QRectF(186 * 0.25, 33, 186 * 0.5, 10));
    ASSERT_TRUE(ui::waitFor([&] { return !view->carousel()->currentImage().isNull(); }));
    ui::processEvents(6);
    EXPECT_FALSE(ui::screenshot("trade-sell-detail").isEmpty());

    // A tap on the photo opens them full screen at that photo.
    ASSERT_TRUE(ui::tap(view->carousel()));
    ui::spin();
    const QList<LTPhotoBrowser *> browsers = ui::findAll<LTPhotoBrowser>();
    ASSERT_EQ(browsers.size(), 1);
    EXPECT_EQ(browsers.first()->images(), view->carousel()->imageURLStringsGroup());
    EXPECT_EQ(browsers.first()->currentImageIndex(), 0);
    browsers.first()->close();
    ui::spin();
}

TEST_F(TradeDetailTest, FieldsReadAsTheirTablesSay) {
    const struct {
        const char *what;
        QJsonObject fields;
        QString price;
        QString time;
        QString category;
        QString contact;
    } cases[] = {
        {"800 of an earlier day", {{"price", "800"}, {"publishTime", "2016-03-01 09:05:00"}}, "￥800元", "2016-03-01",
         "类别：小家电", "联系人：王同学"},
        {"a category outside the table", {{"commodityCategory", "9"}}, "￥12,345.5元", "09:05", "类别：",
         "联系人：王同学"},
        {"no contact name", {{"realName", QJsonValue()}}, "￥12,345.5元", "09:05", "类别：小家电", "联系人：暂无"},
        {"an empty contact name", {{"realName", ""}}, "￥12,345.5元", "09:05", "类别：小家电", "联系人："},
        {"markup in the texts", {{"realName", "<b>王</b>"}, {"commodityName", "<img src=\"x.png\">车"}}, "￥12,345.5元",
         "09:05", "类别：小家电", "联系人：<b>王</b>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QJsonObject post = sellPost(photoBase());
        for (auto it = c.fields.begin(); it != c.fields.end(); ++it) {
            if (it.value().isNull()) {
                post.remove(it.key());
            } else {
                post.insert(it.key(), it.value());
            }
        }
        QX_TradeSellDetailController *screen = openSell(reply(post));
        QX_TradeSellDetailView *view = screen->sellDetailView();
        ASSERT_TRUE(loaded(view));
        EXPECT_EQ(view->priceLabel()->text(), c.price);
        EXPECT_EQ(view->timeLabel()->text(), c.time);
        EXPECT_EQ(plain(view->categoryLabel()), c.category);
        EXPECT_EQ(plain(view->contactLabel()), c.contact);
        EXPECT_EQ(view->titleLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(ui::drawnText(view->contactLabel()), c.contact) << "markup of the server shown as text";
        nav_->popViewController(false);
        ui::spin();
    }
}

TEST_F(TradeDetailTest, ARemovedPostSaysSoAndTheScreenClosesASecondLater) {
    for (const bool sell : {true, false}) {
        SCOPED_TRACE(sell);
        const QByteArray gone = R"({"status":0,"msg":"已下架"})";
        QX_BaseViewController *screen = sell ? static_cast<QX_BaseViewController *>(openSell(gone)) : openBuy(gone);
        ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("此商品已被删除或下架！"); }));
        EXPECT_FALSE(loadingShown(screen));
        Clock::advance(900);
        ui::spin();
        EXPECT_EQ(nav_->topViewController(), screen) << "not before the second";
        Clock::advance(200);
        ASSERT_TRUE(ui::waitFor([&] { return nav_->viewControllers().size() == 1; }, 5000, "closed"));
        noticeGone();
    }
}

TEST_F(TradeDetailTest, TheOwnPostShowsTheCollectButtonAloneWhateverTheOpenerSaid) {
    const struct {
        const char *what;
        QString publisher;
        bool openerSaysMine;
        bool contact;
    } cases[] = {
        {"own post, opener silent", "12", false, false},
        {"another's post, opener says mine", "57", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QJsonObject post = sellPost(photoBase());
        post.insert("accountId", c.publisher);
        server_.on(kTradeModule, kSellDetail, reply(post));
        auto *screen = new QX_TradeSellDetailController;
        screen->setSellId("57");
        screen->setIsMyTrade(c.openerSaysMine);
        nav_->pushViewController(screen, false);
        ASSERT_TRUE(loaded(screen->sellDetailView()));
        QX_TradeImageButtons *bar = screen->sellDetailView()->bottomButtons();
        EXPECT_EQ(bar->conButton() != nullptr, c.contact);
        if (!c.contact) {
            EXPECT_EQ(bar->collButton()->geometry(), QRect(0, 1, 375, 45));
            EXPECT_EQ(bar->collButton()->imageRect(), QRectF((375 - 26) / 2.0, 5, 26, 26));
            EXPECT_FALSE(ui::screenshot("trade-own-post-bar").isEmpty());
        } else {
            EXPECT_EQ(bar->collButton()->geometry(), QRect(186 + 2, 1, 186, 46));
        }
        nav_->popViewController(false);
        ui::spin();
    }
}

TEST_F(TradeDetailTest, AnAskToBuyPostShowsItsExpectedPriceDateAndATitleOverSeveralLines) {
    QX_TradeBuyDetailController *screen = openBuy(reply(buyPost()));
    QX_TradeBuyDetailView *view = screen->buyDetailView();
    ASSERT_TRUE(loaded(view));
    EXPECT_TRUE(ui::visibleTexts().contains("求购"));
    EXPECT_EQ(asked(kBuyDetail).first().query, "userId=12&buyId=12");
    EXPECT_EQ(plain(view->priceLabel()), "期望价格：￥1,500元");
    EXPECT_TRUE(view->priceLabel()->text().startsWith(
        "<span style=\"color:#666666; font-size:14px;\">期望价格：</span><span style=\"color:#ff505e;\">"))
        << view->priceLabel()->text().toStdString();
    EXPECT_EQ(view->timeLabel()->text(), "2026-03-09") << "the date, also today";
    EXPECT_EQ(plain(view->categoryLabel()), "类别：图书/音像") << "a code is shown by its name";
    const int titleHeight = view->titleLabel()->height();
    EXPECT_GT(titleHeight, 40) << "the title runs over several lines";
    EXPECT_EQ(view->block1()->height(), titleHeight + 75);
    EXPECT_GE(view->priceLabel()->y(), view->titleLabel()->geometry().bottom()) << "the price stays below the title";
    EXPECT_EQ(view->block2()->y(), view->block1()->geometry().bottom() + 1 + 10);
    EXPECT_EQ(view->contactBlock()->y(), view->block2()->geometry().bottom() + 1 + 10);
    EXPECT_EQ(view->scrollView()->contentSize().height(), view->contactBlock()->geometry().bottom() + 1 + 10);
    EXPECT_FALSE(ui::screenshot("trade-buy-detail").isEmpty());
}

// Long and markup-shaped texts of a post show as typed and whole: a 200-character description
// without a space wraps within the screen, a long address and school wrap in their block, and
// nothing on either detail screen is cut or runs over other text.
TEST_F(TradeDetailTest, LongTextsWrapWithinTheScreenAndMarkupStaysText) {
    const QString description = QString(200, QLatin1Char('x'));
    const QString address = QStringLiteral("陕西省西安市碑林区友谊西路127号西北工业大学友谊校区东门对面学生公寓十二号楼四单元五层五零三宿舍");
    QJsonObject buy = buyPost();
    buy["commodityDetails"] = description;
    buy["address"] = address;
    buy["realName"] = QStringLiteral("<b>李同学</b>");
    buy["school"] = QStringLiteral("<a href='x:y'>西北工业大学</a>");
    auto *screen = openBuy(reply(buy));
    QX_TradeBuyDetailView *view = screen->buyDetailView();
    ASSERT_TRUE(loaded(view));
    ui::spin();
    const QStringList lines = ui::drawnLines(view->descriptionLabel());
    EXPECT_GT(lines.size(), 3) << "the description wraps inside its one long word";
    EXPECT_EQ(lines.join(QString()), description);
    EXPECT_EQ(ui::drawnLines(view->addressLabel()).join(QString()), QStringLiteral("地址：") + address);
    EXPECT_EQ(ui::drawnText(view->contactLabel()), QStringLiteral("联系人：<b>李同学</b>"));
    EXPECT_EQ(ui::drawnText(view->schoolLabel()), QStringLiteral("学校：<a href='x:y'>西北工业大学</a>"));
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    EXPECT_FALSE(ui::screenshot("trade-buy-detail-long-texts").isEmpty());
    nav_->popViewController(false);
    ui::spin();

    QJsonObject sell = sellPost(photoBase());
    sell["commodityName"] = QString(10000, QChar(0x8f66));
    sell["introduce"] = description;
    sell["address"] = address;
    sell["quality"] = QStringLiteral("<i>9成新</i>");
    auto *sellScreen = openSell(reply(sell));
    ASSERT_TRUE(loaded(sellScreen->sellDetailView()));
    ui::spin();
    EXPECT_EQ(ui::drawnText(sellScreen->sellDetailView()->qualityLabel()), QStringLiteral("成色：<i>9成新</i>"));
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    EXPECT_FALSE(ui::screenshot("trade-sell-detail-long-texts").isEmpty());
}

// 收藏 and 联系 do nothing before a post has loaded; a load that fails says so, and the bar goes
// (there is no post to act on), on both details.
TEST_F(TradeDetailTest, TheBarActsOnlyOnALoadedPostAndAFailedLoadSaysSo) {
    gate_.hold("detail");
    server_.on(kTradeModule, kSellDetail, [this](const TestServer::Request &) {
        gate_.waitWhileHeld("detail");
        LoopbackServer::Reply out;
        out.status = 500;
        return out;
    });
    auto *screen = new QX_TradeSellDetailController;
    screen->setSellId("57");
    nav_->pushViewController(screen, false);
    ASSERT_TRUE(server_.waitForRequests(1));
    QX_TradeImageButtons *bar = screen->sellDetailView()->bottomButtons();
    EXPECT_TRUE(loadingShown(screen));
    bar->imageButtonClick(bar->collButton());
    bar->imageButtonClick(bar->conButton());
    gate_.release("detail");
    ASSERT_TRUE(ui::waitFor([&] { return !loadingShown(screen); }));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(server_.requests().size(), 1) << "only the detail";
    EXPECT_EQ(ui::visibleNotices(), QStringList{"数据请求失败！"});
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(nav_->topViewController(), screen);
    ui::screenshot("trade-sell-detail-failed");
    Clock::advance(3000);
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().isEmpty(); }));

    server_.on(kTradeModule, kBuyDetail, "<html>", 500);
    auto *buy = new QX_TradeBuyDetailController;
    buy->setBuyId("12");
    nav_->pushViewController(buy, false);
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("数据请求失败！"); }));
    EXPECT_FALSE(loadingShown(buy));
    EXPECT_FALSE(buy->buyDetailView()->bottomButtons()->isVisible());
}

// While the post is on its way the page says it is loading; a load that did not come (HTTP 500, a
// reply that is no JSON object) is not a blank page: the page says it failed, a tap asks again,
// and the post shows with its bar.
TEST_F(TradeDetailTest, APostThatDidNotComeSaysSoOnThePageAndATapAsksAgain) {
    for (const bool sell : {true, false}) {
        for (const ui::FailedReply &failure : ui::failedReplies()) {
            if (failure.refusal) {
                continue;  // a refused post is one the server removed: the screen closes
            }
            SCOPED_TRACE(std::string(sell ? "sell, " : "buy, ") + failure.what);
            server_.clearRequests();
            const QString endpoint = sell ? kSellDetail : kBuyDetail;
            gate_.hold("detail");
            server_.on(kTradeModule, endpoint, [this, failure](const TestServer::Request &) {
                gate_.waitWhileHeld("detail");
                LoopbackServer::Reply out;
                out.status = failure.http;
                out.body = failure.body;
                return out;
            });
            QX_TradeDetailController *screen = nullptr;
            QX_TradeDetailView *view = nullptr;
            if (sell) {
                auto *detail = new QX_TradeSellDetailController;
                detail->setSellId("57");
                screen = detail;
                nav_->pushViewController(detail, false);
                view = detail->sellDetailView();
            } else {
                auto *detail = new QX_TradeBuyDetailController;
                detail->setBuyId("12");
                screen = detail;
                nav_->pushViewController(detail, false);
                view = detail->buyDetailView();
            }
            ASSERT_TRUE(server_.waitForRequests(1));
            EXPECT_EQ(screen->detailState()->state(), QX_LoadStateView::State::Loading);
            EXPECT_TRUE(ui::visibleTexts().contains("正在加载..."));
            gate_.release("detail");
            ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("数据请求失败！"); }));
            QAbstractButton *retry = ui::shownPageFailure(screen->detailState());
            ASSERT_NE(retry, nullptr);
            ui::screenshot(sell ? "trade-sell-detail-failed-page" : "trade-buy-detail-failed-page");

            server_.on(kTradeModule, endpoint, sell ? reply(sellPost(photoBase())) : reply(buyPost()));
            ASSERT_TRUE(ui::tap(retry));
            ASSERT_TRUE(loaded(view));
            EXPECT_FALSE(screen->detailState()->isVisible());
            EXPECT_TRUE(view->bottomButtons()->isVisible());
            EXPECT_TRUE(ui::visibleTexts().contains(sell ? "九成新山地自行车" : buyPost().value("commodityName").toString()));
            EXPECT_EQ(server_.requests(kTradeModule, endpoint).size(), 2);
            nav_->popToRootViewController(false);
            noticeGone();
        }
    }
}

TEST_F(TradeDetailTest, RoutesOpenTheDetailsWithADecimalIdOnly) {
    const struct {
        QString address;
        QString opens;
        QString id;
    } cases[] = {
        {QX_TradeSellDetailController::routeFor("57"), "QX_TradeSellDetailController", "57"},
        {QX_TradeBuyDetailController::routeFor("12"), "QX_TradeBuyDetailController", "12"},
        {"app://com.brevanto.mobile.trade.ui.SellGoodsDetails#QX_TradeSellDetailController?sellId=57abc", "", ""},
        {"app://x#QX_TradeSellDetailController?sellId=57&isMyTrade=1", "", ""},
        {"app://x#QX_TradeBuyDetailController?buyId=../12", "", ""},
        {"app://x#QX_TradeRootViewController", "", ""},
        {"app://x#QX_TradeMyReleaseSellViewController?sellId=57", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        std::unique_ptr<QX_BaseViewController> screen(QX_AppRouteTable::screenForRouteAddress(c.address));
        EXPECT_EQ(screen ? QString::fromLatin1(screen->metaObject()->className()) : QString(), c.opens);
        if (auto *sell = qobject_cast<QX_TradeSellDetailController *>(screen.get())) {
            EXPECT_EQ(sell->sellId(), c.id);
            EXPECT_FALSE(sell->isMyTrade());
        }
        if (auto *buy = qobject_cast<QX_TradeBuyDetailController *>(screen.get())) {
            EXPECT_EQ(buy->buyId(), c.id);
        }
    }
    EXPECT_EQ(QX_TradeSellDetailController::routeFor("57"),
              "app://com.brevanto.mobile.trade.ui.SellGoodsDetails#QX_TradeSellDetailController?sellId=57");
    EXPECT_EQ(QX_TradeBuyDetailController::routeFor("12"),
              "app://com.brevanto.mobile.trade.ui.AskToBuyDetails#QX_TradeBuyDetailController?buyId=12");
}

// The collect road on both details: the id the uncollect names, the texts, the notifications,
// and the look and flag moving only with an accepted answer.
TEST_F(TradeDetailTest, CollectingAndUncollectingFollowTheAnswerTable) {
    struct Step {
        const char *what;
        const char *endpoint;        // the request the tap sends
        QByteArray answer;
        int http;
        QString collectionId;        // of a delcollection.json
        QString notice;
        QString buttonAfter;
        bool notified;
    };
    const struct {
        bool sell;
        QString loadedCollectId;
        QList<Step> steps;
    } scripts[] = {
        {true,
         "",
         {{"collect refused", "addcollection.json", R"({"status":0,"msg":"已收藏"})", 200, "", "收藏失败", "收藏", false},
          {"collect failed", "addcollection.json", "{}", 500, "", "收藏失败", "收藏", false},
          {"collect accepted", "addcollection.json", R"({"status":1,"msg":"88"})", 200, "", "收藏成功!", "取消收藏", true},
          {"uncollect failed", "delcollection.json", "{}", 500, "88", "收藏失败!", "取消收藏", false},
          {"uncollect refused", "delcollection.json", R"({"status":0,"msg":"不是你的"})", 200, "88", "收藏失败!",
           "取消收藏", false},
          {"uncollect accepted", "delcollection.json", R"({"status":1,"msg":"已取消收藏"})", 200, "88", "已取消收藏",
           "收藏", true}}},
        {true,
         "31",
         {{"uncollect of the loaded collection", "delcollection.json", R"({"status":1,"msg":"取消成功"})", 200, "31",
           "取消成功", "收藏", true}}},
        {false,
         "",
         {{"collect accepted, no id", "addcollection.json", R"({"status":1,"msg":""})", 200, "", "收藏成功", "取消收藏",
           true},
          {"uncollect with no id at all", "delcollection.json", R"({"status":0})", 200, "", "操作失败", "取消收藏",
           false},
          {"uncollect failed", "delcollection.json", "{}", 500, "", "操作失败", "取消收藏", false},
          {"uncollect accepted without words", "delcollection.json", R"({"status":1})", 200, "", "取消成功！", "收藏",
           true}}},
    };
    for (const auto &script : scripts) {
        SCOPED_TRACE(script.sell ? "sell" : "ask-to-buy");
        SCOPED_TRACE(script.loadedCollectId.toStdString());
        QX_TradeDetailView *view = nullptr;
        if (script.sell) {
            QJsonObject post = sellPost(photoBase());
            post.insert("collectId", script.loadedCollectId);
            view = openSell(reply(post))->sellDetailView();
        } else {
            view = openBuy(reply(buyPost()))->buyDetailView();
        }
        ASSERT_TRUE(loaded(view));
        QX_ImageButton *collect = view->bottomButtons()->collButton();
        EXPECT_EQ(collect->text(), script.loadedCollectId.isEmpty() ? "收藏" : "取消收藏");
        for (const Step &step : script.steps) {
            SCOPED_TRACE(step.what);
            server_.clearRequests();
            posted_.clear();
            server_.on(kTradeModule, step.endpoint, step.answer, step.http);
            ASSERT_TRUE(ui::tap(collect));
            ASSERT_TRUE(ui::waitFor([&] { return ui::visibleNotices().contains(step.notice); }));
            ASSERT_TRUE(server_.waitUntilAllArrived());
            const QList<TestServer::Request> changes =
                asked("addcollection.json") + asked("delcollection.json");
            ASSERT_EQ(changes.size(), 1);
            const TestServer::Request sent = changes.first();
            EXPECT_EQ(sent.endpoint, step.endpoint);
            if (QString::fromLatin1(step.endpoint) == "delcollection.json") {
                EXPECT_EQ(sent.form, (QList<QPair<QString, QString>>{{"collectionId", step.collectionId}}));
            } else {
                EXPECT_EQ(sent.form, (QList<QPair<QString, QString>>{{"userId", "12"},
                                                                     {"typeId", script.sell ? "1" : "2"},
                                                                     {"commodityId", script.sell ? "57" : "12"}}));
            }
            EXPECT_EQ(collect->text(), step.buttonAfter);
            EXPECT_EQ(view->isCollected(), step.buttonAfter == "取消收藏");
            EXPECT_EQ(view->bottomButtons()->collectImageName(),
                      step.buttonAfter == "取消收藏" ? "shoucang (2)" : "shoucang (1)");
            const QString notification = script.sell ? "reloadMySellData" : "reloadMyBuyData";
            EXPECT_EQ(posted_, step.notified ? QStringList{notification} : QStringList{});
            noticeGone();
        }
        nav_->popViewController(false);
        ui::spin();
    }
}

// 联系: the publisher's account is the user id + 100000; the card goes first, then the chat opens;
// a tap on the card opens the same post again through its route.
TEST_F(TradeDetailTest, ContactingThePublisherSendsThePostsCardAndItsRouteOpensThePost) {
    const struct {
        const char *what;
        bool sell;
        QJsonArray photos;
        QString title;
        QString description;
        QString image;
        QString url;
    } cases[] = {
        {"sell with photos", true,
         QJsonArray{QJsonObject{{"filePath", "http://p/1.png"}}, QJsonObject{{"filePath", "http://p/2.png"}}},
         "九成新山地自行车", "￥12345.5元", "http://p/1.png",
         "app://com.brevanto.mobile.trade.ui.SellGoodsDetails#QX_TradeSellDetailController?sellId=57"},
        {"sell without photos", true, QJsonArray{}, "九成新山地自行车", "￥12345.5元", "",
         "app://com.brevanto.mobile.trade.ui.SellGoodsDetails#QX_TradeSellDetailController?sellId=57"},
        {"ask-to-buy", false, {}, buyPost().value("commodityName").toString(), "期望价格:￥1500元",
         "", "app://com.brevanto.mobile.trade.ui.AskToBuyDetails#QX_TradeBuyDetailController?buyId=12"},
    };
    server_.on(kChatModule, "searchfriends.json",
               ok(QJsonObject{{"userId", "57"}, {"name", "王同学"}, {"isFriends", "0"}}));
    ASSERT_FALSE(service_->createAccount("100057", EMAccountRule::passwordForAccount("100057")));
    int sentBefore = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QX_TradeDetailController *screen = nullptr;
        QX_TradeDetailView *view = nullptr;
        if (c.sell) {
            QJsonObject post = sellPost(photoBase());
            post.insert("cimmodityImgList", c.photos);
            auto *sell = openSell(reply(post));
            screen = sell;
            view = sell->sellDetailView();
        } else {
            auto *buy = openBuy(reply(buyPost()));
            screen = buy;
            view = buy->buyDetailView();
        }
        ASSERT_TRUE(loaded(view));
        server_.clearRequests();
        ASSERT_TRUE(ui::tap(view->bottomButtons()->conButton()));
        ASSERT_TRUE(ui::waitFor([&] { return openedChat() != nullptr; }, 5000, "the chat"));
        EXPECT_FALSE(loadingShown(screen));
        const QList<TestServer::Request> lookUps = server_.requests(kChatModule, "searchfriends.json");
        ASSERT_EQ(lookUps.size(), 1);
        EXPECT_EQ(lookUps.first().queryValue("searchValue"), "100057");
        EXPECT_EQ(lookUps.first().queryValue("userId"), "12");
        settle();
        const QList<EMMessagePtr> sent = stored("100057");
        ASSERT_EQ(sent.size(), sentBefore + 1) << "one card per tap";
        sentBefore = int(sent.size());
        const QVariantMap card = sent.last()->ext.value("fmt@fmt").toList().value(0).toMap();
        EXPECT_EQ(card.value("title").toString(), c.title);
        EXPECT_EQ(card.value("description").toString(), c.description);
        EXPECT_EQ(card.value("imgUrl").toString(),
                  c.sell ? c.image : server_.baseUrl() + "/lomira-mobile2/upload/brevantohomepage/iconwanted.png");
        EXPECT_EQ(card.value("url").toString(), c.url);
        if (!c.sell) {
            EXPECT_FALSE(ui::screenshot("trade-chat-card").isEmpty());
        }

        // The card's route opens the same post.
        server_.clearRequests();
        QX_EMChatMessageController *chat = openedChat();
        chat->_messageCellClicked(sent.last(), nullptr);
        ui::spin();
        ViewController *top = nav_->topViewController();
        if (c.sell) {
            auto *again = qobject_cast<QX_TradeSellDetailController *>(top);
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(again->sellId(), "57");
        } else {
            auto *again = qobject_cast<QX_TradeBuyDetailController *>(top);
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(again->buyId(), "12");
        }
        ASSERT_TRUE(ui::waitFor([&] { return asked(c.sell ? kSellDetail : kBuyDetail).size() == 1; }));
        nav_->popToRootViewController(false);
        ui::spin();
    }
}

// No chat and no card for a publisher without an account: no id, "0", or a system account.
TEST_F(TradeDetailTest, APublisherWithoutAnAccountCannotBeContacted) {
    for (const QString &publisher : {QStringLiteral(""), QStringLiteral("0"), QStringLiteral("100"),
                                     QStringLiteral("-57"), QStringLiteral("57x")}) {
        SCOPED_TRACE(publisher.toStdString());
        QJsonObject post = sellPost(photoBase());
        post.insert("accountId", publisher);
        QX_TradeSellDetailController *screen = openSell(reply(post));
        ASSERT_TRUE(loaded(screen->sellDetailView()));
        QX_TradeImageButtons *bar = screen->sellDetailView()->bottomButtons();
        ASSERT_NE(bar->conButton(), nullptr);
        EXPECT_FALSE(bar->conButton()->isEnabled());
        server_.clearRequests();
        bar->imageButtonClick(bar->conButton());
        ASSERT_TRUE(server_.waitUntilAllArrived());
        EXPECT_TRUE(server_.requests(kChatModule, "searchfriends.json").isEmpty());
        EXPECT_EQ(nav_->topViewController(), screen);
        EXPECT_FALSE(loadingShown(screen));
        nav_->popViewController(false);
        ui::spin();
    }
    settle();
    EXPECT_TRUE(stored(kSystem).isEmpty());
    EXPECT_TRUE(stored("100100").isEmpty());
}

TEST_F(TradeDetailTest, AFailedLookUpSaysSoAndOpensNoChat) {
    server_.on(kChatModule, "searchfriends.json", QByteArray(R"({"status":0,"msg":"查无此人"})"));
    QX_TradeSellDetailController *screen = openSell(reply(sellPost(photoBase())));
    ASSERT_TRUE(loaded(screen->sellDetailView()));
    ASSERT_TRUE(ui::tap(screen->sellDetailView()->bottomButtons()->conButton()));
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("数据请求失败！"); }));
    EXPECT_FALSE(loadingShown(screen));
    EXPECT_EQ(nav_->topViewController(), screen);
    settle();
    EXPECT_TRUE(stored("100057").isEmpty());
}

// Detail replies of the wrong shape end in the removed-post text or an empty screen; none crashes.
TEST_F(TradeDetailTest, BadDetailRepliesEndInTheirTextOrAnEmptyScreen) {
    const struct {
        const char *what;
        QByteArray body;
        int http;
        bool gone;
        QString title;
    } cases[] = {
        {"status as text", R"({"status":"1","data":{"commodityName":"台灯"}})", 200, false, "台灯"},
        {"data a list", R"({"status":1,"data":[1,2]})", 200, false, ""},
        {"numbers for texts", R"({"status":1,"data":{"commodityName":5,"price":800,"cimmodityImgList":[7,null]}})", 200,
         false, "5"},
        {"photos an object", R"({"status":1,"data":{"cimmodityImgList":{"filePath":"x"}}})", 200, false, ""},
        {"an error status", R"({"status":-1,"msg":"error"})", 200, true, ""},
        {"no status", R"({"data":{"commodityName":"x"}})", 200, true, ""},
        {"HTTP 500", "{}", 500, false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        server_.on(kTradeModule, kSellDetail, c.body, c.http);
        auto *screen = new QX_TradeSellDetailController;
        screen->setSellId("57");
        nav_->pushViewController(screen, false);
        ASSERT_TRUE(server_.waitUntilAllArrived());
        ASSERT_TRUE(ui::waitFor([&] { return !loadingShown(screen); }));
        if (c.gone) {
            ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("此商品已被删除或下架！"); }));
            Clock::advance(1100);
            ASSERT_TRUE(ui::waitFor([&] { return nav_->viewControllers().size() == 1; }));
            noticeGone();
        } else {
            EXPECT_EQ(screen->sellDetailView()->titleLabel()->text(), c.title);
            nav_->popViewController(false);
        }
        ui::spin();
        server_.clearRequests();
    }
}

}  // namespace
