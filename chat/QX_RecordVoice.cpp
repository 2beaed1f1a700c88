/*
 * Records a voice message while an indicator floats over the window, and delivers it as an AMR
 * file with its length in seconds. A start puts up the cover, two timers and the WAV recording;
 * the finish action stops the recorder, whose callback drops takes that are too short and passes
 * the others to convertTake for encoding. Cancelling discards the take, and errors end in fail,
 * which tidies up and shows a notice. The recorder and encoder callbacks hold guarded pointers,
 * because the object may be gone when they run, and they still remove temporary files then.
 */
#include "chat/QX_RecordVoice.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Dispatch.h"
#include "platform/media/AmrCodec.h"
#include "platform/media/VoiceRecorder.h"
#include "platform/ui/Application.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/NoticeView.h"
#include "platform/ui/Window.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QRandomGenerator>

const QString QX_RecordVoiceView::kSlideUpHint = QStringLiteral("手指上滑，取消发送");
const QString QX_RecordVoiceView::kReleaseHint = QStringLiteral("松开手指，取消发送");
const QString QX_RecordVoice::kNoMicrophone = QStringLiteral("没有可用的麦克风，无法录音");
const QString QX_RecordVoice::kRecordFailed = QStringLiteral("录音失败，请重试");

namespace {
constexpr int kRecordVoiceLevelMs = 50;
constexpr double kRecordVoiceNoticeSeconds = 2.0;
}  // namespace

QX_RecordVoiceView::QX_RecordVoiceView(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("recordView"));
    resize(140, 140);
    hintLabel_ = new QLabel(kSlideUpHint, this);
    hintLabel_->setAlignment(Qt::AlignCenter);
    hintLabel_->setGeometry(6, 108, 128, 24);
    hintLabel_->setStyleSheet(QStringLiteral("color: white; font-size: 12px; border-radius: 3px;"));
}

// Clamps the value to 0..1, the range the bar calculation in paintEvent relies on, and schedules a
// repaint.
void QX_RecordVoiceView::setLevel(double level) {
    level_ = qBound(0.0, level, 1.0);
    update();
}

void QX_RecordVoiceView::setCancelHint(bool cancel) {
    cancel_ = cancel;
    hintLabel_->setText(cancel ? kReleaseHint : kSlideUpHint);
    hintLabel_->setStyleSheet(cancel ? QStringLiteral("color: white; font-size: 12px; background: #d0342c; border-radius: 3px;")
                                     : QStringLiteral("color: white; font-size: 12px; border-radius: 3px;"));
    update();
}

QString QX_RecordVoiceView::hint() const { return hintLabel_->text(); }

// Draws one of two pictures on the dark rounded square: the cancel arc, after which it returns
// early, or the microphone with its level bars. The hint text is a child label and is not painted
// here.
void QX_RecordVoiceView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 150));
    painter.drawRoundedRect(rect(), 10, 10);
    painter.setBrush(Qt::white);
    if (cancel_) {
        // A turned-back arrow: the take will be dropped.
        QPen pen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Qt measures arc angles in sixteenths of a degree, hence the factor 16; this is three
        // quarters of a circle.
        painter.drawArc(QRectF(45, 30, 50, 50), 0, 270 * 16);
        return;
    }
    painter.drawRoundedRect(QRectF(40, 22, 26, 48), 13, 13);
    QPen pen(Qt::white, 4);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Starts at nine o'clock and runs counterclockwise through the bottom, forming the cradle
    // under the microphone; the stem below begins at 84, where the arc's box ends.
    painter.drawArc(QRectF(32, 40, 42, 44), 180 * 16, 180 * 16);
    painter.drawLine(QPointF(53, 84), QPointF(53, 96));
    // Eight level steps beside the microphone.
    const int steps = qMin(8, int(level_ * 8) + 1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // Silence still shows one bar: level 0 gives 1 step, 0.5 gives 5, and 1.0 would give 9 but is
    // capped at 8. Bars climb 8 pixels and widen by 3 each, from width 10 at y 88 to width 31 at y
    // 32.
    for (int i = 0; i < steps; ++i) {
        painter.drawRect(QRectF(84, 88 - i * 8, 10 + i * 3, 4));
    }
}

QX_RecordVoice::QX_RecordVoice(QObject *parent) : QObject(parent), recorder_(std::make_unique<VoiceRecorder>()) {
    connect(recorder_.get(), &VoiceRecorder::interrupted, this, [this] { fail(kRecordFailed); });
}

QX_RecordVoice::~QX_RecordVoice() {
    stopTimer();
    removeCover();
    // The indicator is created without a parent and joins the cover only when there is a key
    // window, so it is deleted here explicitly instead of relying on a parent.
    delete recordView_.data();
}

QString QX_RecordVoice::bufferFolder() { return Container::home() + QStringLiteral("/Library/appdata/chatbuffer"); }

bool QX_RecordVoice::isRecording() const { return recorder_ && recorder_->isRecording(); }

void QX_RecordVoice::QX_didStartRecordingVoiceAction() {
    if (!VoiceRecorder::isAvailable()) {
        fail(kNoMicrophone);
        return;
    }
    // The indicator survives between takes, which is why its cancel hint has to be reset on every
    // start.
    if (!recordView_) {
        recordView_ = new QX_RecordVoiceView;
    }
    recordView_->setCancelHint(false);
    if (!levelTimer_) {
        levelTimer_ = new RepeatingTimer(kRecordVoiceLevelMs, true, [this] {
            if (recordView_ && recorder_) {
                recordView_->setLevel(recorder_->level().average);
            }
        }, this);
        levelTimer_->start();
    }
    // The seconds timer is always replaced, so each start counts a full first second from zero,
    // whereas a level timer that is already running is kept.
    stopTimer();
    timerInt_ = 0;
    timer_ = new RepeatingTimer(1000, true, [this] { tick(); }, this);
    timer_->start();
    if (Window *window = Application::shared().keyWindow()) {
        if (!shadowView_) {
            shadowView_ = new QWidget(window);
            shadowView_->setObjectName(QStringLiteral("recordShadowView"));
            // While the finger holds 按住说话 no key reaches the chat under the cover.
            Overlay::install(shadowView_, {.interactive = false});
        }
        shadowView_->setGeometry(window->rect());
        // setParent hides a widget in Qt, so the indicator needs the show() below even if it was
        // visible before.
        recordView_->setParent(shadowView_);
        recordView_->move((window->width() - recordView_->width()) / 2, (window->height() - recordView_->height()) / 2);
        recordView_->show();
        shadowView_->show();
        shadowView_->raise();
    }
    // The folder has to exist before the recorder opens its file in it.
    QDir().mkpath(bufferFolder());
    const QString name = QString::number(Clock::nowMs() / 1000) + QString::number(QRandomGenerator::global()->bounded(100000));
    startMs_ = Clock::nowMs();
    const MediaError started = recorder_->start(bufferFolder() + QLatin1Char('/') + name + QStringLiteral(".wav"));
    // A take already running goes on.
    if (!started.ok() && started.kind != MediaError::Kind::Busy) {
        fail(started.isUnavailable() ? kNoMicrophone : kRecordFailed);
    }
}

void QX_RecordVoice::tick() {
    // The comparison uses the value before the increment, so the take ends on tick kMaxTicks + 1:
    // a limit of 60 would finish it on the 61st tick.
    if (timerInt_++ >= kMaxTicks) {
        QX_didFinishRecoingVoiceAction();
    }
}

void QX_RecordVoice::stopTimer() {
    if (timer_) {
        timer_->stop();
        // tick can reach this through the finish action while the timer is still inside its
        // callback, so deletion is deferred.
        timer_->deleteLater();
        timer_ = nullptr;
    }
}

void QX_RecordVoice::removeCover() {
    if (levelTimer_) {
        levelTimer_->stop();
        levelTimer_->deleteLater();
        levelTimer_ = nullptr;
    }
    if (shadowView_) {
        // The cover is hidden, not deleted; the next start resizes it to the window and shows it
        // again.
        shadowView_->hide();
    }
}

// Called for a release and by tick at the time limit. A call that finds no recording in progress
// only clears the timers and the cover.
void QX_RecordVoice::QX_didFinishRecoingVoiceAction() {
    stopTimer();
    removeCover();
    if (!recorder_->isRecording()) {
        return;
    }
    QPointer<QX_RecordVoice> self(this);
    // Whole seconds between the press and the release, cut toward zero.
    const qint64 seconds = (Clock::nowMs() - startMs_) / 1000;
    // The length is captured before stopping, so the time needed to close the file does not count.
    recorder_->stop([self, seconds](const VoiceRecorder::Result &result) {
        if (!result.error.ok() || result.path.isEmpty()) {
            if (self) {
                self->fail(kRecordFailed);
            }
            return;
        }
        // A press of 999 ms counts as 0 seconds and is deleted without a notice, while 1999 ms
        // counts as 1 and is sent.
        if (seconds < 1) {
            QFile::remove(result.path);
            return;
        }
        if (self) {
            self->convertTake(result.path, seconds);
        } else {
            // With the owner gone nobody would convert or deliver the take, so its file is
            // removed.
            QFile::remove(result.path);
        }
    });
}

void QX_RecordVoice::convertTake(const QString &wavPath, qint64 seconds) {
    QString amrPath = wavPath;
    // Swaps the last three characters, which relies on the path ending in "wav", as the start
    // action names it.
    amrPath.replace(amrPath.size() - 3, 3, QStringLiteral("amr"));
    QPointer<QX_RecordVoice> self(this);
    AmrCodec::encodeWavFileAsync(wavPath, amrPath, [self, wavPath, amrPath, seconds](const MediaError &error) {
        // The take goes either way; only a converted one is sent.
        QFile::remove(wavPath);
        if (!error.ok()) {
            // A failed encoding may leave a partial file behind, so the output is removed too.
            QFile::remove(amrPath);
            if (self) {
                self->fail(kRecordFailed);
            }
            return;
        }
        if (self && self->delegate_) {
            self->delegate_->getRecordVoicePath(amrPath, QStringLiteral("audio.amr"), seconds);
        }
    });
}

// Common exit for a missing microphone, an interruption, and recording or encoding errors. Cleanup
// happens even without a key window; only the notice is skipped.
void QX_RecordVoice::fail(const QString &text) {
    stopTimer();
    removeCover();
    // Where the indicator would be, clear of the input bar.
    if (Window *window = Application::shared().keyWindow()) {
        NoticeView::showText(window, text, kRecordVoiceNoticeSeconds, NoticeView::Style::Dark, window->height() / 2);
    }
}

// Unlike finishing, this starts no conversion, calls no delegate and shows no notice.
void QX_RecordVoice::QX_didCancelRecordingVoiceAction() {
    stopTimer();
    removeCover();
    if (recorder_->isRecording()) {
        recorder_->cancel();
    }
}

void QX_RecordVoice::QX_didDragInsideAction() {
    if (recordView_) {
        recordView_->setCancelHint(false);
    }
}

// Changes only the hint and its colour. Recording goes on, and the take is dropped only if the
// cancel action is called.
void QX_RecordVoice::QX_didDragOutsideAction() {
    if (recordView_) {
        recordView_->setCancelHint(true);
    }
}
