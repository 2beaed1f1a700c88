#pragma once

#include "core/QX_BaseViewController.h"
#include "platform/ui/WeakDelegate.h"

#include "platform/media/VideoRecorder.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>

class RepeatingTimer;

class QX_RecordVideoViewControllerDelegate {
public:
    virtual ~QX_RecordVideoViewControllerDelegate() = default;
    virtual void getRecordVideoPath(const QString &path, const QString &displayName) = 0;
};

// The full-screen small-video recorder: a take of at most 10 seconds with sound from the back or
// front camera, written to the caches folder ("<seconds><random>.MOV") and turned into an MPEG-4
// clip beside it. "发送视频" hands the clip to the delegate only once the conversion has finished:
// a tap while it is still running sends as soon as it is done; a failed conversion keeps the take,
// says so, and sends nothing. A thrown-away take ("取消重拍") is deleted.
class QX_RecordVideoViewController final : public QX_BaseViewController {
    Q_OBJECT
public:
    static constexpr int kMaxSeconds = 10;
    static const QString kDisplayName;     // "video.mp4"
    static const QString kExportFailed;    // the notice of a failed conversion
    static const QString kNoCamera;        // the notice of a start without a camera

    QX_RecordVideoViewController();
    ~QX_RecordVideoViewController() override;

    void setDelegate(QX_RecordVideoViewControllerDelegate *delegate) { delegate_ = delegate; }

    [[nodiscard]] QPushButton *backBtn() const { return backBtn_; }
    [[nodiscard]] QPushButton *toggleBtn() const { return toggleBtn_; }
    [[nodiscard]] QPushButton *startButton() const { return start_; }
    [[nodiscard]] QPushButton *completeButton() const { return complete_; }
    [[nodiscard]] QPushButton *restartButton() const { return restart_; }
    [[nodiscard]] QPushButton *sendButton() const { return send_; }
    [[nodiscard]] QProgressBar *progressView() const { return progressView_; }
    [[nodiscard]] QLabel *startLab() const { return startLab_; }
    [[nodiscard]] QLabel *endLab() const { return endLab_; }
    [[nodiscard]] VideoRecorder *recorder() const { return recorder_; }
    [[nodiscard]] int timerInt() const { return timerInt_; }
    [[nodiscard]] bool isRestart() const { return isRestart_; }
    [[nodiscard]] QString sendURL() const { return sendURL_; }
    [[nodiscard]] QString takePath() const { return takePath_; }
    [[nodiscard]] bool isExporting() const { return exporting_; }

    void layoutSubviews() override;

    void startAction();
    void completeAction();
    void restartAction();
    void sendAction();
    void backAction();
    void toggleAction();

protected:
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void prepareCamera();
    void tick();
    void stopTimer();
    void takeFinished(const QString &path, const QString &error);
    void deliver();
    [[nodiscard]] QPushButton *makeTextButton(const QString &title, int x, int y);

    WeakDelegate<QX_RecordVideoViewControllerDelegate> delegate_;
    QPointer<VideoRecorder> recorder_;
    RepeatingTimer *timer_ = nullptr;
    QPointer<QLabel> preview_;
    QPointer<QPushButton> backBtn_;
    QPointer<QPushButton> toggleBtn_;
    QPointer<QPushButton> start_;
    QPointer<QPushButton> complete_;
    QPointer<QPushButton> restart_;
    QPointer<QPushButton> send_;
    QPointer<QProgressBar> progressView_;
    QPointer<QLabel> startLab_;
    QPointer<QLabel> endLab_;
    QString takePath_;
    QString sendURL_;
    // Takes thrown away while still being written; deleted when they arrive.
    QSet<QString> discarded_;
    int timerInt_ = 0;
    bool isRestart_ = false;
    bool exporting_ = false;
    bool sendWanted_ = false;
    bool delivered_ = false;
};
