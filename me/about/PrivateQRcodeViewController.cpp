#include "me/about/PrivateQRcodeViewController.h"

#include "core/AppDelegate.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/qr/QRCodeGenerator.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_TitleAlert.h"

#include <QLabel>
#include <QPushButton>
#include <QPointer>

PrivateQRcodeViewController::PrivateQRcodeViewController(QWidget *parent) : QX_BaseViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

PrivateQRcodeViewController::~PrivateQRcodeViewController() = default;

void PrivateQRcodeViewController::configureNavigation() {
    titleLab->setText(QStringLiteral("我的二维码"));
    backBgBtn->show();
    cancelBtn->hide();
}

void PrivateQRcodeViewController::layoutSubviews() {
    productQRcod();
    const QSize screen = screenSize();
    const double half = screen.width() / 2.0;
    saveBtn_ = bottomButton(QX_KitScreen::pixelFrame(QRectF(0, screen.height() - 50, half - 0.5, 50)),
                            QStringLiteral("保存到手机"), QStringLiteral("baocunRocod"));
    saveBtn_->setObjectName(QStringLiteral("saveQRcodeBtn"));
    connect(saveBtn_, &QPushButton::clicked, this, [this] { saveQRcodClick(); });
    sendBtn_ = bottomButton(QX_KitScreen::pixelFrame(QRectF(half, screen.height() - 50, half - 0.5, 50)),
                            QStringLiteral("发送给朋友"), QStringLiteral("fasongRecod"));
    sendBtn_->setObjectName(QStringLiteral("sendQRcodeBtn"));
    connect(sendBtn_, &QPushButton::clicked, this, [this] { sendQRcodClick(); });
}

void PrivateQRcodeViewController::productQRcod() {
    const QSize screen = screenSize();
    whiteView_ = creatViewWithFram(QRect((screen.width() - kSquareSide) / 2, (screen.height() - kSquareSide + contentRect().top()) / 2,
                                         kSquareSide, kSquareSide),
                                   Qt::white);
    whiteView_->setObjectName(QStringLiteral("QRcodeWhiteView"));
    QRcodeImg_ = new QLabel(whiteView_);
    QRcodeImg_->setObjectName(QStringLiteral("QRcodeImg"));
    QRcodeImg_->setGeometry((kSquareSide - kCodeSide) / 2, (kSquareSide - kCodeSide) / 2, kCodeSide, kCodeSide);
    QRcodeImg_->setStyleSheet(QStringLiteral("background: white;"));
    const AppDelegate *session = appDelegate();
    const QImage code = codeImage(session ? session->idUser : QString());
    if (!code.isNull()) {
        QRcodeImg_->setPixmap(QPixmap::fromImage(code));
    }
}

QImage PrivateQRcodeViewController::codeImage(const QString &text) {
    return QRCodeGenerator::image(text, kCodeSide, kCodeMargin, Qt::black, Qt::white);
}

QImage PrivateQRcodeViewController::captureImageFromView(QWidget *view) {
    if (!view) {
        return {};
    }
    QPixmap picture(view->size());
    picture.setDevicePixelRatio(1);
    picture.fill(Qt::white);
    view->render(&picture);
    return picture.toImage();
}

void PrivateQRcodeViewController::saveQRcodClick() {
    QPointer<PrivateQRcodeViewController> self(this);
    // The album may refuse the picture (a full disk, no folder): only a finished write is told as saved.
    PhotoAlbum::saveImage(captureImageFromView(QRcodeImg_), [self](const QString &error) {
        if (self) {
            self->showNoticeView(error.isEmpty() ? QStringLiteral("保存二维码成功") : QStringLiteral("保存二维码失败"));
        }
    });
}

void PrivateQRcodeViewController::sendQRcodClick() {
    QX_TitleAlert::showTitle(QStringLiteral("正在开发..."), this);
}

QX_ImageButton *PrivateQRcodeViewController::bottomButton(const QRect &frame, const QString &title,
                                                          const QString &image) {
    auto *button = new QX_ImageButton(frame, this);
    button->setBackgroundColor(Qt::white);
    button->setTitle(title);
    button->setTitleColor(QX_KitScreen::accentBlue());
    button->setFont(QX_KitScreen::systemFont(12));
    button->setTitleAlignment(Qt::AlignCenter);
    button->setImageNamed(image);
    const double width = frame.width();
    button->setTitleRect(QRectF((width - 60) / 2, 30, 60, 15));
    button->setImageRect(QRectF((width - 25) / 2, 5.5, 25, 18));
    button->show();
    return button;
}

QWidget *PrivateQRcodeViewController::creatViewWithFram(const QRect &frame, const QColor &colour) {
    auto *view = new QWidget(this);
    view->setGeometry(frame);
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, colour);
    view->setPalette(palette);
    view->show();
    return view;
}
