#include "MediaTestClips.h"

#include "platform/foundation/Clock.h"
#include "platform/media/AmrCodec.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/SystemAudioOutput.h"
#include "platform/media/SystemSound.h"
#include "platform/media/VoiceRecorder.h"
#include "platform/media/WavFile.h"
#include "tests/support/MemoryAudioOutput.h"
#include "tests/support/ScriptedAudioDevices.h"
#include "tests/support/ScriptedAudioInput.h"
#include "tests/support/ScriptedAudioRoute.h"
#include "tests/support/ScriptedProximitySensor.h"
#include "WaitLimit.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>


namespace {

class VoicePlaying : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::setNowMs(1'700'000'000'000);
        devices_ = &ScriptedAudioDevices::install();
        devices_->output = [tape = tape_]() -> std::unique_ptr<AudioOutput> {
            return std::make_unique<MemoryAudioOutput>(tape);
        };
    }
    void TearDown() override {
        AudioPlayer::shared().stop();
        SystemSound::shared().stop();
        ScriptedAudioRoute::restore();
        ScriptedProximitySensor::uninstall();
        ScriptedAudioDevices::uninstall();
        Clock::useSystemClock();
    }

    // An AMR voice file of `ms` of speech; returns its path and, in `decoded`, what it sounds like.
    QString amrFile(const QString &name, int ms, PcmAudio *decoded = nullptr) {
        const std::optional<QByteArray> amr = AmrCodec::encode(mediatest::speechLike(ms));
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(amr && file.open(QIODevice::WriteOnly));
        file.write(amr.value_or(QByteArray()));
        if (decoded) {
            *decoded = AmrCodec::decode(*amr).value_or(PcmAudio{});
        }
        return path;
    }

    // Lets the main queue deliver what the sink reported.
    static void settle() { QTest::qWait(0); }

    std::shared_ptr<AudioTape> tape_ = std::make_shared<AudioTape>();
    ScriptedAudioDevices *devices_ = nullptr;  // owned by the devices' source
    QTemporaryDir dir_;
};

}  // namespace

TEST_F(VoicePlaying, voiceMessageTravelsFromMicrophoneThroughAmrToTheSpeaker) {
    // Record: a scripted microphone hears three seconds of speech.
    const PcmAudio spoken = mediatest::speechLike(3000);
    devices_->input = [spoken]() -> std::unique_ptr<AudioInput> {
        return std::make_unique<ScriptedAudioInput>(spoken);
    };
    VoiceRecorder recorder;
    const QString wav = dir_.filePath("chatbuffer/1700000000123.wav");
    ASSERT_TRUE(recorder.start(wav).ok());
    Clock::advance(3000);
    std::optional<VoiceRecorder::Result> recorded;
    recorder.stop([&](const VoiceRecorder::Result &r) { recorded = r; });
    ASSERT_TRUE(ui::waitUntil([&] { return recorded.has_value(); }, 5000));
    ASSERT_TRUE(recorded->error.ok());

    // Encode for sending, then the WAV goes.
    const QString amr = dir_.filePath("chatbuffer/1700000000123.amr");
    ASSERT_TRUE(AmrCodec::encodeWavFile(recorded->path, amr).ok());
    ASSERT_TRUE(QFile::remove(recorded->path));
    EXPECT_EQ(QFileInfo(amr).size(), 6 + 150 * 32);

    // Play the AMR file: decoded on the way, heard in real time on the project's clock.
    QSignalSpy started(&AudioPlayer::shared(), &AudioPlayer::started);
    QSignalSpy finished(&AudioPlayer::shared(), &AudioPlayer::finished);
    ASSERT_TRUE(AudioPlayer::shared().play(amr).ok());
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(AudioPlayer::shared().currentPath(), amr);
    Clock::advance(2980);
    settle();
    EXPECT_TRUE(AudioPlayer::shared().isPlaying()) << "three seconds of voice take three seconds";
    EXPECT_EQ(finished.count(), 0);
    Clock::advance(40);
    ASSERT_TRUE(ui::waitUntil([&] { return finished.count() == 1; }, 5000));
    EXPECT_EQ(finished.first().first().toString(), amr);
    EXPECT_FALSE(AudioPlayer::shared().isPlaying());

    EXPECT_EQ(tape_->format, PcmFormat::voice());
    EXPECT_EQ(tape_->samples.size(), spoken.samples.size());
    // The speaker says what the microphone heard: the same syllables at the same loudness (the
    // codec keeps the sound of a voice, not its exact waveform).
    const QList<double> heard = mediatest::loudnessContour(tape_->samples, tape_->format);
    EXPECT_GT(mediatest::correlation(mediatest::loudnessContour(spoken.samples, spoken.format), heard), 0.95);
    const double loudnessRatio = measurePcmLevel(tape_->samples).average / measurePcmLevel(spoken.samples).average;
    EXPECT_GT(loudnessRatio, 0.8);
    EXPECT_LT(loudnessRatio, 1.25);
}

TEST_F(VoicePlaying, oneMessageAtATimeAndStopEndsItWithoutFinishing) {
    PcmAudio first;
    const QString a = amrFile("a.amr", 2000, &first);
    const QString b = amrFile("b.amr", 1000);
    AudioPlayer &player = AudioPlayer::shared();
    QStringList events;
    QObject context;
    QObject::connect(&player, &AudioPlayer::started, &context, [&](const QString &p) { events << "started " + QFileInfo(p).fileName(); });
    QObject::connect(&player, &AudioPlayer::stopped, &context, [&](const QString &p) { events << "stopped " + QFileInfo(p).fileName(); });
    QObject::connect(&player, &AudioPlayer::finished, &context, [&](const QString &p) { events << "finished " + QFileInfo(p).fileName(); });

    ASSERT_TRUE(player.play(a).ok());
    Clock::advance(500);
    ASSERT_TRUE(player.play(b).ok());  // another message: the first stops first
    EXPECT_EQ(player.currentPath(), b);
    Clock::advance(300);
    player.stop();
    player.stop();  // idle: nothing more
    Clock::advance(2000);
    settle();
    EXPECT_EQ(events, (QStringList{"started a.amr", "stopped a.amr", "started b.amr", "stopped b.amr"}));
    EXPECT_EQ(tape_->starts, 2);
    // Half a second of a, then 0.3 s of b: nothing played after the stops.
    EXPECT_EQ(tape_->samples.size(), PcmFormat::voice().bytesForMs(800));
    EXPECT_EQ(tape_->samples.left(PcmFormat::voice().bytesForMs(500)), first.samples.left(PcmFormat::voice().bytesForMs(500)));

    // Tapping the same message again plays it from the start.
    tape_->samples.clear();
    ASSERT_TRUE(player.play(a).ok());
    Clock::advance(2100);
    ASSERT_TRUE(ui::waitUntil([&] { return events.last() == "finished a.amr"; }, 5000));
    EXPECT_EQ(tape_->samples, first.samples);
}

TEST_F(VoicePlaying, unplayableFilesAndAMissingSpeakerAreReported) {
    const QString text = dir_.filePath("note.amr");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!AMR\nnot really");
    file.close();
    AudioPlayer &player = AudioPlayer::shared();
    QSignalSpy started(&player, &AudioPlayer::started);
    for (const QString &path : {text, dir_.filePath("absent.amr")}) {
        const MediaError error = player.play(path);
        EXPECT_EQ(error.kind, MediaError::Kind::BadInput) << path.toStdString();
        EXPECT_FALSE(player.isPlaying());
    }
    EXPECT_EQ(started.count(), 0);
    EXPECT_EQ(tape_->starts, 0);

    if (SystemAudioOutput::deviceExists()) {
        GTEST_SKIP() << "this machine has a speaker";
    }
    ScriptedAudioDevices::uninstall();
    EXPECT_FALSE(AudioDevices::hasOutput());
    const MediaError error = player.play(amrFile("v.amr", 500));
    EXPECT_TRUE(error.isUnavailable()) << error.message.toStdString();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(started.count(), 0);
}

TEST_F(VoicePlaying, desktopHasNoProximitySensorAndPlaysOnTheSpeaker) {
    // The machine's sensor and outputs, as the app installs them.
    ProximitySensor &sensor = ProximitySensor::shared();
    sensor.setSource(ProximitySensor::systemSource());
    AudioRoute::shared().setOutputs(AudioRoute::systemOutputs());
    EXPECT_FALSE(sensor.isAvailable());
    EXPECT_FALSE(sensor.setMonitoringEnabled(true));
    EXPECT_FALSE(sensor.isMonitoringEnabled());
    EXPECT_FALSE(sensor.isNear());

    AudioRoute &route = AudioRoute::shared();
    route.setCategory(AudioRoute::Category::PlayAndRecord);  // "held to the ear"
    route.setActive(true);
    EXPECT_EQ(route.currentOutput(), AudioRoute::Output::Speaker) << "no earpiece on a desktop";

    // With a sensor and an earpiece (as a phone has), the same calls switch the route.
    ScriptedAudioRoute::restore();
    ScriptedProximitySensor &phoneSensor = ScriptedProximitySensor::install();
    ScriptedAudioRoute::installEarpiece();
    QSignalSpy near(&sensor, &ProximitySensor::stateChanged);
    QSignalSpy outputs(&route, &AudioRoute::outputChanged);
    phoneSensor.report(true);
    EXPECT_EQ(near.count(), 0) << "not reported while not monitoring";
    ASSERT_TRUE(sensor.setMonitoringEnabled(true));
    phoneSensor.report(true);
    ASSERT_EQ(near.count(), 1);
    route.setCategory(AudioRoute::Category::PlayAndRecord);
    EXPECT_EQ(route.currentOutput(), AudioRoute::Output::Earpiece);
    route.overrideToSpeaker(true);
    EXPECT_EQ(route.currentOutput(), AudioRoute::Output::Speaker);
    EXPECT_EQ(outputs.count(), 2);
    sensor.setMonitoringEnabled(false);
    EXPECT_FALSE(sensor.isNear()) << "switching off reports nothing near";
}

TEST_F(VoicePlaying, newMessageSoundPlaysOnceAndTheRingLoopsUntilStopped) {
    SystemSound &sounds = SystemSound::shared();
    QSignalSpy finished(&sounds, &SystemSound::finished);
    QSignalSpy stopped(&sounds, &SystemSound::stopped);

    ASSERT_FALSE(SystemSound::bundleSound("messagemusic.mp3").isEmpty());
    ASSERT_TRUE(sounds.playNewMessageSound().ok());
    Clock::advance(2000);
    ASSERT_TRUE(ui::waitUntil([&] { return finished.count() == 1; }, 5000));
    EXPECT_EQ(QFileInfo(finished.first().first().toString()).fileName(), QString("messagemusic.mp3"));
    EXPECT_EQ(tape_->format.sampleRate, 44100);
    const double messageSeconds = double(tape_->samples.size()) / tape_->format.bytesPerFrame() / 44100;
    EXPECT_GT(messageSeconds, 0.4);
    EXPECT_LT(messageSeconds, 0.7);
    EXPECT_GT(measurePcmLevel(tape_->samples).peak, 0.2) << "audible";

    tape_->samples.clear();
    ASSERT_TRUE(sounds.startRing().ok());
    Clock::advance(10'000);  // about four rings
    settle();
    EXPECT_TRUE(sounds.isPlaying());
    EXPECT_EQ(finished.count(), 1) << "the ring never finishes by itself";
    EXPECT_EQ(tape_->samples.size(), tape_->format.bytesForMs(10'000)) << "no gap between rings";
    sounds.stopRing();
    ASSERT_EQ(stopped.count(), 1);
    EXPECT_EQ(QFileInfo(stopped.first().first().toString()).fileName(), QString("call.mp3"));
    Clock::advance(1000);
    EXPECT_EQ(tape_->samples.size(), tape_->format.bytesForMs(10'000));

    // A music file played with extra loops plays that many more times, then finishes.
    const QString wav = dir_.filePath("music.wav");
    ASSERT_TRUE(WavFile::write(wav, mediatest::tone(200, 500, PcmFormat{22050, 2})).ok());
    tape_->samples.clear();
    ASSERT_TRUE(sounds.playFile(wav, 2).ok());
    Clock::advance(1000);
    ASSERT_TRUE(ui::waitUntil([&] { return finished.count() == 2; }, 5000));
    EXPECT_EQ(tape_->samples.size(), (PcmFormat{22050, 2}.bytesForMs(600)));

    const MediaError vibration = sounds.vibrate();
    EXPECT_TRUE(vibration.isUnavailable()) << "reported as not done, never as done";
}
