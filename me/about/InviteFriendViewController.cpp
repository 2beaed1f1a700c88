/*
 * Scans a QR code holding a user id, from the camera or an album picture, and posts it as an
 * invitation by the signed-in user. layoutSubviews sets up the camera, and scanSystem wires its
 * results to captureOutput; that path and AlbumClick both end in copyCourse, which checks the text
 * and sends it. The answer either closes the screen after a delay or lets scanning resume.
 * Scanning is paused while a result is handled, and restartScan brings it back only when sending_
 * and invited_ are both clear and the screen is visible.
 */
#include "me/about/InviteFriendViewController.h"

#include "core/AppDelegate.h"
#include "core/net/QX_NetworkHandle.h"
#include "core/net/QX_ReplyEnvelope.h"
#include "platform/foundation/Dispatch.h"
#include "platform/media/Camera.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/qr/QRCodeReader.h"
#include "platform/qr/QRCodeScanner.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>
#include <QPushButton>

namespace {

const char *const kInviteNoCamera = "没有摄像头或摄像头不可用";

}  // namespace

InviteFriendViewController::InviteFriendViewController(QWidget *parent) : QX_BaseViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

// Defined here because destroying the owned QX_NetworkHandle needs its complete type.
InviteFriendViewController::~InviteFriendViewController() = default;

// Created on first use and then reused, so a screen that never sends an invitation creates no
// handle.
QX_NetworkHandle *InviteFriendViewController::network() {
    if (!network_) {
        network_ = std::make_unique<QX_NetworkHandle>();
    }
    return network_.get();
}

void InviteFriendViewController::configureNavigation() {
    titleLab->setText(QStringLiteral("扫一扫"));
    backBgBtn->show();
    cancelBtn->hide();
    QPalette palette = navView->palette();
    palette.setColor(QPalette::Window, QX_KitScreen::rgb(0, 0, 0, 0.6));
    navView->setPalette(palette);
}

// A scan that starts has already added the bottom bar through addScanViews, hence the early
// return: going on would add a second bar. Each other outcome, including a camera that fails to
// start, reaches the call at the end. The access check runs only when a camera exists.
void InviteFriendViewController::layoutSubviews() {
    isOpenLight_ = false;
    scanner_ = new QRCodeScanner(this);
    if (validateCamera() && canUseCamera()) {
        if (scanSystem()) {
            return;
        }
    } else {
        showAlert(QString::fromUtf8(kInviteNoCamera), {QStringLiteral("确定")});
    }
    // Without the camera a picture of the album can still be read, and the user's own code shown.
    addBottomBar();
}

// Gives the scan box as fractions of the screen with the axes swapped: y, x, height, width. The
// 29.5 moves the box down from the centre and must equal the offset used for boxImage_, or the
// area read would differ from the frame drawn.
QRectF InviteFriendViewController::rectOfInterest(const QSize &screen) {
    const double w = screen.width();
    const double h = screen.height();
    return QRectF(((h - kBoxSide) / 2 + 29.5) / h, ((w - kBoxSide) / 2) / w, kBoxSide / h, kBoxSide / w);
}

// Swaps the axes back to x, y, width, height for frames that stand upright: (0.3, 0.2, 0.4, 0.6)
// becomes (0.2, 0.3, 0.6, 0.4).
QRectF InviteFriendViewController::frameRectOfInterest(const QSize &screen) {
    const QRectF capture = rectOfInterest(screen);
    return QRectF(capture.y(), capture.x(), capture.height(), capture.width());
}

// Accepts ASCII digits only: "1024" passes, while "+12", "12a" and the empty text do not.
// QChar::isDigit would also let through digits of other scripts.
bool InviteFriendViewController::isInvitableText(const QString &text) {
    if (text.isEmpty()) {
        return false;
    }
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

bool InviteFriendViewController::validateCamera() const {
    return QRCodeScanner::isCameraAvailable();
}

// Only a restricted or denied status refuses. Under any other status the scan goes ahead, and the
// result of scanner_->start() decides.
bool InviteFriendViewController::canUseCamera() {
    const Camera::Authorization status = Camera::videoAuthorizationStatus();
    if (status == PrivacyAccess::Status::Restricted || status == PrivacyAccess::Status::Denied) {
        showAlert(QStringLiteral("请在设备的设置-隐私-相机中允许访问相机。"), {QStringLiteral("确定")});
        return false;
    }
    return true;
}

bool InviteFriendViewController::scanSystem() {
    num_ = 0;
    upOrdown_ = false;
    const QSize screen = screenSize();
    videoPreviewLayer_ = new QLabel(this);
    videoPreviewLayer_->setObjectName(QStringLiteral("videoPreviewLayer"));
    videoPreviewLayer_->setGeometry(0, 0, screen.width(), screen.height());
    videoPreviewLayer_->setScaledContents(true);
    videoPreviewLayer_->setStyleSheet(QStringLiteral("background: black;"));
    videoPreviewLayer_->show();
    // The preview fills the whole screen, so it goes to the bottom of the stack and the bar is
    // raised over it.
    videoPreviewLayer_->lower();
    navView->raise();
    // The handlers hold guarded pointers, so a frame or a result that arrives after the label or
    // the screen is gone is dropped.
    QPointer<QLabel> preview(videoPreviewLayer_);
    scanner_->setFrameHandler([preview](const QImage &frame) {
        if (preview) {
            preview->setPixmap(QPixmap::fromImage(frame));
        }
    });
    scanner_->setRegionOfInterest(frameRectOfInterest(screen));
    QPointer<InviteFriendViewController> self(this);
    scanner_->setResultHandler([self](const QStringList &texts) {
        if (self) {
            self->captureOutput(texts);
        }
    });
    // The first frame is read as the capture starts: the box and the handlers are set before.
    if (!scanner_->start()) {
        // "设置" has no settings page to open on this platform: both buttons only close the alert.
        showAlert(QStringLiteral("打开“相机”以允许“Brevanto”访问您的相机进行二维码扫描"),
                  {QStringLiteral("取消"), QStringLiteral("设置")});
        videoPreviewLayer_->hide();
        return false;
    }

    addScanViews();
    boxImage_ = new QLabel(this);
    boxImage_->setObjectName(QStringLiteral("boxImage"));
    boxImage_->setGeometry(QX_KitScreen::pixelFrame(
        QRectF((screen.width() - kBoxSide) / 2.0, (screen.height() - kBoxSide) / 2.0 + 29.5, kBoxSide, kBoxSide)));
    boxImage_->setPixmap(QX_KitScreen::imageNamed(QStringLiteral("saomiaokuang")));
    boxImage_->setScaledContents(true);
    boxImage_->show();
    line_ = new QLabel(boxImage_);
    line_->setObjectName(QStringLiteral("scanLine"));
    line_->setGeometry(10, 10, 180, 2);
    line_->setPixmap(QX_KitScreen::imageNamed(QStringLiteral("saomiaoxian")));
    line_->setScaledContents(true);
    line_->show();
    // Must be set before startScan, which returns at once while it is false and would leave the
    // scan line without its timer.
    scanBuilt_ = true;
    startScan();
    return true;
}

// Dims the surroundings of the box with four strips in the order above, below, left, right. With h
// = 667, a is 198.5 and the lower strip starts at 462.5. That start does not depend on top, while
// the side strips run from a + top for kBoxSide, so, rounding aside, they meet the lower strip
// only where top + kBoxSide is 264.
void InviteFriendViewController::addScanViews() {
    const QSize screen = screenSize();
    const int w = screen.width();
    const int h = screen.height();
    const double a = (h - 270) / 2.0;
    const double side = (w - kBoxSide) / 2.0;
    const int top = contentRect().top();
    mask_ = {creatHalfalphaViews(QX_KitScreen::pixelFrame(QRectF(0, top, w, a))),
             creatHalfalphaViews(QX_KitScreen::pixelFrame(QRectF(0, a + 264, w, h - (a + 264)))),
             creatHalfalphaViews(QX_KitScreen::pixelFrame(QRectF(0, a + top, side, kBoxSide))),
             creatHalfalphaViews(QX_KitScreen::pixelFrame(QRectF(w - side, a + top, side, kBoxSide)))};
    addBottomBar();
}

QWidget *InviteFriendViewController::creatHalfalphaViews(const QRect &frame) {
    auto *view = new QWidget(this);
    view->setObjectName(QStringLiteral("scanMask"));
    view->setGeometry(frame);
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, QX_KitScreen::rgb(85, 85, 85, 0.5));
    view->setPalette(palette);
    view->show();
    return view;
}

// Runs once per layout, whichever way layoutSubviews goes, so the album and the user's own code
// stay within reach without a camera.
void InviteFriendViewController::addBottomBar() {
    const QSize screen = screenSize();
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("scanBottomBar"));
    bar->setGeometry(0, screen.height() - 70, screen.width(), 70);
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, QX_KitScreen::rgb(0, 0, 0, 0.5));
    bar->setPalette(palette);
    bar->show();

    albumBtn_ = bottomButton(0, 70, QStringLiteral("xiangce"), QStringLiteral("相册"));
    albumBtn_->setParent(bar);
    connect(albumBtn_, &QPushButton::clicked, this, [this] { AlbumClick(); });
    lightBtn_ = bottomButton(1, 70, QStringLiteral("guandeng"), QStringLiteral("开灯"));
    lightBtn_->setParent(bar);
    connect(lightBtn_, &QPushButton::clicked, this, [this] { openLightClick(); });
    QRcodeBtn_ = bottomButton(2, 120, QStringLiteral("erweima"), QStringLiteral("我的二维码"));
    QRcodeBtn_->setParent(bar);
    connect(QRcodeBtn_, &QPushButton::clicked, this, [this] { QRcodeClick(); });
    // setParent hides a widget, and children added to a bar already on show stay hidden until
    // shown themselves.
    for (QX_ImageButton *button : {albumBtn_, lightBtn_, QRcodeBtn_}) {
        button->show();
    }
}

// Centres a button of the given width in one of three equal cells. On a screen 375 wide a cell is
// 125, so cell 2 with width 120 starts at 250 + 2.5 = 252.5. The button has no parent yet; the
// caller must give it one.
QX_ImageButton *InviteFriendViewController::bottomButton(int cell, int width, const QString &image,
                                                         const QString &caption) {
    const double cellWidth = screenSize().width() / 3.0;
    auto *button =
        new QX_ImageButton(QX_KitScreen::pixelFrame(QRectF(cellWidth * cell + (cellWidth - width) / 2, 0, width, 70)));
    button->setImageNamed(image);
    button->setImageRect(QRectF((width - 40) / 2.0, 5, 40, 40));
    button->setTitle(caption);
    button->setTitleRect(QRectF(0, 47, width, 15));
    button->setTitleColor(Qt::white);
    button->setTitleAlignment(Qt::AlignCenter);
    button->setFont(QX_KitScreen::systemFont(14));
    return button;
}

QList<QWidget *> InviteFriendViewController::maskViews() const {
    QList<QWidget *> out;
    for (const QPointer<QWidget> &view : mask_) {
        if (view) {
            out.append(view);
        }
    }
    return out;
}

bool InviteFriendViewController::isScanning() const {
    return timer_ && scanner_ && scanner_->isRunning();
}

// Does nothing until scanSystem has built the views, so callers need not know whether there is a
// camera. The timer is created only when none exists: a second one would move the line at double
// speed.
void InviteFriendViewController::startScan() {
    if (!scanBuilt_) {
        return;
    }
    if (!timer_) {
        timer_ = new RepeatingTimer(kLineIntervalMs, true, [this] { animation1(); }, this);
        timer_->start(true);
    }
    scanner_->start();
}

// Can be called repeatedly and before anything has started. Clearing timer_ matters, since
// startScan and isScanning take a set pointer for a running line. num_ and upOrdown_ are kept, so
// the line goes on from where it stopped.
void InviteFriendViewController::stopScan() {
    if (scanner_) {
        scanner_->stop();
    }
    if (timer_) {
        timer_->stop();
        timer_->deleteLater();
        timer_ = nullptr;
    }
}

// One tick moves the line by 2 pixels: num_ = 1 puts it at y = 12, num_ = 2 at y = 14. At
// kLineSteps the direction turns, and back at 0, where y is 10, it turns again.
void InviteFriendViewController::animation1() {
    if (!line_) {
        return;
    }
    if (!upOrdown_) {
        ++num_;
        line_->setGeometry(10, 10 + 2 * num_, 180, 2);
        if (num_ >= kLineSteps) {
            upOrdown_ = true;
        }
    } else {
        --num_;
        line_->setGeometry(10, 10 + 2 * num_, 180, 2);
        if (num_ <= 0) {
            upOrdown_ = false;
        }
    }
}

// Stays off while an invitation is on its way, after one was recorded, and while the screen is
// hidden, so no second code is read in those states.
void InviteFriendViewController::restartScan() {
    if (!sending_ && !invited_ && isVisible()) {
        startScan();
    }
}

void InviteFriendViewController::viewDidAppear(bool animated) {
    QX_BaseViewController::viewDidAppear(animated);
    // The first appearance only sets the flag, as layoutSubviews starts the first scan itself;
    // later ones resume what viewWillDisappear stopped.
    if (appeared_) {
        restartScan();
    }
    appeared_ = true;
}

void InviteFriendViewController::viewWillDisappear(bool animated) {
    QX_BaseViewController::viewWillDisappear(animated);
    // Nothing is detected for a screen the user no longer sees.
    stopScan();
    if (scanner_) {
        scanner_->setTorchOn(false);
    }
    // Flag, caption and icon go back together with the torch, so the button offers "开灯" when the
    // user returns.
    if (isOpenLight_) {
        isOpenLight_ = false;
        lightBtn_->setTitle(QStringLiteral("开灯"));
        lightBtn_->setImageNamed(QStringLiteral("guandeng"));
    }
}

void InviteFriendViewController::captureOutput(const QStringList &texts) {
    // Stopped first, so that later frames do not deliver the same code again while this one is
    // handled.
    stopScan();
    if (texts.isEmpty()) {
        showNoticeView(QStringLiteral("操作异常，请重试"));
        startScan();
        return;
    }
    // A code without text names nobody: scanning goes on.
    if (texts.first().isEmpty()) {
        startScan();
        return;
    }
    copyCourse(texts.first());
}

void InviteFriendViewController::copyCourse(const QString &text) {
    if (!isInvitableText(text)) {
        alertScanRes(QStringLiteral("邀请失败"));
        return;
    }
    const AppDelegate *session = appDelegate();
    // Set before the request goes out, so that coming back to the screen meanwhile does not
    // restart the scan.
    sending_ = true;
    startLoading();
    QPointer<InviteFriendViewController> self(this);
    // Uses self unchecked, so each callback tests it first. It must also run before restartScan,
    // which refuses while sending_ is set.
    const auto stopLoading = [self] {
        self->sending_ = false;
        self->stopLoading();
    };
    postInvitation(
        *network(), ipMineAddress + QStringLiteral("addinvited.json"), session ? session->idUser : QString(), text,
        [self, stopLoading](bool recorded) {
            if (self) {
                stopLoading();
                self->analyCopyCourseDatas(recorded);
            }
        },
        [self, stopLoading] {
            if (self) {
                stopLoading();
                self->restartScan();
                self->showNoticeView(QStringLiteral("网络异常"));
            }
        });
}

// Reports a reply through answered, with true only for an envelope that counts as success, and
// passes failed on to the network handle. An empty answered is tolerated.
void InviteFriendViewController::postInvitation(QX_NetworkHandle &network, const QString &url, const QString &userId,
                                                const QString &invitedUserId, std::function<void(bool recorded)> answered,
                                                std::function<void()> failed) {
    network.postJSONWithUrl(
        url, {{QStringLiteral("userId"), userId}, {QStringLiteral("invitedUserId"), invitedUserId}},
        [answered = std::move(answered)](const QJsonValue &reply) {
            if (answered) {
                answered(QX_ReplyEnvelope(reply).isSuccess());
            }
        },
        std::move(failed));
}

void InviteFriendViewController::analyCopyCourseDatas(bool recorded) {
    if (!recorded) {
        alertScanRes(QStringLiteral("邀请失败"));
        return;
    }
    // Keeps the scan off during the delay before the screen closes.
    invited_ = true;
    showNoticeView(QStringLiteral("邀请成功"));
    QPointer<InviteFriendViewController> self(this);
    Dispatch::after(
        kPopDelayMs,
        [self] {
            // The user may have left or opened another screen during the delay; popping then would
            // remove the wrong one.
            if (self && self->navigationController() && self->navigationController()->topViewController() == self) {
                self->navigationController()->popViewController(true);
            }
        },
        this);
}

// Relies on sending_ being cleared already; otherwise the notice would show but the scan would
// stay off.
void InviteFriendViewController::alertScanRes(const QString &text) {
    showNoticeView(text);
    restartScan();
}

void InviteFriendViewController::AlbumClick() {
    // The album covers the screen while the user picks.
    stopScan();
    QPointer<InviteFriendViewController> self(this);
    PhotoAlbum::pickImages(
        this, 1,
        [self](const QList<MediaImage> &images) {
            if (!self) {
                return;
            }
            // An empty selection and a picture without a readable code both give an empty list and
            // lead to the same question.
            const QStringList texts = images.isEmpty() ? QStringList() : QRCodeReader::decode(images.first().bitmap);
            if (texts.isEmpty()) {
                // As on the phone, where the album stays open under this question: pick again.
                self->showAlert(QStringLiteral("您选的真是新用户的二维码么?"), {QStringLiteral("不是，我重选")},
                                [self] {
                                    if (self) {
                                        self->AlbumClick();
                                    }
                                });
                return;
            }
            if (texts.first().isEmpty()) {
                self->restartScan();
                return;
            }
            self->copyCourse(texts.first());
        },
        [self] {
            if (self) {
                self->restartScan();
            }
        },
        [self](PhotoAlbum::Refusal refusal) {
            if (self) {
                self->showNoticeView(PhotoAlbum::messageFor(refusal));
            }
        });
}

// Does nothing without a torch, so the caption cannot claim a light that is not there. The flag
// flips first, and caption, icon and torch all follow it.
void InviteFriendViewController::openLightClick() {
    if (!scanner_ || !scanner_->hasTorch()) {
        return;
    }
    isOpenLight_ = !isOpenLight_;
    lightBtn_->setTitle(isOpenLight_ ? QStringLiteral("关灯") : QStringLiteral("开灯"));
    lightBtn_->setImageNamed(isOpenLight_ ? QStringLiteral("kaideng") : QStringLiteral("guandeng"));
    scanner_->setTorchOn(isOpenLight_);
}

// The scan is not stopped here, unlike in AlbumClick; that is left to viewWillDisappear.
void InviteFriendViewController::QRcodeClick() {
    auto *screen = new PrivateQRcodeViewController;
    screen->setDelegate(this);
    pushController(screen);
}

void InviteFriendViewController::showAlert(const QString &message, const QStringList &buttons,
                                           std::function<void()> first) {
    auto *alert = AlertController::alertControllerWithTitle(QStringLiteral("提示"), message);
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        // Only the first button runs the given action; the others get an empty function.
        alert->addAction(buttons.at(i), AlertController::ActionStyle::Default, i == 0 ? first : std::function<void()>());
    }
    alert->presentFrom(this);
}
