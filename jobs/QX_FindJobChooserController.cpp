/*
 * Runs the screen that both choosers share and leaves texts, type and content to virtual methods.
 * Layout builds the choice view and wires the button; the view calls back when a tick would exceed
 * the limit, and the button turns the chosen rows into names, posts them and closes the screen.
 */
#include "jobs/QX_FindJobChooserController.h"

#include "jobs/QX_FindJobServers.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"

#include <QLabel>
#include <QPushButton>

QX_FindJobChooserController::QX_FindJobChooserController(QWidget *parent) : QX_BaseViewController(parent) {}

QX_FindJobChooserController::~QX_FindJobChooserController() = default;

// Created on first use and owned by the controller, so callers must not delete the result.
QX_FindJobServers *QX_FindJobChooserController::dataServers() {
    if (!dataServers_) {
        dataServers_ = std::make_unique<QX_FindJobServers>();
    }
    return dataServers_.get();
}

void QX_FindJobChooserController::configureNavigation() { titleLab->setText(chooserTitle()); }

// Meant to run once per screen: another run would build a second view and connect the button
// again.
void QX_FindJobChooserController::layoutSubviews() {
    addIndustryViewAction();
    addButonDownAction();
}

void QX_FindJobChooserController::addIndustryViewAction() {
    const QSize screen = screenSize();
    const int width = screen.width();
    const int height = screen.height();
    industryView_ = new QX_FindJobChooseIndustryView(contentRect(), QRect(0, 0, width, 44),
                                                     QRect(0, 44, width, height - 108), chooserContent(),
                                                     chooserType(), this);
    industryView_->setDelegate(this);
    industryView_->show();
    industryView_->industryTableView()->reloadData();
}

void QX_FindJobChooserController::addButonDownAction() {
    buttonDone->setText(QStringLiteral("完成"));
    buttonDone->show();
    connect(buttonDone, &QPushButton::clicked, this, [this] { commplectButtonAction(); });
}

void QX_FindJobChooserController::commplectButtonAction() {
    // The QPointer turns null once the view is deleted below, so a second click during the
    // animated pop posts nothing.
    if (!industryView_) {
        return;
    }
    const QString names = QX_FindJobServers::showCurrentIndustryStringWithSeletedEntity(industryView_->currentSelected());
    // Posted while the chooser is still in place, since observers recognise the choice by this
    // object as its sender.
    NotificationCenter::defaultCenter().post(chooserNotificationName(), this, {{kChosenNamesKey, names}});
    delete industryView_;
    if (NavigationController *nav = navigationController()) {
        nav->popViewController(true);
    }
}

void QX_FindJobChooserController::showMessageWhenSelectedMorThanConut() { showNoticeView(chooserLimitText()); }

QString QX_FindJobChooserController::chosenNames(const Notification &notification) {
    return notification.userInfo.value(kChosenNamesKey).toString();
}
