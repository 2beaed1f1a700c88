// The advert web page: its title, its frame, and "userInfoFromNative" with the enciphered user
// id after every finished load of a page of a configured host, and never for another origin.

#include "LauncherFixture.h"

#include "launcher/QX_DirectWebViewController.h"
#include "platform/web/WebView.h"

#include <QSignalSpy>

namespace {

using namespace launchertest;

// Keeps every text the native side hands it, in order, in `got`.
const QByteArray kPage = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>start</title>
<script>
var got = [];
function userInfoFromNative(text) { got.push(text); }
</script></head><body><a id="next" href="second.html">next</a></body></html>
)HTML";

// The known answer for user 25 under the development key and IV.
const QString kUserInfo = QStringLiteral("{    \"userId\": \"K5+lg9fiJfq9XvYdXntZKQ==\"}");

class DirectWebViewTest : public LauncherTest {
protected:
    QX_DirectWebViewController *open(const QString &url, const QString &title = {}) {
        auto *screen = new QX_DirectWebViewController;
        screen->setWebViewUrl(url);
        if (!title.isEmpty()) {
            screen->setWebTitle(title);
        }
        show(screen);
        return screen;
    }
    // Waits until the page has received `count` calls of "userInfoFromNative".
    bool waitForCalls(QX_DirectWebViewController *screen, int count) {
        return ui::waitUntil([&] {
            return screen->webView()->url().isValid() && !screen->webView()->isLoading() &&
                   evaluate(screen->webView(), "typeof got === 'undefined' ? -1 : got.length") == QString::number(count);
        }, 30000);
    }
    // Runs a script in the page and waits for its value.
    static QString evaluate(WebView *view, const QString &script) {
        QString result;
        bool done = false;
        view->evaluateJavaScript(script, [&](const QVariant &value) {
            result = value.toString();
            done = true;
        });
        EXPECT_TRUE(ui::waitUntil([&] { return done; }, 10000)) << script.toStdString();
        return result;
    }
};

TEST_F(DirectWebViewTest, UserInfoJsonIsTheOneLineKnownAnswer) {
    EXPECT_EQ(QX_DirectWebViewController::userInfoJson("25"), kUserInfo);
    // The same id gives the same text every time.
    EXPECT_EQ(QX_DirectWebViewController::userInfoJson("25"), QX_DirectWebViewController::userInfoJson("25"));
}

// The call's argument is a script string literal whose value is exactly the text.
TEST_F(DirectWebViewTest, ScriptCallQuotesEveryCharacterThatCouldEndTheLiteral) {
    struct Case {
        QString text;
        QString call;
    };
    for (const Case &c : {Case{"{ \"a\" : 1}", "f('{ \"a\" : 1}')"},
                          Case{"it's", "f('it\\'s')"},
                          Case{"a\\b", "f('a\\\\b')"},
                          Case{"x');alert(1);('", "f('x\\');alert(1);(\\'')"},
                          Case{"l1\nl2\r", "f('l1\\nl2\\r')"},
                          Case{QString("a") + QChar(0x2028) + QChar(0x2029), "f('a\\u2028\\u2029')"}}) {
        EXPECT_EQ(QX_DirectWebViewController::scriptCallWithText("f", c.text), c.call);
    }
    server_.on("web", "quote.html", kPage, 200, "text/html");
    QX_DirectWebViewController *screen = open(server_.moduleUrl("web") + "quote.html");
    ASSERT_TRUE(waitForCalls(screen, 1));
    const QString hostile = QString("x');got.push('owned');('\\") + QChar(0x2028) + "\n";
    evaluate(screen->webView(), QX_DirectWebViewController::scriptCallWithText("userInfoFromNative", hostile));
    EXPECT_EQ(evaluate(screen->webView(), "got.length"), "2");
    EXPECT_EQ(evaluate(screen->webView(), "got[1]"), hostile);
}

// The web host's page gets the object after its load and again after the next page's load; the
// title is "Brevanto" without one given, and the page stands below the bar.
TEST_F(DirectWebViewTest, ConfiguredHostGetsUserInfoAfterEveryFinishedLoad) {
    server_.on("web", "advert.html", kPage, 200, "text/html");
    server_.on("web", "second.html", QByteArray(kPage).replace("<title>start", "<title>second"), 200, "text/html");
    QX_DirectWebViewController *screen = open(server_.moduleUrl("web") + "advert.html");
    EXPECT_TRUE(ui::visibleTexts().contains("Brevanto"));
    EXPECT_EQ(screen->webView()->geometry(), QRect(0, 64, 375, 603));
    EXPECT_EQ(screen->jsonDic(), kUserInfo);
    ASSERT_TRUE(waitForCalls(screen, 1));
    EXPECT_EQ(evaluate(screen->webView(), "got[0]"), kUserInfo);
    EXPECT_FALSE(ui::screenshot("launcher_advert_page").isEmpty());

    evaluate(screen->webView(), "document.getElementById('next').click()");
    ASSERT_TRUE(ui::waitUntil([&] { return screen->webView()->url().path().endsWith("second.html"); }, 30000));
    // A fresh page: its own list holds the one call made after its load.
    ASSERT_TRUE(waitForCalls(screen, 1));
    EXPECT_EQ(evaluate(screen->webView(), "got[0]"), kUserInfo);
    EXPECT_EQ(evaluate(screen->webView(), "document.title"), "second");
}

TEST_F(DirectWebViewTest, GivenTitleShows) {
    open("not a url", "活动报名");
    EXPECT_TRUE(ui::visibleTexts().contains("活动报名"));
    EXPECT_FALSE(ui::visibleTexts().contains("Brevanto"));
}

// A page of another origin (here: the web host is configured elsewhere) gets nothing.
TEST_F(DirectWebViewTest, ForeignOriginGetsNoUserInfo) {
    DeploymentConfig::setValue(DeploymentConfig::kWebHost, "http://web.example.org/web/");
    DeploymentConfig::setValue(DeploymentConfig::kEntryBaseUrl, "http://entry.example.org/lomira-entry-mobile/");
    server_.on("web", "foreign.html", kPage, 200, "text/html");
    auto *screen = new QX_DirectWebViewController;
    screen->setWebViewUrl(server_.moduleUrl("web") + "foreign.html");
    QSignalSpy *finished = nullptr;
    show(screen);
    finished = new QSignalSpy(screen->webView(), &WebView::loadFinished);
    ASSERT_TRUE(ui::waitUntil([&] { return !finished->isEmpty(); }, 30000));
    ASSERT_TRUE(ui::waitUntil([&] { return !screen->webView()->isLoading(); }, 30000));
    ui::spin();
    // The page's own script has run, so a call made at its load would have arrived before this.
    EXPECT_EQ(evaluate(screen->webView(), "got.length"), "0");
    EXPECT_EQ(screen->webView()->title(), "start");
    delete finished;
}

TEST(DirectWebViewHost, OriginsOfTheConfiguredHostsOnly) {
    DeploymentConfig::reset();
    DeploymentConfig::setValue(DeploymentConfig::kWebHost, "http://127.0.0.1:8080/web/");
    DeploymentConfig::setValue(DeploymentConfig::kEntryBaseUrl, "https://entry.example.org/lomira-entry-mobile/");
    struct Case {
        const char *url;
        bool allowed;
    };
    for (const Case &c : {Case{"http://127.0.0.1:8080/web/a.html", true},
                          Case{"http://127.0.0.1:8080/other/b.html", true},
                          Case{"https://entry.example.org:443/x", true},
                          Case{"http://127.0.0.1:8081/web/a.html", false},
                          Case{"https://127.0.0.1:8080/web/a.html", false},
                          Case{"http://entry.example.org/x", false},
                          Case{"http://127.0.0.1.evil.org:8080/web/", false},
                          Case{"file:///tmp/a.html", false},
                          Case{"", false}}) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(QX_DirectWebViewController::isConfiguredHost(QUrl(c.url)), c.allowed);
    }
    DeploymentConfig::reset();
}

}  // namespace
