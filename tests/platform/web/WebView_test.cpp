#include "platform/web/WebView.h"
#include "TestServer.h"
#include "Ui.h"
#include "WaitLimit.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const char *const kPage = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>bridge</title>
<script>
var fromNative = [];
function userInfoFromNative(text) { fromNative.push(text); }
window.addEventListener('load', function () {
  openPage('{"type":"1","realName":"王"}', 7);
  call();
});
</script></head><body>页面</body></html>
)HTML";

QString writePage(const QTemporaryDir &dir, const QString &name, const QString &html) {
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(html.toUtf8());
    file.close();
    return file.fileName();
}

// Runs a script and waits for its value.
QVariant evaluate(WebView &view, const QString &script) {
    QVariant result;
    bool done = false;
    view.evaluateJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    EXPECT_TRUE(ui::waitUntil([&] { return done; }, 10000)) << script.toStdString();
    return result;
}

}  // namespace

TEST(WebView, pageCallsRegisteredNativeFunctionsAndNativeAnswersInThePage) {
    QTemporaryDir dir;
    const QString path = writePage(dir, "bridge.html", QString::fromUtf8(kPage));

    WebView view;
    view.resize(375, 603);
    view.show();
    QList<QJsonArray> openPageCalls;
    int callCalls = 0;
    view.registerFunction("openPage", [&](const QJsonArray &args) {
        openPageCalls << args;
        // Native answers inside the page.
        view.evaluateJavaScript(QStringLiteral("userInfoFromNative('%1')").arg(args.at(0).toString()));
    });
    view.registerFunction("call", [&](const QJsonArray &args) {
        EXPECT_TRUE(args.isEmpty());
        ++callCalls;
    });
    QSignalSpy finished(&view, &WebView::loadFinished);
    view.loadLocalPage(path);
    ASSERT_TRUE(ui::waitUntil([&] { return !finished.isEmpty(); }, 30000));
    EXPECT_TRUE(finished.first().first().toBool());

    ASSERT_TRUE(ui::waitUntil([&] { return callCalls == 1 && openPageCalls.size() == 1; }, 10000));
    // Arguments arrive in order with their script types.
    EXPECT_EQ(openPageCalls.first().at(0).toString(), QStringLiteral("{\"type\":\"1\",\"realName\":\"王\"}"));
    EXPECT_EQ(openPageCalls.first().at(1).toInt(), 7);
    EXPECT_TRUE(ui::waitUntil([&] {
        return evaluate(view, "fromNative.join('|')").toString() == QStringLiteral("{\"type\":\"1\",\"realName\":\"王\"}");
    }, 10000));

    // Only registered names exist in the page.
    EXPECT_EQ(evaluate(view, "typeof notRegistered").toString(), "undefined");
    EXPECT_EQ(evaluate(view, "document.body.textContent.trim()").toString(), QStringLiteral("页面"));
}

TEST(WebView, aFunctionRegisteredLaterReachesTheOpenPageAndLaterPages) {
    QTemporaryDir dir;
    const QString first = writePage(dir, "one.html", "<html><body>one</body></html>");
    const QString second = writePage(dir, "two.html", "<html><body>two<script>late('again')</script></body></html>");
    WebView view;
    view.resize(200, 200);
    view.show();
    QSignalSpy finished(&view, &WebView::loadFinished);
    view.loadLocalPage(first);
    ASSERT_TRUE(ui::waitUntil([&] { return !finished.isEmpty(); }, 30000));

    QStringList received;
    view.registerFunction("late", [&](const QJsonArray &args) { received << args.at(0).toString(); });
    EXPECT_EQ(evaluate(view, "typeof late").toString(), "function");
    view.evaluateJavaScript("late('now')");
    ASSERT_TRUE(ui::waitUntil([&] { return received.size() == 1; }, 10000));
    EXPECT_EQ(received, QStringList{"now"});

    view.loadLocalPage(second);
    ASSERT_TRUE(ui::waitUntil([&] { return received.size() == 2; }, 30000));
    EXPECT_EQ(received.last(), "again");

    view.unregisterFunction("late");
    EXPECT_EQ(evaluate(view, "typeof late").toString(), "undefined");
}

// The app shows no site icons: a page it shows (the rules, a document preview) makes no request
// for one, so the server logs no "favicon.ico" it does not have.
TEST(WebView, pagesAskForNoSiteIcon) {
    TestServer server;
    const QByteArray page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>规则</title></head>"
                            "<body>规则</body></html>";
    server.on("lomira-schedule-web", "rules.html", page, 200, "text/html; charset=utf-8");
    server.on("lomira-schedule-web", "aboutus.html", page, 200, "text/html; charset=utf-8");
    WebView view;
    view.resize(375, 603);
    view.show();
    QSignalSpy finished(&view, &WebView::loadFinished);
    view.loadUrl(QUrl(server.moduleUrl("lomira-schedule-web") + "rules.html"));
    ASSERT_TRUE(ui::waitUntil([&] { return finished.size() == 1; }, 30000));
    // A second page after it: what the first page asked for has reached the server by then.
    view.loadUrl(QUrl(server.moduleUrl("lomira-schedule-web") + "aboutus.html"));
    ASSERT_TRUE(ui::waitUntil([&] { return finished.size() == 2; }, 30000));
    EXPECT_EQ(evaluate(view, "document.title").toString(), "规则");
    QStringList asked;
    for (const TestServer::Request &request : server.requests()) {
        asked << QString::fromUtf8(request.rawPath);
    }
    EXPECT_EQ(asked, (QStringList{"/lomira-schedule-web/rules.html", "/lomira-schedule-web/aboutus.html"}));
}

// A long page scrolls under the app's thin indicator, over the page at its right edge, which
// follows the page's position; the page has no desktop scroll bar taking width from it.
TEST(WebView, aLongPageScrollsUnderTheThinIndicatorAndKeepsItsWidth) {
    QTemporaryDir dir;
    const QString path = writePage(
        dir, "long.html",
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>body{margin:0}</style></head>"
        "<body><div style=\"height:3000px\">长页面 a long page</div></body></html>");
    WebView view;
    view.resize(375, 603);
    view.show();
    QSignalSpy finished(&view, &WebView::loadFinished);
    view.loadLocalPage(path);
    ASSERT_TRUE(ui::waitUntil([&] { return !finished.isEmpty(); }, 30000));
    EXPECT_EQ(evaluate(view, "window.innerWidth - document.documentElement.clientWidth").toInt(), 0)
        << "no scroll bar takes width from the page";
    EXPECT_EQ(evaluate(view, "document.documentElement.clientWidth").toInt(), 375);

    QScrollBar *indicator = view.scrollIndicator();
    ASSERT_NE(indicator, nullptr);
    ASSERT_TRUE(ui::waitUntil([&] { return indicator->maximum() == 3000 - 603; }, 10000)) << indicator->maximum();
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_LE(indicator->width(), 6);
    EXPECT_EQ(indicator->geometry().right(), view.width() - 1);
    EXPECT_EQ(indicator->height(), view.height());
    EXPECT_EQ(indicator->value(), 0);
    view.evaluateJavaScript("window.scrollTo(0, 1200)");
    EXPECT_TRUE(ui::waitUntil([&] { return indicator->value() == 1200; }, 10000)) << indicator->value();

    // A page that fits shows no indicator.
    finished.clear();
    view.loadHtml("<html><body>短</body></html>");
    ASSERT_TRUE(ui::waitUntil([&] { return !finished.isEmpty(); }, 30000));
    EXPECT_TRUE(ui::waitUntil([&] { return !indicator->isVisible(); }, 10000));
}

// A long page follows a finger's drag, up and back, and the drag selects none of its text; a tap
// still reaches the page (a link opens).
TEST(WebView, aLongPageFollowsAFingersDragAndATapStillReachesIt) {
    QTemporaryDir dir;
    const QString path = writePage(
        dir, "drag.html",
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>body{margin:0;font-size:20px}</style></head>"
        "<body><script>var tapped = 0;</script>"
        "<a id=\"link\" href=\"#\" onclick=\"tapped++; return false;\" "
        "style=\"display:block;height:100px\">积分规则 the rules</a>"
        "<div style=\"height:3000px\">" + QString("长页面的一段文字 a paragraph of a long page. ").repeated(80) +
            "</div></body></html>");
    QWidget screen;
    screen.resize(375, 667);
    auto *view = new WebView(&screen);
    view->setGeometry(0, 64, 375, 603);
    screen.show();
    QSignalSpy finished(view, &WebView::loadFinished);
    view->loadLocalPage(path);
    ASSERT_TRUE(ui::waitUntil([&] { return !finished.isEmpty(); }, 30000));
    QScrollBar *indicator = view->scrollIndicator();
    ASSERT_TRUE(ui::waitUntil([&] { return indicator->maximum() > 1000; }, 10000)) << indicator->maximum();

    ASSERT_TRUE(ui::drag(view, QPoint(180, 500), QPoint(180, 200), 10));
    EXPECT_TRUE(ui::waitUntil([&] { return indicator->value() == 300; }, 10000)) << indicator->value();
    ASSERT_TRUE(ui::drag(view, QPoint(100, 200), QPoint(100, 300), 10));
    EXPECT_TRUE(ui::waitUntil([&] { return indicator->value() == 200; }, 10000)) << indicator->value();
    EXPECT_EQ(evaluate(*view, "window.getSelection().toString()").toString(), QString()) << "nothing selected";

    // Back at the top, a tap on the link reaches it.
    ASSERT_TRUE(ui::drag(view, QPoint(180, 100), QPoint(180, 400), 10));
    ASSERT_TRUE(ui::waitUntil([&] { return indicator->value() == 0; }, 10000)) << indicator->value();
    ASSERT_TRUE(ui::tap(view, QPoint(60, 40)));
    EXPECT_TRUE(ui::waitUntil([&] { return evaluate(*view, "tapped").toInt() == 1; }, 10000));
}

// Addresses a page is loaded by come from servers and messages: one that is no web address (a
// local file's, another scheme's) loads nothing and ends as a failed load, the page beside it
// never showing; the app's own pages load by their path.
TEST(WebView, onlyWebAddressesLoadByAddressAndTheAppsOwnPagesByPath) {
    QTemporaryDir dir;
    const QString path = writePage(dir, "secret.html",
                                   "<html><head><title>local-page</title></head><body>本地</body></html>");
    WebView view;
    view.resize(375, 603);
    view.show();
    QSignalSpy finished(&view, &WebView::loadFinished);
    for (const QUrl &address : {QUrl::fromLocalFile(path), QUrl(QStringLiteral("file:") + path),
                                QUrl(QStringLiteral("ftp://127.0.0.1/secret.html")), QUrl(path)}) {
        SCOPED_TRACE(address.toString().toStdString());
        finished.clear();
        view.loadUrl(address);
        ASSERT_TRUE(ui::waitUntil([&] { return !finished.isEmpty(); }, 30000));
        EXPECT_FALSE(finished.first().first().toBool());
        EXPECT_NE(view.title(), "local-page");
        EXPECT_NE(evaluate(view, "document.body ? document.body.textContent : ''").toString(), QStringLiteral("本地"));
    }
    finished.clear();
    view.loadLocalPage(path);
    ASSERT_TRUE(ui::waitUntil([&] { return !finished.isEmpty(); }, 30000));
    EXPECT_TRUE(finished.first().first().toBool());
    EXPECT_EQ(view.title(), "local-page");
}
