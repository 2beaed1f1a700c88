#include "ScheduleTestSupport.h"

#include "core/QX_AppRouteTable.h"
#include "core/ScrollDetailViewController.h"
#include "platform/foundation/DeploymentConfig.h"
#include "platform/media/VideoPlayerController.h"
#include "platform/media/VideoPlayerView.h"
#include "schedule/resources/QX_RunResFileOpener.h"
#include "tools/devserver/lib/DevPaths.h"
#include "uikit/LTPhotoBrowser.h"

#include <QFileInfo>
#include <QUrlQuery>

namespace {

// Stands in for the resource detail screen: records what the route hands it.
class RunResOpenRuleDetailStandIn final : public QX_BaseViewController {
    Q_OBJECT
    Q_PROPERTY(QString resTitle MEMBER resTitle)
    Q_PROPERTY(QString resourcesId MEMBER resourcesId)
    Q_PROPERTY(bool isRequest MEMBER isRequest)
    Q_PROPERTY(int resourceType MEMBER resourceType)
public:
    // These names equal the parameter names registered with the route in SetUp, and the properties
    // above expose them under the same names.
    QString resTitle;
    QString resourcesId;
    bool isRequest = false;
    // No case expects -1 from an opened detail screen, so a type that the route failed to hand
    // over shows up as a mismatch.
    int resourceType = -1;
};

const QString kRunResOpenPreviewRoot = QStringLiteral("https://preview.example.com/op/view.aspx");
const QString kRunResOpenCustomer = QStringLiteral("4821");
// Ends with a slash because the picture test appends "upload/" and the path directly to it.
const QString kRunResOpenCommon = QStringLiteral("http://127.0.0.1:9/lomira-file-common/");

// Each test starts from a host screen with nothing over it. The settings and the route are shared
// beyond the fixture, so SetUp installs them and TearDown takes them back.
class RunResOpenRuleTest : public schedtest::ScheduleTest {
protected:
    void SetUp() override {
        schedtest::ScheduleTest::SetUp();
        DeploymentConfig::setValue(DeploymentConfig::kPreviewHost, kRunResOpenPreviewRoot);
        DeploymentConfig::setValue(DeploymentConfig::kPreviewCustomer, kRunResOpenCustomer);
        hadRoute_ = QX_AppRouteTable::hasRoute(QX_RunResFileOpener::kDetailRoute);
        QX_AppRouteTable::registerRoute(
            QX_RunResFileOpener::kDetailRoute,
            {[] { return new RunResOpenRuleDetailStandIn; },
             {{QStringLiteral("resTitle"), QX_AppRouteTable::ParameterType::Text},
              {QStringLiteral("resourcesId"), QX_AppRouteTable::ParameterType::Text},
              {QStringLiteral("isRequest"), QX_AppRouteTable::ParameterType::Decimal},
              {QStringLiteral("resourceType"), QX_AppRouteTable::ParameterType::Decimal}}});
        window_ = new Window;
        host_ = new QX_BaseViewController;
        nav_ = new NavigationController(host_);
        window_->setRootViewController(nav_);
        window_->makeKeyAndVisible();
        schedtest::spin();
        // The base address that homework pictures with a relative path are joined to in publish
        // mode.
        host_->ipCommonAddress = kRunResOpenCommon;
    }
    void TearDown() override {
        // Browsers are looked up by type and not through window_, so they are closed one by one
        // before the rest is torn down.
        for (LTPhotoBrowser *browser : ui::findAll<LTPhotoBrowser>()) {
            browser->close();
        }
        QX_AppRouteTable::unregisterRoute(QX_RunResFileOpener::kDetailRoute);
        DeploymentConfig::reset();
        schedtest::ScheduleTest::TearDown();
        Q_UNUSED(hadRoute_)
    }

    // What the user sees after one tap: the screen on top, the photo browser, the notice.
    struct Seen {
        // Fields left at their defaults mean that this destination did not open. Comparing all of
        // them therefore checks the expected outcome and the absence of the others in one go.
        QString pageTitle;
        QString pageUrl;
        QStringList photos;
        QString playerUrl;
        QString detailTitle;
        QString detailId;
        int detailType = -1;
        bool detailRequests = false;
        QString notice;
    };
    // Looks at each possible destination independently, without asking which one was expected. An
    // opening that led to two places at once fills two groups of fields and fails the comparison.
    Seen seen() {
        schedtest::spin();
        Seen out;
        if (auto *page = qobject_cast<ScrollDetailViewController *>(nav_->topViewController())) {
            out.pageTitle = page->navigationTitle();
            out.pageUrl = page->webViewUrl();
        }
        if (auto *detail = qobject_cast<RunResOpenRuleDetailStandIn *>(nav_->topViewController())) {
            out.detailTitle = detail->resTitle;
            out.detailId = detail->resourcesId;
            out.detailType = detail->resourceType;
            out.detailRequests = detail->isRequest;
        }
        const QList<LTPhotoBrowser *> browsers = ui::findAll<LTPhotoBrowser>();
        if (!browsers.isEmpty()) {
            out.photos = browsers.first()->images();
        }
        // The player is presented over the host and not pushed, so it is found through the host
        // and not through the navigation stack.
        if (auto *player = qobject_cast<VideoPlayerView *>(host_->presentedViewController())) {
            // The encoded form makes the comparison cover the percent escapes of the address as
            // well.
            out.playerUrl = player->player()->source().toString(QUrl::FullyEncoded);
        }
        const QStringList notices = ui::visibleNotices();
        // If several notices are visible, the last one in the list counts as the answer to the
        // latest tap.
        out.notice = notices.isEmpty() ? QString() : notices.last();
        return out;
    }
    // Back to the host screen with nothing over it.
    void reset() {
        // Undoes each kind of opening: browsers, the presented player, pushed pages and the
        // notice. Anything left behind would be read by seen() as the outcome of the next case.
        for (LTPhotoBrowser *browser : ui::findAll<LTPhotoBrowser>()) {
            browser->close();
        }
        if (host_->presentedViewController()) {
            host_->dismissViewController(false);
        }
        nav_->popToViewController(host_, false);
        if (NoticeView *notice = host_->viewNetError()) {
            notice->hideNotice();
        }
        // A closing browser slides away before it goes; the next tap must not see it.
        EXPECT_TRUE(ui::waitFor([] { return ui::findAll<LTPhotoBrowser>().isEmpty(); }, 5000, "browser closed"));
        schedtest::spin(8);
    }

    // Goes null by itself once the host is deleted with its window.
    QPointer<QX_BaseViewController> host_;
    bool hadRoute_ = false;
};

// Builds the expected preview address by hand and not with the opener's own function. The whole
// file address is escaped, so "&" becomes "%26" and "#" becomes "%23" and both stay inside furl.
QString runResOpenPreviewOf(const QString &address) {
    return kRunResOpenPreviewRoot + QStringLiteral("?i=") + kRunResOpenCustomer + QStringLiteral("&furl=") +
           QString::fromLatin1(QUrl::toPercentEncoding(address));
}

TEST_F(RunResOpenRuleTest, EachKindOpensByTheRuleOfEachScreen) {
    // The name holds "&", "=", "#", a space and Chinese characters, which would break the
    // preview's query if the address went in unescaped.
    const QString doc = QStringLiteral("http://127.0.0.1:9/lomira-mobile2/upload/a&b=c#d 讲义.docx");
    const QString pic = QStringLiteral("http://127.0.0.1:9/files/p.jpg");
    const QString vid = QStringLiteral("http://127.0.0.1:9/lomira-mobile2/upload/v.mp4");
    // Selects which opener function a case goes through: openCourseware, openHomeworkFile or
    // openShareResource.
    enum Screen { Courseware, Homework, Share };
    struct Case {
        const char *what;
        Screen screen;
        QString fileName;
        QString address;
        // With "0" a courseware video plays directly; with "57" it goes to the detail route under
        // that id.
        QString sourseFileId;  // courseware
        Seen expected;
        QString logged;  // "-" when nothing is logged
    };
    // This helper and the four after it fill the fields of one destination and leave the rest at
    // their defaults, which stand for "did not open".
    auto page = [](const QString &title, const QString &url) {
        Seen s;
        s.pageTitle = title;
        s.pageUrl = url;
        return s;
    };
    auto photos = [](const QString &url) {
        Seen s;
        s.photos = {url};
        return s;
    };
    auto player = [](const QString &url) {
        Seen s;
        s.playerUrl = url;
        return s;
    };
    auto detail = [](const QString &title, const QString &id, int type, bool requests) {
        Seen s;
        s.detailTitle = title;
        s.detailId = id;
        s.detailType = type;
        s.detailRequests = requests;
        return s;
    };
    auto notice = [](const QString &text) {
        Seen s;
        s.notice = text;
        return s;
    };
    const QString noticeText = t("此格式暂不支持在线预览");
    const QString shareNoticeText = t("此格式暂不支持在线预览！");
    // The kind follows from the file name and not from the address: "notes.rar" gets the notice
    // although its address ends in ".docx", and so does the nameless entry whose address ends in
    // ".mp4". The same video address plays from lomira-video for courseware and from lomira-video2
    // for homework. Detail screens get type 0 with a request for courseware, but type 2 without
    // one for shared resources.
    const QList<Case> cases = {
        {"courseware document", Courseware, "讲义.docx", doc, "0", page(t("讲义.docx"), runResOpenPreviewOf(doc)), "701"},
        {"courseware image", Courseware, "p.jpg", pic, "0", photos(pic), "701"},
        {"courseware video of its own", Courseware, "v.mp4", vid, "0",
         player("http://127.0.0.1:9/lomira-video/v.mp4"), "701"},
        {"courseware video from the public resources", Courseware, "v.mp4", vid, "57",
         detail("v.mp4", "57", 0, true), "701"},
        {"courseware video without a name", Courseware, "", vid, "57", notice(noticeText), "-"},
        {"courseware other", Courseware, "notes.rar", doc, "0", notice(noticeText), "-"},
        {"homework document", Homework, "讲义.docx", doc, "", page(t("讲义.docx"), runResOpenPreviewOf(doc)), "88"},
        {"homework image", Homework, "p.jpg", pic, "", photos(pic), "88"},
        {"homework video", Homework, "v.mp4", vid, "", player("http://127.0.0.1:9/lomira-video2/v.mp4"), "88"},
        {"homework other", Homework, "notes.rar", doc, "", notice(noticeText), "-"},
        {"public document", Share, "讲义.docx", doc, "", page(t("讲义.docx"), runResOpenPreviewOf(doc)), "-"},
        {"public image", Share, "p.jpg", pic, "", photos(pic), "-"},
        {"public video", Share, "v.mp4", vid, "", detail("v.mp4", "9001", 2, false), "-"},
        {"public other", Share, "notes.rar", doc, "", notice(shareNoticeText), "-"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Starts empty for each case, so a file id logged by an earlier case cannot satisfy a
        // later one.
        QStringList logged;
        auto log = [&logged](const QString &fileId) { logged << fileId; };
        if (c.screen == Courseware) {
            QX_RunResourcesEntity file;
            file.fileName = c.fileName;
            file.downloadPath = c.address;
            file.sourseFileId = c.sourseFileId;
            // The id expected in the log. It differs from sourseFileId, so mixing up the two
            // fields would fail the case with id "57".
            file.eventSourseId = QStringLiteral("701");
            QX_RunResFileOpener::openCourseware(host_, file, log);
        } else if (c.screen == Homework) {
            QX_RunHomeworkFileEntity file;
            file.fileName = c.fileName;
            file.filePath = c.address;
            file.fileId = QStringLiteral("88");
            QX_RunResFileOpener::openHomeworkFile(host_, file, false, log);
        } else {
            QX_RunSelectShareResEntity resource;
            resource.fileName = c.fileName;
            resource.filePath = c.address;
            resource.resourceId = QStringLiteral("9001");
            // Takes no log callback, which is why the cases of this screen all expect "-".
            QX_RunResFileOpener::openShareResource(host_, resource);
        }
        const Seen s = seen();
        EXPECT_EQ(s.pageTitle, c.expected.pageTitle);
        EXPECT_EQ(s.pageUrl, c.expected.pageUrl);
        EXPECT_EQ(s.photos, c.expected.photos);
        EXPECT_EQ(s.playerUrl, c.expected.playerUrl);
        EXPECT_EQ(s.detailTitle, c.expected.detailTitle);
        EXPECT_EQ(s.detailId, c.expected.detailId);
        EXPECT_EQ(s.detailType, c.expected.detailType);
        EXPECT_EQ(s.detailRequests, c.expected.detailRequests);
        EXPECT_EQ(s.notice, c.expected.notice);
        // Comparing whole lists also fails when an id is logged twice, or when something is logged
        // together with a notice.
        EXPECT_EQ(logged, c.logged == QLatin1String("-") ? QStringList() : QStringList{c.logged});
        reset();
    }
}

TEST_F(RunResOpenRuleTest, VideoAddressRewritesDifferByScreen) {
    struct Case {
        const char *address;
        const char *courseware;  // the event detail screen (and the resource detail screen)
        const char *homework;
    };
    // The third argument of playerUrl is the text that gives way to "lomira-video", wherever it
    // occurs, and "upload/" drops out. Courseware passes "lomira-mobile2", so that folder turns
    // into "lomira-video" and a plain "lomira-mobile" stays. Homework passes "lomira-mobile",
    // which also matches the front of "lomira-mobile2" and leaves its "2" behind: "lomira-video2".
    // Addresses that are not http give an empty result even if they contain the folder name.
    const Case cases[] = {
        {"http://h/lomira-mobile2/upload/a.mp4", "http://h/lomira-video/a.mp4", "http://h/lomira-video2/a.mp4"},
        {"http://h/lomira-mobile/upload/a.mp4", "http://h/lomira-mobile/a.mp4", "http://h/lomira-video/a.mp4"},
        {"http://h/lomira-mobile2/x/lomira-mobile2/a.mp4", "http://h/lomira-video/x/lomira-video/a.mp4",
         "http://h/lomira-video2/x/lomira-video2/a.mp4"},
        {"http://h/files/第一课 a.mp4", "http://h/files/%E7%AC%AC%E4%B8%80%E8%AF%BE%20a.mp4",
         "http://h/files/%E7%AC%AC%E4%B8%80%E8%AF%BE%20a.mp4"},
        // No web address: nothing to play.
        {"file:///dev/zero", "", ""},
        {"file:///home/lomira-mobile2/upload/a.mp4", "", ""},
        {"/home/lomira-mobile/a.mp4", "", ""},
        {"ftp://h/lomira-mobile2/a.mp4", "", ""},
    };
    for (const Case &c : cases) {
        // Decoded as UTF-8 because one address holds Chinese characters; the expected text has
        // them percent-escaped.
        const QString address = QString::fromUtf8(c.address);
        EXPECT_EQ(QX_RunResFileOpener::playerUrl(address, QStringLiteral("lomira-mobile"), QStringLiteral("lomira-mobile2"))
                      .toString(QUrl::FullyEncoded),
                  QString::fromUtf8(c.courseware))
            << c.address;
        EXPECT_EQ(QX_RunResFileOpener::playerUrl(address, QStringLiteral("lomira-mobile"), QStringLiteral("lomira-mobile"))
                      .toString(QUrl::FullyEncoded),
                  QString::fromUtf8(c.homework))
            << c.address;
    }
}

// The server names a courseware video by a local file's address (a video that lies on this
// machine): the player opens and says it cannot play it; nothing local is played.
TEST_F(RunResOpenRuleTest, AVideoNamedByALocalFilesAddressIsNotPlayed) {
    const QString clip = devServerDataDir() + QStringLiteral("/lomira-mobile2/upload/demo.mp4");
    // The clip has to exist, otherwise a failure to play would prove nothing about the refusal of
    // local addresses.
    ASSERT_TRUE(QFileInfo(clip).isFile());
    QX_RunResourcesEntity file;
    file.fileName = QStringLiteral("v.mp4");
    file.downloadPath = QUrl::fromLocalFile(clip).toString();
    // "0" sends the video to the player directly and not to the detail route.
    file.sourseFileId = QStringLiteral("0");
    file.eventSourseId = QStringLiteral("701");
    QX_RunResFileOpener::openCourseware(host_, file, {});
    auto *player = qobject_cast<VideoPlayerView *>(host_->presentedViewController());
    // The player still opens for a refused address, since it is the place where the failure text
    // appears.
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(ui::waitFor([&] { return ui::visibleTexts().contains(t("视频无法播放")); }, 10000,
                            "the player's failure"));
    // An empty source shows that the file was never handed to the player, and zero frames show
    // that no picture of it appeared.
    EXPECT_EQ(player->player()->source(), QUrl());
    EXPECT_EQ(player->player()->framesShown(), 0);
}

TEST_F(RunResOpenRuleTest, HomeworkPictureUploadedOnTheFormIsFoundUnderTheFileModule) {
    struct Case {
        bool publishMode;
        const char *path;
        QString shown;
    };
    // A relative path gets the common address and "upload/" in front in publish mode alone. A full
    // web address stays as it is there, and outside publish mode even the relative path is passed
    // on unchanged.
    const Case cases[] = {
        {true, "homework/2016/p.png", kRunResOpenCommon + QStringLiteral("upload/homework/2016/p.png")},
        {true, "http://127.0.0.1:9/p.png", QStringLiteral("http://127.0.0.1:9/p.png")},
        {false, "homework/2016/p.png", QStringLiteral("homework/2016/p.png")},
    };
    for (const Case &c : cases) {
        QX_RunHomeworkFileEntity file;
        file.fileName = QStringLiteral("p.png");
        file.filePath = QString::fromLatin1(c.path);
        QX_RunResFileOpener::openHomeworkFile(host_, file, c.publishMode);
        EXPECT_EQ(seen().photos, QStringList{c.shown}) << c.path;
        reset();
    }
}

// The document preview is a third party's page: its root and customer number are settings, and
// the file's address cannot add or change parameters of its query.
TEST_F(RunResOpenRuleTest, DocumentPreviewUsesTheConfiguredServiceAndKeepsTheAddressOneValue) {
    // Put in unescaped, "&i=9999" would add a second "i" beside the customer number 4821, and
    // "#top" would cut the query off as a fragment.
    const QString address = QStringLiteral("http://127.0.0.1:9/f.pdf?x=1&i=9999#top");
    const QUrl url(QX_RunResFileOpener::documentPreviewUrl(address));
    EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    EXPECT_EQ(url.host(), QStringLiteral("preview.example.com"));
    EXPECT_EQ(url.path(), QStringLiteral("/op/view.aspx"));
    const QUrlQuery query(url);
    // Exactly "i" and "furl": neither "x" nor the second "i" of the file address has become a
    // parameter of its own.
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 2);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("i"), QUrl::FullyDecoded), kRunResOpenCustomer);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("furl"), QUrl::FullyDecoded), address);
    EXPECT_FALSE(url.hasFragment());
    // The page screen escapes the address again before loading it; the value survives unchanged.
    const QUrlQuery loaded(ScrollDetailViewController::escapedUrl(url.toString(QUrl::FullyEncoded)));
    EXPECT_EQ(loaded.queryItemValue(QStringLiteral("furl"), QUrl::FullyDecoded), address);

    // Without a usable service root nothing opens and nothing is logged; the user is told why.
    for (const char *root : {"", "ftp://preview.example.com/", "preview.example.com/view", "https://p.example/?a=1"}) {
        DeploymentConfig::setValue(DeploymentConfig::kPreviewHost, QString::fromLatin1(root));
        EXPECT_EQ(QX_RunResFileOpener::documentPreviewUrl(address), QString()) << root;
        QX_RunResourcesEntity file;
        file.fileName = QStringLiteral("a.pdf");
        file.downloadPath = address;
        bool logged = false;
        QX_RunResFileOpener::openCourseware(host_, file, [&logged](const QString &) { logged = true; });
        schedtest::spin();
        // With the host still on top no page was pushed, so the next root can be tried without
        // reset().
        EXPECT_EQ(nav_->topViewController(), host_) << root;
        EXPECT_FALSE(logged) << root;
        EXPECT_TRUE(ui::visibleNotices().contains(QStringLiteral("未配置文档预览服务，无法预览该文档"))) << root;
    }
}

}  // namespace

#include "RunResOpenRule_test.moc"
