#include "me/profile/QX_SignatureController.h"

#include "core/AppDelegate.h"
#include "me/profile/QX_PersonalServers.h"
#include "me/profile/QX_SignatureView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "uikit/QX_ObjectJudge.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

QX_SignatureController::QX_SignatureController(QWidget *parent) : QX_BaseViewController(parent) {}

QX_SignatureController::~QX_SignatureController() = default;

QX_PersonalServers *QX_SignatureController::perServers() {
    if (!perServers_) {
        perServers_ = std::make_unique<QX_PersonalServers>();
    }
    return perServers_.get();
}

void QX_SignatureController::viewWillAppear(bool animated) {
    Q_UNUSED(animated)
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(true);
    }
}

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
}

void QX_SignatureController::signatureSaveBtnClicked() {
    signView_->endEditing();
    if (!QX_ObjectJudge::isExistWithString(signView_->text())) {
        signView_->setText(QString());
    }
    const QString text = signView_->text();
    const AppDelegate *session = appDelegate();
    if (QX_CustomProgressView *loading = viewDataLoading()) {
        loading->startAnimation(this);
    }
    QPointer<QX_SignatureController> self(this);
    perServers()->updateSignatureWithUrl(
        ipMineAddress + QStringLiteral("updatesignature.json"),
        {{QStringLiteral("userId"), session ? session->idUser : QString()}, {QStringLiteral("signature"), text}},
        [self, text](const QString &) {
            if (!self) {
                return;
            }
            if (QX_CustomProgressView *loading = self->viewDataLoading()) {
                loading->stopAnimation();
            }
            NotificationCenter::defaultCenter().post(QStringLiteral("SignatureNotification"), nullptr,
                                                     {{QStringLiteral("object"), text}});
            NotificationCenter::defaultCenter().post(QStringLiteral("queryPersonalInfo"));
            if (NavigationController *nav = self->navigationController()) {
                nav->popViewController(true);
            }
        },
        [self](const QString &message) {
            if (!self) {
                return;
            }
            if (QX_CustomProgressView *loading = self->viewDataLoading()) {
                loading->stopAnimation();
            }
            self->showNoticeView(message);
        });
}
