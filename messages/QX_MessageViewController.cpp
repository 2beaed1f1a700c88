#include "messages/QX_MessageViewController.h"

#include "app/AppDelegate.h"

#include <QLabel>
#include <QPushButton>

QX_MessageViewController::QX_MessageViewController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_MessageViewController::configureNavigation() {
    titleLab->setText(QStringLiteral("快信"));
    // A tab's root has nowhere to go back to.
    backBgBtn->hide();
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
