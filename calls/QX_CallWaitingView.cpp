/*
 * Builds and runs the full-screen view of one voice or video call. setWithWaitingType discards the
 * previous layout and creates the widgets for one of four call types, showView puts the result
 * over the key window, and chanageWhenAccepd switches it to the talking state and starts the
 * duration clock. Taps run the other way: each call button ends in a private action that tells the
 * delegate first and changes the view, if at all, afterwards. Lay out before showing, because Qt
 * does not show child widgets added to an already visible parent unless they are shown explicitly.
 */
#include "calls/QX_CallWaitingView.h"

#include "calls/QX_VoiceHelper.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/Application.h"
#include "platform/ui/Images.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "uikit/TextDirection.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QUrl>

#include <algorithm>

namespace {

// These strings are passed to Images::named as they stand, so a spelling here must change together
// with the name of the picture it loads.
const QString kCallViewBackground = QStringLiteral("callBackGroundPicture");
const QString kCallViewPlaceholder = QStringLiteral("Brevanto_Icons_29");
const QString kCallViewSpeakerOn = QStringLiteral("chatOpenVoice");
const QString kCallViewSpeakerOff = QStringLiteral("chatCloseVioce");

// The picture clipped to a rounded rectangle of that size.
QPixmap callViewRounded(const QPixmap &image, const QSize &size, qreal radius) {
    QPixmap out(size);
    out.fill(Qt::transparent);
    // Painting is skipped for a null picture, so the caller still gets a fully transparent pixmap
    // of the requested size.
    if (image.isNull()) {
        return out;
    }
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
    painter.setClipPath(clip);
    // The picture is stretched to fill the target, so one that is not of the same proportions
    // comes out distorted rather than cropped.
    painter.drawPixmap(QRect(QPoint(0, 0), size), image);
    return out;
}

// The icon takes the button's size at this moment, so the geometry must be set before the call.
// The name is kept as a property because a QIcon cannot tell which picture it was made from.
void callViewSetPicture(QPushButton *button, const QString &name) {
    const QPixmap picture = Images::named(name);
    button->setIcon(QIcon(picture));
    button->setIconSize(button->size());
    button->setProperty("pictureName", name);
}

}  // namespace

QX_CallWaitingView::QX_CallWaitingView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    // The requested frame has no effect: the view takes the size of the main screen here and again
    // at each new layout.
    Q_UNUSED(frame)
    resize(screenSize());
    setAutoFillBackground(true);
    // Over everything of the app, whatever comes later: a call is always answerable.
    Window::setLayer(this, Window::Layer::Call);
    // It holds the keyboard while it is up; no key answers, refuses or ends a call by itself
    // (Tab reaches the buttons, Enter presses the one with the focus).
    Overlay::install(this);
}

QX_CallWaitingView::~QX_CallWaitingView() = default;

void QX_CallWaitingView::setDelegate(CallWaitingDeleGate *delegate) {
    delegate_ = delegate;
    // The interface pointer alone cannot show that its object was destroyed, while a QPointer
    // becomes null by itself. A delegate that is not a QObject leaves the guard null from the
    // start.
    delegateGuard_ = dynamic_cast<QObject *>(delegate);
}

QSize QX_CallWaitingView::screenSize() const { return Screen::mainSize(); }

// Hours appear only from 3600 seconds on: 125 gives "02:05", while 3725 is split into 1 hour, 125
// / 60 = 2 minutes and 5 seconds and gives "01:02:05".
QString QX_CallWaitingView::durationText(int seconds) {
    const int hours = seconds / 3600;
    const int minutes = (seconds - hours * 3600) / 60;
    const int rest = seconds - hours * 3600 - minutes * 60;
    if (seconds < 3600) {
        return QString::asprintf("%02d:%02d", minutes, rest);
    }
    return QString::asprintf("%02d:%02d:%02d", hours, minutes, rest);
}

// Also serves for plain text and for the avatar: with enabled false the button takes no clicks,
// and the disabled rule in the style sheet keeps its text white instead of greyed. The button
// belongs to the view and is deleted with it or at the next layout.
QPushButton *QX_CallWaitingView::makeButton(const QRect &frame, const QString &title, bool enabled, bool border) {
    auto *button = new QPushButton(title, this);
    button->setGeometry(frame);
    button->setEnabled(enabled);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; font-size: 16px; background: transparent; "
                                         "border: %1; }"
                                         "QPushButton:pressed { color: #d3d3d3; }"
                                         "QPushButton:disabled { color: white; }")
                              .arg(border ? QStringLiteral("1px solid white") : QStringLiteral("none")));
    return button;
}

void QX_CallWaitingView::setWithWaitingType(int type, const QString &name, const QString &avatarUrl) {
    if (timer_) {
        timer_->stop();
        delete timer_;
        timer_ = nullptr;
    }
    // Removes whatever was inserted as a direct child, including views added through
    // insertSubviewAtIndex, so these must be inserted again after a new layout. The list is a
    // copy, which lets the loop delete children without disturbing its own iteration.
    const QList<QWidget *> children = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        delete child;
    }
    type_ = type;
    friendName_ = name;
    friendHeadPotraitUrl_ = avatarUrl;
    time_ = 0;

    const QSize size = screenSize();
    resize(size);
    const int width = size.width();
    const int height = size.height();

    messageLabel_ = new QLabel(this);
    messageLabel_->setGeometry(80, height * 2 / 3, width - 160, 26);
    messageLabel_->setAlignment(Qt::AlignCenter);
    messageLabel_->setStyleSheet(
        QStringLiteral("QLabel { color: white; font-size: 15px; background: lightgray; border-radius: 5px; }"));
    messageLabel_->hide();
    // Pictures and notices take no touches: a tap goes to what lies beneath.
    messageLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Black is painted because the constructor turned on autoFillBackground; it is what remains
    // visible if the background picture is null.
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::black);
    setPalette(background);

    bgImageView_ = new QLabel(this);
    bgImageView_->setGeometry(rect());
    bgImageView_->setScaledContents(true);
    bgImageView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    bgImageView_->setPixmap(Images::named(kCallViewBackground));
    bgImageView_->show();

    // Even types are voice and odd ones video; 0 and 1 are calls the user placed and waits on, 2
    // and 3 are invitations to answer. Another value leaves just the background and the hidden
    // message label, which is why later methods test the buttons for null.
    if (type == 1 || type == 3) {
        buildVideoLayout(width, height);
    } else if (type == 0 || type == 2) {
        buildVoiceLayout(width, height);
    }
    // The label was created before the background and the buttons, and later siblings lie on top,
    // so it has to be lifted above them.
    messageLabel_->raise();
}

void QX_CallWaitingView::buildVoiceLayout(int width, int height) {
    const int bottom = height - 70;
    cancelBtn_ = makeButton(QRect((width - 60) / 2, bottom, 60, 30), QStringLiteral("取消"), true, true);
    // Accept and refuse form a centred group of 60 + 20 + 60 = 140. QRect::right() is left + width
    // - 1, hence the extra 1 when refuse is placed: at width 375 accept starts at 117, its right()
    // is 176, and refuse starts at 197.
    acceptBtn_ = makeButton(QRect((width - 140) / 2, bottom, 60, 30), QStringLiteral("接听"), true, true);
    titleContent_ = type_ == 0 ? QStringLiteral("正在等待%1接受语音聊天...").arg(TextDirection::isolated(friendName_))
                               : QStringLiteral("%1邀请您进行语音聊天...").arg(TextDirection::isolated(friendName_));
    remindBtn_ = makeButton(QRect(15, height / 4 - 20, width - 30, 20), titleContent_, false, false);
    // Shares its place with the cancel button, so the two must not be visible together;
    // chanageWhenAccepd hides one as it shows the other.
    closeBtn_ = makeButton(QRect((width - 60) / 2, bottom, 60, 30), QStringLiteral("挂断"), true, true);
    refuseBtn_ = makeButton(QRect(acceptBtn_->geometry().right() + 1 + 20, bottom, 60, 30), QStringLiteral("挂断"),
                            true, true);
    timeBtn_ = makeButton(QRect((width - 100) / 2, remindBtn_->geometry().bottom() + 1, 100, 20), QString(), false,
                          false);
    potrait_ = makeButton(QRect((width - 100) / 2, (height - 100 - 64) / 2, 100, 100), QString(), false, false);
    potrait_->setIconSize(potrait_->size());
    showPortrait(Images::named(kCallViewPlaceholder));
    if (!friendHeadPotraitUrl_.isEmpty()) {
        // The picture may arrive after another layout has replaced the avatar button. The QPointer
        // is null by then, so a late picture cannot land on the next friend's call, and since the
        // button is a child of the view, the test also covers a view already destroyed. A null
        // image keeps the placeholder.
        QPointer<QPushButton> portrait = potrait_;
        ImageLoader::shared().load(
            QUrl(friendHeadPotraitUrl_),
            [this, portrait](const QPixmap &image, const QUrl &) {
                if (portrait && !image.isNull()) {
                    showPortrait(image);
                }
            },
            potrait_);
    }
    voiceBtn_ = makeButton(QRect(15, bottom, 25, 25), QString(), true, false);
    callViewSetPicture(voiceBtn_, kCallViewSpeakerOn);
    // Must agree with the picture set just above, since voiceAction reads this flag to choose the
    // next picture and the next speaker call.
    isPlayAndRecord_ = true;

    cancelBtn_->setVisible(type_ == 0);
    closeBtn_->hide();
    acceptBtn_->setVisible(type_ == 2);
    refuseBtn_->setVisible(type_ == 2);
    timeBtn_->hide();
    voiceBtn_->hide();

    connect(cancelBtn_, &QPushButton::clicked, this, &QX_CallWaitingView::cancelAction);
    connect(acceptBtn_, &QPushButton::clicked, this, &QX_CallWaitingView::acceptAction);
    connect(refuseBtn_, &QPushButton::clicked, this, &QX_CallWaitingView::refuseAction);
    connect(closeBtn_, &QPushButton::clicked, this, &QX_CallWaitingView::closeAction);
    connect(voiceBtn_, &QPushButton::clicked, this, &QX_CallWaitingView::voiceAction);
}

void QX_CallWaitingView::buildVideoLayout(int width, int height) {
    const int bottom = height - 70;
    exChangeBtn_ = makeButton(QRect(15, 45, 25, 25), QString(), true, false);
    callViewSetPicture(exChangeBtn_, QStringLiteral("zuixiaohuahuise"));
    // Unlike in the voice layout, this button is not hidden at the start, so a video call can be
    // closed from the corner even before it is answered.
    closeBtn_ = makeButton(QRect(width - 40, 45, 25, 25), QString(), true, false);
    callViewSetPicture(closeBtn_, QStringLiteral("endVideo"));
    cancelBtn_ = makeButton(QRect((width - 60) / 2, bottom, 60, 30), QStringLiteral("取消"), true, true);
    acceptBtn_ = makeButton(QRect((width - 140) / 2, bottom, 60, 30), QStringLiteral("接听"), true, true);
    refuseBtn_ = makeButton(QRect(acceptBtn_->geometry().right() + 1 + 20, bottom, 60, 30), QStringLiteral("挂断"),
                            true, true);
    titleContent_ = type_ == 1 ? QStringLiteral("正在等待%1接受视频聊天").arg(TextDirection::isolated(friendName_))
                               : QStringLiteral("%1邀请您进行视频聊天").arg(TextDirection::isolated(friendName_));
    remindBtn_ = makeButton(QRect(40, 45, width - 80, 25), titleContent_, false, false);
    timeBtn_ = makeButton(QRect((width - 100) / 2, remindBtn_->geometry().bottom() + 1, 100, 20), QString(), false,
                          false);

    cancelBtn_->setVisible(type_ == 1);
    acceptBtn_->setVisible(type_ == 3);
    refuseBtn_->setVisible(type_ == 3);
    timeBtn_->hide();

    connect(closeBtn_, &QPushButton::clicked, this, &QX_CallWaitingView::videoCloseAction);
    connect(exChangeBtn_, &QPushButton::clicked, this, &QX_CallWaitingView::exchangeAction);
    connect(cancelBtn_, &QPushButton::clicked, this, &QX_CallWaitingView::videoCancelAction);
    connect(acceptBtn_, &QPushButton::clicked, this, &QX_CallWaitingView::videoAcceptAction);
    connect(refuseBtn_, &QPushButton::clicked, this, &QX_CallWaitingView::videoRefuseAction);
}

void QX_CallWaitingView::showPortrait(const QPixmap &image) {
    if (potrait_) {
        // The avatar button takes no taps but shows its picture in full colour.
        const QPixmap rounded = callViewRounded(image, potrait_->size(), 8);
        QIcon icon;
        icon.addPixmap(rounded, QIcon::Normal);
        // Without its own Disabled pixmap the icon would be drawn in a greyed version, as the
        // avatar button is disabled.
        icon.addPixmap(rounded, QIcon::Disabled);
        potrait_->setIcon(icon);
    }
}

void QX_CallWaitingView::setTitle(const QString &title) {
    titleContent_ = title;
    if (remindBtn_) {
        remindBtn_->setText(title);
    }
}

void QX_CallWaitingView::showView() {
    Window *window = Application::shared().keyWindow();
    // With no key window the view stays as it was, and the caller is not told.
    if (!window) {
        return;
    }
    if (parentWidget() != window) {
        setParent(window);
    }
    // Comes after the reparenting, since the geometry is relative to the parent. Reparenting also
    // hides a widget in Qt, which is why show() follows.
    setGeometry(window->rect());
    raise();
    show();
    // Everything the app shows or presents (sheets, alerts, pickers, menus, the keyboard's bar)
    // stays beneath the call, and is there after it (the window keeps the call's layer on top);
    // only what the call presented itself (an alert that it could not start) stays above.
    for (ViewController *presented : window->presentedControllers()) {
        if (Window::layerOf(presented) == Window::Layer::Call) {
            presented->raise();
        }
    }
}

void QX_CallWaitingView::dismissAction() {
    hide();
    // Detaching keeps the window from deleting the view along with its own children. The view
    // itself lives on and can be put back by showView.
    setParent(nullptr);
    if (timer_) {
        timer_->stop();
        delete timer_;
        timer_ = nullptr;
    }
}

// Here kind is 0 for voice and 1 for video, not one of the four layout types. Another kind keeps
// the current title but still starts the clock. Accept and refuse are not touched, as showAnswered
// hides them for an incoming call.
void QX_CallWaitingView::chanageWhenAccepd(int kind, qint64 answeredAtMs) {
    if (cancelBtn_) {
        cancelBtn_->hide();
    }
    if (closeBtn_) {
        closeBtn_->show();
    }
    if (kind == 0) {
        titleContent_ = QStringLiteral("正在和%1语音通话中...").arg(TextDirection::isolated(friendName_));
        if (voiceBtn_) {
            voiceBtn_->show();
        }
    } else if (kind == 1) {
        titleContent_ = QStringLiteral("正在和%1视屏通话中...").arg(TextDirection::isolated(friendName_));
    }
    setTitle(titleContent_);
    timeStart(answeredAtMs);
}

// Counts the second in progress, so the display starts at 1 rather than 0: 0 to 999 ms give 1, and
// 1000 ms gives 2. A negative duration is treated as 0.
int QX_CallWaitingView::secondsBegun(qint64 durationMs) {
    return static_cast<int>(std::max<qint64>(durationMs, 0) / 1000) + 1;
}

void QX_CallWaitingView::timeStart(qint64 answeredAtMs) {
    if (timeBtn_) {
        timeBtn_->show();
    }
    if (timer_) {
        // A second start replaces the running timer, so two timers never update the same text.
        timer_->stop();
        delete timer_;
    }
    time_ = 0;
    // On a monotonic clock, not by counting ticks: a phone held up (a busy or stopped app) skips
    // ticks, and the call went on meanwhile.
    answeredAtMs_ = answeredAtMs >= 0 ? answeredAtMs : Clock::monotonicMs();
    timer_ = new RepeatingTimer(1000, true, [this] { updateTime(); }, this);
    timer_->start(true);
}

void QX_CallWaitingView::updateTime() {
    // Worked out afresh from the answer time at each tick. Answered at 10000 and read at 12500,
    // the 2500 ms give 3 and the text "00:03"; a missed tick delays the text but adds no error.
    // answeredAtMs_ must therefore come from the same monotonic clock.
    time_ = secondsBegun(Clock::monotonicMs() - answeredAtMs_);
    if (timeBtn_) {
        timeBtn_->setText(durationText(time_));
    }
}

// The index counts child widgets from the bottom of the stack. Among siblings A, B, C, index 1
// puts the view under B, giving A, view, B, C; index 0 puts it beneath the background picture. A
// negative index, or one past the last sibling, leaves it on top. A view with another parent is
// taken over and from then on is deleted with this one.
void QX_CallWaitingView::insertSubviewAtIndex(QWidget *view, int index) {
    if (!view) {
        return;
    }
    if (view->parentWidget() != this) {
        view->setParent(this);
    }
    view->show();
    view->raise();
    QList<QWidget *> siblings;
    for (QObject *child : children()) {
        // Children that are not widgets have no place in the stack and must not shift the index;
        // the view itself is left out so that the index refers to the others.
        if (auto *widget = qobject_cast<QWidget *>(child); widget && widget != view) {
            siblings.append(widget);
        }
    }
    if (index >= 0 && index < siblings.size()) {
        view->stackUnder(siblings.at(index));
    }
}

// Counts as insertSubviewAtIndex does, so a position read here can be used to put a view back.
// Gives -1 for a widget that is not a direct child.
int QX_CallWaitingView::indexOfSubview(const QWidget *view) const {
    int index = 0;
    for (QObject *child : children()) {
        if (auto *widget = qobject_cast<QWidget *>(child)) {
            if (widget == view) {
                return index;
            }
            ++index;
        }
    }
    return -1;
}

// ---- taps ----------------------------------------------------------------------------------------

namespace {

// The delegate, unless it was an object that has gone.
CallWaitingDeleGate *callViewDelegate(CallWaitingDeleGate *delegate, const QPointer<QObject> &guard) {
    if (!delegate) {
        return nullptr;
    }
    if (dynamic_cast<QObject *>(delegate) && guard.isNull()) {
        return nullptr;
    }
    return delegate;
}

}  // namespace

// The delegate is called first and the view goes on using itself afterwards, so the delegate must
// not delete the view during this call. The same holds for the accept and refuse actions.
void QX_CallWaitingView::cancelAction() {
    if (auto *delegate = callViewDelegate(delegate_, delegateGuard_)) {
        delegate->CallWaitingCancelCallClick(QString(QLatin1String("")));
    }
    dismissAction();
}

// Switches an incoming call to its talking buttons at once on the tap. The voice call passes its
// speaker button and the video call its time label, which stays empty until the clock started by
// chanageWhenAccepd writes to it.
void QX_CallWaitingView::showAnswered(QWidget *callButton, const QString &title) {
    for (QWidget *gone : {static_cast<QWidget *>(acceptBtn_), static_cast<QWidget *>(refuseBtn_)}) {
        if (gone) {
            gone->hide();
        }
    }
    for (QWidget *shown : {static_cast<QWidget *>(closeBtn_), callButton}) {
        if (shown) {
            shown->show();
        }
    }
    setTitle(title);
}

void QX_CallWaitingView::acceptAction() {
    if (auto *delegate = callViewDelegate(delegate_, delegateGuard_)) {
        delegate->CallWaitingAcceptCallClick(QString(QLatin1String("")));
    }
    showAnswered(voiceBtn_, QStringLiteral("正在和%1语音通话中...").arg(TextDirection::isolated(friendName_)));
}

void QX_CallWaitingView::refuseAction() {
    if (auto *delegate = callViewDelegate(delegate_, delegateGuard_)) {
        delegate->CallWaitingRefuseCallClick(QString(QLatin1String("")));
    }
    hide();
    setParent(nullptr);
}

// Tells the delegate and leaves the view up; it goes away when dismissAction is called.
void QX_CallWaitingView::closeAction() {
    if (auto *delegate = callViewDelegate(delegate_, delegateGuard_)) {
        delegate->CallWaitingCloseVoiceSessionClick(QString(QLatin1String("")));
    }
}

void QX_CallWaitingView::voiceAction() {
    QX_VoiceHelper &voice = QX_VoiceHelper::defaulteVoiceHelpe();
    if (!voiceBtn_) {
        return;
    }
    // The flag holds the state before the tap: true means the speaker is on, so this tap turns it
    // off. It is flipped once both picture and helper have been handled.
    if (isPlayAndRecord_) {
        callViewSetPicture(voiceBtn_, kCallViewSpeakerOff);
        voice.speakerNOOutAction();
    } else {
        callViewSetPicture(voiceBtn_, kCallViewSpeakerOn);
        voice.speakerOutAction();
    }
    isPlayAndRecord_ = !isPlayAndRecord_;
}

// Reports through the same delegate method as a cancelled voice call, whereas accept, refuse and
// close have video methods of their own.
void QX_CallWaitingView::videoCancelAction() {
    if (auto *delegate = callViewDelegate(delegate_, delegateGuard_)) {
        delegate->CallWaitingCancelCallClick(QString(QLatin1String("")));
    }
    dismissAction();
}

void QX_CallWaitingView::videoAcceptAction() {
    if (auto *delegate = callViewDelegate(delegate_, delegateGuard_)) {
        delegate->CallWaitingAcceptVedioSessionClick(QString(QLatin1String("")));
    }
    showAnswered(timeBtn_, QStringLiteral("正在和%1视屏通话中...").arg(TextDirection::isolated(friendName_)));
}

void QX_CallWaitingView::videoRefuseAction() {
    if (auto *delegate = callViewDelegate(delegate_, delegateGuard_)) {
        delegate->CallWaitingRefuseVedioSessionClick(QString(QLatin1String("")));
    }
    hide();
    setParent(nullptr);
}

void QX_CallWaitingView::videoCloseAction() {
    if (auto *delegate = callViewDelegate(delegate_, delegateGuard_)) {
        delegate->CallWaitingCloseVedioSessionClick(QString(QLatin1String("")));
    }
}

// Nothing is rearranged here; the response to the tap is left entirely to the delegate.
void QX_CallWaitingView::exchangeAction() {
    if (auto *delegate = callViewDelegate(delegate_, delegateGuard_)) {
        delegate->CallWaitingExchangeVedioSessionClick(QString(QLatin1String("")));
    }
}
