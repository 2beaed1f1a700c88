#include "me/QX_MineRootController.h"

#include "account/QX_SetupController.h"
#include "platform/ui/NavigationController.h"

#include <QLabel>
#include <QPushButton>

QX_MineRootController::QX_MineRootController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_MineRootController::configureNavigation() {
    titleLab->setText(QStringLiteral("自信"));
    // A tab's root has nowhere to go back to.
    backBgBtn->hide();
    // The way to the settings screen.
    buttonDone->setText(QStringLiteral("设置"));
    buttonDone->show();
    connect(buttonDone, &QPushButton::clicked, this, [this] {
        if (NavigationController *nav = navigationController()) {
            nav->pushViewController(new QX_SetupController, true);
        }
    });
}
