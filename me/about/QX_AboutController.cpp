#include "me/about/QX_AboutController.h"

#include "me/about/BrevantShare.h"
#include "me/about/InviteFriendViewController.h"
#include "me/about/QX_AboutUsController.h"
#include "me/about/QX_SuggestController.h"
#include "platform/foundation/DeploymentConfig.h"

#include <QLabel>
#include <QPushButton>

const QString QX_AboutController::kShareTitle = QStringLiteral("把校园装进口袋");
const QString QX_AboutController::kShareText =
    QStringLiteral("我周围的人都在用Brevanto，就等你了，更美好的大学生活，怎么能缺你？快来吧!");
const QString QX_AboutController::kShareImagePath =
    QStringLiteral("lomira-entry-mobile/upload/brevantohomepage/brevantologo.png");
const QString QX_AboutController::kShareLinkPath = QStringLiteral("lomira-schedule-web/appdownload.html");

QX_AboutController::QX_AboutController(QWidget *parent) : QX_BaseViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

QX_AboutController::~QX_AboutController() = default;

void QX_AboutController::configureNavigation() {
    titleLab->setText(QStringLiteral("关于Brevanto"));
    backBgBtn->show();
    cancelBtn->hide();
}

void QX_AboutController::layoutSubviews() {
    aboutView_ = new QX_AboutView(contentRect(), this);
    aboutView_->setDelegate(this);
    aboutView_->show();
}

void QX_AboutController::aboutViewShareButtonClicked(QX_FieldButton *button) {
    Q_UNUSED(button)
    BrevantShare::shareToFriendWithTitle(kShareTitle, kShareText, DeploymentConfig::webHostAddress(kShareImagePath),
                                         DeploymentConfig::webHostAddress(kShareLinkPath));
}

void QX_AboutController::aboutViewInviteButtonClicked(QX_FieldButton *button) {
    Q_UNUSED(button)
    pushController(new InviteFriendViewController);
}

void QX_AboutController::aboutViewSuggestButtonClicked(QX_FieldButton *button) {
    Q_UNUSED(button)
    pushController(new QX_SuggestController);
}

void QX_AboutController::aboutViewAboutButtonClicked(QX_FieldButton *button) {
    Q_UNUSED(button)
    pushController(new QX_AboutUsController);
}
