#include "messages/QX_MessageViewController.h"

#include "app/AppDelegate.h"
#include "messages/QX_UserBookController.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"

#include <QLabel>
#include <QPushButton>

QX_MessageViewController::QX_MessageViewController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_MessageViewController::configureNavigation() {
    titleLab->setText(QStringLiteral("快信"));
    // A tab's root has nowhere to go back to.
    backBgBtn->hide();
    // The right button opens the address book.
    buttonDone->setGeometry(screenSize().width() - 40, 30, 25, 25);
    buttonDone->setIcon(QIcon(Images::named(QStringLiteral("addressBook"))));
    buttonDone->setIconSize(QSize(25, 25));
    buttonDone->setToolTip(QStringLiteral("通讯录"));
    connect(buttonDone, &QPushButton::clicked, this, &QX_MessageViewController::menuClicked);
}

void QX_MessageViewController::menuClicked() {
    if (NavigationController *nav = navigationController()) {
        Q_UNUSED(nav)
        pushController(new QX_UserBookController(QX_UserBookController::AddressBook));
    }
}

void QX_MessageViewController::viewWillAppear(bool animated) {
    QX_BaseViewController::viewWillAppear(animated);
    if (AppDelegate *session = appDelegate()) {
        session->setupUnreadMessageCount();
    }
}

void QX_MessageViewController::viewWillDisappear(bool animated) {
    QX_BaseViewController::viewWillDisappear(animated);
    if (AppDelegate *session = appDelegate()) {
        session->setupUnreadMessageCount();
    }
}
