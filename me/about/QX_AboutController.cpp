#include "me/QX_AboutController.h"

#include "platform/foundation/Container.h"
#include "platform/foundation/PropertyList.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>
#include <QPushButton>

QX_AboutController::QX_AboutController(QWidget *parent) : QX_BaseViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

QX_AboutController::~QX_AboutController() = default;

void QX_AboutController::configureNavigation() {
    titleLab->setText(QStringLiteral("关于Brevanto"));
    backBgBtn->show();
    cancelBtn->hide();
    buttonDone->hide();
}

void QX_AboutController::layoutSubviews() {
    const int width = screenSize().width();
    nameLab_ = new QLabel(QStringLiteral("Brevanto"), this);
    nameLab_->setObjectName(QStringLiteral("aboutNameLab"));
    nameLab_->setGeometry(0, 124, width, 30);
    nameLab_->setAlignment(Qt::AlignCenter);
    QFont nameFont = QX_KitScreen::systemFont(24);
    nameFont.setBold(true);
    nameLab_->setFont(nameFont);
    nameLab_->setStyleSheet(QStringLiteral("color: rgb(52, 141, 254); background: transparent;"));

    versionLab_ = new QLabel(versionText(), this);
    versionLab_->setObjectName(QStringLiteral("aboutVersionLab"));
    versionLab_->setGeometry(0, 164, width, 20);
    versionLab_->setAlignment(Qt::AlignCenter);
    versionLab_->setFont(QX_KitScreen::systemFont(14));
    versionLab_->setStyleSheet(QStringLiteral("color: rgb(102, 102, 102); background: transparent;"));
}

QString QX_AboutController::versionText() {
    const auto info = PropertyList::readFile(Container::bundleFile(QStringLiteral("Info.plist")));
    const QString version =
        info ? info->toMap().value(QStringLiteral("CFBundleShortVersionString")).toString() : QString();
    return version.isEmpty() ? QStringLiteral("版本") : QStringLiteral("版本 ") + version;
}
