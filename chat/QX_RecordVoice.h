#pragma once

#include "platform/ui/WeakDelegate.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>

class QLabel;
class RepeatingTimer;
class VoiceRecorder;

class QX_RecordVoiceDelegate {
public:
    virtual ~QX_RecordVoiceDelegate() = default;
    // A finished voice message: the AMR file, "audio.amr", whole seconds.
    virtual void getRecordVoicePath(const QString &path, const QString &displayName, qint64 duration) {
        Q_UNUSED(path) Q_UNUSED(displayName) Q_UNUSED(duration)
    }
};

// The recording indicator (140 × 140): the microphone's level and the hint of what a release does.
class QX_RecordVoiceView final : public QWidget {
    Q_OBJECT
public:
    static const QString kSlideUpHint;   // "手指上滑，取消发送"
    static const QString kReleaseHint;   // "松开手指，取消发送"

    explicit QX_RecordVoiceView(QWidget *parent = nullptr);
    void setLevel(double level);
    void setCancelHint(bool cancel);
    [[nodiscard]] QString hint() const;
    [[nodiscard]] bool isCancelHint() const { return cancel_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *hintLabel_ = nullptr;
    double level_ = 0;
    bool cancel_ = false;
};

// Turns a press on the hold-to-talk button into a voice message: it records while the finger is
// down (stopping by itself at the 61st second), shows the indicator over the whole key window,
// and on release converts the WAV take to AMR-NB and hands the file to its delegate. A take under
// one second, a cancelled one or one whose conversion failed sends nothing and leaves no file.
// Without anything to record from, a press shows kNoMicrophone instead of the indicator; a take
// that fails (it cannot start, the input goes away, it cannot be finished or converted) takes
// the indicator away and shows kRecordFailed. Both show as a notice where the indicator would be.
class QX_RecordVoice final : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxTicks = 60;
    static const QString kNoMicrophone;  // "没有可用的麦克风，无法录音"
    static const QString kRecordFailed;  // "录音失败，请重试"

    explicit QX_RecordVoice(QObject *parent = nullptr);
    ~QX_RecordVoice() override;

    void setDelegate(QX_RecordVoiceDelegate *delegate) { delegate_ = delegate; }

    void QX_didStartRecordingVoiceAction();
    void QX_didFinishRecoingVoiceAction();
    void QX_didCancelRecordingVoiceAction();
    void QX_didDragInsideAction();
    void QX_didDragOutsideAction();

    [[nodiscard]] bool isRecording() const;
    [[nodiscard]] QX_RecordVoiceView *recordView() const { return recordView_; }
    [[nodiscard]] QWidget *shadowView() const { return shadowView_; }
    // Library/appdata/chatbuffer of the container.
    [[nodiscard]] static QString bufferFolder();
    // The step after a finished take of `seconds`: the WAV becomes an AMR file beside it, which
    // goes to the delegate. The WAV is removed either way; a failed conversion sends nothing and
    // leaves no AMR file.
    void convertTake(const QString &wavPath, qint64 seconds);

private:
    void tick();
    void stopTimer();
    void removeCover();
    // The take failed: the indicator goes and `text` says why.
    void fail(const QString &text);

    WeakDelegate<QX_RecordVoiceDelegate> delegate_;
    std::unique_ptr<VoiceRecorder> recorder_;
    QPointer<QX_RecordVoiceView> recordView_;
    QPointer<QWidget> shadowView_;
    RepeatingTimer *timer_ = nullptr;
    RepeatingTimer *levelTimer_ = nullptr;
    int timerInt_ = 0;
    qint64 startMs_ = 0;
};
