/*
 * Checks which addresses the web page screen loads and what its bar reads. Pages are written with
 * a title of their own, either on the loopback server or in a temporary file, and the screen is
 * pushed on a navigation stack in a key window. The page's title then tells whether the page
 * really loaded, apart from the title shown in the bar. The last test checks the escaping alone,
 * without a window.
 */
#include "core/ScrollDetailViewController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/web/WebView.h"
#include "TestServer.h"
#include "WaitLimit.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

class WebPageScreen : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = new Window;
        nav_ = new NavigationController(new ViewController);
        window_->setRootViewController(nav_);
        window_->makeKeyAndVisible();
    }
    // Runs before the members are destroyed, so the window and its screens go while the server and
    // the temporary directory still exist.
    void TearDown() override { delete window_; }

    // A page of the test's server with that title; its address.
    QString page(const QString &name, const QString &title) {
        server_.on("web", name,
                   QStringLiteral("<html><head><meta charset='utf-8'><title>%1</title></head><body>正文</body></html>")
                       .arg(title)
                       .toUtf8(),
                   200, "text/html; charset=utf-8");
        // The name is joined unescaped, so an address with spaces or Chinese reaches the screen
        // just as written.
        return server_.moduleUrl("web") + name;
    }
    // A page in a local file with that title; its path.
    QString localPage(const QString &name, const QString &title) {
        QFile file(dir_.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(QStringLiteral("<html><head><meta charset='utf-8'><title>%1</title></head><body>正文</body></html>")
                       .arg(title).toUtf8());
        file.close();
        return file.fileName();
    }
    // Pushes the screen and waits until its page has loaded; the page's own title, or "" on failure.
    QString open(ScrollDetailViewController *screen) {
        // The view is loaded explicitly because webView() is needed at once. The spy can only be
        // attached after that, and it counts just the signals emitted from then on.
        nav_->pushViewController(screen, true);
        screen->loadViewIfNeeded();
        WebView *web = screen->webView();
        EXPECT_NE(web, nullptr);
        if (!web)
            return {};
        QSignalSpy finished(web, &WebView::loadFinished);
        if (!ui::waitUntil([&] { return !finished.isEmpty(); }, 30000))
            return {};
        // The signal's first argument tells whether the load succeeded; a finished but failed load
        // counts as no page.
        if (!finished.first().first().toBool())
            return {};
        return web->title();
    }

    TestServer server_;
    QTemporaryDir dir_;
    Window *window_ = nullptr;
    NavigationController *nav_ = nullptr;
};

}  // namespace

TEST_F(WebPageScreen, anAddressWithChineseAndSpacesLoadsUnderTheGivenTitle) {
    // The page's title differs from the one given to the screen, so the checks can tell a loaded
    // page from a correct bar.
    const QString address = page(QStringLiteral("作业 预览.html"), QStringLiteral("preview-ok"));
    auto *screen = new ScrollDetailViewController;
    screen->setWebViewUrl(address);
    screen->setWebViewtitle(QStringLiteral("课件预览"));
    EXPECT_EQ(open(screen), QStringLiteral("preview-ok"));
    EXPECT_EQ(screen->navigationTitle(), QStringLiteral("课件预览"));
    // The web view fills the 375 × 667 screen below the 64-high bar, which leaves 603.
    EXPECT_EQ(screen->webView()->geometry(), QRect(0, 64, 375, 667 - 64));
    EXPECT_TRUE(screen->hidesBottomBarWhenPushed());
}

TEST_F(WebPageScreen, withoutATitleTheBarReadsBrevanto) {
    auto *screen = new ScrollDetailViewController;
    screen->setWebViewUrl(page("plain.html", "plain"));
    EXPECT_EQ(open(screen), QStringLiteral("plain"));
    EXPECT_EQ(screen->navigationTitle(), QStringLiteral("Brevanto"));
}

// The address comes from the server: one that names a local file loads nothing, under the title.
TEST_F(WebPageScreen, aLocalFilesAddressLoadsNothing) {
    // The file exists and holds a valid page, so an empty result cannot come from a missing file.
    const QString path = localPage("local.html", "local-page");
    auto *screen = new ScrollDetailViewController;
    screen->setWebViewUrl(QStringLiteral("file://") + path);
    screen->setWebViewtitle(QStringLiteral("课件预览"));
    EXPECT_EQ(open(screen), QString());
    // An empty result from open() covers a failed load and a timeout alike, so the web view's own
    // title is checked too.
    EXPECT_NE(screen->webView()->title(), QStringLiteral("local-page"));
    EXPECT_EQ(screen->navigationTitle(), QStringLiteral("课件预览"));
}

// The space becomes %20 and 文 its three UTF-8 bytes, %E6%96%87. The %20 already there must not
// turn into %2520, and "?", "=", "&" and "#" keep their roles as separators.
TEST(WebPageAddress, escapingKeepsWhatMayStandInAnAddress) {
    EXPECT_EQ(ScrollDetailViewController::escapedUrl("http://h.example/a b/文.doc?x=1&y=%20#top").toString(QUrl::FullyEncoded),
              QStringLiteral("http://h.example/a%20b/%E6%96%87.doc?x=1&y=%20#top"));
}
