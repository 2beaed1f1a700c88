#include "MediaTestClips.h"

#include "TestServer.h"
#include "Ui.h"
#include "platform/media/MediaBackend.h"
#include "platform/media/VideoFrameView.h"
#include "platform/media/VideoPlayerController.h"
#include "platform/media/VideoPlayerView.h"
#include "platform/media/VideoThumbnail.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "WaitLimit.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kPlaybackWaitMs = 30'000;

class VideoPlaying : public ::testing::Test {
protected:
    void SetUp() override {
        MediaBackend::select();
        clip_ = dir_.filePath("clip.mp4");
        ASSERT_EQ(mediatest::writeClip(clip_, spec_), QString());
    }

    static bool ended(const VideoPlayerController &player) {
        return player.state() == VideoPlayerController::State::Ended
            || player.state() == VideoPlayerController::State::Failed;
    }

    // The colour in the middle of a picture.
    static QColor centre(const QImage &image) { return image.pixelColor(image.width() / 2, image.height() / 2); }

    // Which test-clip picture an image shows, by its colour; -1 when none is close.
    static int pictureIndex(const QColor &colour) {
        for (int i = 0; i < 6; ++i) {
            if (mediatest::colourDistance(colour, mediatest::clipColor(i)) < 60) {
                return i;
            }
        }
        return -1;
    }

    QTemporaryDir dir_;
    mediatest::ClipShape spec_;  // 20 pictures at 10 a second, with sound
    QString clip_;
};

}  // namespace

TEST_F(VideoPlaying, appChoosesTheFfmpegBackendUnlessTheEnvironmentChose) {
    const QByteArray saved = qgetenv("QT_MEDIA_BACKEND");
    qunsetenv("QT_MEDIA_BACKEND");
    MediaBackend::select();
    EXPECT_EQ(MediaBackend::name(), QString("ffmpeg"));
    qputenv("QT_MEDIA_BACKEND", "gstreamer");
    MediaBackend::select();
    EXPECT_EQ(MediaBackend::name(), QString("gstreamer")) << "a choice made outside is kept";
    qputenv("QT_MEDIA_BACKEND", saved);
}

TEST_F(VideoPlaying, generatedClipPlaysOffscreenWithEveryPictureInOrder) {
    VideoPlayerController player;
    QList<int> shown;
    QObject::connect(&player, &VideoPlayerController::frameChanged, &player,
                     [&](const QImage &frame) { shown << pictureIndex(centre(frame)); });
    player.setSource(QUrl::fromLocalFile(clip_));
    player.play();
    ASSERT_TRUE(ui::waitUntil([&] { return ended(player); }, kPlaybackWaitMs));
    ASSERT_EQ(player.state(), VideoPlayerController::State::Ended) << player.errorString().toStdString();
    EXPECT_EQ(player.framesShown(), spec_.frames);
    QList<int> expected;
    for (int i = 0; i < spec_.frames; ++i) {
        expected << i % 6;
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(pictureIndex(centre(player.currentFrame())), (spec_.frames - 1) % 6) << "the last picture stays";
    EXPECT_NEAR(double(player.durationMs()), 2000.0, 100.0);

    // Playing again after the end starts over.
    player.play();
    ASSERT_TRUE(ui::waitUntil([&] { return player.framesShown() > spec_.frames && ended(player); }, kPlaybackWaitMs));
    EXPECT_EQ(shown.at(spec_.frames), 0);
}

TEST_F(VideoPlaying, remoteClipStreamsFromTheServer) {
    QFile file(clip_);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    TestServer server;
    server.on("lomira-video", "clip.mp4", bytes, 200, "video/mp4");
    VideoPlayerController player;
    player.setSource(QUrl(server.moduleUrl("lomira-video") + "clip.mp4"));
    player.play();
    ASSERT_TRUE(ui::waitUntil([&] { return ended(player); }, kPlaybackWaitMs));
    ASSERT_EQ(player.state(), VideoPlayerController::State::Ended) << player.errorString().toStdString();
    EXPECT_EQ(player.framesShown(), spec_.frames);
    EXPECT_GE(server.requests("lomira-video", "clip.mp4").size(), 1);
}

TEST_F(VideoPlaying, somethingThatIsNoVideoFailsWithAReason) {
    const QString notVideo = dir_.filePath("notes.mp4");
    QFile file(notVideo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    VideoPlayerController player;
    QStringList failures;
    QObject::connect(&player, &VideoPlayerController::failed, &player, [&](const QString &e) { failures << e; });
    player.setSource(QUrl::fromLocalFile(notVideo));
    player.play();
    ASSERT_TRUE(ui::waitUntil([&] { return ended(player); }, kPlaybackWaitMs));
    EXPECT_EQ(player.state(), VideoPlayerController::State::Failed);
    EXPECT_EQ(failures.size(), 1);
    EXPECT_FALSE(player.errorString().isEmpty());
    EXPECT_EQ(player.framesShown(), 0);
}

TEST_F(VideoPlaying, fullScreenPlayerShowsThePicturesAndClosesWithDone) {
    Window window;
    auto *root = new ViewController;
    window.setRootViewController(root);
    window.makeKeyAndVisible();
    QPointer<VideoPlayerView> screen = new VideoPlayerView(QUrl::fromLocalFile(clip_));
    root->presentViewController(screen, true);
    VideoPlayerController *player = screen->player();
    ASSERT_TRUE(ui::waitFor([&] { return player->framesShown() >= 3; }, kPlaybackWaitMs, "pictures arrive"));
    EXPECT_EQ(ui::textOf(ui::find<QWidget>("暂停")), QString("暂停")) << "playing shows the pause button";
    ASSERT_TRUE(ui::waitFor([&] { return ended(*player); }, kPlaybackWaitMs, "the clip ends"));
    ASSERT_EQ(player->state(), VideoPlayerController::State::Ended);
    EXPECT_TRUE(ui::find<QWidget>("播放")) << "ended: the button offers to play again";

    // What the user sees: the last picture, fitted in the middle of the black screen.
    const QImage shot = window.grab().toImage();
    const QRect picture = screen->frameView()->pictureRect();
    EXPECT_EQ(picture.width(), 375);
    EXPECT_EQ(picture.height(), 281);  // 160 x 120 scaled to the width
    EXPECT_EQ(pictureIndex(shot.pixelColor(picture.center())), (spec_.frames - 1) % 6);
    EXPECT_EQ(shot.pixelColor(187, 150), QColor(Qt::black)) << "black above the picture";
    const QString saved = ui::screenshot("video_player_last_frame");
    EXPECT_FALSE(saved.isEmpty());

    ASSERT_TRUE(ui::tap("完成"));
    ui::processEvents();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(ui::waitFor([&] { return screen.isNull(); }, 5000, "the player screen goes"));
}

TEST_F(VideoPlaying, thumbnailIsTheFirstPictureUpright) {
    const std::optional<QImage> first = VideoThumbnail::firstFrame(clip_);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), QSize(160, 120));
    EXPECT_EQ(pictureIndex(centre(*first)), 0);

    // A phone held upright stores the picture turned and says so; the thumbnail turns it back.
    mediatest::ClipShape turned;
    turned.frames = 3;
    turned.sound = false;
    turned.rotationDegrees = 90;
    const QString portrait = dir_.filePath("portrait.mp4");
    ASSERT_EQ(mediatest::writeClip(portrait, turned), QString());
    QImage image;
    MediaError error;
    bool done = false;
    VideoThumbnail::firstFrameAsync(portrait, [&](const QImage &i, const MediaError &e) {
        image = i;
        error = e;
        done = true;
    });
    ASSERT_TRUE(ui::waitUntil([&] { return done; }, 10'000));
    ASSERT_TRUE(error.ok()) << error.message.toStdString();
    EXPECT_EQ(image.size(), QSize(120, 160));

    const QString text = dir_.filePath("text.mp4");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain words, no pictures");
    file.close();
    for (const QString &bad : {dir_.filePath("absent.mp4"), text}) {
        MediaError e;
        EXPECT_FALSE(VideoThumbnail::firstFrame(bad, &e)) << bad.toStdString();
        EXPECT_EQ(e.kind, MediaError::Kind::BadInput);
    }
}
