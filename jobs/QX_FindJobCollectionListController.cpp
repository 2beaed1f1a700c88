/*
 * Gives the shared record list its collection title and requests the data again when a change is
 * announced. Observing starts in viewDidLoad, after the base class has done its own loading step,
 * and ends in the destructor.
 */
#include "jobs/QX_FindJobCollectionListController.h"

#include "platform/foundation/NotificationCenter.h"

#include <QLabel>

QX_FindJobCollectionListController::QX_FindJobCollectionListController(QWidget *parent)
    : QX_FindJobRecordListController(parent) {}

QX_FindJobCollectionListController::~QX_FindJobCollectionListController() {
    // The observer's lambda captures this, so the registration must not outlive the controller.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void QX_FindJobCollectionListController::configureNavigation() {
    titleLab->setText(QStringLiteral("职位收藏"));
}

void QX_FindJobCollectionListController::viewDidLoad() {
    QX_FindJobRecordListController::viewDidLoad();
    addNotificationAction();
}

void QX_FindJobCollectionListController::addNotificationAction() {
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("refreshFJCAction"),
                                                    [this](const Notification &) { dataRequest(); });
}
