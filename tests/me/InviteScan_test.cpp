// The invitation scan and the personal QR code: the code drawn for the user id and read back,
// saving it to the album only told as saved when it was, the camera checks and their alerts, the
// scan line on the project's clock, one invitation per detection from frames decoded off the main
// thread, the box as the only place a code is seen, what the server's answer does, only decimal
// ids sent, the album path, the torch and the scan stopped while the screen is covered.

#include "MeFixture.h"
#include "ReplyGate.h"

#include "me/about/InviteFriendViewController.h"
#include "me/about/PrivateQRcodeViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/media/Camera.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/qr/QRCodeGenerator.h"
#include "platform/qr/QRCodeReader.h"
#include "platform/qr/QRCodeScanner.h"
#include "platform/ui/AlertController.h"
#include "uikit/QX_ImageButton.h"
#include "AlbumFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QFile>
#include <QLabel>
#include <QPainter>

#include <atomic>
#include <mutex>

namespace {

using namespace metest;

// A camera frame as large as the screen (the preview stretches it over the whole screen), grey,
// with the code of `text` on white paper centred at `centre` in screen points.
QImage frameWithCode(const QString &text, const QPoint &centre) {
    QImage frame(375, 667, QImage::Format_RGB32);
    frame.fill(QColor(96, 100, 94));
    if (!text.isNull()) {
        const QImage code = QRCodeGenerator::image(text, 150);
        QPainter painter(&frame);
        painter.drawImage(centre - QPoint(75, 75), code);
    }
    return frame;
}

// The box's centre on a 375 × 667 screen: (87.5 + 100, 263 + 100).
const QPoint kInsideBox(188, 363);
// Well above the box, in the dark mask below the bar.
const QPoint kAboveBox(188, 160);

class InviteScanTest : public MeTest {
protected:
    void SetUp() override {
        MeTest::SetUp();
        server_.on(kPersonalModule, "addinvited.json", ok({}, "邀请成功"));
    }
    void TearDown() override {
        QRCodeScanner::setFrameSource({});
        PhotoAlbum::setSource({});
        PrivacyAccess::setStatus(QString::fromLatin1(PrivacyAccess::kCamera), Camera::Authorization::NotDetermined);
        MeTest::TearDown();
    }

    // A camera that shows `frames` one after the other, the last one for ever after.
    void useCamera(QList<QImage> frames, QRCodeScanner::StandIn camera = QRCodeScanner::StandIn()) {
        auto shared = std::make_shared<QList<QImage>>(std::move(frames));
        auto next = std::make_shared<std::atomic<int>>(0);
        pulled_ = next;
        QRCodeScanner::setFrameSource(
            [shared, next]() -> std::optional<QImage> {
                const int index = next->fetch_add(1);
                return shared->value(std::min<qsizetype>(index, shared->size() - 1));
            },
            camera);
    }
    [[nodiscard]] int framesPulled() const { return pulled_ ? pulled_->load() : 0; }

    InviteFriendViewController *open() {
        show(new ViewController);
        screen_ = new InviteFriendViewController;
        nav_->pushViewController(screen_, false);
        ui::spin();
        return screen_;
    }
    // Lets the camera deliver frames (each frame interval of the clock) until `done` holds.
    bool scanUntil(const std::function<bool()> &done, const QString &what) {
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < ui::scaledMs(10000)) {
            if (done()) {
                return true;
            }
            Clock::advance(QRCodeScanner::kFrameIntervalMs);
            // The frame is read on a worker thread: give it real time.
            QTest::qWait(5);
        }
        ADD_FAILURE() << what.toStdString();
        return false;
    }
    [[nodiscard]] QList<AlertController *> visibleAlerts() const {
        QList<AlertController *> out;
        for (AlertController *alert : ui::findAll<AlertController>()) {
            if (alert->isVisible()) {
                out.append(alert);
            }
        }
        return out;
    }

    InviteFriendViewController *screen_ = nullptr;
    std::shared_ptr<std::atomic<int>> pulled_;
};

TEST_F(InviteScanTest, TheCodeHoldsTheUserIdOnAWhiteSquare) {
    const QImage code = PrivateQRcodeViewController::codeImage(QStringLiteral("25"));
    ASSERT_EQ(code.size(), QSize(200, 200));
    // "25" gives a code of 21 modules: modules of 200 / 27 points after a margin of 3 modules.
    EXPECT_EQ(QColor(code.pixel(21, 21)), QColor(Qt::white)) << "margin";
    EXPECT_EQ(QColor(code.pixel(23, 23)), QColor(Qt::black)) << "first module of the finder";
    EXPECT_EQ(QColor(code.pixel(176, 23)), QColor(Qt::black)) << "last module of the first row";
    EXPECT_EQ(QColor(code.pixel(179, 23)), QColor(Qt::white)) << "right margin";
    EXPECT_TRUE(PrivateQRcodeViewController::codeImage(QString()).isNull());

    show(new ViewController);
    auto *screen = new PrivateQRcodeViewController;
    nav_->pushViewController(screen, false);
    ui::spin();
    EXPECT_TRUE(ui::visibleTexts().contains(QStringLiteral("我的二维码")));
    EXPECT_TRUE(tabs_->isTabBarHidden());
    EXPECT_EQ(screen->whiteView()->geometry(), QRect(67, 245, 240, 240));
    EXPECT_EQ(screen->QRcodeImg()->geometry(), QRect(20, 20, 200, 200));
    EXPECT_EQ(screen->saveBtn()->geometry(), QRect(0, 617, 187, 50));
    EXPECT_EQ(screen->sendBtn()->geometry(), QRect(188, 617, 187, 50));
    EXPECT_EQ(screen->saveBtn()->text(), "保存到手机");
    EXPECT_EQ(screen->sendBtn()->text(), "发送给朋友");
    EXPECT_EQ(screen->saveBtn()->titleRect(), QRectF(63.5, 30, 60, 15));
    EXPECT_EQ(screen->saveBtn()->imageRect(), QRectF(81, 5.5, 25, 18));
    // What the screen shows reads back as the user id.
    EXPECT_EQ(QRCodeReader::decode(PrivateQRcodeViewController::captureImageFromView(screen->QRcodeImg())),
              QStringList{"25"});
    EXPECT_FALSE(ui::screenshot("qr_code_screen").isEmpty());
}

TEST_F(InviteScanTest, WithoutAUserIdTheSquareIsEmpty) {
    session_->idUser = QString();
    show(new ViewController);
    auto *screen = new PrivateQRcodeViewController;
    nav_->pushViewController(screen, false);
    ui::spin();
    EXPECT_TRUE(screen->whiteView()->isVisible());
    EXPECT_TRUE(screen->QRcodeImg()->pixmap().isNull());
}

TEST_F(InviteScanTest, SavingSaysSavedOnlyWhenTheAlbumHasThePicture) {
    show(new ViewController);
    auto *screen = new PrivateQRcodeViewController;
    nav_->pushViewController(screen, false);
    ui::spin();
    ASSERT_TRUE(ui::tap(screen->saveBtn()));
    ASSERT_TRUE(waitForNotice(QStringLiteral("保存二维码成功")));
    const QStringList saved = QDir(PhotoAlbum::picturesFolder()).entryList({"*.jpg"}, QDir::Files);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(QRCodeReader::decode(QImage(PhotoAlbum::picturesFolder() + "/" + saved.first())), QStringList{"25"});
    EXPECT_EQ(takeNotice(), "保存二维码成功");

    // A file where the album's folder should be: nothing can be written.
    ASSERT_TRUE(QDir(PhotoAlbum::picturesFolder()).removeRecursively());
    QFile blocker(PhotoAlbum::picturesFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ASSERT_TRUE(ui::tap(screen->saveBtn()));
    ASSERT_TRUE(waitForNotice(QStringLiteral("保存二维码失败")));
    EXPECT_FALSE(ui::visibleNotices().contains(QStringLiteral("保存二维码成功")));
}

TEST_F(InviteScanTest, SendingToAFriendIsNotOfferedYet) {
    show(new ViewController);
    auto *screen = new PrivateQRcodeViewController;
    nav_->pushViewController(screen, false);
    ui::spin();
    ASSERT_TRUE(ui::tap(screen->sendBtn()));
    const ui::AlertInfo alert = ui::readAlert();
    EXPECT_EQ(alert.title, "正在开发...");
    EXPECT_TRUE(alert.message.isEmpty());
    EXPECT_TRUE(alert.actions.isEmpty());
    Clock::advance(999);
    ui::spin();
    EXPECT_NE(ui::visibleAlert(), nullptr);
    Clock::advance(1);
    ui::spin();
    EXPECT_EQ(ui::visibleAlert(), nullptr);
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(server_.requests().isEmpty());
}

TEST_F(InviteScanTest, CameraChecksAndTheirAlerts) {
    struct Case {
        const char *name;
        bool camera;
        Camera::Authorization access;
        QStringList alerts;  // bottom first
        bool scanning;
    };
    const Case cases[] = {
        {"no camera", false, Camera::Authorization::Authorized, {"没有摄像头或摄像头不可用"}, false},
        {"use denied", true, Camera::Authorization::Denied,
         {"请在设备的设置-隐私-相机中允许访问相机。", "没有摄像头或摄像头不可用"}, false},
        {"use restricted", true, Camera::Authorization::Restricted,
         {"请在设备的设置-隐私-相机中允许访问相机。", "没有摄像头或摄像头不可用"}, false},
        {"not asked yet", true, Camera::Authorization::NotDetermined, {}, true},
        {"allowed", true, Camera::Authorization::Authorized, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.camera) {
            useCamera({frameWithCode(QString(), kInsideBox)});
        } else {
            QRCodeScanner::setFrameSource({});
        }
        PrivacyAccess::setStatus(QString::fromLatin1(PrivacyAccess::kCamera), c.access);
        open();
        QStringList shown;
        for (AlertController *alert : visibleAlerts()) {
            EXPECT_EQ(alert->alertTitle(), "提示");
            EXPECT_EQ(alert->actionTitles(), QStringList{"确定"});
            shown << alert->message();
        }
        EXPECT_EQ(shown, c.alerts);
        EXPECT_EQ(screen_->isScanning(), c.scanning);
        EXPECT_EQ(screen_->boxImage() != nullptr, c.scanning);
        EXPECT_EQ(screen_->maskViews().size(), c.scanning ? 4 : 0);
        // The album and the user's own code are offered either way.
        ASSERT_NE(screen_->albumBtn(), nullptr);
        EXPECT_TRUE(screen_->albumBtn()->isVisible());
        EXPECT_TRUE(screen_->QRcodeBtn()->isVisible());
        if (!c.scanning && c.camera) {
            EXPECT_FALSE(ui::screenshot("scan_screen_camera_refused").isEmpty());
        } else if (!c.camera) {
            EXPECT_FALSE(ui::screenshot("scan_screen_without_camera").isEmpty());
        }
        while (ui::visibleAlert()) {
            ASSERT_TRUE(ui::tapAlertAction("确定"));
            ui::spin();
        }
        delete window_;
        window_ = nullptr;
        ui::spin();
    }
}

TEST_F(InviteScanTest, ACameraThatCannotBeOpenedAsksForTheSettingsAndSettingsOnlyCloses) {
    for (const char *button : {"取消", "设置"}) {
        SCOPED_TRACE(button);
        useCamera({frameWithCode(QStringLiteral("10002"), kInsideBox)}, {.opens = false});
        open();
        const ui::AlertInfo alert = ui::readAlert();
        EXPECT_EQ(alert.title, "提示");
        EXPECT_EQ(alert.message, "打开“相机”以允许“Brevanto”访问您的相机进行二维码扫描");
        EXPECT_EQ(alert.actions, (QStringList{"取消", "设置"}));
        EXPECT_EQ(visibleAlerts().size(), 1);
        EXPECT_FALSE(screen_->isScanning());
        EXPECT_EQ(screen_->boxImage(), nullptr);
        EXPECT_TRUE(screen_->maskViews().isEmpty());
        EXPECT_TRUE(screen_->albumBtn()->isVisible());
        ASSERT_TRUE(ui::tapAlertAction(QString::fromUtf8(button)));
        ui::spin();
        EXPECT_EQ(ui::visibleAlert(), nullptr);
        EXPECT_EQ(nav_->topViewController(), screen_);
        Clock::advance(500);
        ui::spin();
        EXPECT_FALSE(screen_->isScanning());
        delete window_;
        window_ = nullptr;
        ui::spin();
    }
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(server_.requests().isEmpty());
}

TEST_F(InviteScanTest, ScanViewsAndTheLineOnTheClock) {
    useCamera({frameWithCode(QString(), kInsideBox)});
    open();
    EXPECT_TRUE(ui::visibleTexts().contains(QStringLiteral("扫一扫")));
    EXPECT_TRUE(tabs_->isTabBarHidden());
    EXPECT_EQ(screen_->boxImage()->geometry(), QRect(88, 263, 200, 200));
    QList<QRect> mask;
    for (QWidget *view : screen_->maskViews()) {
        mask << view->geometry();
    }
    // a = (667 - 270) / 2 = 198.5.
    EXPECT_EQ(mask, (QList<QRect>{QRect(0, 64, 375, 199), QRect(0, 463, 375, 205), QRect(0, 263, 88, 200),
                                  QRect(288, 263, 88, 200)}));
    EXPECT_EQ(screen_->albumBtn()->parentWidget()->geometry(), QRect(0, 597, 375, 70));
    EXPECT_EQ(screen_->albumBtn()->geometry(), QRect(28, 0, 70, 70));
    EXPECT_EQ(screen_->lightBtn()->geometry(), QRect(153, 0, 70, 70));
    EXPECT_EQ(screen_->QRcodeBtn()->geometry(), QRect(253, 0, 120, 70));
    EXPECT_EQ(screen_->QRcodeBtn()->imageRect(), QRectF(40, 5, 40, 40));
    EXPECT_EQ(screen_->QRcodeBtn()->titleRect(), QRectF(0, 47, 120, 15));
    EXPECT_EQ(screen_->previewView()->geometry(), QRect(0, 0, 375, 667));

    // The first step runs at once.
    EXPECT_EQ(screen_->line()->geometry(), QRect(10, 12, 180, 2));
    Clock::advance(20 * 88);
    ui::spin();
    EXPECT_EQ(screen_->line()->geometry(), QRect(10, 188, 180, 2));
    Clock::advance(20);
    ui::spin();
    EXPECT_EQ(screen_->line()->geometry(), QRect(10, 190, 180, 2)) << "90 steps down";
    Clock::advance(20);
    ui::spin();
    EXPECT_EQ(screen_->line()->geometry(), QRect(10, 188, 180, 2)) << "then back up";
    Clock::advance(20 * 89);
    ui::spin();
    EXPECT_EQ(screen_->line()->geometry(), QRect(10, 10, 180, 2));
    Clock::advance(20);
    ui::spin();
    EXPECT_EQ(screen_->line()->geometry(), QRect(10, 12, 180, 2)) << "and down again";
}

TEST_F(InviteScanTest, TheBoxIsTheRegionOfInterestWithTheCapturesAxesSwapped) {
    // The phone's capture runs along the screen's height first.
    const QRectF capture = InviteFriendViewController::rectOfInterest(QSize(375, 667));
    EXPECT_DOUBLE_EQ(capture.x(), 263.0 / 667);
    EXPECT_DOUBLE_EQ(capture.y(), 87.5 / 375);
    EXPECT_DOUBLE_EQ(capture.width(), 200.0 / 667);
    EXPECT_DOUBLE_EQ(capture.height(), 200.0 / 375);
    const QRectF frame = InviteFriendViewController::frameRectOfInterest(QSize(375, 667));
    EXPECT_DOUBLE_EQ(frame.x(), 87.5 / 375);
    EXPECT_DOUBLE_EQ(frame.y(), 263.0 / 667);

    // A code above the box is in view for several frames and never read; the one in the box is.
    QList<QImage> frames;
    for (int i = 0; i < 6; ++i) {
        frames << frameWithCode(QStringLiteral("10003"), kAboveBox);
    }
    frames << frameWithCode(QStringLiteral("10002"), kInsideBox);
    useCamera(frames);
    open();
    EXPECT_EQ(screen_->scanner()->regionOfInterest(), frame);
    // The camera's picture under the mask, a code above the box, the box still empty.
    ASSERT_FALSE(screen_->previewView()->pixmap().isNull());
    EXPECT_TRUE(screen_->isScanning());
    EXPECT_FALSE(ui::screenshot("scan_screen_over_frame").isEmpty());
    ASSERT_TRUE(scanUntil([&] { return !sent("addinvited.json").isEmpty(); }, "the code in the box"));
    EXPECT_GE(framesPulled(), 7);
    ASSERT_TRUE(server_.waitUntilAllArrived());
    ASSERT_EQ(sent("addinvited.json").size(), 1);
    EXPECT_EQ(formOf(sent("addinvited.json").first()), (QStringList{"userId=25", "invitedUserId=10002"}));
}

TEST_F(InviteScanTest, OneDetectionSendsOneInvitationAndSuccessLeavesASecondLater) {
    ReplyGate gate;
    server_.on(kPersonalModule, "addinvited.json", [&gate](const LoopbackServer::Request &) {
        gate.waitWhileHeld("invite");
        return jsonReply(ok({}, "邀请成功"));
    });
    gate.hold("invite");
    useCamera({frameWithCode(QStringLiteral("10002"), kInsideBox)});
    open();
    EXPECT_FALSE(ui::screenshot("scan_screen_sending").isEmpty());
    ASSERT_TRUE(scanUntil([&] { return !screen_->isScanning(); },
                          "a detection"));
    // While the invitation is on its way the code stays in view: the scan is stopped.
    EXPECT_FALSE(screen_->isScanning());
    const int pulled = framesPulled();
    Clock::advance(QRCodeScanner::kFrameIntervalMs * 10);
    ui::spin();
    EXPECT_EQ(framesPulled(), pulled);
    gate.release("invite");
    ASSERT_TRUE(waitForNotice(QStringLiteral("邀请成功")));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(sent("addinvited.json").size(), 1);
    EXPECT_EQ(formOf(sent("addinvited.json").first()), (QStringList{"userId=25", "invitedUserId=10002"}));
    EXPECT_FALSE(screen_->isScanning());
    Clock::advance(999);
    ui::spin();
    EXPECT_EQ(nav_->topViewController(), screen_);
    Clock::advance(1);
    ui::spin();
    ASSERT_TRUE(ui::waitFor([&] { return nav_->viewControllers().size() == 1; }, 5000, "popped"));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(sent("addinvited.json").size(), 1);
}

TEST_F(InviteScanTest, ARefusalOrAFailureShowsItsTextAndScanningGoesOn) {
    struct Case {
        const char *name;
        QByteArray body;
        int status;
        const char *notice;
    };
    const Case cases[] = {
        {"refused", R"({"status":0,"msg":"该用户不存在"})", 200, "邀请失败"},
        {"status as text 0", R"({"status":"0"})", 200, "邀请失败"},
        {"no status", R"({"msg":"ok"})", 200, "邀请失败"},
        {"a list", R"([1])", 200, "邀请失败"},
        {"server error", R"({"status":1})", 500, "网络异常"},
        {"no JSON", "<html>", 200, "网络异常"},
    };
    int sentSoFar = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server_.on(kPersonalModule, "addinvited.json", c.body, c.status);
        useCamera({frameWithCode(QStringLiteral("10002"), kInsideBox), frameWithCode(QString(), kInsideBox)});
        open();
        ASSERT_TRUE(waitForSent("addinvited.json", ++sentSoFar));
        ASSERT_TRUE(waitForNotice(QString::fromUtf8(c.notice)));
        EXPECT_TRUE(screen_->isScanning());
        EXPECT_EQ(nav_->topViewController(), screen_);
        // The line goes on from where it stopped.
        const int num = screen_->num();
        Clock::advance(20);
        ui::spin();
        EXPECT_EQ(screen_->num(), num + 1);
        delete window_;
        window_ = nullptr;
        ui::spin();
    }
    // A status 1 given as text counts as recorded.
    server_.on(kPersonalModule, "addinvited.json", QByteArray(R"({"status":"1"})"));
    useCamera({frameWithCode(QStringLiteral("10002"), kInsideBox)});
    open();
    ASSERT_TRUE(waitForSent("addinvited.json", ++sentSoFar));
    ASSERT_TRUE(waitForNotice(QStringLiteral("邀请成功")));
}

TEST_F(InviteScanTest, OnlyDecimalIdsAreSent) {
    for (const QString &text : {QStringLiteral("https://example.com/u?id=10002"), QStringLiteral("10002 "),
                                QStringLiteral("-5"), QStringLiteral("10002&userId=1"),
                                QStringLiteral("１０００２")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(InviteFriendViewController::isInvitableText(text));
    }
    EXPECT_TRUE(InviteFriendViewController::isInvitableText(QStringLiteral("10002")));

    // A web address in the box: refused as the server would, without a request, and scanning
    // goes on until the user's code comes into view.
    useCamera({frameWithCode(QStringLiteral("https://example.com/u?id=10002"), kInsideBox),
               frameWithCode(QString(), kInsideBox)});
    open();
    ASSERT_TRUE(scanUntil([&] { return ui::visibleNotices().contains(QStringLiteral("邀请失败")); }, "refused"));
    EXPECT_TRUE(screen_->isScanning());
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(server_.requests().isEmpty());
}

TEST_F(InviteScanTest, ACodeFromTheAlbumIsSentLikeALiveOne) {
    // No camera: after its alert the album still reads the second account's code.
    const QImage photo = frameWithCode(QStringLiteral("10002"), QPoint(188, 300));
    int asked = 0;
    const QStringList photoFile = ui::albumFiles({photo});
    PhotoAlbum::setSource([&](int maxCount) {
        ++asked;
        EXPECT_EQ(maxCount, 1);
        return std::optional<QStringList>(photoFile);
    });
    open();
    ASSERT_TRUE(ui::tapAlertAction("确定"));
    ui::spin();
    ASSERT_TRUE(ui::tap(QStringLiteral("相册")));
    ASSERT_TRUE(waitForSent("addinvited.json"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(formOf(sent("addinvited.json").first()), (QStringList{"userId=25", "invitedUserId=10002"}));
    ASSERT_TRUE(waitForNotice(QStringLiteral("邀请成功")));
}

// A picked picture too large to read says so, nothing is sent, and the scan goes on.
TEST_F(InviteScanTest, AnAlbumPictureTooLargeToReadSaysSoAndScansAgain) {
    PhotoAlbum::setSource(ui::choosing(QStringList{ui::albumFileTooLargeToRead()}));
    useCamera({frameWithCode(QString(), kInsideBox)});
    open();
    ASSERT_TRUE(ui::tap(screen_->albumBtn()));
    ASSERT_TRUE(waitForNotice(QStringLiteral("图片太大，无法发送")));
    ASSERT_TRUE(ui::waitFor([&] { return screen_->isScanning(); }, 5000, "scanning again"));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(server_.requests().isEmpty());
}

TEST_F(InviteScanTest, AnAlbumPictureWithoutACodeAsksToPickAgain) {
    QImage blank(300, 300, QImage::Format_RGB32);
    blank.fill(Qt::white);
    int asked = 0;
    const QStringList blankFile = ui::albumFiles({blank});
    PhotoAlbum::setSource([&](int) {
        ++asked;
        return std::optional<QStringList>(blankFile);
    });
    useCamera({frameWithCode(QString(), kInsideBox)});
    open();
    ASSERT_TRUE(ui::tap(screen_->albumBtn()));
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleAlert() != nullptr; }, 5000, "alert"));
    const ui::AlertInfo alert = ui::readAlert();
    EXPECT_EQ(alert.title, "提示");
    EXPECT_EQ(alert.message, "您选的真是新用户的二维码么?");
    EXPECT_EQ(alert.actions, QStringList{"不是，我重选"});
    EXPECT_FALSE(screen_->isScanning()) << "the album covered the screen";
    ASSERT_TRUE(ui::tapAlertAction("不是，我重选"));
    ASSERT_TRUE(ui::waitFor([&] { return asked == 2; }, 5000, "the album again"));

    // A cancelled pick returns to scanning. The picture picked again is read first, off the main
    // thread: the question comes again once it is.
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleAlert() != nullptr; }, 5000, "the question again"));
    PhotoAlbum::setSource([](int) { return std::optional<QStringList>(); });
    ASSERT_TRUE(ui::tapAlertAction("不是，我重选"));
    ASSERT_TRUE(ui::waitFor([&] { return screen_->isScanning(); }, 5000, "scanning again"));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(server_.requests().isEmpty());
}

TEST_F(InviteScanTest, TheTorchGoesOffAndTheScanStopsWhileCovered) {
    useCamera({frameWithCode(QString(), kInsideBox)}, {.torch = true});
    open();
    ASSERT_TRUE(ui::tap(screen_->lightBtn()));
    EXPECT_TRUE(screen_->isOpenLight());
    EXPECT_TRUE(screen_->scanner()->isTorchOn());
    EXPECT_EQ(screen_->lightBtn()->text(), "关灯");

    ASSERT_TRUE(ui::tap(QStringLiteral("我的二维码")));
    ui::spin();
    auto *code = qobject_cast<PrivateQRcodeViewController *>(nav_->topViewController());
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->delegate(), static_cast<PrivateQRcodeDelegate *>(screen_));
    EXPECT_FALSE(screen_->scanner()->isTorchOn());
    EXPECT_FALSE(screen_->isOpenLight());
    EXPECT_EQ(screen_->lightBtn()->text(), "开灯");
    EXPECT_FALSE(screen_->isScanning());
    const int num = screen_->num();
    Clock::advance(200);
    ui::spin();
    EXPECT_EQ(screen_->num(), num);

    nav_->popViewController(false);
    ui::spin();
    EXPECT_TRUE(screen_->isScanning()) << "scanning resumes when the screen shows again";

    // A camera without a torch: the button does nothing.
    delete window_;
    window_ = nullptr;
    ui::spin();
    useCamera({frameWithCode(QString(), kInsideBox)});
    open();
    ASSERT_TRUE(ui::tap(screen_->lightBtn()));
    EXPECT_FALSE(screen_->isOpenLight());
    EXPECT_EQ(screen_->lightBtn()->text(), "开灯");
}

TEST_F(InviteScanTest, ADetectionWithoutTextOrAnEmptyOneRestartsTheScan) {
    useCamera({frameWithCode(QString(), kInsideBox)});
    open();
    screen_->captureOutput(QStringList{QString()});
    EXPECT_TRUE(screen_->isScanning());
    EXPECT_TRUE(ui::visibleNotices().isEmpty());
    screen_->captureOutput(QStringList());
    EXPECT_TRUE(screen_->isScanning());
    EXPECT_EQ(takeNotice(), "操作异常，请重试");
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(server_.requests().isEmpty());
}

}  // namespace
