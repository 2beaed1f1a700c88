#include "MediaTestClips.h"

#include "platform/foundation/Clock.h"
#include "platform/media/SystemAudioInput.h"
#include "platform/media/VoiceRecorder.h"
#include "platform/media/WavFile.h"
#include "tests/support/ScriptedAudioDevices.h"
#include "tests/support/ScriptedAudioInput.h"
#include "WaitLimit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

class VoiceRecording : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::setNowMs(1'700'000'000'000);
        devices_ = &ScriptedAudioDevices::install();
    }
    void TearDown() override {
        ScriptedAudioDevices::uninstall();
        Clock::useSystemClock();
    }

    // The microphone hears `script` (then silence) from the next start on.
    void hear(const PcmAudio &script) {
        if (!devices_) {
            devices_ = &ScriptedAudioDevices::install();
        }
        devices_->input = [this, script]() -> std::unique_ptr<AudioInput> {
            auto input = std::make_unique<ScriptedAudioInput>(script);
            microphone_ = input.get();
            return input;
        };
    }

    // Stops and waits for the completion, which must not come from inside stop().
    VoiceRecorder::Result stopAndWait(VoiceRecorder &recorder) {
        std::optional<VoiceRecorder::Result> result;
        recorder.stop([&](const VoiceRecorder::Result &r) { result = r; });
        EXPECT_FALSE(result) << "the completion comes later, from the event loop";
        EXPECT_TRUE(ui::waitUntil([&] { return result.has_value(); }, 5000));
        return result.value_or(VoiceRecorder::Result{});
    }

    QStringList files() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); }

    // Nothing to record from: a start says the device is unavailable and leaves no file.
    void expectNothingToRecordFrom() {
        EXPECT_FALSE(VoiceRecorder::isAvailable());
        VoiceRecorder recorder;
        const MediaError error = recorder.start(dir_.filePath("nothing.wav"));
        EXPECT_TRUE(error.isUnavailable()) << error.message.toStdString();
        EXPECT_FALSE(recorder.isRecording());
        EXPECT_TRUE(files().isEmpty());
    }

    QTemporaryDir dir_;
    ScriptedAudioDevices *devices_ = nullptr;  // owned by the devices' source
    QPointer<ScriptedAudioInput> microphone_;
};

}  // namespace

TEST_F(VoiceRecording, recordsWhatTheMicrophoneHearsIntoAWavFile) {
    const PcmAudio speech = mediatest::speechLike(2500);
    hear(speech);
    VoiceRecorder recorder;
    const QString path = dir_.filePath("chatbuffer/17000000001234.wav");  // the folder is created
    ASSERT_TRUE(recorder.start(path).ok());
    EXPECT_TRUE(recorder.isRecording());
    EXPECT_FALSE(QFile::exists(path)) << "the file appears complete or not at all";
    Clock::advance(1000);
    EXPECT_EQ(recorder.currentTimeMs(), 1000);
    Clock::advance(1500);

    const VoiceRecorder::Result result = stopAndWait(recorder);
    ASSERT_TRUE(result.error.ok()) << result.error.message.toStdString();
    EXPECT_EQ(result.path, path);
    EXPECT_EQ(result.durationMs, 2500);
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_FALSE(microphone_ && microphone_->isRunning()) << "the microphone is released";
    const std::optional<PcmAudio> wav = WavFile::read(path);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->format, PcmFormat::voice());
    EXPECT_EQ(wav->samples, speech.samples);
}

TEST_F(VoiceRecording, levelFollowsTheLoudnessOfWhatWasJustHeard) {
    PcmAudio script = mediatest::tone(1000, 0, PcmFormat::voice());  // one second of silence
    script.samples += mediatest::tone(1000, 400, PcmFormat::voice(), 0.9).samples;
    hear(script);
    VoiceRecorder recorder;
    QSignalSpy levels(&recorder, &VoiceRecorder::levelChanged);
    ASSERT_TRUE(recorder.start(dir_.filePath("level.wav")).ok());
    Clock::advance(500);
    EXPECT_EQ(recorder.level().average, 0.0);
    EXPECT_EQ(recorder.level().peak, 0.0);
    Clock::advance(1000);
    // A sine of amplitude 0.9: root mean square 0.9 / sqrt(2), peak 0.9.
    EXPECT_NEAR(recorder.level().average, 0.636, 0.01);
    EXPECT_NEAR(recorder.level().peak, 0.9, 0.01);
    EXPECT_EQ(levels.count(), 30) << "one reading per 50 ms of sound";
    recorder.cancel();
    EXPECT_EQ(recorder.level().peak, 0.0);
}

TEST_F(VoiceRecording, aSecondStartIsRefusedAndTheRunningRecordingGoesOn) {
    const PcmAudio speech = mediatest::speechLike(1000);
    hear(speech);
    VoiceRecorder recorder;
    const QString first = dir_.filePath("first.wav");
    ASSERT_TRUE(recorder.start(first).ok());
    Clock::advance(400);
    const MediaError again = recorder.start(dir_.filePath("second.wav"));
    EXPECT_EQ(again.kind, MediaError::Kind::Busy);
    Clock::advance(600);
    const VoiceRecorder::Result result = stopAndWait(recorder);
    ASSERT_TRUE(result.error.ok());
    EXPECT_EQ(result.path, first);
    EXPECT_EQ(result.durationMs, 1000);
    EXPECT_EQ(files(), QStringList{"first.wav"});
}

TEST_F(VoiceRecording, cancelAndALostMicrophoneLeaveNoFile) {
    hear(mediatest::speechLike(3000));
    VoiceRecorder recorder;
    ASSERT_TRUE(recorder.start(dir_.filePath("cancelled.wav")).ok());
    Clock::advance(700);
    recorder.cancel();
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_TRUE(files().isEmpty()) << files().join(", ").toStdString();

    // The next press records afresh.
    QSignalSpy interrupted(&recorder, &VoiceRecorder::interrupted);
    ASSERT_TRUE(recorder.start(dir_.filePath("lost.wav")).ok());
    Clock::advance(300);
    ASSERT_TRUE(microphone_);
    microphone_->fail("unplugged");
    ASSERT_EQ(interrupted.count(), 1);
    EXPECT_EQ(interrupted.first().first().toString(), QString("unplugged"));
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_TRUE(files().isEmpty());
    const VoiceRecorder::Result result = stopAndWait(recorder);
    EXPECT_FALSE(result.error.ok()) << "nothing to hand over after the loss";
    EXPECT_TRUE(result.path.isEmpty());
}

TEST_F(VoiceRecording, stopWithoutARecordingReportsAnError) {
    VoiceRecorder recorder;
    const VoiceRecorder::Result result = stopAndWait(recorder);
    EXPECT_EQ(result.error.kind, MediaError::Kind::Failed);
    EXPECT_TRUE(result.path.isEmpty());
}

// A phone without a microphone, whatever the machine has: nothing is available and a start says
// so; with one, recording is available again.
TEST_F(VoiceRecording, aPhoneWithoutMicrophoneHasNone) {
    expectNothingToRecordFrom();
    hear(mediatest::speechLike(100));
    EXPECT_TRUE(VoiceRecorder::isAvailable());
}

TEST_F(VoiceRecording, machineWithoutMicrophoneReportsRecordingUnavailable) {
    if (SystemAudioInput::deviceExists()) {
        GTEST_SKIP() << "this machine has a microphone";
    }
    ScriptedAudioDevices::uninstall();
    devices_ = nullptr;
    expectNothingToRecordFrom();

    hear(mediatest::speechLike(100));
    EXPECT_TRUE(VoiceRecorder::isAvailable()) << "an installed source counts as a microphone";
}
