#include "me/profile/QX_SignatureController.h"

#include "me/profile/QX_PersonalServers.h"
#include "me/profile/QX_SignatureView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "uikit/QX_FormScrollView.h"
#include "uikit/QX_ObjectJudge.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

QX_SignatureController::QX_SignatureController(QWidget *parent) : QX_ProfileScreen(parent) {}

QX_SignatureController::~QX_SignatureController() = default;

void QX_SignatureController::configureNavigation() {
    titleLab->setText(QStringLiteral("个性签名"));
    backBgBtn->hide();
    cancelBtn->show();
    buttonDone->setText(QStringLiteral("保存"));
    connect(buttonDone, &QPushButton::clicked, this, &QX_SignatureController::signatureSaveBtnClicked);
}

void QX_SignatureController::layoutSubviews() {
    const QSize screen = screenSize();
    const QString start = QX_ObjectJudge::isExistWithString(signatureStr_) ? signatureStr_ : QString();
    signView_ = new QX_SignatureView(QRect(0, 65, screen.width(), screen.height() - 65), start, this);
    signView_->show();
    QX_FormScrollView::wrap(signView_);
}

void QX_SignatureController::signatureSaveBtnClicked() {
    signView_->endEditing();
    if (!QX_ObjectJudge::isExistWithString(signView_->text())) {
        signView_->setText(QString());
    }
    const QString text = signView_->text();
    startLoading();
    perServers()->updateSignatureWithUrl(
        ipMineAddress + QStringLiteral("updatesignature.json"),
        {{QStringLiteral("userId"), sessionUserId()}, {QStringLiteral("signature"), text}},
        savedThenClose([text] {
            NotificationCenter::defaultCenter().post(QStringLiteral("SignatureNotification"), nullptr,
                                                     {{QStringLiteral("object"), text}});
            NotificationCenter::defaultCenter().post(QStringLiteral("queryPersonalInfo"));
        }),
        failedWithNotice());
}
