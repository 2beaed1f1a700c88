// The launcher tab's root: the advert request and its bad replies, the carousel on the project's
// clock, the area buttons and what they open, and what an advert tap opens.

#include "TextFit.h"
#include "LauncherFixture.h"

#include "app/QX_AppRoutes.h"
#include "cooperation/QX_CooperListController.h"
#include "core/QX_AppRouteTable.h"
#include "jobs/QX_FindJobViewController.h"
#include "launcher/QX_DirectRootController.h"
#include "platform/web/WebView.h"
#include "launcher/QX_DirectRootServer.h"
#include "launcher/QX_DirectWebViewController.h"
#include "launcher/QX_VellicordController.h"
#include "platform/ui/AdvertCarouselView.h"
#include "platform/ui/LoadingView.h"
#include "trade/detail/QX_TradeSellDetailController.h"
#include "trade/home/QX_TradeRootViewController.h"
#include "training/QX_FindTrainMainViewController.h"
#include "uikit/QX_ImageButton.h"

#include <QJsonArray>
#include <QLabel>

namespace {

using namespace launchertest;

const QString kAdverts = QStringLiteral("queryadvertisement.json");

// A screen adverts may open in these tests, with one allowed key.
class RouteProbeScreen final : public QX_BaseViewController {
    Q_OBJECT
    Q_PROPERTY(QString sellId MEMBER sellId)
public:
    QString sellId;
};

class DirectRootTest : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        QX_AppRouteTable::registerRoute(
            "RouteProbeScreen",
            {[] { return new RouteProbeScreen; }, {{"sellId", QX_AppRouteTable::ParameterType::Decimal}}});
    }
    void TearDown() override {
        QX_AppRouteTable::unregisterRoute("RouteProbeScreen");
        LauncherTest::TearDown();
    }

    // Serves the pictures in the given colours and answers the advert list with them and `links`.
    void answerAdverts(const QList<QColor> &colours, const QStringList &links = {}) {
        QJsonArray list;
        for (int i = 0; i < colours.size(); ++i) {
            const QString picture = QStringLiteral("ad%1.png").arg(i);
            server_.onFile(kEntryModule, picture, png(colours.at(i)), {}, "image/png");
            list.append(QJsonObject{{"adCode", QString::number(i)},
                                    {"picPath", server_.moduleUrl(kEntryModule) + picture},
                                    {"linkUrl", i < links.size() ? links.at(i) : QString()},
                                    {"sort", i}});
        }
        server_.on(kEntryModule, kAdverts, QJsonObject{{"status", 1}, {"data", list}});
    }

    QX_DirectRootController *showRoot() {
        root_ = new QX_DirectRootController;
        show(root_);
        return root_;
    }
    bool waitForAdverts() {
        const bool arrived = ui::waitFor([&] { return !server_.requests(kEntryModule, kAdverts).isEmpty(); },
                                         5000, "advert request");
        ui::waitFor([this] { return !root_->viewDataLoading() || !root_->viewDataLoading()->isAnimating(); }, 5000,
                    "loading view hidden");
        ui::spin();
        return arrived;
    }
    [[nodiscard]] AdvertCarouselView *carousel() const { return root_->directRootView()->topScrollView(); }
    // The centre colour of the picture the carousel shows now.
    [[nodiscard]] QColor shownColour() const {
        const QImage image = carousel()->currentImage().toImage();
        return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
    }
    bool waitForColour(QColor colour) {
        return ui::waitFor([&] { return shownColour() == colour; }, 5000, colour.name());
    }
    [[nodiscard]] QStringList stackClasses() const {
        QStringList names;
        for (ViewController *screen : nav_->viewControllers()) {
            names << QString::fromLatin1(screen->metaObject()->className());
        }
        return names;
    }

    QX_DirectRootController *root_ = nullptr;
};

// Three adverts: one GET of the entry module, no title bar, the pictures in reply order, a new
// page every 3 seconds and back to the first after the last; showing the tab again asks nothing.
TEST_F(DirectRootTest, AdvertsTurnEveryThreeSecondsAndLoadOncePerScreenLife) {
    answerAdverts({Qt::red, Qt::green, Qt::blue});
    showRoot();
    ASSERT_TRUE(waitForAdverts());
    const auto sent = server_.requests(kEntryModule, kAdverts);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().method, "GET");
    EXPECT_TRUE(sent.first().enciphered);
    EXPECT_EQ(sent.first().query, QString());
    EXPECT_FALSE(ui::visibleTexts().contains("直通"));

    EXPECT_EQ(carousel()->geometry(), QRect(0, 0, 375, 192));
    EXPECT_EQ(carousel()->pageCount(), 3);
    EXPECT_TRUE(carousel()->isAutoScrolling());
    ASSERT_TRUE(waitForColour(Qt::red));
    EXPECT_FALSE(ui::screenshot("launcher_adverts").isEmpty());
    // The first of three dots, centred at the bottom, in the current page's blue.
    const QImage shot = carousel()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(172, 178), QColor(52, 141, 254));
    EXPECT_EQ(shot.pixelColor(187, 178).red(), 255);
    // The picture of the first page fills the rest.
    EXPECT_EQ(shot.pixelColor(20, 20), QColor(Qt::red));
    Clock::advance(2900);
    EXPECT_EQ(carousel()->currentPage(), 0);
    Clock::advance(100);
    EXPECT_EQ(carousel()->currentPage(), 1);
    ASSERT_TRUE(waitForColour(Qt::green));
    Clock::advance(3000);
    EXPECT_EQ(carousel()->currentPage(), 2);
    Clock::advance(3000);
    EXPECT_EQ(carousel()->currentPage(), 0);
    ASSERT_TRUE(waitForColour(Qt::red));
    EXPECT_EQ(root_->directRootView()->advertisementArray().size(), 3);
    EXPECT_EQ(root_->directRootView()->advertisementArray().at(1).adCode, "1");

    tabs_->setSelectedIndex(1);
    ui::spin();
    tabs_->setSelectedIndex(0);
    ui::spin();
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(server_.requests(kEntryModule, kAdverts).size(), 1);
}

// One advert: one page, no looping and no turning; a tap opens its link.
TEST_F(DirectRootTest, OneAdvertStandsStillAndOpensItsLink) {
    answerAdverts({Qt::red}, {server_.moduleUrl("web") + "one.html"});
    showRoot();
    ASSERT_TRUE(waitForAdverts());
    EXPECT_EQ(carousel()->pageCount(), 1);
    EXPECT_FALSE(carousel()->isAutoScrolling());
    EXPECT_FALSE(carousel()->infiniteLoop());
    Clock::advance(10000);
    EXPECT_EQ(carousel()->currentPage(), 0);
    ASSERT_TRUE(ui::tap(carousel()));
    ASSERT_TRUE(ui::waitFor([&] { return nav_->viewControllers().size() == 2; }, 5000, "web page pushed"));
    auto *web = qobject_cast<QX_DirectWebViewController *>(nav_->topViewController());
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->webViewUrl(), server_.moduleUrl("web") + "one.html");
}

// What an advert tap opens, by its link: nothing for a blank link, the web page for a web
// address, a route's screen only when the route table knows it and its keys, both for a link
// with both.
TEST_F(DirectRootTest, AdvertTapOpensByLink) {
    struct Case {
        const char *what;
        QString link;
        QStringList pushed;
        QString sellId;
    };
    const QString root = "QX_DirectRootController";
    const QList<Case> cases{
        {"blank", "", {root}, {}},
        {"spaces", "   ", {root}, {}},
        {"web address", "https://example.org/a.html", {root, "QX_DirectWebViewController"}, {}},
        {"web address holding app without a route", "http://example.org/apps/a.html",
         {root, "QX_DirectWebViewController"}, {}},
        {"known route", "app://sell#RouteProbeScreen?sellId=7", {root, "RouteProbeScreen"}, "7"},
        {"unknown screen", "app://sell#QX_NoSuchScreen?sellId=7", {root}, {}},
        {"known screen, unknown key", "app://sell#RouteProbeScreen?password=1", {root}, {}},
        {"known screen, id not digits", "app://sell#RouteProbeScreen?sellId=7;drop", {root}, {}},
        {"web address and route", "http://example.org/app#RouteProbeScreen?sellId=12",
         {root, "QX_DirectWebViewController", "RouteProbeScreen"}, "12"},
    };
    answerAdverts({Qt::red});
    showRoot();
    ASSERT_TRUE(waitForAdverts());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        root_->directRootViewScrollDidSelect(c.link);
        ui::spin();
        EXPECT_EQ(stackClasses(), c.pushed);
        if (auto *probe = qobject_cast<RouteProbeScreen *>(nav_->topViewController())) {
            EXPECT_EQ(probe->sellId, c.sellId);
        }
        nav_->popToRootViewController(false);
        ui::spin();
    }
}

// The sample advert of the development run that leads to a sell post opens that post's detail,
// through the route the app registers at start.
TEST_F(DirectRootTest, TheSampleTradeAdvertOpensItsSellPost) {
    QX_AppRoutes::registerAll();
    answerAdverts({Qt::red});
    showRoot();
    ASSERT_TRUE(waitForAdverts());
    root_->directRootViewScrollDidSelect(QStringLiteral("app://brevanto#QX_TradeSellDetailController?sellId=7"));
    ui::spin();
    auto *detail = qobject_cast<QX_TradeSellDetailController *>(nav_->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->sellId(), "7");
}

// The five area buttons: four in the first row below the carousel, the fifth starting the
// second; each opens a fresh screen of its area; other tags open nothing.
TEST_F(DirectRootTest, AreaButtonsStandInTwoRowsAndOpenTheirAreas) {
    // Located, so the job search home opens alone (without a place it asks for one first).
    session_->locModel.provinceStr = QStringLiteral("陕西省");
    answerAdverts({});
    showRoot();
    ASSERT_TRUE(waitForAdverts());
    // The trade home and the training entry show the located province on their city buttons.
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    session_->locModel.provinceStr = QStringLiteral("陕西省");
    struct Case {
        int tag;
        QRect frame;
        const char *title;
        const char *opens;
        const char *shows;
    };
    for (const Case &c : {Case{100, QRect(27, 219, 60, 80), "自贸区", "QX_TradeRootViewController", "陕西省"},
                          Case{101, QRect(114, 219, 60, 80), "找工作", "QX_FindJobViewController", "找工作"},
                          Case{102, QRect(201, 219, 60, 80), "找培训", "QX_FindTrainMainViewController", "陕西省"},
                          Case{103, QRect(288, 219, 60, 80), "找合作", "QX_CooperListController", "技术合作"},
                          Case{104, QRect(27, 309, 60, 80), "Vellicord", "QX_VellicordController", "Vellicord"}}) {
        SCOPED_TRACE(c.title);
        QX_ImageButton *button = root_->directRootView()->leadButton(c.tag);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->geometry(), c.frame);
        EXPECT_EQ(button->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(button->property("tag").toInt(), c.tag);
        EXPECT_FALSE(button->icon().isNull() && button->imageRect().isEmpty());
        ASSERT_TRUE(ui::tap(button));
        ASSERT_TRUE(ui::waitFor([&] { return nav_->viewControllers().size() == 2; }, 5000, "pushed"));
        EXPECT_EQ(QString::fromLatin1(nav_->topViewController()->metaObject()->className()), c.opens);
        if (c.tag == 104) {
            // The college app has no title bar of its own: its page fills the screen.
            auto *host = qobject_cast<QX_VellicordController *>(nav_->topViewController());
            ASSERT_TRUE(host);
            EXPECT_TRUE(host->vellicordWebView()->isVisible());
        } else {
            EXPECT_TRUE(ui::visibleTexts().contains(QString::fromUtf8(c.shows)));
        }
        nav_->popToRootViewController(false);
        ui::spin();
    }
    for (int tag : {99, 105, 0}) {
        root_->directRootViewLeadButtonDidSelect(tag);
    }
    ui::spin();
    EXPECT_EQ(nav_->viewControllers().size(), 1);
}

// On every phone four area buttons stand in the first row, spread evenly, and the fifth starts the
// second row, all inside the window.
TEST_F(DirectRootTest, TheAreaButtonsStandInTwoRowsOnEveryPhone) {
    answerAdverts({});
    const struct {
        QSize phone;
        int xs[4];
    } cases[] = {{QSize(320, 480), {16, 92, 168, 244}},
                 {QSize(375, 667), {27, 114, 201, 288}},
                 {QSize(414, 736), {35, 130, 224, 319}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.phone.width());
        ui::setPhoneSize(c.phone);
        showRoot();
        ASSERT_TRUE(waitForAdverts());
        const QX_ImageButton *first = root_->directRootView()->leadButton(100);
        ASSERT_NE(first, nullptr);
        for (int i = 0; i < 4; ++i) {
            const QRect place = ui::rectInWindow(root_->directRootView()->leadButton(100 + i));
            EXPECT_EQ(place.topLeft(), QPoint(c.xs[i], ui::rectInWindow(first).top())) << i;
        }
        const QRect fifth = ui::rectInWindow(root_->directRootView()->leadButton(104));
        EXPECT_EQ(fifth.left(), c.xs[0]) << "the fifth starts the second row";
        EXPECT_EQ(fifth.top(), ui::rectInWindow(first).top() + 90);
        EXPECT_EQ(ui::textFitProblems(), QStringList());
        delete window_;
        window_ = nullptr;
        ui::spin();
    }
}

// No adverts, and replies of the wrong shape: the placeholder, no turning and a tap that opens
// nothing; a failed request or a reply that is no object shows "数据请求失败！".
TEST_F(DirectRootTest, BadAdvertRepliesShowThePlaceholderOrTheFailureText) {
    struct Case {
        const char *what;
        QByteArray body;
        int httpStatus;
        int pages;
        QString notice;
    };
    const QString failed = QStringLiteral("数据请求失败！");
    const QList<Case> cases{
        {"empty list", R"({"status":1,"data":[]})", 200, 0, {}},
        {"no data", R"({"status":1})", 200, 0, {}},
        {"data an object", R"({"status":1,"data":{"picPath":"x"}})", 200, 0, {}},
        {"data a text", R"({"status":1,"data":"none"})", 200, 0, {}},
        {"error status keeps the list", R"({"status":0,"data":[{"linkUrl":"x"}]})", 200, 1, {}},
        {"status as text", R"({"status":"1","data":[{"picPath":5,"linkUrl":null}]})", 200, 1, {}},
        {"fields missing", R"({"status":1,"data":[{}, 3]})", 200, 2, {}},
        {"reply a list", R"([1,2])", 200, 0, failed},
        {"not JSON", "<html>", 200, 0, failed},
        {"HTTP 500", R"({"status":1,"data":[]})", 500, 0, failed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        server_.clearRequests();
        server_.on(kEntryModule, kAdverts, c.body, c.httpStatus);
        showRoot();
        ASSERT_TRUE(waitForAdverts());
        if (!c.notice.isEmpty()) {
            EXPECT_TRUE(ui::waitFor([&] { return ui::visibleNotices().contains(c.notice); }, 5000, "notice"));
        } else {
            ASSERT_TRUE(server_.waitUntilAllArrived());
            EXPECT_TRUE(ui::visibleNotices().isEmpty());
        }
        EXPECT_EQ(carousel()->pageCount(), c.pages);
        EXPECT_EQ(carousel()->isAutoScrolling(), c.pages >= 2);
        EXPECT_FALSE(carousel()->currentImage().isNull());
        if (c.pages == 0) {
            ASSERT_TRUE(ui::tap(carousel()));
            ui::spin();
            EXPECT_EQ(nav_->viewControllers().size(), 1);
        }
        delete window_;
        window_ = nullptr;
        Clock::advance(2100);
        ui::spin();
    }
}

// The service: adverts in reply order with the three fields; other keys ignored.
TEST(DirectRootServer, AdvertsFromReplyByKey) {
    const auto adverts = QX_DirectRootServer::advertsFromReply(QJsonObject{
        {"data", QJsonArray{QJsonObject{{"adCode", "A1"}, {"picPath", "http://h/p.png"}, {"linkUrl", "app://x"},
                                        {"title", "t"}},
                            QJsonObject{{"adCode", 2}}}}});
    ASSERT_EQ(adverts.size(), 2);
    EXPECT_EQ(adverts.at(0).adCode, "A1");
    EXPECT_EQ(adverts.at(0).picPath, "http://h/p.png");
    EXPECT_EQ(adverts.at(0).linkUrl, "app://x");
    EXPECT_EQ(adverts.at(1).adCode, "2");
    EXPECT_TRUE(adverts.at(1).linkUrl.isEmpty());
}

}  // namespace

#include "DirectRoot_test.moc"
