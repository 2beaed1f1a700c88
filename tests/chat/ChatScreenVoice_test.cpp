/*
 * Tests voice recording at two levels: the recorder alone with a spy as its delegate, and the
 * hold-to-talk button in an open chat. In both, the sound comes from an input factory set on the
 * installed ScriptedAudioDevices, and held time is stepped by the test. A take runs from press
 * through held time to release, and the checks look at what comes out: delegate calls, chat rows,
 * stored messages and files in the buffer folder. The devices have to be installed before the
 * press and taken out again in TearDown.
 */
#include "ChatMediaFixture.h"
#include "TextFit.h"

#include "chat/MessageInputView.h"
#include "chat/QX_RecordVoice.h"
#include "core/AppDelegate.h"
#include "platform/foundation/Clock.h"
#include "platform/media/AmrCodec.h"
#include "tests/support/ScriptedAudioDevices.h"
#include "tests/support/ScriptedAudioInput.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/Ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <gtest/gtest.h>

namespace {

struct ChatVoiceSpy : QX_RecordVoiceDelegate {
    void getRecordVoicePath(const QString &path, const QString &displayName, qint64 duration) override {
        paths << path;
        names << displayName;
        durations << duration;
    }
    QStringList paths;
    QStringList names;
    QList<qint64> durations;
};

class ChatScreenVoiceTest : public testing::Test {
protected:
    void SetUp() override {
        Clock::setNowMs(1472695200000);
        window_ = std::make_unique<Window>(QSize(375, 667));
        window_->setRootViewController(new ViewController);
        window_->makeKeyAndVisible();
        // A 440 Hz tone, then the microphone's silence.
        PcmAudio tone{PcmFormat::voice(), {}};
        // 8000 samples are one second, so a take of 2000 ms is half tone and half silence. The
        // peak of 8000 stays inside qint16's 32767, so the cast cannot wrap.
        for (int i = 0; i < 8000; ++i) {
            const qint16 sample = qint16(8000 * std::sin(2 * M_PI * 440 * i / 8000.0));
            tone.samples.append(reinterpret_cast<const char *>(&sample), 2);
        }
        // The factory keeps its own copy of the tone, as it runs once a take asks for an input and
        // the local is gone when SetUp returns.
        ScriptedAudioDevices::install().input = [tone] { return std::make_unique<ScriptedAudioInput>(tone, 50); };
        recorder_.setDelegate(&spy_);
    }
    // Events run once more after the window is destroyed, and the clock goes back last, so
    // whatever they set off still sees the test's time.
    void TearDown() override {
        ScriptedAudioDevices::uninstall();
        window_.reset();
        ui::processEvents();
        Clock::useSystemClock();
    }
    // Holds the button for `ms` on the project's clock.
    void hold(qint64 ms) {
        // Steps of 50 ms with events between them let timers on this clock fire one after another
        // instead of in one jump: hold(2000) makes 40 steps. A time that is no multiple of 50 is
        // rounded up.
        for (qint64 done = 0; done < ms; done += 50) {
            Clock::advance(50);
            ui::processEvents(1);
        }
    }
    // The result of the wait is dropped, so a caller has to check the number of paths before it
    // reads the first one.
    void waitForConversion(qsizetype count) {
        ui::waitFor([&] { return spy_.paths.size() >= count; }, 3000);
        ui::processEvents();
    }

    std::unique_ptr<Window> window_;
    // Declared before the recorder that points to it, so it is destroyed after it.
    ChatVoiceSpy spy_;
    QX_RecordVoice recorder_;
};

TEST_F(ChatScreenVoiceTest, ReleaseSendsAnAmrFileOfTheRecordedSamplesAndDropsTheWav) {
    recorder_.QX_didStartRecordingVoiceAction();
    ASSERT_TRUE(recorder_.isRecording());
    ASSERT_NE(recorder_.recordView(), nullptr);
    EXPECT_TRUE(recorder_.shadowView()->isVisible());
    EXPECT_EQ(recorder_.recordView()->hint(), QX_RecordVoiceView::kSlideUpHint);
    hold(2000);
    ui::screenshot(QStringLiteral("ChatScreen_recording"));
    recorder_.QX_didFinishRecoingVoiceAction();
    waitForConversion(1);
    ASSERT_EQ(spy_.paths.size(), 1);
    EXPECT_EQ(spy_.names.first(), QStringLiteral("audio.amr"));
    EXPECT_EQ(spy_.durations.first(), 2);
    EXPECT_FALSE(recorder_.shadowView()->isVisible());
    QFile amr(spy_.paths.first());
    ASSERT_TRUE(amr.open(QIODevice::ReadOnly));
    const QByteArray bytes = amr.readAll();
    EXPECT_TRUE(bytes.startsWith("#!AMR\n"));
    const std::optional<PcmAudio> decoded = AmrCodec::decode(bytes);
    ASSERT_TRUE(decoded);
    // Two seconds at 8000 samples: AMR packs 160 samples into a frame of 20 ms, so 100 full frames
    // decode to exactly 16000.
    EXPECT_EQ(decoded->frameCount(), 16000);
    // Only the AMR file stays in the buffer folder.
    const QStringList left = QDir(QX_RecordVoice::bufferFolder()).entryList(QDir::Files);
    EXPECT_EQ(left, QStringList{QFileInfo(spy_.paths.first()).fileName()});
}

TEST_F(ChatScreenVoiceTest, ShortPressesAndCancelledTakesSendNothing) {
    recorder_.QX_didStartRecordingVoiceAction();
    hold(500);
    recorder_.QX_didFinishRecoingVoiceAction();
    // Gives a send of the short take the chance to show up before the next take begins.
    ui::processEvents(6);
    recorder_.QX_didStartRecordingVoiceAction();
    hold(2000);
    recorder_.QX_didDragOutsideAction();
    EXPECT_EQ(recorder_.recordView()->hint(), QX_RecordVoiceView::kReleaseHint);
    recorder_.QX_didDragInsideAction();
    EXPECT_EQ(recorder_.recordView()->hint(), QX_RecordVoiceView::kSlideUpHint);
    // Leaving, coming back and leaving again: the cancel has to count although the finger was
    // inside in between.
    recorder_.QX_didDragOutsideAction();
    recorder_.QX_didCancelRecordingVoiceAction();
    ui::processEvents(6);
    EXPECT_TRUE(spy_.paths.isEmpty());
    EXPECT_TRUE(QDir(QX_RecordVoice::bufferFolder()).entryList(QDir::Files).isEmpty());
}

TEST_F(ChatScreenVoiceTest, HoldingSeventySecondsSendsOneTakeAtTheSixtyFirstTick) {
    recorder_.QX_didStartRecordingVoiceAction();
    hold(70000);
    // The take ends by itself while the button is still held, so the release below comes after the
    // delivery and must not add a second path.
    waitForConversion(1);
    recorder_.QX_didFinishRecoingVoiceAction();
    ui::processEvents(6);
    ASSERT_EQ(spy_.paths.size(), 1);
    EXPECT_EQ(spy_.durations.first(), 61);
}

// The hold-to-talk button of a chat with a friend, pressed as a finger does, on a machine whose
// microphone the test decides (none until it gives one).
class ChatScreenVoicePressTest : public ChatMediaFixture {
protected:
    void SetUp() override {
        ChatMediaFixture::SetUp();
        devices_ = &ScriptedAudioDevices::install();
    }
    void TearDown() override {
        ScriptedAudioDevices::uninstall();
        ChatMediaFixture::TearDown();
    }
    // The chat opened and its bar switched to voice.
    QPushButton *holdToTalk() {
        openChat();
        MessageInputView *bar = chat_->msgInputView();
        // EXPECT rather than ASSERT, as gtest's fatal checks cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(ui::tap(bar->btnVoice()));
        ui::processEvents();
        EXPECT_TRUE(bar->btSendVoice()->isVisible());
        return bar->btSendVoice();
    }
    // Whether the recording indicator covers the window.
    [[nodiscard]] bool recordingShown() const {
        auto *cover = window_->findChild<QWidget *>(QStringLiteral("recordShadowView"));
        return cover && cover->isVisible();
    }
    // Nothing was sent: the chat lists no message, the conversation holds none, no take is left.
    void expectNothingSent() {
        ui::processEvents();
        EXPECT_TRUE(chat_->chatListView()->datasource().isEmpty());
        EXPECT_TRUE(peerConversation()->loadMessagesStartFromId(QString(), 10, EMMessageSearchDirectionUp).isEmpty());
        EXPECT_TRUE(QDir(QX_RecordVoice::bufferFolder()).entryList(QDir::Files).isEmpty());
    }

    ScriptedAudioDevices *devices_ = nullptr;  // owned by the devices' source
};

// Without anything to record from, the press says so at once and shows no recording; the release
// sends nothing.
TEST_F(ChatScreenVoicePressTest, WithoutAMicrophoneThePressSaysSo) {
    ASSERT_FALSE(AudioDevices::hasInput());
    QPushButton *button = holdToTalk();
    ASSERT_TRUE(ui::press(button));
    ui::processEvents();
    EXPECT_EQ(ui::visibleNotices(), QStringList{QStringLiteral("没有可用的麦克风，无法录音")});
    EXPECT_FALSE(recordingShown());
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    ui::screenshot(QStringLiteral("ChatScreen_voice_no_microphone"));
    // Two seconds is a length the recorder sends when it has an input, so the empty result is not
    // owed to the rule for short presses.
    advance(2000);
    ui::release();
    expectNothingSent();
    EXPECT_FALSE(recordingShown());
}

// A take that fails takes the recording indicator away and says so; the release sends nothing.
TEST_F(ChatScreenVoicePressTest, ARecordingThatFailsSaysSo) {
    // The take owns the input; the QPointer only follows it and turns null when it is deleted.
    QPointer<ScriptedAudioInput> microphone;
    devices_->input = [&microphone]() -> std::unique_ptr<AudioInput> {
        auto input = std::make_unique<ScriptedAudioInput>(PcmAudio{PcmFormat::voice(), QByteArray(16000, '\x10')}, 50);
        microphone = input.get();
        return input;
    };
    // Either hook may be empty, and calling an empty std::function throws, hence the checks in the
    // loop.
    struct Case {
        const char *what;
        std::function<void()> beforePress;
        std::function<void()> whileHeld;
    };
    const Case cases[] = {
        {"the microphone goes away mid-take", {}, [&microphone] { microphone->fail(QStringLiteral("unplugged")); }},
        {"the take cannot be written",
         [] {
             // A file where the takes' folder belongs.
             QDir(QX_RecordVoice::bufferFolder()).removeRecursively();
             // The file outlives this object, so no folder can be made at that path while the take
             // is held.
             QFile blocker(QX_RecordVoice::bufferFolder());
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
         },
         {}},
    };
    QPushButton *button = holdToTalk();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.beforePress) {
            c.beforePress();
        }
        ASSERT_TRUE(ui::press(button));
        advance(1500);
        if (c.whileHeld) {
            EXPECT_TRUE(recordingShown());
            c.whileHeld();
            ui::processEvents();
        }
        EXPECT_EQ(ui::visibleNotices(), QStringList{QStringLiteral("录音失败，请重试")});
        EXPECT_FALSE(recordingShown());
        ui::release();
        ui::processEvents();
        EXPECT_TRUE(chat_->chatListView()->datasource().isEmpty());
        EXPECT_TRUE(peerConversation()->loadMessagesStartFromId(QString(), 10, EMMessageSearchDirectionUp).isEmpty());
        // The notice goes by itself.
        advance(2500);
        // The next case compares the whole list of notices, so this one's has to be gone first.
        EXPECT_TRUE(ui::visibleNotices().isEmpty());
    }
}

}  // namespace
