#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QLabel>
#include <QPushButton>
class RepeatingTimer;

// Told of every tap on the call view. All operations are optional (empty by default); the
// argument is always an empty text.
class CallWaitingDeleGate {
public:
    virtual ~CallWaitingDeleGate() = default;
    virtual void CallWaitingCancelCallClick(const QString &) {}
    virtual void CallWaitingAcceptCallClick(const QString &) {}
    virtual void CallWaitingRefuseCallClick(const QString &) {}
    virtual void CallWaitingCloseVoiceSessionClick(const QString &) {}
    virtual void CallWaitingCancelVedioSessionClick(const QString &) {}
    virtual void CallWaitingAcceptVedioSessionClick(const QString &) {}
    virtual void CallWaitingRefuseVedioSessionClick(const QString &) {}
    virtual void CallWaitingCancelBlackboardClick(const QString &) {}
    virtual void CallWaitingAcceptBlackboardClick(const QString &) {}
    virtual void CallWaitingRefuseBlackboardClick(const QString &) {}
    virtual void CallWaitingCloseVedioSessionClick(const QString &) {}
    virtual void CallWaitingExchangeVedioSessionClick(const QString &) {}
};

// The full-screen view of a one-to-one call over the whole window: waiting for an answer,
// ringing, and in the call with its duration. The call manager keeps one and rebuilds it for
// every call; kinds: 0 outgoing voice, 1 outgoing video, 2 incoming voice, 3 incoming video. It
// lies in the window's call layer (see Window): over everything the app shows or presents, before
// or while it is up; alerts presented from it lie over it.
class QX_CallWaitingView final : public QWidget {
    Q_OBJECT
public:
    // The frame is ignored: the view takes the screen's size.
    explicit QX_CallWaitingView(const QRect &frame = QRect(), QWidget *parent = nullptr);
    ~QX_CallWaitingView() override;

    // Removes everything and builds the buttons of that kind of call.
    void setWithWaitingType(int type, const QString &name, const QString &avatarUrl);
    // On top of the key window, over everything of the app.
    void showView();
    // Off the window; a running duration timer stops.
    void dismissAction();
    // The in-call state: 0 voice, 1 video; starts the duration, counted from `answeredAtMs`.
    void chanageWhenAccepd(int kind, qint64 answeredAtMs = -1);
    // Shows the duration: the seconds begun since `answeredAtMs` (Clock::monotonicMs(); now when
    // negative), from 00:01 at once, brought up to date every second.
    void timeStart(qint64 answeredAtMs = -1);

    // "%02d:%02d" below an hour, "%02d:%02d:%02d" from an hour on.
    [[nodiscard]] static QString durationText(int seconds);
    // The seconds a call of that many milliseconds shows, and its record keeps: those begun.
    [[nodiscard]] static int secondsBegun(qint64 durationMs);
    // Puts `view` into this view's children at that stacking position (0 is the bottom).
    void insertSubviewAtIndex(QWidget *view, int index);
    [[nodiscard]] int indexOfSubview(const QWidget *view) const;

    void setDelegate(CallWaitingDeleGate *delegate);
    [[nodiscard]] int type() const { return type_; }
    [[nodiscard]] const QString &friendName() const { return friendName_; }
    [[nodiscard]] const QString &friendHeadPotraitUrl() const { return friendHeadPotraitUrl_; }
    [[nodiscard]] const QString &titleContent() const { return titleContent_; }
    [[nodiscard]] bool isPlayAndRecord() const { return isPlayAndRecord_; }
    [[nodiscard]] int time() const { return time_; }
    [[nodiscard]] QLabel *messageLabel() const { return messageLabel_; }
    [[nodiscard]] QLabel *bgImageView() const { return bgImageView_; }
    [[nodiscard]] QPushButton *exChangeBtn() const { return exChangeBtn_; }
    [[nodiscard]] QPushButton *timeBtn() const { return timeBtn_; }
    [[nodiscard]] QPushButton *closeBtn() const { return closeBtn_; }
    [[nodiscard]] QPushButton *remindBtn() const { return remindBtn_; }
    [[nodiscard]] QPushButton *acceptBtn() const { return acceptBtn_; }
    [[nodiscard]] QPushButton *refuseBtn() const { return refuseBtn_; }
    [[nodiscard]] QPushButton *cancelBtn() const { return cancelBtn_; }
    [[nodiscard]] QPushButton *voiceBtn() const { return voiceBtn_; }
    [[nodiscard]] QPushButton *potrait() const { return potrait_; }

private:
    [[nodiscard]] QSize screenSize() const;
    QPushButton *makeButton(const QRect &frame, const QString &title, bool enabled, bool border);
    void buildVoiceLayout(int width, int height);
    void buildVideoLayout(int width, int height);
    void setTitle(const QString &title);
    void updateTime();
    void showPortrait(const QPixmap &image);

    // Taps.
    void cancelAction();
    // The answered call: the answer buttons give way to hang-up and the call's own button.
    void showAnswered(QWidget *callButton, const QString &title);
    void acceptAction();
    void refuseAction();
    void closeAction();
    void voiceAction();
    void videoCancelAction();
    void videoAcceptAction();
    void videoRefuseAction();
    void videoCloseAction();
    void exchangeAction();

    CallWaitingDeleGate *delegate_ = nullptr;
    QPointer<QObject> delegateGuard_;
    int type_ = -1;
    QString friendName_;
    QString friendHeadPotraitUrl_;
    QString titleContent_;
    QPointer<QPushButton> closeBtn_;
    QPointer<QPushButton> exChangeBtn_;
    QPointer<QPushButton> potrait_;
    QPointer<QPushButton> remindBtn_;
    QPointer<QPushButton> timeBtn_;
    QPointer<QPushButton> acceptBtn_;
    QPointer<QPushButton> refuseBtn_;
    QPointer<QPushButton> cancelBtn_;
    QPointer<QPushButton> voiceBtn_;
    RepeatingTimer *timer_ = nullptr;
    int time_ = 0;
    qint64 answeredAtMs_ = -1;  // Clock::monotonicMs() the duration counts from
    QPointer<QLabel> messageLabel_;
    QPointer<QLabel> bgImageView_;
    bool isPlayAndRecord_ = false;
};
