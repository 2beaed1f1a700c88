#include "ChatMediaFixture.h"

#include "chat/QX_RecordVideoViewController.h"
#include "platform/media/VideoFileInfo.h"
#include "platform/media/VideoRecorder.h"
#include "tests/platform/media/MediaTestClips.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

class ChatVideoRecorderTest : public ChatMediaFixture {
protected:
    void SetUp() override {
        ChatMediaFixture::SetUp();
        // The camera stand-in writes a clip as long as the take (ten pictures a second).
        VideoRecorder::setTakeSource([this](const QString &path, qint64 durationMs) {
            if (brokenTakes_) {
                QFile file(path);
                if (!file.open(QIODevice::WriteOnly)) {
                    return MediaError::failed(QStringLiteral("cannot write"));
                }
                file.write("not a movie at all");
                return MediaError::none();
            }
            mediatest::ClipShape clip;
            clip.frames = int(qMax<qint64>(1, durationMs / 100));
            const QString error = mediatest::writeClip(path, clip);
            return error.isEmpty() ? MediaError::none() : MediaError::failed(error);
        });
    }
    void TearDown() override {
        VideoRecorder::setTakeSource({});
        ChatMediaFixture::TearDown();
    }
    QX_RecordVideoViewController *openRecorder() {
        chat_->runMoreItemWithTag(4);
        ui::processEvents(6);
        return qobject_cast<QX_RecordVideoViewController *>(chat_->presentedViewController());
    }
    static QStringList caches(const QString &suffix) {
        return QDir(Container::caches()).entryList({QStringLiteral("*.") + suffix}, QDir::Files);
    }
    static QStringList shownButtons(QX_RecordVideoViewController *screen) {
        QStringList shown;
        for (QPushButton *button : {screen->startButton(), screen->completeButton(), screen->restartButton(),
                                    screen->sendButton()}) {
            if (button->isVisible()) {
                shown << button->text();
            }
        }
        return shown;
    }
    QList<EMMessagePtr> sentVideos() const {
        QList<EMMessagePtr> videos;
        for (const EMMessagePtr &message : stored(kPeer)) {
            if (message->bodyType() == EMMessageBodyTypeVideo) {
                videos << message;
            }
        }
        return videos;
    }

    bool brokenTakes_ = false;
};

TEST_F(ChatVideoRecorderTest, TakeCompletesByItselfAtTenSecondsAndSendsTheFinishedClip) {
    openChat();
    QX_RecordVideoViewController *screen = openRecorder();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(shownButtons(screen), QStringList{QStringLiteral("点我开始")});
    EXPECT_EQ(screen->startLab()->text(), QStringLiteral("0s"));
    EXPECT_EQ(screen->endLab()->text(), QStringLiteral("10s"));
    ui::screenshot(QStringLiteral("ChatScreen_video_recorder"));

    ASSERT_TRUE(ui::tap(screen->startButton()));
    EXPECT_EQ(shownButtons(screen), (QStringList{QStringLiteral("点我完成"), QStringLiteral("取消重拍")}));
    advance(4000);
    EXPECT_EQ(screen->startLab()->text(), QStringLiteral("4s"));
    ui::screenshot(QStringLiteral("ChatScreen_video_recording"));
    advance(6000);
    EXPECT_EQ(screen->startLab()->text(), QStringLiteral("10s"));
    EXPECT_EQ(screen->progressView()->value(), screen->progressView()->maximum());
    EXPECT_EQ(shownButtons(screen), (QStringList{QStringLiteral("取消重拍"), QStringLiteral("发送视频")}));
    advance(3000);
    EXPECT_EQ(screen->startLab()->text(), QStringLiteral("10s"));

    ASSERT_TRUE(ui::waitFor([screen] { return !screen->sendURL().isEmpty(); }, 30000));
    const QString clip = screen->sendURL();
    EXPECT_TRUE(clip.endsWith(QStringLiteral(".mp4")));
    EXPECT_TRUE(caches(QStringLiteral("MOV")).isEmpty());
    const std::optional<VideoFileInfo> info = VideoFileInfo::read(clip);
    ASSERT_TRUE(info);
    EXPECT_NEAR(info->durationMs, 10000, 300);

    ASSERT_TRUE(ui::tap(screen->sendButton()));
    settle();
    EXPECT_EQ(chat_->presentedViewController(), nullptr);
    const QList<EMMessagePtr> videos = sentVideos();
    ASSERT_EQ(videos.size(), 1);
    const EMVideoMessageBody *body = videos.first()->bodyAs<EMVideoMessageBody>();
    EXPECT_EQ(body->displayName, QStringLiteral("video.mp4"));
    EXPECT_EQ(videos.first()->to, QLatin1String(kPeer));
}

TEST_F(ChatVideoRecorderTest, SendTappedBeforeTheConversionWaitsForTheClip) {
    openChat();
    QX_RecordVideoViewController *screen = openRecorder();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(ui::tap(screen->startButton()));
    advance(3000);
    ASSERT_TRUE(ui::tap(screen->completeButton()));
    EXPECT_EQ(screen->progressView()->value() * 10 / screen->progressView()->maximum(), 3);
    EXPECT_EQ(shownButtons(screen), (QStringList{QStringLiteral("取消重拍"), QStringLiteral("发送视频")}));
    // The clip is not finished yet: nothing goes out until it is.
    ASSERT_TRUE(ui::tap(screen->sendButton()));
    EXPECT_TRUE(sentVideos().isEmpty());
    EXPECT_NE(chat_->presentedViewController(), nullptr);
    ASSERT_TRUE(ui::waitFor([this] { return !sentVideos().isEmpty(); }, 30000));
    settle();
    EXPECT_EQ(sentVideos().size(), 1);
    EXPECT_EQ(chat_->presentedViewController(), nullptr);
    EXPECT_EQ(sentVideos().first()->bodyAs<EMVideoMessageBody>()->displayName, QStringLiteral("video.mp4"));
}

TEST_F(ChatVideoRecorderTest, RestartThrowsTheTakeAwayAndANewStartRecordsAfresh) {
    openChat();
    QX_RecordVideoViewController *screen = openRecorder();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(ui::tap(screen->startButton()));
    advance(2000);
    const QString firstTake = screen->takePath();
    ASSERT_TRUE(ui::tap(screen->restartButton()));
    EXPECT_EQ(screen->startLab()->text(), QStringLiteral("0s"));
    EXPECT_EQ(screen->progressView()->value(), 0);
    EXPECT_EQ(shownButtons(screen), QStringList{QStringLiteral("点我开始")});
    // The take is finished and thrown away.
    ASSERT_TRUE(ui::waitFor(
        [screen] { return !screen->recorder()->isRecording() && caches(QStringLiteral("MOV")).isEmpty(); }, 30000));
    ui::processEvents(6);
    EXPECT_FALSE(screen->isExporting());
    EXPECT_TRUE(caches(QStringLiteral("mp4")).isEmpty());

    Clock::advance(1000);
    ASSERT_TRUE(ui::tap(screen->startButton()));
    advance(2000);
    EXPECT_NE(screen->takePath(), firstTake);
    EXPECT_EQ(screen->startLab()->text(), QStringLiteral("2s"));
    ASSERT_TRUE(ui::tap(screen->completeButton()));
    ASSERT_TRUE(ui::waitFor([screen] { return !screen->sendURL().isEmpty(); }, 30000));
}

TEST_F(ChatVideoRecorderTest, FailedConversionKeepsTheTakeSaysSoAndSendsNothing) {
    brokenTakes_ = true;
    openChat();
    QX_RecordVideoViewController *screen = openRecorder();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(ui::tap(screen->startButton()));
    advance(2000);
    ASSERT_TRUE(ui::tap(screen->completeButton()));
    ASSERT_TRUE(ui::waitFor(
        [] { return ui::visibleNotices().contains(QX_RecordVideoViewController::kExportFailed); }, 30000));
    EXPECT_EQ(caches(QStringLiteral("MOV")).size(), 1);
    EXPECT_TRUE(caches(QStringLiteral("mp4")).isEmpty());
    EXPECT_TRUE(screen->sendURL().isEmpty());
    ASSERT_TRUE(ui::tap(screen->sendButton()));
    settle();
    EXPECT_TRUE(sentVideos().isEmpty());
    EXPECT_EQ(chat_->presentedViewController(), screen);
}

TEST_F(ChatVideoRecorderTest, WithoutACameraStartSaysSoAtOnceAndNoTakeIsCounted) {
    VideoRecorder::setTakeSource({});
    if (VideoRecorder::isCameraAvailable()) {
        GTEST_SKIP() << "this machine has a camera";
    }
    openChat();
    QX_RecordVideoViewController *screen = openRecorder();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(ui::tap(screen->startButton()));
    EXPECT_EQ(ui::visibleNotices(), QStringList{QStringLiteral("无法使用相机")});
    EXPECT_EQ(shownButtons(screen), QStringList{QStringLiteral("点我开始")});
    advance(11000);
    EXPECT_EQ(screen->startLab()->text(), QStringLiteral("0s"));
    EXPECT_EQ(screen->progressView()->value(), 0);
    EXPECT_EQ(shownButtons(screen), QStringList{QStringLiteral("点我开始")});
    EXPECT_FALSE(ui::visibleNotices().contains(QX_RecordVideoViewController::kExportFailed));
    EXPECT_TRUE(caches(QStringLiteral("MOV")).isEmpty());
    EXPECT_TRUE(screen->takePath().isEmpty());
    ASSERT_TRUE(ui::tap(screen->backBtn()));
    settle();
    EXPECT_EQ(chat_->presentedViewController(), nullptr);
    EXPECT_TRUE(sentVideos().isEmpty());
}

TEST_F(ChatVideoRecorderTest, CameraSwitchesBackAndForthAndBackSendsNothing) {
    openChat();
    QX_RecordVideoViewController *screen = openRecorder();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->recorder()->position(), VideoRecorder::CameraPosition::Back);
    ASSERT_TRUE(ui::tap(screen->toggleBtn()));
    EXPECT_EQ(screen->recorder()->position(), VideoRecorder::CameraPosition::Front);
    ASSERT_TRUE(ui::tap(screen->toggleBtn()));
    EXPECT_EQ(screen->recorder()->position(), VideoRecorder::CameraPosition::Back);
    ASSERT_TRUE(ui::tap(screen->backBtn()));
    settle();
    EXPECT_EQ(chat_->presentedViewController(), nullptr);
    EXPECT_TRUE(sentVideos().isEmpty());
}

}  // namespace
