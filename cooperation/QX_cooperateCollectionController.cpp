/*
 * Shows the collected projects and reloads them through dataRequest whenever kCollectionChanged is
 * posted.
 */
#include "cooperation/QX_cooperateCollectionController.h"

#include "cooperation/QX_CooperateDetailController.h"
#include "platform/foundation/NotificationCenter.h"

#include <QLabel>

QX_cooperateCollectionController::QX_cooperateCollectionController(QWidget *parent)
    : QX_CooperateRecordListController(parent) {}

QX_cooperateCollectionController::~QX_cooperateCollectionController() {
    // The observer's lambda captures this, so it must be gone before the object is.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void QX_cooperateCollectionController::configureNavigation() { titleLab->setText(QStringLiteral("我的收藏")); }

void QX_cooperateCollectionController::viewDidLoad() {
    // The base sets the screen up first, so a notice can only start a reload after that.
    QX_CooperateRecordListController::viewDidLoad();
    addNoticeAction();
}

void QX_cooperateCollectionController::addNoticeAction() {
    NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(QX_CooperateDetailController::kCollectionChanged),
        [this](const Notification &) { refreshingActions(); });
}

void QX_cooperateCollectionController::refreshingActions() { dataRequest(); }
