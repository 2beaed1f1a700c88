// The college web app host: the user's data handed to each college page (a quote in the city
// name stays inside the string), the page's "openPage" and "call" made from page script, the
// "openPage" table, no functions for a foreign page (also one loaded after a college page), the
// page told after a tutor submission, and the back bar after the network drops.

#include "LauncherFixture.h"

#include "chat/QX_EMChatMessageController.h"
#include "im/QX_ContactRoad.h"
#include "jobs/QX_FindJobEditMyResumeController.h"
#include "launcher/QX_VellicordController.h"
#include "platform/web/WebView.h"
#include "support/ScriptedReachability.h"
#include "tools/devserver/lib/DevPaths.h"

#include <QFile>
#include <QJsonDocument>
#include <QPushButton>
#include <QTcpServer>
#include <QUrlQuery>

namespace vellicordtest {

using namespace launchertest;

const QString kCollege = QStringLiteral("lomira-vellicord-homepage");
const QString kHr = QStringLiteral("lomira-hr-mobile2");
const QString kChat = QStringLiteral("lomira-chat-mobile2");

const QByteArray kCollegePage = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>college</title>
<script>
var got = [];
var fresh = [];
function userInfoFromNative(text) { got.push(text); }
function isFreshData(text) { fresh.push(text); }
</script></head><body>
<a id="away" href="../web/foreign.html">away</a><a id="next" href="second.html">next</a></body></html>
)HTML";

class VellicordHostTest : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        ASSERT_TRUE(QX_ModuleTable::write({{kCollege, server_.moduleUrl(kCollege)},
                                           {kHr, server_.moduleUrl(kHr)},
                                           {kChat, server_.moduleUrl(kChat)}}));
        server_.on(kCollege, "index.html", kCollegePage, 200, "text/html");
        server_.on(kCollege, "second.html", kCollegePage, 200, "text/html");
        server_.on("web", "foreign.html", kCollegePage, 200, "text/html");
        server_.on(kHr, "queryownresume.json", QJsonObject{{"status", 1}, {"data", QJsonObject{}}});
    }
    void TearDown() override {
        QX_ContactRoad::setChatEntry({});
        LauncherTest::TearDown();
    }

    QX_VellicordController *openHost() {
        auto *root = new ViewController;
        show(root);
        auto *host = new QX_VellicordController;
        nav_->pushViewController(host, false);
        ui::spin();
        return host;
    }
    bool waitForPage(QX_VellicordController *host, const QString &path, int calls) {
        return ui::waitUntil([&] {
            WebView *view = host->vellicordWebView();
            return view->url().path().endsWith(path) && !view->isLoading() &&
                   evaluate(view, "typeof got === 'undefined' ? -1 : got.length") == QString::number(calls);
        }, 30000);
    }
    static QString evaluate(WebView *view, const QString &script) {
        QString result;
        bool done = false;
        view->evaluateJavaScript(script, [&](const QVariant &value) {
            result = value.toString();
            done = true;
        });
        // The page's renderer is a process of its own, which a loaded machine may leave waiting as
        // long as a page's load: the same limit.
        EXPECT_TRUE(ui::waitUntil([&] { return done; }, 30000)) << script.toStdString();
        return result;
    }
};

TEST_F(VellicordHostTest, TheUserDataIsOneLineOfSixTexts) {
    const QJsonObject object =
        QJsonDocument::fromJson(QX_VellicordController::userInfoJson("25", "", "").toUtf8()).object();
    EXPECT_EQ(object, (QJsonObject{{"userId", "25"}, {"cityCode", ""}, {"cityName", ""}, {"treadCode", ""},
                                   {"treadName", ""}, {"platform", "2"}}));
    EXPECT_FALSE(QX_VellicordController::userInfoJson("25", "6101", "西安").contains('\n'));
}

TEST_F(VellicordHostTest, OpenPageArgumentsTable) {
    const struct {
        const char *argument;
        int type;  // 0: refused
        int chatType;
    } cases[] = {
        {R"({"type":3,"guideId":"12"})", 3, 0},
        {R"({"type":"3","guideId":"12"})", 3, 0},
        {R"({"type":3,"guideId":"12;drop"})", 0, 0},
        {R"({"type":3})", 0, 0},
        {R"({"type":2})", 2, 0},
        {R"({"type":1,"chatType":1,"accountId":"10002","realName":"李娜"})", 1, 1},
        {R"({"type":1,"chatType":1,"accountId":"../x"})", 0, 0},
        {R"({"type":1,"chatType":7,"accountId":"10002"})", 0, 0},
        {R"({"type":1,"chatType":2,"accountId":"10001","circleId":"1","easemobGroupId":"1000000000001"})", 1, 2},
        {R"({"type":1,"chatType":2,"accountId":"10001","circleId":"1"})", 0, 0},
        {R"({"type":4})", 0, 0},
        {R"({"type":2.5})", 0, 0},
        {R"({"type":1e108,"chatType":2})", 0, 0},
        {R"({"type":4294967298})", 0, 0},
        {R"({"type":1,"chatType":4294967297,"accountId":"10002"})", 0, 0},
        {R"([1,2])", 0, 0},
        {"not json", 0, 0},
        {"", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.argument);
        const auto page = QX_VellicordController::parseOpenPage(QString::fromUtf8(c.argument));
        EXPECT_EQ(page ? page->type : 0, c.type);
        EXPECT_EQ(page ? page->chatType : 0, c.chatType);
    }
}

TEST_F(VellicordHostTest, TheCollegePageGetsItsDataAndFunctionsAndOpensATutorForm) {
    session_->locModel.cityStr = "西'安";
    QX_VellicordController *host = openHost();
    EXPECT_EQ(host->vellicordWebView()->geometry(), QRect(0, 20, 375, 647));
    ASSERT_TRUE(waitForPage(host, "index.html", 1));
    const QJsonObject got = QJsonDocument::fromJson(evaluate(host->vellicordWebView(), "got[0]").toUtf8()).object();
    EXPECT_EQ(got.value("cityName").toString(), "西'安");
    EXPECT_EQ(got.value("userId").toString(), "25");
    EXPECT_EQ(evaluate(host->vellicordWebView(), "typeof openPage + typeof call"), "functionfunction");

    evaluate(host->vellicordWebView(), R"(openPage('{"type":3,"guideId":"12"}'))");
    ASSERT_TRUE(ui::waitFor([&] { return nav_->viewControllers().size() == 3; }, 10000, "tutor form"));
    auto *editor = qobject_cast<QX_FindJobEditMyResumeController *>(nav_->viewControllers().last());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->editType, 2);
    EXPECT_EQ(editor->guideId, "12");
    nav_->popViewController(false);
    ui::spin();

    host->studentApplySuccess();
    ASSERT_TRUE(ui::waitUntil([&] { return evaluate(host->vellicordWebView(), "fresh.length") == "1"; }, 30000));
    EXPECT_EQ(QJsonDocument::fromJson(evaluate(host->vellicordWebView(), "fresh[0]").toUtf8()).object(),
              (QJsonObject{{"isfresh", "2"}}));

    // A second college page gets them again.
    evaluate(host->vellicordWebView(), "document.getElementById('next').click()");
    ASSERT_TRUE(waitForPage(host, "second.html", 1));
    // "call" closes the host, page and all: it runs after this evaluation has answered (the answer
    // of a script that closed its own page may never come).
    EXPECT_EQ(evaluate(host->vellicordWebView(), "setTimeout(call, 0), 1"), "1");
    ASSERT_TRUE(ui::waitFor([&] { return nav_->viewControllers().size() == 1; }, 10000, "host closed"));
}

// "openPage" as the college page calls it: each argument opens its screen on top of the host, or
// nothing. Every refused call is followed by a tutor resume call, whose editor on top (and nothing
// else) shows that the refused call has been handled.
TEST_F(VellicordHostTest, OpenPageFromThePageOpensItsScreenOrNothing) {
    QX_EMChatMessageController::installContactRoad();
    server_.on(kChat, "searchfriends.json", QJsonObject{{"status", 0}, {"msg", "查无此人"}});
    QX_VellicordController *host = openHost();
    ASSERT_TRUE(waitForPage(host, "index.html", 1));
    WebView *view = host->vellicordWebView();
    const auto callFromPage = [&](const char *argument) {
        evaluate(view, QStringLiteral("openPage('%1'), 1").arg(QString::fromUtf8(argument)));
    };
    const auto opened = [&]() -> ViewController * {
        if (!ui::waitFor([&] { return nav_->viewControllers().size() >= 3; }, 10000, "a screen on the host")) {
            return nullptr;
        }
        ui::spin();
        EXPECT_EQ(nav_->viewControllers().size(), 3) << "one screen";
        return nav_->viewControllers().last();
    };
    const auto backToHost = [&] {
        nav_->popToViewController(host, false);
        ui::spin();
    };

    struct Editor {
        const char *argument;
        qint64 mode;
        QString guideId;
    };
    for (const Editor &c : {Editor{R"({"type":2})", 1, ""}, Editor{R"({"type":3,"guideId":"12"})", 2, "12"},
                            Editor{R"({"type":"3","guideId":"31"})", 2, "31"}}) {
        SCOPED_TRACE(c.argument);
        callFromPage(c.argument);
        auto *editor = qobject_cast<QX_FindJobEditMyResumeController *>(opened());
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->editType, c.mode);
        EXPECT_EQ(editor->guideId, c.guideId);
        backToHost();
    }

    struct Circle {
        const char *argument;
        quint64 circleMode;
    };
    for (const Circle &c :
         {Circle{R"({"type":1,"chatType":2,"accountId":"25","realName":"读书会","circleId":"7","easemobGroupId":"1000000000007"})", 2},
          Circle{R"({"type":1,"chatType":"2","accountId":"10001","realName":"读书会","circleId":"7","easemobGroupId":"1000000000007"})", 3}}) {
        SCOPED_TRACE(c.argument);
        callFromPage(c.argument);
        auto *chat = qobject_cast<QX_EMChatMessageController *>(opened());
        ASSERT_TRUE(chat);
        EXPECT_TRUE(chat->isCircleChat());
        EXPECT_EQ(chat->groupId, "7");
        EXPECT_EQ(chat->IMGroupId, "1000000000007");
        EXPECT_TRUE(chat->chatOtherPart);
        EXPECT_EQ(chat->groupViewType, c.circleMode);
        backToHost();
    }

    for (const char *refused : {"not json", R"([2])", R"({"type":4})", R"({"type":"2x"})", R"({"type":3})",
                                R"({"type":3,"guideId":"12;drop"})", R"({"type":1,"chatType":1,"accountId":"../x"})",
                                R"({"type":1,"chatType":1,"accountId":"-5"})", R"({"type":1,"chatType":9,"accountId":"10002"})",
                                R"({"type":1,"chatType":2,"accountId":"10001","circleId":"x","easemobGroupId":"1000000000007"})"}) {
        SCOPED_TRACE(refused);
        callFromPage(refused);
        callFromPage(R"({"type":2})");
        auto *editor = qobject_cast<QX_FindJobEditMyResumeController *>(opened());
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->editType, 1);
        backToHost();
    }
    EXPECT_TRUE(server_.requests(kChat, "searchfriends.json").isEmpty());

    // A person is looked up by account id + 100000; a refused look-up says so and the host stays.
    callFromPage(R"({"type":1,"chatType":1,"accountId":"10002","realName":"周远"})");
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices() == QStringList{"数据请求失败！"}; }, 10000, "look-up failed"));
    EXPECT_EQ(nav_->viewControllers().size(), 2);
    const auto lookUps = server_.requests(kChat, "searchfriends.json");
    ASSERT_EQ(lookUps.size(), 1);
    const QUrlQuery query(lookUps.first().query);
    EXPECT_EQ(query.queryItemValue("userId"), "25");
    EXPECT_EQ(query.queryItemValue("searchValue"), "110002");

    // A tutor resume sent tells the page "1".
    host->tearcherApplySuccess();
    ASSERT_TRUE(ui::waitUntil([&] { return evaluate(view, "fresh.length") == "1"; }, 10000));
    EXPECT_EQ(QJsonDocument::fromJson(evaluate(view, "fresh[0]").toUtf8()).object(), (QJsonObject{{"isfresh", "1"}}));
}

// Without a located city the page gets an empty city and an empty code.
TEST_F(VellicordHostTest, NoLocatedCityGivesAnEmptyCode) {
    session_->locModel.cityStr = "  ";
    QX_VellicordController *host = openHost();
    ASSERT_TRUE(waitForPage(host, "index.html", 1));
    const QJsonObject got = QJsonDocument::fromJson(evaluate(host->vellicordWebView(), "got[0]").toUtf8()).object();
    EXPECT_EQ(got.value("cityName").toString(), "");
    EXPECT_EQ(got.value("cityCode").toString(), "");
    EXPECT_EQ(got.value("userId").toString(), "25");
}

TEST_F(VellicordHostTest, AForeignPageAfterTheCollegePageGetsNothing) {
    session_->locModel.cityStr = "西安市";
    QX_VellicordController *host = openHost();
    EXPECT_EQ(QJsonDocument::fromJson(host->jsonDic().toUtf8()).object().value("cityCode").toString(), "6101");
    ASSERT_TRUE(waitForPage(host, "index.html", 1));
    evaluate(host->vellicordWebView(), "document.getElementById('away').click()");
    ASSERT_TRUE(waitForPage(host, "foreign.html", 0));
    EXPECT_EQ(evaluate(host->vellicordWebView(), "typeof openPage + typeof call"), "undefinedundefined");
    host->tearcherApplySuccess();
    EXPECT_EQ(evaluate(host->vellicordWebView(), "fresh.length"), "0");
    EXPECT_EQ(nav_->viewControllers().size(), 2);
}

TEST_F(VellicordHostTest, TheBackBarComesWithANetworkDropAndStays) {
    ScriptedReachability &network = ScriptedReachability::install(2);
    QX_VellicordController *host = openHost();
    EXPECT_FALSE(host->naviView()->isVisible());
    network.set(0);
    ui::spin();
    EXPECT_TRUE(host->naviView()->isVisible());
    network.set(1);
    ui::spin();
    EXPECT_TRUE(host->naviView()->isVisible());
    ui::screenshot("college-host-back-bar");
    ASSERT_TRUE(ui::tap(host->naviView()->findChild<QPushButton *>("backBtn")));
    ASSERT_TRUE(ui::waitFor([&] { return nav_->viewControllers().size() == 1; }, 5000, "host closed"));
}

// A college page that does not load (the server refuses the connection, or answers with an error)
// leaves the browser's error page in the host, which has no way out of its own: the back bar shows
// over it, and a tap on its button closes the host. A page that loads keeps the bar hidden.
TEST_F(VellicordHostTest, APageThatFailsToLoadShowsTheBackBar) {
    // A loopback port nobody listens on.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 closedPort = closed.serverPort();
    closed.close();
    struct Case {
        const char *what;
        QString base;
        int status;
        bool fails;
    };
    const Case cases[] = {
        {"a refused connection", QStringLiteral("http://127.0.0.1:%1/lomira-vellicord-homepage/").arg(closedPort), 200,
         true},
        {"a server error", server_.moduleUrl(kCollege), 500, true},
        {"no such page", server_.moduleUrl(kCollege), 404, true},
        {"the college page", server_.moduleUrl(kCollege), 200, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QX_ModuleTable::write({{kCollege, c.base}, {kHr, server_.moduleUrl(kHr)}}));
        server_.on(kCollege, "index.html", kCollegePage, c.status, "text/html");
        delete window_;
        window_ = nullptr;
        ui::spin();
        QX_VellicordController *host = openHost();
        WebView *view = host->vellicordWebView();
        bool finished = false;
        QObject::connect(view, &WebView::loadFinished, host, [&finished] { finished = true; });
        ASSERT_TRUE(ui::waitUntil([&] { return finished; }, 30000)) << "the load came to an end";
        ui::spin();
        if (!c.fails) {
            ASSERT_TRUE(waitForPage(host, "index.html", 1));
            EXPECT_FALSE(host->naviView()->isVisible());
            continue;
        }
        ASSERT_TRUE(host->naviView()->isVisible());
        EXPECT_EQ(ui::rectInWindow(host->naviView()), QRect(0, 20, 375, 44));
        ui::screenshot(QStringLiteral("college-host-failed-load-%1").arg(QString::fromLatin1(c.what).replace(' ', '-')));
        ASSERT_TRUE(ui::tap(host->naviView()->findChild<QPushButton *>("backBtn")));
        ASSERT_TRUE(ui::waitFor([&] { return nav_->viewControllers().size() == 1; }, 5000, "host closed"));
    }
}

// The development server's college page on a 320 x 480 phone: its 返回 stands inside the view
// wherever the page is scrolled to, and a finger's tap on it closes the host.
TEST_F(VellicordHostTest, TheCollegePagesBackIsAtHandOnASmallPhone) {
    QFile page(devServerDataDir() + QStringLiteral("/lomira-vellicord-homepage/index.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    server_.on(kCollege, "index.html", page.readAll(), 200, "text/html");
    ui::setPhoneSize(QSize(320, 480));
    QX_VellicordController *host = openHost();
    WebView *view = host->vellicordWebView();
    EXPECT_EQ(view->geometry(), QRect(0, 20, 320, 460));
    ASSERT_TRUE(ui::waitUntil([&] {
        return view->url().path().endsWith("index.html") && !view->isLoading() &&
               evaluate(view, "document.readyState") == "complete";
    }, 30000));
    ASSERT_GT(evaluate(view, "document.documentElement.scrollHeight - window.innerHeight").toInt(), 0)
        << "the page is taller than the view";
    // Where 返回 lies in the view: inside it, at the top and with the page scrolled to its end.
    const QString where = "(function() { var r = document.getElementById('close').getBoundingClientRect();"
                          " return [r.left, r.top, r.right, r.bottom, window.innerWidth, window.innerHeight].join(','); })()";
    QRect back;
    for (const char *scroll : {"window.scrollTo(0, 0)", "window.scrollTo(0, document.documentElement.scrollHeight)"}) {
        SCOPED_TRACE(scroll);
        evaluate(view, QString::fromLatin1(scroll));
        const QStringList box = evaluate(view, where).split(',');
        ASSERT_EQ(box.size(), 6);
        back = QRect(QPoint(qCeil(box[0].toDouble()), qCeil(box[1].toDouble())),
                     QPoint(qFloor(box[2].toDouble()) - 1, qFloor(box[3].toDouble()) - 1));
        EXPECT_TRUE(QRect(0, 0, box[4].toInt(), box[5].toInt()).contains(back)) << box.join(',').toStdString();
        EXPECT_EQ(box[4].toInt(), 320);
    }
    ASSERT_TRUE(ui::tap(view, back.center()));
    ASSERT_TRUE(ui::waitFor([&] { return nav_->viewControllers().size() == 1; }, 10000, "host closed"));
}

// The back swipe is off while the host shows and on again once it has gone.
TEST_F(VellicordHostTest, TheBackSwipeIsOffWhileTheHostShows) {
    QX_VellicordController *host = openHost();
    const auto swipeBack = [](QWidget *screen) {
        const QPoint start = screen->mapFrom(screen->window(), QPoint(5, 300));
        ui::drag(screen, start, start + QPoint(245, 0), 12);
        ui::spin();
    };
    swipeBack(host);
    EXPECT_EQ(nav_->topViewController(), host) << "the swipe does not close the host";
    EXPECT_FALSE(nav_->interactivePopGestureRecognizer()->isEnabled());
    nav_->popViewController(false);
    ui::spin();
    EXPECT_TRUE(nav_->interactivePopGestureRecognizer()->isEnabled());
    auto *next = new ViewController;
    nav_->pushViewController(next, false);
    ui::spin();
    swipeBack(next);
    EXPECT_TRUE(ui::waitFor([&] { return nav_->topViewController() != next; }, 5000, "swiped back"));
}

}  // namespace vellicordtest
