#include "jobs/QX_FindJobEditNameController.h"

#include "core/AppDelegate.h"
#include "jobs/QX_FindJobServers.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "uikit/QX_PopRemind.h"
#include "uikit/QX_SearchTapOverlay.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

QX_FindJobEditNameController::QX_FindJobEditNameController(QWidget *parent) : QX_BaseViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

QX_FindJobEditNameController::~QX_FindJobEditNameController() = default;

QX_FindJobServers *QX_FindJobEditNameController::servers() {
    if (!servers_) {
        servers_ = std::make_unique<QX_FindJobServers>();
    }
    return servers_.get();
}

void QX_FindJobEditNameController::configureNavigation() {
    titleLab->setText(QStringLiteral("编辑姓名"));
    backBgBtn->hide();
    cancelBtn->show();
    buttonDone->setText(QStringLiteral("保存"));
    connect(buttonDone, &QPushButton::clicked, this, [this] { saveButtonAction(); });
}

void QX_FindJobEditNameController::layoutSubviews() {
    auto *strip = new QWidget(this);
    strip->setGeometry(0, contentRect().top(), screenSize().width(), 44);
    strip->setStyleSheet(QStringLiteral("background:white;"));
    textFileds_ = new QLineEdit(strip);
    textFileds_->setObjectName(QStringLiteral("nameField"));
    textFileds_->setGeometry(15, 0, screenSize().width() - 15, 44);
    textFileds_->setFrame(false);
    textFileds_->setText(name_);
    connect(textFileds_, &QLineEdit::returnPressed, textFileds_, &QWidget::clearFocus);
    strip->show();
    // While the name is edited, a tap on the page below it (above the keyboard) ends the editing.
    const int below = strip->geometry().bottom() + 1;
    new QX_SearchTapOverlay(textFileds_, QRect(0, below, screenSize().width(), screenSize().height() - below), this);
}

void QX_FindJobEditNameController::backClick() {
    // Compared with the name given at opening every time, so each tap after a change asks.
    QX_PopRemind::popRemindWithIsEditing(textFileds_->text() != name_, this);
}

void QX_FindJobEditNameController::saveButtonAction() {
    const QString user = AppDelegate::shared() ? AppDelegate::shared()->idUser : QString();
    startLoading();
    QPointer<QX_FindJobEditNameController> self(this);
    servers()->upDateFindJobEditMyResumeDatechangeSexWithURLString(
        ipMineAddress + QStringLiteral("updatepersonmsg.json"),
        {{QStringLiteral("userId"), user}, {QStringLiteral("fullName"), QX_FormParameters::fieldText(textFileds_->text())}},
        [self](const QString &) {
            if (self) {
                self->stopLoading();
                if (NavigationController *nav = self->navigationController()) {
                    nav->popViewController(true);
                }
            }
            NotificationCenter::defaultCenter().post(QStringLiteral("editRefresh"));
        },
        [self] {
            if (self) {
                self->stopLoading();
                self->showNoticeView(QStringLiteral("数据请求失败！"));
            }
        });
}
