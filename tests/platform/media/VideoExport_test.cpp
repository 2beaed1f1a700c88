#include "MediaTestClips.h"

#include "platform/foundation/Clock.h"
#include "platform/media/MediaBackend.h"
#include "platform/media/VideoExporter.h"
#include "platform/media/VideoFileInfo.h"
#include "platform/media/VideoFileWriter.h"
#include "platform/media/VideoRecorder.h"
#include "WaitLimit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

class VideoExporting : public ::testing::Test {
protected:
    void SetUp() override { MediaBackend::select(); }
    void TearDown() override {
        VideoRecorder::setTakeSource({});
        Clock::useSystemClock();
    }

    QStringList files() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); }

    static QByteArray readAll(const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The four-letter types of the top-level boxes of an MPEG-4 file, in order.
    static QStringList topLevelBoxes(const QByteArray &bytes) {
        QStringList boxes;
        qsizetype at = 0;
        while (at + 8 <= bytes.size()) {
            quint64 size = qFromBigEndian<quint32>(bytes.constData() + at);
            if (size == 1 && at + 16 <= bytes.size()) {
                size = qFromBigEndian<quint64>(bytes.constData() + at + 8);
            }
            boxes << QString::fromLatin1(bytes.mid(at + 4, 4));
            if (size < 8) {
                break;
            }
            at += qsizetype(size);
        }
        return boxes;
    }

    // A camera take as a recorder writes one: QuickTime, MPEG-4 part 2 pictures, raw PCM sound.
    static mediatest::ClipShape takeShape(qint64 durationMs) {
        mediatest::ClipShape clip;
        clip.framesPerSecond = 15;
        clip.frames = int(durationMs * clip.framesPerSecond / 1000);
        clip.size = QSize(240, 320);
        clip.videoCodec = "mpeg4";
        clip.audioCodec = "pcm_s16le";
        clip.soundRate = 48000;
        return clip;
    }

    QTemporaryDir dir_;
};

}  // namespace

TEST_F(VideoExporting, recordedTakeBecomesACompleteMp4WithH264AndAac) {
    Clock::setNowMs(1'700'000'000'000);
    VideoRecorder::setTakeSource([](const QString &path, qint64 durationMs) {
        const QString error = mediatest::writeClip(path, takeShape(durationMs));
        return error.isEmpty() ? MediaError::none() : MediaError::failed(error);
    });
    EXPECT_TRUE(VideoRecorder::isCameraAvailable());
    VideoRecorder recorder;
    ASSERT_TRUE(recorder.prepare().ok());
    const QString take = dir_.filePath("1700000000417.MOV");
    ASSERT_TRUE(recorder.startRecording(take).ok());
    EXPECT_EQ(recorder.startRecording(dir_.filePath("other.MOV")).kind, MediaError::Kind::Busy);
    Clock::advance(3000);
    QSignalSpy finished(&recorder, &VideoRecorder::takeFinished);
    recorder.stopRecording();
    ASSERT_TRUE(finished.wait(20'000) || finished.count() == 1);
    EXPECT_EQ(finished.first().at(0).toString(), take);
    ASSERT_EQ(finished.first().at(1).toString(), QString());
    const std::optional<VideoFileInfo> takeInfo = VideoFileInfo::read(take);
    ASSERT_TRUE(takeInfo);
    EXPECT_EQ(takeInfo->videoCodec, QString("mpeg4"));
    EXPECT_EQ(takeInfo->videoFrames, 45);

    const QString mp4 = dir_.filePath("1700000000417.mp4");
    std::optional<MediaError> exported;
    VideoExporter::exportToMp4Async(take, mp4, [&](const MediaError &e) { exported = e; });
    EXPECT_FALSE(QFile::exists(mp4)) << "nothing under the name before the export is done";
    ASSERT_TRUE(ui::waitUntil([&] { return exported.has_value(); }, 60'000));
    ASSERT_TRUE(exported->ok()) << exported->message.toStdString();

    const std::optional<VideoFileInfo> info = VideoFileInfo::read(mp4);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->videoCodec, QString("h264"));
    EXPECT_EQ(info->audioCodec, QString("aac"));
    EXPECT_EQ(info->size, QSize(240, 320));
    EXPECT_EQ(info->videoFrames, 45) << "every picture of the take";
    EXPECT_NEAR(double(info->durationMs), 3000.0, 150.0);
    EXPECT_EQ(info->audioSampleRate, 48000);
    const QByteArray bytes = readAll(mp4);
    EXPECT_EQ(bytes.mid(8, 4), QByteArray("isom")) << "an MPEG-4 file, not a QuickTime one";
    const QStringList boxes = topLevelBoxes(bytes);
    ASSERT_TRUE(boxes.contains("moov") && boxes.contains("mdat")) << boxes.join(' ').toStdString();
    EXPECT_LT(boxes.indexOf("moov"), boxes.indexOf("mdat")) << "index first: playable while downloading";
    EXPECT_EQ(boxes.last(), QString("mdat")) << "nothing after the pictures: the file is complete";
    EXPECT_TRUE(QFile::exists(take)) << "the take is left to its owner";
    EXPECT_EQ(files(), (QStringList{"1700000000417.MOV", "1700000000417.mp4"})) << "no temporary file left";
}

TEST_F(VideoExporting, soundAtARateAacLacksIsConvertedToTheNearestOne) {
    mediatest::ClipShape clip = takeShape(1000);
    clip.soundRate = 37800;
    const QString take = dir_.filePath("odd.mov");
    ASSERT_EQ(mediatest::writeClip(take, clip), QString());
    const QString mp4 = dir_.filePath("odd.mp4");
    const MediaError error = VideoExporter::exportToMp4(take, mp4);
    ASSERT_TRUE(error.ok()) << error.message.toStdString();
    const std::optional<VideoFileInfo> info = VideoFileInfo::read(mp4);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->audioCodec, QString("aac"));
    EXPECT_EQ(info->audioSampleRate, 32000);
    EXPECT_NEAR(double(info->durationMs), 1000.0, 100.0);
}

TEST_F(VideoExporting, failedExportReportsAndLeavesNoFile) {
    const QString take = dir_.filePath("take.mov");
    ASSERT_EQ(mediatest::writeClip(take, takeShape(1000)), QString());
    const QByteArray takeBytes = readAll(take);
    const QString cut = dir_.filePath("cut.mov");
    QFile cutFile(cut);
    ASSERT_TRUE(cutFile.open(QIODevice::WriteOnly));
    cutFile.write(takeBytes.left(takeBytes.size() / 3));  // the recorder died: no index
    cutFile.close();
    const QString soundOnly = dir_.filePath("sound.m4a");
    {
        VideoFileWriter writer;
        VideoFileWriter::Settings settings;
        ASSERT_TRUE(writer.open(soundOnly, settings).ok());
        ASSERT_TRUE(writer.writeAudio(mediatest::tone(500, 440, PcmFormat{44100, 1})).ok());
        ASSERT_TRUE(writer.finish().ok());
    }

    struct Case {
        const char *what;
        QString input;
        QString output;
        MediaError::Kind kind;
    } cases[] = {
        {"missing take", dir_.filePath("absent.mov"), dir_.filePath("out.mp4"), MediaError::Kind::BadInput},
        {"take cut short", cut, dir_.filePath("out.mp4"), MediaError::Kind::BadInput},
        {"sound without pictures", soundOnly, dir_.filePath("out.mp4"), MediaError::Kind::BadInput},
        {"output inside a file", take, take + "/out.mp4", MediaError::Kind::Failed},
        {"output over the take", take, take, MediaError::Kind::BadInput},
    };
    for (const Case &c : cases) {
        const QStringList before = files();
        const MediaError error = VideoExporter::exportToMp4(c.input, c.output);
        EXPECT_EQ(error.kind, c.kind) << c.what << ": " << error.message.toStdString();
        EXPECT_EQ(files(), before) << c.what << ": nothing written, nothing left over";
    }
    EXPECT_EQ(readAll(take), takeBytes) << "the take is untouched";
}

TEST_F(VideoExporting, writerLeavesNothingUnlessFinished) {
    const QString path = dir_.filePath("unfinished.mp4");
    {
        VideoFileWriter writer;
        VideoFileWriter::Settings settings;
        settings.size = QSize(64, 48);
        ASSERT_TRUE(writer.open(path, settings).ok());
        ASSERT_TRUE(writer.writeFrame(mediatest::clipPicture(0, QSize(64, 48))).ok());
        EXPECT_FALSE(QFile::exists(path));
    }
    EXPECT_TRUE(files().isEmpty()) << files().join(", ").toStdString();

    VideoFileWriter odd;
    VideoFileWriter::Settings oddSize;
    oddSize.size = QSize(63, 48);  // H.264 in 4:2:0 needs even sizes
    EXPECT_EQ(odd.open(path, oddSize).kind, MediaError::Kind::BadInput);
}

TEST_F(VideoExporting, machineWithoutCameraReportsRecordingUnavailable) {
    if (!QMediaDevices::videoInputs().isEmpty()) {
        GTEST_SKIP() << "this machine has a camera";
    }
    EXPECT_FALSE(VideoRecorder::isCameraAvailable());
    VideoRecorder recorder;
    const MediaError error = recorder.prepare();
    EXPECT_TRUE(error.isUnavailable()) << error.message.toStdString();
    EXPECT_FALSE(recorder.isPrepared());
    EXPECT_TRUE(recorder.startRecording(dir_.filePath("take.MOV")).isUnavailable());
    EXPECT_TRUE(recorder.previewFrame().isNull());
    EXPECT_TRUE(files().isEmpty());
}
