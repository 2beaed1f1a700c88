// The personal page: what it shows with and without a record, the leave check, the name and sex
// save, the portrait from the album and the camera, and the signature row's updates.

#include "MeFixture.h"
#include "TextFit.h"
#include "ReplyGate.h"

#include "me/profile/QX_BasicInfoController.h"
#include "me/profile/QX_PersonalController.h"
#include "me/profile/QX_SignatureController.h"
#include "me/profile/QX_SignatureView.h"
#include "platform/media/Camera.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/ui/ImageView.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_PlaceholderTextView.h"
#include "AlbumFiles.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QRandomGenerator>

namespace {

using namespace metest;

QByteArray pageJpeg(const QImage &image, int quality) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(image);
    return data;
}

// Noise compresses badly; a text of the right length then brings the full-quality encoding to
// exactly `bytes`.
QImage pageNoiseWithJpegSize(qsizetype bytes) {
    QImage image(600, 400, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixel(x, y, random.generate() | 0xff000000u);
        }
    }
    const int probe = 1000;
    image.setText(QStringLiteral("pad"), QString(probe, QLatin1Char('x')));
    const qsizetype size = pageJpeg(image, 100).size();
    image.setText(QStringLiteral("pad"), QString(probe + int(bytes - size), QLatin1Char('x')));
    return image;
}

QX_MineEntity pageRecord() {
    QX_MineEntity record;
    record.userId = QStringLiteral("25");
    record.fullName = QStringLiteral("林晓");
    record.sex = QStringLiteral("女");
    record.signature = QStringLiteral("好好学习");
    return record;
}

class PersonalPageTest : public MeTest {
public:
    void TearDown() override {
        PhotoAlbum::setSource({});
        Camera::setSource({});
        MeTest::TearDown();
    }

    // The page pushed over a root, as the me tab pushes it.
    QX_PersonalController *openPage(const std::optional<QX_MineEntity> &record) {
        show(new ViewController);
        page_ = new QX_PersonalController;
        page_->setMineEntity(record);
        nav_->pushViewController(page_, false);
        ui::spin();
        return page_;
    }
    [[nodiscard]] QX_PersonalView *view() const { return page_->personalView(); }
    [[nodiscard]] QString nameText() const { return view()->perNameBtn()->rightTf()->text(); }
    [[nodiscard]] bool onPage() const { return nav_->topViewController() == page_; }
    // Taps "取消"; true when the page closed without a question.
    bool leave() {
        EXPECT_TRUE(ui::tap(QStringLiteral("cancelBtn")));
        ui::spin();
        return nav_->viewControllers().size() == 1;
    }
    // The loading view is down: the reply of the last request has been handled.
    void waitUntilLoaded() {
        ui::waitFor([this] { return !page_->viewDataLoading() || !page_->viewDataLoading()->isAnimating(); }, 5000,
                    "loading view hidden");
        ui::spin();
    }
    void pickFromAlbum(const QImage &picture) {
        waitUntilLoaded();
        PhotoAlbum::setSource(ui::choosing({picture}));
        ASSERT_TRUE(ui::tap(view()->headBtn()));
        ui::spin();
        ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("从相册选择")));
        ui::spin();
    }

    QX_PersonalController *page_ = nullptr;
};

TEST_F(PersonalPageTest, ShowsTheRecordOrItsBlanks) {
    openPage(pageRecord());
    EXPECT_EQ(view()->perSignatureBtn()->rightTf()->text(), QStringLiteral("好好学习"));
    EXPECT_EQ(nameText(), QStringLiteral("林晓"));
    EXPECT_EQ(view()->perSexBtn()->rightTf()->text(), QStringLiteral("女"));
    EXPECT_TRUE(tabs_->isTabBarHidden());
    const QStringList texts = ui::visibleTexts();
    for (const char *shown : {"自信", "取消", "保存", "头像", "个性签名", "姓名", "性别", "基本资料"}) {
        EXPECT_TRUE(texts.contains(QString::fromUtf8(shown))) << shown;
    }
    EXPECT_FALSE(ui::screenshot("personal_page").isEmpty());

    nav_->popViewController(false);
    ui::spin();
    page_ = new QX_PersonalController;
    nav_->pushViewController(page_, false);
    ui::spin();
    EXPECT_EQ(view()->perSignatureBtn()->rightTf()->text(), QStringLiteral("这家伙很懒，还没有个性签名"));
    EXPECT_EQ(nameText(), QString());
    EXPECT_EQ(view()->perSexBtn()->rightTf()->text(), QString());
    EXPECT_FALSE(view()->headImg()->image().isNull());
    // Without a record, leaving always asks.
    EXPECT_FALSE(leave());
    EXPECT_EQ(ui::readAlert().message, QStringLiteral("您是否放弃编辑？"));
}

// A long signature in Chinese and Arabic, or Arabic alone, as the signature editor hands it back
// to its row, shows whole or ending in "…" on a large and a small phone, every glyph inside the
// row: on a 414-point phone "把校园装进口袋，" and Arabic that just filled the row showed a single
// Arabic letter at the row's edge.
TEST_F(PersonalPageTest, ALongMixedDirectionSignatureShowsInItsRow) {
    for (const QString &signature : {QStringLiteral("把校园装进口袋，لنذهب إلى المكتبة معًا"),
                                     QStringLiteral("لنذهب إلى المكتبة معًا بعد الظهر يوم السبت")}) {
        for (const QSize phone : {QSize(414, 736), QSize(320, 480)}) {
            SCOPED_TRACE(signature.toStdString() + " " + std::to_string(phone.width()));
            ui::setPhoneSize(phone);
            openPage(pageRecord());
            ASSERT_TRUE(ui::tap(view()->perSignatureBtn()));
            ui::spin();
            NotificationCenter::defaultCenter().post(QStringLiteral("SignatureNotification"), nullptr,
                                                     {{QStringLiteral("object"), signature}});
            nav_->popViewController(false);
            ui::spin();
            QLineEdit *row = view()->perSignatureBtn()->rightTf();
            EXPECT_EQ(row->text(), signature);
            const QString drawn = ui::drawnText(row);
            EXPECT_TRUE(drawn == signature || drawn.contains(QChar(0x2026))) << drawn.toStdString();
            EXPECT_EQ(ui::textFitProblems(), QStringList());
        }
    }
    ui::screenshot("personal_page_mixed_signature");
}

// A record shown over an earlier one replaces every row it fills: fields it lacks show their
// blanks, and the earlier portrait, arriving late, does not replace the placeholder.
TEST_F(PersonalPageTest, ALaterRecordReplacesTheEarlierOne) {
    auto gate = std::make_shared<ReplyGate>();
    gate->hold("portrait");
    QImage redImage(50, 50, QImage::Format_RGB32);
    redImage.fill(Qt::red);
    const QByteArray red = pageJpeg(redImage, 90);
    server_.on(kPersonalModule, "portrait-25.jpg", heldReply(gate, "portrait", red, "image/jpeg"));
    const QString portrait = personalBase() + "portrait-25.jpg";
    QX_MineEntity earlier = pageRecord();
    earlier.headPortrait = portrait;
    openPage(earlier);
    ASSERT_TRUE(waitForSent("portrait-25.jpg"));
    ASSERT_TRUE(view()->headImg()->isLoading());

    QX_MineEntity later;
    later.fullName = QStringLiteral("林晓晓");
    view()->showEntity(later);
    EXPECT_EQ(view()->perSignatureBtn()->rightTf()->text(), QStringLiteral("这家伙很懒，还没有个性签名"));
    EXPECT_EQ(nameText(), QStringLiteral("林晓晓"));
    EXPECT_EQ(view()->perSexBtn()->rightTf()->text(), QString());
    EXPECT_FALSE(view()->headImg()->isLoading());

    // A load of the same picture after the change ends together with the page's own, after it.
    bool loaded = false;
    QObject context;
    ImageLoader::shared().load(QUrl(portrait), [&loaded](const QPixmap &, const QUrl &) { loaded = true; }, &context);
    gate->release("portrait");
    ASSERT_TRUE(ui::waitFor([&] { return loaded; }, 5000, "portrait loaded"));
    ui::spin();
    EXPECT_EQ(view()->headImg()->image().toImage(), QX_KitScreen::imageNamed(QStringLiteral("personIcon")).toImage());
}

TEST_F(PersonalPageTest, LeaveAsksOnlyWhenNameOrSexChanged) {
    struct Case {
        const char *what;
        std::function<void(PersonalPageTest &)> edit;
        bool asks;
    };
    const Case cases[] = {
        {"untouched", [](PersonalPageTest &) {}, false},
        {"name changed and back",
         [](PersonalPageTest &t) {
             QLineEdit *name = t.view()->perNameBtn()->rightTf();
             ui::type(name, "x");
             name->backspace();
         },
         false},
        {"name changed", [](PersonalPageTest &t) { ui::type(t.view()->perNameBtn()->rightTf(), "x"); }, true},
        {"sex changed",
         [](PersonalPageTest &t) {
             ui::tap(t.view()->perSexBtn());
             ui::spin();
             ui::tapAlertAction(QStringLiteral("男"));
         },
         true},
        {"sex sheet cancelled",
         [](PersonalPageTest &t) {
             ui::tap(t.view()->perSexBtn());
             ui::spin();
             ui::tapAlertAction(QStringLiteral("取消"));
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        openPage(pageRecord());
        c.edit(*this);
        ui::spin();
        const bool closed = leave();
        EXPECT_EQ(closed, !c.asks);
        if (c.asks) {
            EXPECT_EQ(ui::readAlert().message, QStringLiteral("您是否放弃编辑？"));
            ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("取消")));
            ui::spin();
            EXPECT_TRUE(onPage());
            ASSERT_TRUE(ui::tap(QStringLiteral("cancelBtn")));
            ui::spin();
            ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("确定")));
            ui::spin();
            EXPECT_EQ(nav_->viewControllers().size(), 1);
        }
        delete window_;
        window_ = nullptr;
        ui::spin();
    }
}

// "保存" sends the three fields, blanks as the empty text; success reloads the me tab and closes,
// a refusal shows its message and keeps the page.
TEST_F(PersonalPageTest, SaveSendsNameAndSex) {
    int reloads = 0;
    QObject owner;
    NotificationCenter::defaultCenter().addObserver(&owner, QStringLiteral("queryPersonalInfo"),
                                                    [&reloads](const Notification &) { ++reloads; });
    openPage(pageRecord());
    view()->perNameBtn()->rightTf()->setText(QStringLiteral("   "));
    ASSERT_TRUE(ui::tap(view()->perSexBtn()));
    ui::spin();
    ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("男")));
    ui::spin();
    server_.on(kPersonalModule, "updatepersonmsg.json", refused(QStringLiteral("姓名不合法")));
    ASSERT_TRUE(ui::tap(QStringLiteral("buttonDone")));
    ASSERT_TRUE(waitForSent("updatepersonmsg.json"));
    ASSERT_TRUE(waitForNotice(QStringLiteral("姓名不合法")));
    EXPECT_TRUE(onPage());
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(formOf(sent("updatepersonmsg.json").first()), (QStringList{"userId=25", "fullName=", "sex=男"}));
    takeNotice();

    server_.on(kPersonalModule, "updatepersonmsg.json", ok({}, QStringLiteral("修改成功")));
    ASSERT_TRUE(ui::tap(QStringLiteral("buttonDone")));
    ASSERT_TRUE(waitForSent("updatepersonmsg.json", 2));
    ASSERT_TRUE(ui::waitFor([&] { return nav_->viewControllers().size() == 1; }, 5000, "page closed"));
    EXPECT_EQ(reloads, 1);
}

// An album picture is uploaded at once: the multipart names the user and carries the JPEG as
// "file"; the returned address is shown and the me tab reloads; the page stays and a later
// "取消" still asks only for name or sex.
TEST_F(PersonalPageTest, AlbumPortraitIsUploadedAtOnce) {
    int reloads = 0;
    QObject owner;
    NotificationCenter::defaultCenter().addObserver(&owner, QStringLiteral("queryPersonalInfo"),
                                                    [&reloads](const Notification &) { ++reloads; });
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    server_.onFile(kPersonalModule, "upload/head.png", pageJpeg(red, 90), {}, "image/jpeg");
    const QString address = server_.moduleUrl(kPersonalModule) + "upload/head.png";
    server_.on(kPersonalModule, "uploadheadportrait.json", ok({}, address));
    openPage(pageRecord());
    QImage picture(80, 60, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    pickFromAlbum(picture);
    ASSERT_TRUE(waitForSent("uploadheadportrait.json"));
    const TestServer::Request upload = sent("uploadheadportrait.json").first();
    ASSERT_EQ(upload.parts.size(), 2);
    EXPECT_EQ(upload.parts.at(0).name, QStringLiteral("userId"));
    EXPECT_EQ(upload.parts.at(0).data, QByteArray("25"));
    EXPECT_EQ(upload.parts.at(1).name, QStringLiteral("file"));
    EXPECT_EQ(upload.parts.at(1).fileName, QStringLiteral("20260309080005.jpg"));
    EXPECT_EQ(upload.parts.at(1).contentType, QStringLiteral("jpg"));
    EXPECT_EQ(upload.parts.at(1).data, pageJpeg(picture, 100));
    ASSERT_TRUE(ui::waitFor([&] { return view()->headImg()->imageURL() == QUrl(address) && !view()->headImg()->isLoading(); },
                            5000, "portrait shown"));
    EXPECT_EQ(view()->headImg()->image().toImage().pixelColor(20, 20).red() > 200, true);
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(onPage());
    EXPECT_TRUE(leave());
}

TEST_F(PersonalPageTest, PortraitAboveTheSizeLimitIsReencoded) {
    server_.on(kPersonalModule, "uploadheadportrait.json", ok({}, "http://127.0.0.1:1/x.jpg"));
    openPage(pageRecord());
    const QImage atLimit = pageNoiseWithJpegSize(512000);
    ASSERT_EQ(pageJpeg(atLimit, 100).size(), 512000);
    pickFromAlbum(atLimit);
    ASSERT_TRUE(waitForSent("uploadheadportrait.json"));
    EXPECT_EQ(sent("uploadheadportrait.json").last().parts.at(1).data, pageJpeg(atLimit, 100));

    const QImage overLimit = pageNoiseWithJpegSize(512001);
    ASSERT_EQ(pageJpeg(overLimit, 100).size(), 512001);
    pickFromAlbum(overLimit);
    ASSERT_TRUE(waitForSent("uploadheadportrait.json", 2));
    EXPECT_EQ(sent("uploadheadportrait.json").last().parts.at(1).data, pageJpeg(overLimit, 10));
}

// A picked portrait too large to read says so, and nothing is uploaded.
TEST_F(PersonalPageTest, APortraitTooLargeToReadSaysSoAndSendsNothing) {
    openPage(pageRecord());
    waitUntilLoaded();
    PhotoAlbum::setSource(ui::choosing(QStringList{ui::albumFileTooLargeToRead()}));
    ASSERT_TRUE(ui::tap(view()->headBtn()));
    ui::spin();
    ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("从相册选择")));
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains(QStringLiteral("图片太大，无法发送")); }, 5000,
                            "the notice"));
    ASSERT_TRUE(server_.waitUntilAllHandled());
    EXPECT_TRUE(sent("uploadheadportrait.json").isEmpty());
}

// Without a camera the page says so in its own words and sends nothing; with one, the shot is
// kept in the album and uploaded once.
TEST_F(PersonalPageTest, CameraPortrait) {
    server_.on(kPersonalModule, "uploadheadportrait.json", ok({}, "http://127.0.0.1:1/x.jpg"));
    openPage(pageRecord());
    ASSERT_TRUE(ui::tap(view()->headBtn()));
    ui::spin();
    EXPECT_EQ(ui::readAlert().actions, (QStringList{"拍照", "从相册选择", "取消"}));
    ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("拍照")));
    ui::spin();
    const ui::AlertInfo alert = ui::readAlert();
    EXPECT_EQ(alert.message, QStringLiteral("Test on real device, camera is not available in simulator"));
    EXPECT_EQ(alert.actions, QStringList{"OK"});
    ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("OK")));
    ui::spin();

    QImage shot(50, 50, QImage::Format_RGB32);
    shot.fill(Qt::green);
    Camera::setSource([shot] { return std::optional<MediaImage>(MediaImage{shot, ImageOrientation::Up}); });
    ASSERT_TRUE(ui::tap(view()->headBtn()));
    ui::spin();
    ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("拍照")));
    ASSERT_TRUE(waitForSent("uploadheadportrait.json"));
    ASSERT_TRUE(ui::waitFor([] { return QDir(PhotoAlbum::picturesFolder()).entryList(QDir::Files).size() == 1; }, 5000,
                            "album write"));
    ui::spin(8);
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(sent("uploadheadportrait.json").size(), 1);
}

TEST_F(PersonalPageTest, FailedUploadShowsTheTextAndKeepsThePortrait) {
    server_.on(kPersonalModule, "uploadheadportrait.json", QByteArray("{}"), 500);
    openPage(pageRecord());
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    pickFromAlbum(picture);
    ASSERT_TRUE(waitForNotice(QStringLiteral("数据请求失败！")));
    EXPECT_TRUE(view()->headImg()->imageURL().isEmpty());
    EXPECT_TRUE(onPage());
}

// The signature row hands its text to the editor (the placeholder too) and shows what the editor
// saved, the empty text included.
TEST_F(PersonalPageTest, SignatureRowAndItsNotification) {
    openPage(std::nullopt);
    ASSERT_TRUE(ui::tap(view()->perSignatureBtn()));
    ui::spin();
    auto *editor = qobject_cast<QX_SignatureController *>(nav_->topViewController());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->signView()->text(), QString());
    EXPECT_EQ(editor->signView()->countLab()->text(), QStringLiteral("30"));
    nav_->popViewController(false);
    ui::spin();

    NotificationCenter::defaultCenter().post(QStringLiteral("SignatureNotification"), nullptr,
                                             {{QStringLiteral("object"), QString()}});
    EXPECT_EQ(view()->perSignatureBtn()->rightTf()->text(), QString());
    NotificationCenter::defaultCenter().post(QStringLiteral("SignatureNotification"), nullptr,
                                             {{QStringLiteral("object"), QStringLiteral("新的签名")}});
    EXPECT_EQ(view()->perSignatureBtn()->rightTf()->text(), QStringLiteral("新的签名"));

    server_.on(kPersonalModule, "querypersonalinformationv160614.json", ok(QJsonObject{}));
    ASSERT_TRUE(ui::tap(view()->perBasicInfoBtn()));
    ui::spin();
    EXPECT_NE(qobject_cast<QX_BasicInfoController *>(nav_->topViewController()), nullptr);
}

}  // namespace
