/*
 * Records a short video, converts it to MP4 and hands the clip over. Starting a take sets
 * takePath_; a tap or the time limit ends it, the recorder reports through takeFinished, and the
 * asynchronous export fills sendURL_. Sending may be requested before that point, so sendWanted_
 * remembers the tap and the export callback calls deliver later. Retaking works in the other
 * direction: discarded_ remembers paths whose files are still in use, and the later callbacks
 * delete them. The buttons follow the same stages, and restartAction returns them and the counter
 * to the initial state.
 */
#include "chat/QX_RecordVideoViewController.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Dispatch.h"
#include "platform/media/VideoExporter.h"
#include "platform/media/VideoRecorder.h"
#include "platform/ui/Images.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>

const QString QX_RecordVideoViewController::kDisplayName = QStringLiteral("video.mp4");
const QString QX_RecordVideoViewController::kExportFailed = QStringLiteral("视频转换失败，原视频已保留");
const QString QX_RecordVideoViewController::kNoCamera = QStringLiteral("无法使用相机");

namespace {
const QColor kRecordVideoBackground(40, 40, 40);
const QString kRecordVideoButtonStyle = QStringLiteral(
    "QPushButton { color: white; border: 1px solid white; border-radius: 3px; background: transparent; }");
const QString kRecordVideoIconStyle = QStringLiteral("QPushButton { border: none; background: transparent; }");
}  // namespace

QX_RecordVideoViewController::QX_RecordVideoViewController() {
    setObjectName(QStringLiteral("QX_RecordVideoViewController"));
    setHidesBottomBarWhenPushed(true);
}

// The timer's callback captures this, so the timer is stopped before the members go away.
QX_RecordVideoViewController::~QX_RecordVideoViewController() { stopTimer(); }

QPushButton *QX_RecordVideoViewController::makeTextButton(const QString &title, int x, int y) {
    auto *button = new QPushButton(title, this);
    button->setGeometry(x, y, 100, 30);
    button->setStyleSheet(kRecordVideoButtonStyle);
    return button;
}

void QX_RecordVideoViewController::layoutSubviews() {
    const QSize screen = screenSize();
    const int w = screen.width();
    const int h = screen.height();
    if (navView) {
        navView->hide();
    }
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kRecordVideoBackground);
    setPalette(palette);

    backBtn_ = new QPushButton(this);
    backBtn_->setObjectName(QStringLiteral("recordVideoBack"));
    backBtn_->setGeometry(qRound(22.5), 40, 30, 30);
    backBtn_->setIcon(Images::named(QStringLiteral("backBt")));
    backBtn_->setIconSize(QSize(30, 30));
    backBtn_->setStyleSheet(kRecordVideoIconStyle);
    connect(backBtn_, &QPushButton::clicked, this, &QX_RecordVideoViewController::backAction);

    toggleBtn_ = new QPushButton(this);
    toggleBtn_->setObjectName(QStringLiteral("recordVideoToggle"));
    toggleBtn_->setGeometry(qRound(w - 47.5), 40, 30, 30);
    toggleBtn_->setIcon(Images::named(QStringLiteral("camera_switch_pressed")));
    toggleBtn_->setIconSize(QSize(30, 30));
    toggleBtn_->setStyleSheet(kRecordVideoIconStyle);
    connect(toggleBtn_, &QPushButton::clicked, this, &QX_RecordVideoViewController::toggleAction);

    preview_ = new QLabel(this);
    preview_->setObjectName(QStringLiteral("recordVideoPreview"));
    // The layout divides the height in quarters: at 800 high, the preview covers 200 to 600, the
    // progress bar 600 to 610, and the labels start at 620.
    preview_->setGeometry(0, h / 4, w, h / 2);
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setStyleSheet(QStringLiteral("background: black;"));

    progressView_ = new QProgressBar(this);
    progressView_->setObjectName(QStringLiteral("recordVideoProgress"));
    progressView_->setGeometry(0, 3 * h / 4, w, 10);
    // The range is in seconds, so timerInt_ can be used directly as the bar's value.
    progressView_->setRange(0, kMaxSeconds);
    progressView_->setValue(0);
    progressView_->setTextVisible(false);
    progressView_->setStyleSheet(QStringLiteral("QProgressBar { background: rgb(237, 236, 243); border: none; }"
                                                "QProgressBar::chunk { background: rgb(52, 141, 254); }"));

    const int labelsY = 3 * h / 4 + 10 + 10;
    const QString labelStyle = QStringLiteral("color: lightgray; background: transparent;");
    startLab_ = new QLabel(QStringLiteral("0s"), this);
    startLab_->setObjectName(QStringLiteral("recordVideoElapsed"));
    startLab_->setGeometry(10, labelsY, 30, 20);
    endLab_ = new QLabel(QStringLiteral("%1s").arg(kMaxSeconds), this);
    endLab_->setObjectName(QStringLiteral("recordVideoLimit"));
    endLab_->setGeometry(w - 40, labelsY, 30, 20);
    for (QLabel *label : {startLab_.data(), endLab_.data()}) {
        label->setAlignment(Qt::AlignCenter);
        QFont font = label->font();
        font.setPixelSize(13);
        label->setFont(font);
        label->setStyleSheet(labelStyle);
    }

    start_ = makeTextButton(QStringLiteral("点我开始"), w / 2 - 50, h - 80);
    // complete_ and send_ occupy the same place because completeAction swaps one for the other;
    // they must not be visible together. restart_ mirrors them, with the same margin of 40 on the
    // right.
    complete_ = makeTextButton(QStringLiteral("点我完成"), 40, h - 80);
    restart_ = makeTextButton(QStringLiteral("取消重拍"), w - 140, h - 80);
    send_ = makeTextButton(QStringLiteral("发送视频"), 40, h - 80);
    complete_->hide();
    restart_->hide();
    send_->hide();
    connect(start_, &QPushButton::clicked, this, &QX_RecordVideoViewController::startAction);
    connect(complete_, &QPushButton::clicked, this, &QX_RecordVideoViewController::completeAction);
    connect(restart_, &QPushButton::clicked, this, &QX_RecordVideoViewController::restartAction);
    connect(send_, &QPushButton::clicked, this, &QX_RecordVideoViewController::sendAction);
}

void QX_RecordVideoViewController::viewWillAppear(bool animated) {
    QX_BaseViewController::viewWillAppear(animated);
    prepareCamera();
}

// Called on every appearance and again before a start. The recorder is created and its signals
// connected just once, since a second connection would handle each finished take twice; the camera
// is prepared again whenever it is not ready, for instance after viewDidDisappear closed it.
void QX_RecordVideoViewController::prepareCamera() {
    if (!recorder_) {
        recorder_ = new VideoRecorder(this);
        connect(recorder_, &VideoRecorder::takeFinished, this, &QX_RecordVideoViewController::takeFinished);
        connect(recorder_, &VideoRecorder::previewFrameChanged, this, [this](const QImage &frame) {
            if (preview_) {
                // Expanding keeps the proportions while covering the whole label, and the excess
                // is cut off. A 640x480 frame in a 375x400 label becomes about 533x400, losing
                // width rather than leaving black bars.
                preview_->setPixmap(QPixmap::fromImage(
                    frame.scaled(preview_->size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)));
            }
        });
    }
    if (!recorder_->isPrepared()) {
        // Without a camera the screen shows no picture and the start records nothing.
        (void)recorder_->prepare(VideoRecorder::CameraPosition::Back);
    }
}

void QX_RecordVideoViewController::viewDidDisappear(bool animated) {
    QX_BaseViewController::viewDidDisappear(animated);
    stopTimer();
    if (recorder_) {
        recorder_->close();
    }
}

// Reached from within the timer's own callback through tick, so the object is released with
// deleteLater; deleting it directly would destroy it while it is still running that callback.
// Calling this without a timer does nothing.
void QX_RecordVideoViewController::stopTimer() {
    if (timer_) {
        timer_->stop();
        timer_->deleteLater();
        timer_ = nullptr;
    }
}

void QX_RecordVideoViewController::startAction() {
    prepareCamera();
    const bool wasRecording = recorder_->isRecording();
    if (!wasRecording) {
        // The name joins the Unix time in seconds and a random number below 100000, so takes begun
        // in the same second rarely collide: 1700000000 and 4321 give "17000000004321".
        const QString name =
            QString::number(Clock::nowMs() / 1000) + QString::number(QRandomGenerator::global()->bounded(100000));
        QDir().mkpath(Container::caches());
        const QString path = Container::caches() + QLatin1Char('/') + name + QStringLiteral(".MOV");
        // The check comes before any state or button changes, so a refused start leaves takePath_
        // and the counter as they were.
        if (!recorder_->startRecording(path).ok()) {
            // No camera records: the screen stays ready, no take is counted and none is offered
            // for sending.
            showNoticeView(kNoCamera);
            return;
        }
        // Clearing these belongs to accepting a new take: an old sendURL_ would let sendAction
        // deliver the previous clip, and a delivered_ left true would block the new one.
        takePath_ = path;
        sendURL_.clear();
        delivered_ = false;
    }
    start_->hide();
    send_->hide();
    complete_->show();
    restart_->show();
    isRestart_ = false;
    stopTimer();
    // Counting continues from timerInt_, which is not reset here. It is zero because start_ is
    // visible only initially or after restartAction, which clears the counter.
    timer_ = new RepeatingTimer(1000, true, [this] { tick(); }, this);
    timer_->start();
    if (wasRecording) {
        recorder_->stopRecording();
    }
}

// Runs once a second. On the tenth tick the label reads "10s", recording stops, the bar fills and
// completeAction switches the buttons exactly as a tap would.
void QX_RecordVideoViewController::tick() {
    ++timerInt_;
    startLab_->setText(QStringLiteral("%1s").arg(timerInt_));
    if (timerInt_ >= kMaxSeconds) {
        stopTimer();
        recorder_->stopRecording();
    }
    progressView_->setValue(qMin(timerInt_, kMaxSeconds));
    if (timerInt_ >= kMaxSeconds) {
        completeAction();
    }
}

// Shared by the button and the time limit. send_ appears as soon as recording is told to stop,
// before the clip exists; sendAction handles a tap in that interval.
void QX_RecordVideoViewController::completeAction() {
    start_->hide();
    complete_->hide();
    restart_->show();
    send_->show();
    stopTimer();
    if (recorder_) {
        recorder_->stopRecording();
    }
}

void QX_RecordVideoViewController::restartAction() {
    start_->show();
    complete_->hide();
    restart_->hide();
    send_->hide();
    isRestart_ = true;
    sendWanted_ = false;
    stopTimer();
    // While the take is being written or converted its file is still in use, so only its path is
    // noted here; takeFinished or the export callback finds it and deletes the files. sendURL_
    // needs no clearing in this branch, because startAction emptied it and the export has not yet
    // filled it.
    if ((recorder_ && recorder_->isRecording()) || exporting_) {
        discarded_.insert(takePath_);
        recorder_->stopRecording();
    } else if (!takePath_.isEmpty()) {
        // A finished take (and its clip) is thrown away as well.
        QFile::remove(takePath_);
        if (!sendURL_.isEmpty()) {
            QFile::remove(sendURL_);
        }
        sendURL_.clear();
    }
    timerInt_ = 0;
    startLab_->setText(QStringLiteral("0s"));
    progressView_->setValue(0);
}

void QX_RecordVideoViewController::takeFinished(const QString &path, const QString &error) {
    // QSet::remove reports whether the path was present, so the test also clears the entry and
    // each discard is honoured once.
    if (discarded_.remove(path)) {
        // A thrown-away take is not kept.
        QFile::remove(path);
        return;
    }
    if (!error.isEmpty()) {
        sendWanted_ = false;
        showNoticeView(kExportFailed);
        return;
    }
    QString mp4 = path;
    // Only the characters after the last dot are replaced, so "17000000004321.MOV" becomes
    // "17000000004321.mp4" in the same folder.
    mp4.replace(mp4.size() - QFileInfo(path).suffix().size(), QFileInfo(path).suffix().size(), QStringLiteral("mp4"));
    exporting_ = true;
    QPointer<QX_RecordVideoViewController> self(this);
    VideoExporter::exportToMp4Async(path, mp4, [self, path, mp4](const MediaError &result) {
        if (!self) {
            return;
        }
        // Cleared before the outcomes are told apart, so that discarded, failed and successful
        // exports all leave the screen out of the exporting state.
        self->exporting_ = false;
        // A retake may have been requested during the conversion. This check must precede the
        // success path, or a discarded clip would become sendURL_ and could be sent.
        if (self->discarded_.remove(path)) {
            QFile::remove(path);
            QFile::remove(mp4);
            return;
        }
        if (!result.ok()) {
            // The take stays where it is; nothing is sent.
            self->sendWanted_ = false;
            self->stopLoading();
            self->showNoticeView(kExportFailed);
            return;
        }
        // The original is deleted only after the conversion succeeded, so at least one usable file
        // exists throughout.
        QFile::remove(path);
        self->sendURL_ = mp4;
        if (self->sendWanted_) {
            self->deliver();
        }
    });
}

// Three cases: a finished clip goes out immediately, an unfinished one leaves sendWanted_ for the
// export callback, and with neither there is nothing to send, so the failure notice appears.
void QX_RecordVideoViewController::sendAction() {
    if (!sendURL_.isEmpty()) {
        deliver();
        return;
    }
    if (exporting_ || (recorder_ && recorder_->isRecording())) {
        // Sent as soon as the clip is finished.
        sendWanted_ = true;
        startLoading();
        return;
    }
    showNoticeView(kExportFailed);
}

void QX_RecordVideoViewController::deliver() {
    if (delivered_ || sendURL_.isEmpty()) {
        return;
    }
    // Set before the delegate is called and the screen is dismissed, so a second tap during the
    // closing animation, or a nested call, cannot hand over the same clip twice.
    delivered_ = true;
    stopLoading();
    if (delegate_) {
        delegate_->getRecordVideoPath(sendURL_, kDisplayName);
    }
    dismissViewController(true);
}

void QX_RecordVideoViewController::backAction() { dismissViewController(true); }

void QX_RecordVideoViewController::toggleAction() {
    // Switching needs a prepared camera; otherwise the tap is ignored.
    if (recorder_ && recorder_->isPrepared()) {
        (void)recorder_->switchCamera();
    }
}
